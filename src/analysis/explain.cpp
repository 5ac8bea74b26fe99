// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/explain.h"

#include "db/store.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

// Looks up the venue's code prefix in T_kaisaiti and appends the race number padded to two digits.
// For example, prefix P and race 7 give "P07". The range check sits in the same test as the
// lookup, so a race number outside 1 to 99 returns empty even when the venue exists. A three-digit
// race would not fit the two-digit suffix.
QString FindRaceCode(const QString& venue, int race)
{
    db::Snapshot prefix = gDb->snapshot(u"SELECT RACECD FROM T_kaisaiti WHERE kaisaiti = ?"_s, {venue});
    if (prefix.eof() || race < 1 || race > 99)
        return {};
    // The prefix is trimmed before the suffix is appended, so padding in the stored prefix cannot
    // end up inside the code.
    const QString code = prefix.field(0).toString().trimmed() + QString::number(race).rightJustified(2, u'0');
    // A prefix the table knows still yields empty unless W_DEN1 holds the built code. The caller
    // therefore needs one emptiness test for an unknown venue, an unknown race and a race not on
    // the imported day.
    return gDb->snapshot(u"SELECT RACECD FROM W_DEN1 WHERE RACECD = ?"_s, {code}).eof() ? QString() : code;
}

std::optional<RunnerRecord> LoadRunnerRecord(const QString& raceCode, int umaban)
{
    // Joins Q_DEN2 and W_DEN2 on both race code and horse number. The aliases give the W_DEN2
    // figures fixed column names beside q.*. A runner missing from either table yields no row, and
    // so nullopt.
    db::Snapshot row = gDb->snapshot(
        u"SELECT q.*, d.RT率 AS RT率, d.人気率 AS 人気率, d.騎手万指数no AS 騎手万指数no, d.oddsptn AS oddsptn, "
        "d.基準指数 AS 基準指数, d.総合率 AS 総合率, d.WP順位 AS WP順位 "
        "FROM Q_DEN2 AS q JOIN W_DEN2 AS d ON d.RACECD = q.RACECD AND d.umaban = q.umaban "
        "WHERE q.RACECD = ? AND q.umaban = ?"_s,
        {raceCode, umaban});
    if (row.eof())
        return std::nullopt;
    RunnerRecord r;
    // The lambda reads from `row` by reference. This works only because RunnerInputsFrom is called
    // while the snapshot is still alive and positioned on this runner.
    r.inputs = RunnerInputsFrom([&row](const QString& column) { return row.field(column); });
    r.ratingText = row.field(u"RATING"_s).toString();
    // A NULL odds column means no odds; any non-NULL value, zero included, counts as having odds.
    r.hasOdds = !row.isNull(u"odds"_s);
    r.venue = row.field(u"basyo"_s).toString();
    r.jockeyCode = row.field(u"BKISYCD"_s).toString();
    // int() and qint64() truncate the figures toward zero, so a stored 3.7 becomes rank 3.
    r.pattern = int(FigureValue(row.field(u"oddsptn"_s)));
    r.ratingRate = FigureValue(row.field(u"RT率"_s));
    r.popularityRate = FigureValue(row.field(u"人気率"_s));
    r.jockeyRank = int(FigureValue(row.field(u"騎手万指数no"_s)));
    r.storedBase = FigureValue(row.field(u"基準指数"_s));
    r.storedTotal = FigureValue(row.field(u"総合率"_s));
    r.storedPick = qint64(FigureValue(row.field(u"WP"_s)));
    r.pickRank = int(FigureValue(row.field(u"WP順位"_s)));

    // The clearing query of debut races picks them by this class.
    r.debut = !gDb->snapshot(u"SELECT 1 FROM W_DEN1 WHERE RACECD = ? AND JYOKEN1 = '00001'"_s, {raceCode}).eof();
    // The ranking takes its races from the predicted odds.
    r.raceHasOdds = !gDb->snapshot(u"SELECT 1 FROM K_odds WHERE kaisu = 0 AND RACECD = ? LIMIT 1"_s, {raceCode}).eof();

    // The four codes are ordered as MY_data's 区分 1 to 4. Iteration k queries 区分 k+1 and fills
    // marks[k]; a code with no MY_data row leaves that mark at its default.
    const QString codes[4] = {row.field(u"UMACD"_s).toString(), r.jockeyCode, row.field(u"BKYUSCD"_s).toString(),
                              row.field(u"SYUBOCD"_s).toString()};
    for (int k = 0; k < 4; ++k) {
        db::Snapshot mark =
            gDb->snapshot(u"SELECT 名称, ランク, ポイント FROM MY_data WHERE 区分 = ? AND CODE = ?"_s, {k + 1, codes[k]});
        if (!mark.eof()) {
            r.marks[std::size_t(k)] = {true, mark.field(0).toString(), int(FigureValue(mark.field(1))),
                                       int(FigureValue(mark.field(2)))};
        }
    }
    return r;
}

