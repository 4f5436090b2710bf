#pragma once

#include <QStringList>
#include <QTextStream>

/**
 * @brief The administration commands of heyu-db.
 *
 *   heyu-db init  (--sqlite FILE | --config DBSet.INI)
 *   heyu-db demo  (--sqlite FILE | --config DBSet.INI)
 *   heyu-db upgrade (--sqlite FILE | --config DBSet.INI)
 *   heyu-db add-branch CODE NAME (--sqlite FILE | --config DBSet.INI)
 *   heyu-db generate (--sqlite FILE | --config DBSet.INI) [--seed N] [--scale F]
 *   heyu-db check (--sqlite FILE | --config DBSet.INI)
 *   heyu-db backup FILE (--sqlite FILE | --config DBSet.INI)
 *   heyu-db check-identifiers (--sqlite FILE | --config DBSet.INI)
 *   heyu-db import-onix FILE --supplier VNO --prefix XX [--currency CUR]
 *           (--sqlite FILE | --config DBSet.INI) [--dry-run]
 *
 * Every command works in one transaction: a failure leaves the database as it was (and removes a
 * SQLite file the command created). Errors are one line on err and a non-zero exit code. The
 * exception is generate, which commits its bulk load in large batches (see Generator), and
 * check and check-identifiers, which only read, backup, which reads one snapshot and writes
 * its file whole or not at all (see Backup), and import-onix, which writes a catalogue in batches,
 * each logged, and keeps the batches before a failure (see OnixImport).
 */
namespace DbAdmin {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
/// The commands and their arguments, one per line.
QString usage();

} // namespace DbAdmin
