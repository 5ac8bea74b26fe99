// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/evaluate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// At most this many places of a race's order are written into its RankedRunners; runners placed
// lower are left out of the order.
constexpr std::size_t kMaxRunners = 18;

// A bound of 0 means no bound on that side: within(1600, 0, 2000) is true, within(2400, 1800,
// 2000) is false.
bool within(int value, int low, int high)
{
    return (low == 0 || value >= low) && (high == 0 || value <= high);
}

} // namespace

// Surface and distance come from the day's facts, where 0 means the fact was not kept and gives
// nothing rather than false. Class, pattern, field size and venue come from the history race and
// can only reject. The checks run in order, so a race missing its surface gives nothing even when
// its venue would reject it.
std::optional<bool> Matches(const Filter& filter, const HistoryRace& race, const DataRace& facts)
{
    if (filter.surface != Surface::Any) {
        if (facts.surface == 0)
            return std::nullopt;
        if (facts.surface != std::uint8_t(filter.surface))
            return false;
    }
    if (filter.distanceMin || filter.distanceMax) {
        if (facts.distance == 0)
            return std::nullopt;
        if (!within(facts.distance, filter.distanceMin, filter.distanceMax))
            return false;
    }
    if (!filter.raceClass.isEmpty() && race.raceClass != filter.raceClass)
        return false;
    if (filter.pattern && race.pattern != filter.pattern)
        return false;
    if ((filter.fieldMin || filter.fieldMax) && !within(race.runners, filter.fieldMin, filter.fieldMax))
        return false;
    if (!filter.venue.isEmpty() && race.basyo != filter.venue)
        return false;
    return true;
}

// The filter is consulted only when its any() is false. A race the filter leaves out gets the same
// 0 for every runner, so the term moves no runner against another and the order comes from the
// other terms.
bool TermValues(const Term& term, const double* column, const Dataset& data, std::size_t race, double* out)
{
    const DataRace& facts = data.races()[race];
    const std::size_t n = facts.count;
    if (!term.filter.any()) {
        const std::optional<bool> matches = Matches(term.filter, data.history().races[race], facts);
        if (!matches)
            return false;
        if (!*matches) {
            std::fill(out, out + n, 0.0);
            return true;
        }
    }
    if (!column)
        return false;
    const double* in = column + facts.first;
    // One runner without the figure makes the term, and so the race, uncomputable; no value is
    // filled in for it.
    for (std::size_t i = 0; i < n; ++i) {
        if (!IsKnown(in[i]))
            return false;
    }
    switch (term.transform) {
    case Transform::AsIs:
        std::copy(in, in + n, out);
        break;
    // Example: values 5, 2, 5 give ranks 2, 1, 2, and no runner gets 3.
    case Transform::Rank:
        // 1 for the smallest; equal values share the best of their places.
        for (std::size_t i = 0; i < n; ++i) {
            int below = 0;
            for (std::size_t j = 0; j < n; ++j)
                below += in[j] < in[i];
            out[i] = below + 1;
        }
        break;
    case Transform::DiffMean:
    case Transform::ZScore: {
        // Population mean and spread, divided by n rather than n − 1. For 1, 2, 3 the mean is 2
        // and the spread about 0.816, so ZScore gives about −1.22, 0, 1.22 and DiffMean −1, 0, 1;
        // a spread within 1e-12 of 0 gives all zeros.
        const double mean = n ? std::accumulate(in, in + n, 0.0) / double(n) : 0.0;
        double squares = 0;
        for (std::size_t i = 0; i < n; ++i)
            squares += (in[i] - mean) * (in[i] - mean);
        const double sd = n ? std::sqrt(squares / double(n)) : 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double diff = in[i] - mean;
            out[i] = term.transform == Transform::DiffMean ? diff : (sd > 1e-12 ? diff / sd : 0.0);
        }
        break;
    }
    // A single value of 0 or less makes the whole race uncomputable.
    case Transform::Log:
        for (std::size_t i = 0; i < n; ++i) {
            if (in[i] <= 0)
                return false;
            out[i] = std::log(in[i]);
        }
        break;
    }
    return true;
}

