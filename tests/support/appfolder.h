// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A throw-away application folder with its own settings store, so a test never touches
// the user's settings or another test's files. gAppPath points into it for its lifetime.

#include "core/appstate.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace rfpro::test {

class AppFolder
{
public:
    AppFolder()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
        gAppPath = withTrailingSeparator(m_dir.filePath(QStringLiteral("app")));
        QDir().mkpath(gAppPath);
    }
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    // Copies a database file (usually the supplied one) in as the working database.
    bool supplyDatabase(const QString& from) const
    {
        return QFile::copy(from, gAppPath + QString::fromUtf16(kDatabaseFile));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace rfpro::test
