#pragma once

// "rfpro horse VENUE RACE UMABAN": prints what the horse detail window shows for a runner of a
// race of the imported day, from the same fill as the window.

#include <QStringList>

class QTextStream;

namespace rfpro {

// `arguments` are those after "horse". gAppPath must name the application folder. Opens the
// database, hands the race over the way the race card does and prints the name, the profile,
// the statistics, the past races, the training rows and the comment to standard output, one
// grid row per line, cells joined by tabs. Returns 0, or 1 with a message on standard error
// when the database, the venue, the race or the runner is not there, and 2 for arguments it
// cannot read.
int RunHorseCommand(const QStringList& arguments);
// The same, writing to the streams given.
int RunHorseCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace rfpro
