// SPDX-License-Identifier: GPL-3.0-or-later
// `rfpro import` of the largest day killed (SIGKILL) at moments spread over every step of its
// run: extraction, each importer, the ranking, the recording in the history and the compaction.
// Every kill starts from another day imported before. After every kill the databases must open
// with their key and pass their integrity check, the user's marks must all be there, no
// half-written file may wait where the next start would read it, `rfpro show` must print
// either the previous day or the new day complete (never a mix, never a day without its
// figures), `rfpro history --races` must have the new day only if it shows, and the next
// import must succeed and leave the same tables as an import that was never interrupted.

#include "core/settings.h"
#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The steps of an import as its progress lines on standard error show them; a step runs from
// its line to the next one. The first starts with the process.
struct Step
{
    const char* name;
    const char16_t* line; // nullptr: the start of the process
};
constexpr Step kSteps[] = {
    {"start", nullptr},
    {"extraction", u"解凍中！！"},
    {"races and entries", u"出馬表　読込み中！！"},
    {"horses", u"競走馬　読込み中！！"},
    {"odds", u"予想オッズ　読込み中！！"},
    {"ranking", u"ランキング作成中"},
    {"recording in the history", u"成績・収支に記録中"},
    {"compaction", u"データベース最適化中"},
};
constexpr int kStepCount = int(std::size(kSteps));

// The tables an import writes or empties, and the user's marks.
struct Compared
{
    const char16_t* table;
    const char16_t* columns = u"*";
};
constexpr Compared kTables[] = {
    {u"T_kaisaiti"}, {u"T_kaisaibiM"}, {u"W_DEN1"},     {u"W_DEN2"},    {u"W_UMA"},        {u"W_SEI2"},
    {u"K_odds"},     {u"K_oddsUmaYoso"}, {u"K_odds3Uma"}, {u"K_oddsUma"}, {u"K_oddsUmaTan"}, {u"MY_data"},
};
const QStringList kRecordFiles = {u"qdr_den1.rx2"_s, u"qdr_den2.rx2"_s, u"qdr_uma.rx2"_s, u"QDR_ODS.rx2"_s};
// The day killed (the largest) and the day imported before every kill (a day of the sample season).
const QString kNewDay = u"hb020105.LZH"_s;
const QString kPreviousDay = u"hb020106.LZH"_s;
// What the user is shown: three races of venues both days hold, and the history of both days.
const QList<QStringList> kShown = {
    {u"show"_s, u"中山"_s, u"1"_s},
    {u"show"_s, u"京都"_s, u"11"_s},
    {u"show"_s, u"小倉"_s, u"11"_s},
};
const QList<QStringList> kHistoryShown = {
    {u"history"_s, u"--races"_s, u"20020105"_s},
    {u"history"_s, u"--races"_s, u"20020106"_s},
};

