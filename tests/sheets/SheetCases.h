#pragma once

#include <QDate>
#include <QList>
#include <QVariant>

#include "reports/RecordTable.h"

/// The write-offs and the counter day the sheet tests print, with the figures they make.
namespace SheetCases {

inline RecordTable writeOffHeader(bool payables)
{
    return RecordTable({"SArea", "PNo", payables ? "VNo" : "CustNo", "BDate", "EDate", "POff",
                        "EComplete", "Remark"},
                       {{"C0", 12, payables ? "V101" : "A0002", QDate(2026, 11, 1),
                         QDate(2026, 11, 30), 100.5, false, "十一月份"}});
}

/// Three lines in no particular order: printed 退出 7 (11/20), then 進貨 30 and 進貨 31 (11/05).
inline RecordTable writeOffLines(int count)
{
    const QList<QVariantList> rows = {
        {"進貨", 31, QDate(2026, 11, 5), 1000.0, 200.0, 300.0, 500.0, "部分"},
        {"退出", 7, "2026/11/20", -300.0, 0.0, 0.0, -300.0, ""},
        {"進貨", 30, QDate(2026, 11, 5), 800.0, 0.0, 0.0, 800.0, "結清"}};
    return RecordTable({"SKind", "SNo", "EDate", "SPay", "SumPay", "OffPay", "OffMoney", "Remark"},
                       rows.mid(0, count));
}

inline RecordTable writeOffTotals()
{
    return RecordTable({"SArea", "PNo", "SumSPay", "SumTPay", "SumOff"},
                       {{"C0", 12, 1500.0, 200.0, 1000.0}});
}

/// 1500 - 200 - 1000 - 100.5
inline constexpr double kPayResult = 199.5;

inline RecordTable supplier()
{
    return RecordTable({"VNo", "VName", "Contact", "VAddress", "VTel", "VFax"},
                       {{"V101", "海風書局", "林先生", "高雄市苓雅區四維三路2號", "07-3311",
                         "07-3312"}});
}

inline RecordTable customer()
{
    return RecordTable({"CustNo", "CustName", "Contact", "CAddress", "CTel", "CFax"},
                       {{"A0002", "晨光書店", "周老闆", "台北市羅斯福路三段283號", "02-2362",
                         "02-2363"}});
}

inline RecordTable counterHeader()
{
    return RecordTable({"SArea", "PNo", "EDate", "EComplete", "Remark"},
                       {{"C0", 5, QDate(2026, 12, 13), false, "週末"}});
}

/// Printed by time: the taxed outside edition (row 5), the own edition (6), the credit-card
/// sale of a book outside the discount classes (7), the "Pellix" outside edition (8).
inline RecordTable counterLines(int count)
{
    const QList<QVariantList> rows = {
        {"10:15:30", "HY0001", "島嶼的風", "禾嶼圖書", 2023, "2", 480.0, 2, "B", false, 720.0, ""},
        {"09:05:00", "PR3001", "Modern Data Systems", " ", QVariant(), "", 1732.5, 1, "C", true,
         1400.0, "tax"},
        {"11:00:00", "HY0003", "小熊的第一本數字書", "", 2024, "", 250.0, 1, "Z", false, 250.0,
         " cc "},
        {"11:30:00", "HY0002", "海岸地理圖鑑", "禾嶼圖書", 2022, "1", 300.0, 1, "A", true, 210.0,
         "Pellix"}};
    return RecordTable({"ETime", "BookNo", "BookName", "BPublisher", "PubYear", "Edition",
                        "NTPrice", "Qty", "KDiscount", "EKind", "UnSum", "Remark"},
                       rows.mid(0, count));
}

/// Open receivables: two of 晨光書店 (one paid by cheque), a return of 遠山書局 paid back in cash.
inline RecordTable receivables(int count)
{
    const QList<QVariantList> rows = {{"出貨", 41, "晨光書店", 500.0, 1000.0, "支票"},
                                      {"出貨", 42, "晨光書店", 300.0, 0.0, ""},
                                      {"退回", 3, "遠山書局", -100.0, 0.0, " 現金 "}};
    return RecordTable({"SKind", "SNo", "CustName", "OffMoney", "YetMoney", "Remark"},
                       rows.mid(0, count));
}

} // namespace SheetCases