std::optional<Breakdown> ExplainStoredRunner(const QString& raceCode, int umaban)
{
    const std::optional<RunnerRecord> record = LoadRunnerRecord(raceCode, umaban);
    // A missing runner passes through as nullopt; query failures are not caught here but propagate
    // from LoadRunnerRecord.
    if (!record)
        return std::nullopt;
    return ExplainRunner(*record);
}

// An empty breakdown gives an empty list. There is no header line, so every line has exactly three
// tab-separated fields.
QStringList BreakdownLines(const Breakdown& breakdown)
{
    QStringList lines;
    for (const BreakdownLine& line : breakdown.lines)
        lines << line.part + u'\t' + line.value + u'\t' + line.source;
    return lines;
}

// Plain substring replacement, case-sensitive, applied pair by pair in table order, so every
// occurrence of each internal name is rewritten. The table is static and built once.
QString PlainWords(const QString& text)
{
    // The store's table and column names, as a handicapper would say them.
    static const std::pair<const char16_t*, const char16_t*> words[] = {
        {u"TNIGE", u"逃げ"},
        {u"TSENKO", u"先行"},
        {u"S1_騎手sub", u"騎手の成績表"},
        {u"T_指数 識別R・", u"RT率の表："},
        {u"T_指数 識別N・", u"人気率の表："},
        {u"騎手万指数no", u"騎手万指数の順位"},
    };
    QString plain = text;
    for (const auto& [internal, said] : words)
        plain.replace(QString::fromUtf16(internal), QString::fromUtf16(said));
    return plain;
}

QString BreakdownToolTip(const QString& heading, const Breakdown& breakdown)
{
    // The heading is HTML-escaped here; later cells are escaped after PlainWords. Text containing
    // < or & therefore shows as text instead of being taken as markup.
    QString html = u"<b>"_s + heading.toHtmlEscaped() + u"</b><table cellspacing=\"0\" cellpadding=\"1\">"_s;
    for (const BreakdownLine& line : breakdown.lines) {
        // Only the three headline figures are bolded; every other part's value is shown plain.
        const bool figure = line.part == u"基準指数" || line.part == u"総合率" || line.part == u"WP";
        const QString value = figure ? u"<b>"_s + line.value.toHtmlEscaped() + u"</b>"_s : line.value.toHtmlEscaped();
        html += u"<tr><td>"_s + PlainWords(line.part).toHtmlEscaped() + u"</td><td align=\"right\">&nbsp;"_s + value
              + u"&nbsp;</td><td nowrap>"_s + PlainWords(line.source).toHtmlEscaped() + u"</td></tr>"_s;
    }
    return html + u"</table>"_s;
}

int PrintExplainedRunner(const QString& venue, int race, int umaban, QTextStream& out, QTextStream& err)
{
    const QString code = FindRaceCode(venue, race);
    // Both failures return 1 but with different messages. Here the venue or race is not on the
    // day; further down, the race exists but has no such horse number.
    if (code.isEmpty()) {
        err << u"rfpro explain: 取り込んだ日に「"_s << venue << u"」の"_s << race << u"Rはありません。\n"_s;
        return 1;
    }
    const std::optional<Breakdown> breakdown = ExplainStoredRunner(code, umaban);
    if (!breakdown) {
        err << u"rfpro explain: "_s << venue << race << u"Rに馬番"_s << umaban << u"の馬はいません。\n"_s;
        return 1;
    }
    // Only the raw BreakdownLines are printed, without PlainWords, so the command line shows the
    // store's own names.
    for (const QString& line : BreakdownLines(*breakdown))
        out << line << '\n';
    return 0;
}

} // namespace rfpro
