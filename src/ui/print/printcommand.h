#pragma once

// "rfpro print VENUE RACE --pdf FILE" and "rfpro print --day --pdf FILE": the printed card of
// a race, or of every race of the imported day, as a PDF file, without a window.

#include <QString>
#include <QStringList>

class QTextStream;

namespace rfpro {

struct PrintRequest
{
    QStringList arguments; // VENUE RACE, or nothing with `day`
    bool day = false;
    QString pdf;           // the file to write
    QString paper;         // A4, B4 or A3; empty: the stored setting
};

// gAppPath must name the application folder, and a QGuiApplication must exist (fonts). Returns
// 0; 1 with a message on `err` when the database, the venue, the race or the day's races are
// not there or the file cannot be written; 2 for arguments it cannot read.
int RunPrintCommand(const PrintRequest& request, QTextStream& err);

} // namespace rfpro
