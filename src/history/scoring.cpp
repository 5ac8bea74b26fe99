// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/scoring.h"

#include "db/store.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <bitset>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Horse numbers run from 1 to 18 and sit at bits 1 to 18 of a HorseSet, so bit 0 is never set by
// this file.
constexpr int kMaxHorse = 18;

// Out-of-range numbers (0, negatives, 19 and above) answer false before any shift happens, so
// callers can pass unchecked numbers such as the 0 padding of a two-line combination.
bool has(HorseSet set, int horse)
{
    return horse >= 1 && horse <= kMaxHorse && (set >> horse & 1u) != 0;
}

// Horse numbers of a set, lowest first.
std::vector<int> members(HorseSet set)
{
    // Walks 1 to 18 in order, so the result is ascending and never holds numbers outside the
    // range.
    std::vector<int> out;
    for (int h = 1; h <= kMaxHorse; ++h) {
        if (has(set, h))
            out.push_back(h);
    }
    return out;
}

// Sorts the first `count` (2 or 3) elements in place.
template <typename T, typename Less = std::less<T>>
void sortSmall(std::array<T, 3>& values, int count, Less less = {})
{
    // Insertion sort over at most three elements. Elements from `count` on are left alone, so a
    // two-horse combination keeps its trailing 0 in the third slot.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && less(values[std::size_t(j)], values[std::size_t(j - 1)]); --j)
            std::swap(values[std::size_t(j)], values[std::size_t(j - 1)]);
    }
}

// The position of each key is the bet type index: Parse turns a key into its type by this position
// and toText writes the keys from it.
const char16_t* const kKeys[kBetTypes] = {u"quinella", u"trio", u"exacta", u"trifecta"};

QString formatDate(const QString& ymd)
{
    return FormatYmd(ymd);
}

} // namespace

// `type` must be 0 to 3; it is used as an index unchecked.
QString BetTypeName(int type)
{
    static const char16_t* const names[kBetTypes] = {u"馬連", u"３連複", u"馬単", u"３連単"};
    return QString::fromUtf16(names[type]);
}

// Trio and trifecta have three lines; quinella and exacta have two.
int LineCount(int type)
{
    return type == Trio || type == Trifecta ? 3 : 2;
}

bool IsOrdered(int type)
{
    return type == Exacta || type == Trifecta;
}

// Reads row type*4+1+line for each line, so quinella uses rows 1 and 2, trio 5 to 7, exacta 9 and
// 10, and trifecta 13 to 15; the rows at type*4 are never read.
BetLines LinesFromKaime(const std::array<QString, 16>& rows)
{
    BetLines lines{};
    for (int type = 0; type < kBetTypes; ++type) {
        for (int line = 0; line < LineCount(type); ++line) {
            // Tokens that are not numbers or are out of range are dropped without notice:
            // "１着3,5,x,20" gives the set {3,5}.
            QString text = rows[std::size_t(type * 4 + 1 + line)];
            // The exacta and trifecta lines start with the place they are for.
            for (const char16_t* label : {u"１着", u"２着", u"３着"}) {
                if (text.startsWith(QStringView(label)))
                    text = text.mid(2);
            }
            HorseSet set = 0;
            for (QStringView part : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
                bool ok = false;
                const int horse = part.trimmed().toInt(&ok);
                if (ok && horse >= 1 && horse <= kMaxHorse)
                    set |= 1u << horse;
            }
            lines[std::size_t(type)][std::size_t(line)] = set;
        }
    }
    return lines;
}

// Sizes are counts of top-ranked runners per line: quinella 4x7, trio 4x4x7, exacta 4x7, and
// trifecta 4x4x7 for the last four races only.
Shape Shape::Standard()
{
    Shape shape;
    shape.bets[Quinella] = {{4, 7, 0}, false};
    shape.bets[Trio] = {{4, 4, 7}, false};
    shape.bets[Exacta] = {{4, 7, 0}, false};
    shape.bets[Trifecta] = {{4, 4, 7}, true};
    return shape;
}

