/*
 * Start-up helpers: a one-time install of Qt's Traditional Chinese base translation, and the
 * program's run from the data module through login to the event loop.
 */
#include "app/TStartup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>

#include "admin/TUserFrm.h"
#include "app/TMainFrm.h"
#include "app/TWindowRegistry.h"
#include "data/TMainDM.h"
#include "reports/TReportDM.h"
#include "reports/desktop/SystemDesktop.h"

bool InstallQtTranslation(QCoreApplication& app)
{
    static const QString name = QStringLiteral("QtTranslation");
    // Found by object name among direct children, so a repeated call loads nothing.
    if (app.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // The translator is removed after a failure, so a later call tries again.
        delete translator;
        return false;
    }
    return true;
}

int RunProgram(QApplication& app)
{
    TMainDM dm;
    dm.ConfigureConnection();
    TMainFrm mainFrm(dm, TWindowRegistry::programWindows());
    SystemDesktop desktop;
    TReportDM reportDM(dm, desktop);
    mainFrm.SetReportDM(&reportDM);
    {
        TUserFrm login(dm);
        // A failed start-up or a cancelled login ends with code 0 before the main window shows.
        if (!login.startedUp() || login.exec() != QDialog::Accepted)
            return 0;
    }
    mainFrm.ApplyLogin();
    // Fill the screen even where no window manager maximises for us.
    mainFrm.setGeometry(mainFrm.screen()->availableGeometry());
    mainFrm.showMaximized();
    return app.exec();
}
