// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Suggested bet formations: quinella, trio, exacta and trifecta lines made of the runners
// ranked by their total.

#include <QString>

#include <array>

namespace rfpro {

// Horse numbers by total, best first; 0 where there is no runner.
using RankedRunners = std::array<int, 18>;

enum Formation { Quinella = 0, Trio = 1, Exacta = 2, Trifecta = 3 };

// lines[line][formation], line 0 to 2; a line the formation does not use is empty.
using KaimeLines = std::array<std::array<QString, 4>, 3>;

// Builds every formation's lines. Horse numbers are written in two characters, right
// aligned ("5" as " 5"); lists join them with "," and leave empty positions out, except the
// first two trifecta lines, which always show positions 1 to 4.
KaimeLines MakeKaime(const RankedRunners& ranked);

// The lines of the bet grid's rows 1 to 16 (index 0 to 15), title rows left empty: nothing for
// a race without runners or a debut race (class "00001"), and trifecta lines only for the
// venue's last four races (race number at least venueRaceCountLess3).
std::array<QString, 16> SelectionRows(const RankedRunners& ranked, const QString& raceClass, int raceNumber,
                                      int venueRaceCountLess3);

// The runners of a race from the store, by total (highest first), equal totals by horse number.
RankedRunners ReadRankedRunners(const QString& raceCode);

} // namespace rfpro
