#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

class Connection;

/**
 * @brief The read-only report of `heyu-db check-identifiers`: the books whose ISBN or bar code
 * has a wrong check character, whose ISBN and bar code are different numbers, and the groups of
 * books that share one ISBN (in any of its forms).
 *
 * It reads the identifier keys the books keep, so the database must be of the current version.
 */
namespace IdentifierCheck {

struct WrongCheck
{
    QString bookNo;
    QString column; ///< "ISBN" or "BarCode"
    QString value;
};

struct Mismatch
{
    QString bookNo;
    QString isbn;
    QString barCode;
};

struct SharedIsbn
{
    QString key;       ///< the ISBN-13 the books share
    QStringList books; ///< their numbers, in order
};

struct Report
{
    QList<WrongCheck> wrongChecks;
    QList<Mismatch> mismatches;
    QList<SharedIsbn> shared;
};

/// Reads the report; false with a readable error when a statement fails.
bool read(Connection& con, Report* report, QString* error);
/// Each problem's list, then a count per problem.
void print(const Report& report, QTextStream& out);

} // namespace IdentifierCheck
