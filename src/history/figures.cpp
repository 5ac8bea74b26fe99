// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/figures.h"

#include "codes/codenames.h"
#include "history/summary.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// A group as it accumulates: figures, and the state of the race being added.
struct Tally
{
    QString name;
    Figures figures;
    // Stays -1 until the first counted bet reaches this tally. add() compares it with each
    // incoming index to tell when a new race begins, and Summarize drops a bet type's row while it
    // is still -1 with nothing unsettled or refunded.
    std::ptrdiff_t race = -1; // the race whose bets are being added
    bool raceHit = false;
    // Counts closed races in a row without a winning ticket; a hit resets it to 0.
    int losingRun = 0;

    // Folds the race just finished into hits or the losing run. It runs when add() sees a new
    // index and once per tally after Summarize's loop, so every race is closed exactly once.
    // Example: miss, miss, hit, miss gives losing runs 1, 2, 0, 1, so longestLosingRun is 2 and
    // hits is 1.
    void closeRace()
    {
        // No race has been added yet, so there is nothing to close.
        if (race < 0)
            return;
        if (raceHit) {
            ++figures.hits;
            losingRun = 0;
        } else {
            figures.longestLosingRun = std::max(figures.longestLosingRun, ++losingRun);
        }
    }
    // The races that are not in the figures, each counted once: waiting for a result, or
    // cancelled; and the tickets refunded.
    std::ptrdiff_t unsettledRace = -1;
    std::ptrdiff_t cancelledRace = -1;
    // Called for every bet Summarize does not skip, counted or not. The two index fields count a
    // race once, however many of its bets qualify. This relies on all bets of one race arriving
    // one after another with the same index.
    void addUncounted(std::ptrdiff_t index, const BetOutcome& bet, bool cancelled)
    {
        figures.refunded += bet.refunded;
        // A race with pending bets in three bet types raises unsettled by 1, not 3, within one
        // tally.
        if (bet.pending > 0 && unsettledRace != index) {
            unsettledRace = index;
            ++figures.unsettled;
        }
        // A race counts as cancelled only when its result says so and this bet actually had
        // tickets refunded.
        if (cancelled && bet.refunded > 0 && cancelledRace != index) {
            cancelledRace = index;
            ++figures.cancelled;
        }
    }
    // Takes counted bets only. The first bet with a new index closes the previous race and opens
    // this one.
    void add(std::ptrdiff_t index, const BetOutcome& bet)
    {
        if (index != race) {
            closeRace();
            race = index;
            raceHit = false;
            // So races counts races that have at least one counted bet, not bets.
            ++figures.races;
        }
        figures.tickets += bet.tickets;
        figures.stake += bet.stake;
        figures.payback += bet.payback;
        figures.best = std::max(figures.best, bet.best);
        // One bet with a winning ticket makes the whole race a hit for this tally.
        raceHit = raceHit || bet.winningTickets > 0;
    }
};

// The JRA's order of its racecourses, north to south, which the race files follow.
constexpr const char16_t* kVenueOrder[] = {u"札幌", u"函館", u"福島", u"新潟", u"東京",
                                           u"中山", u"中京", u"京都", u"阪神", u"小倉"};

// Gives the index in kVenueOrder, so 東京 gives 4. A venue not in the list gives the list's length,
// 10, which sorts it after every listed venue.
int nationalPlace(const QString& venue)
{
    for (std::size_t i = 0; i < std::size(kVenueOrder); ++i) {
        if (venue == QStringView(kVenueOrder[i]))
            return int(i);
    }
    return int(std::size(kVenueOrder));
}

// The named classes' codes; the others are the class's prize money in thousands of yen.
constexpr std::pair<const char16_t*, const char16_t*> kNamedClasses[] = {
    {u"00001", u"新馬"}, {u"00002", u"未出走"}, {u"00003", u"未勝利"}, {u"00004", u"オープン"}};

