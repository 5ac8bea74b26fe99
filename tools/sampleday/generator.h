// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The generator of the sample day. Its work is spread by subject: people, names, the day's
// races and runners in generator.cpp; horses and their past races in horses.cpp; predicted
// odds in pricing.cpp. Every random draw happens in a fixed order, so the same options always
// give the same day.

#include "sampleday/day.h"
#include "sampleday/plan.h"
#include "sampleday/random.h"
#include "sampleday/sampleday.h"

#include <map>
#include <set>
#include <string_view>

namespace rfpro::sample {

// Jockeys 0-23 ride at 中山, 24-47 at 京都, 48-71 at 小倉; the last four of each venue are
// apprentices. Trainers 0-23 are based in the east, 24-53 in the west.
inline constexpr int kJockeysPerVenue = 24;
inline constexpr int kEastTrainers = 24;
inline constexpr int kWestTrainers = 30;

// Which venues race in which month; a venue's meeting count in the year is the number of
// months up to this one in which it appears.
inline constexpr const char* kVenuesByMonth[12][3] = {
    {"05", "00", "03"}, {"04", "00", "03"}, {"05", "01", "02"}, {"05", "01", "06"},
    {"04", "00", "07"}, {"04", "01", "09"}, {"06", "03", "09"}, {"07", "03", "08"},
    {"05", "01", "08"}, {"04", "00", "07"}, {"04", "00", "06"}, {"05", "01", "02"},
};

// The conditions of a race of the day or of a past race, from what kind of race it is.
Conditions MakeConditions(bool young, bool special, QChar grade, bool handicap, bool fillies);

// Winning time of a race, in tenths of a second: longer races are run at a slower pace, dirt
// and lower classes slower still, a soft going slows everyone.
int WinningTime(int surface, int distance, Class cls, int going, Random& random);

// A horse that ran on an earlier day of a season, as the later days take it up again.
struct SeasonHorse
{
    Horse horse;                 // its runs refer to `races` by index
    std::vector<PastRace> races; // one a run; winners named, places 3 and on free to take
    int venue = 0;
    QDate lastRun;
    Class nextClass = kMaiden;
};

// What the days of a season hand on to the next: the horses that ran, the names in use and
// the next horse serial.
struct SeasonState
{
    std::vector<SeasonHorse> horses;
    std::set<QString> names;
    int nextSerial = 1;
};

// The day a generator makes within a season; the default is the ordinary sample day.
struct SeasonContext
{
    QDate date;
    int dayNumber = 1; // its number within the meeting, as race codes write it
    SeasonState* state = nullptr;
};

struct SeasonResult;

struct Wish
{
    bool win = false;
    bool last = false;
    bool scratched = false;
    int minRunners = 8;
    int placeShare = 50; // where a loser wants to finish, 0 (second) to 100 (last)
    int popularityShift = 0;
};

class Generator
{
public:
    explicit Generator(const SampleOptions& options, SeasonContext season = {})
        : m_options(options)
        , m_random(0x5A4D504C45ull ^ options.seed)
        , m_date(season.date.isValid() ? season.date : MeetingDate())
        , m_dayNumber(season.dayNumber)
        , m_season(season.state)
    {
    }

    // Makes the whole day; call once.
    DayModel run();
    // The same, keeping the day for settle().
    void build();
    const DayModel& day() const { return m_day; }
    // Decides how the day's races ended and hands the runners on to the season's later days.
    std::vector<SeasonResult> settle(SeasonState& state);

private:
    void makePeople();
    QString uniqueName(Random& random, int minLength, int maxLength);
    QString personName(std::u16string_view forcedSurname, std::set<QString>& fulls, std::set<QString>& shorts,
                       QString* shortName);
    void makeRace(int venue, const VenuePlan& venuePlan, const RacePlan& plan);
    int makeHorse(const Race& race, const Feature* feature, int jockey);
    // A horse of an earlier day of the season that fits the race, or -1.
    int takeReturning(const Race& race);
    bool fits(const SeasonHorse& horse) const;
    int enterPastRace(const PastRace& race, const Run& run);
    void makeCareer(Horse& horse, int horseIndex, const RacePlan& plan, const Feature* feature, int jockey);
    bool joinPastRace(QDate date, const Horse& horse, int horseIndex, Class cls, const Wish& wish, Run& run);
    int pastRace(const QString& code, const QDate& date, const QString& venue, int raceNo, bool young, Class cls);
    void fillRun(Run& run, const Horse& horse, int jockey, int fourthCorner);
    void fillRun(Run& run, const PastRace& race, const Horse& horse, int jockey, int fourthCorner, Random& random);
    PastRace seasonRace(const Race& race, const std::vector<int>& order, Random& random) const;
    Training makeTraining(const QDate& date, int region, char mark, const QString& rider);
    Record makeRecord(int surface, int distance, Random& random);
    void priceRace(Race& race);

    SampleOptions m_options;
    Random m_random;
    QDate m_date;
    int m_dayNumber = 1;
    SeasonState* m_season = nullptr;
    std::set<QString> m_returned; // codes of the season's horses running today
    DayModel m_day;
    std::set<QString> m_names;
    std::map<QString, int> m_pastRaceByCode;
    int m_nextSerial = 1;
};

} // namespace rfpro::sample
