#pragma once

#include <QString>

class QSettings;
class QWidget;

/**
 * @brief The per-user working folder a start from the desktop menu works in.
 *
 * The client reads "DBSet.INI" from its current folder, and the menu starts it in the user's
 * home. With --workspace it first changes into this folder (remembered in the settings; the
 * per-user data folder until the user picks another), and when the folder has no "DBSet.INI" the
 * user may create the demo database there or copy in a "DBSet.INI" of their own.
 *
 * @code
 * QSettings settings(QStringLiteral("heyu-stock"), QStringLiteral("heyu-stock"));
 * TWorkspace workspace(settings);
 * if (!workspace.enter())
 *     return 0;                              // the user cancelled: nothing was created
 * @endcode
 */
class TWorkspace
{
public:
    static const QString IniName;
    static const QString DemoFile;

    explicit TWorkspace(QSettings& settings);

    /// The remembered folder, or the per-user data folder.
    QString folder() const;
    /// Makes @p folder the one used from now on, this start and the next ones.
    void remember(const QString& folder);

    /// Creates the folder when missing, asks the user when it has no DBSet.INI, and changes into
    /// it. False when the user cancelled or the folder cannot be used; the reason has been shown.
    bool enter(QWidget* parent = nullptr);

    /// The demo database and a DBSet.INI naming it, in the folder. False with the reason shown.
    bool createDemo() const;
    /// Copies @p iniFile in as the folder's DBSet.INI. An embedded database named relative to the
    /// chosen file is written as an absolute path, so the copy still finds it.
    bool copyIni(const QString& iniFile) const;

    bool hasIni() const;

private:
    /// Nothing is created before the user chose what to put in the folder.
    bool makeFolder() const;

    QSettings& m_settings;
};
