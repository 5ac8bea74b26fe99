// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every figure a theory can weigh, per runner of the working database's day: the breakdown's
// parts, the entry's facts and the last race's figures. The history keeps them with every
// recorded day (one blob a term a day, and one with the day's races and horse numbers), so any
// theory can be worked out over the past without the working database, and reading a theory's
// eight terms over ten years reads those eight terms' blobs and nothing else.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace rfpro {

// A figure the runner does not have (no rating, no past race, no predicted odds).
inline constexpr double kNoInput = std::numeric_limits<double>::quiet_NaN();

// The names of the figures kept, as theories name their terms.
const QStringList& InputTermNames();
// The real win odds, kept later than the others: by the payout download, from the odds the
// working database holds for the day then (kind 1 of K_odds; 取消 and a runner without odds
// kept as having none).
inline constexpr char16_t kRealOddsTerm[] = u"リアル単勝";
// InputTermNames and the real win odds: every figure a recorded day may keep.
const QStringList& KeptTermNames();

struct InputRace
{
    QString basyo;
    int rno = 0;
    int surface = 0;  // 1 turf, 2 dirt, 3 jump (W_DEN1 SHIBADA); 0 not kept
    int distance = 0; // metres; 0 not kept
    std::vector<int> umaban; // its runners by horse number
};

struct DayInputs
{
    QString ymd;
    std::vector<InputRace> races; // by venue and race number
    // Per name of InputTermNames (or a subset when read back), one value per runner of the
    // races in order; kNoInput where the runner has none.
    QStringList terms;
    std::vector<std::vector<double>> values;

    std::size_t runnerCount() const;
    const std::vector<double>* term(const QString& name) const;
};

// The working database's runners (gDb), every race of W_DEN1 or only the one of `raceCode`,
// with every figure of InputTermNames. One day per date the races hold. Throws db::Error.
std::vector<DayInputs> ReadDayInputs(const QString& raceCode = QString());

// The blobs the history keeps: the races with their horse numbers, and one term's values.
// Values that are all whole numbers within 16 bits take two bytes a runner, others eight.
QByteArray EncodeInputRaces(const std::vector<InputRace>& races);
std::optional<std::vector<InputRace>> DecodeInputRaces(QByteArrayView blob);
QByteArray EncodeInputValues(const std::vector<double>& values);
// Nothing when the blob is not one of `count` values.
std::optional<std::vector<double>> DecodeInputValues(QByteArrayView blob, std::size_t count);

} // namespace rfpro
