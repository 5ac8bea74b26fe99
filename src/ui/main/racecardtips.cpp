// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/racecardtips.h"

#include "analysis/explain.h"
#include "analysis/oddsgap.h"
#include "codes/codenames.h"
#include "db/database.h"
#include "ui/grid/gridview.h"
#include "ui/grid/cellformat.h"
#include "ui/main/racecard.h"
#include "theory/adopted.h"

#include <QHelpEvent>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace rfpro {


namespace {

QString row(const QString& part, const QString& value)
{
    // Both parts are HTML-escaped, so callers pass plain text, never markup.
    return u"<tr><td nowrap>"_s + part.toHtmlEscaped() + u"</td><td nowrap>&nbsp;"_s + value.toHtmlEscaped()
         + u"</td></tr>"_s;
}

QString oddsToolTip(const QString& heading, const QString& raceCode, int umaban)
{
    const GapThresholds thresholds = ReadGapThresholds();
    // Builds the whole race's value list and keeps only UMABAN's entry. A horse number missing
    // from the list gives an empty text, which hides the tooltip.
    for (const ValueRunner& r : RaceValueList(thresholds, raceCode)) {
        if (r.umaban != umaban)
            continue;
        QString html = u"<b>"_s + heading.toHtmlEscaped() + u"</b><table cellspacing=\"0\" cellpadding=\"1\">"_s;
        html += row(u"予想単勝"_s, r.predicted ? FormatNumber(*r.predicted, u"0.0") : u"なし"_s);
        // A scratched runner shows 取消 even when odds are stored; otherwise missing odds read 未取得.
        html += row(u"リアル単勝"_s, r.gap.scratched ? u"取消"_s
                                     : r.real        ? FormatNumber(*r.real, u"0.0")
                                                     : u"未取得"_s);
        html += row(u"乖離（リアル÷予想）"_s, r.gap.gap ? GapText(r.gap) : u"なし"_s);
        html += row(u"総合順位"_s, r.ranked ? QString::number(r.totalRank) : u"なし"_s);
        html += row(u"判定"_s, r.gap.flag == ValueFlag::None ? u"—"_s : ValueFlagText(r.gap.flag));
        // A flagged runner also gets the rule behind its flag, with the thresholds read above. For
        // example, an underrated threshold of 2 reads "…予想の2倍以上、総合4位以内".
        if (r.gap.flag != ValueFlag::None) {
            const bool under = r.gap.flag == ValueFlag::Underrated;
            const QString rule = under ? u"リアル単勝が予想の"_s + QString::number(thresholds.underrated) + u"倍以上、総合4位以内"_s
                                       : u"リアル単勝が予想の"_s + QString::number(thresholds.overrated) + u"倍以下、総合8位以下"_s;
            html += u"<tr><td colspan=\"2\" nowrap>"_s + rule.toHtmlEscaped() + u"</td></tr>"_s;
        }
        return html + u"</table>"_s;
    }
    return {};
}

// The adopted theory's figures of a runner: its value, and for a fitted theory its estimated win
// probability and, with real odds, what a 100-yen win ticket returns on average.
QString theoryRows(const theory::AdoptedRace& adopted, int umaban, float realOdds)
{
    QString html;
    const auto value = adopted.values.find(umaban);
    // With no value, the row shows the theory's note, or 計算不可 when it has none, and no further
    // rows follow.
    if (value == adopted.values.end())
        return row(u"マイ指数"_s, adopted.note.isEmpty() ? u"計算不可"_s : adopted.note);
    html += row(u"マイ指数"_s, QString::number(value->second, 'g', 6));
    const auto p = adopted.probabilities.find(umaban);
    if (p == adopted.probabilities.end())
        return html + row(u"推定勝率"_s, u"—（重みを履歴から推定した理論で出ます）"_s);
    html += row(u"推定勝率"_s, QString::number(100 * p->second, 'f', 1) + u"%"_s);
    if (realOdds > 0)
        html += row(u"単勝100円の期待値"_s,
                    QString::number(p->second * realOdds * 100, 'f', 0) + u"円（推定勝率 × リアル単勝 "_s
                        + FormatNumber(realOdds, u"0.0") + u"）"_s);
    else
        html += row(u"単勝100円の期待値"_s, u"リアル単勝が未取得"_s);
    return html;
}

class ToolTips : public QObject
{
public:
    // Parented to the grid, so it is destroyed with it. The filter sits on the viewport, where the
    // cells' tooltip events arrive.
    ToolTips(GridView& grid, std::function<QString(int, int)> tip)
        : QObject(&grid)
        , m_grid(grid)
        , m_tip(std::move(tip))
    {
        grid.viewport()->installEventFilter(this);
    }

protected:
    // Every tooltip event on the viewport is consumed (returns true) and shown or hidden here, so
    // the view's own tooltips never appear.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_grid.viewport() || event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_grid.indexAt(help->pos());
        QString text;
        if (index.isValid()) {
            try {
                text = m_tip(CellModel::colOf(index), CellModel::rowOf(index));
            } catch (const db::Error&) {
                // A tooltip is no place for an error: the cell simply has none.
            }
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, m_grid.viewport(), m_grid.visualRect(index));
        return true;
    }

private:
    GridView& m_grid;
    std::function<QString(int, int)> m_tip;
};

} // namespace

