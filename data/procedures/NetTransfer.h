#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

/// The document made on the other side of a transfer: its branch and number.
struct NetTransferResult : Status
{
    QString sArea;
    int pno = 0;
};

/*
 * Transfers between the companies of the group: a document of one branch becomes the matching
 * document of the other, uncompleted, with the source's currency and lines, dated today and
 * numbered through AutoPNo of the receiving branch. A branch deals with the head office as its
 * customer (Customer row CustNo = branch code) and the head office as its supplier (Vendor row
 * "C0"). Each call makes a new document, also for a source sent before. Nothing moves stock.
 * Each runs inside the caller's transaction only.
 */

/// Branch sArea's purchase order pno becomes a customer order of the head office for customer
/// sArea, SOrdNo = pno. Refuses the head office itself, an unknown order and a branch that is no
/// customer.
NetTransferResult NetOrder(Connection& con, const QString& sArea, int pno);

/// Shipment pno of sArea becomes a goods receipt of the branch it was shipped to (its CustNo),
/// from supplier sArea, timed now, SExpNo = pno, SOrdNo = the shipment's SBuyNo (the branch's
/// purchase order it answers). Refuses an unknown shipment and one whose customer is no other
/// company of the group.
NetTransferResult NetImport(Connection& con, const QString& sArea, int pno);

/// Branch sArea's purchase return pno becomes a sales return of the head office for customer
/// sArea, SIRNo = pno, ExpNo = the head-office shipment the returned receipt came from when it
/// was received over the network (else empty). Refuses the head office itself, an unknown return
/// and a branch that is no customer.
NetTransferResult NetExpRet(Connection& con, const QString& sArea, int pno);

} // namespace Procedures
