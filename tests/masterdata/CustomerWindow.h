#pragma once

#include <QLineEdit>

#include "../support/WindowFixture.h"
#include "master/TCustomerFrm.h"

/// The customer window on the demo company, with a search by number.
struct CustomerWindow : WindowFixture<TCustomerFrm>
{
    using WindowFixture::WindowFixture;

    TDataSet& customers() const { return env.dm->CustomerDS; }

    /// Searches one customer by its exact number and makes it current.
    bool find(const QString& custNo)
    {
        child<QLineEdit>(QStringLiteral("FCustNoEdit"))->setText(custNo);
        click(QStringLiteral("FindBitBtn"));
        return customers().isActive() && customers().recordCount() == 1;
    }
};
