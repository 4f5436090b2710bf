#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "../support/DemoEnv.h"
#include "data/SqlDialect.h"

/// Purchases and orders of the tests, written as stored documents on the demo company.
namespace OutstandingData {

struct Line
{
    QString book;
    double price;
    int qty;
    double disc;
    QString currency = QStringLiteral("NT");
    double rate = 1;
    QString custNo = {}; ///< purchases only: the customer the line was bought for
};

/// An uncompleted purchase order (kind 2) or customer order (kind 7) numbered `pno` at `area`.
inline void write(DemoEnv& env, Backend backend, int kind, int pno, const QString& partner,
                  const QList<Line>& lines, const QVariant& preDate = {},
                  const QString& area = QStringLiteral("C0"),
                  const QDate& date = QDate(2026, 10, 1))
{
    const bool purchase = kind == 2;
    if (purchase)
        env.exec(QStringLiteral("INSERT INTO BuyM (SArea, PNo, VNO, EDate, PreDate, MKind, "
                                "EComplete, YetFlag) VALUES (?, ?, ?, ?, ?, 0, 0, 0)"),
                 {area, pno, partner, SqlDialect::dateValue(date),
                  preDate.isNull() ? QVariant() : SqlDialect::dateValue(preDate.toDate())});
    else
        env.exec(QStringLiteral("INSERT INTO OrderM (SArea, PNo, CustNo, EDate, SOrdNo, MKind, "
                                "EComplete) VALUES (?, ?, ?, ?, 55, 0, 0)"),
                 {area, pno, partner, SqlDialect::dateValue(date)});
    int minute = 0;
    for (const Line& l : lines) {
        const QString time = QStringLiteral("10:%1:00").arg(minute++, 2, 10, QLatin1Char('0'));
        const double unSum = SqlDialect::decimalRound(l.price * l.qty * l.disc,
                                                      l.currency == QLatin1String("NT") ? 0 : 2);
        QVariantList values = {area,   pno,        l.book, l.price, l.qty,
                               l.disc, l.currency, l.rate, unSum,   time};
        if (purchase)
            values << (l.custNo.isEmpty() ? QVariant() : QVariant(l.custNo));
        env.exec(
            QStringLiteral("INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, "
                           "UnSum, ETime%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3)")
                .arg(purchase ? QStringLiteral("BuyDetail") : QStringLiteral("OrdDetail"),
                     purchase ? QStringLiteral(", CustNo") : QString(),
                     purchase ? QStringLiteral(", ?") : QString()),
            values);
    }
}

/// What is still outstanding of the book on the source, 0 when the view lists nothing.
inline int outstanding(DemoEnv& env, int kind, int pno, const QString& book,
                       const QString& area = QStringLiteral("C0"))
{
    const QVariant v = env.scalar(
        QStringLiteral(
            "SELECT COALESCE(SUM(SurQty), 0) FROM %1 WHERE SArea = ? AND PNo = ? AND BookNo = ?")
            .arg(kind == 2 ? QStringLiteral("BuyYetImp") : QStringLiteral("OrdYetExp")),
        {area, pno, book});
    return v.toInt();
}

/// The receipts (kind 2 sources) or shipments (kind 7) naming the source in SOrdNo.
inline int targets(DemoEnv& env, int kind, int pno, const QString& area = QStringLiteral("C0"))
{
    return env
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SArea = ? AND SOrdNo = ?")
                    .arg(kind == 2 ? QStringLiteral("ImportM") : QStringLiteral("ExportM")),
                {area, pno})
        .toInt();
}

} // namespace OutstandingData
