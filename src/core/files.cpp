// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Loops because write may take only part of the buffer, and retries when a signal interrupts it.
// Any other error gives false with errno left for the caller.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

bool CopyFilePrivately(const QString& from, const QString& to, QString* error)
{
    // Builds the message from the text and the system's reason for the code, and always returns
    // false so callers can return it directly.
    auto fail = [&](const QString& what, int code) {
        if (error)
            *error = what + u"（"_s + reason(code) + u"）"_s;
        return false;
    };
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The copy goes to "<to>.copying" in the same folder, so the final rename stays within one
    // file system.
    const QByteArray temporary = target + ".copying";

    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(u"「"_s + from + u"」を読めません"_s, errno);
    ::unlink(temporary.constData()); // a leftover of an interrupted copy
    // Created with mode 600 from the start: the data is never readable by others, not even briefly.
    const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(u"「"_s + to + u"」を書き込めません"_s, code);
    }
    // errno is read first because close and unlink can overwrite it. Both descriptors are closed
    // and the partial temporary file is removed.
    auto abandon = [&](const QString& what) {
        const int code = errno;
        ::close(in);
        ::close(out);
        ::unlink(temporary.constData());
        return fail(what, code);
    };
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(u"「"_s + from + u"」を読めません"_s);
        }
        if (!writeAll(out, buffer, n))
            return abandon(u"「"_s + to + u"」を書き込めません"_s);
    }
    // The data is flushed before the rename, so a rename that survives a crash never points at
    // unwritten data.
    if (::fsync(out) != 0)
        return abandon(u"「"_s + to + u"」を書き込めません"_s);
    ::close(in);
    // If the close or the rename fails, the temporary file is removed and `to` keeps whatever it
    // held.
    if (::close(out) != 0 || std::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(u"「"_s + to + u"」を書き込めません"_s, code);
    }
    // The rename itself survives a power cut only once the folder is flushed too.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    // A folder that cannot be opened for flushing does not fail the copy, since the data is
    // already renamed into place.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Missing parents are made first by recursion up the cleaned absolute path. The root is its own
// parent, which ends the recursion.
bool MakePrivatePath(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).path();
    if (parent != path && !MakePrivatePath(parent))
        return false;
    // EEXIST is accepted for a folder made meanwhile by another process, and the final isDir check
    // then rejects a file of that name. Folders that already exist keep their mode.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(path).isDir();
}

} // namespace rfpro
