// SPDX-License-Identifier: GPL-3.0-or-later
// Times why-this-horse on the largest meeting day the program must hold (3 venues x 12 races x
// 18 runners), imported and ranked, with real odds for every runner: a runner's breakdown as the
// race card's tooltip and the detail window's page read it (store to parts), the parts alone, the
// tooltip over a runner's real odds (its race's gaps), and the whole day's list of gaps. Prints
// medians over every runner and every run.
//
// Usage: bench_breakdown SUPPLIED_DB [RUNS]

#include "analysis/explain.h"
#include "analysis/oddsgap.h"
#include "core/appstate.h"
#include "db/store.h"
#include "import/importers.h"
#include "sampleday/sampleday.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "support/median.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using rfpro::test::Median;
using rfpro::test::Millis;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_breakdown SUPPLIED_DB [RUNS]\n");
        return 2;
    }
    const QString supplied = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    rfpro::gAppPath = rfpro::withTrailingSeparator(dir.path());
    rfpro::sample::SampleOptions maximal;
    maximal.maximal = true;
    rfpro::sample::WriteSampleDay(rfpro::gAppPath + QStringLiteral("dat"), maximal);
    QFile::copy(supplied, rfpro::gAppPath + QStringLiteral("rfioPro.mdb"));
    rfpro::OpenDb();
    if (rfpro::LoadDen1File() != rfpro::ImportOutcome::Imported || rfpro::LoadDen2File() != rfpro::ImportOutcome::Imported
        || rfpro::LoadUmaFile() != rfpro::ImportOutcome::Imported
        || rfpro::LoadOddsFile() != rfpro::ImportOutcome::Imported) {
        std::fprintf(stderr, "bench_breakdown: the largest day did not import\n");
        return 1;
    }
    // Real odds for every runner, some above and some below the prediction, as the download
    // stores them.
    rfpro::gDb->execute(QStringLiteral("INSERT INTO K_odds(RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                       "SELECT RACECD, ymd, basyo, rno, umaban, 1, round(odds * (0.4 + 0.3 * (umaban % 5)), 1) "
                                       "FROM K_odds WHERE kaisu = 0"));

    std::vector<std::pair<QString, int>> runners;
    for (auto rows = rfpro::gDb->snapshot(QStringLiteral("SELECT RACECD, umaban FROM W_DEN2 ORDER BY RACECD, umaban"));
         !rows.eof(); rows.moveNext())
        runners.emplace_back(rows.field(0).toString(), rows.field(1).toInt());
    std::vector<rfpro::RunnerRecord> records;
    for (const auto& [race, umaban] : runners)
        records.push_back(*rfpro::LoadRunnerRecord(race, umaban));
    const rfpro::GapThresholds thresholds = rfpro::ReadGapThresholds();

    std::vector<double> stored, pure, raceGaps, day;
    std::size_t flagged = 0;
    for (int run = 0; run < runs; ++run) {
        for (const auto& [race, umaban] : runners) {
            stored.push_back(Millis([&] {
                const auto breakdown = rfpro::ExplainStoredRunner(race, umaban);
                rfpro::BreakdownToolTip(QString(), *breakdown);
            }));
            raceGaps.push_back(Millis([&] { rfpro::RaceValueList(thresholds, race); }));
        }
        for (const rfpro::RunnerRecord& record : records)
            pure.push_back(Millis([&] { rfpro::ExplainRunner(record); }));
        day.push_back(Millis([&] {
            const auto list = rfpro::DayValueList(thresholds);
            flagged = std::size_t(std::count_if(list.begin(), list.end(),
                                                [](const rfpro::ValueRunner& r) { return r.gap.flag != rfpro::ValueFlag::None; }));
        }));
    }

    std::printf("largest day: %zu runners, %zu flagged\n", runners.size(), flagged);
    std::printf("median of %d runs (ms):\n", runs);
    std::printf("  %-52s %8.3f  (slowest %.3f)\n", "breakdown of one runner from the store, as a tooltip", Median(stored),
                *std::max_element(stored.begin(), stored.end()));
    std::printf("  %-52s %8.4f\n", "breakdown of one runner, the parts alone", Median(pure));
    std::printf("  %-52s %8.3f\n", "gaps of one race (the real-odds tooltip)", Median(raceGaps));
    std::printf("  %-52s %8.3f  (slowest %.3f)\n", "the whole day's list of gaps", Median(day),
                *std::max_element(day.begin(), day.end()));
    return 0;
}