// Items override only their own bet type; types not mentioned keep Standard, and empty text gives
// Standard unchanged. For example "trio=3x3x6:all,debut=no" changes trio and debut only. On
// failure `error` gets the reason and nothing is returned.
std::optional<Shape> Shape::Parse(const QString& text, QString* error)
{
    Shape shape = Standard();
    auto fail = [&](const QString& why) -> std::optional<Shape> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    static const QRegularExpression sizes(u"^(\\d+)x(\\d+)(?:x(\\d+))?$"_s);
    const QStringList items = text.trimmed().isEmpty() ? QStringList() : text.split(u',');
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString entry = items[i].trimmed();
        if (entry.isEmpty()) {
            // "quinella=2x5," (a comma at the end) is harmless; an empty part elsewhere is a slip.
            if (i + 1 == items.size() && i > 0)
                continue;
            return fail(u"「"_s + text + u"」: "_s + QString::number(i + 1)
                        + u" 番目の項目が空です（カンマで区切った項目のどれにも 券種=形 を書きます）。"_s);
        }
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = entry.left(eq).trimmed();
        // An entry without '=' has an empty value, which then fails as a debut value or as a
        // shape.
        QString value = eq < 0 ? QString() : entry.mid(eq + 1).trimmed();
        if (key == u"debut") {
            if (value != u"yes" && value != u"no")
                return fail(u"「"_s + entry + u"」: debut は yes か no です。"_s);
            shape.debut = value == u"yes";
            continue;
        }
        const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                        [&](const char16_t* k) { return key == QStringView(k); });
        if (found == std::end(kKeys))
            return fail(u"「"_s + entry + u"」: 券種は quinella, trio, exacta, trifecta, debut のどれかです。"_s);
        const int type = int(found - std::begin(kKeys));
        // Each entry starts again from the standard shape of its type, so omitting the ":scope"
        // restores the standard scope, and a later entry for the same type replaces an earlier one
        // completely.
        BetShape bet = Standard().bets[std::size_t(type)];
        const qsizetype colon = value.indexOf(u':');
        if (colon >= 0) {
            const QString scope = value.mid(colon + 1);
            if (scope != u"all" && scope != u"last4")
                return fail(u"「"_s + entry + u"」: 対象レースは all か last4 です。"_s);
            bet.lastFourOnly = scope == u"last4";
            value = value.left(colon);
        }
        if (value == u"none") {
            // All sizes 0 make an empty first line, which means no formation for this type.
            bet.sizes = {};
        } else {
            const auto match = sizes.match(value);
            const bool threeLines = match.hasMatch() && !match.captured(3).isEmpty();
            // The number of sizes must match the type, so "4x4x7" for quinella or "4x7" for trio
            // is rejected.
            if (!match.hasMatch() || threeLines != (LineCount(type) == 3)) {
                return fail(u"「"_s + entry + u"」: 形は "_s + (LineCount(type) == 3 ? u"4x4x7"_s : u"4x7"_s)
                            + u" のように各列の頭数を x でつなぎます（none で買わない）。"_s);
            }
            for (int line = 0; line < LineCount(type); ++line) {
                // Digits too many for an int convert to 0, so they fail the range check below
                // rather than wrapping.
                const int n = match.captured(line + 1).toInt();
                if (n < 1 || n > kMaxHorse)
                    return fail(u"「"_s + entry + u"」: 各列の頭数は 1 から 18 です。"_s);
                bet.sizes[std::size_t(line)] = n;
            }
        }
        shape.bets[std::size_t(type)] = bet;
    }
    return shape;
}

// Writes every type plus debut, and adds a scope only where it differs from the standard one,
// because Parse restarts each entry from Standard. This makes Parse(toText()) give back the same
// shape, "none:all" included.
QString Shape::toText() const
{
    const Shape standard = Standard();
    QStringList items;
    for (int type = 0; type < kBetTypes; ++type) {
        const BetShape& bet = bets[std::size_t(type)];
        QString value;
        if (bet.sizes[0] == 0) {
            value = u"none"_s;
        } else {
            QStringList parts;
            for (int line = 0; line < LineCount(type); ++line)
                parts << QString::number(bet.sizes[std::size_t(line)]);
            value = parts.join(u'x');
        }
        if (bet.lastFourOnly != standard.bets[std::size_t(type)].lastFourOnly)
            value += bet.lastFourOnly ? u":last4"_s : u":all"_s;
        items << QString::fromUtf16(kKeys[type]) + u'=' + value;
    }
    items << (debut ? u"debut=yes"_s : u"debut=no"_s);
    return items.join(u',');
}

