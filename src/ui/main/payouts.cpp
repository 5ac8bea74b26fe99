// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/payouts.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "history/historystore.h"
#include "history/payoutrow.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/cellformat.h"
#include "ui/main/racecard.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// FormatNumber patterns: kPlain for most panel payouts, kGrouped for trio and trifecta payouts and
// every tooltip amount, kRatio for the derived ratios on row 8.
constexpr QStringView kPlain = u"######";
constexpr QStringView kGrouped = u"###,###,###";
constexpr QStringView kRatio = u"####0.0";

// The panel's column pairs, left to right.
constexpr PayoutType kPanelTypes[] = {PayoutType::Win,    PayoutType::Place,  PayoutType::Bracket, PayoutType::Quinella,
                                      PayoutType::Wide,   PayoutType::Exacta, PayoutType::Trio,    PayoutType::Trifecta};
constexpr int kDerivedRow = 8; // the derived lines' row, below entry 7 of a wide

// The panel's first column of a type's pair (1, 3, ... 15).
int panelColumn(PayoutType type)
{
    // The pair starts at twice the type's index in kPanelTypes plus one: Wide sits at index 4, so
    // its combinations go in column 9 and its payouts in column 10.
    return 1 + 2 * int(std::find(std::begin(kPanelTypes), std::end(kPanelTypes), type) - std::begin(kPanelTypes));
}

// A stored combination as the panel shows it: win and place hold a horse number; the exacta
// is joined with "-" like the pairs, the trifecta with "->".
QString panelCombination(PayoutType type, const QVariant& stored)
{
    switch (type) {
    case PayoutType::Win:
    case PayoutType::Place:
        return FormatNumber(stored.toDouble(), u"##");
    case PayoutType::Bracket:
        return BracketText(stored.toString());
    case PayoutType::Trifecta:
        return HorsesText(stored.toString(), u"->"_s);
    default:
        return HorsesText(stored.toString());
    }
}

// How many combinations a type pays when no runners dead-heat: three places (two with fewer
// than eight runners) and three wides, one of everything else.
std::size_t usualCombinations(PayoutType type, int runners)
{
    // With 7 runners a place pays two combinations; with 0 runners (unknown) or 8 and more, three.
    if (type == PayoutType::Place)
        return runners > 0 && runners < 8 ? 2 : 3;
    return type == PayoutType::Wide ? 3 : 1;
}

// Unlike panelCombination, this reads win and place as horse-number codes too, and joins the
// exacta with "->" as well as the trifecta.
QString combinationText(PayoutType type, const QString& code)
{
    switch (type) {
    case PayoutType::Win:
    case PayoutType::Place:
        return HorsesText(code);
    case PayoutType::Bracket:
        return BracketText(code);
    case PayoutType::Exacta:
    case PayoutType::Trifecta:
        return HorsesText(code, u"->"_s);
    default:
        return HorsesText(code);
    }
}

// Both cells are HTML-escaped; the payout cell is right-aligned behind a non-breaking space, so it
// never touches the combination.
QString tipRow(const QString& left, const QString& right)
{
    return u"<tr><td nowrap>"_s + left.toHtmlEscaped() + u"</td><td nowrap align=\"right\">&nbsp;"_s
         + right.toHtmlEscaped() + u"</td></tr>"_s;
}

QString tipLine(const QString& text)
{
    return u"<tr><td colspan=\"2\" nowrap>"_s + text.toHtmlEscaped() + u"</td></tr>"_s;
}

// Each type owns two adjacent columns: the combination goes in col and the payout in col + 1.
void put(CellModel& panel, int col, int row, const QString& combination, const QString& payout)
{
    SetCellText(panel, col, row, combination);
    SetCellText(panel, col + 1, row, payout);
}

} // namespace

// The first two characters are read as the two brackets: "35" gives "3-5"; an empty code gives an
// empty text.
QString BracketText(const QString& code)
{
    if (code.isEmpty())
        return {};
    return code.mid(0, 1) + u'-' + code.mid(1, 1);
}

// The code is read two characters at a time, each pair as a number, then joined by separator:
// "0312" with "->" gives the numbers 3 and 12 around "->".
QString HorsesText(const QString& code, const QString& separator)
{
    if (code.isEmpty())
        return {};
    QStringList parts;
    for (qsizetype at = 0; at < code.size(); at += 2)
        parts << FormatNumber(LeadingNumber(QStringView(code).mid(at, 2)), u"##");
    return parts.join(separator);
}

