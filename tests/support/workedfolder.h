// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The working database and the history of an application folder someone has worked in, copied
// into the throw-away one (support/appfolder.h), for the programs that take pictures of the
// windows or time them over such a folder.

#include "core/appstate.h"
#include "history/historystore.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

namespace rfpro::test {

// False, with the file that could not be copied on stderr, when either is missing.
inline bool CopyWorkedFolder(const char* appDir)
{
    const QDir from(QString::fromLocal8Bit(appDir));
    for (const QString& name : {QString::fromUtf16(kDatabaseFile), QString::fromUtf16(kHistoryFile)}) {
        if (!QFile::copy(from.filePath(name), gAppPath + name)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from.filePath(name)));
            return false;
        }
    }
    return true;
}

} // namespace rfpro::test
