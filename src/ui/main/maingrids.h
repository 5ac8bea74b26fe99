// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The designed starting layouts of the main window's three grids: size, unit widths
// and heights, and the title cells that belong to the window's design. The race
// card and the bet grid keep these; the payouts grid is then sized from its stored layout.

namespace rfpro {

class CellModel;

void DesignRaceCardGrid(CellModel& grid);   // Spread1V2
void DesignPayoutGrid(CellModel& grid);     // Spread3V2
void DesignSelectionGrid(CellModel& grid);  // vaSpread1

} // namespace rfpro
