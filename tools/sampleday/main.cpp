// SPDX-License-Identifier: GPL-3.0-or-later
// rfpro-sampleday OUTDIR [--maximal] [--seed N] [--season DAYS]: writes the synthetic sample
// meeting day as the four record files, ready to be packed into archives or copied into the
// "dat" folder; with --season, the days of a sample season, each into OUTDIR/yyyymmdd/.

#include "sampleday/sampleday.h"
#include "sampleday/day.h"
#include "sampleday/season.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

// Parses the command line, writes either one sample day into OUTDIR or a season of days into dated
// subfolders, then prints the record counts of the four files in each folder. All arguments are
// checked before anything is written. Bad arguments return 2, a std::exception from the writers
// returns 1 with its message, and success returns 0. The counts are read back from the file sizes
// on disk, not taken from the writers.
int main(int argc, char** argv)
{
    using namespace rfpro::sample;

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rfpro-sampleday"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a made-up meeting day (2002-01-05: 中山, 京都, 小倉) as qdr_den1.rx2, qdr_den2.rx2, "
                       "qdr_uma.rx2 and QDR_ODS.rx2."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("Folder to write the four files into."));
    const QCommandLineOption maximal(QStringLiteral("maximal"),
                                     QStringLiteral("The largest day: 3 venues x 12 races x 18 runners, every horse "
                                                    "with five past races."));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the made-up details (default 20020105)."),
                                  QStringLiteral("N"));
    const QCommandLineOption season(
        QStringLiteral("season"),
        QStringLiteral("A sample season of DAYS consecutive meeting days (1 to %1) from 2002-01-05, the same horses, "
                       "jockeys and results running through it; each day into OUTDIR/yyyymmdd/.")
            .arg(kMaxSeasonDays),
        QStringLiteral("DAYS"));
    parser.addOption(maximal);
    parser.addOption(seed);
    parser.addOption(season);
    // process itself handles --help and unknown options, printing and exiting before any of the
    // checks below.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Exactly one output folder is accepted; anything else prints the help to stderr and exits
    // with 2.
    if (args.size() != 1) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    SampleOptions options;
    options.maximal = parser.isSet(maximal);
    if (parser.isSet(seed)) {
        bool ok = false;
        // toUInt fails on non-digits, negative values and anything past 32 bits, so every accepted
        // seed fits the message's range.
        options.seed = parser.value(seed).toUInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "rfpro-sampleday: --seed needs a whole number from 0 to 4294967295\n");
            return 2;
        }
    }
    // Holds only OUTDIR for the single-day case; the season branch replaces it with one subfolder
    // per date.
    QStringList folders{args.front()};
    try {
        if (parser.isSet(season)) {
            bool ok = false;
            const int days = parser.value(season).toInt(&ok);
            // A day count outside 1 to kMaxSeasonDays is rejected, and so is --season together
            // with --maximal.
            if (!ok || days < 1 || days > kMaxSeasonDays || options.maximal) {
                std::fprintf(stderr, "rfpro-sampleday: --season needs a number of days from 1 to %d, without --maximal\n",
                             kMaxSeasonDays);
                return 2;
            }
            WriteSeason(args.front(), options, days);
            folders.clear();
            // These paths are rebuilt from SeasonDates and DateText, so they must match where
            // WriteSeason puts each day; otherwise the sizes below come from missing files and
            // count 0.
            for (const QDate& date : SeasonDates(days))
                folders << QDir(args.front()).filePath(DateText(date));
        } else {
            WriteSampleDay(args.front(), options);
        }
    } catch (const std::exception& e) {
        // Only std::exception is caught here; the message is printed and no counts are reported.
        std::fprintf(stderr, "rfpro-sampleday: %s\n", e.what());
        return 1;
    }
    for (const QString& folder : folders) {
        const QDir dir(folder);
        auto records = [&](const char* name, int size) {
            // Integer division of file size by the fixed record size, so a missing file, or one
            // shorter than a record, counts 0.
            return QFileInfo(dir.filePath(QLatin1String(name))).size() / size;
        };
        // The %lld conversions take the qint64 values that QFileInfo::size yields after the
        // division.
        std::printf("%s: %lld races, %lld runners, %lld horses, %lld odds records\n",
                    qPrintable(QDir::toNativeSeparators(dir.absolutePath())), records(kRaceFileName, kRaceRecordSize),
                    records(kRunnerFileName, kRunnerRecordSize), records(kHorseFileName, kHorseRecordSize),
                    records(kOddsFileName, kOddsRecordSize));
    }
    return 0;
}
