#pragma once

#include "data/procedures/Procedure.h"

namespace Procedures {

struct NetInquireResult : Status
{
    int pno = 0; ///< the head office's inquiry holding the branch's one
};

/**
 * Branch sArea's inquiry pno reaches the head office as an uncompleted InquireM row of that
 * branch (SArea = sArea, SNo = pno) with the branch's customer, date and remark, and one InqDetail
 * line per branch line (SDNo = the branch line's PDNo). A new copy is numbered through AutoPNo
 * kind 11 of the head office, so branches sending at once get distinct numbers.
 *
 * Sent again while the head office has an uncompleted copy, that copy is brought up to date
 * instead of a second one made: the branch's columns of its header and lines follow the branch
 * (customer, remark, titles, authors, publishers, codes, quantities), lines the branch added are
 * added and lines it deleted are removed, while what the head office filled in (book numbers,
 * prices, freight, currency, its remark) stays. Once the copy is completed, a new one is made.
 * Concurrent sends of the same inquiry queue on its row. Refuses the head office itself and an
 * unknown inquiry. Runs inside the caller's transaction only.
 */
NetInquireResult NetInquire(Connection& con, const QString& sArea, int pno);

/**
 * The head office's answer to its inquiry pno goes back to the branch inquiry it holds (the
 * row's SArea, number sNo): each branch line matched by SDNo takes the book number, both prices,
 * the freight and the currency, and the branch inquiry takes remarkM and the state "確認".
 * custNo is the inquiry's customer, as the head office shows it.
 *
 * With addBooks every line's book is added to the catalogue with a new book's starting values
 * (BookRules::StartingValues), the line's title, author, publisher, codes, prices and currency
 * where given, and no stock. A line without a book number or with a number already in the
 * catalogue fails the whole call. Refuses an unknown inquiry and an sNo that is not the one the
 * inquiry holds. Runs inside the caller's transaction only.
 */
Status NetBackInq(Connection& con, int pno, const QString& custNo, int sNo,
                  const QString& remarkM, bool addBooks);

} // namespace Procedures
