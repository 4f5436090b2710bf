#pragma once

#include <QStringList>

class Connection;

/**
 * @brief The read-only report of `heyu-db check`: the stored schema version against this
 * program's, and what is wrong with the database, one line per problem.
 *
 * On both backends every table, column and view of the current definition must be there (checked
 * only when the version is current, as an older database lacks the newer ones by right). SQLite
 * adds its own page and index check and the references it holds unchecked; PostgreSQL keeps those
 * itself.
 */
namespace DatabaseCheck {

struct Report
{
    int storedVersion = 0; ///< 0 when no single version could be read
    QStringList problems;
};

/// Reads the report of an open database holding the schema; it writes nothing.
Report read(Connection& con);

} // namespace DatabaseCheck
