// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "rfpro show VENUE RACE [--blind]": prints what the main window shows for a race of the
// imported day, from the same fill as the window.

#include <QString>

class QTextStream;

namespace rfpro {

// Prints the header, the card, the formations and the payouts of race RACE at VENUE, as the
// main window shows them, from the open store; returns 0, or 1 with a message on `err` when the
// venue or the race is not there. A failing store throws db::Error.
int PrintShownRace(const QString& venue, int race, bool blind, QTextStream& out, QTextStream& err);

} // namespace rfpro
