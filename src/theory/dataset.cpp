// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/dataset.h"

#include "db/database.h"
#include "history/historystore.h"
#include "history/terminputs.h"
#include "theory/ownnumbers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// Joined with tabs so that the date, venue and number cannot run into each other; race 5 gives
// "ymd\tbasyo\t5".
QString raceKey(const QString& ymd, const QString& basyo, int rno)
{
    return ymd + u'\t' + basyo + u'\t' + QString::number(rno);
}

} // namespace

// A linear search of the names. It returns null for a term that never got a column.
const double* Dataset::column(const QString& name) const
{
    const qsizetype at = m_names.indexOf(name);
    return at < 0 ? nullptr : m_columns[std::size_t(at)].data();
}

// A new column holds one kUnknown per runner added so far. The reference points into m_columns, so
// adding another column can move it.
std::vector<double>& Dataset::columnFor(const QString& name)
{
    const qsizetype at = m_names.indexOf(name);
    if (at >= 0)
        return m_columns[std::size_t(at)];
    m_names << name;
    return m_columns.emplace_back(m_umaban.size(), kUnknown);
}

// lower_bound requires the history's races to be sorted by ymd. Without a from date the span
// starts at the first race. The span then runs while the range contains the date, so a range with
// no races gives count 0.
std::pair<std::size_t, std::size_t> Dataset::raceSpan(const DateRange& range) const
{
    const auto& races = m_history.races;
    const auto byDate = [](const HistoryRace& race, const QString& ymd) { return race.ymd < ymd; };
    const auto first = range.from.isEmpty() ? races.begin() : std::lower_bound(races.begin(), races.end(), range.from, byDate);
    auto last = first;
    while (last != races.end() && range.contains(last->ymd))
        ++last;
    return {std::size_t(first - races.begin()), std::size_t(last - first)};
}

// Clears every index and column. Space is reserved for about 14 runners per race.
void Dataset::begin(HistoryData history)
{
    m_history = std::move(history);
    m_races.clear();
    m_races.reserve(m_history.races.size());
    m_umaban.clear();
    m_umaban.reserve(m_history.races.size() * 14);
    m_names.clear();
    m_columns.clear();
    m_ownNames.clear();
    m_byKey.clear();
    m_byCode.clear();
}

// Races must be added in the history's order, one per history race, because the next index is the
// race's row in m_history.races.
void Dataset::addRace(const DataRace& facts, const std::vector<int>& umaban)
{
    const std::size_t index = m_races.size();
    const HistoryRace& race = m_history.races[index];
    DataRace& added = m_races.emplace_back(facts);
    added.first = std::uint32_t(m_umaban.size());
    // DataRace::count is 8 bits, so at most 255 runners are kept; any beyond that are dropped.
    added.count = std::uint8_t(std::min<std::size_t>(umaban.size(), 255));
    for (std::size_t i = 0; i < added.count; ++i)
        m_umaban.push_back(std::uint8_t(umaban[i]));
    // Every existing column grows with kUnknown so that runner i of each column stays the same
    // runner. This is why pointers from columnData do not outlast a race.
    for (auto& column : m_columns)
        column.resize(m_umaban.size(), kUnknown);
    // insert replaces any earlier entry, so of two races with the same key, the later one is
    // found.
    m_byKey.insert(raceKey(race.ymd, race.basyo, race.rno), int(index));
    if (!race.raceCode.isEmpty())
        m_byCode.insert(race.raceCode, int(index));
}

// runner is not checked against the race's count and must be below it.
void Dataset::set(const QString& name, std::size_t race, std::size_t runner, double value)
{
    std::vector<double>& column = columnFor(name);
    column[m_races[race].first + runner] = value;
}

int Dataset::runnerOf(std::size_t race, int umaban) const
{
    // A linear scan of the race's runners; the position found counts from the race's first runner.
    const DataRace& r = m_races[race];
    for (int i = 0; i < r.count; ++i) {
        if (m_umaban[r.first + std::size_t(i)] == umaban)
            return i;
    }
    return -1;
}

