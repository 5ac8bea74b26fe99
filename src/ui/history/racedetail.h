// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One stored race as the history window's day view shows it: its formations in the colours of
// the main window's formations grid, what each bought and won, the payouts with the hit
// combinations marked, and the runners by total with their finish.

#include "history/historystore.h"
#include "history/scoring.h"

#include <QString>

#include <vector>

namespace rfpro {

QString RaceDetailHtml(const HistoryRace& race, const std::vector<HistoryRunner>& runners, const RaceResult& result,
                       const RaceOutcome& outcome);

} // namespace rfpro
