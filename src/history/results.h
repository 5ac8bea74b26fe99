// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A race's official result as the history keeps it: what the payout page listed for every bet
// type (every combination of a dead heat, types not sold), the order of finish it gives, the
// runners that did not start, and whether the race ran at all. The payout download writes these
// into the history file; the figures, the day view and the race card read them from there only,
// so a working database put back or replaced changes none of them.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace rfpro {

// The bet types of the payout page, in its order.
enum class PayoutType { Win, Place, Bracket, Wide, Quinella, Exacta, Trio, Trifecta };
inline constexpr int kPayoutTypes = 8;
// 単勝, 複勝, 枠連, ワイド, 馬連, 馬単, ３連複, ３連単.
QString PayoutTypeName(PayoutType type);

enum class RaceState {
    NotRun = 0,    // on the page without winners yet (a download before the race)
    Settled = 1,   // run and paid
    Cancelled = 2, // missing from the page while races after it are there: every ticket refunded
};

// A winning combination as its code (two digits a horse, "03", "0312", "030712"; a bracket
// quinella its two bracket digits, "14") and what it paid for 100 yen.
struct PaidCombination
{
    QString combination;
    qint64 payout = 0;
    bool operator==(const PaidCombination&) const = default;
};

struct PaidType
{
    bool notSold = false;               // the page says 発売なし
    std::vector<PaidCombination> paid;  // in the page's order; empty and not notSold: not listed
    // Set when reading found a stored combination or amount it cannot trust: the type is left
    // unsettled, and this says why (date, venue, race, type and the stored text).
    QString problem;
    bool operator==(const PaidType&) const = default;
};

struct StoredResult
{
    QString ymd; // yyyymmdd
    QString basyo;
    int rno = 0;
    RaceState state = RaceState::NotRun;
    std::vector<int> finish;  // horse numbers in the order the page lists the places, first first
    std::vector<int> winners; // horse numbers paid for a win; more than one is a dead heat
    // Runners that did not start (取消・除外), whose tickets are refunded; nothing when the
    // program could not know (no win odds downloaded for the race).
    std::optional<std::vector<int>> scratched;
    std::array<PaidType, kPayoutTypes> payouts;

    const PaidType& paid(PayoutType type) const { return payouts[std::size_t(type)]; }
    PaidType& paid(PayoutType type) { return payouts[std::size_t(type)]; }
    bool deadHeat() const { return winners.size() > 1; }
    bool operator==(const StoredResult&) const = default;
};

// A date yyyymmdd as yyyy-mm-dd, as notes begin.
QString FormatYmd(const QString& ymd);

// Horse numbers joined with "," and read back; reading takes only plain numbers 1 to 18 and
// gives nothing for any other text.
QString HorseList(const std::vector<int>& horses);
std::optional<std::vector<int>> ReadHorseList(const QString& text);

// A stored amount checked before use: a whole number of yen from 0 to 10^12, stored as an
// integer or as text of plain digits. Nothing for anything else ("1,060", "abc", 1e13, -5).
inline constexpr qint64 kMaxStoredAmount = 1'000'000'000'000;
std::optional<qint64> CheckedAmount(const QVariant& stored);

} // namespace rfpro
