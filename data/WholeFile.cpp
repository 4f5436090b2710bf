#include "data/WholeFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace WholeFile {

namespace {

/// The one wording of a failed write, by what the system said (@p code, an errno value).
QString failure(const QString& path, int code)
{
    QString cause;
    switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        cause = QStringLiteral("磁碟空間不足");
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        cause = QStringLiteral("沒有寫入權限（唯讀）");
        break;
    default:
        cause = QStringLiteral("檔案無法寫入（系統訊息：%1）").arg(qt_error_string(code));
    }
    return QStringLiteral("無法寫入%1：%2").arg(QDir::toNativeSeparators(path), cause);
}

bool fail(const QString& path, int code, QString* error)
{
    if (error)
        *error = failure(path, code);
    return false;
}

/// Writes every byte, makes sure the disk has them and closes @p fd: 0, or the errno value.
int fill(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    int code = 0;
    while (left > 0 && code == 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written > 0) {
            at += written;
            left -= written;
        } else if (written < 0 && errno != EINTR) {
            code = errno;
        } else if (written == 0) {
            code = EIO;
        }
    }
    // A disk that takes the bytes late (delayed allocation, a network share) refuses them here.
    if (code == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    return code;
}

/// The file write() replaces: a link is followed, as editors do, so the link stays a link.
QByteArray targetOf(const QString& path)
{
    const QFileInfo info(path);
    return QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
}

/// Opens a new temporary file beside @p target with the target's permissions: the descriptor,
/// or -1 with errno set.
int openBeside(const QByteArray& target, QByteArray* temporary)
{
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;
    // A file made read-only is not replaced behind its owner's back.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return -1;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        *temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    if (fd >= 0 && exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary->constData());
        errno = code;
        return -1;
    }
    return fd;
}

} // namespace

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray target = targetOf(path);
    QByteArray temporary;
    const int fd = openBeside(target, &temporary);
    if (fd < 0)
        return fail(path, errno, error);
    int code = fill(fd, bytes);
    if (code == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        code = errno;
    if (code == 0)
        return true;
    ::unlink(temporary.constData());
    return fail(path, code, error);
}

bool writeNew(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(path, errno, error);
    const int code = fill(fd, bytes);
    if (code == 0)
        return true;
    ::unlink(name.constData());
    return fail(path, code, error);
}

bool canWrite(const QString& path, QString* error)
{
    QByteArray temporary;
    const int fd = openBeside(targetOf(path), &temporary);
    if (fd < 0)
        return fail(path, errno, error);
    ::close(fd);
    ::unlink(temporary.constData());
    return true;
}

} // namespace WholeFile
