#pragma once

#include <QString>

#include "data/DbConfig.h"

/**
 * @brief A consistent copy of a database taken while the clients keep saving.
 *
 * SQLite is copied page by page through SQLite's online backup in one read transaction, so the
 * copy holds every document committed before it began and nothing of one saved later; the copy is
 * a database the programs open as it is. PostgreSQL is dumped by pg_dump in its custom format
 * (restored with pg_restore), which reads one snapshot as well.
 *
 * The copy is made beside @p target under a temporary name and renamed to it only when complete,
 * so a failure leaves no file under the target's name. An existing target is never replaced: the
 * older backup may be the only sound one.
 *
 * @code
 * QString error;
 * if (!Backup::write(settings, "stock-monday.db", &error)) err << error;
 * @endcode
 */
namespace Backup {

bool write(const DbSettings& settings, const QString& target, QString* error);

/// Where pg_dump is: the folder HEYU_PG_BINDIR names when it is set (and only there), otherwise
/// the PATH, otherwise the newest /usr/lib/postgresql/N/bin. Empty when none holds it.
QString pgDumpProgram();

} // namespace Backup
