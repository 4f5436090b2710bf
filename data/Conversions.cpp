#include "data/Conversions.h"

#include <algorithm>
#include <functional>

#include "data/Privileges.h"
#include "data/Schema.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "data/procedures/InsBuy.h"
#include "data/procedures/InsExport.h"
#include "data/procedures/InsImport.h"
#include "data/procedures/InsReturn.h"
#include "data/procedures/NetTransfer.h"
#include "data/procedures/UpdateStock.h"

namespace Conversions {

namespace {

const QString TransferAgain = QStringLiteral("此資料已完成（轉出）過，是否要再轉出？");
const QString NoSelection = QStringLiteral("未選擇要轉檔的資料");
const QString TransferDone = QStringLiteral("轉檔完成");
const QString Transfer = QStringLiteral("轉檔");
const QString Update = QStringLiteral("更新");

/// A stored document in front of the user; an unsaved edit is not transferred.
bool hasNumberedRow(TDataSet& header)
{
    return header.isActive() && !header.isEditing() && header.recNo() >= 0 &&
           !header.fieldByName(QStringLiteral("PNo")).isNull();
}

/// Branch "/" number, as the change log names a document.
QString documentName(TDataSet& header)
{
    return header.fieldByName(QStringLiteral("SArea")).asString() + QLatin1Char('/') +
           header.fieldByName(QStringLiteral("PNo")).asString();
}

/// Customer.CLock as stored: the partner lookup may still show the customer as it was read.
bool readLock(Connection& con, const QVariant& custNo, bool* locked)
{
    QSqlQuery* q =
        con.execPrepared(QStringLiteral("SELECT CLock FROM Customer WHERE CustNo = ?"), {custNo});
    if (!q)
        return false;
    *locked = q->next() && q->value(0).toInt() != 0;
    q->finish();
    return true;
}

/// The selected rows that exist, each once, in the order of the lines.
QList<int> linesInOrder(TDataSet& lines, const QList<int>& selectedRows)
{
    QList<int> rows;
    for (int row : selectedRows) {
        if (row >= 0 && row < lines.recordCount() && !rows.contains(row))
            rows << row;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

/**
 * Hands the rows to `handOver` one by one and logs `remark` after the document's name, in one
 * transaction: one refused row takes every other back. Tells the user the outcome.
 */
bool transferLines(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& rows,
                   const std::function<bool(int row)>& handOver, const QString& remark,
                   const QString& failed)
{
    lines.disableControls();
    bool ok = false;
    {
        TransactionGuard tx(dm.MainADOCon);
        ok = tx.begin();
        for (int row : rows) {
            if (!ok)
                break;
            ok = handOver(row);
        }
        ok = ok && dm.WriteLog(dm.LogItemOf(header), Transfer, documentName(header) + remark);
        ok = ok && tx.commit();
    }
    lines.enableControls();
    if (!ok) {
        TDialogs::error(failed);
        return false;
    }
    TDialogs::information(TransferDone);
    return true;
}

/// What carrying a document forward says and logs.
struct Carry
{
    QString action;      ///< logged after the document's name: "/轉出貨單"
    QString againSuffix; ///< logged after the action on a completed source: "(完成後再轉出)"
    QString failed;      ///< error when anything fails
};

/**
 * Runs `make` (the procedure making the other document) and then completes the source, or on a
 * source completed before logs the repetition, all in one transaction. The completion is written
 * only over the state the window read: a source another user completed meanwhile stops the whole
 * transfer, as the header's own save would refuse it. Completing a stock document posts its stock
 * at its branch, as completing it by its box does. The header row shows the source as stored
 * afterwards, whatever happened. Shows `failed` and returns false on failure.
 */
bool carryForward(TMainDM& dm, TDataSet& header, const DocKindDef& kind, bool completed,
                  const Carry& carry, const std::function<bool()>& make)
{
    Connection& con = dm.MainADOCon;
    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const QVariant pno = header.fieldByName(QStringLiteral("PNo")).value();
    const QString name = documentName(header);
    bool ok = false;
    {
        TransactionGuard tx(con);
        ok = tx.begin() && make();
        if (ok && !completed) {
            QSqlQuery* q = con.execPrepared(
                QStringLiteral("UPDATE %1 SET EComplete = 1 WHERE SArea = ? AND PNo = ? "
                               "AND EComplete = 0")
                    .arg(kind.header),
                {sArea, pno});
            ok = q && q->numRowsAffected() == 1;
            QString remark = name + carry.action + QStringLiteral("(完成)");
            if (ok && kind.stockSign != 0) {
                ok = Procedures::UpdateStock(con, -1, kind.kind, pno.toInt(), sArea).ok();
                remark += QStringLiteral("/修改庫存");
            }
            ok = ok && dm.WriteLog(kind.logItem, Update, remark);
        } else if (ok) {
            ok = dm.WriteLog(kind.logItem, Transfer, name + carry.action + carry.againSuffix);
        }
        ok = ok && tx.commit();
    }
    header.refreshRecord(
        QStringLiteral("SELECT * FROM %1 WHERE SArea = ? AND PNo = ?").arg(kind.header),
        {sArea, pno});
    if (!ok)
        TDialogs::error(carry.failed);
    return ok;
}

/// Whether the source was completed before, and if so whether the user wants it carried again.
bool goAhead(TDataSet& header, bool* completed)
{
    *completed = header.fieldByName(QStringLiteral("EComplete")).asBoolean();
    return !*completed || TDialogs::confirm(TransferAgain);
}

/// The header's kind when it is one of `kinds`.
const DocKindDef* kindAmong(TDataSet& header, std::initializer_list<DocKindCode> kinds)
{
    const DocKindDef* kind = Schema::docKindOfDataSet(header.name());
    return kind && std::any_of(kinds.begin(), kinds.end(),
                               [&](DocKindCode c) { return kind->is(c); })
               ? kind
               : nullptr;
}

} // namespace

bool ToPurchase(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& selectedRows)
{
    if (!hasNumberedRow(header))
        return false;
    if (header.fieldByName(QStringLiteral("EComplete")).asBoolean() &&
        !TDialogs::confirm(TransferAgain))
        return false;
    const QList<int> rows = linesInOrder(lines, selectedRows);
    if (rows.isEmpty()) {
        TDialogs::information(NoSelection);
        return false;
    }

    // A branch buys everything from the head office; the head office from each book's supplier.
    const bool headOffice = dm.LoginArea() == Privileges::HeadOffice;
    const QString custNo = header.fieldByName(QStringLiteral("CustNo")).asString();
    const auto text = [&lines](int row, const char* field) {
        return lines.value(row, QLatin1String(field)).toString();
    };
    return transferLines(
        dm, header, lines, rows,
        [&](int row) {
            QString currency = text(row, "BOri").trimmed();
            if (currency.isEmpty())
                currency = QStringLiteral("NT");
            return Procedures::InsBuy(dm.MainADOCon, dm.LoginArea(),
                                      headOffice ? text(row, "VNo") : Privileges::HeadOffice,
                                      custNo, text(row, "BookNo"),
                                      lines.value(row, QStringLiteral("NTPrice")),
                                      lines.value(row, QStringLiteral("FPrice")),
                                      lines.value(row, QStringLiteral("QTY")), currency,
                                      text(row, "ETime"))
                .ok();
        },
        QStringLiteral("/轉採購單"), QStringLiteral("無法轉入採購單，請檢查基本資料"));
}

int ToShipment(TMainDM& dm, TDataSet& header)
{
    if (!header.isActive() || header.recordCount() == 0) {
        TDialogs::information(QStringLiteral("無資料轉出"));
        return 0;
    }
    const DocKindDef* kind = kindAmong(header, {DocKindCode::Quote, DocKindCode::Order});
    bool completed = false;
    if (!kind || !hasNumberedRow(header) || !goAhead(header, &completed))
        return 0;

    const Carry carry{QStringLiteral("/轉出貨單"), QStringLiteral("(完成後再轉出)"),
                      QStringLiteral("無法轉入出貨單，請檢查資料")};
    bool locked = false;
    if (!readLock(dm.MainADOCon, header.fieldByName(QStringLiteral("CustNo")).value(), &locked)) {
        TDialogs::error(carry.failed);
        return 0;
    }
    if (locked) {
        TDialogs::information(QStringLiteral("此客戶已被鎖定，不可轉出貨單"));
        return 0;
    }
    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const int pno = int(header.fieldByName(QStringLiteral("PNo")).asInteger());
    Procedures::InsExportResult made;
    if (!carryForward(dm, header, *kind, completed, carry, [&] {
            made = Procedures::InsExport(dm.MainADOCon, sArea, pno, kind->kind);
            return made.ok();
        }))
        return 0;
    TDialogs::information(QStringLiteral("已完成轉入 ") + QString::number(made.pno) +
                          QStringLiteral(" 號出貨單"));
    return made.pno;
}

int ToReceipt(TMainDM& dm, TDataSet& header)
{
    if (!header.isActive() || header.recordCount() == 0) {
        TDialogs::information(QStringLiteral("無資料轉出"));
        return 0;
    }
    const DocKindDef* kind = kindAmong(header, {DocKindCode::Purchase});
    bool completed = false;
    if (!kind || !hasNumberedRow(header) || !goAhead(header, &completed))
        return 0;

    const Carry carry{QStringLiteral("/轉進貨單"), QStringLiteral("(完成後再轉出)"),
                      QStringLiteral("無法轉入進貨單，請檢查資料")};
    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const int pno = int(header.fieldByName(QStringLiteral("PNo")).asInteger());
    Procedures::InsImportResult made;
    if (!carryForward(dm, header, *kind, completed, carry, [&] {
            made = Procedures::InsImport(dm.MainADOCon, sArea, pno);
            return made.ok();
        }))
        return 0;
    TDialogs::information(QStringLiteral("已完成轉入") + QString::number(made.pno) +
                          QStringLiteral("號進貨單"));
    return made.pno;
}

bool Transmit(TMainDM& dm, TDataSet& header)
{
    using Procedure = Procedures::NetTransferResult (*)(Connection&, const QString&, int);
    struct Route
    {
        DocKindCode kind;
        bool fromHeadOffice; ///< the head office transmits it, else a branch does
        Procedure procedure;
        Carry carry;
        QString done;
    };
    using K = DocKindCode;
    static const QList<Route> routes = {
        {K::Purchase,
         false,
         &Procedures::NetOrder,
         {QStringLiteral("/網路傳出"), QStringLiteral("(完成後再傳送)"),
          QStringLiteral("無法傳出此採購單，請檢查網路")},
         QStringLiteral("採購單已傳送完成")},
        {K::Shipment,
         true,
         &Procedures::NetImport,
         {QStringLiteral("/網路傳出"), QStringLiteral("(完成後再傳出)"),
          QStringLiteral("無法傳出此出貨單，請檢查資料")},
         QStringLiteral("出貨單已傳送完成")},
        {K::PurchaseReturn,
         false,
         &Procedures::NetExpRet,
         {QStringLiteral("/網路傳出"), QStringLiteral("(完成後再傳出)"),
          QStringLiteral("無法傳出此進貨退出單，請檢查資料")},
         QStringLiteral("進貨退出單已傳送完成")},
    };
    const DocKindDef* kind = Schema::docKindOfDataSet(header.name());
    const bool headOffice = dm.LoginArea() == Privileges::HeadOffice;
    const auto route = std::find_if(routes.begin(), routes.end(), [&](const Route& r) {
        return kind && kind->is(r.kind) && r.fromHeadOffice == headOffice;
    });
    bool completed = false;
    if (route == routes.end() || !hasNumberedRow(header) || !goAhead(header, &completed))
        return false;

    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const int pno = int(header.fieldByName(QStringLiteral("PNo")).asInteger());
    if (!carryForward(dm, header, *kind, completed, route->carry, [&] {
            return route->procedure(dm.MainADOCon, sArea, pno).ok();
        }))
        return false;
    TDialogs::information(route->done);
    return true;
}

bool ToReturn(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& selectedRows)
{
    using Procedure = Procedures::Status (*)(Connection&, const QString&, int,
                                             const Procedures::ReturnLine&);
    const DocKindDef* kind = kindAmong(header, {DocKindCode::Shipment, DocKindCode::Receipt});
    if (!kind || !hasNumberedRow(header))
        return false;
    const QList<int> rows = linesInOrder(lines, selectedRows);
    if (rows.isEmpty()) {
        TDialogs::information(NoSelection);
        return false;
    }
    const bool receipt = kind->is(DocKindCode::Receipt);
    const Procedure procedure = receipt ? &Procedures::InsImpRet : &Procedures::InsExpRet;
    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const int pno = int(header.fieldByName(QStringLiteral("PNo")).asInteger());
    return transferLines(
        dm, header, lines, rows,
        [&](int row) {
            const auto value = [&](const char* field) { return lines.value(row, QLatin1String(field)); };
            const Procedures::ReturnLine line{value("BookNo").toString(), value("Price"),
                                              value("Qty"),
                                              value("Disc"),
                                              value("ORI_CR").toString(),
                                              value("rate"),
                                              value("UnSum"),
                                              value("ETime").toString()};
            return procedure(dm.MainADOCon, sArea, pno, line).ok();
        },
        receipt ? QStringLiteral("/轉進貨退出檔") : QStringLiteral("/轉出貨退回檔"),
        receipt ? QStringLiteral("無法轉入進貨退出檔") : QStringLiteral("無法轉入出貨退回檔"));
}

} // namespace Conversions
