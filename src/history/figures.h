// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The figures of the results and balance: the stored days scored against the payout rows,
// grouped by day, month, venue, odds pattern, class or bet type; the cumulative balance by
// day; and the ranking's own record.

#include "history/historystore.h"
#include "history/scoring.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace rfpro {

// A run of a vector's elements that copies share: the window's narrower ranges are runs of
// the ten years it read, not copies of them.
template <typename T>
class SharedRun
{
public:
    SharedRun() = default;
    SharedRun(std::vector<T> items)
    {
        auto owner = std::make_shared<const std::vector<T>>(std::move(items));
        m_data = owner->data();
        m_size = owner->size();
        m_items = std::move(owner);
    }
    // `count` elements from `first` of this run.
    SharedRun run(std::size_t first, std::size_t count) const
    {
        SharedRun part = *this;
        part.m_first = m_first + std::min(first, m_size);
        part.m_size = std::min(count, m_size - std::min(first, m_size));
        return part;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T* begin() const { return m_data + m_first; }
    const T* end() const { return begin() + m_size; }
    const T& operator[](std::size_t i) const { return begin()[i]; }
    const T& front() const { return begin()[0]; }
    const T& back() const { return begin()[m_size - 1]; }
    operator std::span<const T>() const { return {begin(), m_size}; }

private:
    std::shared_ptr<const void> m_items;
    const T* m_data = nullptr;
    std::size_t m_first = 0;
    std::size_t m_size = 0;
};

// The stored races of a range with their results, in the order they were run.
struct HistoryData
{
    DateRange range;
    SharedRun<HistoryRace> races;
    SharedRun<RaceResult> results;   // one per race; not settled where there is no payout row
    SharedRun<RaceOutcome> standard; // what the stored formations did, when read with the races
    QStringList notes;               // payout rows that could not be read
    // The days' venues in the main window's order (HistoryStore::dayVenues), shared by slices.
    std::shared_ptr<const std::map<QString, QStringList>> dayVenues;
};

// A day's venues in the order the main window showed them: the day's own order where the history
// kept it, else the JRA's order of its racecourses (札幌, 函館, 福島, 新潟, 東京, 中山, 中京, 京都,
// 阪神, 小倉). Only the venues the day has races of.
QStringList DayVenues(const HistoryData& data, const QString& ymd);

// The class as people write it: 新馬, 未出走, 未勝利, ５００万下, １０００万下, オープン.
QString RaceClassName(const QString& code);

// The range as the figures read it: the recorded days' summaries, brought up to date with the
// working database's payout rows first (HistoryStore::updateSummaries).
HistoryData LoadHistory(HistoryStore& store, const DateRange& range);
// The same from the races' rows and the payout rows themselves, as the summaries are made.
HistoryData ReadHistory(const HistoryStore& store, const DateRange& range);
// The part of loaded data that falls in a narrower range: its races, their results and the
// notes of its days. The window reads every day once and takes its ranges from them.
HistoryData SliceHistory(const HistoryData& data, const DateRange& range);

// Scores every race: with the formations stored on the day (as read with the races, when they
// were), or with a shape over the stored rankings.
SharedRun<RaceOutcome> ScoreRaces(const HistoryData& data, const std::optional<Shape>& shape = std::nullopt);

struct Figures
{
    int races = 0; // settled races with tickets bought
    int unsettled = 0; // races with tickets waiting for a result (not run yet, no payouts, a type unreadable)
    qint64 refunded = 0; // tickets refunded: a runner that did not start, a cancelled race
    int cancelled = 0;   // cancelled races with tickets
    qint64 tickets = 0;
    qint64 stake = 0;
    qint64 payback = 0;
    int hits = 0; // races with a winning ticket
    int longestLosingRun = 0;
    qint64 best = 0; // the largest payout of one winning ticket

    qint64 balance() const { return payback - stake; }
    double hitRate() const { return races ? 100.0 * hits / races : 0.0; }
    double returnRate() const { return stake ? 100.0 * double(payback) / double(stake) : 0.0; }
};

enum class Grouping { Day, Month, Venue, Pattern, Class, Type };
inline constexpr Grouping kGroupings[] = {Grouping::Day,     Grouping::Month, Grouping::Venue,
                                          Grouping::Pattern, Grouping::Class, Grouping::Type};
// "day", "month", "venue", "pattern", "class", "type".
QString GroupingKey(Grouping grouping);
std::optional<Grouping> GroupingFromKey(const QString& key);
// 日別, 月別, 場所別, パターン別, クラス別, 券種別.
QString GroupingLabel(Grouping grouping);

struct FigureRow
{
    QString name;
    Figures figures;
};

// One row per group in the groups' natural order (dates; venues as the main window orders them,
// each at its earliest place in a day, the JRA's order between equals; patterns; classes from
// 新馬 up to オープン; bet types as the formations), then the row "合計".
std::vector<FigureRow> Summarize(const HistoryData& data, std::span<const RaceOutcome> outcomes, Grouping grouping);

// The balance after each day, per bet type and in total (index 4).
struct BalancePoint
{
    QString ymd;
    std::array<qint64, kBetTypes + 1> cumulative{};
    bool unsettled = false; // the day has races with tickets still waiting for a result
};
std::vector<BalancePoint> CumulativeBalance(const HistoryData& data, std::span<const RaceOutcome> outcomes);

// How the runners ranked 1, 2 and 3 by total finished: of the settled races, how often they won,
// finished in the first two and in the first three. One row for all races, then one per pattern.
struct RankRecord
{
    QString name;
    std::array<int, 3> races{};                   // races where place 1, 1-2, 1-3 are known
    std::array<std::array<int, 3>, 3> finishes{}; // [rank - 1][k - 1]: finished within the first k
    double rate(int rank, int k) const
    {
        const int n = races[std::size_t(k - 1)];
        return n ? 100.0 * finishes[std::size_t(rank - 1)][std::size_t(k - 1)] / n : 0.0;
    }
};
std::vector<RankRecord> RankingRecord(const HistoryData& data);

// The races of a day, venue by venue as the main window orders them (DayVenues), each venue by
// race number.
std::vector<std::size_t> RacesOfDay(const HistoryData& data, const QString& ymd);

} // namespace rfpro
