#pragma once

#include <memory>

#include <QLineEdit>
#include <QPair>
#include <QUrl>

#include "../support/WindowFixture.h"
#include "master/WebAddress.h"
#include "reports/office/WordDocument.h"

/// A window of the small master tables on the demo company (WindowFixture), which also keeps the
/// web addresses it hands to the desktop and reads back the listing it printed.
template <typename Frm>
struct MasterWindow : WindowFixture<Frm>
{
    using Base = WindowFixture<Frm>;

    explicit MasterWindow(Backend backend = Backend::Sqlite,
                          const QString& area = QStringLiteral("C0"),
                          const QString& priv = DemoEnv::AdminPriv)
        : Base(backend, area, priv)
    {
        previousOpener = WebAddress::setOpener([this](const QUrl& url) {
            urls << url.toString();
            return true;
        });
    }
    ~MasterWindow() override { WebAddress::setOpener(previousOpener); }

    TDataSet& data() const { return this->frm->master(); }

    /// Types into the search fields named, then presses 查詢.
    void search(const QList<QPair<QString, QString>>& typed)
    {
        for (const auto& [edit, text] : typed)
            this->template child<QLineEdit>(edit)->setText(text);
        this->click(QStringLiteral("FindBitBtn"));
    }
    /// The key column of every row found, in the order listed.
    QStringList keys() const
    {
        QStringList out;
        for (int r = 0; data().isActive() && r < data().recordCount(); ++r)
            out << data().value(r, 0).toString().trimmed();
        return out;
    }
    /// The first table of the last document handed to the desktop.
    office::WordTable lastListing()
    {
        QString error;
        document = std::make_unique<office::WordDocument>();
        if (this->desktop.opened.isEmpty() || !document->open(this->desktop.opened.last(), &error))
            qFatal("no listing: %s", qPrintable(error));
        return document->table(1);
    }

    QStringList urls;
    WebAddress::Opener previousOpener;
    std::unique_ptr<office::WordDocument> document;
};
