// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One runner's figures as their parts. The ranking builder computes every base index, total and
// pick value through ComputeIndex and ComputePick, and ExplainRunner shows what those same two
// functions did for a runner, part by part with where each value came from; so what is explained
// is always what was computed. Everything here is pure: the caller gathers the values (from the
// ranking's passes, or from the store after a ranking) and nothing is read or written.

#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace rfpro {

// A stored value as a number for the figures. Null, blank or text that is not a number reads as
// 0, so a runner with a gap in its data gets figures from what it has and no other runner is
// touched; text reads its leading number.
double FigureValue(const QVariant& value);
// Null, or text that is empty after trimming: a rating that is not there.
bool IsBlankValue(const QVariant& value);

// What a runner's base index, total and pick value are computed from: the values the ranking's
// earlier passes have put in place by the time it reaches the runner.
struct RunnerInputs
{
    bool rated = false;             // RATING is not blank
    double rating = 0;              // RATING as a number (0 when blank)
    double odds = 0;                // predicted win odds; 0 when the runner has none
    double front = 0;               // TNIGE
    double stalk = 0;               // TSENKO
    double margin = 0;              // 前走タイム差
    double jockeyFigure = -1;       // 騎手万指数; -1 for a jockey without a figure at the venue
    int ratingRank = 0;             // RT順位
    int popularity = 0;             // 人気順位
    std::array<double, 5> points{}; // 加算1 to 加算5
};

// The inputs from a runner's columns as the ranking's view Q_DEN2 names them; `field` gives the
// value of a column by name (a row of the store, or the ranking's own copy of one).
template <typename Field>
RunnerInputs RunnerInputsFrom(const Field& field)
{
    RunnerInputs in;
    const QVariant rating = field(QStringLiteral("RATING"));
    in.rated = !IsBlankValue(rating);
    in.rating = FigureValue(rating);
    in.odds = FigureValue(field(QStringLiteral("odds")));
    in.front = FigureValue(field(QStringLiteral("TNIGE")));
    in.stalk = FigureValue(field(QStringLiteral("TSENKO")));
    in.margin = FigureValue(field(QStringLiteral("前走タイム差")));
    in.jockeyFigure = FigureValue(field(QStringLiteral("騎手万指数")));
    in.ratingRank = int(FigureValue(field(QStringLiteral("RT順位"))));
    in.popularity = int(FigureValue(field(QStringLiteral("人気順位"))));
    static const QString points[5] = {QStringLiteral("加算1"), QStringLiteral("加算2"), QStringLiteral("加算3"),
                                      QStringLiteral("加算4"), QStringLiteral("加算5")};
    for (std::size_t k = 0; k < 5; ++k)
        in.points[k] = FigureValue(field(points[k]));
    return in;
}

// Which popularity adjustment fired.
enum class FavouriteRule
{
    None,
    Favourite,    // 人気順位 1 below odds of 8: +250
    FirstThree,   // 人気順位 2 or 3 below odds of 8: +200
};

struct IndexParts
{
    int frontDigit = 0;         // min(TNIGE, 9)
    int stalkDigit = 0;         // min(TSENKO, 9)
    int styleNumber = 0;        // the two digits read as a number
    double styleBonus = 0;      // styleNumber when it is 10 or more, else 0
    double cappedJockey = 0;    // the jockey figure, 100 at most
    double sum = 0;             // RATING + styleBonus + cappedJockey - 前走タイム差
    FavouriteRule favouriteRule = FavouriteRule::None;
    double favouriteBonus = 0;  // +250, +200 or 0
    double lowRatingPenalty = 0; // -200 for a first-three favourite of rating rank 9 or worse
    double rankBonus = 0;       // +10 for rating rank 8 or worse
    double x = 0;               // sum with the three adjustments
    double base = 0;            // x / 10: 基準指数
    double total = 0;           // base + 加算1 to 加算5: 総合率
};

// The base index and the total of a rated runner.
IndexParts ComputeIndex(const RunnerInputs& in);

enum class PickRule
{
    Favourites,     // 人気順位 1 or 2: 2000 + RATING, whatever the rating rank
    RatingRank3,    // 1000 + RATING
    RatingRank1To7, // 500 + RATING + odds
    Other,          // RATING - odds
};

struct PickParts
{
    PickRule rule = PickRule::Other;
    double raw = 0;  // before rounding
    qint64 pick = 0; // rounded, a half to the even neighbour: WP
};

// The pick value of any runner, rated or not.
PickParts ComputePick(const RunnerInputs& in);

// Why a runner has no computed index.
enum class RankingState
{
    Ranked,
    NoRaceOdds,  // its race has no predicted odds: the per-race passes never reached it
    BlankRating, // passed over by the rating and index passes
    Debut,       // a debut race: the database's clearing query set its figures back to 0
};

// The user's mark (MY_data) for one of the runner's horse, jockey, trainer and sire.
struct MarkInfo
{
    bool present = false;
    QString name;
    int level = 0;
    int points = 0;
};

// Everything a runner's breakdown shows, as the store holds it after a ranking.
struct RunnerRecord
{
    RunnerInputs inputs;
    QString ratingText;          // RATING as stored
    bool hasOdds = false;        // the runner has predicted odds
    bool raceHasOdds = false;    // its race has predicted odds
    bool debut = false;          // its race is a debut race
    QString venue;
    QString jockeyCode;
    int pattern = 0;             // oddsptn
    double ratingRate = 0;       // RT率
    double popularityRate = 0;   // 人気率
    int jockeyRank = 0;          // 騎手万指数no
    double storedBase = 0;       // 基準指数
    double storedTotal = 0;      // 総合率
    qint64 storedPick = 0;       // WP
    int pickRank = 0;            // WP順位
    std::array<MarkInfo, 4> marks; // horse, jockey, trainer, sire
};

// One line of a breakdown: the part, its value as text and where the value came from.
struct BreakdownLine
{
    QString part;
    QString value;
    QString source;
};

struct Breakdown
{
    RankingState state = RankingState::Ranked;
    std::optional<IndexParts> index; // computed for a ranked runner
    std::optional<PickParts> pick;   // computed unless a debut race cleared it
    // 基準指数 and 総合率 as the race card shows them.
    QString baseShown;
    QString totalShown;
    std::vector<BreakdownLine> lines;
};

Breakdown ExplainRunner(const RunnerRecord& runner);

// The runner's state from what its race is and what it has.
RankingState StateOf(const RunnerRecord& runner);

// "0.0" for 基準指数 and a plain number for 総合率: the race card's two forms.
QString BaseIndexText(double base);
QString TotalText(double total);

} // namespace rfpro
