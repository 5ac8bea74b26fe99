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

    std::map<std::string, std::vector<double>> times;
    const QString archives = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (int run = 0; run < runs; ++run) {
        QFile::remove(rfpro::gAppPath + QStringLiteral("rfioPro.mdb"));
        QFile::copy(supplied, rfpro::gAppPath + QStringLiteral("rfioPro.mdb"));
        if (!archives.isEmpty()) {
            times["0a extract both archives"].push_back(Millis([&] {
                rfpro::ExtractArchive(archives + QStringLiteral("/hb020105.LZH"), rfpro::gAppPath + QStringLiteral("dat"));
                rfpro::ExtractArchive(archives + QStringLiteral("/j020105.LZH"), rfpro::gAppPath + QStringLiteral("dat"));
            }));
        }
        times["0b open the database"].push_back(Millis([] { rfpro::OpenDb(); }));
        times["0c compact and reopen"].push_back(Millis([] {
            rfpro::CompactDb();
            rfpro::OpenDb();
        }));
        times["1 races (qdr_den1)"].push_back(Millis([] { rfpro::LoadDen1File(); }));
        times["2 entries (qdr_den2)"].push_back(Millis([] { rfpro::LoadDen2File(); }));
        times["3 horses (qdr_uma)"].push_back(Millis([] { rfpro::LoadUmaFile(); }));
        const double oddsAndRanking = Millis([] { rfpro::LoadOddsFile(); });
        const double ranking = Millis([] { rfpro::BuildRanking(); });
        times["4 odds (QDR_ODS, without ranking)"].push_back(oddsAndRanking - ranking);
        times["5 ranking (BuildRanking)"].push_back(ranking);
        times["6 history (rfioHistory.mdb)"].push_back(Millis([] { rfpro::RecordImportedDay(); }));
        times["importers together"].push_back(times["1 races (qdr_den1)"].back() + times["2 entries (qdr_den2)"].back()
                                              + times["3 horses (qdr_uma)"].back() + oddsAndRanking - ranking);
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
    for (const auto& [step, values] : times)
        std::printf("  %-36s %8.1f\n", step.c_str(), rfpro::test::Median(values));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
