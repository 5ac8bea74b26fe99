#pragma once

// "rfpro show VENUE RACE [--blind]": prints what the main window shows for a race of the
// imported day, from the same fill as the window.

#include <QStringList>

class QTextStream;

namespace rfpro {

// `arguments` are those after "show". gAppPath must name the application folder. Prints the
// header, the card, the formations and the payouts to standard output; returns 0, or 1 with a
// message on standard error when the database, the venue or the race is not there, and 2 for
// arguments it cannot read.
int RunShowCommand(const QStringList& arguments);
// The same, writing to the streams given.
int RunShowCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace rfpro
