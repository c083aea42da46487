#include "core/folder_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace core {

namespace {

QString nearestExisting(const QString& dir)
{
    QFileInfo info(QDir::cleanPath(QDir(dir).absolutePath()));
    while (!info.exists() && !info.isRoot()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

}  // namespace

db::DiskFault folderWriteFault(const QString& dir)
{
    const QString folder = nearestExisting(dir);
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".chengji-probe-XXXXXX")));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int error = errno;
        // Creating a file can fail for want of room too (no free inodes).
        const db::DiskFault fault = db::diskFaultOfErrno(error);
        if (fault != db::DiskFault::None)
            return fault;
        // Pseudo file systems (/proc) have no size at all: not full.
        const QStorageInfo storage(folder);
        return storage.bytesTotal() > 0 && storage.bytesAvailable() == 0 ? db::DiskFault::Full : db::DiskFault::None;
    }
    // A page's worth: a full disk often still takes a new, empty file.
    const QByteArray page(4096, '\0');
    int error = 0;
    // A short write is retried for the rest, which then says why it stopped.
    for (qsizetype done = 0; done < page.size() && error == 0;) {
        const ssize_t n = ::write(fd, page.constData() + done, size_t(page.size() - done));
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = ENOSPC;
        else if (n > 0)
            done += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    ::unlink(name.constData());
    // Written: whatever failed before was no want of room or permission.
    return db::diskFaultOfErrno(error);
}

}  // namespace core
