#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TMainDM;

/**
 * @brief The ranking lists of 排行榜查詢, without a window: new books, the purchase and sales
 * rankings by volume or NT amount, and the customers who bought nothing in a period.
 *
 * Purchases count completed receipts less completed purchase returns; sales count completed
 * shipments less completed sales returns, plus every counter sale. A line is worth
 * Round(UnSum*rate,0) NT, rounded line by line as the document totals are. The period is whole
 * days. A ranking keeps at most `top` rows whose total reaches the threshold; rows that tie at the
 * last place are cut by their number, so both backends list the same rows. Every value is bound.
 *
 * @code
 * Rankings::Criteria c;
 * c.kind = Rankings::SalesVolume;
 * c.from = QDate(2026, 1, 1);
 * c.to = QDate(2026, 12, 31);
 * Rankings::Table table;
 * if (Rankings::Select(dm, c, &table) == Rankings::Outcome::Listed) ... // others: told
 * @endcode
 */
namespace Rankings {

/// The entries of 查詢種類, in order.
enum Kind { NewBooks, PurchaseVolume, PurchaseAmount, SalesVolume, SalesAmount, IdleCustomers };

/// 排行項目: the books, or the partner of the side (supplier or customer).
enum class RankBy { Books, Partners };

constexpr int TopMin = 1;
constexpr int TopMax = 20;
constexpr int TopDefault = 10;
constexpr int ThresholdDefault = 0;
constexpr int ThresholdStep = 10;

struct KindDef
{
    QString caption;      ///< the entry of 查詢種類
    QString pageName;     ///< the web page it is published as; empty: none
    QString templateName; ///< the page's template
};

/// The kinds in the order of 查詢種類; the index is the Kind.
const QList<KindDef>& kinds();

struct Criteria
{
    int kind = -1; ///< a Kind; -1 none chosen
    RankBy rankBy = RankBy::Books;
    QDate from;
    QDate to;
    int top = TopDefault;
    qint64 threshold = ThresholdDefault;
    /// The company chosen under the head-office rule; empty: every company. Ignored otherwise.
    QString company;
};

/// The rows of one query as the grid shows them: number, name, then volume and NT amount (author
/// and ISBN for new books), in the order of the list.
struct Table
{
    int kind = -1;
    QStringList columns;
    QList<QVariantList> rows;

    /// Whether the rows may be published as a web page (every kind but the idle customers).
    bool hasPage() const;
};

enum class Outcome { Listed, NoStart, NoEnd, Refused, Failed };

/// The head-office rule: the head office with the branch-query right may rank one chosen company
/// or all; everyone else ranks their own branch.
bool companyChoice(const TMainDM& dm);

/**
 * Fills `table` and returns Listed (possibly with no rows). Otherwise tells the user why, in this
 * order, and leaves `table` as it was: no start date, no end date, no kind, no right for the kind
 * (Refused); Failed when the database fails the query.
 */
Outcome Select(TMainDM& dm, const Criteria& criteria, Table* table);

} // namespace Rankings
