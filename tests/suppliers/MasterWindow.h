#pragma once

#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "../reports/ReportFakes.h"
#include "../support/DemoEnv.h"
#include "../support/MessageRecorder.h"
#include "master/WebAddress.h"
#include "reports/TReportDM.h"
#include "reports/office/WordDocument.h"
#include "widgets/TWindowContext.h"

/// A master-data window of type Frm on the demo company, logged in with a chosen branch and
/// privilege string; it remembers the menu commands it runs and the web addresses it opens.
template <typename Frm>
struct MasterWindow
{
    explicit MasterWindow(Backend backend = Backend::Sqlite,
                          const QString& area = QStringLiteral("C0"),
                          const QString& priv = DemoEnv::AdminPriv)
        : env(backend, area, priv)
    {
        reports = std::make_unique<TReportDM>(*env.dm, desktop);
        reports->SetOutputFolder(output.path());
        previousOpener = WebAddress::setOpener([this](const QUrl& url) {
            urls << url.toString();
            return true;
        });
        TWindowContext ctx{*env.dm, reports.get(), [this](const QString& item) { opened << item; }};
        frm = std::make_unique<Frm>(ctx);
        frm->FormActivate();
    }
    ~MasterWindow()
    {
        if (frm)
            frm->FormClose();
        WebAddress::setOpener(previousOpener);
    }

    /// The admin string with one position replaced.
    static QString priv(int position, QChar c)
    {
        QString p = DemoEnv::AdminPriv;
        p[position] = c;
        return p;
    }

    template <typename T = QWidget> T* child(const QString& name) const
    {
        T* w = frm->template findChild<T*>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }
    void click(const QString& button) const { child<QPushButton>(button)->click(); }
    QString status() const { return child<QLabel>(QStringLiteral("StatusPanel"))->text(); }
    TDataSet& data() const { return frm->master(); }

    /// Types into the search fields named, then presses 查詢.
    void search(const QList<QPair<QString, QString>>& typed)
    {
        for (const auto& [edit, text] : typed)
            child<QLineEdit>(edit)->setText(text);
        click(QStringLiteral("FindBitBtn"));
    }
    /// The key column of every row found, in the order listed.
    QStringList keys() const
    {
        QStringList out;
        for (int r = 0; r < data().recordCount(); ++r)
            out << data().value(r, 0).toString().trimmed();
        return out;
    }
    /// The first table of the last document handed to the desktop.
    office::WordTable lastListing()
    {
        static QString error;
        document = std::make_unique<office::WordDocument>();
        if (desktop.opened.isEmpty() || !document->open(desktop.opened.last(), &error))
            qFatal("no listing: %s", qPrintable(error));
        return document->table(1);
    }

    DemoEnv env;
    FakeDesktop desktop;
    QTemporaryDir output;
    std::unique_ptr<TReportDM> reports;
    MessageRecorder messages;
    QStringList opened;
    QStringList urls;
    WebAddress::Opener previousOpener;
    std::unique_ptr<office::WordDocument> document;
    std::unique_ptr<Frm> frm;
};
