#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TDataSet;
class TMainDM;

/**
 * @brief The lists of what is bought but not received and ordered but not shipped, and turning
 * their rows into a goods receipt or a shipment, without a window.
 *
 * A transfer is one transaction: every chosen row goes through InsYetImp (InsYetExp) with its
 * whole outstanding quantity, then the change-log record is written, then the commit; any
 * failure takes everything back. The list is not read again, so a row transferred before still
 * shows: the procedures refuse it then, and the whole transfer with it.
 *
 * @code
 * Outstanding::Criteria c;
 * c.custNo = "C001";
 * c.partyName = "*書*";
 * if (!Outstanding::Apply(ds, Outstanding::List::Purchases, dm.LoginArea(), c)) ... // no condition
 * ds.open();
 * Outstanding::Transfer(dm, Outstanding::List::Purchases, ds, {0, 2});   // 轉進貨單
 * @endcode
 */
namespace Outstanding {

enum class List { Purchases, Orders };

/// What a list is read from and what its transfer says.
struct ListDef
{
    List list;
    QString view;         ///< the outstanding lines: BuyYetImp, OrdYetExp
    QString sourceHeader; ///< the documents the view lists, for the columns' types
    QString partyColumn;  ///< the partner's name in the view
    QString logItem;      ///< the window's change-log item
    QString failed;       ///< the error of a failed transfer
    int printKind;        ///< PrintOutstandingList's kind
};
const ListDef& listDef(List list);

/// The filled search fields; empty texts and invalid dates are not searched.
struct Criteria
{
    QString number;
    QString partyName;
    QString custNo; ///< purchases only: reads BuyYetImpCust, the number matched whole
    QDate from;
    QDate to;
};

/// Sets the list's SQL for the login's branch, every value bound, with the book's name, author
/// (ISBN for purchases) and the branch's stock and safety stock; the dataset is left closed.
/// False, leaving the dataset as it was, when no field is filled.
bool Apply(TDataSet& list, List kind, const QString& loginArea, const Criteria& criteria);

/// A purchase expected on `preDate` shows red from 14 days before it on, and while overdue;
/// never without a date.
bool isDue(const QVariant& preDate, const QDate& today);

/// The change-log remark holds at most this many characters, as its procedure takes it.
constexpr int RemarkLength = 255;
/// The remark as it is logged: a longer one is cut to RemarkLength, ending in "…".
QString fitRemark(const QString& remark);

/// 轉進貨單 / 轉出貨單 of the rows `selectedRows` of `list` (as the list shows them). Tells the
/// user the outcome through TDialogs; true when every row went, false when none did.
bool Transfer(TMainDM& dm, List kind, TDataSet& list, const QList<int>& selectedRows);

} // namespace Outstanding