int Dataset::raceOf(const QString& ymd, const QString& basyo, int rno) const
{
    return m_byKey.value(raceKey(ymd, basyo, rno), -1);
}

int Dataset::raceOfCode(const QString& raceCode) const
{
    return m_byCode.value(raceCode, -1);
}

void Dataset::markOwn(const QString& name)
{
    // A name is listed once however often it is marked.
    if (!m_ownNames.contains(name))
        m_ownNames << name;
}

Dataset LoadDataset(HistoryStore& store, const DateRange& range, QStringList* notes, const QStringList* terms)
{
    Dataset data;
    data.begin(LoadHistory(store, range));
    const HistoryData& history = data.history();

    // The figures every recorded day keeps, read term by term: a theory's test asks only for its own.
    QStringList wanted;
    // Without terms, every kept term is wanted; with terms, only those that are also kept.
    for (const QString& name : KeptTermNames()) {
        if (!terms || terms->contains(name))
            wanted << name;
    }
    std::vector<DayInputs> days = store.inputs(range, wanted, notes);

    // Where each race's runners are among its day's: by date, venue and number.
    struct Place
    {
        std::size_t day;
        std::size_t race;
        std::size_t first; // its first runner among the day's
    };
    QHash<QString, Place> places;
    places.reserve(qsizetype(history.races.size()));
    for (std::size_t d = 0; d < days.size(); ++d) {
        std::size_t first = 0;
        // first counts the runners of the day's earlier races. With races of 12 and 10 runners,
        // the second starts at 12 in the day's flat value arrays.
        for (std::size_t r = 0; r < days[d].races.size(); ++r) {
            const InputRace& race = days[d].races[r];
            places.insert(raceKey(days[d].ymd, race.basyo, race.rno), {d, r, first});
            first += race.umaban.size();
        }
    }

    // The races first, then each column filled in place: no column grows race by race. A race
    // its day kept no figures of has no runners, so no theory can be worked out for it.
    std::vector<const Place*> placeOf(history.races.size(), nullptr);
    static const std::vector<int> none;
    for (std::size_t i = 0; i < history.races.size(); ++i) {
        const HistoryRace& race = history.races[i];
        const auto found = places.constFind(raceKey(race.ymd, race.basyo, race.rno));
        placeOf[i] = found == places.constEnd() ? nullptr : &*found;
        // A race its day kept nothing of is still added, with no runners, so race i stays history
        // race i.
        if (!placeOf[i]) {
            data.addRace({}, none);
            continue;
        }
        const InputRace& kept = days[placeOf[i]->day].races[placeOf[i]->race];
        data.addRace({0, 0, std::uint8_t(kept.surface), std::uint16_t(kept.distance)}, kept.umaban);
    }
    for (const QString& name : wanted) {
        // A column pointer is taken only once all races are added and then reused, since no race
        // or column is added while it is filled.
        double* column = nullptr;
        for (std::size_t i = 0; i < history.races.size(); ++i) {
            if (!placeOf[i])
                continue;
            const std::vector<double>* values = days[placeOf[i]->day].term(name);
            if (!values)
                continue;
            const std::size_t count = days[placeOf[i]->day].races[placeOf[i]->race].umaban.size();
            const auto from = values->begin() + std::ptrdiff_t(placeOf[i]->first);
            // A term no runner has a value of stays without a column, so it is named as missing.
            if (!column) {
                // Races up to the first with a known value are skipped; the new column already
                // holds kUnknown for them. After that, every race is copied, unknowns included.
                if (std::none_of(from, from + std::ptrdiff_t(count), [](double v) { return IsKnown(v); }))
                    continue;
                column = data.columnData(name);
            }
            std::copy_n(from, count, column + data.races()[i].first);
        }
    }
    // Own numbers are loaded last, after the kept terms, so they see every race's runners;
    // unreadable files go to notes.
    LoadOwnNumbersFolder(data, notes);
    return data;
}

} // namespace rfpro::theory