// The prize money of a class in 万円 (05000: 500), 0 for a code that is not one.
int classAmount(const QString& code)
{
    // The trimmed code must parse as a positive multiple of 10. "05000" gives 5000 and so 500.
    // "00001" to "00004" are not multiples of 10, so they give 0 and are never taken as amounts.
    bool ok = false;
    const int thousands = code.trimmed().toInt(&ok);
    return ok && thousands > 0 && thousands % 10 == 0 ? thousands / 10 : 0;
}

// Sorts the classes from 新馬 up: the named ones below the money classes by amount, オープン on top.
QString classKey(const QString& code)
{
    // The leading digit orders the bands: 0 for the named classes, 1 for money classes, 2 for
    // オープン, 3 for anything else. Padding the amount to eight digits makes text order match numeric
    // order, so "05000" gives "100000500".
    const QString trimmed = code.trimmed();
    // Checked before the loop, because 00004 is also in kNamedClasses and would otherwise get the
    // "0" band.
    if (trimmed == u"00004")
        return u"2"_s;
    for (const auto& [named, name] : kNamedClasses) {
        if (trimmed == QStringView(named))
            return u"0"_s + trimmed;
    }
    if (const int amount = classAmount(trimmed))
        return u"1"_s + QString::number(amount).rightJustified(8, u'0');
    return u"3"_s + trimmed;
}

// Each venue's place for the groups by venue: its earliest place in a day's order, the JRA's
// order between venues of the same place.
QHash<QString, QString> venueKeys(const HistoryData& data)
{
    // Collects each day once. Comparing only with the last entry works because the races are in
    // date order.
    QStringList days;
    for (const HistoryRace& race : data.races) {
        if (days.isEmpty() || days.back() != race.ymd)
            days << race.ymd;
    }
    // Maps each venue to the lowest position it ever takes in a day's DayVenues list over the
    // loaded range.
    QHash<QString, int> earliest;
    for (const QString& ymd : days) {
        const QStringList venues = DayVenues(data, ymd);
        for (int place = 0; place < venues.size(); ++place) {
            auto at = earliest.find(venues[place]);
            if (at == earliest.end())
                earliest.insert(venues[place], place);
            else
                *at = std::min(*at, place);
        }
    }
    QHash<QString, QString> keys;
    for (auto at = earliest.cbegin(); at != earliest.cend(); ++at) {
        // The key is the earliest place in two digits, then the national place in two digits, a
        // tab and the name. So 東京, first on some day, gets "0004\t東京". The name keeps the keys of
        // different venues distinct.
        keys.insert(at.key(), QString::number(at.value()).rightJustified(2, u'0')
                                  + QString::number(nationalPlace(at.key())).rightJustified(2, u'0') + u'\t' + at.key());
    }
    return keys;
}

} // namespace

// Brings the stored per-day summaries up to date, then decodes them for the range. Days that fail
// to decode are reworked once and everything is read again from scratch. A second failure throws,
// naming those days. This is what fills data.standard, which ScoreRaces reuses.
HistoryData LoadHistory(HistoryStore& store, const DateRange& range)
{
    store.updateSummaries();
    for (int attempt = 0;; ++attempt) {
        // Declared inside the loop so that a retry starts empty, including the notes DecodeDay may
        // already have appended.
        HistoryData data;
        data.range = range;
        std::vector<HistoryRace> races;
        std::vector<RaceResult> results;
        std::vector<RaceOutcome> outcomes;
        // Room for three venues of twelve races a day and some: untouched room costs nothing.
        const std::size_t count = store.summarizedDays(range) * 40;
        races.reserve(count);
        results.reserve(count);
        outcomes.reserve(count);
        SharedStrings strings;
        QStringList broken;
        store.readSummaries(range, [&](const QString& ymd, QByteArrayView blob) {
            try {
                // Only db::Error marks a day as broken; any other exception leaves LoadHistory.
                DecodeDay(blob, ymd, strings, races, results, outcomes, data.notes);
            } catch (const db::Error&) {
                broken << ymd;
            }
        });
        // A worked-out day that fails its checks is never trusted: it is worked out again from
        // its races and results, and everything read once more.
        if (!broken.isEmpty()) {
            if (attempt > 0)
                throw db::Error(u"成績の集計を作り直せません（"_s + broken.join(u", "_s) + u"）。"_s);
            store.reworkDays(broken);
            continue;
        }
        data.races = std::move(races);
        data.results = std::move(results);
        data.standard = std::move(outcomes);
        // Held through a shared pointer, so slices made by SliceHistory refer to the same map.
        data.dayVenues = std::make_shared<const std::map<QString, QStringList>>(store.dayVenues(range));
        return data;
    }
}

