#include <QApplication>

#include "app/TStartup.h"
#include "data/SqlDialect.h"
#include "data/TDialogs.h"
#include "widgets/TMessageBoxSink.h"

int main(int argc, char* argv[])
{
    SqlDialect::nameLocalZoneOnce();
    QApplication app(argc, argv);
    if (!InstallQtTranslation(app))
        qWarning("Qt's Traditional Chinese translation (qtbase_zh_TW.qm) is not installed");
    TMessageBoxSink messages;
    TDialogs::setSink(&messages);
    return RunProgram(app);
}
