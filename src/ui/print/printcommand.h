// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "rfpro print VENUE RACE --pdf FILE" and "rfpro print --day --pdf FILE": the printed card of
// a race, or of every race of the imported day, as a PDF file, without a window.

#include <QString>

class QTextStream;

namespace rfpro {

struct PrintRequest
{
    bool day = false;      // every race of the day, else race `race` at `venue`
    QString venue;
    int race = 0;
    QString pdf;           // the file to write
    QString paper;         // A4, B4 or A3; empty: the stored setting
};

// Checks what the arguments cannot: 0 when the paper can be chosen, else 2 with a message on `err`.
int CheckPrintRequest(const PrintRequest& request, QTextStream& err);
// Writes the PDF from the open store; a QGuiApplication must exist (fonts). Returns 0; 1 with a
// message on `err` when the venue, the race or the day's races are not there or the file cannot
// be written. A failing store throws db::Error.
int WriteCardPdfFile(const PrintRequest& request, QTextStream& err);

} // namespace rfpro