BetLines LinesFromShape(const Shape& shape, const HistoryRace& race)
{
    BetLines lines{};
    // Races with no ranking, and debut races (class "00001") when the shape leaves them out, get
    // no lines at all.
    if (race.ranked[0] == 0 || (!shape.debut && race.raceClass == u"00001"))
        return lines;
    for (int type = 0; type < kBetTypes; ++type) {
        const BetShape& bet = shape.bets[std::size_t(type)];
        // Only the venue's last four races pass when lastFourOnly is set: with 12 races, race
        // numbers 9 to 12.
        if (bet.lastFourOnly && race.rno < race.venueRaces - 3)
            continue;
        for (int line = 0; line < LineCount(type); ++line) {
            HorseSet set = 0;
            // Each line is the top sizes[line] of the ranking. This makes the lines of one type
            // nested, which Scorer::tickets relies on for its cache. Zero padding in the ranking
            // is skipped.
            for (int i = 0; i < bet.sizes[std::size_t(line)] && i < int(race.ranked.size()); ++i) {
                const int horse = race.ranked[std::size_t(i)];
                if (horse >= 1 && horse <= kMaxHorse)
                    set |= 1u << horse;
            }
            lines[std::size_t(type)][std::size_t(line)] = set;
        }
    }
    return lines;
}

QString RaceKey(const QString& ymd, const QString& basyo, int rno)
{
    // Tabs separate the parts so that a venue name cannot run into the date or race number.
    return ymd + u'\t' + basyo + u'\t' + QString::number(rno);
}

