/*
 * Builds the identifier report from three read-only queries over Book and prints it. The first
 * lets BookIdentifier judge the check character of each ISBN or bar code that has no stored key.
 * The second lists books whose ISBN key and bar-code key differ while the bar-code key starts with
 * 978 or 979. The third groups the books that share a non-null ISBN key. One QSqlQuery serves all
 * three, and a failed statement ends the read at once, so the report keeps only the lists already
 * filled.
 */
#include "tools/IdentifierCheck.h"

#include <QSqlError>
#include <QSqlQuery>

#include "data/BookIdentifier.h"
#include "data/Connection.h"

using namespace Qt::StringLiterals;

namespace IdentifierCheck {
namespace {

bool run(QSqlQuery& q, const QString& sql, QString* error)
{
    // Each result is walked once from start to end, so the query need not keep rows for scrolling
    // back.
    q.setForwardOnly(true);
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

} // namespace

bool read(Connection& con, Report* report, QString* error)
{
    const QString isbnKey = BookIdentifier::IsbnKeyColumn;
    const QString barKey = BookIdentifier::BarCodeKeyColumn;
    QSqlQuery q(con.database());

    // Only a text without a key can have a wrong check character: valid identifiers have one.
    if (!run(q,
             u"SELECT BookNo, ISBN, BarCode, %1, %2 FROM Book "
             "WHERE (%1 IS NULL AND ISBN IS NOT NULL) OR (%2 IS NULL AND BarCode IS NOT NULL) "
             "ORDER BY BookNo"_s.arg(isbnKey, barKey),
             error))
        return false;
    while (q.next()) {
        // Each text column is paired with its key two columns later: ISBN at 1 with its key at 3,
        // BarCode at 2 with its key at 4.
        for (const auto& [column, at] : {std::pair{"ISBN", 1}, std::pair{"BarCode", 2}}) {
            const QString value = q.value(at).toString();
            // The row may have been chosen for the other column alone, so the key is tested again
            // here. Only a column with no key is judged.
            if (q.value(at + 2).isNull() && BookIdentifier::read(value).wrongCheck())
                report->wrongChecks.append({q.value(0).toString(), QLatin1String(column), value});
        }
    }

    // A house bar code beside an ISBN is usual; a Bookland bar code names a book.
    if (!run(q,
             u"SELECT BookNo, ISBN, BarCode FROM Book WHERE %1 <> %2 "
             "AND (%2 LIKE '978%' OR %2 LIKE '979%') ORDER BY BookNo"_s.arg(isbnKey, barKey),
             error))
        return false;
    // Rows with a null key on either side never reach here, because `<>` against NULL is not true
    // in SQL.
    while (q.next())
        report->mismatches.append(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});

    // The inner query keeps only keys used more than once. Ordering by key and then BookNo puts
    // the books of one key next to each other.
    if (!run(q,
             u"SELECT %1, BookNo FROM Book WHERE %1 IN (SELECT %1 FROM Book WHERE %1 IS NOT NULL "
             "GROUP BY %1 HAVING COUNT(*) > 1) ORDER BY %1, BookNo"_s.arg(isbnKey),
             error))
        return false;
    while (q.next()) {
        const QString key = q.value(0).toString();
        // A new group starts whenever the key changes. For example, rows (K1,A), (K1,B), (K2,C)
        // give K1:[A,B] and K2:[C].
        if (report->shared.isEmpty() || report->shared.last().key != key)
            report->shared.append({key, {}});
        report->shared.last().books << q.value(1).toString();
    }
    return true;
}

void print(const Report& report, QTextStream& out)
{
    for (const WrongCheck& w : report.wrongChecks)
        out << "wrong check digit\t" << w.bookNo << "\t" << w.column << "\t" << w.value << "\n";
    for (const Mismatch& m : report.mismatches)
        out << "ISBN and bar code differ\t" << m.bookNo << "\t" << m.isbn << "\t" << m.barCode
            << "\n";
    for (const SharedIsbn& s : report.shared)
        out << "shared ISBN\t" << s.key << "\t" << s.books.join(u", ") << "\n";
    // The last count is of groups, not of the books in them.
    out << "wrong check digits: " << report.wrongChecks.size() << "\n"
        << "books whose ISBN and bar code name different books: " << report.mismatches.size()
        << "\n"
        << "groups of books sharing one ISBN: " << report.shared.size() << "\n";
}

} // namespace IdentifierCheck
