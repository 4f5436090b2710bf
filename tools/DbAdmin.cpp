/*
 * Runs the heyu-db administration commands: run takes the command word, removes the arguments and
 * options that belong to that command, turns the remaining --sqlite or --config pair into
 * DbSettings through parseTarget, and calls one handler per command. Each handler makes its own
 * Connection named "heyu-db", and the commands that write wrap their work in a TransactionGuard.
 * run prints only the first line of a handler's error. Exit codes are 0 on success, 1 when the
 * work on the database or a file failed, and 2 when the command line was wrong, including an
 * invalid branch code. When init, demo or generate made a new SQLite file and then failed, that
 * file and its -wal and -shm companions are removed.
 */
#include "tools/DbAdmin.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "data/Connection.h"
#include "data/DbConfig.h"
#include "data/OnixImport.h"
#include "data/Schema.h"
#include "tools/Backup.h"
#include "tools/DatabaseCheck.h"
#include "tools/DemoData.h"
#include "tools/Generator.h"
#include "tools/IdentifierCheck.h"
#include "tools/StandingData.h"

namespace DbAdmin {
namespace {

// Printed by run after a missing or unknown command and after a missing add-branch or backup
// argument; usage() returns the same text.
const char* const Usage =
    "usage: heyu-db init (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db demo (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db upgrade (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db add-branch CODE NAME (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db generate (--sqlite FILE | --config DBSet.INI) [--seed N] [--scale F]\n"
    "       heyu-db check (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db backup FILE (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db check-identifiers (--sqlite FILE | --config DBSet.INI)\n"
    "       heyu-db import-onix FILE --supplier VNO --prefix XX [--currency CUR]\n"
    "               (--sqlite FILE | --config DBSet.INI) [--dry-run]\n";

// The database a command acts on; createdFile records that build or generate made a new empty
// SQLite file, so a failure can remove it instead of leaving an empty database behind.
struct Target
{
    DbSettings settings;
    bool createdFile = false;
};

// The target must be the whole remainder: exactly one pair, --sqlite FILE or --config DBSet.INI,
// so any leftover word, such as an unrecognised option, makes the size differ from 2 and is
// refused.
bool parseTarget(const QStringList& args, Target* target, QString* error)
{
    if (args.size() != 2) {
        *error = QStringLiteral("expected --sqlite FILE or --config DBSet.INI");
        return false;
    }
    if (args[0] == QLatin1String("--sqlite")) {
        target->settings = DbConfig::resolve(QStringLiteral("Provider=SQLite"), args[1]);
        return true;
    }
    if (args[0] == QLatin1String("--config")) {
        QString one;
        QString two;
        QString readError;
        // A missing or unreadable INI is reported with its path in front of the reader's own
        // error.
        if (!DbConfig::readIniFile(args[1], &one, &two, &readError)) {
            *error = QStringLiteral("%1: %2").arg(args[1], readError);
            return false;
        }
        target->settings =
            DbConfig::resolve(DbConfig::FixedPrefix + one, two, QFileInfo(args[1]).absolutePath());
        return true;
    }
    *error = QStringLiteral("unknown option %1").arg(args[0]);
    return false;
}

// Covers the database file and SQLite's write-ahead log and shared-memory files beside it; a file
// that is not there only makes QFile::remove return false.
void removeSqliteFiles(const QString& file)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

/// Creates the schema, and the demo data when asked, in one transaction.
bool build(Target& target, bool withDemo, QString* error)
{
    const DbSettings& s = target.settings;
    // For SQLite an empty file is made up front when none exists, and createdFile marks it so run
    // can delete it if the build fails; an existing file is used as it is.
    if (s.backend == Backend::Sqlite) {
        if (s.sqliteFile.isEmpty()) {
            *error = QStringLiteral("no database file given");
            return false;
        }
        QFile file(s.sqliteFile);
        if (!file.exists()) {
            if (!file.open(QIODevice::WriteOnly)) {
                *error = QStringLiteral("%1: %2").arg(s.sqliteFile, file.errorString());
                return false;
            }
            file.close();
            target.createdFile = true;
        }
    }
    Connection con(QStringLiteral("heyu-db"));
    con.configure(s);
    if (!con.open()) {
        *error = con.lastErrorText();
        return false;
    }
    // Schema and data share one transaction; every early return below skips the commit.
    TransactionGuard tx(con);
    if (!tx.begin()) {
        *error = con.lastErrorText();
        return false;
    }
    // A plain init gets the single branch C0, while demo takes the branch list its data uses.
    const QStringList branches =
        withDemo ? DemoData::branchCodes() : QStringList{QStringLiteral("C0")};
    if (!Schema::create(con, branches, error))
        return false;
    // Every database serves walk-in customers; the demo data adds them among its customers.
    if (withDemo ? !DemoData::load(con, error) : !StandingData::addGuest(con, error))
        return false;
    if (!tx.commit()) {
        *error = con.lastErrorText();
        return false;
    }
    return true;
}

/// Opens an existing database for a command that changes it.
bool openExisting(Connection& con, const Target& target, QString* error)
{
    con.configure(target.settings);
    if (!con.open()) {
        *error = con.lastErrorText();
        return false;
    }
    // Commands that change a database refuse one without a schema, so they never write into an
    // empty or unrelated file.
    if (!Schema::exists(con)) {
        *error = QStringLiteral("the database holds no schema: run heyu-db init first");
        return false;
    }
    return true;
}

int upgrade(const Target& target, QTextStream& out, QString* error)
{
    Connection con(QStringLiteral("heyu-db"));
    if (!openExisting(con, target, error))
        return 1;
    // SQLite cannot switch references off inside a transaction, and a table rebuilt under
    // references would take its dependants' rows with it; the upgrade checks them itself.
    if (con.backend() == Backend::Sqlite) {
        QSqlQuery q(con.database());
        if (!q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"))) {
            *error = q.lastError().text();
            return 1;
        }
    }
    TransactionGuard tx(con);
    if (!tx.begin()) {
        *error = con.lastErrorText();
        return 1;
    }
    // Schema::upgrade sets from to the version found before upgrading; when it equals
    // Schema::version() nothing was changed, so from 5 with program version 5 prints "schema is
    // current (version 5)".
    int from = 0;
    if (!Schema::upgrade(con, &from, error))
        return 1;
    if (!tx.commit()) {
        *error = con.lastErrorText();
        return 1;
    }
    if (from == Schema::version())
        out << "schema is current (version " << from << ")\n";
    else
        out << "schema upgraded from version " << from << " to " << Schema::version() << "\n";
    return 0;
}

int addBranch(const QString& code, const QString& name, const Target& target, QTextStream& out,
              QString* error)
{
    // Checked before any connection is made, and returned as 2 like the other command-line errors.
    if (!Schema::isValidBranchCode(code)) {
        *error = QStringLiteral("invalid branch code \"%1\": 1 to 10 letters or digits").arg(code);
        return 2;
    }
    Connection con(QStringLiteral("heyu-db"));
    if (!openExisting(con, target, error))
        return 1;
    TransactionGuard tx(con);
    if (!tx.begin()) {
        *error = con.lastErrorText();
        return 1;
    }
    bool changed = false;
    if (!Schema::addBranch(con, code, name, &changed, error))
        return 1;
    if (!tx.commit()) {
        *error = con.lastErrorText();
        return 1;
    }
    // changed is false when the branch was already there, which still counts as success with exit
    // code 0.
    out << "branch " << code << (changed ? " added\n" : " already present\n");
    return 0;
}

int checkIdentifiers(const Target& target, QTextStream& out, QString* error)
{
    Connection con(QStringLiteral("heyu-db"));
    if (!openExisting(con, target, error))
        return 1;
    // The report reads the identifier keys of the current schema; it writes nothing.
    if (Schema::storedVersion(con) != Schema::version()) {
        *error = QStringLiteral("the database is not of the current version: run heyu-db upgrade");
        return 1;
    }
    IdentifierCheck::Report report;
    if (!IdentifierCheck::read(con, &report, error))
        return 1;
    IdentifierCheck::print(report, out);
    return 0;
}

int check(const Target& target, QTextStream& out, QString* error)
{
    // Not openExisting: a damaged file may hide its schema, and the check says why.
    Connection con(QStringLiteral("heyu-db"));
    con.configure(target.settings);
    if (!con.open()) {
        *error = con.lastErrorText();
        return 1;
    }
    const DatabaseCheck::Report report = DatabaseCheck::read(con);
    // storedVersion 0 means no single version could be read, printed as "unknown".
    out << "schema version "
        << (report.storedVersion > 0 ? QString::number(report.storedVersion)
                                     : QStringLiteral("unknown"))
        << ", this program's " << Schema::version() << "\n";
    for (const QString& problem : report.problems)
        out << problem << "\n";
    // Any problem makes the exit code 1 so scripts can test the result; the problems themselves
    // were already written to out.
    if (!report.problems.isEmpty()) {
        *error = QStringLiteral("%1 problem(s) found").arg(report.problems.size());
        return 1;
    }
    out << "no problems found\n";
    return 0;
}

/// Takes the import's options out of the arguments; what remains names the database.
bool parseImportOptions(QStringList& args, OnixImport::Options* options, QString* file,
                        QString* error)
{
    // The catalogue file must come right after the command word; "import-onix --supplier X FILE"
    // is refused here.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        *error = QStringLiteral("import-onix needs the catalogue FILE");
        return false;
    }
    *file = args.takeFirst();
    // Removes recognised options in place and moves i only past words it leaves, so {"--sqlite",
    // "a.db", "--prefix", "XX"} becomes {"--sqlite", "a.db"} for parseTarget.
    for (qsizetype i = 0; i < args.size();) {
        const QString option = args[i];
        if (option == QLatin1String("--dry-run")) {
            options->dryRun = true;
            args.remove(i);
            continue;
        }
        // Points at the field the following word fills; a repeated option overwrites the earlier
        // value.
        QString* value = option == QLatin1String("--supplier")   ? &options->supplier
                         : option == QLatin1String("--prefix")   ? &options->prefix
                         : option == QLatin1String("--currency") ? &options->currency
                                                                 : nullptr;
        if (!value) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        *value = args[i + 1];
        args.remove(i, 2);
    }
    if (options->supplier.isEmpty() || options->prefix.isEmpty()) {
        *error = QStringLiteral("import-onix needs --supplier VNO and --prefix XX");
        return false;
    }
    return true;
}

int importOnix(const Target& target, OnixImport::Options options, const QString& fileName,
               QTextStream& out, QString* error)
{
    // The catalogue is opened before the database, so a missing file fails without touching the
    // connection.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return 1;
    }
    Connection con(QStringLiteral("heyu-db"));
    if (!openExisting(con, target, error))
        return 1;
    if (Schema::storedVersion(con) != Schema::version()) {
        *error = QStringLiteral("the database is not of the current version: run heyu-db upgrade");
        return 1;
    }
    // Without --currency the supplier's currency is looked up under its trimmed, upper-cased
    // number; an empty result stops the import with exit code 1.
    if (options.currency.isEmpty())
        options.currency = OnixImport::supplierCurrency(con, options.supplier.trimmed().toUpper());
    if (options.currency.isEmpty()) {
        *error = QStringLiteral("supplier %1 has no foreign-priced books: name --currency")
                     .arg(options.supplier);
        return 1;
    }
    options.fileName = QFileInfo(fileName).fileName();
    options.userCode = QStringLiteral("heyu-db");
    OnixImport import(con, options);
    // Every product the clerk must look at; the rest is in the totals.
    import.onOutcome = [&out](const OnixImport::Outcome& o) {
        // Only refused products, delete notices and outcomes that carry a reason are printed; any
        // other outcome with an empty reason stays silent.
        const char* kind = o.kind == OnixImport::Kind::Refused   ? "refused"
                           : o.kind == OnixImport::Kind::Deleted ? "delete notice"
                           : !o.reason.isEmpty()                 ? "note"
                                                                 : nullptr;
        if (kind)
            out << "line " << o.line << " " << o.reference << " " << o.isbn << " " << o.bookNo
                << (o.bookNo.isEmpty() ? "" : " ") << kind << ": " << o.reason << "\n";
    };
    const bool ok = import.run(&file);
    const OnixImport::Totals& t = import.totals();
    // The totals are printed even when the run fails, so a partial run still shows its counts; a
    // dry run is marked as having written nothing.
    out << (options.dryRun ? "dry run, nothing written: " : "") << t.created << " new, "
        << t.updated << " updated, " << t.unchanged << " unchanged, " << t.refused
        << " refused, " << t.deleted << " delete notices\n";
    if (!ok) {
        *error = import.errorString();
        return 1;
    }
    return 0;
}

