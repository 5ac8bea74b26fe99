// SPDX-License-Identifier: GPL-3.0-or-later
// Times the results and balance over ten years of made-up history: about 35,000 races of
// 8 to 18 runners on every weekend (three venues, two on every fourth day), each with its
// stored formations and a payout row. Prints the medians of the window's figures (opening,
// refreshing, regrouping, an edited shape) and of `rfpro history` run in process, step by step.
//
// Usage: bench_history SUPPLIED_DB [RUNS] [--keep FOLDER]
//   --keep FOLDER  writes the application folder (rfioPro.mdb with the payouts, rfioHistory.mdb)
//                  into FOLDER and leaves it there, for bench_history.sh to time the program.

#include "core/appstate.h"
#include "core/settings.h"
#include "db/store.h"
#include "history/figures.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "history/scoring.h"
#include "rating/kaime.h"
#include "ui/history/historywindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>

#include "support/median.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using rfpro::test::Millis;

namespace {

struct Venue
{
    const char* code;
    const char16_t* name;
};
constexpr Venue kVenues[] = {{"06", u"中山"}, {"08", u"京都"}, {"10", u"小倉"}, {"05", u"東京"},
                             {"09", u"阪神"}, {"04", u"新潟"}, {"07", u"中京"}, {"03", u"福島"}};
const char* const kClasses[] = {"00003", "00003", "05000", "05000", "10000", "16000", "00004"};

QString two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

struct Counts
{
    int days = 0;
    int races = 0;
    int runners = 0;
    int payouts = 0;
};

// Writes ten years of weekends from 2011-01-01 into the history and their payout rows into
// the working database, each in one transaction.
Counts WriteTenYears(rfpro::HistoryStore& store)
{
    std::mt19937 random(20110101);
    auto below = [&](int n) { return int(random() % std::uint32_t(n)); };
    Counts counts;
    rfpro::db::Database& history = store.database();
    rfpro::db::Transaction historyTx(history);
    rfpro::db::Transaction payoutTx(*rfpro::gDb);
    rfpro::db::Statement day(history, u"INSERT INTO H_days (ymd, recorded) VALUES (?, '')"_s);
    rfpro::db::Statement race(history, u"INSERT INTO H_races (ymd, basyo, rno, RACECD, TOKU15, JYOKEN1, TOSU, パターン, "
                                       "HASOU, venueRaces, ranked, kaime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    rfpro::db::Statement runner(history, u"INSERT INTO H_runners (ymd, basyo, rno, umaban, KBAMEI, 総合率, 総合順位, WP, "
                                         "WP順位, 人気順位, odds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    rfpro::db::Statement payout(*rfpro::gDb,
                                u"INSERT INTO K_seiseki (ymd, basyo, rno, tanno1, tanhaito1, fukno1, fukhaito1, fukno2, "
                                "fukhaito2, fukno3, fukhaito3, umano1, umahaito1, ut1, uthaito1, f31, f3haito1, t31, "
                                "t3haito1, RACECD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);

    const QDate first(2011, 1, 1);
    const QDate last = first.addYears(10);
    for (QDate date = first; date < last; date = date.addDays(1)) {
        if (date.dayOfWeek() < 6)
            continue;
        const QString ymd = date.toString(u"yyyyMMdd"_s);
        const int venues = counts.days % 4 == 3 ? 2 : 3;
        ++counts.days;
        day.exec({ymd});
        for (int v = 0; v < venues; ++v) {
            const Venue& venue = kVenues[(counts.days / 16 + v * 3) % 8];
            const QString basyo = QString::fromUtf16(venue.name);
            const QString prefix = QString::fromLatin1(venue.code) + ymd.left(4) + two(1 + date.month() / 2)
                                 + two(date.dayOfWeek() == 6 ? 1 : 2);
            for (int rno = 1; rno <= 12; ++rno) {
                const int field = 8 + below(11);
                rfpro::RankedRunners ranked{};
                std::iota(ranked.begin(), ranked.begin() + field, 1);
                std::shuffle(ranked.begin(), ranked.begin() + field, random);
                const QString raceClass = rno <= 4 && below(3) == 0 ? u"00001"_s
                                                                    : QString::fromLatin1(kClasses[below(7)]);
                const QString code = prefix + two(rno);
                const auto kaime = rfpro::SelectionRows(ranked, raceClass, rno, 12 - 3);
                QStringList rankedText;
                for (int i = 0; i < field; ++i)
                    rankedText << QString::number(ranked[std::size_t(i)]);
                QStringList kaimeText(kaime.begin(), kaime.end());
                const int minutes = 9 * 60 + 50 + 30 * (rno - 1) + 5 * v;
                race.exec({ymd, basyo, rno, code, QString(u"ベンチ"_s + QString::number(rno)), raceClass, field,
                           1 + 2 * below(2) + below(2), QString(QString::number(minutes / 60) + u':' + two(minutes % 60)), 12,
                           rankedText.join(u','), kaimeText.join(u'\n')});
                ++counts.races;
                for (int i = 0; i < field; ++i) {
                    const int umaban = ranked[std::size_t(i)];
                    runner.exec({ymd, basyo, rno, umaban, QString(u"ベンチウマ"_s + QString::number(umaban)),
                                 90.0 - 3.5 * i, i + 1, 60 - 2 * i, i + 1, 1 + below(field), 1.5 + 3.0 * i});
                    ++counts.runners;
                }
                // The finish favours the ranking a little; one race in two hundred has no payout.
                if (below(200) == 0)
                    continue;
                std::vector<std::pair<int, int>> finish;
                for (int i = 0; i < field; ++i)
                    finish.push_back({i + below(field), ranked[std::size_t(i)]});
                std::sort(finish.begin(), finish.end());
                const int a = finish[0].second, b = finish[1].second, c = finish[2].second;
                const int pay = 150 + below(2000);
                payout.exec({ymd, basyo, rno, a, pay, a, 110 + pay / 4, b, 150 + below(400), c, 200 + below(600),
                             QString(two(std::min(a, b)) + two(std::max(a, b))), pay * 3, QString(two(a) + two(b)), pay * 6,
                             [&] {
                                 std::array<int, 3> t{a, b, c};
                                 std::sort(t.begin(), t.end());
                                 return QString(two(t[0]) + two(t[1]) + two(t[2]));
                             }(),
                             pay * 10, QString(two(a) + two(b) + two(c)), pay * 60, code});
                ++counts.payouts;
            }
        }
    }
    // Written as the text rows only, as an upgraded file of the first layout: the next opening
    // fills in the lines.
    history.execScript(u"CREATE TABLE IF NOT EXISTS H_unfilled (\"none\" INTEGER)"_s);
    // The results as a file upgraded from the layout that read them from the payout rows: the
    // first reading takes them over.
    history.execScript(u"CREATE TABLE IF NOT EXISTS H_untaken (\"none\" INTEGER)"_s);
    // The runners' figures for theories, as a file upgraded from the layout before them.
    history.execScript(u"CREATE TABLE IF NOT EXISTS H_uninput (\"none\" INTEGER)"_s);
    historyTx.commit();
    payoutTx.commit();
    return counts;
}

double FileMiB(const QString& path)
{
    return double(QFileInfo(path).size()) / 1024.0 / 1024.0;
}

double CpuMillis()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

int Lines(const QString& text)
{
    return int(text.count(u'\n'));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString keep;
    if (const qsizetype at = args.indexOf(u"--keep"_s); at >= 0 && at + 1 < args.size()) {
        keep = args[at + 1];
        args.remove(at, 2);
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_history SUPPLIED_DB [RUNS] [--keep FOLDER]\n");
        return 2;
    }
    const QString supplied = args[0];
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 7;

    QTemporaryDir temporary;
    const QString root = keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath();
    QDir(root).mkpath(u"app"_s);
    // The same settings folder as the program run with XDG_CONFIG_HOME=FOLDER/config.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + u"/config"_s);
    rfpro::gAppPath = rfpro::withTrailingSeparator(root + u"/app"_s);
    const QString database = rfpro::gAppPath + u"rfioPro.mdb"_s;
    const QString historyFile = rfpro::gAppPath + QString::fromUtf16(rfpro::kHistoryFile);
    QFile::remove(database);
    QFile::remove(historyFile);
    if (!QFile::copy(supplied, database)) {
        std::fprintf(stderr, "bench_history: cannot copy %s\n", qPrintable(supplied));
        return 1;
    }

    Counts counts;
    double summarizing = 0;
    const double writing = Millis([&] {
        rfpro::OpenDb();
        counts = WriteTenYears(*rfpro::HistoryStore::open());
        // The first reading works out every day's summary, as after an upgrade.
        const auto store = rfpro::HistoryStore::open();
        summarizing = Millis([&] { store->updateSummaries(); });
        rfpro::gDb.reset();
    });
    std::printf("ten years of history: %d days, %d races, %d runners, %d payout rows (written in %.1f s; "
                "the days worked out in %.0f ms)\n",
                counts.days, counts.races, counts.runners, counts.payouts, writing / 1000.0, summarizing);
    std::printf("files: rfioHistory.mdb %.1f MiB, rfioPro.mdb %.1f MiB\n", FileMiB(historyFile), FileMiB(database));

    // Wall time, and the time the process ran on a processor: on a machine shared with other
    // work the second shows what the step itself costs.
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> cpuTimes;
    auto time = [&](const char* step, const std::function<void()>& work) {
        const double cpu = CpuMillis();
        times[step].push_back(Millis(work));
        cpuTimes[step].push_back(CpuMillis() - cpu);
    };

    // The figures step by step, as the window and the command compute them.
    rfpro::OpenDb();
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<rfpro::HistoryStore> store;
        time("a1 open the history (key derivation)", [&] { store = rfpro::HistoryStore::open(); });
        rfpro::HistoryData data;
        time("a2 read the stored races", [&] { data.races = store->races({}, false); });
        QHash<QString, rfpro::RaceResult> results;
        time("a3 read the stored results", [&] { results = rfpro::ReadResults(*store, {}, &data.notes); });
        time("a4 read races and results (a2 + a3 + matching)", [&] { data = rfpro::ReadHistory(*store, {}); });
        time("a4b load the days' summaries", [&] { data = rfpro::LoadHistory(*store, {}); });
        rfpro::SharedRun<rfpro::RaceOutcome> outcomes;
        time("a5 score the stored formations", [&] { outcomes = rfpro::ScoreRaces(data); });
        time("a6 score a shape from the rankings", [&] {
            rfpro::ScoreRaces(data, rfpro::Shape::Parse(u"quinella=2x5,trifecta=1x3x6:all"_s, nullptr));
        });
        time("a7 summarize by bet type", [&] { rfpro::Summarize(data, outcomes, rfpro::Grouping::Type); });
        time("a8 summarize by day", [&] { rfpro::Summarize(data, outcomes, rfpro::Grouping::Day); });
        time("a8b summarize by venue", [&] { rfpro::Summarize(data, outcomes, rfpro::Grouping::Venue); });
        time("a9 cumulative balance and ranking record", [&] {
            rfpro::CumulativeBalance(data, outcomes);
            rfpro::RankingRecord(data);
        });
    }

    // One payout download's recording: a day of three venues of twelve races, recorded venue by
    // venue as the download does, each time with every combination a page lists and the day's
    // figures worked out again in the same transaction.
    {
        const auto store = rfpro::HistoryStore::open();
        rfpro::LoadHistory(*store, {});
        const QString ymd = u"20160102"_s;
        std::map<QString, std::vector<rfpro::StoredResult>> venues;
        for (const rfpro::HistoryRace& race : store->races({ymd, ymd}, false)) {
            auto& results = venues[race.basyo];
            rfpro::StoredResult r;
            r.ymd = ymd;
            r.basyo = race.basyo;
            r.rno = race.rno;
            r.state = rfpro::RaceState::Settled;
            const int a = race.ranked[0], b = race.ranked[1], c = race.ranked[2];
            r.winners = {a};
            r.finish = {a, b, c};
            r.scratched = std::vector<int>{};
            using T = rfpro::PayoutType;
            r.paid(T::Win).paid = {{two(a), 420}};
            r.paid(T::Place).paid = {{two(a), 150}, {two(b), 210}, {two(c), 330}};
            r.paid(T::Bracket).paid = {{u"12"_s, 900}};
            r.paid(T::Wide).paid = {{two(a) + two(b), 500}, {two(a) + two(c), 700}, {two(b) + two(c), 900}};
            r.paid(T::Quinella).paid = {{two(std::min(a, b)) + two(std::max(a, b)), 1230}};
            r.paid(T::Exacta).paid = {{two(a) + two(b), 2500}};
            std::array<int, 3> t{a, b, c};
            std::sort(t.begin(), t.end());
            r.paid(T::Trio).paid = {{two(t[0]) + two(t[1]) + two(t[2]), 5000}};
            r.paid(T::Trifecta).paid = {{two(a) + two(b) + two(c), 30000}};
            results.push_back(r);
        }
        std::size_t races = 0;
        std::vector<rfpro::StoredResult> all;
        for (const auto& [name, v] : venues) {
            races += v.size();
            all.insert(all.end(), v.begin(), v.end());
        }
        std::printf("a payout download's day: %zu races at %zu venues\n", races, venues.size());
        for (int run = 0; run < runs; ++run) {
            // A download records its venues' results together, once its pages are read.
            time("d1 record a download's results (three venues, 36 races)", [&] { store->recordResults(all); });
        }
    }

    // The window, offscreen.
    {
        rfpro::frmSeiseki window;
        for (int run = 0; run < runs; ++run) {
            time("b1 window: open (Form_Load: key derivation, read, score, fill)", [&] { window.Form_Load(); });
            time("b2 window: the whole range shown again", [&] { window.refresh(); });
            time("b2b window: one year chosen", [&] { window.DateFrom->setDate(QDate(2016, 1, 1)); });
            window.DateFrom->setDate(QDate(2011, 1, 1));
            time("b3 window: regroup by day", [&] { window.GroupBy->setCurrentIndex(int(rfpro::Grouping::Day)); });
            time("b4 window: regroup by bet type", [&] { window.GroupBy->setCurrentIndex(int(rfpro::Grouping::Type)); });
            auto* size = window.findChild<QSpinBox*>(u"shapeSize_0_0"_s);
            time("b5 window: a line size edited (back-test)", [&] { size->setValue(size->value() == 4 ? 2 : 4); });
        }
        rfpro::WriteSetting(u"History"_s, u"Shape"_s, QString());
    }

    // `rfpro history` in process: both files opened, read, scored and printed.
    rfpro::gDb.reset();
    auto command = [&](const char* step, rfpro::HistoryCommandOptions options) {
        QString out;
        QString err;
        for (int run = 0; run < runs; ++run) {
            out.clear();
            QTextStream outStream(&out);
            QTextStream errStream(&err);
            time(step, [&] { rfpro::PrintHistory(options, *rfpro::OpenDbAndHistory(), outStream, errStream); });
            rfpro::gDb.reset();
        }
        return Lines(out);
    };
    const int byType = command("c1 rfpro history", {});
    const int byDay = command("c2 rfpro history --by day", {{}, {}, u"day"_s});
    const int byMonth = command("c3 rfpro history --by month --csv", {{}, {}, u"month"_s, {}, {}, false, true});
    command("c4 rfpro history --shape quinella=2x5,trifecta=1x3x6:all",
            {{}, {}, {}, u"quinella=2x5,trifecta=1x3x6:all"_s});
    command("c5 rfpro history --from/--to one year", {u"20150101"_s, u"20151231"_s});
    command("c6 rfpro history --races (one day)", {{}, {}, {}, {}, u"20160102"_s});
    std::printf("printed lines: by type %d, by day %d, by month %d\n", byType, byDay, byMonth);

    std::printf("median of %d runs (ms): wall (lowest .. highest), processor\n", runs);
    for (const auto& [step, values] : times) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf("  %-64s %8.1f  (%7.1f .. %7.1f) %8.1f\n", step.c_str(), rfpro::test::Median(values), *low, *high,
                    rfpro::test::Median(cpuTimes[step]));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    if (!keep.isEmpty())
        std::printf("kept: %s\n", qPrintable(root));
    return 0;
}
