// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the service tests share: the sample day imported once per program (each test works on
// its own copy of that database), the fake service serving it, and a view that records the
// status texts a command shows.

#include "core/appstate.h"
#include "db/store.h"
#include "fakeservice.h"
#include "import/dayimport.h"
#include "service/servicecommands.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rfpro::test {

// The sample day (中山 12 races, 京都 12, 小倉 11), imported once into a database file that
// every test copies.
class SampleDayEnvironment : public ::testing::Environment
{
public:
    static QString database() { return s_database; }

    void SetUp() override
    {
        ASSERT_TRUE(m_keep.isValid());
        AppFolder folder;
        ASSERT_TRUE(folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        const QString archives = gAppPath + QString::fromUtf16(kArchiveFolder) + u'/';
        ASSERT_TRUE(QDir().mkpath(archives));
        ASSERT_TRUE(QDir().mkpath(gAppPath + QString::fromUtf16(kWorkFolder)));
        for (const char* name : {"hb020105.LZH", "j020105.LZH"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u'/' + QLatin1String(name),
                                    archives + QLatin1String(name)));
        }
        RecordingSink sink;
        OpenDb();
        ASSERT_EQ(ImportDay(QStringLiteral("hb020105.LZH"), NoProgress()), DayImportResult::Imported)
            << sink.texts.join(u'\n').toStdString();
        gDb.reset();
        s_database = m_keep.filePath(QStringLiteral("sampleday.mdb"));
        ASSERT_TRUE(QFile::copy(gAppPath + QString::fromUtf16(kDatabaseFile), s_database));
    }

private:
    QTemporaryDir m_keep;
    static inline QString s_database;
};

// The status bar as a list of the texts shown, plus a hook run on every text (a test can
// press Cancel when a given race is done).
class RecordingView : public ServiceView
{
public:
    void setStatus(const QString& text) override
    {
        status = text;
        shown << text;
        if (onStatus)
            onStatus(text);
    }
    void setCancelVisible(bool visible) override { cancelVisible = visible; }

    QString status;
    QStringList shown;
    bool cancelVisible = false;
    std::function<void(const QString&)> onStatus;
};

// A test on its own copy of the sample day, with the fake service serving it and the
// settings pointing the client at it.
class ServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(SampleDayEnvironment::database(), gAppPath + QString::fromUtf16(kDatabaseFile)));
        OpenDb();
        m_service = std::make_unique<FakeService>(FakeDayFromStore(*gDb));
        QString error;
        ASSERT_TRUE(m_service->start(&error)) << error.toStdString();
        m_service->configureClient();
        gblnCancelFlag = false;
    }
    void TearDown() override
    {
        m_service.reset();
        gDb.reset();
    }

    FakeService& service() { return *m_service; }
    FakeVenue& venue(const QString& name) { return m_service->day().venue(name); }
    FakeRace& race(const QString& name, int rno) { return venue(name).race(rno); }
    qint64 count(const QString& sql, const std::vector<QVariant>& params = {})
    {
        return gDb->snapshot(sql, params).field(0).toLongLong();
    }

    AppFolder m_folder;
    std::unique_ptr<FakeService> m_service;
};

} // namespace rfpro::test