Evaluation Evaluate(const Theory& theory, const Dataset& data, std::size_t first, std::size_t count)
{
    Evaluation eval;
    eval.first = first;
    const auto& races = data.races();
    // Clamped to the races that exist: with 100 races, first 95 and count 10 gives 5, and a first
    // past the end gives 0.
    count = std::min(count, races.size() - std::min(first, races.size()));
    eval.ranked.assign(count, RankedRunners{});
    eval.computable.assign(count, 0);
    if (count == 0)
        return eval;
    // Assumes the races' runners are stored one race after another, so values spans from the first
    // race's first runner to the last race's last, and a race's slots start at facts.first −
    // runnerBase.
    const std::size_t runnerBase = races[first].first;
    const std::size_t runnerEnd = races[first + count - 1].first + races[first + count - 1].count;
    eval.values.assign(runnerEnd - runnerBase, kUnknown);

    // Columns are looked up once by name, in the order of the terms; a term without a column is
    // listed in missingTerms once, even if named twice.
    std::vector<const double*> columns;
    for (const Term& term : theory.terms) {
        const double* column = data.column(term.name);
        columns.push_back(column);
        if (!column && !eval.missingTerms.contains(term.name))
            eval.missingTerms << term.name;
    }
    std::array<double, 256> sum{};
    std::array<double, 256> part{};
    std::array<int, 256> order{};
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t race = first + k;
        const DataRace& facts = races[race];
        const std::size_t n = facts.count;
        bool ok = n > 0;
        std::fill(sum.begin(), sum.begin() + long(n), 0.0);
        for (std::size_t t = 0; ok && t < theory.terms.size(); ++t) {
            const Term& term = theory.terms[t];
            // A term of weight 0 is skipped, so its missing figures never make a race
            // uncomputable.
            if (term.weight == 0)
                continue;
            ok = TermValues(term, columns[t], data, race, part.data());
            for (std::size_t i = 0; ok && i < n; ++i)
                sum[i] += term.weight * part[i];
        }
        // The race keeps its empty order, computable 0 and kUnknown values.
        if (!ok) {
            ++eval.notComputable;
            continue;
        }
        eval.computable[k] = 1;
        const std::uint8_t* umaban = data.umaban().data() + facts.first;
        std::copy(sum.begin(), sum.begin() + long(n), eval.values.begin() + long(facts.first - runnerBase));
        std::iota(order.begin(), order.begin() + long(n), 0);
        // Highest value first; equal values by horse number, as the race card orders equal totals.
        std::sort(order.begin(), order.begin() + long(n), [&](int a, int b) {
            if (sum[std::size_t(a)] != sum[std::size_t(b)])
                return sum[std::size_t(a)] > sum[std::size_t(b)];
            return umaban[a] < umaban[b];
        });
        RankedRunners& ranked = eval.ranked[k];
        for (std::size_t i = 0; i < n && i < kMaxRunners; ++i)
            ranked[i] = umaban[order[i]];
    }
    return eval;
}

// Copies the history of the range's races with each race's order replaced by the theory's, then
// runs the history's own scoring, summary, balance and ranking over that copy, and finally tallies
// the first pick as a win bet.
BackTest RunBackTest(const Theory& theory, const Dataset& data, const DateRange& range, const Shape& shape, Grouping grouping)
{
    BackTest test;
    const auto [first, count] = data.raceSpan(range);
    const Evaluation eval = Evaluate(theory, data, first, count);
    test.races = int(count);
    test.notComputable = eval.notComputable;
    test.missingTerms = eval.missingTerms;

    const HistoryData& all = data.history();
    std::vector<HistoryRace> races;
    races.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        HistoryRace& race = races.emplace_back(all.races[first + k]);
        race.ranked = eval.ranked[k];
    }
    test.data.range = range;
    test.data.races = std::move(races);
    test.data.results = all.results.run(first, count);
    // A note's first ten characters, with hyphens removed, are taken as its date in the form the
    // range compares.
    for (const QString& note : all.notes) {
        if (range.contains(note.left(10).remove(u'-')))
            test.data.notes << note;
    }
    test.outcomes = ScoreRaces(test.data, shape);
    test.rows = Summarize(test.data, test.outcomes, grouping);
    test.balance = CumulativeBalance(test.data, test.outcomes);
    test.ranks = RankingRecord(test.data);

    // May be null; then no first pick is priced, and stake and payback stay 0.
    const double* realOdds = data.column(u"リアル単勝"_s);
    for (std::size_t k = 0; k < count; ++k) {
        const RaceResult& result = test.data.results[k];
        const int pick = eval.ranked[k][0];
        if (!result.settled || pick == 0)
            continue;
        FirstPickRecord& r = test.firstPick;
        // A pick that did not start wins nothing and costs nothing.
        if (result.scratched & (1u << pick)) {
            ++r.refunded;
            continue;
        }
        ++r.races;
        // Any horse in winners counts, so in a dead heat each of them wins.
        const bool won = std::find(result.winners.begin(), result.winners.end(), pick) != result.winners.end();
        r.wins += won;
        const int runner = data.runnerOf(first + k, pick);
        const double odds = realOdds && runner >= 0 ? realOdds[data.races()[first + k].first + std::size_t(runner)] : kUnknown;
        // Only priced races add to stake and payback, so returnRate covers those alone while
        // winRate covers every started pick; a win pays odds times kTicketPrice, rounded to the
        // nearest unit.
        if (IsKnown(odds) && odds > 0) {
            ++r.priced;
            r.stake += kTicketPrice;
            if (won)
                r.payback += qint64(std::llround(odds * kTicketPrice));
        }
    }
    return test;
}

} // namespace rfpro::theory
