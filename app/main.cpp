/*
 * Entry point: sets up the application, parses the command line, sends dialogs to message boxes,
 * optionally enters the working folder, then runs the program.
 */
#include <QApplication>
#include <QSettings>
#include <QTextStream>

#include "admin/TWorkspace.h"
#include "app/TMainFrm.h"
#include "app/TStartup.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "tools/CommandLine.h"
#include "widgets/TMessageBoxSink.h"

int main(int argc, char* argv[])
{
    SqlDialect::nameLocalZoneOnce();
    QApplication app(argc, argv);
    if (!InstallQtTranslation(app))
        qWarning("Qt's Traditional Chinese translation (qtbase_zh_TW.qm) is not installed");
    QApplication::setApplicationVersion(CommandLine::version());
    // Ties the windows to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("heyu-stock"));
    QApplication::setWindowIcon(TMainFrm::ProgramIcon());
    CommandLine::ClientOptions options;
    {
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int answered = CommandLine::parseClient(app.arguments(), &options, out, err);
        // Zero or more ends the program with that code before any window opens.
        if (answered >= 0)
            return answered;
    }
    TMessageBoxSink messages;
    // Installed before the workspace step, whose errors go through TDialogs.
    TDialogs::setSink(&messages);
    if (options.workspace) {
        QSettings settings(QStringLiteral("heyu-stock"), QStringLiteral("heyu-stock"));
        // Cancelling the workspace ends the program with code 0.
        if (!TWorkspace(settings).enter())
            return 0;
    }
    return RunProgram(app);
}
