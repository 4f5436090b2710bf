#pragma once

#include <QDate>
#include <QString>

class TDataSet;
class TMainDM;

/**
 * @brief The price inquiries' data operations: which inquiries a window lists, and 網路傳出.
 *
 * A branch keeps its inquiries in SubInquireM (SubInqMDS); the head office ("C0") answers the
 * copies the branches sent it, in InquireM (InquireMDS), whichever branch they came from. The
 * line and header rules of both live on the datasets (TMainDM, InquiryRules.cpp).
 *
 * @code
 * Inquiries::ShowOpen(dm, dm.SubInqMDS);       // the window's first list
 * Inquiries::Transmit(dm, dm.SubInqMDS);       // 網路傳出, messages included
 * @endcode
 */
namespace Inquiries {

/// Whether the login works on the head office's copies.
bool AtHeadOffice(const TMainDM& dm);

/// The header dataset the login's mode works on: InquireMDS at the head office, else SubInqMDS.
TDataSet& HeaderOf(TMainDM& dm);
TDataSet& LinesOf(TMainDM& dm);

/// Lists the uncompleted inquiries: the branch's own, or at the head office every branch's.
bool ShowOpen(TMainDM& dm, TDataSet& header);

/// What the search bar holds.
struct Fields
{
    QString custNo;
    QString number;
    QDate from;
    QDate to;
    bool uncompleted = false;
};
/// Sets the header's query to the inquiries meeting every filled field, typed text bound, within
/// the login's branch (all branches at the head office), and leaves it closed. False, and the
/// query untouched, when no field is filled.
bool Search(TMainDM& dm, TDataSet& header, const Fields& fields);

/**
 * 網路傳出 of the current inquiry, one transaction, every message shown here.
 *
 * At a branch the inquiry goes to the head office (NetInquire) and an uncompleted one shows the
 * state 傳出; at the head office, after the question whether the books go into the catalogue,
 * the answer goes back to the branch (NetBackInq) and the inquiry is completed. The change of
 * the header and its change-log record are written with the procedure's work or not at all: a
 * header another user completed meanwhile takes the procedure's work back too. A completed
 * inquiry is sent again only after the user confirms, and then only that is logged. The header
 * row shows the inquiry as stored afterwards. True when transmitted.
 */
bool Transmit(TMainDM& dm, TDataSet& header);

} // namespace Inquiries
