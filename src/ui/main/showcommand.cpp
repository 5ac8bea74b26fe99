#include "ui/main/showcommand.h"

#include "db/store.h"
#include "ui/main/navigation.h"
#include "ui/main/raceview.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

int RunShowCommand(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunShowCommand(arguments, out, err);
}

int RunShowCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList positional;
    bool blind = false;
    for (const QString& argument : arguments) {
        if (argument == u"--blind")
            blind = true;
        else
            positional << argument;
    }
    bool numeric = false;
    const int race = positional.size() == 2 ? positional[1].toInt(&numeric) : 0;
    if (positional.size() != 2 || !numeric || race < 1 || race > 12) {
        err << "usage: rfpro show VENUE RACE [--blind]   (RACE 1 to 12)\n";
        return 2;
    }
    const QString& venue = positional[0];

    try {
        OpenDb();
        QString why;
        if (!SelectRace(venue, race, &why)) {
            err << "rfpro show: " << why << '\n';
            return 1;
        }

        RaceGrids grids;
        RaceView view(grids.card, grids.payouts, grids.selections);
        view.showRace(blind);
        for (const QString& line : view.lines())
            out << line << '\n';
    } catch (const db::Error& e) {
        err << "rfpro show: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace rfpro
