// SPDX-License-Identifier: GPL-3.0-or-later
#include "rating/breakdown.h"

#include "codes/codenames.h"
#include "codes/numberformat.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

double FigureValue(const QVariant& value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return LeadingNumber(value.toString());
    return value.toDouble();
}

bool IsBlankValue(const QVariant& value)
{
    // A non-string value converts to text first, so a stored numeric 0 becomes "0" and counts as
    // present, not blank.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// The order of the arithmetic is part of the figures: the stored values are compared with what a
// breakdown recomputes, so every step adds in the same order as it always has.
IndexParts ComputeIndex(const RunnerInputs& in)
{
    IndexParts p;
    // The cap applies only above 100; the -1 of a jockey without a figure passes through unchanged
    // and lowers the sum by 1.
    p.cappedJockey = in.jockeyFigure > 100 ? 100 : in.jockeyFigure;
    // int() drops the fraction, so a TNIGE of 2.7 gives 2, and the cap keeps each part to one
    // digit.
    p.frontDigit = std::min(int(in.front), 9);
    p.stalkDigit = std::min(int(in.stalk), 9);
    // Example: TNIGE 1 and TSENKO 3 give 13, which is at least 10 and so adds 13; TNIGE 0 and
    // TSENKO 5 give 5, which adds 0.
    p.styleNumber = p.frontDigit * 10 + p.stalkDigit;
    p.styleBonus = p.styleNumber >= 10 ? p.styleNumber : 0;
    p.sum = in.rating + p.styleBonus + p.cappedJockey - in.margin;
    double x = p.sum;
    const bool firstThree = in.popularity >= 1 && in.popularity <= 3;
    // The first favourite is tested first so it takes 250 and not 200, and the else keeps the two
    // bonuses from stacking.
    if (in.popularity == 1 && in.odds < 8) {
        p.favouriteRule = FavouriteRule::Favourite;
        p.favouriteBonus = 250;
        x += 250;
    } else if (firstThree && in.odds < 8) {
        p.favouriteRule = FavouriteRule::FirstThree;
        p.favouriteBonus = 200;
        x += 200;
    }
    // This penalty stands apart from the bonus: a second favourite at odds 6 with rating rank 9
    // gets +200, then -200, then +10 below, a net +10.
    if (firstThree && in.ratingRank >= 9) {
        p.lowRatingPenalty = -200;
        x -= 200;
    }
    if (in.ratingRank >= 8) {
        p.rankBonus = 10;
        x += 10;
    }
    p.x = x;
    // Example: x of 1234 gives a base of 123.4, and each of 加算1 to 加算5 is then added in order.
    p.base = x / 10;
    p.total = p.base;
    for (double points : in.points)
        p.total += points;
    return p;
}

PickParts ComputePick(const RunnerInputs& in)
{
    PickParts p;
    // Rank 3 is tested before the 1 to 7 range, so it takes 1000 + RATING, not 500 + RATING +
    // odds.
    if (in.ratingRank == 3) {
        p.rule = PickRule::RatingRank3;
        p.raw = 1000 + in.rating;
    } else if (in.ratingRank >= 1 && in.ratingRank <= 7) {
        p.rule = PickRule::RatingRank1To7;
        p.raw = 500 + in.rating + in.odds;
    } else {
        p.rule = PickRule::Other;
        p.raw = in.rating - in.odds;
    }
    // This test comes last and overrides whichever rule the rating rank chose.
    if (in.popularity == 1 || in.popularity == 2) {
        p.rule = PickRule::Favourites;
        p.raw = 2000 + in.rating;
    }
    // Under the default rounding mode nearbyint sends halves to the even neighbour: 512.5 gives
    // 512 and 513.5 gives 514.
    p.pick = qint64(std::nearbyint(p.raw));
    return p;
}

QString BaseIndexText(double base)
{
    return FormatNumber(base, u"0.0");
}

QString TotalText(double total)
{
    // Fifteen significant digits hide binary noise, so 123.4 + 5 prints as 128.4, and trailing
    // zeros are dropped.
    return QString::number(total, 'g', 15);
}

RankingState StateOf(const RunnerRecord& runner)
{
    // Debut is tested first, so a debut race without predicted odds still reports Debut.
    if (runner.debut)
        return RankingState::Debut;
    if (!runner.raceHasOdds)
        return RankingState::NoRaceOdds;
    if (!runner.inputs.rated)
        return RankingState::BlankRating;
    return RankingState::Ranked;
}

namespace {

QString num(double value)
{
    return QString::number(value, 'g', 12);
}

QString signedNum(double value)
{
    // Only positive values get a '+'; zero prints as 0 and negatives keep their own minus sign.
    return value > 0 ? u'+' + num(value) : num(value);
}

QString oddsText(double odds)
{
    return FormatNumber(odds, u"0.0");
}

// Both tables are indexed directly: kind 0 to 3 follows the marks' order of horse, jockey, trainer
// and sire, and level 0's empty entry is never read by levelName.
const char16_t* const kKindNames[4] = {u"馬", u"騎手", u"厩舎", u"種牡馬"};
const char16_t* const kLevelNames[5] = {u"", u"Ａ", u"Ｂ", u"Ｃ", u"Ｄ"};

QString levelName(int level)
{
    // A level outside 1 to 4, such as 0, prints as ランク followed by the number, giving ランク0.
    return level >= 1 && level <= 4 ? QString::fromUtf16(kLevelNames[level]) + u"ランク"_s
                                    : u"ランク"_s + QString::number(level);
}

// Where one of 加算1 to 加算4 came from: the user's mark, or why it holds what it holds. The
// stored value is what entered the total; a mark changed since counts at the next ranking.
QString pointSource(int kind, double stored, const MarkInfo& mark)
{
    const QString what = QString::fromUtf16(kKindNames[kind]);
    // Without a mark, a nonzero stored value means a mark was present when the ranking ran and was
    // removed afterwards.
    if (!mark.present) {
        return stored == 0 ? what + u"の印なし"_s
                           : what + u"の印なし（ランキング後に印が外された）"_s;
    }
    QString text = what + u'「' + mark.name + u"」"_s + levelName(mark.level) + u"（"_s
                 + QString::number(mark.points) + u"点）"_s;
    // A stored 0 against a nonzero mark means the ranking left the user's points out; any other
    // difference, such as stored 5 against 3 now, means the mark changed after the ranking.
    if (stored == 0 && mark.points != 0)
        text += u"：ランキング時はユーザーポイントなし"_s;
    else if (stored != mark.points)
        text += u"：ランキング後に変更（次のランキングで反映）"_s;
    return text;
}

QString favouriteSource(const RunnerRecord& r, const IndexParts& p)
{
    const QString facts = u"人気順位"_s + QString::number(r.inputs.popularity) + u"・予想単勝"_s
                        + oddsText(r.inputs.odds);
    switch (p.favouriteRule) {
    case FavouriteRule::Favourite:
        return facts + u"：1番人気で単勝8倍未満"_s;
    case FavouriteRule::FirstThree:
        return facts + u"：2・3番人気で単勝8倍未満"_s;
    case FavouriteRule::None:
        break;
    }
    // Once no rule has fired, a runner without odds is explained before its popularity is looked
    // at.
    if (!r.hasOdds)
        return u"予想オッズなし（人気順位なし）"_s;
    if (r.inputs.popularity >= 1 && r.inputs.popularity <= 3)
        return facts + u"：単勝8倍以上のため加算なし"_s;
    return facts + u"：3番人気までではないため加算なし"_s;
}

QString stateText(RankingState state)
{
    switch (state) {
    case RankingState::NoRaceOdds:
        return u"レースに予想オッズがないためランキング対象外"_s;
    case RankingState::BlankRating:
        return u"RATINGが空欄のため順位・指数の計算対象外"_s;
    case RankingState::Debut:
        return u"新馬戦のため指数をクリア済み（Q_新馬戦指数クリア）"_s;
    case RankingState::Ranked:
        break;
    }
    return {};
}

QString pickSource(const PickParts& p)
{
    switch (p.rule) {
    case PickRule::Favourites:
        return u"人気順位1・2：2000＋RATING"_s;
    case PickRule::RatingRank3:
        return u"RT順位3：1000＋RATING"_s;
    case PickRule::RatingRank1To7:
        return u"RT順位1〜7：500＋RATING＋予想単勝"_s;
    case PickRule::Other:
        break;
    }
    return u"その他：RATING−予想単勝"_s;
}

} // namespace

// The lines are built in display order. A ranked runner's index is recomputed through ComputeIndex
// from the same inputs the ranking used, while other runners show their stored base and total.
Breakdown ExplainRunner(const RunnerRecord& r)
{
    Breakdown b;
    b.state = StateOf(r);
    const RunnerInputs& in = r.inputs;
    auto line = [&b](const QString& part, const QString& value, const QString& source) {
        b.lines.push_back({part, value, source});
    };

    // The state line leads, so an unranked runner's breakdown opens with why nothing was computed.
    if (b.state != RankingState::Ranked)
        line(u"状態"_s, u"計算なし"_s, stateText(b.state));

    if (b.state == RankingState::Ranked) {
        const IndexParts p = ComputeIndex(in);
        b.index = p;
        b.baseShown = BaseIndexText(p.base);
        b.totalShown = TotalText(p.total);
        line(u"RATING"_s, num(in.rating), u"出馬表のRATING"_s);
        const QString style = u"TNIGE "_s + num(in.front) + u"・TSENKO "_s + num(in.stalk) + u" → "_s
                            + QString::number(p.styleNumber);
        line(u"脚質加算"_s, num(p.styleBonus),
             p.styleBonus != 0 ? style + u"（TNIGEが1以上）"_s : style + u"（10未満のため0）"_s);
        QString jockey = u"S1_騎手sub "_s + r.venue + u"・"_s + r.jockeyCode;
        if (in.jockeyFigure == -1)
            jockey += u"：データなし（−1）"_s;
        else if (in.jockeyFigure > 100)
            jockey += u"：騎手万指数"_s + num(in.jockeyFigure) + u"（上限100）"_s;
        else
            jockey += u"：騎手万指数（万馬券３連複÷10000）"_s;
        line(u"騎手万指数"_s, num(p.cappedJockey), jockey);
        // The margin is shown negated because ComputeIndex subtracts it from the sum.
        line(u"前走タイム差"_s, num(-in.margin), u"前走のタイム差（減算）"_s);
        line(u"人気加算"_s, signedNum(p.favouriteBonus), favouriteSource(r, p));
        const QString ranks = u"人気順位"_s + QString::number(in.popularity) + u"・RT順位"_s
                            + QString::number(in.ratingRank);
        line(u"人気・RT減算"_s, signedNum(p.lowRatingPenalty),
             p.lowRatingPenalty != 0 ? ranks + u"：3番人気まででRT順位9以下"_s : ranks + u"：該当なし"_s);
        line(u"RT順位加算"_s, signedNum(p.rankBonus),
             u"RT順位"_s + QString::number(in.ratingRank)
                 + (p.rankBonus != 0 ? u"：RT順位8以下"_s : u"：RT順位7以内のため加算なし"_s));
        line(u"x"_s, num(p.x), u"ここまでの合計（RATINGから前走タイム差を引き、加算・減算を足す）"_s);
        line(u"基準指数"_s, b.baseShown, u"x ÷ 10"_s);
    } else {
        // The store keeps what the ranking left: its defaults, or 0 after a debut race's clearing.
        b.baseShown = BaseIndexText(r.storedBase);
        b.totalShown = TotalText(r.storedTotal);
        line(u"基準指数"_s, b.baseShown, stateText(b.state));
    }

    // Only 加算1 to 加算4 have marks; pointSource uses k both as the kind's name index and as the
    // marks' index.
    for (int k = 0; k < 4; ++k) {
        line(u"加算"_s + QString::number(k + 1), num(in.points[std::size_t(k)]),
             pointSource(k, in.points[std::size_t(k)], r.marks[std::size_t(k)]));
    }
    line(u"加算5"_s, num(in.points[4]), u"取り込み時の値（ランキングは書き込まない）"_s);
    // b.index is set only in the ranked branch, so unranked runners explain their total by their
    // state.
    line(u"総合率"_s, b.totalShown,
         b.index ? u"基準指数＋加算1〜加算5"_s : stateText(b.state));

    if (b.state == RankingState::Ranked) {
        line(u"RT順位"_s, QString::number(in.ratingRank), u"RATINGの高い順（同じなら予想単勝の高い順）"_s);
        line(u"RT率"_s, num(r.ratingRate),
             in.rating == 0 ? u"RATINGが0のため0（参照なし）"_s
                            : u"T_指数 識別R・パターン"_s + QString::number(r.pattern) + u"・順位"_s
                                  + QString::number(in.ratingRank));
    }
    // A runner with odds in a race without them gets the "なし" line carrying the state's text.
    if (r.hasOdds && b.state != RankingState::NoRaceOdds) {
        line(u"人気順位"_s, QString::number(in.popularity), u"予想単勝の低い順（同じならRATINGの高い順）"_s);
        line(u"人気率"_s, num(r.popularityRate),
             in.odds == 0 ? u"予想単勝が0のため0（参照なし）"_s
                          : u"T_指数 識別N・パターン"_s + QString::number(r.pattern) + u"・順位"_s
                                + QString::number(in.popularity));
    } else {
        line(u"人気順位"_s, u"なし"_s, r.hasOdds ? stateText(b.state) : u"予想オッズなし"_s);
    }
    // A jockey without a figure (-1) or without a written rank shows no rank.
    if (in.jockeyFigure == -1 || r.jockeyRank == 0)
        line(u"騎手万指数no"_s, u"なし"_s, u"騎手万指数がない騎手は順位なし"_s);
    else
        line(u"騎手万指数no"_s, QString::number(r.jockeyRank), u"騎手万指数の高い順"_s);

    // A debut race shows the stored pick; every other runner recomputes it, since ComputePick
    // needs no rating.
    if (b.state == RankingState::Debut) {
        line(u"WP"_s, QString::number(r.storedPick), stateText(b.state));
    } else {
        const PickParts p = ComputePick(in);
        b.pick = p;
        // When rounding changed the value, for example a raw 512.3 becoming 512, the source names
        // the raw number.
        const bool rounded = p.raw != double(p.pick);
        line(u"WP"_s, QString::number(p.pick), rounded ? pickSource(p) + u"（"_s + num(p.raw) + u"を丸め）"_s : pickSource(p));
        line(u"WP順位"_s, QString::number(r.pickRank), u"WPの高い順（同じならRT順位の高い順）"_s);
    }
    return b;
}

} // namespace rfpro
