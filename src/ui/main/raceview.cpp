// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/raceview.h"

#include "rating/kaime.h"
#include "theory/adopted.h"
#include "ui/grid/cellmodel.h"
#include "ui/grid/gridhelpers.h"
#include "ui/main/maingrids.h"
#include "ui/main/payouts.h"

namespace rfpro {

namespace {

// A cell's text as the grid shows it (a button cell shows its caption).
QString shownText(const CellModel& grid, int col, int row)
{
    return grid.data(grid.cellIndex(col, row), Qt::DisplayRole).toString();
}

QString rowLine(const CellModel& grid, int row, int firstCol, int lastCol)
{
    QStringList cells;
    for (int col = firstCol; col <= lastCol; ++col)
        cells << shownText(grid, col, row);
    return cells.join(u'\t');
}

// The card's row as the window shows it: マイ指数, while it shows, beside 総合計.
QString cardLine(const CellModel& card, int row)
{
    QStringList cells;
    for (int col = kUmabanCol; col <= kRealOddsCol; ++col) {
        cells << shownText(card, col, row);
        if (col == kTotalCol && !card.isColumnHidden(kMyIndexCol))
            cells << shownText(card, kMyIndexCol, row);
    }
    return cells.join(u'\t');
}

} // namespace

void Sp_SetKaime(CellModel& selections, const ChosenRace& race, const RaceHeader& header)
{
    RedrawSuspender quiet(selections);
    for (int title : {1, 5, 9, 13})
        ClearCells(selections, 1, 1, title + 1, title + 3);
    // The adopted theory's order and shape; the seed's rows while 標準 is adopted.
    const auto rows =
        theory::AdoptedSelectionRows(race.code(), header.classCode, race.number, header.venueRaceCountLess3);
    for (int row = 1; row <= 16; ++row) {
        if ((row - 1) % 4 != 0)
            SetCellText(selections, 1, row, rows[std::size_t(row - 1)]);
    }
}

RaceView::RaceView(CellModel& card, CellModel& payouts, CellModel& selections)
    : m_card(card)
    , m_payouts(payouts)
    , m_selections(selections)
{
}

void RaceView::showRace(const ChosenRace& race, bool blind)
{
    // A read that fails leaves no runners of the race before to choose from.
    m_shown = {};
    m_shown = sp_set(m_card, race, blind);
    ReadSeiseki(m_payouts, race.date, race.venue, race.number);
    m_header = Read_DEN1(race);
    Sp_SetKaime(m_selections, race, m_header);
}

void RaceView::clearRace()
{
    ClearRaceCard(m_card);
    m_shown = {};
    {
        RedrawSuspender quiet(m_payouts);
        ClearCells(m_payouts, 1, 16, 2, 8);
    }
    {
        RedrawSuspender quiet(m_selections);
        for (int title : {1, 5, 9, 13})
            ClearCells(m_selections, 1, 1, title + 1, title + 3);
    }
    m_header = {};
}

QStringList RaceView::cardLines() const
{
    QStringList lines{cardLine(m_card, 1)};
    for (int row = kCardFirstRunnerRow; row < kCardFirstRunnerRow + m_shown.shownRunners; ++row)
        lines << cardLine(m_card, row);
    return lines;
}

QStringList RaceView::selectionLines() const
{
    QStringList lines;
    for (int row = 1; row <= 16; ++row)
        lines << shownText(m_selections, 1, row);
    return lines;
}

QStringList RaceView::payoutLines() const
{
    QStringList lines;
    for (int row = 2; row <= 8; ++row)
        lines << rowLine(m_payouts, row, 1, 16);
    return lines;
}

QStringList RaceView::lines() const
{
    QStringList out{m_header.start, m_header.lines[0], m_header.lines[1], m_header.lines[2]};
    // The adopted theory and shape, where they are not 標準's.
    if (const QString caption = AdoptionCardCaption(); !caption.isEmpty())
        out << caption;
    out << QString();
    out << cardLines() << QString() << selectionLines() << QString() << payoutLines();
    return out;
}

RaceGrids::RaceGrids()
{
    DesignRaceCardGrid(card);
    DesignPayoutGrid(payouts);
    DesignSelectionGrid(selections);
    LockCells(card, 1, 50, 1, 50);
    LockCells(payouts, 1, 16, 1, 8);
    LockCells(selections, 1, 1, 1, 16);
}

} // namespace rfpro
