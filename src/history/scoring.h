// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a race's formations would have won: the tickets of each formation, the official
// results of the payout rows (K_seiseki), and the stake and return of each bet type.
// Bet types follow the formations grid: 0 quinella, 1 trio, 2 exacta, 3 trifecta.

#include "history/historystore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace rfpro {

inline constexpr int kTicketPrice = 100; // yen

// The names the formations grid gives them: 馬連, ３連複, 馬単, ３連単.
QString BetTypeName(int type);
// 2 lines for quinella and exacta, 3 for trio and trifecta.
int LineCount(int type);
// Exacta and trifecta count the order of finish.
bool IsOrdered(int type);

// The lines of the formations grid's rows as the main window writes them ("１着" and the
// other labels ahead of the numbers; " 0" for a position without a runner is no horse).
BetLines LinesFromKaime(const std::array<QString, 16>& rows);

// A formation shape: how many of the runners by total each line takes, per bet type, and in
// which races it is bought.
struct BetShape
{
    std::array<int, 3> sizes{}; // 0 for an unused line; all 0: not bought
    bool lastFourOnly = false;  // only in the venue's last four races
    bool operator==(const BetShape&) const = default;
};

struct Shape
{
    std::array<BetShape, kBetTypes> bets;
    bool debut = false; // also in races for unraced horses
    bool operator==(const Shape&) const = default;

    // What the main window suggests: quinella 4x7, trio 4x4x7, exacta 4x7, trifecta 4x4x7 in the
    // venue's last four races, nothing in races for unraced horses.
    static Shape Standard();
    // "quinella=2x5,trio=4x4x7,exacta=4x7,trifecta=1x3x6:all,debut=no": bet types left out keep
    // their standard size; ":last4" or ":all" says in which races; "none" buys nothing.
    static std::optional<Shape> Parse(const QString& text, QString* error);
    QString toText() const;
};

// The lines a shape takes from a stored race's runners by total (nothing for a race the shape
// does not buy).
BetLines LinesFromShape(const Shape& shape, const HistoryRace& race);

// A winning combination and its payout for 100 yen.
struct Combination
{
    std::array<int, 3> horses{};
    qint64 payout = 0;
};

// The winning combinations of a bet type, in the order of the payout row. Nearly every race has
// one, kept in place; only dead heats take memory of their own, so that ten years of races
// read for the figures do not make a hundred thousand small allocations.
class Combinations
{
public:
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Combination* begin() const { return m_count <= 1 ? &m_one : m_more.data(); }
    const Combination* end() const { return begin() + m_count; }
    Combination* begin() { return m_count <= 1 ? &m_one : m_more.data(); }
    Combination* end() { return begin() + m_count; }
    const Combination& front() const { return *begin(); }
    void push_back(const Combination& c)
    {
        if (m_count == 0) {
            m_one = c;
        } else {
            if (m_count == 1)
                m_more.assign(1, m_one);
            m_more.push_back(c);
        }
        ++m_count;
    }
    void resize(std::size_t count)
    {
        if (count > 1) {
            if (m_count == 1)
                m_more.assign(1, m_one);
            m_more.resize(count);
        } else {
            if (count == 1 && m_count > 1)
                m_one = m_more.front();
            m_more.clear();
        }
        m_count = count;
    }

private:
    Combination m_one;
    std::vector<Combination> m_more; // all of them, when more than one
    std::size_t m_count = 0;
};

struct BetResult
{
    bool sold = false;      // at least one winning combination with a payout
    bool malformed = false; // a combination that cannot be read: the bet type is not settled
    Combinations winning;
};

struct RaceResult
{
    bool settled = false;            // run and paid, with a winner
    bool cancelled = false;          // cancelled: every ticket refunded
    std::array<int, 3> winners{};    // the first three horses paid for a win (dead heats give more than one)
    HorseSet winnerSet = 0;          // every horse paid for a win
    int deadHeat = 0;                // horses that dead-heated for first; 0 or 1 for none
    std::array<int, 3> firstThree{}; // first, second, third; 0 where unknown
    HorseSet scratched = 0;          // runners that did not start: their tickets are refunded
    bool scratchedKnown = false;     // false: the program could not know (返還不明)
    std::array<BetResult, kBetTypes> bets;
};

// A stored result as the scoring reads it. A bet type whose stored combinations or amounts
// cannot be read is left unsettled, and a line saying so goes to `notes`.
RaceResult ToRaceResult(const StoredResult& stored, QStringList* notes);
// The history's results of the range, by RaceKey().
QHash<QString, RaceResult> ReadResults(const HistoryStore& store, const DateRange& range, QStringList* notes);
QString RaceKey(const QString& ymd, const QString& basyo, int rno);

// What one bet type of one race did.
struct BetOutcome
{
    bool counted = false; // settled, sold, and the formation has tickets that were not refunded
    int tickets = 0;      // bought: the formation's tickets less the refunded ones
    int refunded = 0;     // tickets refunded (a runner that did not start, a cancelled race)
    int pending = 0;      // tickets waiting for a result (race not settled, or type unreadable)
    qint64 stake = 0;
    qint64 payback = 0;
    int winningTickets = 0;
    qint64 best = 0; // the largest payout of one winning ticket
};
using RaceOutcome = std::array<BetOutcome, kBetTypes>;

// Counts tickets and hits. Ticket counts are remembered per shape of lines, as most races share them.
class Scorer
{
public:
    RaceOutcome score(const BetLines& lines, const RaceResult& result);
    // Distinct tickets of a formation: unordered pairs or triples of distinct horses, one from
    // each line, for quinella and trio; ordered ones for exacta and trifecta.
    int tickets(int type, const std::array<HorseSet, 3>& lines);
    static bool isTicket(int type, const std::array<HorseSet, 3>& lines, const std::array<int, 3>& horses);

private:
    std::map<std::array<int, 4>, int> m_nestedCounts;
};

} // namespace rfpro
