/*
 * Applies owner-only modes through POSIX calls, on paths in Qt's file name encoding or on the
 * descriptor of an open file. Creation sets the mode a second time once the object exists, so an
 * older file or folder is tightened too. restrictDirectory() runs restrict() on the folder, then
 * on its direct files.
 */
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kFileMode = 0600;
constexpr mode_t kDirectoryMode = 0700;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}
} // namespace

bool PrivateFiles::makeDirectory(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(clean).isDir()) {
        // Outermost missing folder first, each created private (mkdir's mode
        // is masked by the umask: chmod after).
        QStringList missing;
        // Walks up to the first existing ancestor: for /a/b/c with just /a present, the list
        // becomes /a/b, /a/b/c. The root is its own parent, which ends the walk.
        for (QString p = clean; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            missing.prepend(p);
            if (QFileInfo(p).path() == p)
                break;
        }
        for (const QString& p : std::as_const(missing)) {
            // A failed mkdir() is accepted if the folder exists by now, as when another process
            // made it meanwhile.
            if (::mkdir(native(p).constData(), kDirectoryMode) != 0 && !QFileInfo(p).isDir())
                return false;
            ::chmod(native(p).constData(), kDirectoryMode);
        }
    }
    ::chmod(native(clean).constData(), kDirectoryMode);
    return QFileInfo(clean).isDir();
}

bool PrivateFiles::createFile(const QString& path) {
    // Without O_TRUNC, an existing file keeps its content.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    ::fchmod(fd, kFileMode);
    ::close(fd);
    return true;
}

void PrivateFiles::restrict(const QString& path) {
    const QFileInfo info(path);
    // chmod() follows links and would change the target instead.
    if (info.isSymLink() || !info.exists())
        return;
    ::chmod(native(path).constData(), info.isDir() ? kDirectoryMode : kFileMode);
}

bool PrivateFiles::restrict(QFileDevice& device) {
    const int fd = device.handle();
    return fd >= 0 && ::fchmod(fd, kFileMode) == 0;
}

void PrivateFiles::restrictDirectory(const QString& path) {
    restrict(path);
    const QDir dir(path);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        restrict(f.absoluteFilePath());
}
