/*
 * Finds, prepares and enters the working folder that must hold DBSet.INI before the program
 * starts. The folder comes from one settings key and falls back to DataFolder::path(). enter()
 * opens TWorkspaceDlg only when DBSet.INI is missing, and the dialog calls back into createDemo(),
 * copyIni() or remember(). The folder is created only when something is about to be written into
 * it, through makeFolder(). Each failure is shown through TDialogs before false is returned.
 */
#include "admin/TWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include "admin/TWorkspaceDlg.h"
#include "data/DataFolder.h"
#include "data/DbConfig.h"
#include "data/TDialogs.h"
#include "data/WholeFile.h"
#include "tools/DbAdmin.h"

namespace {

// Settings key that remember() writes and folder() reads back.
const QString FolderKey = QStringLiteral("workspace/folder");

// Writes both lines as UTF-8, each ending in a newline, in one WholeFile::write call; its result
// and error text are passed straight through.
bool writeIni(const QString& path, const QString& lineOne, const QString& lineTwo,
              QString* error)
{
    return WholeFile::write(path, (lineOne + QLatin1Char('\n') + lineTwo + QLatin1Char('\n')).toUtf8(),
                            error);
}

} // namespace

const QString TWorkspace::IniName = QStringLiteral("DBSet.INI");
const QString TWorkspace::DemoFile = QStringLiteral("heyu-demo.db");

TWorkspace::TWorkspace(QSettings& settings) : m_settings(settings) {}

QString TWorkspace::folder() const
{
    const QString remembered = m_settings.value(FolderKey).toString();
    // A missing or empty value counts as not remembered, so the data folder is used.
    return remembered.isEmpty() ? DataFolder::path() : remembered;
}

void TWorkspace::remember(const QString& folder)
{
    // Stored as an absolute, cleaned path, so a relative pick is fixed against the current folder
    // now and not at a later start; sync() writes it at once.
    m_settings.setValue(FolderKey, QDir::cleanPath(QDir(folder).absolutePath()));
    m_settings.sync();
}

bool TWorkspace::hasIni() const { return QFileInfo::exists(QDir(folder()).filePath(IniName)); }

bool TWorkspace::enter(QWidget* parent)
{
    // The dialog appears only when the folder has no DBSet.INI; cancelling returns before the
    // current folder is changed.
    if (!hasIni()) {
        TWorkspaceDlg dialog(*this, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The dialog may have moved to another folder.
    if (!QDir::setCurrent(folder())) {
        TDialogs::error(QStringLiteral("無法進入工作資料夾：%1").arg(QDir::toNativeSeparators(folder())));
        return false;
    }
    return true;
}

bool TWorkspace::makeFolder() const
{
    const QString path = folder();
    // An empty path is refused; mkpath also succeeds for a folder that already exists.
    if (!path.isEmpty() && QDir().mkpath(path))
        return true;
    TDialogs::error(QStringLiteral("無法建立工作資料夾：%1").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool TWorkspace::createDemo() const
{
    if (!makeFolder())
        return false;
    const QDir dir(folder());
    const QString demo = dir.filePath(DemoFile);
    QString error;
    // A demo database left from an earlier start (only DBSet.INI deleted) is used again.
    bool done = QFileInfo::exists(demo);
    if (!done) {
        QString out;
        QTextStream outStream(&out);
        QTextStream errStream(&error);
        // Exit code 0 means the demo database was made; standard output is dropped, while error
        // text collects in error for the message.
        done = DbAdmin::run({QStringLiteral("demo"), QStringLiteral("--sqlite"), demo}, outStream,
                            errStream)
               == 0;
        // Pushes buffered stream text into error before it can be shown.
        errStream.flush();
    }
    if (done)
        done = writeIni(dir.filePath(IniName), QStringLiteral("Provider=SQLite;"), DemoFile, &error);
    if (!done)
        TDialogs::error(QStringLiteral("無法建立示範資料庫：%1").arg(error.trimmed()));
    return done;
}

bool TWorkspace::copyIni(const QString& iniFile) const
{
    if (!makeFolder())
        return false;
    QString lineOne;
    QString lineTwo;
    QString error;
    bool done = DbConfig::readIniFile(iniFile, &lineOne, &lineTwo, &error);
    if (done) {
        const QString target = QDir(folder()).filePath(IniName);
        // Resolved against the chosen file's own folder, so a relative SQLite name points where
        // that INI expected.
        const DbSettings settings = DbConfig::resolve(DbConfig::FixedPrefix + lineOne, lineTwo,
                                                      QFileInfo(iniFile).absolutePath());
        // Only a relative SQLite file name is rewritten, to the resolved name; any other INI is
        // copied byte for byte below.
        if (settings.backend == Backend::Sqlite && QDir::isRelativePath(lineTwo)) {
            done = writeIni(target, lineOne, settings.sqliteFile, &error);
        } else {
            // Replaced whole: a copy that fails half-way must not cost the folder its old one.
            QFile source(iniFile);
            done = source.open(QIODevice::ReadOnly);
            if (done)
                done = WholeFile::write(target, source.readAll(), &error);
            else
                error = QStringLiteral("無法讀取設定檔 %1：%2")
                            .arg(QDir::toNativeSeparators(iniFile), source.errorString());
        }
    }
    if (!done)
        TDialogs::error(QStringLiteral("無法複製 DBSet.INI：%1").arg(error));
    return done;
}
