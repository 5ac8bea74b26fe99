// rfpro-sampleday OUTDIR [--maximal] [--seed N]: writes the synthetic sample meeting day as
// the four record files, ready to be packed into archives or copied into the "dat" folder.

#include "sampleday/sampleday.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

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
    parser.addOption(maximal);
    parser.addOption(seed);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    SampleOptions options;
    options.maximal = parser.isSet(maximal);
    if (parser.isSet(seed)) {
        bool ok = false;
        options.seed = parser.value(seed).toUInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "rfpro-sampleday: --seed needs a whole number from 0 to 4294967295\n");
            return 2;
        }
    }
    try {
        WriteSampleDay(args.front(), options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rfpro-sampleday: %s\n", e.what());
        return 1;
    }
    const QDir dir(args.front());
    auto records = [&](const char* name, int size) {
        return QFileInfo(dir.filePath(QLatin1String(name))).size() / size;
    };
    std::printf("%s: %lld races, %lld runners, %lld horses, %lld odds records\n",
                qPrintable(QDir::toNativeSeparators(dir.absolutePath())), records(kRaceFileName, kRaceRecordSize),
                records(kRunnerFileName, kRunnerRecordSize), records(kHorseFileName, kHorseRecordSize),
                records(kOddsFileName, kOddsRecordSize));
    return 0;
}
