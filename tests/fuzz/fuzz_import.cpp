// SPDX-License-Identifier: GPL-3.0-or-later
// One importer on a temporary application folder that holds the whole sample day: the input
// is the importer's record file, and after the import the importer's tables must hold only
// records whose keys are what they must be and values a field can hold, however the file
// ended. Built once per importer, RFPRO_FUZZ_IMPORTER naming it:
//   0 races (qdr_den1.rx2), 1 runners (qdr_den2.rx2), 2 horses (qdr_uma.rx2),
//   3 predicted odds (QDR_ODS.rx2, followed by the ranking)

#include "fuzzsupport.h"

#include "codes/codenames.h"
#include "import/importers.h"
#include "sampleday/sampleday.h"

using namespace Qt::StringLiterals;
using namespace rfpro;
using fuzz::CheckNone;
using fuzz::FuzzCheck;

#ifndef RFPRO_FUZZ_IMPORTER
#error "RFPRO_FUZZ_IMPORTER names the importer"
#endif

namespace {

struct Importer
{
    const char* file;
    ImportOutcome (*load)(ImportProgress&);
    QStringList tables;
};

const Importer kImporters[] = {
    {sample::kRaceFileName, LoadDen1File, {u"W_DEN1"_s, u"T_kaisaiti"_s, u"T_kaisaibiM"_s}},
    {sample::kRunnerFileName, LoadDen2File, {u"W_DEN2"_s}},
    {sample::kHorseFileName, LoadUmaFile, {u"W_UMA"_s, u"W_SEI2"_s}},
    {sample::kOddsFileName, LoadOddsFile, {u"K_odds"_s, u"K_oddsUmaYoso"_s, u"W_DEN2"_s}},
};
const Importer& kImporter = kImporters[RFPRO_FUZZ_IMPORTER];

// Twelve digits, the first two a venue code that has a name.
QString BadRaceCode(const QString& column)
{
    static const QString venues = [] {
        QStringList codes;
        for (int code = 0; code < 100; ++code) {
            const QString text = QString::number(code).rightJustified(2, u'0');
            if (!GetCodeName(u"BASYO"_s, text).isEmpty())
                codes << u'\'' + text + u'\'';
        }
        return codes.join(u", "_s);
    }();
    return u"(length("_s + column + u") <> 12 OR "_s + column + u" GLOB '*[^0-9]*' OR substr("_s + column
        + u", 1, 2) NOT IN ("_s + venues + u"))"_s;
}

struct Day
{
    Day()
    {
        SetMessageSink(new fuzz::QuietSink); // lives as long as the process
        sample::WriteSampleDay(gAppPath + u"dat"_s, sample::SampleOptions());
        if (RFPRO_FUZZ_IMPORTER == 3) {
            // The ranking after every odds file costs in proportion to the runners stored: the
            // day's first race alone keeps the fuzzer fast. Its code is bytes 1-12 of both
            // the race and the runner records.
            const sample::SampleFiles files = sample::MakeSampleDay(sample::SampleOptions());
            const QByteArray code = files.races.left(12);
            QByteArray runners;
            for (qsizetype at = 0; at + sample::kRunnerRecordSize <= files.runners.size(); at += sample::kRunnerRecordSize) {
                if (files.runners.mid(at, 12) == code)
                    runners += files.runners.mid(at, sample::kRunnerRecordSize);
            }
            FuzzCheck(fuzz::WriteBytes(folder.workFile(QString::fromLatin1(sample::kRaceFileName)),
                                       files.races.left(sample::kRaceRecordSize))
                          && fuzz::WriteBytes(folder.workFile(QString::fromLatin1(sample::kRunnerFileName)), runners),
                      "the first race of the sample day");
        }
        for (const Importer& importer : kImporters)
            FuzzCheck(importer.load(NoProgress()) == ImportOutcome::Imported, "the sample day's import", importer.file);
    }
    fuzz::FuzzAppFolder folder;
    fuzz::StoredValueCheck stored{kImporter.tables};
};

} // namespace

Day& TheDay()
{
    static Day day;
    return day;
}

// Made before the first input, so that its time counts in no input's time-out.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheDay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Day& day = TheDay();
    const QString path = day.folder.workFile(QString::fromLatin1(kImporter.file));
    FuzzCheck(fuzz::WriteBytes(path, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))),
              "writing the record file", path);
    if (RFPRO_FUZZ_IMPORTER == 2) {
        // The importer counts weeks from the file's time: the sample day's keeps runs alike.
        QFile file(path);
        FuzzCheck(file.open(QIODevice::ReadWrite) && file.setFileTime(sample::HorseFileTime(), QFileDevice::FileModificationTime),
                  "the horse file's time");
    }
    kImporter.load(NoProgress());

    day.stored.run();
    switch (RFPRO_FUZZ_IMPORTER) {
    case 0:
        CheckNone(u"W_DEN1"_s, BadRaceCode(u"RACECD"_s), "a race with a bad race code");
        break;
    case 1:
        CheckNone(u"W_DEN2"_s, BadRaceCode(u"RACECD"_s)
                      + u" OR umaban NOT BETWEEN 1 AND 18 OR trim(UMACD) = '' OR UMACD GLOB '*[^ -~]*'"_s,
                  "a runner with a bad key");
        break;
    case 2:
        CheckNone(u"W_UMA"_s, u"UMACD IS NULL OR trim(UMACD) = '' OR UMACD GLOB '*[^ -~]*'"_s,
                  "a horse with a bad horse code");
        break;
    case 3:
        CheckNone(u"K_odds"_s, BadRaceCode(u"RACECD"_s)
                      + u" OR umaban NOT BETWEEN 1 AND 18 OR odds < 0"_s,
                  "odds with a bad key or a negative value");
        break;
    }
    return 0;
}
