// `rfpro import` of the largest day killed (SIGKILL) at moments spread over every step of its
// run: extraction, compaction, each importer and the ranking. After every kill the databases
// must open with their key and pass their integrity check, the user's marks and the history of
// earlier days must all be there, no half-written file may wait where the next start would
// read it, and the next import must succeed and leave the same tables as an import that was
// never interrupted.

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
    {"extraction and compaction", u"解凍中！！"},
    {"races and entries", u"出馬表　読込み中！！"},
    {"horses", u"競走馬　読込み中！！"},
    {"odds", u"予想オッズ　読込み中！！"},
    {"ranking", u"ランキング作成中"},
};
constexpr int kStepCount = int(std::size(kSteps));

// The tables an import writes or empties, and the user's marks; a column list where a
// column changes by itself (the time a day was recorded).
struct Compared
{
    const char16_t* table;
    const char16_t* columns = u"*";
};
constexpr Compared kTables[] = {
    {u"T_kaisaiti"}, {u"T_kaisaibiM"}, {u"W_DEN1"},     {u"W_DEN2"},    {u"W_UMA"},        {u"W_SEI2"},
    {u"K_odds"},     {u"K_oddsUmaYoso"}, {u"K_odds3Uma"}, {u"K_oddsUma"}, {u"K_oddsUmaTan"}, {u"MY_data"},
};
// The history of the suggestions, which each import extends by its day.
constexpr Compared kHistoryTables[] = {{u"H_days", u"ymd"}, {u"H_races"}, {u"H_runners"}};
const QStringList kRecordFiles = {u"qdr_den1.rx2"_s, u"qdr_den2.rx2"_s, u"qdr_uma.rx2"_s, u"QDR_ODS.rx2"_s};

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

    // The supplied database with the user's marks, and the largest day's two archives.
    void prepare()
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString archives = m_app + u"翠馬路データ/"_s;
        ASSERT_TRUE(QDir().mkpath(archives));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"check"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), database()));
        for (const QString& name : {u"hb020105.LZH"_s, u"j020105.LZH"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/maximal/"_s + name, archives + name));
        auto db = open(database());
        db->execute(u"DELETE FROM MY_data"_s);
        for (int n = 1; n <= 40; ++n) {
            db->execute(u"INSERT INTO MY_data(区分, CODE, 名称, ランク, ポイント) VALUES(?, ?, ?, ?, ?)"_s,
                        {QVariant(1 + n % 4), QString::number(1000000 + n), QString(u"印"_s + QString::number(n)),
                         QVariant(1 + n % 4), QVariant(n)});
        }
        m_marks = marks(*db);
    }

    // An import that runs through: the tables every later import must give, the record files
    // of the day, and the times of the steps.
    void reference(std::vector<double>* times)
    {
        int exitCode = -1;
        QString errors;
        ASSERT_EQ(run(-1, 0, times, &exitCode, &errors), -1);
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        ASSERT_EQ(int(times->size()), kStepCount + 1) << errors.toStdString();
        {
            auto db = open(database());
            ASSERT_EQ(db->snapshot(u"SELECT count(*) FROM W_DEN2"_s).field(0).toInt(), 648);
        }
        QFile::remove(reference());
        ASSERT_TRUE(QFile::copy(database(), reference()));
        {
            // An earlier day in the history, which no import of this day may touch.
            auto history = open(historyFile());
            history->execScript(
                uR"(INSERT INTO H_days(ymd, recorded) VALUES('20011229', '2001-12-29T18:00:00');
                    INSERT INTO H_races SELECT '20011229', basyo, rno, RACECD, TOKU15, JYOKEN1, TOSU, パターン, HASOU,
                        venueRaces, ranked, kaime, quinella, trio, exacta, trifecta FROM H_races WHERE ymd = '20020105';
                    INSERT INTO H_runners SELECT '20011229', basyo, rno, umaban, KBAMEI, 総合率, 総合順位, WP, WP順位,
                        人気順位, odds FROM H_runners WHERE ymd = '20020105';)"_s);
            ASSERT_EQ(history->snapshot(u"SELECT count(*) FROM H_races"_s).field(0).toInt(), 72);
        }
        QFile::remove(historyReference());
        ASSERT_TRUE(QFile::copy(historyFile(), historyReference()));
        for (const QString& name : kRecordFiles)
            m_recordFiles[name] = ReadFile(m_app + u"dat/"_s + name);
    }
    // The tables of the uninterrupted import.
    QString reference() const { return m_dir.filePath(u"reference.mdb"_s); }
    QString historyReference() const { return m_dir.filePath(u"history.mdb"_s); }

    // The tables in which this lane's reference differs from another's.
    QStringList differingFrom(const Lane& other) const
    {
        auto db = open(reference());
        attachReference(*db, other.reference());
        auto history = open(historyReference());
        attachReference(*history, other.historyReference());
        return DifferingTables(*db, kTables) + DifferingTables(*history, kHistoryTables);
    }

    // Each planned kill, then the checks of the state it left and of the next import.
    std::vector<KillResult> killAll(const std::vector<Kill>& plan)
    {
        std::vector<KillResult> results;
        for (const Kill& planned : plan) {
            // A step that ran faster than in the first run may end before the moment: try earlier.
            int killedIn = -1;
            for (double after = planned.afterMs; killedIn < 0 && after >= 1; after /= 3)
                killedIn = run(planned.step, after);
            const std::string what = std::string("kill planned in ") + kSteps[planned.step].name + " after "
                + std::to_string(int(planned.afterMs)) + " ms, landed in "
                + (killedIn >= 0 ? kSteps[killedIn].name : "no run (the import ended first)");
            results.push_back({what, killedIn});
            try {
                expectStateAfterKill(what.c_str());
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

    // One run of the import. With a kill step, the process is killed that long after its
    // step's line appears (after its start for the first step); returns the step it was in
    // when it died, or -1 when it ended first. `stepTimes` gets when each step's line came,
    // and the end.
    int run(int killStep, double killAfterMs, std::vector<double>* stepTimes = nullptr, int* exitCode = nullptr,
            QString* errors = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setReadChannel(QProcess::StandardError);
        QElapsedTimer clock;
        clock.start();
        process.start(QStringLiteral(RFPRO_PROGRAM),
                      {u"import"_s, u"hb020105.LZH"_s, u"--points"_s, u"--app-dir"_s, m_app});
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

    // What a kill may leave: the database (with its journal), a temporary copy that the next
    // compaction deletes first, and in "dat" whole record files of the day or temporary
    // members that the next extraction removes. Never a record file cut short.
    void expectStateAfterKill(const char* when)
    {
        SCOPED_TRACE(when);
        const QStringList allowed = {u"dat"_s,         u"rfioHistory.mdb"_s,     u"rfioHistory.mdb-journal"_s,
                                     u"rfioPro.mdb"_s, u"rfioPro.mdb-journal"_s, u"rfioTMP.mdb"_s,
                                     u"rfioTMP.mdb-journal"_s, u"翠馬路データ"_s};
        const QStringList entries = Entries(m_app);
        for (const QString& entry : entries)
            EXPECT_TRUE(allowed.contains(entry)) << entry.toStdString();
        ASSERT_TRUE(entries.contains(u"rfioPro.mdb"_s) && entries.contains(u"rfioHistory.mdb"_s));
        for (const QString& entry : Entries(m_app + u"dat"_s)) {
            if (entry.startsWith(u".lzh-"_s) && entry.endsWith(u".part"_s))
                continue;
            ASSERT_TRUE(m_recordFiles.contains(entry)) << entry.toStdString();
            EXPECT_EQ(ReadFile(m_app + u"dat/"_s + entry), m_recordFiles[entry]) << entry.toStdString();
        }

        // The databases as the next start finds them, opened in copies so that the program
        // itself meets any journal the kill left behind.
        const auto checkCopy = [&](const QString& file) {
            const QString copy = m_dir.filePath(u"check/"_s + QFileInfo(file).fileName());
            for (const QString& suffix : {u""_s, u"-journal"_s}) {
                QFile::remove(copy + suffix);
                if (QFile::exists(file + suffix))
                    EXPECT_TRUE(QFile::copy(file + suffix, copy + suffix));
            }
            auto db = open(copy);
            EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s) << file.toStdString();
            return db;
        };
        auto db = checkCopy(database());
        EXPECT_EQ(marks(*db), m_marks);
        // The history holds the earlier day and this one, whether the kill came before or after
        // this run recorded it.
        auto history = checkCopy(historyFile());
        attachReference(*history, historyReference());
        EXPECT_EQ(DifferingTables(*history, kHistoryTables), QStringList());
    }

    // The import that follows a kill: it succeeds, leaves nothing temporary behind and gives
    // the tables of an import that ran through.
    void expectNextImportWhole(const char* when)
    {
        SCOPED_TRACE(when);
        int exitCode = -1;
        QString errors;
        run(-1, 0, nullptr, &exitCode, &errors);
        ASSERT_EQ(exitCode, 0) << errors.toStdString();
        EXPECT_EQ(Entries(m_app), (QStringList{u"dat"_s, u"rfioHistory.mdb"_s, u"rfioPro.mdb"_s, u"翠馬路データ"_s}));
        EXPECT_EQ(Entries(m_app + u"dat"_s), QStringList(m_recordFiles.keys()));
        auto db = open(database());
        EXPECT_EQ(db->snapshot(u"PRAGMA integrity_check"_s).field(0).toString(), u"ok"_s);
        attachReference(*db, reference());
        EXPECT_EQ(DifferingTables(*db, kTables), QStringList());
        auto history = open(historyFile());
        attachReference(*history, historyReference());
        EXPECT_EQ(DifferingTables(*history, kHistoryTables), QStringList());
    }

    QTemporaryDir m_dir;
    QString m_app;
    QString m_password;
    QProcessEnvironment m_env;
    QStringList m_marks;
    QMap<QString, QByteArray> m_recordFiles;
};

TEST(ImportKill, AKillAtAnyMomentLosesNothingAndTheNextImportMendsAll)
{
    const QString password = QString::fromUtf16(rfpro::kDefaultDatabasePassword);
    Lane first(password);
    Lane second(password);
    first.prepare();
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
