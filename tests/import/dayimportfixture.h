// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A throw-away application folder with the supplied database open, an archive folder and a
// work folder, into which a test puts the sample day's two archives.

#include "core/appstate.h"
#include "db/store.h"
#include "support/appfolder.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace rfpro::test {

using namespace Qt::StringLiterals;

// Needs RFPRO_SUPPLIED_DB and RFPRO_SAMPLE_DIR defined by the test program.
class DayImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        ASSERT_TRUE(QDir().mkpath(archives()));
        ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"dat"_s));
        rfpro::OpenDb();
    }
    void TearDown() override { rfpro::gDb.reset(); }

    QString archives() const { return rfpro::gAppPath + u"翠馬路データ/"_s; }
    void supplySampleArchives()
    {
        for (const QString& name : {u"hb020105.LZH"_s, u"j020105.LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u'/' + name, archives() + name));
    }
    void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qint64 count(const QString& sql) { return rfpro::gDb->snapshot(sql).field(0).toLongLong(); }

    AppFolder m_folder;
};

} // namespace rfpro::test
