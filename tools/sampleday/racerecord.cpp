// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/records.h"
#include "sampleday/sampleday.h"

namespace rfpro::sample {

QByteArray RaceRecord(const Race& race)
{
    const RacePlan& p = race.plan;
    // Every byte starts as a space, so each field not written below stays blank.
    RecordWriter w(kRaceRecordSize);
    w.text(1, 12, race.code);
    w.text(13, 8, DateText(race.date));
    w.text(21, 2, WeekdayCode(race.date));
    // The code is written only for a graded race: 51 for race 11 at venue "05", 49 for any other.
    if (p.grade != ' ')
        w.digits(26, 3, p.raceNo == 11 && race.venueCode == u"05" ? 51 : 49);
    // An empty name falls back to a fixed text, so the field is never blank.
    w.text(29, 30, p.name.empty() ? QStringLiteral("サンプル競走") : Text(p.name));
    w.text(59, 14, p.shortName.empty() ? QStringLiteral("サンプル") : Text(p.shortName));
    if (p.grade != ' ')
        w.text(73, 1, QString(QLatin1Char(p.grade)));
    w.digits(74, 2, race.conditions.weightRule);
    w.text(76, 18, race.conditions.text);
    w.digits(94, 2, race.conditions.code);
    w.digits(99, 1, p.young ? 1 : 6);
    w.text(100, 5, QLatin1String(kClasses[p.cls].code));
    w.digits(105, 1, p.surface);
    w.digits(106, 1, 0); // all three courses turn right
    w.digits(107, 1, p.inOut);
    w.digits(108, 1, race.venue);
    w.digits(109, 4, p.distance);

    // Each record block is 53 bytes (8 + 4 + 30 + 3 + 8), so the course record at 114 ends where
    // the base record at 167 begins, and the race record at 222 follows the 2-byte venue code at
    // 220.
    auto record = [&](int pos, const Record& r) {
        w.text(pos, 8, DateText(r.date));
        w.text(pos + 8, 4, TimeText(r.time));
        w.text(pos + 12, 30, r.horse);
        w.digits(pos + 42, 3, r.carried);
        w.text(pos + 45, 8, r.jockey);
    };
    w.digits(113, 1, 0);
    record(114, race.courseRecord);
    record(167, race.baseRecord);
    w.text(220, 2, race.venueCode);
    record(222, race.raceRecord);
    w.text(275, 2, race.raceRecordVenue);

    const qint64 first = FirstPrize(p.cls, QChar(p.grade));
    // Five 9-byte prizes fill bytes 277 to 321, the first place first.
    for (int place = 1; place <= 5; ++place)
        w.digits(277 + 9 * (place - 1), 9, PrizeFor(first, place));
    // Only a graded race gets this figure, a twentieth of the first prize; any other race writes
    // zeros.
    w.digits(322, 9, p.grade != ' ' ? first / 20 : 0);
    w.digits(331, 1, 1);
    w.text(332, 5, race.postTime);
    w.digits(337, 2, p.runners);
    w.digits(339, 2, p.runners);
    w.digits(349, 1, p.pace);
    w.text(350, 8, DateText(race.date.addDays(-1)));
    // The CR LF takes the last two bytes of the record.
    w.raw(kRaceRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

} // namespace rfpro::sample
