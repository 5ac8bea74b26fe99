// SPDX-License-Identifier: GPL-3.0-or-later
// Times the import of the largest meeting day the program must hold (3 venues x 12 races
// x 18 runners, every horse with five past races) into a fresh copy of the supplied
// database, importer by importer, then the ranking builder on its own and the record of the
// day's suggestions in the history file, and prints the medians of several runs with the peak
// memory.
//
// Usage: bench_import SUPPLIED_DB [RUNS [ARCHIVE_FOLDER]]   (with the folder of the largest
// day's archives, their extraction and the compaction are timed too)

#include "core/appstate.h"
#include "db/store.h"
#include "history/historystore.h"
#include "import/importers.h"
#include "import/lzh.h"
#include "rating/ranking.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include "support/maximalday.h"
#include "support/median.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using rfpro::test::Millis;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import SUPPLIED_DB [RUNS]\n");
        return 2;
    }
    const QString supplied = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    rfpro::test::MaximalDayFolder folder;

    // Wall and CPU times per step.
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> cpuTimes;
    const auto step = [&](const std::string& name, const std::function<void()>& work) {
        const double cpu = rfpro::test::CpuMillis();
        times[name].push_back(Millis(work));
        cpuTimes[name].push_back(rfpro::test::CpuMillis() - cpu);
    };
    const QString archives = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (int run = 0; run < runs; ++run) {
        QFile::remove(rfpro::gAppPath + QStringLiteral("rfioPro.mdb"));
        QFile::copy(supplied, rfpro::gAppPath + QStringLiteral("rfioPro.mdb"));
        if (!archives.isEmpty()) {
            step("0a extract both archives", [&] {
                rfpro::ExtractArchive(archives + QStringLiteral("/hb020105.LZH"), rfpro::gAppPath + QStringLiteral("dat"));
                rfpro::ExtractArchive(archives + QStringLiteral("/j020105.LZH"), rfpro::gAppPath + QStringLiteral("dat"));
            });
        }
        step("0b open the database", [] { rfpro::OpenDb(); });
        step("0c compact", [] { rfpro::CompactDb(); });
        step("1 races (qdr_den1)", [] { rfpro::LoadDen1File(); });
        step("2 entries (qdr_den2)", [] { rfpro::LoadDen2File(); });
        step("3 horses (qdr_uma)", [] { rfpro::LoadUmaFile(); });
        // The odds importer ends with the ranking; the ranking is run once more on its own.
        step("4 odds (QDR_ODS, without ranking)", [] { rfpro::LoadOddsFile(); });
        step("5 ranking (BuildRanking)", [] { rfpro::BuildRanking(); });
        for (auto* m : {&times, &cpuTimes})
            (*m)["4 odds (QDR_ODS, without ranking)"].back() -= (*m)["5 ranking (BuildRanking)"].back();
        step("6 history (rfioHistory.mdb)", [] { rfpro::RecordImportedDay(); });
        for (auto* m : {&times, &cpuTimes}) {
            (*m)["importers together"].push_back((*m)["1 races (qdr_den1)"].back() + (*m)["2 entries (qdr_den2)"].back()
                                                 + (*m)["3 horses (qdr_uma)"].back()
                                                 + (*m)["4 odds (QDR_ODS, without ranking)"].back());
        }
        rfpro::gDb.reset();
    }

    const auto count = [](const char* sql) {
        rfpro::OpenDb();
        return rfpro::gDb->snapshot(QString::fromUtf8(sql)).field(0).toLongLong();
    };
    std::printf("maximal day: %lld races, %lld runners, %lld horses, %lld past races\n",
                count("SELECT count(*) FROM W_DEN1"), count("SELECT count(*) FROM W_DEN2"),
                count("SELECT count(*) FROM W_UMA"), count("SELECT count(*) FROM W_SEI2"));
    std::printf("median of %d runs (ms):\n", runs);
    for (const auto& [name, values] : times)
        std::printf("  %-36s %8.1f   cpu %8.1f\n", name.c_str(), rfpro::test::Median(values),
                    rfpro::test::Median(cpuTimes[name]));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
