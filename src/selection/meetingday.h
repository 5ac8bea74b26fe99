// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The imported meeting day as the main window offers it: its date, its venues (at most three,
// one button each) and each venue's races, read from the store; and the choice of a race by
// venue name and number, which the commands without a window make as the buttons do.

#include "selection/selection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace rfpro {

// A venue of the day: its name, the betting service's meeting code and its race-code prefix.
struct DayVenue
{
    QString name;
    QString kai;
    QString prefix;
};

struct MeetingDay
{
    QString date; // yyyymmdd
    // In display order, venue button i showing venues[i]; a day never has more than three.
    std::vector<DayVenue> venues;

    // The venue's place in `venues`; -1 when the day has no such venue.
    int indexOf(const QString& venue) const;
    // The race `number` of venue `index`, as its buttons choose it.
    ChosenRace race(int index, int number) const;
};

// The stored meeting date; nothing when none is stored.
std::optional<QString> ReadMeetingDate();
// The day's venues, at most three, in display order.
std::vector<DayVenue> ReadVenues();
// The date (empty when none is stored) and the venues.
MeetingDay ReadMeetingDay();

// "開催日：2002年01月05日" for 20020105; month and day keep their leading zero.
QString KaisaibiCaption(const QString& ymd);

// The races of a venue by number, 1 to 12 at index 0 to 11: each race the venue runs with its
// odds pattern (a Null value when it has none); nothing where the venue runs no such race.
std::array<std::optional<QVariant>, 12> VenueRaces(const QString& venue);

// The races a venue runs (true at index n - 1 for race n) as people write them: "1R〜12R",
// "1R〜5R、7R〜12R"; empty for none.
QString RaceNumbersText(const std::array<bool, 12>& runs);

// Chooses a race of the imported day the way the venue and race buttons do, for the commands
// without a window. Nothing, with the reason (for the command's error output: the venues of the
// day, or the races the venue has), when the day has no such venue or the venue no such race.
std::optional<ChosenRace> FindRace(const QString& venue, int number, QString* why);

// Every race of the imported day, venue by venue in display order, each venue's races in order.
std::vector<ChosenRace> DayRaces();

// The horse codes of a race in horse-number order, as the race card hands them over.
QStringList ReadHorseCodes(const QString& raceCode);

// A race with its runners, the way showing it on the race card chooses it, for the commands
// that show a runner without a card.
RaceSelection SelectRunners(const ChosenRace& race, int umaban);

} // namespace rfpro
