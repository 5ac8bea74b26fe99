// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The adopted theory on the imported day: a race's order by the theory and the rows of the
// formations grid that the adopted shape builds from it, with the same texts as the standard
// ones. Nothing changes while 標準 and the standard shape are adopted.

#include "history/scoring.h"
#include "rating/kaime.h"

#include <QString>

#include <array>
#include <map>
#include <optional>

namespace rfpro::theory {

// The formations grid's rows 1 to 16 (titles empty) of a shape over an order: nothing for a race
// without runners or, unless the shape buys them, a debut race; a bet type that buys only the
// venue's last four races only from race number venueRaceCountLess3 on. The standard shape gives
// exactly SelectionRows.
std::array<QString, 16> ShapeSelectionRows(const RankedRunners& ranked, const QString& raceClass, int raceNumber,
                                           int venueRaceCountLess3, const Shape& shape);

// The adopted theory over a race of the working database (gDb), as the card shows it: its name
// and shape, each runner's value and, for a theory whose weights were fitted to the history, each
// runner's win probability (the logit's: exp(value) over the race's sum).
struct AdoptedRace
{
    QString theory;          // 標準 while it is adopted
    Shape shape;
    bool standard = true;    // 標準 and the standard shape: nothing differs from the seed's card
    bool fitted = false;     // the theory's weights came from 履歴から重みを推定
    std::optional<RankedRunners> order; // nothing for 標準 or a race the theory cannot order
    std::map<int, double> values;        // by horse number; empty where there is no order
    std::map<int, double> probabilities; // by horse number; fitted theories only
    QString note;            // why the theory cannot order the race
};
AdoptedRace ReadAdoptedRace(const QString& raceCode);

// "理論「先行重視」・買い目 quinella=2x5,..." for a card: the adopted theory and shape wherever
// they differ from 標準; empty while 標準 and the standard shape are adopted.
QString AdoptionCaption(const QString& theory, const Shape& shape);

// The adopted theory's order of a race of the working database (gDb); nothing when 標準 is
// adopted, or when the theory cannot order the race (a runner without one of its figures), which
// `note` then says.
std::optional<RankedRunners> AdoptedOrder(const QString& raceCode, QString* note = nullptr);

// The rows the main window shows for a race: the adopted theory and shape's, or SelectionRows
// over the total's order while 標準 is adopted (and where the theory cannot order the race).
std::array<QString, 16> AdoptedSelectionRows(const QString& raceCode, const QString& raceClass, int raceNumber,
                                             int venueRaceCountLess3, QString* note = nullptr);

// Makes the history record every later day with the adopted theory's order and the adopted
// shape's formations (SetAdoptedFormationSource), as AdoptedSelectionRows gives them to the card.
void InstallAdoptedRecording();

} // namespace rfpro::theory
