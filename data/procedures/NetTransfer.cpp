/*
 * Turns a document of one branch into the matching uncompleted document of another. NetOrder turns
 * a branch purchase order into a head-office order. NetImport turns a shipment into a receipt at
 * the customer branch. NetExpRet turns a branch purchase return into a head-office sales return.
 * Each function checks the transaction, reads the source header through detail::readDocument with
 * SQL built from Schema::docKind table names, and validates the counterpart. makeCopy then has
 * detail::makeDocument number the new document, insert its header and copy the source's lines. The
 * result names the target branch and number only when the copy was made.
 */
#include "data/procedures/NetTransfer.h"

#include <QTime>

#include "data/Privileges.h"
#include "data/Schema.h"

namespace Procedures {

namespace {

// The comparison ignores surrounding blanks and letter case.
bool isHeadOffice(const QString& area)
{
    return area.trimmed().compare(Privileges::HeadOffice, Qt::CaseInsensitive) == 0;
}

/// The branch is known to the head office as a customer; false with a refusal when not.
bool branchIsCustomer(Connection& con, const char* procedure, const QString& sArea, Status& status)
{
    // The branch code itself must appear as a CustNo in Customer.
    QSqlQuery* q = detail::execPrepared(
        con, QStringLiteral("SELECT CustNo FROM Customer WHERE CustNo = ?"), {sArea}, status);
    if (!q)
        return false;
    const bool known = q->next();
    q->finish();
    if (!known)
        status.error = DbError::refused(
            QStringLiteral("%1: branch %2 is no customer").arg(QLatin1String(procedure), sArea));
    return known;
}

/// The document made on the other side: its branch and number, or the failure.
void makeCopy(Connection& con, DocKindCode kind, const QString& area, const QStringList& columns,
              const QVariantList& values, const QString& sourceLines, const QString& sourceArea,
              int sourcePNo, NetTransferResult& result)
{
    // sArea is filled only when a number came back, so a failed copy leaves an empty sArea and pno
    // 0.
    result.pno = detail::makeDocument(con, kindNumber(kind), area, columns, values, sourceLines,
                                      sourceArea, sourcePNo, result);
    if (result.pno != 0)
        result.sArea = area;
}

// Used for refusals made before the transaction check, so a call naming the head office is refused
// even outside a transaction.
NetTransferResult refusal(const QString& text)
{
    NetTransferResult result;
    result.error = DbError::refused(text);
    return result;
}

} // namespace

NetTransferResult NetOrder(Connection& con, const QString& sArea, int pno)
{
    if (isHeadOffice(sArea))
        return refusal(
            QStringLiteral("NetOrder: the head office sends no purchase order to itself"));
    NetTransferResult result;
    if (!detail::requireTransaction(con, "NetOrder", result))
        return result;
    const DocKindDef& purchase = Schema::docKind(DocKindCode::Purchase);
    QVariantList source;
    // The customer check runs only after the source was found, because of the || short-circuit.
    if (!detail::readDocument(
            con, "NetOrder",
            QStringLiteral("SELECT MKind FROM %1 WHERE SArea = ? AND PNo = ?").arg(purchase.header),
            purchase.header, sArea, pno, 1, &source, result) ||
        !branchIsCustomer(con, "NetOrder", sArea, result))
        return result;
    // MKind is reduced to 0 or 1: a stored 2 becomes 1, and NULL reads as 0.
    const int mKind = source[0].toInt() != 0 ? 1 : 0;
    makeCopy(con, DocKindCode::Order, Privileges::HeadOffice,
             {QStringLiteral("CustNo"), QStringLiteral("SOrdNo"), QStringLiteral("MKind")},
             {sArea, pno, mKind}, purchase.detail, sArea, pno, result);
    return result;
}

NetTransferResult NetImport(Connection& con, const QString& sArea, int pno)
{
    NetTransferResult result;
    if (!detail::requireTransaction(con, "NetImport", result))
        return result;
    const DocKindDef& shipment = Schema::docKind(DocKindCode::Shipment);
    QVariantList source;
    // The LEFT JOIN keeps a shipment whose customer has no Vendor row. Its Alliance then reads as
    // 0, and the check below refuses it.
    if (!detail::readDocument(
            con, "NetImport",
            QStringLiteral("SELECT h.CustNo, h.MKind, h.SBuyNo, v.Alliance FROM %1 h "
                           "LEFT JOIN Vendor v ON v.VNo = h.CustNo "
                           "WHERE h.SArea = ? AND h.PNo = ?")
                .arg(shipment.header),
            shipment.header, sArea, pno, 4, &source, result))
        return result;
    const QString branch = source[0].toString();
    // The customer's code names the receiving branch's stock columns and numbers, so it must be a
    // company of the group other than the sender, with a code fit for a branch.
    if (source[3].toInt() != 1 || !Schema::isValidBranchCode(branch) ||
        branch.compare(sArea, Qt::CaseInsensitive) == 0) {
        result.error = DbError::refused(
            QStringLiteral(
                "NetImport: customer %1 of shipment %2/%3 is no other company of the group")
                .arg(branch, sArea)
                .arg(pno));
        return result;
    }
    const int mKind = source[1].toInt() != 0 ? 1 : 0;
    // ETime is the current wall-clock time in hh:mm:ss form, for example 14:05:09.
    makeCopy(
        con, DocKindCode::Receipt, branch,
        {QStringLiteral("VNo"), QStringLiteral("ETime"), QStringLiteral("SOrdNo"),
         QStringLiteral("SExpNo"), QStringLiteral("MKind")},
        {sArea, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), source[2], pno, mKind},
        shipment.detail, sArea, pno, result);
    return result;
}

NetTransferResult NetExpRet(Connection& con, const QString& sArea, int pno)
{
    if (isHeadOffice(sArea))
        return refusal(QStringLiteral("NetExpRet: the head office returns nothing to itself"));
    NetTransferResult result;
    if (!detail::requireTransaction(con, "NetExpRet", result))
        return result;
    const DocKindDef& purchaseReturn = Schema::docKind(DocKindCode::PurchaseReturn);
    const DocKindDef& receipt = Schema::docKind(DocKindCode::Receipt);
    // The receipt returned from names the head-office shipment when it came over the network.
    QVariantList source;
    // The LEFT JOIN keeps a return whose ImpNo matches no receipt. r.SExpNo is then NULL and
    // becomes the new document's ExpNo.
    if (!detail::readDocument(
            con, "NetExpRet",
            QStringLiteral("SELECT h.MKind, r.SExpNo FROM %1 h "
                           "LEFT JOIN %2 r ON r.SArea = h.SArea AND r.PNo = h.ImpNo "
                           "WHERE h.SArea = ? AND h.PNo = ?")
                .arg(purchaseReturn.header, receipt.header),
            purchaseReturn.header, sArea, pno, 2, &source, result) ||
        !branchIsCustomer(con, "NetExpRet", sArea, result))
        return result;
    // Reduced to 0 or 1 as in NetOrder.
    const int mKind = source[0].toInt() != 0 ? 1 : 0;
    makeCopy(con, DocKindCode::SalesReturn, Privileges::HeadOffice,
             {QStringLiteral("CustNo"), QStringLiteral("ExpNo"), QStringLiteral("SIRNo"),
              QStringLiteral("MKind")},
             {sArea, source[1], pno, mKind}, purchaseReturn.detail, sArea, pno, result);
    return result;
}

} // namespace Procedures
