// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/oddsgap.h"

#include "codes/numberformat.h"
#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "rating/breakdown.h"

#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Total ranks 1 through this value are the only ones that can be flagged 妙味あり.
constexpr int kUnderratedRanks = 4;
// Ranks from this value downward can be flagged 過剰人気, so ranks 5 to 7 are never flagged either
// way.
constexpr int kOverratedRank = 8;
// Odds are tenths, so a ratio that should meet its threshold exactly (6.3 against 4.2) may miss
// it by a rounding error of the division.
constexpr double kSlack = 1e-9;

// An absent or blank setting returns the fallback silently. Text that does not parse, or parses to
// zero, a negative number, infinity or NaN, also returns the fallback but warns first. For
// example, UnderratedRatio=abc keeps 1.5.
double readRatio(const QString& key, double fallback)
{
    const QString text = ReadSetting(u"Analysis"_s, key, QString()).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok && value > 0 && std::isfinite(value))
        return value;
    // The tooltips read the ratios at every hover: a wrong value is told once, not every time.
    static QSet<QString> told;
    // The remembered entry is key=text. Correcting one wrong value to a different wrong value
    // warns again, while the same wrong value is reported once per process.
    if (!told.contains(key + u'=' + text)) {
        told.insert(key + u'=' + text);
        ShowMessage(u"設定 [Analysis] "_s + key + u" の値「"_s + text + u"」は正の数ではありません。既定の"_s
                    + QString::number(fallback) + u"を使います。"_s,
                    u"設定"_s, MsgIcon::Warning);
    }
    return fallback;
}

QString oddsText(const std::optional<double>& odds)
{
    // One decimal through the "0.0" pattern, so odds 4.2 print as "4.2"; absent odds leave the
    // cell empty.
    return odds ? FormatNumber(*odds, u"0.0") : QString();
}

} // namespace

GapThresholds ReadGapThresholds()
{
    // The struct's defaults serve as the fallbacks, so a missing or bad key keeps 1.5 or 0.67.
    GapThresholds t;
    t.underrated = readRatio(u"UnderratedRatio"_s, t.underrated);
    t.overrated = readRatio(u"OverratedRatio"_s, t.overrated);
    return t;
}

QString ValueFlagText(ValueFlag flag)
{
    switch (flag) {
    case ValueFlag::Underrated:
        return u"妙味あり"_s;
    case ValueFlag::Overrated:
        return u"過剰人気"_s;
    case ValueFlag::None:
        break;
    }
    // ValueFlag::None, and any value outside the enum, fall through to empty text.
    return {};
}

OddsGap GapOf(std::optional<double> predicted, std::optional<double> real, int totalRank, bool ranked,
              const GapThresholds& thresholds)
{
    OddsGap g;
    // The checks run in order. With no real odds, nothing is set. With real odds of 0 or less, the
    // runner is scratched and has no gap. A missing or non-positive prediction leaves no gap,
    // which also keeps the division from dividing by zero.
    if (!real)
        return g;
    if (*real <= 0) {
        g.scratched = true;
        return g;
    }
    if (!predicted || *predicted <= 0)
        return g;
    // The gap is computed even for unranked runners; only the flag below needs a rank.
    g.gap = *real / *predicted;
    if (!ranked || totalRank < 1)
        return g;
    // Example: predicted 4.2, real 6.3, rank 2 gives a gap of 1.5 up to rounding, which passes 1.5
    // − kSlack, so the runner is 妙味あり. Predicted 10.0, real 6.0, rank 9 gives 0.6 ≤ 0.67, so the
    // runner is 過剰人気.
    if (totalRank <= kUnderratedRanks && *g.gap >= thresholds.underrated - kSlack)
        g.flag = ValueFlag::Underrated;
    else if (totalRank >= kOverratedRank && *g.gap <= thresholds.overrated + kSlack)
        g.flag = ValueFlag::Overrated;
    return g;
}

QString GapText(const OddsGap& gap)
{
    // Scratched is checked first, so "取消" wins even though such a runner never has a gap.
    // Otherwise 1.5 prints as "1.50".
    if (gap.scratched)
        return u"取消"_s;
    return gap.gap ? QString::number(*gap.gap, 'f', 2) : QString();
}

