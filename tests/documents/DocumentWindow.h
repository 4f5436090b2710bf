#pragma once

#include <QApplication>
#include <QTableView>

#include "../support/WindowFixture.h"
#include "documents/TBuyFrm.h"
#include "documents/TExpRetFrm.h"
#include "documents/TExportFrm.h"
#include "documents/TImpRetFrm.h"
#include "documents/TImportFrm.h"
#include "documents/TOrderFrm.h"
#include "documents/TQuoteFrm.h"
#include "documents/TTranSouFrm.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TSouGrid.h"

/// The steps a user takes in a document window, for any window on any workstation.
namespace DocumentSteps {

template <typename W = QWidget> W* child(const QWidget& frm, const QString& name)
{
    W* w = frm.findChild<W*>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}
inline void click(const QWidget& frm, const QString& button) { press(child<QPushButton>(frm, button)); }
inline TSouGrid* grid(const TTranSouFrm& frm) { return child<TSouGrid>(frm, QStringLiteral("DBGrid1")); }

/// Finds the document of the login's branch by its number; false when it is not listed.
inline bool open(TTranSouFrm& frm, int pno)
{
    child<QLineEdit>(frm, QStringLiteral("Edit1"))->setText(QString::number(pno));
    press(child<QPushButton>(frm, QStringLiteral("FindBitBtn")));
    return frm.header().recordCount() == 1;
}
/// Types the party number into DBEditNew1 as a user does, then leaves the field.
inline void typeParty(TTranSouFrm& frm, const QString& number)
{
    auto* edit = child<TDBEditNew>(frm, QStringLiteral("DBEditNew1"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, number);
    edit->commit();
}
/// Moves the focus into the line grid (from the party field), as a click into it does.
inline void enterGrid(TTranSouFrm& frm)
{
    child<TDBEditNew>(frm, QStringLiteral("DBEditNew1"))->setFocus();
    grid(frm)->setFocus();
    QApplication::processEvents();
}
/// Types a cell of the current line through the grid's model, as the cell editor hands it over.
inline bool typeCell(TTranSouFrm& frm, const QString& field, const QVariant& text)
{
    TSouGrid* g = grid(frm);
    TDataSetModel* model = g->dataModel();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (g->fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
            return model->setData(model->index(frm.lines().recNo(), c), text);
    }
    qFatal("no column %s", qPrintable(field));
}
/// Selects grid rows as a user's Ctrl-clicks do.
inline void selectLines(const TTranSouFrm& frm, const QList<int>& rows)
{
    TSouGrid* g = grid(frm);
    g->clearSelection();
    for (int r : rows)
        g->selectionModel()->select(g->dataModel()->index(r, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace DocumentSteps

/// A document window on the demo company (WindowFixture) with the steps a user takes in it.
template <typename Frm>
struct DocumentWindow : WindowFixture<Frm>
{
    using Base = WindowFixture<Frm>;
    using Base::Base;

    TDataSet& header() const { return this->frm->header(); }
    TDataSet& lines() const { return this->frm->lines(); }
    TSouGrid* grid() const { return DocumentSteps::grid(*this->frm); }

    void open(int pno) { QVERIFY2(DocumentSteps::open(*this->frm, pno), "document not found"); }
    void typeParty(const QString& number) { DocumentSteps::typeParty(*this->frm, number); }
    void enterGrid() { DocumentSteps::enterGrid(*this->frm); }
    bool typeCell(const QString& field, const QVariant& text)
    {
        return DocumentSteps::typeCell(*this->frm, field, text);
    }
    void selectLines(const QList<int>& rows) { DocumentSteps::selectLines(*this->frm, rows); }
};

/// Runs `test` on a window of document kind `kind`, made with the fixture's arguments.
template <typename Test, typename... Args> void onWindow(int kind, Test&& test, Args&&... args)
{
    const auto run = [&]<typename Frm>() {
        DocumentWindow<Frm> w(std::forward<Args>(args)...);
        test(w);
    };
    switch (kind) {
    case 1:
        return run.template operator()<TQuoteFrm>();
    case 2:
        return run.template operator()<TBuyFrm>();
    case 3:
        return run.template operator()<TExportFrm>();
    case 4:
        return run.template operator()<TImportFrm>();
    case 5:
        return run.template operator()<TExpRetFrm>();
    case 6:
        return run.template operator()<TImpRetFrm>();
    case 7:
        return run.template operator()<TOrderFrm>();
    default:
        QFAIL("no window for this kind");
    }
}
