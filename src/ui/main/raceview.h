// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the main window shows for one race, without widgets: the header texts and the three
// grids (race card, payouts, bet formations) as CellModels. The window shows these models in
// its GridViews; the command line prints them. Both fill them through showRace().

#include "ui/main/racecard.h"

#include <QStringList>

namespace rfpro {

class CellModel;

// Clears the formation lines of the bet grid (vaSpread1) and writes those of the race, using
// the class and the venue's race count of its header.
void Sp_SetKaime(CellModel& selections, const ChosenRace& race, const RaceHeader& header);

class RaceView
{
public:
    RaceView(CellModel& card, CellModel& payouts, CellModel& selections);

    // The race, in this order: the card, the payouts, the header, the formations (the
    // formations need the header's class and count).
    void showRace(const ChosenRace& race, bool blind);
    // No race: the card without runners (every cell locked, the runner list empty), no payouts,
    // no formations and an empty header. A venue change shows this until a race of the new
    // venue is chosen, so that no race is shown under another venue's name.
    void clearRace();

    const RaceHeader& header() const { return m_header; }
    // The race shown with its runners (no race and no runners after clearRace()); no runner
    // is chosen in it.
    const RaceSelection& shown() const { return m_shown; }
    CellModel& card() { return m_card; }
    CellModel& payouts() { return m_payouts; }
    CellModel& selections() { return m_selections; }

    // The texts as the grids show them, one line per grid row, cells joined by tabs:
    // the card's title row (columns 2 to 18) and its runner rows.
    QStringList cardLines() const;
    // The bet grid's 16 rows.
    QStringList selectionLines() const;
    // The payout panel's rows 2 to 8, 16 cells each.
    QStringList payoutLines() const;
    // Start time and the three header lines, then the card, the formations and the payouts,
    // the parts separated by an empty line.
    QStringList lines() const;

private:
    CellModel& m_card;
    CellModel& m_payouts;
    CellModel& m_selections;
    RaceHeader m_header;
    RaceSelection m_shown;
};

// The three grids with their designed layouts, for showing a race without a window.
class RaceGrids
{
public:
    RaceGrids();
    CellModel card;
    CellModel payouts;
    CellModel selections;
};

} // namespace rfpro