// Reads races and results straight from the store without summaries, so data.standard stays empty
// and ScoreRaces scores each race. results is kept index-aligned with races. A race with no stored
// result gets the default RaceResult that QHash::take returns for a missing key.
HistoryData ReadHistory(const HistoryStore& store, const DateRange& range)
{
    HistoryData data;
    data.range = range;
    std::vector<HistoryRace> races = store.races(range, false);
    QHash<QString, RaceResult> byRace = ReadResults(store, range, &data.notes);
    std::vector<RaceResult> results;
    results.reserve(races.size());
    for (const HistoryRace& race : races)
        results.push_back(byRace.take(RaceKey(race.ymd, race.basyo, race.rno)));
    data.races = std::move(races);
    data.results = std::move(results);
    data.dayVenues = std::make_shared<const std::map<QString, QStringList>>(store.dayVenues(range));
    return data;
}

// Takes positions [from, to) of races and results, and of standard when it lines up with races, so
// index i still refers to one race in each. An empty range.from starts at the first race.
HistoryData SliceHistory(const HistoryData& data, const DateRange& range)
{
    HistoryData slice;
    slice.range = range;
    // The races are in date order, so a range is one run of them.
    const auto byDate = [](const HistoryRace& race, const QString& ymd) { return race.ymd < ymd; };
    const auto first = range.from.isEmpty()
        ? data.races.begin()
        : std::lower_bound(data.races.begin(), data.races.end(), range.from, byDate);
    auto last = first;
    // Stops at the first race outside the range; this is correct only because the races are in
    // date order.
    while (last != data.races.end() && range.contains(last->ymd))
        ++last;
    const auto from = std::size_t(first - data.races.begin());
    const auto to = std::size_t(last - data.races.begin());
    slice.races = data.races.run(from, to - from);
    slice.results = data.results.run(from, to - from);
    // When standard does not line up with races, the slice's standard stays empty and ScoreRaces
    // scores its races.
    if (data.standard.size() == data.races.size())
        slice.standard = data.standard.run(from, to - from);
    slice.dayVenues = data.dayVenues;
    for (const QString& note : data.notes) {
        // A note starts with its day as yyyy-mm-dd.
        const QString ymd = note.left(10).remove(u'-');
        if (range.contains(ymd))
            slice.notes << note;
    }
    return slice;
}

// Reuses the precomputed outcomes only when no shape is given and standard lines up with races.
// Otherwise it scores each race with one Scorer, using lines built from the shape or the race's
// own lines. An empty history returns no outcomes.
SharedRun<RaceOutcome> ScoreRaces(const HistoryData& data, const std::optional<Shape>& shape)
{
    if (!shape && !data.races.empty() && data.standard.size() == data.races.size())
        return data.standard;
    Scorer scorer;
    std::vector<RaceOutcome> outcomes;
    outcomes.reserve(data.races.size());
    for (std::size_t i = 0; i < data.races.size(); ++i) {
        const BetLines lines = shape ? LinesFromShape(*shape, data.races[i]) : data.races[i].lines;
        outcomes.push_back(scorer.score(lines, data.results[i]));
    }
    return outcomes;
}

// The array is indexed by the enum's value, so its order must follow Grouping's. GroupingFromKey
// inverts it by trying every value in kGroupings and gives nullopt for an unknown key.
QString GroupingKey(Grouping grouping)
{
    static const char16_t* const keys[] = {u"day", u"month", u"venue", u"pattern", u"class", u"type"};
    return QString::fromUtf16(keys[int(grouping)]);
}