// The tables that differ between the open database and the reference one attached to it as
// "ref": rows of one that the other lacks, either way.
template <std::size_t N>
QStringList DifferingTables(rfpro::db::Database& db, const Compared (&tables)[N])
{
    QStringList differing;
    for (const Compared& t : tables) {
        const QString table = QString::fromUtf16(t.table);
        const QString columns = QString::fromUtf16(t.columns);
        const QString mine = u"SELECT "_s + columns + u" FROM main.\""_s + table + u'"';
        const QString theirs = u"SELECT "_s + columns + u" FROM ref.\""_s + table + u'"';
        const auto count = [&](const QString& select) {
            return db.snapshot(u"SELECT count(*) FROM ("_s + select + u')').field(0).toLongLong();
        };
        if (count(mine) != count(theirs) || count(mine + u" EXCEPT "_s + theirs) != 0
            || count(theirs + u" EXCEPT "_s + mine) != 0)
            differing << table;
    }
    return differing;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The killed processes are independent of each other, so two application folders (lanes)
// take turns with the kills and run side by side.
struct Kill
{
    int step;
    double afterMs;
};

struct KillResult
{
    std::string what;
    int step; // where it landed, -1 when the import ended first
};

class Lane
{
public:
    explicit Lane(const QString& password)
        : m_password(password)
    {
        m_app = m_dir.filePath(u"app"_s) + u'/';
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(u"config"_s));
    }

    // The supplied database with the user's marks, the largest day's two archives and the
    // previous day's, which is imported: the state every run starts from.
    void prepare()
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString archives = m_app + u"翠馬路データ/"_s;
        ASSERT_TRUE(QDir().mkpath(archives));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"check"_s)));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"before"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), database()));
        for (const QString& name : {u"hb020105.LZH"_s, u"j020105.LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/maximal/"_s + name, archives + name));
        for (const QString& name : {u"hb020106.LZH"_s, u"j020106.LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/season/"_s + name, archives + name));
        {
            auto db = open(database());
            db->execute(u"DELETE FROM MY_data"_s);
            for (int n = 1; n <= 40; ++n) {
                db->execute(u"INSERT INTO MY_data(区分, CODE, 名称, ランク, ポイント) VALUES(?, ?, ?, ?, ?)"_s,
                            {QVariant(1 + n % 4), QString::number(1000000 + n), QString(u"印"_s + QString::number(n)),
                             QVariant(1 + n % 4), QVariant(n)});
            }
            m_marks = marks(*db);
        }
        int exitCode = -1;
        QString errors;
        run(kPreviousDay, -1, 0, nullptr, &exitCode, &errors);
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        for (const QString& name : kRecordFiles)
            m_previousRecordFiles[name] = ReadFile(m_app + u"dat/"_s + name);
        for (const QString& file : {database(), historyFile()})
            ASSERT_TRUE(QFile::copy(file, saved(file)));
        m_previousShown = shown(kShown);
        m_previousHistory = shown(kHistoryShown);
    }

    // An import that runs through: the tables every later import must give, the record files
    // of the day, what it shows, and the times of the steps.
    void reference(std::vector<double>* times)
    {
        restore();
        int exitCode = -1;
        QString errors;
        ASSERT_EQ(run(kNewDay, -1, 0, times, &exitCode, &errors), -1);
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        ASSERT_EQ(int(times->size()), kStepCount + 1) << errors.toStdString();
        {
            auto db = open(database());
            ASSERT_EQ(db->snapshot(u"SELECT count(*) FROM W_DEN2"_s).field(0).toInt(), 648);
        }
        QFile::remove(reference());
        ASSERT_TRUE(QFile::copy(database(), reference()));
        for (const QString& name : kRecordFiles)
            m_recordFiles[name] = ReadFile(m_app + u"dat/"_s + name);
        m_newShown = shown(kShown);
        m_newHistory = shown(kHistoryShown);
        // Both days must be told apart, every race shown, and the new day be in the history.
        for (qsizetype i = 0; i < kShown.size(); ++i) {
            ASSERT_NE(m_newShown[i], m_previousShown[i]) << kShown[i].join(u' ').toStdString();
            ASSERT_TRUE(m_newShown[i].startsWith(u"0\n"_s)) << m_newShown[i].toStdString();
            ASSERT_TRUE(m_previousShown[i].startsWith(u"0\n"_s)) << m_previousShown[i].toStdString();
        }
        ASSERT_NE(m_newHistory[0], m_previousHistory[0]);
        ASSERT_EQ(m_newHistory[1], m_previousHistory[1]);
    }
    // The tables of the uninterrupted import.
    QString reference() const { return m_dir.filePath(u"reference.mdb"_s); }

    // The tables in which this lane's reference differs from another's, and whether both show the same.
    QStringList differingFrom(const Lane& other) const
    {
        auto db = open(reference());
        attachReference(*db, other.reference());
        QStringList differing = DifferingTables(*db, kTables);
        if (m_newShown != other.m_newShown || m_newHistory != other.m_newHistory)
            differing << u"what they show"_s;
        return differing;
    }

    // Each planned kill from the previous day, then the checks of the state it left, of what
    // the user is shown, and of the next import.
    std::vector<KillResult> killAll(const std::vector<Kill>& plan)
    {
        std::vector<KillResult> results;
        for (const Kill& planned : plan) {
            // A step that ran faster than in the first run may end before the moment: try earlier.
            int killedIn = -1;
            // A step the first run passed in no time (its line came with the next one) still
            // gets its kill, a millisecond after its line.
            for (double after = std::max(planned.afterMs, 1.0); killedIn < 0 && after >= 1; after /= 3) {
                restore();
                if (::testing::Test::HasFatalFailure())
                    return results;
                killedIn = run(kNewDay, planned.step, after);
            }
            const std::string what = std::string("kill planned in ") + kSteps[planned.step].name + " after "
                + std::to_string(int(planned.afterMs)) + " ms, landed in "
                + (killedIn >= 0 ? kSteps[killedIn].name : "no run (the import ended first)");
            results.push_back({what, killedIn});
            try {
                expectStateAfterKill(what.c_str());
                expectShownAfterKill(what.c_str());
                expectNextImportWhole(what.c_str());
            } catch (const rfpro::db::Error& e) {
                ADD_FAILURE() << what << ": " << e.message().toStdString();
                break;
            }
            if (::testing::Test::HasFatalFailure())
                break;
        }
        return results;
    }

