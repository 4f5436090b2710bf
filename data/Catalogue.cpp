#include "data/Catalogue.h"

#include <optional>

#include <QSqlError>
#include <QSqlQuery>

#include "data/Schema.h"
#include "data/SearchCondition.h"
#include "data/TDialogs.h"
#include "data/TMainDM.h"
#include "data/dataset/TDataSet.h"

using namespace Qt::StringLiterals;

namespace Catalogue {

namespace {

const QString NoBookRight = u"無權查詢書籍資料"_s;
const QString NoCustomerRight = u"無權查詢客戶資料"_s;
const QString NoCondition = u"請輪入查詢條件"_s;
const QString NothingFound = u"查無資料"_s;
const QString StockNotWhole = u"庫存量請輸入整數"_s;
const QString YearNotWhole = u"出版年代請輸入整數"_s;
const QString QueryFailed = u"無法查詢，請檢查網路"_s;

constexpr int BookRight = 2;
constexpr int CustomerRight = 1;

const QString BookColumns =
    u"BookNo, Author, BookName, PubYear, Edition, NTPrice, BPublisher, ISBN"_s;

/// A whole number typed into a field; nullopt for a blank field. `ok` is false when the text
/// is something else.
std::optional<int> wholeNumber(const QString& typed, bool* ok)
{
    const QString text = typed.trimmed();
    *ok = true;
    if (text.isEmpty())
        return std::nullopt;
    const int value = text.toInt(ok);
    return *ok ? std::optional<int>(value) : std::nullopt;
}

/// The conditions of the catalogue fields; nullopt, told, when a number field holds no whole
/// number.
std::optional<SearchCondition> bookConditions(const TMainDM& dm, Backend backend,
                                              const Criteria& criteria)
{
    bool stockOk = false;
    const std::optional<int> minStock = wholeNumber(criteria.minStock, &stockOk);
    bool fromOk = false;
    bool toOk = false;
    const std::optional<int> yearFrom = wholeNumber(criteria.yearFrom, &fromOk);
    const std::optional<int> yearTo = wholeNumber(criteria.yearTo, &toOk);
    if (!stockOk) {
        TDialogs::warning(StockNotWhole);
        return std::nullopt;
    }
    if (!fromOk || !toOk) {
        TDialogs::warning(YearNotWhole);
        return std::nullopt;
    }

    SearchCondition c(backend, u"Book"_s);
    GetClsNoCondition(c, criteria.subjects, u"Book."_s);
    c.addDays(u"Book.In_Date"_s, criteria.from, criteria.to);
    if (minStock) {
        // The branch code becomes part of a column name only when it can be one; a branch
        // without such a column has no stock to meet the minimum.
        const QString area = dm.LoginArea();
        if (Schema::isValidBranchCode(area))
            c.add(u"Book.Stock%1 >= :minStock"_s.arg(area), {{u"minStock"_s, *minStock}});
        else
            c.add(u"1 = 0"_s);
    }
    c.addText(u"Book.VNo"_s, criteria.supplier);
    c.addText(u"Book.BPublisher"_s, criteria.publisher);
    if (yearFrom && yearTo)
        c.add(u"Book.PubYear between :yearFrom and :yearTo"_s,
              {{u"yearFrom"_s, *yearFrom}, {u"yearTo"_s, *yearTo}});
    else if (yearFrom || yearTo)
        c.add(u"Book.PubYear = :year"_s, {{u"year"_s, yearFrom ? *yearFrom : *yearTo}});
    return c;
}

/// The rows `from` + the condition select, counted by the server; -1 when the query failed.
int countRows(TDataSet& dataSet, const QString& from, const SearchCondition& c)
{
    QSqlQuery q(dataSet.connection().database());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT COUNT(*)"_s + from + c.where()))
        return -1;
    const QVariantMap values = c.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

/**
 * Counts before reading: nothing found is told, more than AskAbove rows are read only when the
 * user agrees, so a condition that matches every row asks before any row travels. Returns the
 * rows read into `dataSet`, 0 when none were. `from` ends where the condition starts.
 */
int readCounted(TDataSet& dataSet, const QString& select, const QString& from, const QString& order,
                const SearchCondition& c)
{
    dataSet.close();
    dataSet.clearParams();
    const int count = countRows(dataSet, from, c);
    if (count < 0) {
        TDialogs::error(QueryFailed);
        return 0;
    }
    if (count == 0) {
        TDialogs::information(NothingFound);
        return 0;
    }
    if (count > AskAbove &&
        !TDialogs::confirm(u"查得資料"_s + QString::number(count) + u"筆,是否繼續?"_s))
        return 0;
    c.applyTo(dataSet, select + from, order);
    if (!dataSet.open()) {
        TDialogs::error(QueryFailed);
        return 0;
    }
    return dataSet.recordCount();
}

} // namespace

bool GetClsNoCondition(SearchCondition& condition, const QStringList& subjects,
                       const QString& prefix)
{
    QStringList terms;
    for (const QString& subject : subjects) {
        const QString term = condition.textCondition(prefix + u"ClsNo"_s, subject);
        if (!term.isEmpty())
            terms << u'(' + term + u')';
    }
    if (terms.isEmpty())
        return false;
    condition.add(u'(' + terms.join(u" or "_s) + u')');
    return true;
}

int SelectBooks(const TMainDM& dm, TDataSet& books, const Criteria& criteria)
{
    if (dm.PrivAt(BookRight) == u'N') {
        TDialogs::warning(NoBookRight);
        return 0;
    }
    const std::optional<SearchCondition> c =
        bookConditions(dm, books.connection().backend(), criteria);
    if (!c)
        return 0;
    if (c->isEmpty()) {
        TDialogs::information(NoCondition);
        return 0;
    }
    return readCounted(books, u"SELECT "_s + BookColumns, u" FROM Book WHERE "_s,
                       u" ORDER BY Book.BookNo"_s, *c);
}

int SelectLabelCustomers(const TMainDM& dm, TDataSet& customers, const QStringList& subjects)
{
    if (dm.PrivAt(CustomerRight) == u'N') {
        TDialogs::warning(NoCustomerRight);
        return 0;
    }
    SearchCondition subject(customers.connection().backend(), u"CustClsNo"_s);
    // One of the subjects as a condition of its own, so that a customer of several of them is
    // still one row.
    QString takes = u"Customer.AllClsNo = 1"_s;
    if (GetClsNoCondition(subject, subjects, u"CustClsNo."_s))
        takes = u"(%1 or exists (SELECT 1 FROM CustClsNo WHERE CustClsNo.CustNo = "
                "Customer.CustNo and %2))"_s.arg(takes, subject.where());
    SearchCondition c(customers.connection().backend(), u"Customer"_s);
    c.add(u"(Customer.CEMail is null or trim(Customer.CEMail) = '')"_s);
    c.add(takes, subject.values());
    return readCounted(customers,
                       u"SELECT Customer.CustNo, Customer.CAddress, Customer.CustName, "
                       "Customer.Contact"_s,
                       u" FROM Customer WHERE "_s, u" ORDER BY Customer.CustNo"_s, c);
}

} // namespace Catalogue
