// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sample season: consecutive meeting days of the same made-up world. The first day is the
// ordinary sample day, byte for byte; on the later days some runners are horses that ran
// earlier in the season, and their records carry those races with the results the season
// decided for them. The same people (jockeys, trainers, sires) ride and train on every day.
// The results are what the demonstration service's payout pages show.

#include "sampleday/sampleday.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace rfpro::sample {

// Made-up past races reach back two weeks before a day; a longer season would have them fall
// on the season's own days.
inline constexpr int kMaxSeasonDays = 4;

// How a race of the season ended.
struct SeasonResult
{
    QString raceCode;
    QList<int> order;              // horse numbers, the winner first
    std::array<int, 19> winOdds{}; // final win odds in tenths by horse number (0: no such runner)
};

struct SeasonDay
{
    QDate date;
    SampleFiles files;
    QDateTime horseFileTime; // the day before at 10:00, local time
    std::vector<SeasonResult> results;
};

// The meeting days of a season of `days` days: Saturdays and Sundays from 2002-01-05.
std::vector<QDate> SeasonDates(int days);

// Makes the season; `days` from 1 to kMaxSeasonDays (std::invalid_argument otherwise). The
// same options always give the same season.
std::vector<SeasonDay> MakeSeason(const SampleOptions& options, int days);

// Writes each day's four files into folder/yyyymmdd/, with the horse file's time set.
void WriteSeason(const QString& folder, const SampleOptions& options, int days);

} // namespace rfpro::sample
