// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/racedetail.h"

#include "rating/ranking.h"

#include "history/historyreport.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Text and background colours, as HTML colour strings, of one bet type's title cell in the
// formations table. kTitles holds one entry per bet type, indexed like the type loop in
// RaceDetailHtml.
struct TitleColours
{
    const char* text;
    const char* background;
};
// The formations grid's titles: quinella, trio, exacta, trifecta.
constexpr TitleColours kTitles[kBetTypes] = {
    {"#ffffff", "#ff0080"}, {"#ffffff", "#0000ff"}, {"#000000", "#ffff00"}, {"#ffffff", "#ff8000"}};

// Groups the digits in the Japanese locale and appends 円, so 12345 becomes "12,345円".
QString yen(qint64 amount)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(amount) + u"円"_s;
}

// Joins the first LineCount(type) horse numbers. An arrow is used only for an ordered three-line
// type, so {3, 7, 12} there reads "3→7→12"; every other type is joined with hyphens.
QString combinationText(int type, const Combination& c)
{
    QStringList parts;
    for (int i = 0; i < LineCount(type); ++i)
        parts << QString::number(c.horses[std::size_t(i)]);
    return parts.join(IsOrdered(type) && LineCount(type) == 3 ? u"→"_s : u"-"_s);
}

// Text from the stored race and fixed messages goes through this before entering the HTML. Status
// strings that carry their own markup are added without it.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString RaceDetailHtml(const HistoryRace& race, const std::vector<HistoryRunner>& runners, const RaceResult& result,
                       const RaceOutcome& outcome)
{
    // A type whose first line entry is 0 is not bought. Both the status choice and the payout
    // stars test this.
    const BetLines lines = LinesFromKaime(race.kaime);
    QString html = u"<html><body>"_s;
    // ymd is split by position as four, two and two characters, with slashes between them,
    // followed by venue, race number with R, and name.
    QString heading = race.ymd.left(4) + u'/' + race.ymd.mid(4, 2) + u'/' + race.ymd.mid(6, 2) + u' ' + race.basyo
                    + u' ' + QString::number(race.rno) + u"R "_s + race.name;
    QStringList facts;
    const QString className = RaceClassName(race.raceClass);
    if (!className.isEmpty())
        facts << className;
    // Pattern 0 adds nothing. Otherwise its meaning follows in full-width parentheses, but only
    // when that meaning is not empty.
    if (race.pattern != 0)
        facts << u"パターン"_s + QString::number(race.pattern)
                     + (OddsPatternMeaning(race.pattern).isEmpty() ? QString()
                                                                    : u"（"_s + OddsPatternMeaning(race.pattern) + u"）"_s);
    if (!race.start.isEmpty())
        facts << u"発走 "_s + race.start;
    facts << QString::number(race.runners) + u"頭"_s;
    // The finish order is shown only for a settled or cancelled race. Any other race gets the note
    // that there are no payouts yet.
    html += u"<h3>"_s + escaped(heading) + u"</h3><p>"_s + escaped(facts.join(u"　"_s)) + u"<br>着順："_s
          + escaped(result.settled || result.cancelled ? FinishText(result) : u"未確定（払戻がまだありません）"_s);
    // A cancelled race refunds everything. A settled race without the known-scratched flag cannot
    // tell whether any horse was withdrawn, so refunds stay unknown.
    if (result.cancelled)
        html += escaped(u"（レース中止：全額返還）"_s);
    else if (result.settled && !result.scratchedKnown)
        html += u"<br>"_s + escaped(u"返還不明（このレースの単勝オッズがないため、出走取消・除外がわかりません）"_s);
    html += u"</p>"_s;

    html += u"<table cellspacing='0' cellpadding='3' border='1'>"_s;
    for (int type = 0; type < kBetTypes; ++type) {
        const BetResult& bet = result.bets[std::size_t(type)];
        const BetOutcome& o = outcome[std::size_t(type)];
        // The checks run in order and the first match wins. A settled, sold, well-formed type that
        // is not counted leaves the status empty.
        QString status;
        if (lines[std::size_t(type)][0] == 0)
            status = u"買いなし"_s;
        else if (result.cancelled)
            status = QString::number(o.refunded) + u"点 返還"_s;
        else if (!result.settled)
            status = u"未確定"_s;
        else if (bet.malformed)
            status = u"<font color='#c00000'>組番が読めないため集計外</font>"_s;
        else if (!bet.sold)
            status = u"発売なし"_s;
        else if (o.counted)
            status = QString::number(o.tickets) + u"点 "_s + yen(o.stake)
                   + (o.payback > 0 ? u" <b><font color='#c00000'>的中 "_s + yen(o.payback) + u"</font></b>"_s
                                    : u" はずれ"_s);
        // Refunds of a settled race are added after any status, with a separator only when there
        // is already text.
        if (result.settled && o.refunded > 0)
            status += (status.isEmpty() ? QString() : u"　"_s) + QString::number(o.refunded) + u"点 返還"_s;
        html += u"<tr><td style='color:"_s + QString::fromLatin1(kTitles[type].text) + u"; background-color:"_s
              + QString::fromLatin1(kTitles[type].background) + u"'><b>"_s + BetTypeName(type) + u"</b></td><td>"_s
              + status + u"</td></tr>"_s;
        // kaime holds four slots per bet type, and only the three after type*4 are read here. Type
        // 2 reads slots 9 to 11; empty lines are skipped.
        for (int line = 0; line < 3; ++line) {
            const QString text = race.kaime[std::size_t(type * 4 + 1 + line)];
            if (text.isEmpty())
                continue;
            html += u"<tr><td colspan='2' style='color:#80ffff; background-color:#000000'>"_s + escaped(text)
                  + u"</td></tr>"_s;
        }
        QStringList payouts;
        for (const Combination& c : bet.winning) {
            QString entry = combinationText(type, c) + u' ' + yen(c.payout);
            // A winning combination gets a star and is set in red when the bought lines hold it as
            // a ticket. Types not bought never get the mark.
            if (lines[std::size_t(type)][0] != 0 && Scorer::isTicket(type, lines[std::size_t(type)], c.horses))
                entry = u"<b><font color='#c00000'>★"_s + entry + u"</font></b>"_s;
            payouts << entry;
        }
        if (!payouts.isEmpty())
            html += u"<tr><td>払戻</td><td>"_s + payouts.join(u"　"_s) + u"</td></tr>"_s;
    }
    html += u"</table>"_s;

    if (!runners.empty()) {
        html += u"<p><table cellspacing='0' cellpadding='2' border='1'><tr><th>総合順位</th><th>馬番</th><th>馬名</th>"
                "<th>総合率</th><th>WP</th><th>WP順位</th><th>人気</th><th>予想オッズ</th><th>着順</th></tr>"_s;
        for (const HistoryRunner& h : runners) {
            QString finish;
            const bool inSet = h.umaban >= 1 && h.umaban <= 18;
            // Horses outside 1 to 18 skip both bit tests. A withdrawal comes before a win.
            // Otherwise the place is the 1-based position in firstThree, so with {5, 2, 9} horse 9
            // shows 3. Number 0 never matches.
            if (inSet && (result.scratched >> h.umaban & 1u)) {
                finish = u"取消"_s;
            } else if (inSet && (result.winnerSet >> h.umaban & 1u)) {
                finish = result.deadHeat > 1 ? u"1同着"_s : u"1"_s;
            } else {
                const auto at = std::find(result.firstThree.begin(), result.firstThree.end(), h.umaban);
                if (h.umaban != 0 && at != result.firstThree.end())
                    finish = QString::number(at - result.firstThree.begin() + 1);
            }
            // A totalRank of 0 shows as an empty cell.
            html += u"<tr><td align='right'>"_s + (h.totalRank ? QString::number(h.totalRank) : QString())
                  + u"</td><td align='right'>"_s + QString::number(h.umaban) + u"</td><td>"_s + escaped(h.name)
                  + u"</td><td align='right'>"_s + QString::number(h.total, 'f', 1) + u"</td><td align='right'>"_s
                  + QString::number(h.wp) + u"</td><td align='right'>"_s + QString::number(h.wpRank)
                  + u"</td><td align='right'>"_s + QString::number(h.popularity) + u"</td><td align='right'>"_s
                  + QString::number(h.odds, 'f', 1) + u"</td><td align='center'>"_s + finish + u"</td></tr>"_s;
        }
        html += u"</table></p>"_s;
    }
    html += u"</body></html>"_s;
    return html;
}

} // namespace rfpro