namespace {

// Every runner of the day, or of one race; the real odds are found as the race card finds them:
// by date, venue and race number of the race row, beside the predicted odds by race code.
std::vector<ValueRunner> valueList(const GapThresholds& thresholds, const QString& raceCode)
{
    // A null code means the whole day. RaceValueList turns a null argument into an empty string so
    // that it is never read as "all races".
    const QString where = raceCode.isNull() ? QString() : u"WHERE d2.RACECD = ? "_s;
    // Predicted odds come from K_odds round 0, matched by race code. Real odds come from round 1,
    // matched by a YYYYMMDD date built from ne/ga/hi, the venue, the race number and the horse
    // number. The LEFT JOINs keep runners that lack odds or a T_kaisaiti row. Sorting on 総合率
    // descending within each race code is what the rank counter below relies on.
    db::Snapshot rows = gDb->snapshot(
        u"SELECT d1.basyo AS basyo, d1.RACE AS RACE, d1.JYOKEN1 AS JYOKEN1, d2.RACECD AS RACECD, "
        "d2.umaban AS umaban, d2.KBAMEI AS KBAMEI, d2.RATING AS RATING, o0.odds AS predicted, o1.odds AS real, "
        "EXISTS (SELECT 1 FROM K_odds AS k WHERE k.kaisu = 0 AND k.RACECD = d2.RACECD) AS raceHasOdds "
        "FROM W_DEN2 AS d2 JOIN W_DEN1 AS d1 ON d1.RACECD = d2.RACECD "
        "LEFT JOIN T_kaisaiti AS t ON t.kaisaiti = d1.basyo "
        "LEFT JOIN K_odds AS o0 ON o0.RACECD = d2.RACECD AND o0.umaban = d2.umaban AND o0.kaisu = 0 "
        "LEFT JOIN K_odds AS o1 ON o1.kaisu = 1 AND o1.ymd = printf('%04d%02d%02d', d1.ne, d1.ga, d1.hi) "
        "AND o1.basyo = d1.basyo AND o1.rno = CAST(d1.RACE AS INTEGER) AND o1.umaban = d2.umaban "_s
            + where + u"ORDER BY t.kno, d2.RACECD, d2.総合率 DESC, d2.umaban"_s,
        raceCode.isNull() ? std::vector<QVariant>{} : std::vector<QVariant>{raceCode});
    std::vector<ValueRunner> runners;
    runners.reserve(rows.recordCount());
    QString race;
    int rank = 0;
    auto odds = [&rows](const QString& column) {
        const QVariant value = rows.field(column);
        return value.isNull() ? std::optional<double>() : std::optional<double>(value.toDouble());
    };
    for (; !rows.eof(); rows.moveNext()) {
        ValueRunner r;
        r.raceCode = rows.field(u"RACECD"_s).toString();
        // Rows of one race arrive consecutively and highest total first, so the counter restarts
        // at each new code. For example, A, A, A, B gives 1, 2, 3, 1. Equal totals get consecutive
        // ranks in horse-number order.
        rank = r.raceCode == race ? rank + 1 : 1;
        race = r.raceCode;
        r.venue = rows.field(u"basyo"_s).toString();
        r.race = int(FigureValue(rows.field(u"RACE"_s)));
        r.umaban = rows.field(u"umaban"_s).toInt();
        r.name = rows.field(u"KBAMEI"_s).toString().trimmed();
        r.predicted = odds(u"predicted"_s);
        r.real = odds(u"real"_s);
        r.totalRank = rank;
        // Only debut, raceHasOdds and rated are set before StateOf. That is enough to tell whether
        // the ranking computed a total, which decides whether a flag is allowed.
        RunnerRecord state;
        state.debut = rows.field(u"JYOKEN1"_s).toString() == u"00001";
        state.raceHasOdds = rows.field(u"raceHasOdds"_s).toBool();
        state.inputs.rated = !IsBlankValue(rows.field(u"RATING"_s));
        r.ranked = StateOf(state) == RankingState::Ranked;
        r.gap = GapOf(r.predicted, r.real, r.totalRank, r.ranked, thresholds);
        runners.push_back(std::move(r));
    }
    return runners;
}

} // namespace

std::vector<ValueRunner> DayValueList(const GapThresholds& thresholds)
{
    return valueList(thresholds, QString());
}

std::vector<ValueRunner> RaceValueList(const GapThresholds& thresholds, const QString& raceCode)
{
    // An empty code matches no race, so a null argument yields an empty list rather than the whole
    // day.
    return valueList(thresholds, raceCode.isNull() ? u""_s : raceCode);
}

QStringList ValueLines(const std::vector<ValueRunner>& runners, bool all)
{
    // The title line is always present, even when no runner qualifies.
    QStringList lines{u"場所\tR\t馬番\t馬名\t予想単勝\tリアル単勝\t乖離\t総合順位\t判定"_s};
    for (const ValueRunner& r : runners) {
        if (!all && r.gap.flag == ValueFlag::None)
            continue;
        lines << QStringList{r.venue,
                             QString::number(r.race),
                             QString::number(r.umaban),
                             r.name,
                             oddsText(r.predicted),
                             oddsText(r.real),
                             GapText(r.gap),
                             r.ranked ? QString::number(r.totalRank) : QString(),
                             ValueFlagText(r.gap.flag)}
                     .join(u'\t');
    }
    return lines;
}

void PrintValueList(bool all, QTextStream& out, QTextStream& err)
{
    // The thresholds are reread from the settings on each call, so edited ratios take effect at
    // the next run.
    const std::vector<ValueRunner> runners = DayValueList(ReadGapThresholds());
    for (const QString& line : ValueLines(runners, all))
        out << line << '\n';
    // Without the real odds nothing can be flagged: say what to do rather than print an empty list.
    const bool anyReal = std::any_of(runners.begin(), runners.end(), [](const ValueRunner& r) { return r.real.has_value(); });
    if (!anyReal) {
        // `out` is flushed before writing to `err`, so on a shared terminal the hint appears after
        // the list. The hint is printed even with --all, because it depends only on whether any
        // real odds exist.
        out.flush();
        err << u"rfpro value: リアル単勝がまだありません。メイン画面の「単勝」か rfpro odds で取得してから"
               "実行してください。\n"_s;
    }
}

} // namespace rfpro
