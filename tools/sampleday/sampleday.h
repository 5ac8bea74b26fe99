// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A synthetic meeting day (Saturday 2002-01-05 at 中山, 京都 and 小倉) written as the four
// fixed-width record files the importers read. Every name, figure and race in it is made up;
// it exists to exercise the program end to end without purchased data.

#include "sampleday/recordwriter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace rfpro::sample {

struct SampleOptions
{
    // false: the ordinary sample day (35 races of 8 to 18 runners, with the edge cases listed
    // in plan.cpp); true: the largest day the program must hold, 3 venues x 12 races x 18
    // runners, every horse with five past races.
    bool maximal = false;
    quint32 seed = 20020105;
};

inline constexpr int kRaceRecordSize = 779;
inline constexpr int kRunnerRecordSize = 743;
inline constexpr int kHorseRecordSize = 5166;
inline constexpr int kOddsRecordSize = 1504;

inline constexpr char kRaceFileName[] = "qdr_den1.rx2";
inline constexpr char kRunnerFileName[] = "qdr_den2.rx2";
inline constexpr char kHorseFileName[] = "qdr_uma.rx2";
inline constexpr char kOddsFileName[] = "QDR_ODS.rx2";

// The contents of the four files; the same options always give the same bytes.
struct SampleFiles
{
    QByteArray races;   // qdr_den1.rx2: one record per race
    QByteArray runners; // qdr_den2.rx2: one record per runner
    QByteArray horses;  // qdr_uma.rx2: one record per horse
    QByteArray odds;    // QDR_ODS.rx2: one record per race
};

SampleFiles MakeSampleDay(const SampleOptions& options);

// The last-modified time given to the horse file, 2002-01-04 10:00 local time: the importer
// measures the weeks since each horse's last race from it.
QDateTime HorseFileTime();

// Writes the four files into `folder` (created when missing), replacing files of the same
// names, and sets the horse file's time to HorseFileTime(). Throws std::runtime_error when a
// file cannot be written.
void WriteSampleDay(const QString& folder, const SampleOptions& options);
// The same for any day's files and the time its horse file is to have.
void WriteDayFiles(const QString& folder, const SampleFiles& files, const QDateTime& horseFileTime);

} // namespace rfpro::sample
