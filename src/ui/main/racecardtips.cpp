// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/racecardtips.h"

#include "analysis/explain.h"
#include "analysis/oddsgap.h"
#include "db/database.h"
#include "ui/grid/gridview.h"
#include "ui/grid/cellformat.h"
#include "ui/main/racecard.h"

#include <QHelpEvent>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

QString row(const QString& part, const QString& value)
{
    return u"<tr><td nowrap>"_s + part.toHtmlEscaped() + u"</td><td nowrap>&nbsp;"_s + value.toHtmlEscaped()
         + u"</td></tr>"_s;
}

QString oddsToolTip(const QString& heading, const QString& raceCode, int umaban)
{
    const GapThresholds thresholds = ReadGapThresholds();
    for (const ValueRunner& r : RaceValueList(thresholds, raceCode)) {
        if (r.umaban != umaban)
            continue;
        QString html = u"<b>"_s + heading.toHtmlEscaped() + u"</b><table cellspacing=\"0\" cellpadding=\"1\">"_s;
        html += row(u"予想単勝"_s, r.predicted ? FormatNumber(*r.predicted, u"0.0") : u"なし"_s);
        html += row(u"リアル単勝"_s, r.gap.scratched ? u"取消"_s
                                     : r.real        ? FormatNumber(*r.real, u"0.0")
                                                     : u"未取得"_s);
        html += row(u"乖離（リアル÷予想）"_s, r.gap.gap ? GapText(r.gap) : u"なし"_s);
        html += row(u"総合順位"_s, r.ranked ? QString::number(r.totalRank) : u"なし"_s);
        html += row(u"判定"_s, r.gap.flag == ValueFlag::None ? u"—"_s : ValueFlagText(r.gap.flag));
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

class ToolTips : public QObject
{
public:
    ToolTips(GridView& grid, std::function<QString(int, int)> tip)
        : QObject(&grid)
        , m_grid(grid)
        , m_tip(std::move(tip))
    {
        grid.viewport()->installEventFilter(this);
    }

protected:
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

QString RaceCardToolTip(const CellModel& card, const QString& code, int col, int row)
{
    // The title of the name column is a switch, which nothing else on the card shows.
    if (row == 1 && col == kNameCol)
        return NameColumnShowsSires(card)
                   ? u"クリックで馬名の表示に戻ります。種牡馬名をクリックすると、その種牡馬に印を付けられます。"_s
                   : u"クリックで種牡馬名の表示に切り替わります。種牡馬名をクリックすると、その種牡馬に印を付けられます。"_s;
    if (row < kCardFirstRunnerRow || row > kCardLastRunnerRow)
        return {};
    if (col != kBaseIndexCol && col != kTotalCol && col != kRealOddsCol)
        return {};
    bool numeric = false;
    const int umaban = card.text(kUmabanCol, row).toInt(&numeric);
    if (!numeric)
        return {};
    const QString heading = u"馬番"_s + QString::number(umaban) + u"　"_s + TrimSpaces(card.text(kHorseNameCol, row));
    if (col == kRealOddsCol)
        return oddsToolTip(heading, code, umaban);
    const std::optional<Breakdown> breakdown = ExplainStoredRunner(code, umaban);
    return breakdown ? BreakdownToolTip(heading, *breakdown) : QString();
}

void InstallRaceCardToolTips(GridView& card, std::function<QString()> raceCode)
{
    InstallCellToolTips(card, [&card, raceCode = std::move(raceCode)](int col, int row) {
        return RaceCardToolTip(*card.cellModel(), raceCode(), col, row);
    });
}

void InstallCellToolTips(GridView& grid, std::function<QString(int col, int row)> tip)
{
    new ToolTips(grid, std::move(tip));
}

} // namespace rfpro
