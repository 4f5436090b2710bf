#pragma once

#include <QString>
#include <QStringList>

/**
 * @brief Where the program's own read-only files are found: the forms ("Report") and the web-page
 * templates ("HtmlTemplete").
 *
 * The per-user data folder comes first, so staff can adapt a form without touching the
 * installation; then the folder beside the program (a build tree); then the installed data folder,
 * found relative to the program so that a package installed under any prefix works.
 *
 * @code
 * for (const QString& folder : TemplateFolders::search(QStringLiteral("Report")))
 *     ...                                  // first folder holding the file wins
 * @endcode
 */
namespace TemplateFolders {

/// The candidate folders named @p name, first match wins. @p configured (when not empty) is put
/// right after the per-user folder: a folder named by the environment for a shared set of forms.
QStringList search(const QString& name, const QString& configured = QString());

/// The installed data folder of the program, relative to the folder of the executable.
QString installedDataFolder();

} // namespace TemplateFolders
