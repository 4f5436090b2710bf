#pragma once

#include <QByteArray>
#include <QString>

/**
 * @brief Files the program writes for the user (pages, sheets, lists, DBSet.INI): written whole
 * or not at all.
 *
 * The bytes go to a temporary file beside the target, which is renamed over it only when every
 * byte was written. The file is written unbuffered: a buffered save file lets a short write (a
 * full disk, a size limit) pass unnoticed and renames a cut file over the old one.
 *
 * @code
 * QString error;
 * if (!WholeFile::write(path, bytes, &error)) TDialogs::error(error);
 * @endcode
 */
namespace WholeFile {

/// Replaces @p path by @p bytes; false with the reason in @p error, the old file left as it was.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace WholeFile
