// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/season.h"

#include "sampleday/generator.h"
#include "sampleday/records.h"

#include <QDir>

#include <stdexcept>

namespace rfpro::sample {

std::vector<QDate> SeasonDates(int days)
{
    std::vector<QDate> dates;
    // The loop steps one day at a time from the meeting date and keeps only Saturdays and Sundays.
    // Four days from Saturday 5 January give the 5th, 6th, 12th and 13th.
    for (QDate date = MeetingDate(); int(dates.size()) < days; date = date.addDays(1)) {
        if (date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday)
            dates.push_back(date);
    }
    return dates;
}

std::vector<SeasonDay> MakeSeason(const SampleOptions& options, int days)
{
    if (days < 1 || days > kMaxSeasonDays)
        throw std::invalid_argument("a season has 1 to " + std::to_string(kMaxSeasonDays) + " days");
    if (options.maximal)
        throw std::invalid_argument("a season is made of ordinary days");
    // All the generators share one state, so a later day can bring back horses from earlier days;
    // for that reason the days are built in date order.
    SeasonState state;
    std::vector<SeasonDay> season;
    int number = 0;
    for (const QDate& date : SeasonDates(days)) {
        // The day number counts from 1.
        Generator generator(options, SeasonContext{date, ++number, &state});
        generator.build();
        SeasonDay day;
        day.date = date;
        day.files = LayOut(generator.day());
        day.horseFileTime = QDateTime(date.addDays(-1), QTime(10, 0), Qt::LocalTime);
        // The day's results are settled into the shared state only after it is laid out, so the
        // next day's generator sees them.
        day.results = generator.settle(state);
        season.push_back(std::move(day));
    }
    return season;
}

void WriteSeason(const QString& folder, const SampleOptions& options, int days)
{
    for (const SeasonDay& day : MakeSeason(options, days))
        WriteDayFiles(QDir(folder).filePath(DateText(day.date)), day.files, day.horseFileTime);
}

} // namespace rfpro::sample
