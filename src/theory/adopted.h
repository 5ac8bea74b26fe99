// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The adopted theory on the imported day: a race's order by the theory and the rows of the
// formations grid that the adopted shape builds from it, with the same texts as the standard
// ones. Nothing changes while 標準 and the standard shape are adopted.

#include "history/scoring.h"
#include "rating/kaime.h"

#include <QString>

#include <array>
#include <optional>

namespace rfpro::theory {

// The formations grid's rows 1 to 16 (titles empty) of a shape over an order: nothing for a race
// without runners or, unless the shape buys them, a debut race; a bet type that buys only the
// venue's last four races only from race number venueRaceCountLess3 on. The standard shape gives
// exactly SelectionRows.
std::array<QString, 16> ShapeSelectionRows(const RankedRunners& ranked, const QString& raceClass, int raceNumber,
                                           int venueRaceCountLess3, const Shape& shape);

// The adopted theory's order of a race of the working database (gDb); nothing when 標準 is
// adopted, or when the theory cannot order the race (a runner without one of its figures), which
// `note` then says.
std::optional<RankedRunners> AdoptedOrder(const QString& raceCode, QString* note = nullptr);

// The rows the main window shows for a race: the adopted theory and shape's, or SelectionRows
// over the total's order while 標準 is adopted (and where the theory cannot order the race).
std::array<QString, 16> AdoptedSelectionRows(const QString& raceCode, const QString& raceClass, int raceNumber,
                                             int venueRaceCountLess3, QString* note = nullptr);

} // namespace rfpro::theory
