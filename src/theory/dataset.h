// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every recorded runner's figures in columns: one array of numbers per term, the runners of a
// race next to each other, the races in the order they were run. Ten years are some 34,000
// races and 446,000 runners; a theory's back-test walks these arrays race by race and never
// reads the store again, which is what lets the window recompute at every keystroke.

#include "history/figures.h"
#include "theory/theory.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace rfpro {
class HistoryStore;
}

namespace rfpro::theory {

// A figure the day did not keep, or one that cannot be worked out for the runner.
inline constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
inline bool IsKnown(double value)
{
    return !std::isnan(value);
}

// What the filters ask about a race, beside its row in the history.
struct DataRace
{
    std::uint32_t first = 0;  // index of its first runner in the columns
    std::uint8_t count = 0;   // its runners
    std::uint8_t surface = 0; // Surface; 0 when the day did not keep it
    std::uint16_t distance = 0; // metres; 0 when the day did not keep it
};

class Dataset
{
public:
    // The races with their results; race i of `history` is race i of races().
    const HistoryData& history() const { return m_history; }
    const std::vector<DataRace>& races() const { return m_races; }
    const std::vector<std::uint8_t>& umaban() const { return m_umaban; }
    std::size_t runnerCount() const { return m_umaban.size(); }

    // A term's values, one per runner (kUnknown where not known); nullptr when no runner has it.
    const double* column(const QString& name) const;
    QStringList columnNames() const { return m_names; }
    // The user's own numbers' names, as loaded.
    QStringList ownNames() const { return m_ownNames; }

    // Races [first, first + count) of a date range.
    std::pair<std::size_t, std::size_t> raceSpan(const DateRange& range) const;

    // Building: a race with its runners' horse numbers, then its runners' values by name.
    void begin(HistoryData history);
    void addRace(const DataRace& facts, const std::vector<int>& umaban);
    // Sets a runner's value; `runner` counts from the race's first runner.
    void set(const QString& name, std::size_t race, std::size_t runner, double value);
    // A term's values to fill in place, made (all unknown) when missing; valid until the next
    // race or column is added.
    double* columnData(const QString& name) { return columnFor(name).data(); }
    // The runner's place in its race, or -1 when the race has no such horse number.
    int runnerOf(std::size_t race, int umaban) const;
    // Index of the race by date, venue name and race number, or by race code; -1 when none.
    int raceOf(const QString& ymd, const QString& basyo, int rno) const;
    int raceOfCode(const QString& raceCode) const;
    void markOwn(const QString& name);

private:
    std::vector<double>& columnFor(const QString& name);
    HistoryData m_history;
    std::vector<DataRace> m_races;
    std::vector<std::uint8_t> m_umaban;
    QStringList m_names;
    std::vector<std::vector<double>> m_columns;
    QStringList m_ownNames;
    QHash<QString, int> m_byKey;
    QHash<QString, int> m_byCode;
};

// The recorded days of the range with every figure the history kept for their runners (or,
// with `terms`, only those of them), and the user's own numbers from the application folder's
// files (the files that cannot be read are left out and named in `notes`). A day that kept a
// figure lacks nothing of it; days recorded before the history kept it have it unknown.
Dataset LoadDataset(HistoryStore& store, const DateRange& range, QStringList* notes = nullptr,
                    const QStringList* terms = nullptr);

} // namespace rfpro::theory