// Combinations must be exactly two digits per horse, with distinct horses from 1 to 18. "0312"
// reads for quinella; "0303" or "312" does not. Reading any of them fails the whole bet type,
// which is then kept pending rather than scored.
RaceResult ToRaceResult(const StoredResult& stored, QStringList* notes)
{
    static const PayoutType typeOf[kBetTypes] = {PayoutType::Quinella, PayoutType::Trio, PayoutType::Exacta,
                                                 PayoutType::Trifecta};
    // A code of `count` two-digit horse numbers, all of them real and distinct.
    auto readCode = [](const QString& code, int count) -> std::optional<std::array<int, 3>> {
        if (code.size() != 2 * count)
            return std::nullopt;
        std::array<int, 3> horses{};
        for (int i = 0; i < count; ++i) {
            const QChar hi = code[2 * i];
            const QChar lo = code[2 * i + 1];
            if (hi < u'0' || hi > u'9' || lo < u'0' || lo > u'9')
                return std::nullopt;
            const int horse = (hi.unicode() - u'0') * 10 + (lo.unicode() - u'0');
            if (horse < 1 || horse > kMaxHorse)
                return std::nullopt;
            for (int j = 0; j < i; ++j) {
                if (horses[std::size_t(j)] == horse)
                    return std::nullopt;
            }
            horses[std::size_t(i)] = horse;
        }
        return horses;
    };

    RaceResult result;
    result.cancelled = stored.state == RaceState::Cancelled;
    std::size_t w = 0;
    // Invalid winner numbers are ignored. Winners beyond the array's capacity still enter
    // winnerSet, so deadHeat counts all distinct valid winners.
    for (int horse : stored.winners) {
        if (horse < 1 || horse > kMaxHorse)
            continue;
        result.winnerSet |= 1u << horse;
        if (w < result.winners.size())
            result.winners[w++] = horse;
    }
    result.deadHeat = std::popcount(result.winnerSet);
    // A race marked settled but with no valid winner stays unsettled, so its bets count as
    // pending.
    result.settled = stored.state == RaceState::Settled && result.winners[0] != 0;
    for (std::size_t k = 0; k < 3 && k < stored.finish.size(); ++k)
        result.firstThree[k] = stored.finish[k];
    // When the scratched runners are unknown, `scratched` stays empty and scoring refunds nothing
    // for them.
    if (stored.scratched) {
        result.scratchedKnown = true;
        for (int horse : *stored.scratched) {
            if (horse >= 1 && horse <= kMaxHorse)
                result.scratched |= 1u << horse;
        }
    }
    for (int type = 0; type < kBetTypes; ++type) {
        BetResult& bet = result.bets[std::size_t(type)];
        const PaidType& paid = stored.paid(typeOf[type]);
        // A problem found while the result was read is passed on as the note and marks the type
        // malformed.
        if (!paid.problem.isEmpty()) {
            bet.malformed = true;
            if (notes)
                *notes << paid.problem;
            continue;
        }
        for (const PaidCombination& c : paid.paid) {
            // Combinations that paid nothing are skipped; they neither count as winners nor make
            // the type sold.
            if (c.payout == 0)
                continue;
            const auto horses = readCode(c.combination, LineCount(type));
            if (!horses) {
                // Only the first unreadable code of a type adds a note; later ones just keep the
                // type malformed.
                if (!bet.malformed && notes) {
                    *notes << formatDate(stored.ymd) + u' ' + stored.basyo + u' ' + QString::number(stored.rno) + u"R "_s
                                  + BetTypeName(type) + u": 組番「"_s + c.combination.left(20)
                                  + u"」が読めないため、この券種は集計に入れていません。"_s;
                }
                bet.malformed = true;
                continue;
            }
            bet.sold = true;
            bet.winning.push_back({*horses, c.payout});
        }
        // A malformed type keeps none of its readable combinations, so a partial list is never
        // scored.
        if (bet.malformed) {
            bet.sold = false;
            bet.winning.resize(0);
        }
    }
    // Where the place list lacks a position (place not sold, or a small field that pays two
    // places), the first trifecta combination gives the order of finish.
    const BetResult& trifecta = result.bets[Trifecta];
    // Only empty places are filled, and only with horses not already placed. With finish [5,8] and
    // first trifecta combination "050812", place three becomes 12.
    if (!trifecta.malformed && !trifecta.winning.empty()) {
        const auto& order = trifecta.winning.front().horses;
        for (std::size_t k = 0; k < 3; ++k) {
            if (result.firstThree[k] == 0
                && std::find(result.firstThree.begin(), result.firstThree.end(), order[k]) == result.firstThree.end())
                result.firstThree[k] = order[k];
        }
    }
    return result;
}

QHash<QString, RaceResult> ReadResults(const HistoryStore& store, const DateRange& range, QStringList* notes)
{
    QHash<QString, RaceResult> results;
    // Keyed by RaceKey; a later stored result for the same race replaces an earlier one.
    for (const StoredResult& stored : store.results(range))
        results.insert(RaceKey(stored.ymd, stored.basyo, stored.rno), ToRaceResult(stored, notes));
    return results;
}

