// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A theory over the recorded races: each runner's value, each race's order, and what the
// formations of a shape built from that order would have bought and won. The formations come
// from the same function as the back-tests of the standard order (LinesFromShape), so 標準
// over its own order gives exactly the figures of the history.

#include "history/figures.h"
#include "history/scoring.h"
#include "theory/dataset.h"
#include "theory/theory.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace rfpro::theory {

// Whether a race's facts satisfy a filter; nothing when the day did not keep a fact it asks about.
std::optional<bool> Matches(const Filter& filter, const HistoryRace& race, const DataRace& facts);

// A term's values for the runners of race `race` into `out` (one per runner), transformed
// within the race; zeros where the filter leaves the race out. False when the term cannot be
// worked out for the race (a runner without the figure, a log of 0 or less, a fact the filter
// needs that the day did not keep).
bool TermValues(const Term& term, const double* column, const Dataset& data, std::size_t race, double* out);

// A theory's order of the races [first, first + count).
struct Evaluation
{
    std::size_t first = 0;
    std::vector<RankedRunners> ranked; // per race; empty (0) where not computable
    std::vector<std::uint8_t> computable;
    std::vector<double> values;        // per runner of those races, kUnknown where not computable
    int notComputable = 0;             // races
    QStringList missingTerms;          // terms no recorded runner has
};
Evaluation Evaluate(const Theory& theory, const Dataset& data, std::size_t first, std::size_t count);

// How the theory's first pick did as a win bet.
struct FirstPickRecord
{
    int races = 0; // settled races with a first pick that started
    int refunded = 0; // settled races whose first pick did not start: its ticket is refunded
    int wins = 0;
    int priced = 0; // of those, races where the pick's real win odds were known
    qint64 stake = 0;
    qint64 payback = 0;
    double winRate() const { return races ? 100.0 * wins / races : 0.0; }
    double returnRate() const { return stake ? 100.0 * double(payback) / double(stake) : 0.0; }
};

struct BackTest
{
    HistoryData data;                // the range's races, ranked in the theory's order
    SharedRun<RaceOutcome> outcomes; // nothing is bought in races that are not computable
    std::vector<FigureRow> rows;     // the figures by the grouping
    std::vector<BalancePoint> balance;
    std::vector<RankRecord> ranks;
    FirstPickRecord firstPick;
    int races = 0;          // races of the range
    int notComputable = 0;  // of those, races the theory cannot order
    QStringList missingTerms;
};
BackTest RunBackTest(const Theory& theory, const Dataset& data, const DateRange& range, const Shape& shape,
                     Grouping grouping = Grouping::Type);

} // namespace rfpro::theory
