#pragma once

#include <QApplication>
#include <QTableView>

#include "../support/WindowFixture.h"
#include "documents/TTranSouFrm.h"
#include "widgets/TDBEditNew.h"
#include "widgets/TSouGrid.h"

/// A document window on the demo company (WindowFixture) with the steps a user takes in it.
template <typename Frm>
struct DocumentWindow : WindowFixture<Frm>
{
    using Base = WindowFixture<Frm>;
    using Base::Base;

    TDataSet& header() const { return this->frm->header(); }
    TDataSet& lines() const { return this->frm->lines(); }
    TSouGrid* grid() const { return this->template child<TSouGrid>(QStringLiteral("DBGrid1")); }

    /// Finds the document of the login's branch by its number.
    void open(int pno)
    {
        this->template child<QLineEdit>(QStringLiteral("Edit1"))->setText(QString::number(pno));
        this->click(QStringLiteral("FindBitBtn"));
        QVERIFY2(header().recordCount() == 1, "document not found");
    }
    /// Types the party number into DBEditNew1 as a user does, then leaves the field.
    void typeParty(const QString& number)
    {
        auto* edit = this->template child<TDBEditNew>(QStringLiteral("DBEditNew1"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, number);
        edit->commit();
    }
    /// Moves the focus into the line grid (from the party field), as a click into it does.
    void enterGrid()
    {
        this->template child<TDBEditNew>(QStringLiteral("DBEditNew1"))->setFocus();
        grid()->setFocus();
        QApplication::processEvents();
    }
    /// Types a cell of the current line through the grid's model, as the cell editor hands it over.
    bool typeCell(const QString& field, const QVariant& text)
    {
        TDataSetModel* model = grid()->dataModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid()->fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
                return model->setData(model->index(lines().recNo(), c), text);
        }
        qFatal("no column %s", qPrintable(field));
    }
    /// Selects grid rows as a user's Ctrl-clicks do.
    void selectLines(const QList<int>& rows)
    {
        grid()->clearSelection();
        for (int r : rows)
            grid()->selectionModel()->select(grid()->dataModel()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};