std::optional<Grouping> GroupingFromKey(const QString& key)
{
    for (Grouping g : kGroupings) {
        if (GroupingKey(g) == key)
            return g;
    }
    return std::nullopt;
}

QString GroupingLabel(Grouping grouping)
{
    // Same order as the keys above.
    static const char16_t* const labels[] = {u"日別", u"月別", u"場所別", u"パターン別", u"クラス別", u"券種別"};
    return QString::fromUtf16(labels[int(grouping)]);
}

// Returns one row per group in key order, then one per bet type that had anything (filled only
// under Grouping::Type), then the total, which is always last. Only indices present in both races
// and outcomes are read.
std::vector<FigureRow> Summarize(const HistoryData& data, std::span<const RaceOutcome> outcomes, Grouping grouping)
{
    // Venue keys need a pass over every day, so they are built only for Grouping::Venue.
    const QHash<QString, QString> venues = grouping == Grouping::Venue ? venueKeys(data) : QHash<QString, QString>();
    // A group's key sorts the groups in their natural order.
    const auto keyOf = [grouping, &venues](const HistoryRace& race) -> QString {
        switch (grouping) {
        case Grouping::Day:
            return race.ymd;
        case Grouping::Month:
            return race.ymd.left(6);
        case Grouping::Venue:
            return venues.value(race.basyo);
        case Grouping::Pattern:
            // Pattern 0 gets "9", which as text sorts after the single-digit pattern numbers.
            return race.pattern == 0 ? u"9"_s : QString::number(race.pattern);
        case Grouping::Class:
            // The raw code after the tab keeps two codes that share a sort key in separate groups.
            return classKey(race.raceClass) + u'\t' + race.raceClass;
        case Grouping::Type:
            break;
        }
        return QString();
    };
    const auto nameOf = [grouping](const HistoryRace& race) -> QString {
        switch (grouping) {
        case Grouping::Day:
            return race.ymd.left(4) + u'-' + race.ymd.mid(4, 2) + u'-' + race.ymd.mid(6, 2);
        case Grouping::Month:
            return race.ymd.left(4) + u'-' + race.ymd.mid(4, 2);
        case Grouping::Venue:
            return race.basyo;
        case Grouping::Pattern:
            return race.pattern == 0 ? u"パターンなし"_s : u"パターン"_s + QString::number(race.pattern);
        case Grouping::Class:
            return RaceClassName(race.raceClass);
        case Grouping::Type:
            break;
        }
        return QString();
    };

    std::map<QString, Tally> groups;
    // Used only under Grouping::Type; otherwise every bet goes to the race's group in groups.
    std::array<Tally, kBetTypes> types; // by bet type, each type is its own group
    Tally total;
    total.name = u"合計"_s;
    // Races of one day, venue or class mostly follow each other: the group of the race before
    // is tried first.
    Tally* previous = nullptr;
    QString previousKey;
    for (std::size_t i = 0; i < data.races.size() && i < outcomes.size(); ++i) {
        const HistoryRace& race = data.races[i];
        // The race's group, found once for its bet types.
        Tally* raceGroup = nullptr;
        // A race with no entry in results is never treated as cancelled.
        const bool cancelled = i < data.results.size() && data.results[i].cancelled;
        for (int type = 0; type < kBetTypes; ++type) {
            const BetOutcome& bet = outcomes[i][std::size_t(type)];
            // A bet that is neither counted nor refunded nor pending adds to no group. A race all
            // of whose bets are like this creates no group at all.
            if (!bet.counted && bet.refunded == 0 && bet.pending == 0)
                continue;
            if (grouping == Grouping::Type) {
                raceGroup = &types[std::size_t(type)];
            } else if (!raceGroup) {
                // The key is computed once per race; raceGroup then stays set for the race's
                // remaining bet types.
                QString key = keyOf(race);
                if (!previous || key != previousKey) {
                    // An existing key returns its group, and the name is set only when the group
                    // is created.
                    auto [group, added] = groups.try_emplace(key);
                    if (added)
                        group->second.name = nameOf(race);
                    previous = &group->second;
                    previousKey = std::move(key);
                }
                raceGroup = previous;
            }
            if (bet.counted) {
                raceGroup->add(std::ptrdiff_t(i), bet);
                // Total receives the same race index, so a race with several counted bet types
                // counts as one race in the total.
                total.add(std::ptrdiff_t(i), bet);
            }
            raceGroup->addUncounted(std::ptrdiff_t(i), bet, cancelled);
            total.addUncounted(std::ptrdiff_t(i), bet, cancelled);
            // Under Type, each bet type must find its own tally, so the pointer is cleared.
            if (grouping == Grouping::Type)
                raceGroup = nullptr;
        }
    }
    std::vector<FigureRow> rows;
    for (auto& [key, group] : groups) {
        // Closes each group's last race before its figures are copied; without this, that race's
        // hit or miss would be lost.
        group.closeRace();
        rows.push_back({group.name, group.figures});
    }
    for (int type = 0; type < kBetTypes; ++type) {
        Tally& group = types[std::size_t(type)];
        // Leaves out bet types that never had a counted, pending or refunded bet.
        if (group.race < 0 && group.unsettledRace < 0 && group.figures.refunded == 0)
            continue;
        group.closeRace();
        rows.push_back({BetTypeName(type), group.figures});
    }
    total.closeRace();
    rows.push_back({total.name, total.figures});
    return rows;
}