void ReadSeiseki(CellModel& panel, const QString& ymd, const QString& basyo, int rno)
{
    RedrawSuspender quiet(panel);
    // Columns 1 to 16 and rows 2 to 8 are blanked before the query, so a race with no row in
    // K_seiseki shows an empty panel rather than the previous race's payouts.
    ClearCells(panel, 1, 16, 2, 8);
    db::Snapshot found =
        gDb->snapshot(u"SELECT * FROM K_seiseki WHERE ymd = ? AND basyo = ? AND rno = ?"_s, {ymd, basyo, rno});
    if (found.eof())
        return;
    // Payout n of a type, read from the column that PayoutRowLayout names for it.
    const auto amount = [&](PayoutType type, int n) {
        return found.field(PayoutRowLayout(type).payoutColumn(n)).toDouble();
    };

    for (PayoutType type : kPanelTypes) {
        const PayoutRowColumns& columns = PayoutRowLayout(type);
        const int col = panelColumn(type);
        // Win and place show every entry, the bracket quinella its first even without a
        // payout, the others only entries with one.
        const bool always = type == PayoutType::Win || type == PayoutType::Place;
        const QStringView format = type == PayoutType::Trio || type == PayoutType::Trifecta ? kGrouped : kPlain;
        for (int n = 1; n <= columns.entries; ++n) {
            const double payout = amount(type, n);
            // Entry n goes in row n + 1, so entry 1 lands on row 2, just below the header row.
            if (always || (type == PayoutType::Bracket && n == 1) || payout != 0)
                put(panel, col, n + 1, panelCombination(type, found.field(columns.codeColumn(n))),
                    FormatNumber(payout, format));
        }
    }
    // 損得 is the quinella's first payout over the predicted quinella (yosoumaren): 1500 over 1000
    // shows 1.5. When either value is zero the line is left blank, which also avoids dividing by
    // zero.
    const double quinella = amount(PayoutType::Quinella, 1);
    const double predicted = found.field(u"yosoumaren"_s).toDouble();
    if (quinella != 0 && predicted != 0)
        put(panel, panelColumn(PayoutType::Quinella), kDerivedRow, u"損得"_s, FormatNumber(quinella / predicted, kRatio));
    // 馬連比 compares the first exacta or trio payout with the quinella's: an exacta of 3000 over a
    // quinella of 1500 shows 2.0.
    for (PayoutType type : {PayoutType::Exacta, PayoutType::Trio}) {
        const double first = amount(type, 1);
        if (first != 0 && quinella != 0)
            put(panel, panelColumn(type), kDerivedRow, u"馬連比"_s, FormatNumber(first / quinella, kRatio));
    }
}

QString PayoutsToolTip(const std::optional<StoredResult>& result, int col, int runners)
{
    if (col < 1 || col > 16)
        return {};
    // Both columns of a pair map to one type: columns 3 and 4 both give (col - 1) / 2 = 1, which
    // is Place.
    const PayoutType type = kPanelTypes[(col - 1) / 2];
    const PaidType* paid = result ? &result->paid(type) : nullptr;
    // A race counts as a dead heat only when it is settled, its type has no problem and it paid
    // more combinations than usual: four place combinations among 10 runners counts, three does
    // not.
    const bool deadHeat = paid && result->state == RaceState::Settled && paid->problem.isEmpty()
                       && paid->paid.size() > usualCombinations(type, runners);
    QString html = u"<b>"_s + PayoutTypeName(type).toHtmlEscaped() + (deadHeat ? u"　同着"_s : QString()) + u"</b>"_s
                 + u"<table cellspacing=\"0\" cellpadding=\"1\">"_s;
    // The checks run in this order, and paid is dereferenced only once result is known to exist
    // and the race is neither cancelled nor unrun.
    if (!result) {
        html += tipLine(u"成績・収支に払戻の記録がありません"_s);
    } else if (result->state == RaceState::Cancelled) {
        html += tipLine(u"中止（全額返還）"_s);
    } else if (result->state == RaceState::NotRun) {
        html += tipLine(u"未確定"_s);
    } else if (!paid->problem.isEmpty()) {
        html += tipLine(u"未確定："_s + paid->problem);
    } else if (paid->notSold) {
        html += tipLine(u"発売なし"_s);
    } else if (paid->paid.empty()) {
        html += tipLine(u"払戻の記録がありません"_s);
    } else {
        // When the win has a dead heat, the winners are listed ahead of the payouts, joined with
        // "・".
        if (type == PayoutType::Win && result->deadHeat()) {
            QStringList horses;
            for (int horse : result->winners)
                horses << QString::number(horse);
            html += tipLine(u"1着同着（"_s + horses.join(u'・') + u"）"_s);
        }
        for (const PaidCombination& c : paid->paid)
            html += tipRow(combinationText(type, c.combination), FormatNumber(double(c.payout), kGrouped) + u"円"_s);
    }
    return html + u"</table>"_s;
}

QString PayoutsToolTip(const HistoryStore& history, const ChosenRace& race, int runners, int col)
{
    // An out-of-range column or a race without a date or venue returns an empty tip without
    // reading the history.
    if (col < 1 || col > 16 || race.date.isEmpty() || race.venue.isEmpty())
        return {};
    return PayoutsToolTip(history.result(race.date, race.venue, race.number), col, runners);
}

} // namespace rfpro
