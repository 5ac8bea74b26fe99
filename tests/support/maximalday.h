// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A throw-away application folder for the benchmarks, with its own settings store and the
// largest meeting day's four record files (3 venues x 12 races x 18 runners, every horse with
// five past races) in its work folder dat/. gAppPath points into it for its lifetime.

#include "core/appstate.h"
#include "sampleday/sampleday.h"

#include <QSettings>
#include <QTemporaryDir>

namespace rfpro::test {

class MaximalDayFolder
{
public:
    MaximalDayFolder()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
        gAppPath = withTrailingSeparator(m_dir.path());
        sample::SampleOptions maximal;
        maximal.maximal = true;
        sample::WriteSampleDay(gAppPath + QStringLiteral("dat"), maximal);
    }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace rfpro::test
