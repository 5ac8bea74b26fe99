// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/showcommand.h"

#include "selection/meetingday.h"
#include "ui/main/raceview.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

// Builds its own grids and a RaceView, so the window's fill runs without widgets. An unknown venue
// or race returns 1 before any grid is built; otherwise each line of lines() is printed, ending in
// a newline.
int PrintShownRace(const QString& venue, int race, bool blind, QTextStream& out, QTextStream& err)
{
    QString why;
    const std::optional<ChosenRace> chosen = FindRace(venue, race, &why);
    if (!chosen) {
        err << "rfpro show: " << why << '\n';
        return 1;
    }
    RaceGrids grids;
    RaceView view(grids.card, grids.payouts, grids.selections);
    view.showRace(*chosen, blind);
    for (const QString& line : view.lines())
        out << line << '\n';
    return 0;
}

} // namespace rfpro
