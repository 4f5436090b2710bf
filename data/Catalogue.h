#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class SearchCondition;
class TDataSet;
class TMainDM;

/**
 * @brief The selections of catalogue making, without a window: the books of a catalogue and the
 * customers a paper catalogue is mailed to.
 *
 * Every typed text is bound; subject, supplier and publisher follow the wildcard rule of the
 * search forms. Stock and years take whole numbers only, so a letter typed there gets a message
 * instead of reaching the database. Both selections count their rows first: nothing found is
 * told, and more than AskAbove rows are read only after the user agrees.
 *
 * @code
 * Catalogue::Criteria c;
 * c.subjects = {"01*", "05"};
 * c.yearFrom = "1990";
 * c.yearTo = "1995";
 * const int books = Catalogue::SelectBooks(dm, dm.ComDS, c); // 0: refused, told, or declined
 * @endcode
 */
namespace Catalogue {

/// Above this many rows the user is asked before they are read.
constexpr int AskAbove = 500;

struct Criteria
{
    QStringList subjects; ///< the five subject fields, blank ones included
    QDate from;           ///< first receipt from; null: none
    QDate to;             ///< first receipt to; null: none
    QString minStock;     ///< the login branch's stock at least this
    QString supplier;
    QString publisher;
    QString yearFrom;
    QString yearTo;
};

/// The subjects as one condition on `prefix` + "ClsNo" ("Book." or "CustClsNo."): any of the
/// non-blank ones, each exact or a pattern. False, and nothing added, when all are blank.
bool GetClsNoCondition(SearchCondition& condition, const QStringList& subjects,
                       const QString& prefix);

/**
 * Reads the catalogue's books into `books` (BookNo, Author, BookName, PubYear, Edition, NTPrice,
 * BPublisher, ISBN, by book number) and returns how many. Returns 0 with `books` closed when
 * the login may not read books, no criterion is given, a stock or year is no whole number,
 * nothing is found (each told), or the user declines to read more than AskAbove books.
 */
int SelectBooks(const TMainDM& dm, TDataSet& books, const Criteria& criteria);

/**
 * Reads the customers a catalogue of these subjects is mailed to into `customers` (CustNo,
 * CAddress, CustName, Contact, by number): those without an e-mail address who take every
 * subject or, when subjects are given, one of them; each customer once. Returns the count, 0
 * as SelectBooks does (the right needed is the customers').
 */
int SelectLabelCustomers(const TMainDM& dm, TDataSet& customers, const QStringList& subjects);

} // namespace Catalogue
