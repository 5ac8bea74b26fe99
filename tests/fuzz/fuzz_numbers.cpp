// SPDX-License-Identifier: GPL-3.0-or-later
// A file of the user's own numbers (CSV, UTF-8 or CP932) as it is dropped into the folder or
// imported: the input is the file's bytes. A file that is read has rows that each name one race
// and one horse number 1 to 18, no race and horse twice, and one finite number (or nothing) per
// number column; one that is refused says why, naming its file.

#include "fuzzsupport.h"

#include "theory/ownnumbers.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace rfpro;
using namespace rfpro::theory;
using fuzz::FuzzCheck;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = u"数値.csv"_s;
    const QString shown = QString::fromUtf8(bytes.left(400));
    QString why;
    const std::optional<OwnNumbers> numbers = ParseOwnNumbers(bytes, file, &why);
    if (!numbers) {
        FuzzCheck(why.startsWith(file), "a file refused without naming itself", shown + u" -> "_s + why);
        return 0;
    }
    FuzzCheck(!numbers->names.isEmpty(), "a file read without a number column", shown);
    QSet<QString> seen;
    for (const OwnRow& row : numbers->rows) {
        FuzzCheck(row.umaban >= 1 && row.umaban <= 18, "a row read with a horse number out of 1 to 18", shown);
        const bool byCode = !row.raceCode.isEmpty();
        FuzzCheck(byCode != !row.ymd.isEmpty(), "a row read naming its race both ways or neither", shown);
        if (byCode)
            FuzzCheck(row.raceCode.size() == 12, "a race code read that is not 12 digits", shown);
        else
            FuzzCheck(row.ymd.size() == 8 && !row.basyo.isEmpty() && row.rno >= 1 && row.rno <= 12,
                      "a row read with a date, venue or race number that is not one", shown);
        const QString key = row.raceCode + u'|' + row.ymd + u'|' + row.basyo + u'|' + QString::number(row.rno) + u'|'
                          + QString::number(row.umaban);
        FuzzCheck(!seen.contains(key), "the same race and horse read twice", shown);
        seen.insert(key);
        FuzzCheck(row.values.size() == std::size_t(numbers->names.size()), "a row read with another number of values",
                  shown);
        for (double value : row.values)
            FuzzCheck(!std::isinf(value), "a value read that is infinite", shown);
    }
    return 0;
}