private:
    QString database() const { return m_app + u"rfioPro.mdb"_s; }
    QString historyFile() const { return m_app + u"rfioHistory.mdb"_s; }
    QString saved(const QString& file) const { return m_dir.filePath(u"before/"_s + QFileInfo(file).fileName()); }
    std::unique_ptr<rfpro::db::Database> open(const QString& path) const
    {
        return rfpro::db::Database::open(path, m_password);
    }
    // An existing file attaches with the library's default page size unless told otherwise.
    void attachReference(rfpro::db::Database& db, const QString& path) const
    {
        db.execScript(u"PRAGMA cipher_default_page_size = 4096"_s);
        db.attachKeyed(path, u"ref"_s, m_password);
    }
    static QStringList marks(rfpro::db::Database& db)
    {
        QStringList rows;
        for (auto r = db.snapshot(u"SELECT 区分, CODE, 名称, ランク, ポイント FROM MY_data ORDER BY CODE"_s); !r.eof();
             r.moveNext())
            rows << r.field(0).toString() + u' ' + r.field(1).toString() + u' ' + r.field(2).toString() + u' '
                    + r.field(3).toString() + u' ' + r.field(4).toString();
        return rows;
    }

    // Puts back the state after the previous day's import: the databases without journals,
    // and that day's record files in "dat".
    void restore()
    {
        for (const QString& file : {database(), historyFile()}) {
            QFile::remove(file + u"-journal"_s);
            QFile::remove(file);
            ASSERT_TRUE(QFile::copy(saved(file), file));
        }
        QDir dat(m_app + u"dat"_s);
        for (const QString& entry : Entries(dat.path()))
            ASSERT_TRUE(QFile::remove(dat.filePath(entry)));
        for (auto it = m_previousRecordFiles.cbegin(); it != m_previousRecordFiles.cend(); ++it) {
            QFile file(dat.filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(it.value()) == it.value().size());
        }
    }

    // What each command prints: its exit code on the first line, then its standard output.
    QStringList shown(const QList<QStringList>& commands) const
    {
        QStringList outputs;
        for (const QStringList& command : commands) {
            QProcess process;
            process.setProcessEnvironment(m_env);
            process.start(QStringLiteral(RFPRO_PROGRAM), command + QStringList{u"--app-dir"_s, m_app});
            const bool finished = process.waitForFinished(60000);
            outputs << QString::number(finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1)
                    + u'\n' + QString::fromUtf8(process.readAllStandardOutput());
        }
        return outputs;
    }

    // One run of the import of a day. With a kill step, the process is killed that long after
    // its step's line appears (after its start for the first step); returns the step it was in
    // when it died, or -1 when it ended first. `stepTimes` gets when each step's line came,
    // and the end.
    int run(const QString& day, int killStep, double killAfterMs, std::vector<double>* stepTimes = nullptr,
            int* exitCode = nullptr, QString* errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setReadChannel(QProcess::StandardError);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(RFPRO_PROGRAM), {u"import"_s, day, u"--points"_s, u"--app-dir"_s, m_app});
        if (!process.waitForStarted(30000))
            return -1;
        QByteArray seen;
        int step = 0;
        std::vector<double> times{0.0};
        const auto now = [&] { return double(clock.nsecsElapsed()) / 1e6; };
        // Reads what the process wrote, moving `step` on with every step line.
        const auto readSteps = [&] {
            seen += process.readAllStandardError();
            while (step + 1 < kStepCount && seen.contains(QString::fromUtf16(kSteps[step + 1].line).toUtf8())) {
                ++step;
                times.push_back(now());
            }
        };
        const auto running = [&] { return process.state() == QProcess::Running; };
        int killedIn = -1;
        // Waiting for output returns as soon as a line comes, so the steps are timed to the line.
        while (running() && killStep >= 0 && step < killStep) {
            process.waitForReadyRead(50);
            readSteps();
        }
        if (running() && killStep >= 0) {
            const double at = times[std::size_t(killStep)] + killAfterMs;
            while (running() && now() < at) {
                process.waitForReadyRead(std::max(1, int(at - now())));
                readSteps();
            }
            if (running()) {
                process.kill();
                process.waitForFinished(30000);
                readSteps();
                if (process.exitStatus() == QProcess::CrashExit)
                    killedIn = step;
            }
        }
        while (running() && stepTimes) {
            process.waitForReadyRead(50);
            readSteps();
        }
        process.waitForFinished(120000);
        readSteps();
        if (stepTimes) {
            *stepTimes = times;
            stepTimes->push_back(now());
        }
        if (exitCode)
            *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (errors)
            *errors = QString::fromUtf8(seen);
        return killedIn;
    }

    // What a kill may leave: the databases (with their journals), the mark of a day still to be
    // recorded in the history (the next start records it), and in "dat" whole record files of
    // either day or temporary members that the next extraction removes. Never a record file cut
    // short.
    void expectStateAfterKill(const char* when)
    {
        SCOPED_TRACE(when);
        const QStringList allowed = {u"dat"_s, u"rfioHistory.mdb"_s, u"rfioHistory.mdb-journal"_s,
                                     u"rfioHistory.mdb.pending"_s, u"rfioPro.mdb"_s, u"rfioPro.mdb-journal"_s,
                                     u"翠馬路データ"_s};
        const QStringList entries = Entries(m_app);
        for (const QString& entry : entries)
            EXPECT_TRUE(allowed.contains(entry)) << entry.toStdString();
        ASSERT_TRUE(entries.contains(u"rfioPro.mdb"_s) && entries.contains(u"rfioHistory.mdb"_s));
        for (const QString& entry : Entries(m_app + u"dat"_s)) {
            if (entry.startsWith(u".lzh-"_s) && entry.endsWith(u".part"_s))
                continue;
            ASSERT_TRUE(m_recordFiles.contains(entry)) << entry.toStdString();
            const QByteArray bytes = ReadFile(m_app + u"dat/"_s + entry);
            EXPECT_TRUE(bytes == m_recordFiles[entry] || bytes == m_previousRecordFiles[entry]) << entry.toStdString();
        }

        // The databases as the next start finds them, opened in copies so that the program
        // itself meets any journal the kill left behind.
        const auto checkCopy = [&](const QString& file) {
            const QString copy = m_dir.filePath(u"check/"_s + QFileInfo(file).fileName());
            for (const QString& suffix : {u""_s, u"-journal"_s}) {
                QFile::remove(copy + suffix);
                if (QFile::exists(file + suffix)) {
                    EXPECT_TRUE(QFile::copy(file + suffix, copy + suffix));
                }
            }
            auto db = open(copy);
            EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s) << file.toStdString();
            return db;
        };
        auto db = checkCopy(database());
        EXPECT_EQ(marks(*db), m_marks);
        checkCopy(historyFile());
    }

    // What the user sees after the kill: the previous day or the new one, whole, and the history
    // has the new day exactly when it shows. A kill between the day's commit and its recording
    // leaves it pending, and reading the history records it first.
    void expectShownAfterKill(const char* when)
    {
        SCOPED_TRACE(when);
        const QStringList races = shown(kShown);
        const bool previous = races == m_previousShown;
        EXPECT_TRUE(previous || races == m_newShown) << races.join(u"\n----\n"_s).toStdString();
        const QStringList history = shown(kHistoryShown);
        EXPECT_EQ(history[1], m_previousHistory[1]);
        EXPECT_EQ(history[0], previous ? m_previousHistory[0] : m_newHistory[0]) << history[0].toStdString();
    }

    // The import that follows a kill: it succeeds, leaves nothing temporary behind and gives
    // the tables of an import that ran through, and the history shows both days.
    void expectNextImportWhole(const char* when)
    {
        SCOPED_TRACE(when);
        int exitCode = -1;
        QString errors;
        run(kNewDay, -1, 0, nullptr, &exitCode, &errors);
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        EXPECT_EQ(Entries(m_app), (QStringList{u"dat"_s, u"rfioHistory.mdb"_s, u"rfioPro.mdb"_s, u"翠馬路データ"_s}));
        EXPECT_EQ(Entries(m_app + u"dat"_s), QStringList(m_recordFiles.keys()));
        {
            auto db = open(database());
            EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s);
            attachReference(*db, reference());
            EXPECT_EQ(DifferingTables(*db, kTables), QStringList());
        }
        EXPECT_EQ(shown(kHistoryShown), m_newHistory);
    }

    QTemporaryDir m_dir;
    QString m_app;
    QString m_password;
    QProcessEnvironment m_env;
    QStringList m_marks;
    QMap<QString, QByteArray> m_recordFiles;
    QMap<QString, QByteArray> m_previousRecordFiles;
    QStringList m_previousShown;
    QStringList m_newShown;
    QStringList m_previousHistory;
    QStringList m_newHistory;
};

