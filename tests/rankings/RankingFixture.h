#pragma once

#include <QDateTime>

#include "data/SqlDialect.h"
#include "tests/support/DemoEnv.h"

using namespace Qt::StringLiterals;

/**
 * Documents of March 2031 (far from the demo company's own) at C0 and C1, figures per book:
 *
 * Purchases: HY0002 8 copies, 113722 + 600 NT (2274.43 US at rate 50 is 113721.5: the half rounds
 * up on both backends); QH0101 7, 1000; BC0301 2, 500 (a receipt at 23:00 of the last day);
 * HY0001 0, 0 (received 10, returned 10). Not counted: an open receipt (HY0003 100) and a receipt
 * on the day after the period (QH0102 50). By supplier: V002 10 / 1600, V001 5 / 113722,
 * V003 2 / 500. C1 alone: QH0101 7, HY0002 3.
 *
 * Sales: QH0102 6 / 6000 (C1); HW0201 4 / 1200 (C1); HW0202 4 / 1800 (an open counter sale of
 * C0, which counts); HY0001 4 / 800 (shipped 5, returned 1); HY0003 2 / 400. Not counted: an open
 * shipment (QH0101 50 to A0002). By customer: B0001 10 / 7200, A0001 6 / 1200, A0004 4 / 1800.
 *
 * New books: HW0201 and HY0001 received in the period, PR3002 never received (no date); every
 * other book received in 2020, BC0302 on the day after the period.
 */
struct RankingDocuments
{
    static QDate from() { return QDate(2031, 3, 1); }
    static QDate to() { return QDate(2031, 3, 31); }

    RankingDocuments(DemoEnv& env, Backend backend) : m_env(env), m_backend(backend)
    {
        receipts();
        sales();
        newBooks();
    }

private:
    QVariant at(int day, int hour = 10) const
    {
        return SqlDialect::dateTimeValue(QDateTime(QDate(2031, 3, 1).addDays(day), QTime(hour, 0)));
    }
    void header(const QString& table, const QString& partnerColumn, const QString& area, int pno,
                const QString& partner, const QVariant& date, bool complete)
    {
        m_env.exec(
            u"INSERT INTO %1 (SArea, PNo, %2, EDate, EComplete) VALUES (?, ?, ?, ?, ?)"_s.arg(
                table, partnerColumn),
            {area, pno, partner, date, complete ? 1 : 0});
    }
    static QString currency(double rate) { return rate == 1 ? u"NT"_s : u"US"_s; }
    void line(const QString& table, const QString& area, int pno, const QString& book, int qty,
              double unSum, double rate = 1, const QString& customer = {})
    {
        if (customer.isEmpty())
            m_env.exec(
                u"INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum) "
                "VALUES (?, ?, ?, 0, ?, 1, ?, ?, ?)"_s.arg(table),
                {area, pno, book, qty, currency(rate), rate, unSum});
        else
            m_env.exec(
                u"INSERT INTO %1 (SArea, PNo, BookNo, Price, Qty, Disc, ORI_CR, rate, UnSum, "
                "CustNo) VALUES (?, ?, ?, 0, ?, 1, ?, ?, ?, ?)"_s.arg(table),
                {area, pno, book, qty, currency(rate), rate, unSum, customer});
    }
    void receipts()
    {
        const QString c0 = u"C0"_s, c1 = u"C1"_s;
        header(u"ImportM"_s, u"VNo"_s, c0, 9001, u"V001"_s, at(9), true);
        line(u"ImpDetail"_s, c0, 9001, u"HY0001"_s, 10, 2240);
        line(u"ImpDetail"_s, c0, 9001, u"HY0002"_s, 5, 2274.43, 50);
        header(u"ImportM"_s, u"VNo"_s, c0, 9002, u"V001"_s, at(9), false);
        line(u"ImpDetail"_s, c0, 9002, u"HY0003"_s, 100, 25000);
        header(u"ImportM"_s, u"VNo"_s, c0, 9003, u"V003"_s, at(30, 23), true);
        line(u"ImpDetail"_s, c0, 9003, u"BC0301"_s, 2, 500);
        header(u"ImportM"_s, u"VNo"_s, c0, 9004, u"V003"_s, at(31, 0), true);
        line(u"ImpDetail"_s, c0, 9004, u"QH0102"_s, 50, 50000);
        header(u"ImportM"_s, u"VNo"_s, c1, 9101, u"V002"_s, at(14), true);
        line(u"ImpDetail"_s, c1, 9101, u"QH0101"_s, 7, 1000);
        line(u"ImpDetail"_s, c1, 9101, u"HY0002"_s, 3, 600);
        header(u"ImpRet"_s, u"VNo"_s, c0, 9001, u"V001"_s, at(20), true);
        line(u"IRDetail"_s, c0, 9001, u"HY0001"_s, 10, 2240);
    }
    void sales()
    {
        const QString c0 = u"C0"_s, c1 = u"C1"_s;
        header(u"ExportM"_s, u"CustNo"_s, c0, 9001, u"A0001"_s, at(4), true);
        line(u"ExpDetail"_s, c0, 9001, u"HY0001"_s, 5, 1000);
        line(u"ExpDetail"_s, c0, 9001, u"HY0003"_s, 2, 400);
        header(u"ExportM"_s, u"CustNo"_s, c0, 9002, u"A0002"_s, at(4), false);
        line(u"ExpDetail"_s, c0, 9002, u"QH0101"_s, 50, 19000);
        header(u"ExpRet"_s, u"CustNo"_s, c0, 9001, u"A0001"_s, at(6), true);
        line(u"ERDetail"_s, c0, 9001, u"HY0001"_s, 1, 200);
        header(u"ExportM"_s, u"CustNo"_s, c1, 9101, u"B0001"_s, at(12), true);
        line(u"ExpDetail"_s, c1, 9101, u"QH0102"_s, 6, 6000);
        line(u"ExpDetail"_s, c1, 9101, u"HW0201"_s, 4, 1200);
        m_env.exec(
            u"INSERT INTO CounterM (SArea, PNo, EDate, EComplete) VALUES ('C0', 9001, ?, 0)"_s,
            {at(17)});
        line(u"CountDetail"_s, c0, 9001, u"HW0202"_s, 4, 1800, 1, u"A0004"_s);
    }
    void newBooks()
    {
        m_env.exec(u"UPDATE Book SET In_Date = ?"_s,
                   {SqlDialect::dateTimeValue(QDateTime(QDate(2020, 1, 1), QTime(9, 0)))});
        m_env.exec(u"UPDATE Book SET In_Date = ? WHERE BookNo = 'HY0001'"_s, {at(4)});
        m_env.exec(u"UPDATE Book SET In_Date = ? WHERE BookNo = 'HW0201'"_s, {at(30, 15)});
        m_env.exec(u"UPDATE Book SET In_Date = ? WHERE BookNo = 'BC0302'"_s, {at(31, 0)});
        m_env.exec(u"UPDATE Book SET In_Date = NULL WHERE BookNo = 'PR3002'"_s);
    }

    DemoEnv& m_env;
    Backend m_backend;
};
