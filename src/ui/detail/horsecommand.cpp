// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/horsecommand.h"

#include "selection/meetingday.h"
#include "ui/detail/horsegrids.h"
#include "ui/detail/horseview.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

int PrintShownHorse(const QString& venue, int race, int umaban, QTextStream& out, QTextStream& err)
{
    QString why;
    // FindRace fills `why` when the venue or race is not found, and it is printed after the
    // command's prefix.
    const std::optional<ChosenRace> chosen = FindRace(venue, race, &why);
    if (!chosen) {
        err << "rfpro horse: " << why << '\n';
        return 1;
    }
    const RaceSelection runner = SelectRunners(*chosen, umaban);
    // A horse number past the field is refused with the valid range; for example, 15 in a race of
    // 14 runners reports 1 to 14.
    if (umaban > runner.horses.size()) {
        err << u"rfpro horse: "_s << venue << race << u"Rに馬番"_s << umaban << u"の馬はいません（馬番は 1〜"_s
            << runner.horses.size() << u"）。\n"_s;
        return 1;
    }

    // These are window-less grids with the same layouts, so the lines printed come from the fill
    // the window shows.
    HorseGrids grids;
    HorseView view(grids.profile, grids.training, grids.races, grids.totals);
    view.read_uma(runner);
    for (const QString& line : view.lines())
        out << line << '\n';
    return 0;
}

} // namespace rfpro
