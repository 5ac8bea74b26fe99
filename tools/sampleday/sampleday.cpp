// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/sampleday.h"

#include "sampleday/generator.h"
#include "sampleday/records.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <stdexcept>

// The day is made in two steps: the generator (generator.h) builds the whole day's model, then
// the record writers (records.h) lay it out, one file a record layout. What the sample day is
// made to show is listed in plan.cpp.

namespace rfpro::sample {

namespace {

void WriteFile(const QDir& dir, const char* name, const QByteArray& bytes)
{
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + file.fileName().toStdString() + ": "
                                 + file.errorString().toStdString());
    file.close();
}

} // namespace

SampleFiles LayOut(const DayModel& day)
{
    SampleFiles files;
    for (const Race& race : day.races) {
        files.races += RaceRecord(race);
        for (const Runner& runner : race.runners)
            files.runners += RunnerRecord(day, race, runner);
        files.odds += OddsRecord(race);
    }
    for (const Horse& horse : day.horses)
        files.horses += HorseRecord(day, horse);
    return files;
}

SampleFiles MakeSampleDay(const SampleOptions& options)
{
    return LayOut(Generator(options).run());
}

QDateTime HorseFileTime()
{
    return QDateTime(QDate(2002, 1, 4), QTime(10, 0), Qt::LocalTime);
}

void WriteSampleDay(const QString& folder, const SampleOptions& options)
{
    WriteDayFiles(folder, MakeSampleDay(options), HorseFileTime());
}

void WriteDayFiles(const QString& folder, const SampleFiles& files, const QDateTime& horseFileTime)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());
    WriteFile(dir, kRaceFileName, files.races);
    WriteFile(dir, kRunnerFileName, files.runners);
    WriteFile(dir, kHorseFileName, files.horses);
    WriteFile(dir, kOddsFileName, files.odds);

    // Opened for appending and closed unwritten, so closing keeps the time set here.
    QFile horses(dir.filePath(QLatin1String(kHorseFileName)));
    if (!horses.open(QIODevice::Append) || !horses.setFileTime(horseFileTime, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set the time of " + horses.fileName().toStdString());
}

} // namespace rfpro::sample