// Keeps running profit per bet type, with the overall sum at index kBetTypes. The result has one
// point per day, holding the totals after that day's last contributing race. Example: a bet with
// stake 1000 and payback 1500 adds 500 to both its type and the overall sum.
std::vector<BalancePoint> CumulativeBalance(const HistoryData& data, std::span<const RaceOutcome> outcomes)
{
    std::vector<BalancePoint> points;
    std::array<qint64, kBetTypes + 1> running{};
    for (std::size_t i = 0; i < data.races.size() && i < outcomes.size(); ++i) {
        const QString& ymd = data.races[i].ymd;
        bool any = false;
        bool pending = false;
        for (int type = 0; type < kBetTypes; ++type) {
            const BetOutcome& bet = outcomes[i][std::size_t(type)];
            pending = pending || bet.pending > 0;
            if (!bet.counted)
                continue;
            any = true;
            running[std::size_t(type)] += bet.payback - bet.stake;
            running[kBetTypes] += bet.payback - bet.stake;
        }
        // A race with no counted bet and nothing pending adds no point, so a day made only of such
        // races is absent.
        if (!any && !pending)
            continue;
        // One point per day relies on the races being in date order.
        if (points.empty() || points.back().ymd != ymd)
            points.push_back({ymd, running, pending});
        else {
            points.back().cumulative = running;
            points.back().unsettled = points.back().unsettled || pending;
        }
    }
    return points;
}

// For each settled race with a first pick, counts per k = 1..3 whether each of the three picks
// finished within the first k. races[k-1] counts races where place k is known. Rows come in this
// order: overall, then patterns in ascending order, then the no-pattern row last.
std::vector<RankRecord> RankingRecord(const HistoryData& data)
{
    std::map<int, RankRecord> byPattern;
    RankRecord all;
    all.name = u"全体"_s;
    for (std::size_t i = 0; i < data.races.size(); ++i) {
        const HistoryRace& race = data.races[i];
        const RaceResult& result = data.results[i];
        if (!result.settled || race.ranked[0] == 0)
            continue;
        RankRecord& pattern = byPattern[race.pattern];
        pattern.name = race.pattern == 0 ? u"パターンなし"_s : u"パターン"_s + QString::number(race.pattern);
        for (int k = 1; k <= 3; ++k) {
            // Place k is known when the order of finish says who came k-th.
            const bool known = k == 1 || result.firstThree[std::size_t(k - 1)] != 0;
            if (!known)
                continue;
            ++all.races[std::size_t(k - 1)];
            ++pattern.races[std::size_t(k - 1)];
            for (int rank = 1; rank <= 3; ++rank) {
                const int horse = race.ranked[std::size_t(rank - 1)];
                if (horse == 0)
                    continue;
                // A horse in winnerSet counts for every k. Horse numbers outside 1 to 18 can count
                // only through firstThree.
                const bool won = horse >= 1 && horse <= 18 && (result.winnerSet >> horse & 1u) != 0;
                // Example: firstThree {5, 3, 9} with pick 3 (not in winnerSet) misses at k = 1 and
                // counts at k = 2 and k = 3.
                const bool placed = std::find(result.firstThree.begin(), result.firstThree.begin() + k, horse)
                                 != result.firstThree.begin() + k;
                if (won || placed) {
                    ++all.finishes[std::size_t(rank - 1)][std::size_t(k - 1)];
                    ++pattern.finishes[std::size_t(rank - 1)][std::size_t(k - 1)];
                }
            }
        }
    }
    std::vector<RankRecord> rows{all};
    for (const auto& [pattern, record] : byPattern) {
        if (pattern != 0)
            rows.push_back(record);
    }
    // The no-pattern row is added last, after the numbered patterns.
    if (auto none = byPattern.find(0); none != byPattern.end())
        rows.push_back(none->second);
    return rows;
}

