#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

/**
 * @brief The command lines of both programs: --help, --version and the client's options.
 *
 * Parsing writes what it has to say to the given streams and never ends the process itself, so
 * the programs decide how to exit and the tests can read the texts.
 *
 * @code
 * CommandLine::ClientOptions options;
 * const int exitCode = CommandLine::parseClient(app.arguments(), &options, out, err);
 * if (exitCode >= 0)
 *     return exitCode;                    // --help, --version or a bad argument
 * @endcode
 */
namespace CommandLine {

/// The version of this build, as the project declares it.
QString version();

/// What the desktop client was asked for besides starting.
struct ClientOptions
{
    /// Work in the per-user working folder instead of the current one (the desktop menu's start).
    bool workspace = false;
};

/// Parses the client's arguments (program name first). Returns -1 to go on, otherwise the exit
/// code after --help or --version (0) or a bad argument (2).
int parseClient(const QStringList& arguments, ClientOptions* options, QTextStream& out,
                QTextStream& err);

/// Parses the administration tool's arguments (program name first). Returns -1 with the command
/// and its arguments in @p command to go on, otherwise the exit code as above. @p usage lists
/// the commands for --help.
int parseAdmin(const QStringList& arguments, const QString& usage, QStringList* command,
               QTextStream& out, QTextStream& err);

} // namespace CommandLine
