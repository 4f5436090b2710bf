/*
 * Parses the command lines of the desktop client and the administration tool with
 * QCommandLineParser, sharing the handling of --help, --version and parse errors between them.
 * Each parse function builds its own parser, answers help or version through answerHelpOrVersion,
 * and returns -1 when the program should carry on, 0 after help or version, or 2 after a refused
 * argument. Nothing here exits the process: every message goes to the out or err stream passed in
 * and is flushed before returning.
 */
#include "tools/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace CommandLine {
namespace {

// Keeps only the file name part of the first argument, so "/opt/bin/tool" prints as "tool"; an
// empty list gives an empty name instead of reading past the end.
QString programName(const QStringList& arguments)
{
    return arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
}

/// Help and version first, as both programs answer them alike; -1 when neither was asked.
int answerHelpOrVersion(QCommandLineParser& parser, const QCommandLineOption& help,
                        const QCommandLineOption& versionOption, const QString& name,
                        const QString& extraHelp, QTextStream& out)
{
    // --help-all is Qt's own addition; our options are the ones that matter to the user.
    if (parser.isSet(help) || parser.optionNames().contains(QStringLiteral("help-all"))) {
        out << parser.helpText() << extraHelp;
        out.flush();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << name << ' ' << version() << '\n';
        out.flush();
        return 0;
    }
    return -1;
}

// Prints the parser's own error text, then points at --help; 2 is the exit code both programs use
// for a bad command line.
int refuse(const QCommandLineParser& parser, const QString& name, QTextStream& err)
{
    err << name << ": " << parser.errorText() << '\n'
        << QStringLiteral("Try '%1 --help' for more information.\n").arg(name);
    err.flush();
    return 2;
}

} // namespace

// HEYU_VERSION must be defined as a string literal when building, since QStringLiteral accepts
// nothing else.
QString version() { return QStringLiteral(HEYU_VERSION); }

int parseClient(const QStringList& arguments, ClientOptions* options, QTextStream& out,
                QTextStream& err)
{
    const QString name = programName(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "禾嶼圖書出版社庫存系統: stock and trading records.\n"
        "Reads DBSet.INI from the current folder, or with --workspace from the per-user "
        "working folder."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption workspace(
        QStringLiteral("workspace"),
        QStringLiteral("Change into the per-user working folder before reading DBSet.INI; "
                       "offer to create the demo database there when it has none."));
    parser.addOption(workspace);
    // parse rather than process, because process prints and exits on its own for errors, help and
    // version.
    if (!parser.parse(arguments))
        return refuse(parser, name, err);
    const int answered = answerHelpOrVersion(parser, help, versionOption, name, {}, out);
    if (answered >= 0)
        return answered;
    // The client takes no positional arguments, so the first stray word is named and refused with
    // exit code 2 before any option is stored.
    if (!parser.positionalArguments().isEmpty()) {
        err << name << ": unexpected argument " << parser.positionalArguments().first() << '\n';
        err.flush();
        return 2;
    }
    // Written only on the -1 path, so after help, version or an error the caller's options stay as
    // they were.
    options->workspace = parser.isSet(workspace);
    return -1;
}

int parseAdmin(const QStringList& arguments, const QString& usage, QStringList* command,
               QTextStream& out, QTextStream& err)
{
    const QString name = programName(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates, fills, upgrades, checks and backs up the databases of 禾嶼圖書出版社庫存系統."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("init, demo, upgrade, add-branch, generate, check, backup, "
                       "check-identifiers or import-onix"));
    // The commands read their own options ("demo --sqlite FILE").
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // With options after the command read as positional, "demo --sqlite a.db" yields the
    // positional list {"demo", "--sqlite", "a.db"} here instead of an unknown-option error.
    if (!parser.parse(arguments))
        return refuse(parser, name, err);
    // Qt's help text knows only the one positional "command", so the full command usage is
    // appended after a blank line.
    const int answered =
        answerHelpOrVersion(parser, help, versionOption, name, QLatin1Char('\n') + usage, out);
    if (answered >= 0)
        return answered;
    *command = parser.positionalArguments();
    return -1;
}

} // namespace CommandLine
