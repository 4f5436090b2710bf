#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TDataSet;
class TMainDM;

/**
 * @brief The selection of the reconciliation statements, without a window: which documents of the
 * login's branch a statement lists, and the amounts per currency beside them.
 *
 * Eleven kinds over three sides (purchase orders, receipts with purchase returns, shipments with
 * sales returns and counter sales), each listed by document or totalled by partner. The write-off
 * kinds count a document at what is still outstanding: a document open in a write-off is listed
 * whatever its date, at its line's SPay - SumPay - OffMoney; a document in no write-off is listed
 * when dated in the period, at its own NTPrice; a document only in completed write-offs is not
 * listed. Every typed text is bound.
 *
 * @code
 * Reconciliation::Criteria c;
 * c.kind = 5;
 * c.partnerNo = "V1*";
 * c.from = QDate(2026, 1, 1);
 * c.to = QDate(2026, 12, 31);
 * const int rows = Reconciliation::Select(dm, compDS, compORIDS, c); // -1: refused, told
 * @endcode
 */
namespace Reconciliation {

enum class Side { Purchases, Payables, Receivables };

/// What a kind lists: by document, partner totals, per invoice, or the write-off forms.
enum class Shape { ByNumber, PartnerTotals, Invoice, WriteOff, WriteOffTotals };

struct KindDef
{
    QString caption;  ///< the entry of 報表種類
    int privPosition; ///< the module whose right the kind needs: 13, 9 or 10
    QString refusal;  ///< the message when the login has no right there
    Side side;
    Shape shape;

    /// A kind with amounts per currency beside its statement.
    bool hasCurrencies() const { return shape == Shape::ByNumber || shape == Shape::PartnerTotals; }
};

/// The kinds in the order of 報表種類; the index is the kind the report is printed with.
const QList<KindDef>& kinds();

/// 採購單區域 of purchase orders; only the purchase kinds look at it.
enum class Area { Any, Domestic, Foreign };

struct Criteria
{
    int kind = -1; ///< index into kinds(); -1 none chosen
    QString partnerNo;
    QString partnerName;
    QDate from;
    QDate to;
    Area area = Area::Any;
};

/**
 * Fills `statement` (and `currencies` for a kind that has them; it is closed otherwise) for the
 * login's branch and returns the statement's row count. Refuses with the message of the first
 * failed check (no kind, no right for it, no start date, no end date) and returns -1, both
 * datasets left as they were; -1 too, told, when the database fails the query.
 */
int Select(const TMainDM& dm, TDataSet& statement, TDataSet& currencies, const Criteria& criteria);

} // namespace Reconciliation
