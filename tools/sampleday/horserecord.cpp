// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/records.h"
#include "sampleday/sampleday.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace rfpro::sample {

namespace {

// Margin to the horse in front from the time between them: whole lengths and the fraction
// code (0 nose, 1 head, 2 neck, 3 half, 5 three quarters, 7 a distance, blank none).
std::pair<int, char> Margin(int tenths, int position)
{
    // A gap of zero tenths is a near dead heat: the fraction cycles nose, head, neck by finishing
    // position, so fourth place (4 % 3 = 1) gets code '1'.
    if (tenths <= 0)
        return {0, "012"[position % 3]};
    // A single tenth gives a half or three quarters by the parity of the position, so third place
    // gets '3' and second gets '5'.
    if (tenths == 1)
        return {0, position % 2 ? '3' : '5'};
    // Two seconds or more is written as a distance, with no whole lengths beside it.
    if (tenths >= 20)
        return {0, '7'};
    // Otherwise every two tenths make a length and an odd tenth adds a half: 7 tenths gives 3
    // lengths and '3', 6 tenths gives 3 lengths and a blank.
    return {tenths / 2, tenths % 2 ? '3' : ' '};
}

// Each count becomes two zero-padded digits, capped at 99 so a count never widens its field; the
// counts keep the tally's order.
QString RecordString(const Tally& tally)
{
    QString text;
    for (int count : tally)
        text += QStringLiteral("%1").arg(std::min(count, 99), 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace

// Builds one fixed-size record: the horse's own fields first, then one block for each run in the
// order horse.runs holds them, then CR LF in the last two bytes.
QByteArray HorseRecord(const DayModel& day, const Horse& horse)
{
    // The trainer is looked up once and also written into every run block, so each run shows the
    // horse's present trainer.
    const Person& trainer = day.trainers[size_t(horse.trainer)];
    const Career& c = horse.career;
    RecordWriter w(kHorseRecordSize);
    w.text(1, 7, horse.code);
    w.text(8, 30, horse.name);
    w.digits(78, 4, horse.birthYear);
    w.text(86, 2, horse.coat);
    w.digits(95, 1, horse.sex);
    w.digits(96, 2, horse.age);
    w.text(98, 7, day.sires[size_t(horse.sire)].code);
    w.text(105, 34, day.sires[size_t(horse.sire)].name);
    w.text(139, 7, horse.damCode);
    w.text(146, 34, horse.dam);
    w.text(180, 7, day.sires[size_t(horse.damSire)].code);
    w.text(187, 34, day.sires[size_t(horse.damSire)].name);
    w.text(221, 7, horse.damDamCode);
    w.text(228, 34, horse.damDam);
    w.text(344, 40, Text(kOwners[horse.owner].full));
    w.text(384, 20, Text(kOwners[horse.owner].brief));
    w.text(424, 40, Text(kBreeders[horse.breeder].full));
    w.text(464, 20, Text(kBreeders[horse.breeder].brief));
    w.text(489, 5, trainer.code);
    w.text(494, 32, trainer.fullName);
    w.text(526, 8, trainer.shortName);
    w.digits(534, 2, trainer.region + 1);
    w.digits(570, 10, c.mainPrize);
    w.digits(580, 10, c.totalPrize);
    w.digits(590, 10, 0);
    w.digits(600, 10, 0);
    w.digits(610, 10, c.addedPrize);
    // The record's date is the day before the meeting.
    w.text(625, 8, DateText(day.date.addDays(-1)));
    // Each of the four totals is capped at 999 to stay within its three digits.
    for (int k = 0; k < 4; ++k)
        w.digits(633 + 3 * k, 3, std::min(c.total[size_t(k)], 999));
    // Horses with localRecord get these fixed digit strings; every other horse gets zeros of the
    // same widths.
    w.text(645, 12, horse.localRecord ? QStringLiteral("003001002005") : QStringLiteral("000000000000"));
    w.text(657, 8, horse.localRecord ? QStringLiteral("01000001") : QStringLiteral("00000000"));
    for (int k = 0; k < 4; ++k)
        w.digits(665 + 2 * k, 2, std::min(c.styles[size_t(k)], 99));
    w.text(673, 8, RecordString(c.turfRight));
    w.text(681, 8, RecordString(c.turfLeft));
    w.text(689, 8, RecordString(c.dirtRight));
    w.text(697, 8, RecordString(c.dirtLeft));
    w.text(705, 8, RecordString(c.straight));
    // A default tally writes all-zero counts; the third column of each going row below is filled
    // the same way.
    w.text(713, 8, RecordString({}));
    for (int k = 0; k < 4; ++k) {
        w.text(721 + 8 * k, 8, RecordString(c.turfGoing[size_t(k)]));
        w.text(753 + 8 * k, 8, RecordString(c.dirtGoing[size_t(k)]));
        w.text(785 + 8 * k, 8, RecordString({}));
    }
    for (int k = 0; k < 8; ++k) {
        w.text(817 + 8 * k, 8, RecordString(c.turfDistance[size_t(k)]));
        w.text(881 + 8 * k, 8, RecordString(c.dirtDistance[size_t(k)]));
    }

    // Run i starts at 1065 + 590 * (i - 1), so the second run begins at 1655; `at` turns a field's
    // place within the block, counted from 1, into its place in the record.
    for (int i = 1; i <= int(horse.runs.size()); ++i) {
        const Run& run = horse.runs[size_t(i - 1)];
        const PastRace& race = day.pastRaces[size_t(run.race)];
        const Person& jockey = day.jockeys[size_t(run.jockey)];
        const int s = 1065 + 590 * (i - 1);
        auto at = [s](int r) { return s + r - 1; };
        w.text(at(1), 12, race.code);
        w.text(at(13), 8, DateText(race.date));
        w.text(at(21), 2, WeekdayCode(race.date));
        if (race.jukais)
            w.digits(at(27), 3, race.jukais);
        w.text(at(30), 30, race.name);
        w.text(at(60), 14, race.shortName);
        w.text(at(74), 1, race.grade == u' ' ? QString() : QString(race.grade));
        w.digits(at(75), 2, race.conditions.weightRule);
        w.text(at(77), 18, race.conditions.text);
        w.digits(at(95), 2, race.conditions.code);
        // Young races get 0 or 1 and the others 5 or 6, depending only on whether the race's year
        // is 2001.
        w.digits(at(100), 1, race.young ? (race.date.year() == 2001 ? 0 : 1) : (race.date.year() == 2001 ? 5 : 6));
        w.text(at(101), 5, QLatin1String(kClasses[race.cls].code));
        w.digits(at(116), 1, race.surface);
        w.digits(at(117), 1, race.direction);
        w.digits(at(118), 1, race.inOut);
        w.digits(at(119), 1, race.rail);
        w.digits(at(120), 4, race.distance);
        w.digits(at(124), 2, race.runners);
        w.digits(at(126), 2, race.runners);
        w.digits(at(128), 1, race.pace);
        w.digits(at(129), 1, race.weather);
        w.digits(at(130), 1, race.going);
        w.text(at(132), 20, horse.name);
        // The frame is taken from the larger of the field size and the horse's number, so a
        // scratched horse numbered one past the starters still gets a frame.
        w.digits(at(152), 1, FrameOf(run.number, std::max(race.runners, run.number)));
        w.digits(at(153), 2, run.number);
        w.digits(at(155), 2, run.number);
        w.digits(at(159), 1, horse.sex);
        w.digits(at(160), 2, run.age);
        w.text(at(162), 40, Text(kOwners[horse.owner].full));
        w.text(at(202), 20, Text(kOwners[horse.owner].brief));
        if (run.blinkers)
            w.text(at(242), 1, QStringLiteral("1"));
        w.digits(at(243), 3, run.carried);
        w.text(at(255), 5, jockey.code);
        w.text(at(260), 32, jockey.fullName);
        w.text(at(292), 8, jockey.shortName);
        w.digits(at(300), 1, jockey.region + 1);
        w.digits(at(301), 2, jockey.region + 1);
        if (run.allowance)
            w.digits(at(308), 1, run.allowance);
        w.text(at(310), 5, trainer.code);
        w.text(at(315), 32, trainer.fullName);
        w.text(at(347), 8, trainer.shortName);
        w.digits(at(355), 2, trainer.region + 1);
        if (run.mark >= 0)
            w.digits(at(358), 1, run.mark);
        // A place claimed by a horse of the day is named from that horse; otherwise the name drawn
        // with the race is used.
        const int winner = race.winnerHorse;
        const int second = race.secondHorse;
        const QString winnerName = winner >= 0 ? day.horses[size_t(winner)].name : race.winnerName;
        const QString secondName = second >= 0 ? day.horses[size_t(second)].name : race.secondName;
        // The scratched block stops here: body weight, times, corners after zero, and training
        // stay blank.
        if (run.scratched) {
            // Scratched: no popularity, no odds, no result but the remark code in the position.
            w.digits(at(360), 2, 0);
            w.digits(at(362), 5, 0);
            w.text(at(367), 2, QStringLiteral("34"));
            for (int k = 0; k < 4; ++k)
                w.digits(at(391 + 2 * k), 2, 0);
            w.text(at(517), 30, winnerName);
            w.text(at(547), 4, TimeText(race.winnerTime));
            continue;
        }
        w.digits(at(246), 3, run.bodyWeight);
        if (!run.firstStart) {
            QString change = QString::number(std::abs(run.change));
            if (run.change)
                change.prepend(run.change > 0 ? u'+' : u'-');
            w.text(at(249), 3, change.rightJustified(3));
        }
        w.digits(at(252), 3, run.speed);
        w.digits(at(360), 2, run.popularity);
        // Popularity counts from 1 and oddsByPopularity holds one entry per popularity, so
        // popularity 1 reads index 0.
        w.digits(at(362), 5, race.oddsByPopularity[size_t(run.popularity - 1)]);
        w.digits(at(367), 2, run.position);
        w.digits(at(369), 2, 0);
        w.digits(at(371), 2, run.position);
        // behind holds each finishing position's cumulative tenths behind the winner, with
        // behind[0] at zero.
        const int behind = race.behind[size_t(run.position - 1)];
        w.text(at(375), 4, TimeText(race.winnerTime + behind));
        // The winner's margin is its lead over second place, zero for a lone runner; any other
        // horse's is its gap to the place ahead. With behind {0, 0, 3, 7}, fourth place gets 7 - 3
        // = 4 tenths, so 2 lengths and a blank.
        const int ahead = run.position == 1 ? (race.runners > 1 ? race.behind[1] : 0)
                                            : behind - race.behind[size_t(run.position - 2)];
        const auto [lengths, fraction] = Margin(ahead, run.position);
        w.digits(at(379), 2, lengths);
        w.raw(at(381), QByteArray(1, fraction));
        // The winner writes its lead and any other horse writes its deficit, capped at 999.
        if (!run.blankTimesa)
            w.digits(at(382), 3, std::min(run.position == 1 ? ahead : behind, 999));
        w.digits(at(385), 3, race.first3f);
        w.digits(at(388), 3, run.last3f);
        for (int k = 0; k < 4; ++k)
            w.digits(at(391 + 2 * k), 2, run.corners[size_t(k)]);
        w.digits(at(399), 1, run.lane);
        WriteTraining(w, at(400), run.training);
        // The winner's block names the runner-up and its time; every other block names the winner.
        if (run.position == 1) {
            w.text(at(517), 30, secondName);
            w.text(at(547), 4, TimeText(race.winnerTime + (race.runners > 1 ? race.behind[1] : 0)));
        } else {
            w.text(at(517), 30, winnerName);
            w.text(at(547), 4, TimeText(race.winnerTime));
        }
    }
    w.raw(kHorseRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

} // namespace rfpro::sample