TEST(ImportKill, AKillAtAnyMomentShowsTheOldDayOrTheNewDayWholeAndTheNextImportMendsAll)
{
    const QString password = QString::fromUtf16(rfpro::kDefaultDatabasePassword);
    Lane first(password);
    Lane second(password);
    first.prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    second.prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // The first lane's uninterrupted import times the steps, over which the kills are spread.
    std::vector<double> times;
    first.reference(&times);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // At least three kills in every step, more in the long ones, spread evenly over each step's
    // length in the run above; the lanes take turns.
    const double total = times.back();
    std::vector<Kill> plans[2];
    int n = 0;
    for (int s = 0; s < kStepCount; ++s) {
        const double length = times[std::size_t(s + 1)] - times[std::size_t(s)];
        const int count = 3 + int(std::lround(14 * length / total));
        for (int k = 0; k < count; ++k, ++n)
            plans[n % 2].push_back({s, length * (k + 0.5) / count});
    }

    std::vector<KillResult> results[2];
    std::thread other([&] {
        std::vector<double> unused;
        second.reference(&unused);
        if (!::testing::Test::HasFatalFailure())
            results[1] = second.killAll(plans[1]);
    });
    results[0] = first.killAll(plans[0]);
    other.join();
    EXPECT_EQ(second.differingFrom(first), QStringList());

    int kills = 0;
    std::vector<int> killsPerStep(kStepCount, 0);
    for (const auto& lane : results) {
        for (const KillResult& r : lane) {
            std::printf("%s\n", r.what.c_str());
            if (r.step >= 0) {
                ++kills;
                ++killsPerStep[std::size_t(r.step)];
            }
        }
    }
    std::printf("%d kills over an import of %.0f ms\n", kills, total);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("cpu self %ld.%03ld+%ld.%03ld children %ld.%03ld+%ld.%03ld\n", self.ru_utime.tv_sec, self.ru_utime.tv_usec / 1000,
                self.ru_stime.tv_sec, self.ru_stime.tv_usec / 1000, children.ru_utime.tv_sec,
                children.ru_utime.tv_usec / 1000, children.ru_stime.tv_sec, children.ru_stime.tv_usec / 1000);
    EXPECT_GE(kills, 30);
    for (int s = 0; s < kStepCount; ++s)
        EXPECT_GE(killsPerStep[std::size_t(s)], 1) << kSteps[s].name;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
