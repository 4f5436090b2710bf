#pragma once

#include <csignal>

#include <sys/resource.h>

#include <QFileDevice>
#include <QList>
#include <QPair>
#include <QString>

/**
 * @brief A fault of the disk made inside a test, for the life of the object.
 *
 * DiskFull: a file-size limit of a few bytes (it binds root too) with the size signal ignored,
 * so a write stops short with the error a full disk gives. ReadOnlyFolder: the folder's write
 * permission taken away; root is not stopped by permissions, so a root process writes as
 * "nobody" meanwhile, with the folders above opened for passing through. Either way the fault
 * is tried before the test relies on it: notMade() says why it could not be made, for QSKIP.
 *
 * @code
 * FileFault fault(FileFault::Kind::DiskFull, folder);
 * if (!fault.notMade().isEmpty())
 *     QSKIP(qPrintable(fault.notMade()));
 * QVERIFY(BookRules::WriteSheet(book).isEmpty());
 * @endcode
 */
class FileFault
{
public:
    enum class Kind { DiskFull, ReadOnlyFolder };

    FileFault(Kind kind, const QString& folder);
    ~FileFault();
    FileFault(const FileFault&) = delete;
    FileFault& operator=(const FileFault&) = delete;

    /// Empty when the fault is in place; otherwise why it is not.
    QString notMade() const { return m_notMade; }

    /// Columns "fault" (Kind) and "cause" (the words the user must read), a row for each kind.
    static void addRows();

private:
    void limitFileSize();
    void takeWriteAway();

    QString m_folder;
    QString m_notMade;
    bool m_limited = false;
    rlimit m_savedLimit{};
    void (*m_savedHandler)(int) = SIG_DFL;
    /// Folders whose permissions were changed, with the permissions to put back.
    QList<QPair<QString, QFileDevice::Permissions>> m_changed;
    bool m_asNobody = false;
};
