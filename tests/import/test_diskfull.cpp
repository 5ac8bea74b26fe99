// SPDX-License-Identifier: GPL-3.0-or-later
// `rfpro import` into an application folder on a disk too small for it: a tmpfs mounted for the
// test, from full to roomy enough. At every size the import either brings the new day in
// whole (a compaction or a recording that found no room is said, and harms nothing), or it
// fails saying the disk is full, and the previous day is shown as it was, its predicted odds and
// figures included. The databases stay whole. Mounting needs root: elsewhere the test is skipped.

#include "core/settings.h"
#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kNewDay = u"hb020105.LZH"_s;
const QString kPreviousDay = u"hb020106.LZH"_s;
const QList<QStringList> kShown = {
    {u"show"_s, u"中山"_s, u"1"_s},
    {u"show"_s, u"京都"_s, u"11"_s},
    {u"show"_s, u"小倉"_s, u"11"_s},
    {u"history"_s, u"--races"_s, u"20020106"_s},
};
const QStringList kDatabases = {u"rfioPro.mdb"_s, u"rfioHistory.mdb"_s};

// A tmpfs of a given size on a folder, unmounted again at the end.
class SmallDisk
{
public:
    SmallDisk(const QString& folder, qint64 bytes)
        : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return m_mounted; }
    // Room made on the disk: it gets a new size, keeping its files.
    bool resize(qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    qint64 free() const
    {
        struct statvfs fs{};
        return ::statvfs(m_folder.constData(), &fs) == 0 ? qint64(fs.f_bavail) * qint64(fs.f_frsize) : -1;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A file put in the place of another (a bind mount), taken away again at the end.
class FileInPlace
{
public:
    FileInPlace(const QString& file, const QString& place)
        : m_place(QFile::encodeName(place))
    {
        m_mounted = ::mount(QFile::encodeName(file).constData(), m_place.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~FileInPlace()
    {
        if (m_mounted)
            ::umount2(m_place.constData(), MNT_DETACH);
    }
    FileInPlace(const FileInPlace&) = delete;
    FileInPlace& operator=(const FileInPlace&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_place;
    bool m_mounted = false;
};

struct Outcome
{
    int exitCode = -1;
    QString errors;
    QByteArray output;
};

class DiskFullTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    }

    Outcome run(const QStringList& arguments, const QString& app) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(QStringLiteral(RFPRO_PROGRAM), arguments + QStringList{u"--app-dir"_s, app});
        Outcome r;
        if (!process.waitForFinished(120000))
            return r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.errors = QString::fromUtf8(process.readAllStandardError());
        r.output = process.readAllStandardOutput();
        return r;
    }

    // What the user is shown: three races and the previous day's history.
    QList<QByteArray> shown(const QString& app) const
    {
        QList<QByteArray> outputs;
        for (const QStringList& command : kShown) {
            const Outcome r = run(command, app);
            outputs << QByteArray::number(r.exitCode) + '\n' + r.output;
        }
        return outputs;
    }

    static bool copyFolder(const QString& from, const QString& to)
    {
        if (!QDir().mkpath(to))
            return false;
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = to + path.mid(from.size());
            if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
                return false;
        }
        return true;
    }

    // The room the folder's files take on a tmpfs: whole pages.
    static qint64 pagesOf(const QString& folder)
    {
        qint64 bytes = 0;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            bytes += (it.fileInfo().size() + 4095) / 4096 * 4096;
        }
        return bytes;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

TEST_F(DiskFullTest, AnImportWithoutRoomLeavesThePreviousDayOrBringsTheNewOneWholeAndSaysWhich)
{
    // The previous day imported in a folder of its own: the state every run starts from.
    const QString before = m_dir.filePath(u"before/"_s);
    const QString archives = before + u"翠馬路データ/"_s;
    ASSERT_TRUE(QDir().mkpath(archives));
    ASSERT_TRUE(QDir().mkpath(before + u"dat"_s));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), before + u"rfioPro.mdb"_s));
    // The new day is the largest (its record files take more room than the previous day's).
    for (const QString& name : {u"hb020105.LZH"_s, u"j020105.LZH"_s})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/maximal/"_s + name, archives + name));
    for (const QString& name : {u"hb020106.LZH"_s, u"j020106.LZH"_s})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/season/"_s + name, archives + name));
    const Outcome previousImport = run({u"import"_s, kPreviousDay}, before);
    ASSERT_EQ(previousImport.exitCode, 0) << previousImport.errors.toStdString();
    const QList<QByteArray> previous = shown(before);

    const QString mountPoint = m_dir.filePath(u"disk"_s);
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    {
        SmallDisk probe(mountPoint, 1 << 20);
        if (!probe.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (it needs root): " << std::strerror(errno);
    }

    // The new day imported with room to spare.
    const QString roomy = m_dir.filePath(u"roomy/"_s);
    ASSERT_TRUE(copyFolder(before, roomy));
    const Outcome reference = run({u"import"_s, kNewDay}, roomy);
    ASSERT_EQ(reference.exitCode, 0) << reference.errors.toStdString();
    const QList<QByteArray> imported = shown(roomy);
    for (qsizetype i = 0; i < 3; ++i)
        ASSERT_NE(imported[i], previous[i]);

    // From no room at all to more than the import needs in even steps, then in small ones
    // between the last size that failed and the first that did not, where the steps that come
    // after the day's tables (the recording, the compaction) run out of room.
    const qint64 used = pagesOf(before);
    const qint64 enough = 2 * QFileInfo(roomy + u"rfioPro.mdb"_s).size() + pagesOf(roomy + u"dat"_s);
    int failed = 0;
    int whole = 0;
    int warned = 0;
    qint64 lastFailed = -1;
    qint64 firstWhole = -1;
    const auto importWith = [&](qint64 room) {
        SCOPED_TRACE("room " + std::to_string(room) + " bytes");
        SmallDisk disk(mountPoint, used + room + 64 * 1024);
        ASSERT_TRUE(disk.mounted());
        const QString app = mountPoint + u'/';
        ASSERT_TRUE(copyFolder(before, app));
        const Outcome r = run({u"import"_s, kNewDay}, app);
        const QList<QByteArray> now = shown(app);
        std::printf("room %8lld bytes: exit %d\n%s", room, r.exitCode, r.errors.toUtf8().constData());

        if (r.exitCode == 0) {
            // The day is in whole; what could not be done for room is said.
            ++whole;
            if (firstWhole < 0)
                firstWhole = room;
            EXPECT_EQ(now, imported);
            if (r.errors.contains(u"ディスクがいっぱいです"_s)) {
                ++warned;
                EXPECT_TRUE(r.errors.contains(u"開催日のデータは読み込みました"_s)
                            || r.errors.contains(u"取り込んだ日のデータはそのまま使えます"_s))
                    << r.errors.toStdString();
            }
        } else {
            // Nothing changed, and the message says why.
            ++failed;
            lastFailed = room;
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(now, previous) << now.join("\n----\n").toStdString();
            EXPECT_TRUE(r.errors.contains(u"ディスクがいっぱいです（フォルダ「"_s)) << r.errors.toStdString();
            EXPECT_FALSE(r.errors.contains(u"Unknown error"_s)) << r.errors.toStdString();
        }
        for (const QString& name : kDatabases) {
            EXPECT_FALSE(QFile::exists(app + name + u"-journal"_s)) << name.toStdString();
            auto db = rfpro::db::Database::open(app + name, QString::fromUtf16(rfpro::kDefaultDatabasePassword));
            EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s) << name.toStdString();
        }
    };
    constexpr int kCoarse = 10;
    for (int k = 0; k <= kCoarse && firstWhole < 0; ++k) {
        importWith(enough * k / kCoarse);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    ASSERT_GE(firstWhole, 0) << "no size was enough";
    constexpr int kFine = 8;
    const qint64 from = std::max<qint64>(lastFailed, 0);
    for (int k = 1; k < kFine; ++k) {
        importWith(from + (firstWhole - from) * k / kFine);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("%d sizes failed, %d imported whole (%d of them with a word about the room)\n", failed, whole, warned);
    // The sizes reach from failing at once to enough room.
    EXPECT_GT(failed, 0);
    EXPECT_GT(whole, 0);

    // The steps after the day's tables need less room than the tables' transaction had, so the
    // sizes above never starve them; the disk is filled up by another writer as each begins.
    const struct
    {
        const char16_t* line; // the step's progress line
        const char16_t* says; // what the message then starts with
    } afterwards[] = {
        {u"成績・収支に記録中", u"成績・収支に取り込んだ日を記録できませんでした。取り込んだ日のデータはそのまま使えます。"},
        {u"データベース最適化中", u"開催日のデータは読み込みました。\nデータベースの最適化に失敗しました。"},
    };
    for (const auto& step : afterwards) {
        SCOPED_TRACE(QString::fromUtf16(step.line).toStdString());
        SmallDisk disk(mountPoint, used + 2 * enough);
        ASSERT_TRUE(disk.mounted());
        const QString app = mountPoint + u'/';
        ASSERT_TRUE(copyFolder(before, app));
        const QString filler = mountPoint + u"/filler"_s;
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setReadChannel(QProcess::StandardError);
        process.start(QStringLiteral(RFPRO_PROGRAM), {u"import"_s, kNewDay, u"--app-dir"_s, app});
        QByteArray errors;
        bool filled = false;
        while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
            process.waitForReadyRead(20);
            errors += process.readAllStandardError();
            if (!filled && errors.contains(QString::fromUtf16(step.line).toUtf8())) {
                QFile fill(filler);
                ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
                const QByteArray block(64 * 1024, 'x');
                while (fill.write(block) > 0) {
                }
                filled = true;
            }
            if (process.state() == QProcess::NotRunning && process.bytesAvailable() == 0)
                break;
        }
        process.waitForFinished(120000);
        errors += process.readAllStandardError();
        QFile::remove(filler);
        const QString text = QString::fromUtf8(errors);
        std::printf("filled as %s began: exit %d\n%s", QString::fromUtf16(step.line).toUtf8().constData(),
                    process.exitCode(), text.toUtf8().constData());
        ASSERT_TRUE(filled);
        // The day is in and shown whole; the message says what was not done, and why.
        EXPECT_EQ(shown(app), imported);
        EXPECT_NE(process.exitCode(), 1);
        if (text.contains(QString::fromUtf16(step.says)))
            EXPECT_TRUE(text.contains(u"ディスクがいっぱいです（フォルダ「"_s)) << text.toStdString();
        else
            std::printf("(the step ended before the disk was full)\n");
        for (const QString& name : kDatabases) {
            auto db = rfpro::db::Database::open(app + name, QString::fromUtf16(rfpro::kDefaultDatabasePassword));
            EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s) << name.toStdString();
        }
    }

    // The history file alone on a disk with no room for it to grow (bind-mounted from a tmpfs
    // of exactly its pages), so the recording is sure to find the disk full: the day is in,
    // the import exits 3 saying why, both files stay whole and the day waits with its mark.
    // Once there is room, the next import records it before its own day replaces it.
    {
        SCOPED_TRACE("the history on a full disk");
        const QString app = m_dir.filePath(u"historyfull/"_s);
        ASSERT_TRUE(copyFolder(before, app));
        const QString history = app + u"rfioHistory.mdb"_s;
        const QString historyDisk = m_dir.filePath(u"historydisk"_s);
        ASSERT_TRUE(QDir().mkpath(historyDisk));
        SmallDisk disk(historyDisk, (QFileInfo(history).size() + 4095) / 4096 * 4096);
        ASSERT_TRUE(disk.mounted());
        const QString onDisk = historyDisk + u"/rfioHistory.mdb"_s;
        ASSERT_TRUE(QFile::copy(history, onDisk));
        ASSERT_EQ(disk.free(), 0);
        FileInPlace placed(onDisk, history);
        ASSERT_TRUE(placed.mounted());

        const Outcome r = run({u"import"_s, kNewDay}, app);
        std::printf("history on a full disk: exit %d\n%s", r.exitCode, r.errors.toUtf8().constData());
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_TRUE(r.errors.contains(u"成績・収支に取り込んだ日を記録できませんでした。"_s)) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains(u"ディスクがいっぱいです"_s)) << r.errors.toStdString();
        EXPECT_EQ(shown(app), (QList<QByteArray>{imported[0], imported[1], imported[2], previous[3]}));
        EXPECT_EQ(run({u"history"_s, u"--races"_s, u"20020105"_s}, app).exitCode, 1);
        EXPECT_TRUE(QFile::exists(history + u".pending"_s));
        for (const QString& name : kDatabases) {
            auto db = rfpro::db::Database::open(app + name, QString::fromUtf16(rfpro::kDefaultDatabasePassword));
            EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s) << name.toStdString();
        }

        ASSERT_TRUE(disk.resize(64 << 20));
        const Outcome next = run({u"import"_s, kPreviousDay}, app);
        EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
        const QByteArray recorded = run({u"history"_s, u"--races"_s, u"20020105"_s}, app).output;
        EXPECT_EQ(recorded, run({u"history"_s, u"--races"_s, u"20020105"_s}, roomy).output);
        EXPECT_EQ(shown(app), previous);
        EXPECT_FALSE(QFile::exists(history + u".pending"_s));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
