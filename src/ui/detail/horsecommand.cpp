// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/horsecommand.h"

#include "ui/detail/horsegrids.h"
#include "ui/detail/horseview.h"
#include "ui/main/navigation.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

int PrintShownHorse(const QString& venue, int race, int umaban, QTextStream& out, QTextStream& err)
{
    QString why;
    if (!SelectRace(venue, race, &why)) {
        err << "rfpro horse: " << why << '\n';
        return 1;
    }
    // The race card hands the race's horses over.
    RaceGrids card;
    sp_set(card.card, false);
    if (umaban > gUmacdList.size()) {
        err << "rfpro horse: race " << gRno << " of " << venue << " has no horse number " << umaban << '\n';
        return 1;
    }
    gUmaban = umaban;

    HorseGrids grids;
    HorseView view(grids.profile, grids.training, grids.races, grids.totals);
    view.read_uma();
    for (const QString& line : view.lines())
        out << line << '\n';
    return 0;
}

} // namespace rfpro
