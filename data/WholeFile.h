#pragma once

#include <QByteArray>
#include <QString>

/**
 * @brief Files the program writes for the user (pages, sheets, lists, documents, DBSet.INI):
 * written whole or not at all, and a failure told in words a clerk understands.
 *
 * write() puts the bytes in a temporary file beside the target and renames it over the target
 * only when every byte reached the disk; writeNew() makes a file that must not exist yet and
 * removes it again when the bytes do not all fit. Every write is checked unbuffered, so a short
 * write (a full disk, a size limit) is never taken for a whole file.
 *
 * A failure gives one sentence for the user: "無法寫入<file>：<cause>", the cause by what the
 * system said ("磁碟空間不足", "沒有寫入權限（唯讀）", or a general wording that keeps the
 * system's own text).
 *
 * @code
 * QString error;
 * if (!WholeFile::write(path, bytes, &error))
 *     TDialogs::error(error);
 * @endcode
 */
namespace WholeFile {

/// Replaces @p path by @p bytes; false with the message in @p error, the old file left as it was.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

/// Writes @p bytes to @p path, which must not exist; false with the message in @p error and no
/// file left (an existing one untouched).
bool writeNew(const QString& path, const QByteArray& bytes, QString* error = nullptr);

/// Whether a file can be made beside @p path now: tried with a temporary file that is removed
/// again. For callers that change things before their bytes are ready; false with the message
/// write() would give.
bool canWrite(const QString& path, QString* error = nullptr);

} // namespace WholeFile
