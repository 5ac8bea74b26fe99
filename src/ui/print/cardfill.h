// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The printed card's contents, from the fills the windows use: the main window's header, race
// card and formations (RaceView) and the horse detail window's horse record and past races
// (READ_UREC, DescribePastRace). The marks are the card's order: ◎ for the best total, then ○,
// ▲, and △ down to the seventh.

#include "print/cardrace.h"
#include "selection/selection.h"

#include <QString>

namespace rfpro {

// The card of the race, all runners, in horse-number order, read as showing the race fills the
// main window's grids (every race of the day: DayRaces() of selection/meetingday.h). Throws
// db::Error when the store fails.
CardRace ReadCardRace(const ChosenRace& race);

// The mark of the runner with the n-th best total (n from 1).
QString TotalMark(int rank);
// The newspaper's apprentice mark for an allowance code: ☆ 1 kg, △ 2 kg, ▲ 3 kg.
QString ApprenticeMark(const QString& code);

} // namespace rfpro
