// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Venue and race selection of the main window, without widgets: the meeting date, the
// day's venues and the race buttons' states come from the store, and the selection lives
// in globals that the race card, the payouts and the service downloads read.

#include "ui/grid/colorref.h"

#include <QString>
#include <QStringList>

#include <array>

namespace rfpro {

// Meeting date of the imported day, yyyymmdd.
extern QString gKaisaibi;
// Venue name of the selected venue (its button's caption).
extern QString gBasyo;
// Race-code prefix of the selected venue: a race's code is this followed by its number as two digits.
extern QString gRacecd;
// Selected race 1 to 12; 0 when none is selected.
extern int gRno;

// Race-code prefix of the venue on venue button 0 to 2; empty where the day has no such venue.
extern std::array<QString, 3> VenueRacecd;

// The day's venues for the betting service, in display order: venue v (1 to 3) at index v - 1.
struct IpatVenueEntry
{
    QString kaisaiti; // venue name
    QString kai;      // the service's meeting code
    QString racecd;   // race-code prefix
};
extern std::array<IpatVenueEntry, 3> IpatVenue;

// The race code of race rno of the venue whose prefix is given.
QString RaceCode(const QString& prefix, int rno);

// Reads the meeting date into gKaisaibi; without a stored date gKaisaibi keeps its value.
void GetKaisaibi();
// "開催日：2002年01月05日" for 20020105; month and day keep their leading zero.
QString KaisaibiCaption(const QString& ymd);
// Fills VenueRacecd and returns the venue buttons' captions, at most three, in display order.
QStringList GetKaisaichi();
// Fills IpatVenue.
void GetKaisaichiIpat();

struct RaceButtonState
{
    bool enabled = false;
    ColorRef textColor = RGB(0, 0, 0);
};
// The text colour of a race button by the race's odds pattern (a Null pattern is black).
ColorRef PatternColor(const QVariant& pattern);
// The twelve race buttons of a venue: enabled for its races, coloured by their patterns.
std::array<RaceButtonState, 12> RaceButtonStates(const QString& venue);

// Selects a venue and race of the imported day the way the venue and race buttons do, for the
// commands without a window: reads the meeting date and venues, then sets gBasyo, gRacecd and
// gRno. Returns false with the reason (in English, for the command's error output) when the
// day has no such venue or the venue no such race.
bool SelectRace(const QString& venue, int race, QString* why);

} // namespace rfpro
