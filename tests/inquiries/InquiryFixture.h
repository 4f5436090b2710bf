#pragma once

#include <QDate>
#include <QStringList>

#include "../support/DemoEnv.h"
#include "data/SqlDialect.h"
#include "data/procedures/NetInquiry.h"

/// Inquiries of the demo company written as a branch's window would store them, and the head
/// office's steps taken through the procedures.
namespace InquiryFixture {

struct Line
{
    QString title;
    QString author;
    int qty;
};

/// Branch `area`'s inquiry `pno` for `custNo` with one line per title; the branch's line numbers.
inline QList<int> branchInquiry(DemoEnv& env, const QString& area, int pno, const QString& custNo,
                                const QList<Line>& lines)
{
    env.exec(
        QStringLiteral("INSERT INTO SubInquireM (SArea, PNo, CustNo, EDate, EComplete, RemarkS) "
                       "VALUES (?, ?, ?, ?, 0, ?)"),
        {area, pno, custNo, SqlDialect::dateValue(QDate(2026, 12, 1)), QStringLiteral("請報價")});
    QList<int> numbers;
    for (const Line& l : lines) {
        env.exec(QStringLiteral("INSERT INTO SubInqDetail (SArea, PNo, BookName, Author, Qty) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {area, pno, l.title, l.author, l.qty});
        numbers << env.scalar(QStringLiteral("SELECT MAX(PDNo) FROM SubInqDetail")).toInt();
    }
    return numbers;
}

/// NetInquire committed on the check connection; the head office's number, 0 on failure.
inline int send(DemoEnv& env, const QString& area, int pno)
{
    TransactionGuard tx(*env.check);
    if (!tx.begin())
        return 0;
    const auto r = Procedures::NetInquire(*env.check, area, pno);
    if (!r)
        qWarning("NetInquire: %s", qPrintable(r.error.text));
    return r && tx.commit() ? r.pno : 0;
}

/// The head office's answer on the copy's line for branch line `sdNo`.
inline void answerLine(DemoEnv& env, int headPNo, int sdNo, const QString& bookNo,
                       const QVariant& ntPrice = {}, const QVariant& fPrice = {},
                       const QVariant& currency = {})
{
    env.exec(QStringLiteral("UPDATE InqDetail SET BookNo = ?, NTPrice = ?, FPrice = ?, ORI_CR = ? "
                            "WHERE PNo = ? AND SDNo = ?"),
             {bookNo, ntPrice, fPrice, currency, headPNo, sdNo});
}

} // namespace InquiryFixture
