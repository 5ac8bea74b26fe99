// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's horses: each runner's horse, its career and the past races it ran in, shared
// with the other horses of the day that met it there.

#include "sampleday/generator.h"
#include "sampleday/season.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <stdexcept>

namespace rfpro::sample {

namespace {

using std::u16string_view;

// Words from which pastRace builds the names of special races.
constexpr u16string_view kSeasonWords[] = {
    u"初雪", u"紅葉", u"夕月", u"若葉", u"春風", u"夏空", u"秋桜", u"冬星",
    u"朝霧", u"白鷺", u"青嵐", u"銀河", u"月光", u"清流", u"山桜", u"稲妻",
};

// ---- Courses and the calendar of past races ------------------------------------------------

struct Course
{
    // A venue code as used in kVenuesByMonth and in past race codes.
    const char* venue;
    int surface; // 0 dirt, 1 turf
    int distance;
    int inOut;     // 0 inner, 1 outer course
    bool straight; // straight course without a turn
};

// pastRace picks a race's course from this table by venue; young races keep only courses up to
// 2000. Every venue code in kVenuesByMonth has at least one such course here, so the pick always
// has a choice.
constexpr Course kCourses[] = {
    {"00", 1, 1200, 0, false}, {"00", 1, 1400, 0, false}, {"00", 1, 1600, 1, false}, {"00", 1, 1800, 1, false},
    {"00", 1, 2000, 0, false}, {"00", 1, 2200, 1, false}, {"00", 1, 2400, 1, false}, {"00", 1, 3000, 1, false},
    {"00", 0, 1200, 0, false}, {"00", 0, 1400, 0, false}, {"00", 0, 1800, 0, false}, {"00", 0, 1900, 0, false},
    {"01", 1, 1200, 0, false}, {"01", 1, 1400, 0, false}, {"01", 1, 1600, 0, false}, {"01", 1, 2000, 0, false},
    {"01", 1, 2200, 0, false}, {"01", 1, 2500, 0, false}, {"01", 0, 1200, 0, false}, {"01", 0, 1400, 0, false},
    {"01", 0, 1800, 0, false}, {"01", 0, 2000, 0, false}, {"02", 1, 1200, 0, false}, {"02", 1, 1700, 0, false},
    {"02", 1, 1800, 0, false}, {"02", 1, 2000, 0, false}, {"02", 1, 2500, 0, false}, {"02", 0, 1000, 0, false},
    {"02", 0, 1700, 0, false}, {"02", 0, 2300, 0, false}, {"03", 1, 1200, 0, false}, {"03", 1, 1700, 0, false},
    {"03", 1, 1800, 0, false}, {"03", 1, 2000, 0, false}, {"03", 1, 2600, 0, false}, {"03", 0, 1000, 0, false},
    {"03", 0, 1700, 0, false}, {"03", 0, 2400, 0, false}, {"04", 1, 1400, 0, false}, {"04", 1, 1600, 0, false},
    {"04", 1, 1800, 0, false}, {"04", 1, 2000, 0, false}, {"04", 1, 2300, 0, false}, {"04", 1, 2400, 0, false},
    {"04", 1, 3400, 0, false}, {"04", 0, 1200, 0, false}, {"04", 0, 1300, 0, false}, {"04", 0, 1400, 0, false},
    {"04", 0, 1600, 0, false}, {"04", 0, 2100, 0, false}, {"05", 1, 1200, 1, false}, {"05", 1, 1600, 1, false},
    {"05", 1, 1800, 0, false}, {"05", 1, 2000, 0, false}, {"05", 1, 2200, 1, false}, {"05", 1, 2500, 0, false},
    {"05", 1, 3600, 0, false}, {"05", 0, 1200, 0, false}, {"05", 0, 1800, 0, false}, {"05", 0, 2400, 0, false},
    {"05", 0, 2500, 0, false}, {"06", 1, 1200, 0, false}, {"06", 1, 1700, 0, false}, {"06", 1, 1800, 0, false},
    {"06", 1, 2000, 0, false}, {"06", 1, 2600, 0, false}, {"06", 0, 1000, 0, false}, {"06", 0, 1150, 0, false},
    {"06", 0, 1700, 0, false}, {"06", 0, 2400, 0, false}, {"07", 1, 1000, 0, true},  {"07", 1, 1200, 0, false},
    {"07", 1, 1400, 0, false}, {"07", 1, 1600, 1, false}, {"07", 1, 2000, 0, false}, {"07", 1, 2200, 0, false},
    {"07", 0, 1200, 0, false}, {"07", 0, 1700, 0, false}, {"07", 0, 1800, 0, false}, {"08", 1, 1200, 0, false},
    {"08", 1, 1500, 0, false}, {"08", 1, 1800, 0, false}, {"08", 1, 2000, 0, false}, {"08", 1, 2600, 0, false},
    {"08", 0, 1000, 0, false}, {"08", 0, 1700, 0, false}, {"08", 0, 2400, 0, false}, {"09", 1, 1200, 0, false},
    {"09", 1, 1800, 0, false}, {"09", 1, 2000, 0, false}, {"09", 1, 2600, 0, false}, {"09", 0, 1000, 0, false},
    {"09", 0, 1700, 0, false}, {"09", 0, 2400, 0, false},
};

bool LeftHanded(const QString& venue)
{
    // These three venues are written with direction 1; every other venue gets 0.
    return venue == u"02" || venue == u"04" || venue == u"07";
}

// Counts the months from January through `month` (1-based) in which the venue races. For "05" and
// month 3: January yes, February no, March yes, giving 2.
int MeetingCount(const QString& venue, int month)
{
    int count = 0;
    for (int m = 0; m < month; ++m) {
        for (const char* v : kVenuesByMonth[m]) {
            if (venue == QLatin1String(v))
                ++count;
        }
    }
    return count;
}

// Saturdays take odd day counts and Sundays even ones, two a week through the month.
int DayCount(const QDate& date)
{
    // Saturday the 1st gives 1; Sunday the 9th gives (8 / 7) * 2 + 2 = 4.
    return (date.day() - 1) / 7 * 2 + (date.dayOfWeek() == Qt::Saturday ? 1 : 2);
}

// The Saturday on or before `date`, or the Sunday after that Saturday.
QDate Weekend(const QDate& date, bool sunday)
{
    // Qt numbers Monday 1 to Sunday 7, Saturday being 6: a Sunday steps back one day and a Friday
    // six.
    const int back = (date.dayOfWeek() - Qt::Saturday + 7) % 7;
    const QDate saturday = date.addDays(-back);
    return sunday ? saturday.addDays(1) : saturday;
}

// The class a horse runs in after `wins` wins. Young horses (the 2002 three-year-olds) go
// straight from their first win's class to open races.
Class ClassAfter(int wins, bool young, bool firstStart)
{
    // Only a young horse's first start without a win is a newcomer race.
    if (wins == 0)
        return young && firstStart ? kNewcomer : kMaiden;
    if (young)
        return wins == 1 ? kClass500 : kOpen;
    // Older horses climb one class per win, from 500 after one win to 1600 after three, and are
    // open from four wins on.
    static constexpr Class kLadder[] = {kClass500, kClass1000, kClass1600};
    return wins <= 3 ? kLadder[wins - 1] : kOpen;
}

// A past race's class follows from its race number, so that every horse that ran in the
// same race (the same race code) ran in the same class.
int PastRaceNumber(bool young, Class cls, Random& random)
{
    // No number is shared between two young classes, two older classes or a young and an older
    // class, so a race number (part of the code) settles the class.
    if (young) {
        switch (cls) {
        case kNewcomer:
            return random.between(3, 4);
        case kMaiden:
            return random.between(1, 2);
        case kClass500:
            return 5;
        default:
            return 9;
        }
    }
    switch (cls) {
    case kMaiden:
    case kNewcomer:
        return 6;
    case kClass500:
        return random.between(7, 8);
    case kClass1000:
        return 10;
    case kClass1600:
        return 12;
    default:
        return 11;
    }
}

// The rail, the weather and the going of a race.
void DrawGoing(PastRace& race, Random& random)
{
    // Rail 0 to 3; weather 0 for 60 rolls of 100, 1 for 25, 2 for 7, 3 for 5 and 5 for the last 3.
    race.rail = random.below(4);
    const int weather = random.below(100);
    race.weather = weather < 60 ? 0 : weather < 85 ? 1 : weather < 92 ? 2 : weather < 97 ? 3 : 5;
    // Weather 2 or 3 gives a going of 1 to 3; any other gives 0 on 85% of draws and 1 otherwise.
    race.going = race.weather >= 2 && race.weather <= 3 ? random.between(1, 3) : (random.chance(85) ? 0 : 1);
}

// The winner's time, the first and last three furlongs at the race's pace, and the gaps behind
// the winner.
void DrawTimes(PastRace& race, Random& random)
{
    race.winnerTime = WinningTime(race.surface, race.distance, race.cls, race.going, random);
    // Distance bands: up to 1400, up to 1800, up to 2400, and longer.
    const int sprint = race.distance <= 1400 ? 0 : race.distance <= 1800 ? 1 : race.distance <= 2400 ? 2 : 3;
    static constexpr int kFirst3f[] = {340, 355, 365, 375};
    static constexpr int kLast3f[] = {345, 350, 355, 360};
    // Pace 0, 1 and 2 shift the first three furlongs by -8, 0 and +8 tenths and the last three by
    // the opposite.
    const int paceShift = (race.pace - 1) * 8; // a slow pace: slower start, faster finish
    race.first3f = kFirst3f[sprint] + (race.surface == 0 ? 8 : 0) + paceShift + random.between(-5, 5);
    race.last3f = kLast3f[sprint] + (race.surface == 0 ? 20 : 0) - paceShift + random.between(-5, 5);

    // Gaps only grow down the field: 30% of steps add nothing, 60% add 1 to 4 tenths, 10% add 5 to
    // 10; one entry per runner.
    race.behind.push_back(0);
    for (int k = 1; k < race.runners; ++k) {
        const int roll = random.below(100);
        const int step = roll < 30 ? 0 : roll < 90 ? random.between(1, 4) : random.between(5, 10);
        race.behind.push_back(race.behind.back() + step);
    }
}

} // namespace

// Draws the horse's fixed facts from the generator's own stream, appends it to m_day.horses and
// builds its career in place; the return value is its index there.
int Generator::makeHorse(const Race& race, const Feature* feature, int jockey)
{
    const RacePlan& plan = race.plan;
    Horse horse;
    horse.young = plan.young;
    if (plan.young) {
        horse.age = 3;
    } else {
        const int roll = m_random.below(100);
        horse.age = roll < 40 ? 4 : roll < 70 ? 5 : roll < 90 ? 6 : 7;
    }
    // Ages are counted against 2002, the year of the day's three-year-olds.
    horse.birthYear = 2002 - horse.age;
    if (plan.fillies) {
        horse.sex = 1;
    } else {
        const int roll = m_random.below(100);
        // Fillies' races force code 1; otherwise young horses split 70/30 between codes 0 and 1,
        // older ones 60/25/15 among 0, 1 and 2.
        horse.sex = plan.young ? (roll < 70 ? 0 : 1) : (roll < 60 ? 0 : roll < 85 ? 1 : 2);
    }
    // Two-digit birth year then a five-digit serial: born 1999 with serial 42 gives "9900042". The
    // serial advances here, before the dam codes use it.
    horse.code = QStringLiteral("%1%2").arg(horse.birthYear % 100, 2, 10, QLatin1Char('0'))
                     .arg(m_nextSerial++, 5, 10, QLatin1Char('0'));
    // A feature's name is used as it stands and recorded in m_names beside the drawn names.
    if (feature && !feature->name.empty()) {
        horse.name = Text(feature->name);
        m_names.insert(horse.name);
    } else {
        horse.name = uniqueName(m_random, 2, 9);
    }
    static constexpr const char* kCoats[] = {"03", "03", "03", "03", "03", "03", "03", "01", "01", "01", "01",
                                             "04", "04", "04", "04", "05", "05", "07", "07", "02", "06"};
    horse.coat = QLatin1String(m_random.pick(kCoats));
    horse.sire = m_random.below(int(m_day.sires.size()));
    horse.damSire = m_random.below(int(m_day.sires.size()));
    horse.dam = uniqueName(m_random, 3, 9);
    horse.damDam = uniqueName(m_random, 3, 9);
    // With the serial now 43, the dam gets 2000086 and the second dam 2000087; each horse's serial
    // gives its own even/odd pair.
    horse.damCode = QStringLiteral("%1").arg(2000000 + m_nextSerial * 2, 7, 10, QLatin1Char('0'));
    horse.damDamCode = QStringLiteral("%1").arg(2000001 + m_nextSerial * 2, 7, 10, QLatin1Char('0'));
    horse.owner = m_random.below(int(std::size(kOwners)));
    horse.breeder = m_random.below(int(std::size(kBreeders)));
    // Venue 0 draws trainers 0-23 from the east; other venues draw 24-53 from the west.
    horse.trainer = race.venue == 0 ? m_random.below(kEastTrainers) : kEastTrainers + m_random.below(kWestTrainers);
    if (feature && feature->trainer >= 0)
        horse.trainer = feature->trainer;
    horse.ability = m_random.between(0, 100);
    const int roll = m_random.below(100);
    horse.style = roll < 15 ? 0 : roll < 50 ? 1 : roll < 85 ? 2 : 3;
    horse.bodyWeight = (horse.sex == 1 ? 430 : 450) + m_random.between(0, 70);
    horse.localRecord = feature && feature->localRecord;

    // makeCareer holds a reference to the new back element, so m_day.horses must not grow until it
    // returns; it adds only to m_day.pastRaces.
    const int index = int(m_day.horses.size());
    m_day.horses.push_back(horse);
    makeCareer(m_day.horses.back(), index, plan, feature, jockey);
    return index;
}

void Generator::makeCareer(Horse& horse, int horseIndex, const RacePlan& plan, const Feature* feature, int jockey)
{
    // Wins put the horse in today's class; starts are at least five on the largest day.
    int wins = 0;
    int starts = 0;
    // The maximal option raises the minimum number of starts from one to five.
    const int minStarts = m_options.maximal ? 5 : 1;
    switch (plan.cls) {
    case kNewcomer:
        break;
    case kMaiden:
        starts = m_random.between(std::max(minStarts, 1), std::max(minStarts, 7));
        break;
    case kClass500:
        wins = 1;
        break;
    case kClass1000:
        wins = 2;
        break;
    case kClass1600:
        wins = 3;
        break;
    case kOpen:
        // Open horses have 1-2 wins when young and 4-7 when older, one more in a graded race.
        wins = plan.young ? m_random.between(1, 2) : m_random.between(4, 7) + (plan.grade != ' ' ? 1 : 0);
        break;
    }
    if (plan.cls != kNewcomer && plan.cls != kMaiden) {
        // Older horses have at least two starts more than their wins; young horses at least as
        // many starts as wins and at least two, unless the 20% draw below leaves a single winning
        // start.
        starts = plan.young ? m_random.between(std::max({minStarts, wins, 2}), std::max(minStarts, 7))
                            : m_random.between(std::max(6, wins + 2), 30);
        if (plan.young && wins == 1 && m_random.chance(20) && !m_options.maximal)
            starts = 1;
    }
    // A feature that won on debut has exactly one start, a win; one with a set lastRace gets at
    // least one start.
    if (feature && feature->wonDebut) {
        starts = 1;
        wins = 1;
    }
    if (feature && feature->lastRace && starts == 0)
        starts = 1;

    // Which starts (oldest first) were wins.
    std::vector<bool> won(static_cast<size_t>(starts), false);
    // Picks distinct starts for the wins; this needs wins not to exceed starts, which every case
    // above keeps, or the loop would never end.
    for (int w = 0; w < wins; ++w) {
        int at;
        do
            at = m_random.below(starts);
        while (won[size_t(at)]);
        won[size_t(at)] = true;
    }
    std::vector<Class> classAt(static_cast<size_t>(starts));
    // Each start's class follows the wins before it: with wins at start 1 of three, an older horse
    // runs maiden, maiden, then class 500.
    for (int j = 0, before = 0; j < starts; ++j) {
        classAt[size_t(j)] = ClassAfter(before, horse.young, j == 0);
        if (won[size_t(j)])
            ++before;
    }

    const bool scratch = feature && feature->scratchedSecond;
    // At most five newest starts get full past races, four when a scratched entry takes one of the
    // five run slots.
    const int detailed = std::min(starts, scratch ? 4 : 5);
    const bool forcedCorners = feature && feature->fourthCorners[0] != 0;

    // The older starts only count in the career figures.
    for (int j = 0; j < starts - detailed; ++j) {
        const int surface = m_random.chance(75) ? plan.surface : 1 - plan.surface;
        const int going = m_random.chance(70) ? 0 : m_random.between(1, 3);
        const int distance = std::clamp(plan.distance + m_random.between(-2, 2) * 200, 1000, 3600);
        // A loser finishes from second down to 5 + (100 - ability) / 10, clamped to 16: ability 40
        // gives 2 to 11.
        const int position = won[size_t(j)] ? 1 : std::clamp(2 + m_random.below(4 + (100 - horse.ability) / 10), 2, 16);
        const int corner = std::clamp(1 + horse.style * 4 + m_random.between(-1, 2), 1, 16);
        horse.career.add(surface, m_random.chance(35), false, going, distance, position, corner,
                         FirstPrize(classAt[size_t(j)], u' '), false);
    }

    // The detailed starts, newest first, each in a race shared with whoever else ran in it.
    QDate date = feature && feature->lastRace
        ? QDate::fromString(QString::number(feature->lastRace), QStringLiteral("yyyyMMdd"))
        : Weekend(m_date.addDays(-7 * m_random.between(2, 7)), m_random.chance(50));
    const bool forcedDate = feature && feature->lastRace;
    // Counts down from the newest start; the scratched entry does not use one.
    int next = starts - 1; // chronological index of the next detailed start
    // The scratched entry is entry 1, between the newest start and the one before it.
    for (int entry = 0; entry < detailed + (scratch ? 1 : 0); ++entry) {
        Run run;
        Wish wish;
        Class cls;
        const bool scratchedEntry = scratch && entry == 1;
        if (scratchedEntry) {
            wish.scratched = true;
            // The wins of every start older than the newest give the class the horse held when the
            // scratch came.
            int winsBefore = 0;
            for (int j = 0; j <= next; ++j)
                winsBefore += won[size_t(j)] ? 1 : 0;
            cls = ClassAfter(winsBefore, horse.young, false);
        } else {
            cls = classAt[size_t(next)];
            wish.win = won[size_t(next)];
            wish.last = entry == 0 && feature && feature->beatenFar;
            wish.placeShare = std::clamp(100 - horse.ability + m_random.between(-25, 25), 0, 100);
            wish.popularityShift = m_random.between(-3, 3);
        }
        if (forcedCorners)
            wish.minRunners = 12;
        bool joined = false;
        // Up to 40 tries, each step back going a week earlier to a random Saturday or Sunday. A
        // forced date first gets three more tries on the same day, since joinPastRace reshuffles
        // venues and redraws race numbers on every call.
        for (int attempt = 0; attempt < 40 && !joined; ++attempt) {
            joined = joinPastRace(date, horse, horseIndex, cls, wish, run);
            if (!joined) {
                if (forcedDate && entry == 0 && attempt < 3)
                    continue; // another venue of the same day
                date = Weekend(date.addDays(-7), m_random.chance(50));
            }
        }
        if (!joined)
            throw std::logic_error("no past race left for horse " + horse.code.toStdString());

        // This reference stays valid through fillRun, which does not add past races.
        PastRace& race = m_day.pastRaces[size_t(run.race)];
        run.age = race.date.year() - horse.birthYear;
        if (!scratchedEntry) {
            const int fourth = forcedCorners ? feature->fourthCorners[size_t(entry)] : 0;
            fillRun(run, horse, jockey, fourth);
            // A horse beaten far sits at least 4.5 seconds behind the winner; being last, no place
            // below it is moved.
            if (wish.last)
                race.behind[size_t(run.position - 1)] = std::max(race.behind[size_t(run.position - 1)], 45);
            run.blankTimesa = entry == 0 && feature && feature->blankTimesa;
            run.firstStart = next == 0;
            horse.career.add(race.surface, race.direction == 1, race.straight, race.going, race.distance,
                             run.position, run.corners[3], FirstPrize(race.cls, race.grade), race.grade != u' ');
            --next;
        } else {
            // A scratched run keeps only the jockey and a carried weight of 550.
            run.jockey = jockey;
            run.carried = 550;
        }
        horse.runs.push_back(run);
        const int gapWeeks = horse.young ? m_random.between(2, 4) : m_random.between(2, 9);
        // The next older start is 2-4 weeks earlier for a young horse and 2-9 weeks for an older
        // one.
        date = Weekend(race.date.addDays(-7 * gapWeeks), m_random.chance(50));
    }

    // Body weight from the oldest detailed start to the newest.
    int weight = horse.bodyWeight + m_random.between(-10, 10);
    // horse.runs is newest first, so the reverse walk adds each change from the oldest run on;
    // scratched runs keep no weight.
    for (auto run = horse.runs.rbegin(); run != horse.runs.rend(); ++run) {
        if (run->scratched)
            continue;
        run->change = m_random.between(-8, 8);
        weight += run->change;
        run->bodyWeight = weight;
    }
    // The horse weighs what it did in its newest run.
    if (!horse.runs.empty())
        horse.bodyWeight = horse.runs.front().bodyWeight;
}

// Tries the month's three venues in random order. Each try draws a race number, builds the code
// from venue, year, meeting count, day count and race number, then claims a free slot in that race
// for the horse.
bool Generator::joinPastRace(QDate date, const Horse& horse, int horseIndex, Class cls, const Wish& wish, Run& run)
{
    std::vector<int> venues = {0, 1, 2};
    m_random.shuffle(venues);
    for (int v : venues) {
        const QString venue = QLatin1String(kVenuesByMonth[date.month() - 1][v]);
        const int raceNo = PastRaceNumber(horse.young, cls, m_random);
        const QString code = venue + QString::number(date.year()) + TwoDigits(MeetingCount(venue, date.month()))
            + TwoDigits(DayCount(date)) + TwoDigits(raceNo);
        const int index = pastRace(code, date, venue, raceNo, horse.young, cls);
        if (index < 0)
            continue;
        PastRace& race = m_day.pastRaces[size_t(index)];
        const int n = race.runners;
        if (n < wish.minRunners)
            continue;
        if (wish.scratched) {
            // A scratched horse keeps the number it was drawn, one after the starters'.
            if (n >= 18 || race.numberTaken[size_t(n + 1)])
                continue;
            race.numberTaken[size_t(n + 1)] = true;
            run = Run();
            run.race = index;
            run.scratched = true;
            run.number = n + 1;
            return true;
        }
        // A winner needs place 1 free and a horse beaten last needs place n. Others aim at 2 + (n
        // - 2) * placeShare / 100 and search outwards: n = 14 and share 50 aim at 8, then try 7,
        // 9, 6 and so on.
        int position = 0;
        if (wish.win) {
            position = race.positionTaken[1] ? 0 : 1;
        } else if (wish.last) {
            position = race.positionTaken[size_t(n)] ? 0 : n;
        } else {
            const int wanted = 2 + (n - 2) * wish.placeShare / 100;
            for (int d = 0; d < n && !position; ++d) {
                for (int p : {wanted - d, wanted + d}) {
                    if (p >= 2 && p <= n && !race.positionTaken[size_t(p)]) {
                        position = p;
                        break;
                    }
                }
            }
        }
        if (!position)
            continue;
        // Any free number will do; popularity starts from the place plus the wish's shift and
        // searches outwards the same way.
        std::vector<int> numbers;
        for (int k = 1; k <= n; ++k) {
            if (!race.numberTaken[size_t(k)])
                numbers.push_back(k);
        }
        int popularity = 0;
        const int wantedPopularity = std::clamp(position + wish.popularityShift, 1, n);
        for (int d = 0; d < n && !popularity; ++d) {
            for (int p : {wantedPopularity - d, wantedPopularity + d}) {
                if (p >= 1 && p <= n && !race.popularityTaken[size_t(p)]) {
                    popularity = p;
                    break;
                }
            }
        }
        if (numbers.empty() || !popularity)
            continue;
        run = Run();
        run.race = index;
        run.position = position;
        run.number = m_random.pick(numbers);
        run.popularity = popularity;
        race.positionTaken[size_t(position)] = true;
        race.numberTaken[size_t(run.number)] = true;
        race.popularityTaken[size_t(popularity)] = true;
        // The first two places keep the horse's index so the record writes its name rather than
        // the drawn one.
        if (position == 1)
            race.winnerHorse = horseIndex;
        if (position == 2)
            race.secondHorse = horseIndex;
        return true;
    }
    return false;
}

// A past race is made from its code alone, so its facts do not depend on which horse met it
// first; -1 when the code already belongs to a race on another date.
int Generator::pastRace(const QString& code, const QDate& date, const QString& venue, int raceNo, bool young, Class cls)
{
    const auto found = m_pastRaceByCode.find(code);
    if (found != m_pastRaceByCode.end())
        return m_day.pastRaces[size_t(found->second)].date == date ? found->second : -1;

    // The race's own stream is seeded from the options seed and the code, so its facts come out
    // the same whichever horse met it first.
    Random random(Random(m_options.seed ^ Fnv1a(code)).next());
    PastRace race;
    race.code = code;
    race.venue = venue;
    race.date = date;
    race.raceNo = raceNo;
    race.young = young;
    race.cls = cls;
    // 70% of races have 12-18 runners, the rest 8-11.
    race.runners = random.chance(70) ? random.between(12, 18) : random.between(8, 11);
    // Only race 11 of older horses and race 9 of young ones can be graded; graded races get a
    // count from 2 to 60 in jukais.
    if (raceNo == 11 || (young && raceNo == 9)) {
        const int roll = random.below(100);
        if (young)
            race.grade = roll < 10 ? u'0' : roll < 35 ? u'2' : u' ';
        else
            race.grade = roll < 12 ? u'0' : roll < 30 ? u'1' : roll < 60 ? u'2' : u' ';
        if (race.grade != u' ')
            race.jukais = random.between(2, 60);
    }
    // Races 9 and on are named; ordinary races keep empty names.
    const bool special = raceNo >= 9;
    if (special) {
        const QString word = Text(random.pick(kSeasonWords));
        QString suffix = cls == kClass500 || cls == kClass1000 ? QStringLiteral("特別") : QStringLiteral("ステークス");
        QString brief = cls == kClass500 || cls == kClass1000 ? QStringLiteral("特別") : QStringLiteral("Ｓ");
        if (race.grade != u' ') {
            static constexpr u16string_view kGraded[] = {u"杯", u"記念", u"カップ"};
            suffix = brief = Text(random.pick(kGraded));
        }
        race.name = (random.chance(50) ? QStringLiteral("サンプル") : QStringLiteral("見本")) + word + suffix;
        race.shortName = word + brief;
    }
    // Only graded races can be handicaps, on 40% of draws.
    race.conditions = MakeConditions(young, special, race.grade, race.grade != u' ' && random.chance(40), false);

    std::vector<const Course*> courses;
    for (const Course& course : kCourses) {
        if (venue == QLatin1String(course.venue) && (!young || course.distance <= 2000))
            courses.push_back(&course);
    }
    const Course& course = *random.pick(courses);
    race.surface = course.surface;
    race.distance = course.distance;
    race.inOut = course.inOut;
    race.straight = course.straight;
    race.direction = LeftHanded(venue) ? 1 : 0;
    DrawGoing(race, random);
    race.pace = random.below(3);
    DrawTimes(race, random);
    // Odds by popularity: weights exp(-0.3k) with a 0.1 wobble, sorted down, each turned into
    // round(8 / share). The running maximum, starting at 11, keeps them rising; a share of 0.25
    // gives 32.
    std::vector<double> chances;
    for (int k = 0; k < race.runners; ++k)
        chances.push_back(std::exp(-0.3 * k + random.between(-10, 10) / 100.0));
    std::sort(chances.begin(), chances.end(), std::greater<>());
    double sum = 0;
    for (double c : chances)
        sum += c;
    int previous = 11;
    for (double c : chances) {
        previous = std::max(previous, int(std::lround(8.0 / (c / sum))));
        race.oddsByPopularity.push_back(std::min(previous, 99999));
    }
    // These names stand for the first two places whenever no horse of the day claims them.
    race.winnerName = uniqueName(random, 2, 9);
    race.secondName = uniqueName(random, 2, 9);

    m_day.pastRaces.push_back(race);
    m_pastRaceByCode[code] = int(m_day.pastRaces.size()) - 1;
    return int(m_day.pastRaces.size()) - 1;
}

void Generator::fillRun(Run& run, const Horse& horse, int jockey, int fourthCorner)
{
    // The day's runners draw their run details from the generator's own stream.
    fillRun(run, m_day.pastRaces[size_t(run.race)], horse, jockey, fourthCorner, m_random);
}

// Expects run.position (and, for the mark, run.popularity) to be set already; every draw comes
// from `random`, in this order.
void Generator::fillRun(Run& run, const PastRace& race, const Horse& horse, int jockey, int fourthCorner,
                        Random& random)
{
    const int n = race.runners;
    // Where the horse's style puts it in the field, drifting towards where it finished.
    static constexpr int kStyleFrom[] = {1, 2, 6, 10};
    static constexpr int kStyleTo[] = {2, 5, 9, 18};
    const int from = std::min(kStyleFrom[horse.style], n);
    const int to = std::min(kStyleTo[horse.style], n);
    // The start comes from the style's band, then moves up to one place per corner; the fourth
    // corner is pulled towards the finish: third corner 9 and place 3 give 7, give or take one.
    int position = random.between(from, to);
    for (int c = 0; c < 4; ++c) {
        position = std::clamp(position + random.between(-1, 1), 1, n);
        run.corners[size_t(c)] = position;
    }
    run.corners[3] = std::clamp((run.corners[2] * 2 + run.position) / 3 + random.between(-1, 1), 1, n);
    if (fourthCorner) {
        run.corners[3] = fourthCorner;
        run.corners[2] = std::clamp(fourthCorner + random.between(-1, 1), 1, n);
    }
    if (race.distance <= 1400)
        run.corners[0] = run.corners[1] = 0; // two turns only

    // 55% of runs have the runner's own jockey, the rest any jockey of the day.
    run.jockey = random.chance(55) ? jockey : random.below(int(m_day.jockeys.size()));
    // Apprentice allowances apply only in races numbered below 9.
    run.allowance = race.raceNo < 9 ? m_day.jockeys[size_t(run.jockey)].allowance : 0;
    const int age = race.date.year() - horse.birthYear;
    // A five-year-old with code 1 and an allowance of 3 in an ordinary race carries 570 - 20 - 30
    // = 520.
    int carried = age <= 2 ? 540 : age == 3 ? 560 : 570;
    if (horse.sex == 1)
        carried -= 20;
    if (race.grade != u' ' || race.conditions.weightRule >= 3)
        carried += random.between(-4, 4) * 5;
    run.carried = carried - run.allowance * 10;
    const int behind = race.behind[size_t(run.position - 1)];
    run.speed = std::clamp(kClasses[race.cls].speedBase + horse.ability / 8 - behind / 4 + random.between(-6, 6), 20,
                           125);
    run.last3f = race.last3f + (run.position - 1) * 2 + (horse.style >= 2 ? -6 : 4) + random.between(-4, 6);
    run.lane = std::clamp(horse.style + random.between(-1, 1), 0, 4);
    run.blinkers = random.chance(8);
    static constexpr int kMarks[] = {0, 1, 2, 3, 3};
    // Popularities 1-5 get a mark; -1 leaves the record's field blank.
    run.mark = run.popularity <= 5 ? kMarks[run.popularity - 1] : -1;
    const QString rider = random.chance(50) ? m_day.jockeys[size_t(run.jockey)].shortName : QStringLiteral("助手");
    // The training is dated four days before the race, in the trainer's region.
    run.training = makeTraining(race.date.addDays(-4), m_day.trainers[size_t(horse.trainer)].region, '1', rider);
}

// ---- The season: horses that come back on a later day -------------------------------------

namespace {

// A past race as a later day takes it up: the winner and the runner-up by name, their places
// taken, every other place and number free for the horses of the later day to claim.
PastRace Carried(const PastRace& race, const std::vector<Horse>& horses)
{
    // The copy is placed in the later day's past races, so places 1 and 2 stay taken by the names
    // fixed here and every other slot is claimed again.
    PastRace carried = race;
    if (race.winnerHorse >= 0)
        carried.winnerName = horses[size_t(race.winnerHorse)].name;
    if (race.secondHorse >= 0)
        carried.secondName = horses[size_t(race.secondHorse)].name;
    carried.winnerHorse = carried.secondHorse = -1;
    carried.positionTaken = {};
    carried.numberTaken = {};
    carried.popularityTaken = {};
    carried.positionTaken[1] = carried.positionTaken[2] = true;
    return carried;
}

// Whether a horse's run can stand in a race of the day as it is now.
bool Claimable(const PastRace& race, const Run& run, const QString& horseName)
{
    // The horse's number must still be free; a scratched run needs nothing more.
    if (race.numberTaken[size_t(run.number)])
        return false;
    if (run.scratched)
        return true;
    if (run.position <= 2) {
        const QString& named = run.position == 1 ? race.winnerName : race.secondName;
        const int horse = run.position == 1 ? race.winnerHorse : race.secondHorse;
        // For places 1 and 2 the horse must be the one named there and no horse of the day may
        // hold that place yet.
        if (horse >= 0 || named != horseName)
            return false;
    } else if (race.positionTaken[size_t(run.position)]) {
        return false;
    }
    return !race.popularityTaken[size_t(run.popularity)];
}

void Claim(PastRace& race, const Run& run)
{
    race.numberTaken[size_t(run.number)] = true;
    if (run.scratched)
        return;
    race.positionTaken[size_t(run.position)] = true;
    race.popularityTaken[size_t(run.popularity)] = true;
}

// A loser stays in its class, except that a newcomer moves to maiden; a young 500 winner goes
// straight to open.
Class ClassAfterRace(Class cls, bool young, bool won)
{
    if (!won)
        return cls == kNewcomer ? kMaiden : cls;
    switch (cls) {
    case kNewcomer:
    case kMaiden:
        return kClass500;
    case kClass500:
        return young ? kOpen : kClass1000;
    case kClass1000:
        return kClass1600;
    default:
        return kOpen;
    }
}

} // namespace

// Every run whose race is already among today's past races must find it on the same date with its
// slot still free; races not yet entered pose no conflict.
bool Generator::fits(const SeasonHorse& horse) const
{
    for (size_t i = 0; i < horse.horse.runs.size(); ++i) {
        const PastRace& race = horse.races[i];
        const auto found = m_pastRaceByCode.find(race.code);
        if (found == m_pastRaceByCode.end())
            continue;
        const PastRace& today = m_day.pastRaces[size_t(found->second)];
        if (today.date != race.date || !Claimable(today, horse.horse.runs[i], horse.horse.name))
            return false;
    }
    return true;
}

// The season's copy is entered the first time it is met; afterwards only the run's slot is claimed
// in the race already there.
int Generator::enterPastRace(const PastRace& race, const Run& run)
{
    auto found = m_pastRaceByCode.find(race.code);
    if (found == m_pastRaceByCode.end()) {
        m_day.pastRaces.push_back(race);
        found = m_pastRaceByCode.emplace(race.code, int(m_day.pastRaces.size()) - 1).first;
    }
    Claim(m_day.pastRaces[size_t(found->second)], run);
    return found->second;
}

// A returning horse needs the same venue, youth and next class, a filly for a fillies' race, a
// week's rest, no run today already and free slots in its past races. Even with candidates, half
// the draws take none.
int Generator::takeReturning(const Race& race)
{
    const RacePlan& plan = race.plan;
    std::vector<int> candidates;
    for (int i = 0; i < int(m_season->horses.size()); ++i) {
        const SeasonHorse& h = m_season->horses[size_t(i)];
        // A week's rest at least, in the class its results put it in, at the venue it ran at.
        if (h.venue != race.venue || h.horse.young != plan.young || h.nextClass != plan.cls
            || (plan.fillies && h.horse.sex != 1) || h.lastRun.daysTo(m_date) < 7 || m_returned.count(h.horse.code)
            || !fits(h))
            continue;
        candidates.push_back(i);
    }
    if (candidates.empty() || !m_random.chance(50))
        return -1;
    const SeasonHorse& chosen = m_season->horses[size_t(m_random.pick(candidates))];
    m_returned.insert(chosen.horse.code);
    // The copy's runs are pointed at today's past races, entered or claimed as needed.
    Horse horse = chosen.horse;
    for (size_t i = 0; i < horse.runs.size(); ++i)
        horse.runs[i].race = enterPastRace(chosen.races[i], horse.runs[i]);
    m_day.horses.push_back(horse);
    return int(m_day.horses.size()) - 1;
}

// Turns a race of the day into a past race for the horses that ran it; its going and times come
// from the settling stream.
PastRace Generator::seasonRace(const Race& race, const std::vector<int>& order, Random& random) const
{
    const RacePlan& plan = race.plan;
    PastRace past;
    past.code = race.code;
    past.venue = race.venueCode;
    past.date = race.date;
    past.raceNo = plan.raceNo;
    past.young = plan.young;
    past.cls = plan.cls;
    past.grade = QChar(plan.grade);
    // All three of the day's courses turn right, so direction stays 0.
    if (plan.grade != ' ')
        past.jukais = plan.raceNo == 11 && race.venueCode == u"05" ? 51 : 49; // as the race file says
    past.name = plan.name.empty() ? QStringLiteral("サンプル競走") : Text(plan.name);
    past.shortName = plan.shortName.empty() ? QStringLiteral("サンプル") : Text(plan.shortName);
    past.conditions = race.conditions;
    past.surface = plan.surface;
    past.distance = plan.distance;
    past.inOut = plan.inOut;
    past.direction = 0; // all three courses turn right
    past.pace = plan.pace;
    past.runners = int(race.runners.size());
    DrawGoing(past, random);
    DrawTimes(past, random);
    std::vector<int> odds;
    for (const Runner& runner : race.runners)
        odds.push_back(runner.winOdds);
    // Sorted from lowest, so popularity p reads index p - 1, as the record writer does.
    std::sort(odds.begin(), odds.end());
    past.oddsByPopularity = odds;
    past.winnerName = m_day.horses[size_t(race.runners[size_t(order[0])].horse)].name;
    past.secondName = m_day.horses[size_t(race.runners[size_t(order[1])].horse)].name;
    past.positionTaken[1] = past.positionTaken[2] = true;
    return past;
}

// For each race, draws the finish, reports it, and carries every runner into the season with this
// race as its newest run.
std::vector<SeasonResult> Generator::settle(SeasonState& state)
{
    std::vector<SeasonResult> results;
    for (const Race& race : m_day.races) {
        // Each race ends by a stream of its own: the order of finish draws runners one place at
        // a time, each by its chance of winning among those left.
        Random random(Random(m_options.seed ^ Fnv1a(race.code) ^ 0x5EA5011ull).next());
        const int n = int(race.runners.size());
        std::vector<int> left(static_cast<size_t>(n));
        std::iota(left.begin(), left.end(), 0);
        std::vector<int> order;
        // Draws without replacement, weighted by chance: chances 0.5, 0.3 and 0.2 with `at` at 0.6
        // pass the first (0.6 - 0.5 = 0.1) and stop at the second.
        while (!left.empty()) {
            double sum = 0;
            for (int i : left)
                sum += race.runners[size_t(i)].chance;
            double at = sum * double(random.below(1000000)) / 1000000.0;
            size_t pick = 0;
            while (pick + 1 < left.size() && at >= race.runners[size_t(left[pick])].chance) {
                at -= race.runners[size_t(left[pick])].chance;
                ++pick;
            }
            order.push_back(left[pick]);
            left.erase(left.begin() + std::ptrdiff_t(pick));
        }
        std::vector<int> byOdds(static_cast<size_t>(n));
        std::iota(byOdds.begin(), byOdds.end(), 0);
        // Popularity is the rank by odds; stable sorting keeps runner order among equal odds.
        std::stable_sort(byOdds.begin(), byOdds.end(), [&](int a, int b) {
            return race.runners[size_t(a)].winOdds < race.runners[size_t(b)].winOdds;
        });

        SeasonResult result;
        result.raceCode = race.code;
        for (int i : order) {
            // The order lists numbers in finishing order; winOdds is indexed by the runner's
            // number.
            result.order << race.runners[size_t(i)].number;
            result.winOdds[size_t(race.runners[size_t(i)].number)] = race.runners[size_t(i)].winOdds;
        }
        results.push_back(result);

        // The past race draws from the same stream after the finish, then each runner's run draws
        // in finishing order.
        const PastRace past = seasonRace(race, order, random);
        for (int place = 1; place <= n; ++place) {
            const Runner& runner = race.runners[size_t(order[size_t(place - 1)])];
            SeasonHorse entry;
            entry.horse = m_day.horses[size_t(runner.horse)];
            Horse& horse = entry.horse;
            for (const Run& run : horse.runs)
                entry.races.push_back(Carried(m_day.pastRaces[size_t(run.race)], m_day.horses));
            Run run;
            run.position = place;
            run.number = runner.number;
            run.popularity = int(std::find(byOdds.begin(), byOdds.end(), order[size_t(place - 1)]) - byOdds.begin()) + 1;
            fillRun(run, past, horse, runner.jockey, 0, random);
            // fillRun draws its own jockey and weights; the runner's actual values replace them.
            run.jockey = runner.jockey;
            run.allowance = runner.allowance;
            run.carried = runner.carried;
            run.blinkers = runner.blinkers;
            if (!runner.trainings.empty())
                run.training = runner.trainings.front();
            run.age = race.date.year() - horse.birthYear;
            run.firstStart = horse.runs.empty();
            run.change = random.between(-8, 8);
            run.bodyWeight = horse.bodyWeight + run.change;
            horse.bodyWeight = run.bodyWeight;
            horse.career.add(past.surface, false, false, past.going, past.distance, place, run.corners[3],
                             FirstPrize(past.cls, past.grade), past.grade != u' ');
            // The newest run goes first; only five runs and their races are kept.
            horse.runs.insert(horse.runs.begin(), run);
            entry.races.insert(entry.races.begin(), past);
            if (horse.runs.size() > 5) {
                horse.runs.pop_back();
                entry.races.pop_back();
            }
            // Each run now points at its race by its place in entry.races.
            for (size_t i = 0; i < horse.runs.size(); ++i)
                horse.runs[i].race = int(i);
            entry.venue = race.venue;
            entry.lastRun = race.date;
            entry.nextClass = ClassAfterRace(race.plan.cls, horse.young, place == 1);
            // A horse already in the season is replaced by its newer entry; a new one is appended.
            const auto same = std::find_if(state.horses.begin(), state.horses.end(),
                                           [&](const SeasonHorse& h) { return h.horse.code == horse.code; });
            if (same != state.horses.end())
                *same = std::move(entry);
            else
                state.horses.push_back(std::move(entry));
        }
    }
    // The names and the serial are handed on so that later days do not reuse them.
    state.names.insert(m_names.begin(), m_names.end());
    state.nextSerial = m_nextSerial;
    return results;
}

} // namespace rfpro::sample