// Returns the day's race indices ordered by venue position in DayVenues, then by race number. It
// scans every race in the history.
std::vector<std::size_t> RacesOfDay(const HistoryData& data, const QString& ymd)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < data.races.size(); ++i) {
        if (data.races[i].ymd == ymd)
            order.push_back(i);
    }
    const QStringList venues = DayVenues(data, ymd);
    const auto place = [&](std::size_t i) { return venues.indexOf(data.races[i].basyo); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(place(a), data.races[a].rno) < std::pair(place(b), data.races[b].rno);
    });
    return order;
}

// Lists the venues with races that day. The kept order comes first, filtered to venues that
// actually ran; the rest follow in national order. Example: kept [阪神, 東京] with races at 東京 and 中山
// gives [東京, 中山].
QStringList DayVenues(const HistoryData& data, const QString& ymd)
{
    // The races are in date order: a day's are one run of them.
    const auto first = std::lower_bound(data.races.begin(), data.races.end(), ymd,
                                        [](const HistoryRace& race, const QString& day) { return race.ymd < day; });
    QStringList present;
    for (auto race = first; race != data.races.end() && race->ymd == ymd; ++race) {
        if (!present.contains(race->basyo))
            present << race->basyo;
    }
    QStringList venues;
    // A HistoryData without dayVenues gets the national order only.
    if (data.dayVenues) {
        if (const auto kept = data.dayVenues->find(ymd); kept != data.dayVenues->end()) {
            for (const QString& venue : kept->second) {
                if (present.contains(venue))
                    venues << venue;
            }
        }
    }
    // A venue the kept order lacks (or every venue of a day recorded before it was kept) follows
    // in the JRA's order.
    std::stable_sort(present.begin(), present.end(),
                     [](const QString& a, const QString& b) { return nationalPlace(a) < nationalPlace(b); });
    for (const QString& venue : present) {
        if (!venues.contains(venue))
            venues << venue;
    }
    return venues;
}

// Named codes give their name; money codes give full-width digits followed by 万下, so "05000" gives
// ５００万下. Any other code is looked up under JYOKEN2, falling back to the trimmed code when the
// lookup returns an empty name.
QString RaceClassName(const QString& code)
{
    const QString trimmed = code.trimmed();
    for (const auto& [named, name] : kNamedClasses) {
        if (trimmed == QStringView(named))
            return QString::fromUtf16(name);
    }
    if (const int amount = classAmount(trimmed)) {
        // Full-width digits, as the class is written in a race's conditions.
        QString digits = QString::number(amount);
        for (QChar& c : digits)
            c = QChar(c.unicode() - u'0' + 0xFF10);
        return digits + u"万下"_s;
    }
    // The lookup uses the code untrimmed, while the fallback uses the trimmed code.
    const QString name = GetCodeName(u"JYOKEN2"_s, code).trimmed();
    return name.isEmpty() ? trimmed : name;
}

} // namespace rfpro
