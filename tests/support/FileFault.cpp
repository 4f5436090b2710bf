/*
 * Makes a disk fault for one test and undoes it in the destructor. DiskFull lowers the process's
 * file-size soft limit and ignores SIGXFSZ. ReadOnlyFolder strips write permission from the
 * folder; under root it also opens the folders above for passing through and switches the
 * effective user to nobody. Each change is recorded (the saved limit and handler, the changed
 * permissions, the user switch) so the destructor can reverse it. If the fault cannot be made or
 * does not take hold, m_notMade says why.
 */
#include "tests/support/FileFault.h"

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

/// Whether a file can be made in @p folder now, tried and removed again.
bool canCreateIn(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(".fault-probe"));
    // O_EXCL makes the probe create a fresh file rather than open an old one, so success means the
    // folder really accepts new files.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

} // namespace

FileFault::FileFault(Kind kind, const QString& folder) : m_folder(QDir(folder).absolutePath())
{
    if (kind == Kind::DiskFull)
        limitFileSize();
    else
        takeWriteAway();
}

FileFault::~FileFault()
{
    // Root is regained first, because nobody cannot put back the permissions of root's folders.
    if (m_asNobody && ::seteuid(0) != 0)
        qFatal("FileFault: cannot become root again");
    // Permissions are restored in the reverse of the order they were changed.
    for (auto it = m_changed.crbegin(); it != m_changed.crend(); ++it)
        QFile::setPermissions(it->first, it->second);
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        std::signal(SIGXFSZ, m_savedHandler);
    }
}

void FileFault::limitFileSize()
{
    if (::getrlimit(RLIMIT_FSIZE, &m_savedLimit) != 0) {
        m_notMade = QStringLiteral("no file-size limit to read");
        return;
    }
    // Without ignoring SIGXFSZ, a write past the limit would kill the test process; with it
    // ignored, the write fails instead.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = m_savedLimit;
    // Only the soft limit drops to 16 bytes, and the hard limit stays as it was.
    small.rlim_cur = 16;
    // The flag is set before the attempt, so the destructor restores the limit and handler even if
    // setrlimit fails.
    m_limited = true;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
        m_notMade = QStringLiteral("a file-size limit cannot be set here");
}

void FileFault::takeWriteAway()
{
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther;
    m_changed.append({m_folder, QFile::permissions(m_folder)});
    QFile::setPermissions(m_folder, readOnly);
    if (::geteuid() == 0) {
        // "nobody" (still in root's group) must reach the folder: a temporary folder above is
        // its owner's alone.
        const auto passable = QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // cdUp walks each ancestor up to the root, widening only those that lack group and other
        // search permission.
        for (QDir up(m_folder); up.cdUp();) {
            const QFileDevice::Permissions now = QFile::permissions(up.path());
            if ((now & passable) != passable) {
                m_changed.append({up.path(), now});
                QFile::setPermissions(up.path(), now | passable);
            }
        }
        const passwd* nobody = ::getpwnam("nobody");
        // 65534 is the fallback user id when no nobody entry is found.
        m_asNobody = ::seteuid(nobody ? nobody->pw_uid : 65534) == 0;
        if (!m_asNobody) {
            m_notMade = QStringLiteral("running as root, which writes into read-only folders, "
                                       "and cannot write as another user here");
            return;
        }
    }
    // The probe runs as the current effective user, which is nobody when the process started as
    // root.
    if (canCreateIn(m_folder))
        m_notMade = QStringLiteral("this user can still write into a read-only folder here");
}

void FileFault::addRows()
{
    QTest::addColumn<Kind>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("disk_full") << Kind::DiskFull << QStringLiteral("磁碟空間不足");
    QTest::newRow("read_only_folder")
        << Kind::ReadOnlyFolder << QStringLiteral("沒有寫入權限（唯讀）");
}
