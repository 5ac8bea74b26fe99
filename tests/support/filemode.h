// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The permission bits of a file or folder, as `ls -l` shows them (0600 for owner-only files).

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace rfpro::test {

inline unsigned FileMode(const QString& path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFF; // missing: never equal to a mode
    return info.st_mode & 07777;
}

} // namespace rfpro::test