// Only column 3's title, and the age, base index, total, real odds and マイ指数 cells of runner rows
// get a tip; every other cell returns empty.
QString RaceCardToolTip(const CellModel& card, const QString& code, int col, int row)
{
    // The title of the name column is a switch, which nothing else on the card shows.
    if (row == 1 && col == kNameCol)
        return NameColumnShowsSires(card)
                   ? u"クリックで馬名の表示に戻ります。種牡馬名をクリックすると、その種牡馬に印を付けられます。"_s
                   : u"クリックで種牡馬名の表示に切り替わります。種牡馬名をクリックすると、その種牡馬に印を付けられます。"_s;
    if (row < kCardFirstRunnerRow || row > kCardLastRunnerRow)
        return {};
    // The age cell shows the age as its code on the sex's colour; people say "牡3".
    if (col == kAgeCol) {
        const ColorRef back = card.backColor(kAgeCol, row);
        // Reads the sex back from the colour paintSex gave the cell; any other colour gives no
        // tip.
        const QString sex = back == RGB(0, 0, 255) ? u"牡"_s
                          : back == RGB(255, 0, 0) ? u"牝"_s
                          : back == RGB(255, 255, 0) ? u"せん"_s
                                                     : QString();
        const int age = int(LeadingNumber(card.text(kAgeCol, row)));
        if (sex.isEmpty() || age <= 0)
            return {};
        return sex + QString::number(age) + u"（背景の色が性別: 青 牡、赤 牝、黄 せん）"_s;
    }
    if (col != kBaseIndexCol && col != kTotalCol && col != kRealOddsCol && col != kMyIndexCol)
        return {};
    bool numeric = false;
    // A row without a runner has no number in column 2 and gets no tip.
    const int umaban = card.text(kUmabanCol, row).toInt(&numeric);
    if (!numeric)
        return {};
    const QString heading = u"馬番"_s + QString::number(umaban) + u"　"_s + TrimSpaces(card.text(kHorseNameCol, row));
    const float realOdds = float(card.text(kRealOddsCol, row).toDouble());
    if (col == kMyIndexCol) {
        const theory::AdoptedRace adopted = theory::ReadAdoptedRace(code);
        return u"<b>"_s + heading.toHtmlEscaped() + u"</b><br>"_s + u"理論「"_s + adopted.theory.toHtmlEscaped()
             + u"」<table cellspacing=\"0\" cellpadding=\"1\">"_s + theoryRows(adopted, umaban, realOdds) + u"</table>"_s;
    }
    if (col == kRealOddsCol) {
        QString tip = oddsToolTip(heading, code, umaban);
        // With a fitted theory adopted, what the odds are worth by its estimate.
        const theory::AdoptedRace adopted = theory::ReadAdoptedRace(code);
        // The theory rows go inside the odds table: 8 is the length of "</table>", so they are
        // inserted just before the closing tag.
        if (adopted.fitted && !tip.isEmpty() && tip.endsWith(u"</table>"_s))
            tip.insert(tip.size() - 8, theoryRows(adopted, umaban, realOdds));
        return tip;
    }
    // Base index and total cells show the stored runner's breakdown, or nothing when
    // ExplainStoredRunner finds none.
    const std::optional<Breakdown> breakdown = ExplainStoredRunner(code, umaban);
    return breakdown ? BreakdownToolTip(heading, *breakdown) : QString();
}

void InstallRaceCardToolTips(GridView& card, std::function<QString()> raceCode)
{
    // raceCode is called for each tooltip, so the tip follows the race shown at that moment. card
    // is captured by reference and is used for as long as the filter lives.
    InstallCellToolTips(card, [&card, raceCode = std::move(raceCode)](int col, int row) {
        return RaceCardToolTip(*card.cellModel(), raceCode(), col, row);
    });
}

void InstallCellToolTips(GridView& grid, std::function<QString(int col, int row)> tip)
{
    // The grid owns the new filter through its parent; no pointer to it is kept.
    new ToolTips(grid, std::move(tip));
}

} // namespace rfpro
