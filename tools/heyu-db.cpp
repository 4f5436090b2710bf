/*
 * Entry point of the admin tool. It parses the arguments, returns the parser's own answer when
 * that is non-negative, and otherwise runs the parsed command.
 */
#include <QCoreApplication>
#include <QTextStream>

#include "tools/CommandLine.h"
#include "data/SqlDialect.h"
#include "tools/DbAdmin.h"

int main(int argc, char* argv[])
{
    SqlDialect::nameLocalZoneOnce();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList command;
    const int answered =
        CommandLine::parseAdmin(app.arguments(), DbAdmin::usage(), &command, out, err);
    if (answered >= 0)
        return answered;
    return DbAdmin::run(command, out, err);
}