/// Takes --seed and --scale out of the arguments; what remains names the database.
bool parseGenerateOptions(QStringList& args, Generator::Options* options, QString* error)
{
    // Same in-place removal as the import options: --seed and --scale each take the following
    // word, and every other word is left for parseTarget.
    for (qsizetype i = 0; i < args.size();) {
        const bool seed = args[i] == QLatin1String("--seed");
        if (!seed && args[i] != QLatin1String("--scale")) {
            ++i;
            continue;
        }
        bool ok = i + 1 < args.size();
        if (ok && seed)
            options->seed = args[i + 1].toULongLong(&ok);
        else if (ok)
            options->scale = args[i + 1].toDouble(&ok);
        // The scale range is tested after either option, and its lower bound is exclusive:
        // "--scale 0.5" passes, while "--scale 0" or "--scale x" is refused with "--scale needs a
        // scale from 0 to 10".
        if (!ok || options->scale <= 0 || options->scale > 10) {
            *error = QStringLiteral("%1 needs a %2")
                         .arg(args[i], seed ? QStringLiteral("whole number")
                                            : QStringLiteral("scale from 0 to 10"));
            return false;
        }
        args.remove(i, 2);
    }
    return true;
}

// The connection is only configured here, not opened, before it is handed to the Generator.
int generate(Target& target, const Generator::Options& options, QTextStream& out, QString* error)
{
    const DbSettings& s = target.settings;
    if (s.backend == Backend::Sqlite) {
        QFile file(s.sqliteFile);
        if (!file.exists()) {
            if (!file.open(QIODevice::WriteOnly)) {
                *error = QStringLiteral("%1: %2").arg(s.sqliteFile, file.errorString());
                return 1;
            }
            file.close();
            target.createdFile = true;
        }
    }
    bool ok = false;
    {
        Connection con(QStringLiteral("heyu-db"));
        con.configure(s);
        Generator generator(con, options, out);
        ok = generator.run(error);
    }
    if (!ok && target.createdFile)
        removeSqliteFiles(s.sqliteFile);
    return ok ? 0 : 1;
}

} // namespace

