// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "rfpro horse VENUE RACE UMABAN": prints what the horse detail window shows for a runner of a
// race of the imported day, from the same fill as the window.

#include <QString>

class QTextStream;

namespace rfpro {

// Hands runner UMABAN of race RACE at VENUE over the way the race card does, and prints the
// name, the profile, the statistics, the past races, the training rows and the comment from the
// open store, one grid row per line, cells joined by tabs. Returns 0, or 1 with a message on
// `err` when the venue, the race or the runner is not there. A failing store throws db::Error.
int PrintShownHorse(const QString& venue, int race, int umaban, QTextStream& out, QTextStream& err);

} // namespace rfpro
