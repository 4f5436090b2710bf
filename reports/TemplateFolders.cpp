/*
 * Builds the ordered folders searched for a named set of program files: the per-user data folder,
 * an optional configured folder, the program's own folder and the installed data folder, which
 * installedDataFolder derives from the executable's folder.
 */
#include "reports/TemplateFolders.h"

#include <QCoreApplication>
#include <QDir>

#include "data/DataFolder.h"

namespace TemplateFolders {

QString installedDataFolder()
{
    // Without an application object there is no executable folder, so the result is empty.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(HEYU_DATA_FROM_BIN)));
}

QStringList search(const QString& name, const QString& configured)
{
    QStringList folders;
    const QString user = DataFolder::path();
    if (!user.isEmpty())
        folders.append(QDir(user).filePath(name));
    if (!configured.isEmpty())
        folders.append(configured);
    if (QCoreApplication::instance()) {
        folders.append(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        folders.append(QDir(installedDataFolder()).filePath(name));
    }
    return folders;
}

} // namespace TemplateFolders