QString usage() { return QString::fromLatin1(Usage); }

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // An empty list means no command word at all, so the usage goes to err with exit code 2.
    if (arguments.isEmpty()) {
        err << Usage;
        return 2;
    }
    const QString command = arguments.first();
    QStringList rest = arguments.mid(1);
    Target target;
    QString error;
    // add-branch takes CODE and NAME before the target, so names holds two words and the target
    // starts after them; upgrade has no names and its target starts at the first word.
    if (command == QLatin1String("add-branch") || command == QLatin1String("upgrade")) {
        const bool branch = command == QLatin1String("add-branch");
        if (branch && rest.size() < 2) {
            err << "heyu-db: add-branch needs CODE and NAME\n" << Usage;
            return 2;
        }
        const QStringList names = branch ? rest.mid(0, 2) : QStringList();
        if (!parseTarget(rest.mid(names.size()), &target, &error)) {
            err << "heyu-db: " << error << "\n";
            return 2;
        }
        const int status = branch ? addBranch(names[0], names[1], target, out, &error)
                                  : upgrade(target, out, &error);
        // Only the first line of the error is printed, so a multi-line database message stays on
        // one line of err.
        if (status != 0)
            err << "heyu-db: " << error.section(QLatin1Char('\n'), 0, 0) << "\n";
        return status;
    }
    if (command == QLatin1String("backup") || command == QLatin1String("check")) {
        const bool isBackup = command == QLatin1String("backup");
        // The backup FILE must come before the target; a first word starting with -- means it was
        // left out.
        if (isBackup && (rest.isEmpty() || rest.first().startsWith(QLatin1String("--")))) {
            err << "heyu-db: backup needs the FILE to write\n" << Usage;
            return 2;
        }
        const QString file = isBackup ? rest.takeFirst() : QString();
        if (!parseTarget(rest, &target, &error)) {
            err << "heyu-db: " << error << "\n";
            return 2;
        }
        int status = 0;
        // Both a check that found problems and a failed Backup::write give exit code 1, not 2.
        if (!isBackup)
            status = check(target, out, &error);
        else if (!Backup::write(target.settings, file, &error))
            status = 1;
        else
            out << "backup written to " << file << "\n";
        if (status != 0)
            err << "heyu-db: " << error.section(QLatin1Char('\n'), 0, 0) << "\n";
        return status;
    }
    if (command == QLatin1String("check-identifiers")) {
        if (!parseTarget(rest, &target, &error)) {
            err << "heyu-db: " << error << "\n";
            return 2;
        }
        const int status = checkIdentifiers(target, out, &error);
        if (status != 0)
            err << "heyu-db: " << error.section(QLatin1Char('\n'), 0, 0) << "\n";
        return status;
    }
    if (command == QLatin1String("import-onix")) {
        OnixImport::Options options;
        QString file;
        // The import options are removed first, so parseTarget sees only the --sqlite or --config
        // pair that remains.
        if (!parseImportOptions(rest, &options, &file, &error) ||
            !parseTarget(rest, &target, &error)) {
            err << "heyu-db: " << error << "\n";
            return 2;
        }
        const int status = importOnix(target, options, file, out, &error);
        if (status != 0)
            err << "heyu-db: " << error.section(QLatin1Char('\n'), 0, 0) << "\n";
        return status;
    }
    if (command == QLatin1String("generate")) {
        Generator::Options options;
        // The --seed and --scale pairs are removed first, leaving parseTarget only the database
        // pair.
        if (!parseGenerateOptions(rest, &options, &error) || !parseTarget(rest, &target, &error)) {
            err << "heyu-db: " << error << "\n";
            return 2;
        }
        const int status = generate(target, options, out, &error);
        if (status != 0)
            err << "heyu-db: " << error.section(QLatin1Char('\n'), 0, 0) << "\n";
        return status;
    }
    // Everything not matched above must be init or demo, which differ only in the withDemo flag
    // passed to build.
    if (command != QLatin1String("init") && command != QLatin1String("demo")) {
        err << "heyu-db: unknown command " << command << "\n" << Usage;
        return 2;
    }
    if (!parseTarget(rest, &target, &error)) {
        err << "heyu-db: " << error << "\n";
        return 2;
    }
    if (!build(target, command == QLatin1String("demo"), &error)) {
        // A file made by this run is removed, so a failed init leaves no empty database; a file
        // that existed before is kept.
        if (target.createdFile)
            removeSqliteFiles(target.settings.sqliteFile);
        err << "heyu-db: " << error.section(QLatin1Char('\n'), 0, 0) << "\n";
        return 1;
    }
    out << (command == QLatin1String("demo") ? "demo database ready\n" : "schema created\n");
    return 0;
}

} // namespace DbAdmin
