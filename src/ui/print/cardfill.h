// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed card's contents, from the fills the windows use: the main window's header, race
// card and formations (RaceView) and the horse detail window's horse record and past races
// (READ_UREC, DescribePastRace). The marks are the card's order: ◎ for the best total, then ○,
// ▲, and △ down to the seventh.

#include "print/cardrace.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace rfpro {

// The card of the race in gBasyo / gRacecd / gRno, all runners, in horse-number order. It
// fills the race card's hand-over (gUmacdList, gUmaCount) as showing the race does; a
// SelectionKeeper puts the window's back. Throws db::Error when the store fails.
CardRace ReadCardRace();

// A race of the imported day by venue name and race number.
struct DayRace
{
    QString venue;
    int number = 0;
};

// The imported day's races, venue by venue in the main window's order, each venue's races in
// their order. Empty when no day is imported.
std::vector<DayRace> DayRaces();

// Selects the race the way the venue and race buttons do and reads its card. Throws db::Error,
// and std::invalid_argument when the day has no such race.
CardRace ReadCardRace(const DayRace& race);

// The mark of the runner with the n-th best total (n from 1).
QString TotalMark(int rank);
// The newspaper's apprentice mark for an allowance code: ☆ 1 kg, △ 2 kg, ▲ 3 kg.
QString ApprenticeMark(const QString& code);

// Keeps the main window's selection (venue, race, the venues' race codes) and the race card's
// hand-over for its lifetime and puts them back at the end, so that reading cards of other
// races leaves the window as it was.
class SelectionKeeper
{
public:
    SelectionKeeper();
    ~SelectionKeeper();
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

private:
    QString m_kaisaibi;
    QString m_basyo;
    QString m_racecd;
    int m_rno;
    std::array<QString, 3> m_venueRacecd;
    QStringList m_umacdList;
    int m_umaCount;
    int m_umaban;
    QString m_raceJyoken1;
    int m_venueRaceCountLess3;
};

} // namespace rfpro
