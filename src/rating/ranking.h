// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ranking builder: from the imported ratings and predicted odds, every runner's
// rating rank, jockey figure, the user's points, popularity rank, base index, total and
// pick value with its rank, and every race's odds pattern. It reads each race's runners once
// through Q_DEN2, runs the passes over them in memory (every pass sees what the earlier ones
// wrote, and orders as the store orders, equal keys in the store's own order) and writes each
// runner once.

#include "core/progress.h"

#include <QString>

namespace rfpro {

// Whether the user's points (MY_data) enter the totals; set from the catalogue's check box.
extern bool gUseMyPoints;

// Computes every figure; the predicted-odds import runs it as its last step. A failing
// statement throws db::Error; figures already written stay written.
void BuildRanking(ImportProgress& progress = NoProgress());

// The odds pattern of a race from its favourite's odds: below 3 gives 1, from 3 to below 3.6
// gives 3, 3.6 and above give 4. Odds are held as their decimal value, so a favourite at
// exactly 3.6 gives 4.
int OddsPattern(double favouriteOdds);
// What an odds pattern says of a race, in a few words ("1番人気が3.0倍未満（本命がしっかり）");
// empty for a pattern the ranking never gives.
QString OddsPatternMeaning(int pattern);
// The patterns' meanings, one a line, for the tooltips wherever a pattern shows.
QString OddsPatternLegend();

// The user's points for a horse (kind 1), jockey (2), trainer (3) or sire (4); 0 without a mark.
int GetMyPoint(int kind, const QString& code);
// The rate of T_指数 for kind "R" (rating) or "N" (popularity), a pattern and a rank; 0 when
// there is none, and 0 without a lookup when value (the rating or the odds) is 0.
double GetIndexRate(const QString& kind, int pattern, int rank, double value);
// The jockey figure at a venue: whole ten-thousands of 万馬券３連複, -1 without a row.
int GetKisyuPoint(const QString& venue, const QString& jockeyCode);

} // namespace rfpro
