// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/records.h"
#include "sampleday/sampleday.h"

namespace rfpro::sample {

// Builds one fixed-size odds record: race code, date and runner count, then 18 five-byte win
// fields, then the pair fields, with CRLF filling the last two bytes.
QByteArray OddsRecord(const Race& race)
{
    RecordWriter w(kOddsRecordSize);
    w.text(1, 12, race.code);
    w.text(13, 8, DateText(race.date));
    w.digits(110, 2, int(race.runners.size()));
    for (int h = 1; h <= 18; ++h)
        w.raw(162 + 5 * (h - 1), race.winFields[size_t(h - 1)]);
    // Races of 8 runners or fewer write 5-byte pair fields from 252; larger races write 7-byte
    // fields from 432.
    const bool pairsOfFrames = race.runners.size() <= 8;
    for (int k = 1; k <= int(race.pairFields.size()); ++k)
        w.raw(pairsOfFrames ? 252 + 5 * (k - 1) : 432 + 7 * (k - 1), race.pairFields[size_t(k - 1)]);
    w.raw(kOddsRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

} // namespace rfpro::sample
