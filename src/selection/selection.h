// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The race chosen in the main window, as a value: the race on display, its runners and the
// runner chosen. The main window hands it to the detail window, the customisation, the printed
// card and the downloads; the commands make one from their arguments. Nothing keeps it
// globally, so reading another race's card never changes what a window shows.

#include <QString>
#include <QStringList>

namespace rfpro {

// The race code of race `number` of the venue whose race-code prefix is given.
QString RaceCode(const QString& prefix, int number);

// A race of the imported day, as the venue and race buttons choose it.
struct ChosenRace
{
    QString date;   // meeting date, yyyymmdd
    QString venue;  // venue name, as its button shows it
    QString prefix; // the venue's race-code prefix: a race's code is this and its number in two digits
    int number = 0; // 1 to 12; 0 while only the venue is chosen

    bool isRace() const { return number > 0 && !venue.isEmpty(); }
    QString code() const { return RaceCode(prefix, number); }
};

struct RaceSelection
{
    ChosenRace race;
    // Horse codes of the race in horse-number order (the n-th horse at index n - 1): every
    // runner, whatever the card shows.
    QStringList horses;
    // Runner rows the race card shows (seven while blind).
    int shownRunners = 0;
    // Horse number of the runner chosen; 0 for none.
    int umaban = 0;

    // The horse code at horse number `n`; empty outside the list.
    QString horseCode(int n) const;
    // The horse code of the runner chosen.
    QString chosenHorse() const { return horseCode(umaban); }
};

} // namespace rfpro