// Any empty line means no tickets. Nested lines are cached by type and line sizes alone: quinella
// 4x7 gives 6 pairs within the top 4 plus 4×3 crossing pairs, 18 tickets, and exacta 4x7 gives
// 4×6, 24.
int Scorer::tickets(int type, const std::array<HorseSet, 3>& lines)
{
    const int count = LineCount(type);
    for (int line = 0; line < count; ++line) {
        if (lines[std::size_t(line)] == 0)
            return 0;
    }
    // Lines taken from one ranking are nested (each holds the shorter ones), and then the
    // count depends on their sizes only.
    std::array<HorseSet, 3> bySize = lines;
    // Sorting by size before testing lets lines given in any order count as nested.
    sortSmall(bySize, count, [](HorseSet a, HorseSet b) { return std::popcount(a) < std::popcount(b); });
    bool nested = true;
    for (int line = 0; line + 1 < count; ++line)
        nested = nested && (bySize[std::size_t(line)] & ~bySize[std::size_t(line + 1)]) == 0;
    std::array<int, 4> key{type, std::popcount(lines[0]), std::popcount(lines[1]),
                           count == 3 ? std::popcount(lines[2]) : 0};
    if (nested) {
        if (auto found = m_nestedCounts.find(key); found != m_nestedCounts.end())
            return found->second;
    }

    const std::vector<int> a = members(lines[0]);
    const std::vector<int> b = members(lines[1]);
    const std::vector<int> c = count == 3 ? members(lines[2]) : std::vector<int>{};
    // A combination's index is base 19, with 0 in the third digit for two-line types, so every
    // combination fits in 19³ bits.
    std::bitset<19 * 19 * 19> seen;
    int tickets = 0;
    auto add = [&](std::array<int, 3> horses) {
        if (!IsOrdered(type))
            sortSmall(horses, count);
        const std::size_t index = std::size_t((horses[0] * 19 + horses[1]) * 19 + horses[2]);
        if (!seen.test(index)) {
            seen.set(index);
            ++tickets;
        }
    };
    for (int x : a) {
        for (int y : b) {
            if (y == x)
                continue;
            if (count == 2) {
                add({x, y, 0});
                continue;
            }
            for (int z : c) {
                if (z != x && z != y)
                    add({x, y, z});
            }
        }
    }
    // Only nested counts are cached; for other lines the count depends on their members.
    if (nested)
        m_nestedCounts.emplace(key, tickets);
    return tickets;
}

bool Scorer::isTicket(int type, const std::array<HorseSet, 3>& lines, const std::array<int, 3>& horses)
{
    const auto [x, y, z] = horses;
    // For two-line types the third horse is ignored. Unordered types also accept the pair reversed
    // across the lines.
    if (LineCount(type) == 2) {
        if (x == y)
            return false;
        const bool straight = has(lines[0], x) && has(lines[1], y);
        return straight || (!IsOrdered(type) && has(lines[0], y) && has(lines[1], x));
    }
    if (x == y || y == z || x == z)
        return false;
    std::array<int, 3> order{x, y, z};
    if (IsOrdered(type))
        return has(lines[0], x) && has(lines[1], y) && has(lines[2], z);
    // Unordered trios try all six orders of the horses against the lines, starting from the sorted
    // order.
    std::sort(order.begin(), order.end());
    do {
        if (has(lines[0], order[0]) && has(lines[1], order[1]) && has(lines[2], order[2]))
            return true;
    } while (std::next_permutation(order.begin(), order.end()));
    return false;
}

RaceOutcome Scorer::score(const BetLines& lines, const RaceResult& result)
{
    RaceOutcome outcome{};
    for (int type = 0; type < kBetTypes; ++type) {
        const BetResult& bet = result.bets[std::size_t(type)];
        const auto& typeLines = lines[std::size_t(type)];
        BetOutcome& o = outcome[std::size_t(type)];
        // A cancelled race refunds every ticket: nothing was bought.
        if (result.cancelled) {
            o.refunded = tickets(type, typeLines);
            continue;
        }
        if (!result.settled || bet.malformed) {
            o.pending = tickets(type, typeLines);
            continue;
        }
        // A bet type not sold stakes nothing.
        if (!bet.sold)
            continue;
        // Tickets with a runner that did not start are refunded: they are those that a line
        // without it would not have.
        std::array<HorseSet, 3> bought = typeLines;
        for (HorseSet& line : bought)
            line &= ~result.scratched;
        const int all = tickets(type, typeLines);
        // Without scratched runners the count is not worked out twice.
        const int count = result.scratched ? tickets(type, bought) : all;
        o.refunded = all - count;
        // When every ticket is refunded, the type is not counted and stakes nothing.
        if (count == 0)
            continue;
        o.counted = true;
        o.tickets = count;
        o.stake = qint64(count) * kTicketPrice;
        // Each winning combination bought pays once, so a dead heat can pay several times. `best`
        // keeps the largest single payout.
        for (const Combination& winning : bet.winning) {
            if (isTicket(type, bought, winning.horses)) {
                o.payback += winning.payout;
                ++o.winningTickets;
                o.best = std::max(o.best, winning.payout);
            }
        }
    }
    return outcome;
}

} // namespace rfpro
