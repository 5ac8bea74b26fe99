// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/records.h"
#include "sampleday/sampleday.h"

namespace rfpro::sample {

namespace {

QString Seconds(int tenths)
{
    // Tenths of a second to seconds with one decimal: 345 gives "34.5".
    return QString::number(tenths / 10.0, 'f', 1);
}

} // namespace

void WriteTraining(RecordWriter& w, int base, const Training& t)
{
    // A training that is not present leaves all 117 bytes of its block blank.
    if (!t.present)
        return;
    w.text(base, 1, QString(QLatin1Char(t.mark)));
    w.text(base + 1, 8, t.rider);
    w.text(base + 9, 8, DateText(t.date));
    w.text(base + 17, 6, t.region == 0 ? QStringLiteral("美浦") : QStringLiteral("栗東"));
    w.text(base + 23, 2, t.course);
    w.text(base + 25, 2, t.going);
    // There are seven 6-byte time slots, from base + 27 to base + 68; a zero time leaves its slot
    // blank.
    for (int k = 0; k < 7; ++k) {
        if (t.times[size_t(k)])
            w.text(base + 27 + 6 * k, 6, Seconds(t.times[size_t(k)]).rightJustified(6));
    }
    w.digits(base + 69, 1, t.lane);
    w.text(base + 70, 6, t.manner);
    w.digits(base + 76, 1, t.arrow);
    w.text(base + 77, 40, t.partner);
}

QByteArray RunnerRecord(const DayModel& day, const Race& race, const Runner& runner)
{
    // The runner's horse and jockey and the horse's trainer are indexes into the day's tables and
    // must be in range.
    const Horse& horse = day.horses[size_t(runner.horse)];
    const Person& jockey = day.jockeys[size_t(runner.jockey)];
    const Person& trainer = day.trainers[size_t(horse.trainer)];
    RecordWriter w(kRunnerRecordSize);
    w.text(1, 12, race.code);
    w.digits(23, 1, runner.frame);
    w.digits(24, 2, runner.number);
    w.text(26, 7, horse.code);
    w.text(33, 30, horse.name);
    w.digits(65, 1, horse.sex);
    w.digits(66, 2, horse.age);
    w.text(68, 40, Text(kOwners[horse.owner].full));
    w.text(108, 20, Text(kOwners[horse.owner].brief));
    if (runner.blinkers)
        w.text(148, 1, QStringLiteral("1"));
    w.digits(149, 3, runner.carried);
    w.text(152, 5, jockey.code);
    w.text(157, 32, jockey.fullName);
    w.text(189, 8, jockey.shortName);
    // The same region + 1 is written twice, once in a 1-byte field and once in a 2-byte field.
    w.digits(197, 1, jockey.region + 1);
    w.digits(198, 2, jockey.region + 1);
    if (runner.allowance)
        w.digits(205, 1, runner.allowance);
    w.digits(206, 1, 0);
    w.text(207, 5, trainer.code);
    w.text(212, 32, trainer.fullName);
    w.text(244, 8, trainer.shortName);
    w.digits(252, 2, trainer.region + 1);
    // A runner without a mark (-1, from priceRace) leaves byte 255 blank.
    if (runner.mark >= 0)
        w.digits(255, 1, runner.mark);
    // The training blocks are 117 bytes apart from 256, so three of them end at 606, just before
    // the comment flag at 607.
    for (int k = 0; k < int(runner.trainings.size()); ++k)
        WriteTraining(w, 256 + 117 * k, runner.trainings[size_t(k)]);
    if (!runner.comment.isEmpty()) {
        w.text(607, 1, QStringLiteral("1"));
        w.text(608, 86, runner.comment);
    }
    w.text(694, 8, DateText(race.date.addDays(-1)));
    // A rating is right-aligned with spaces; with blankRating the field stays blank.
    if (!runner.blankRating)
        w.number(706, 3, runner.rating);
    w.raw(kRunnerRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

} // namespace rfpro::sample
