#include "data/Conversions.h"

#include <algorithm>

#include "data/Privileges.h"
#include "data/Schema.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"
#include "data/procedures/InsBuy.h"
#include "data/procedures/InsExport.h"

namespace Conversions {

namespace {

const QString TransferAgain = QStringLiteral("此資料已完成（轉出）過，是否要再轉出？");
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

} // namespace

bool ToPurchase(TMainDM& dm, TDataSet& header, TDataSet& lines, const QList<int>& selectedRows)
{
    if (!hasNumberedRow(header))
        return false;
    if (header.fieldByName(QStringLiteral("EComplete")).asBoolean() &&
        !TDialogs::confirm(TransferAgain))
        return false;
    QList<int> rows;
    for (int row : selectedRows) {
        if (row >= 0 && row < lines.recordCount() && !rows.contains(row))
            rows << row;
    }
    if (rows.isEmpty()) {
        TDialogs::information(QStringLiteral("未選擇要轉檔的資料"));
        return false;
    }
    std::sort(rows.begin(), rows.end());

    // A branch buys everything from the head office; the head office from each book's supplier.
    const bool headOffice = dm.LoginArea() == Privileges::HeadOffice;
    const QVariant custNo = header.fieldByName(QStringLiteral("CustNo")).value();
    const auto text = [&lines](int row, const char* field) {
        return lines.value(row, QLatin1String(field)).toString();
    };

    lines.disableControls();
    bool ok = false;
    {
        TransactionGuard tx(dm.MainADOCon);
        ok = tx.begin();
        for (int row : rows) {
            if (!ok)
                break;
            QString currency = text(row, "BOri").trimmed();
            if (currency.isEmpty())
                currency = QStringLiteral("NT");
            ok = Procedures::InsBuy(
                     dm.MainADOCon, dm.LoginArea(),
                     headOffice ? text(row, "VNo") : Privileges::HeadOffice, custNo.toString(),
                     text(row, "BookNo"), lines.value(row, QStringLiteral("NTPrice")),
                     lines.value(row, QStringLiteral("FPrice")),
                     lines.value(row, QStringLiteral("QTY")), currency, text(row, "ETime"))
                     .ok();
        }
        ok = ok && dm.WriteLog(Transfer, documentName(header) + QStringLiteral("/轉採購單"));
        ok = ok && tx.commit();
    }
    lines.enableControls();
    if (!ok) {
        TDialogs::error(QStringLiteral("無法轉入採購單，請檢查基本資料"));
        return false;
    }
    TDialogs::information(QStringLiteral("轉檔完成"));
    return true;
}

int ToShipment(TMainDM& dm, TDataSet& header)
{
    if (!header.isActive() || header.recordCount() == 0) {
        TDialogs::information(QStringLiteral("無資料轉出"));
        return 0;
    }
    if (!hasNumberedRow(header))
        return 0;
    const bool completed = header.fieldByName(QStringLiteral("EComplete")).asBoolean();
    if (completed && !TDialogs::confirm(TransferAgain))
        return 0;

    const QString failed = QStringLiteral("無法轉入出貨單，請檢查資料");
    Connection& con = dm.MainADOCon;
    bool locked = false;
    if (!readLock(con, header.fieldByName(QStringLiteral("CustNo")).value(), &locked)) {
        TDialogs::error(failed);
        return 0;
    }
    if (locked) {
        TDialogs::information(QStringLiteral("此客戶已被鎖定，不可轉出貨單"));
        return 0;
    }

    const DocKindDef* kind = Schema::docKindOfDataSet(header.name());
    const QString sArea = header.fieldByName(QStringLiteral("SArea")).asString();
    const QVariant pno = header.fieldByName(QStringLiteral("PNo")).value();
    const QString name = documentName(header);
    int shipment = 0;
    bool ok = false;
    {
        TransactionGuard tx(con);
        ok = kind && tx.begin();
        Procedures::InsExportResult made;
        if (ok) {
            made = Procedures::InsExport(con, sArea, pno.toInt(), kind->kind);
            ok = made.ok();
        }
        if (ok && !completed) {
            // The completion is written here, in the shipment's transaction, and only over the
            // state the window read: a source another user completed meanwhile stops the whole
            // transfer, as the header's own save would refuse it.
            QSqlQuery* q = con.execPrepared(
                QStringLiteral("UPDATE %1 SET EComplete = 1 WHERE SArea = ? AND PNo = ? "
                               "AND EComplete = 0")
                    .arg(kind->header),
                {sArea, pno});
            ok = q && q->numRowsAffected() == 1;
            ok = ok && dm.WriteLog(Update, name + QStringLiteral("/轉出貨單(完成)"));
        } else if (ok) {
            ok = dm.WriteLog(Transfer, name + QStringLiteral("/轉出貨單(完成後再轉出)"));
        }
        ok = ok && tx.commit();
        if (ok)
            shipment = made.pno;
    }
    // The header shows the source as stored now, completed or not, and stays on its row.
    if (kind)
        header.refreshRecord(
            QStringLiteral("SELECT * FROM %1 WHERE SArea = ? AND PNo = ?").arg(kind->header),
            {sArea, pno});
    if (!ok) {
        TDialogs::error(failed);
        return 0;
    }
    TDialogs::information(QStringLiteral("已完成轉入 ") + QString::number(shipment) +
                          QStringLiteral(" 號出貨單"));
    return shipment;
}

} // namespace Conversions
