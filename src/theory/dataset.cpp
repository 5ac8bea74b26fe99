// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/dataset.h"

#include "db/database.h"
#include "history/historystore.h"
#include "theory/ownnumbers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

QString raceKey(const QString& ymd, const QString& basyo, int rno)
{
    return ymd + u'\t' + basyo + u'\t' + QString::number(rno);
}

} // namespace

const double* Dataset::column(const QString& name) const
{
    const qsizetype at = m_names.indexOf(name);
    return at < 0 ? nullptr : m_columns[std::size_t(at)].data();
}

std::vector<double>& Dataset::columnFor(const QString& name)
{
    const qsizetype at = m_names.indexOf(name);
    if (at >= 0)
        return m_columns[std::size_t(at)];
    m_names << name;
    return m_columns.emplace_back(m_umaban.size(), kUnknown);
}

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

void Dataset::addRace(const DataRace& facts, const std::vector<int>& umaban)
{
    const std::size_t index = m_races.size();
    const HistoryRace& race = m_history.races[index];
    DataRace& added = m_races.emplace_back(facts);
    added.first = std::uint32_t(m_umaban.size());
    added.count = std::uint8_t(std::min<std::size_t>(umaban.size(), 255));
    for (std::size_t i = 0; i < added.count; ++i)
        m_umaban.push_back(std::uint8_t(umaban[i]));
    for (auto& column : m_columns)
        column.resize(m_umaban.size(), kUnknown);
    m_byKey.insert(raceKey(race.ymd, race.basyo, race.rno), int(index));
    if (!race.raceCode.isEmpty())
        m_byCode.insert(race.raceCode, int(index));
}

void Dataset::set(const QString& name, std::size_t race, std::size_t runner, double value)
{
    std::vector<double>& column = columnFor(name);
    column[m_races[race].first + runner] = value;
}

int Dataset::runnerOf(std::size_t race, int umaban) const
{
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
    if (!m_ownNames.contains(name))
        m_ownNames << name;
}

Dataset LoadDataset(HistoryStore& store, const DateRange& range, QStringList* notes)
{
    Dataset data;
    data.begin(LoadHistory(store, range));
    const HistoryData& history = data.history();

    // The runners as the history keeps them, race by race.
    struct Runner
    {
        int umaban;
        double total, wp, wpRank, popularity, odds;
    };
    QHash<QString, std::vector<Runner>> byRace;
    byRace.reserve(qsizetype(history.races.size()));
    db::Statement select(store.database(), u"SELECT ymd, basyo, rno, umaban, 総合率, WP, WP順位, 人気順位, odds "
                                            "FROM H_runners WHERE ymd >= ? AND ymd <= ? ORDER BY ymd, basyo, rno, umaban"_s);
    select.bindAll({range.from.isEmpty() ? u"0"_s : range.from, range.to.isEmpty() ? u"99999999"_s : range.to});
    QString key;
    std::vector<Runner>* current = nullptr;
    while (select.step()) {
        const QString k = raceKey(select.text(0), select.text(1), int(select.integer(2)));
        if (!current || k != key) {
            key = k;
            current = &byRace[key];
        }
        current->push_back({int(select.integer(3)), select.column(4).toDouble(), double(select.integer(5)),
                            double(select.integer(6)), double(select.integer(7)), select.column(8).toDouble()});
    }

    // The races first, then each column filled in place: no column grows race by race.
    std::vector<std::vector<Runner>> runnersOf(history.races.size());
    std::vector<int> numbers;
    for (std::size_t i = 0; i < history.races.size(); ++i) {
        const HistoryRace& race = history.races[i];
        runnersOf[i] = byRace.take(raceKey(race.ymd, race.basyo, race.rno));
        numbers.clear();
        for (const Runner& r : runnersOf[i])
            numbers.push_back(r.umaban);
        data.addRace({}, numbers);
    }
    static const QString names[] = {u"総合率"_s, u"WP"_s, u"WP順位"_s, u"人気順位"_s, u"予想単勝"_s, u"馬番"_s, u"頭数"_s};
    for (const QString& name : names)
        data.columnData(name);
    double* total = data.columnData(names[0]);
    double* wp = data.columnData(names[1]);
    double* wpRank = data.columnData(names[2]);
    double* popularity = data.columnData(names[3]);
    double* odds = data.columnData(names[4]);
    double* umaban = data.columnData(names[5]);
    double* field = data.columnData(names[6]);
    for (std::size_t i = 0; i < history.races.size(); ++i) {
        const std::vector<Runner>& runners = runnersOf[i];
        std::size_t at = data.races()[i].first;
        const double runnersOfRace = history.races[i].runners > 0 ? history.races[i].runners : double(runners.size());
        for (const Runner& r : runners) {
            total[at] = r.total;
            wp[at] = r.wp;
            wpRank[at] = r.wpRank > 0 ? r.wpRank : kUnknown;
            popularity[at] = r.popularity > 0 ? r.popularity : kUnknown;
            // A runner without predicted odds has none to weigh.
            odds[at] = r.odds > 0 ? r.odds : kUnknown;
            umaban[at] = r.umaban;
            field[at] = runnersOfRace;
            ++at;
        }
    }
    LoadOwnNumbersFolder(data, notes);
    return data;
}

} // namespace rfpro::theory
