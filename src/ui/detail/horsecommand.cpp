#include "ui/detail/horsecommand.h"

#include "db/store.h"
#include "ui/detail/horsegrids.h"
#include "ui/detail/horseview.h"
#include "ui/main/navigation.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

int RunHorseCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunHorseCommand(arguments, out, err);
}

int RunHorseCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    bool raceRead = false;
    bool umabanRead = false;
    const int race = arguments.size() == 3 ? arguments[1].toInt(&raceRead) : 0;
    const int umaban = arguments.size() == 3 ? arguments[2].toInt(&umabanRead) : 0;
    if (!raceRead || !umabanRead || race < 1 || race > 12 || umaban < 1) {
        err << "usage: rfpro horse VENUE RACE UMABAN   (RACE 1 to 12, UMABAN from 1)\n";
        return 2;
    }
    const QString& venue = arguments[0];

    try {
        OpenDb();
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
    } catch (const db::Error& e) {
        err << "rfpro horse: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace rfpro
