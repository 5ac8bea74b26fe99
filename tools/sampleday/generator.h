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
    explicit Generator(const SampleOptions& options)
        : m_options(options)
        , m_random(0x5A4D504C45ull ^ options.seed)
    {
    }

    // Makes the whole day; call once.
    DayModel run();

private:
    void makePeople();
    QString uniqueName(Random& random, int minLength, int maxLength);
    QString personName(std::u16string_view forcedSurname, std::set<QString>& fulls, std::set<QString>& shorts,
                       QString* shortName);
    void makeRace(int venue, const VenuePlan& venuePlan, const RacePlan& plan);
    int makeHorse(const Race& race, const Feature* feature, int jockey);
    void makeCareer(Horse& horse, int horseIndex, const RacePlan& plan, const Feature* feature, int jockey);
    bool joinPastRace(QDate date, const Horse& horse, int horseIndex, Class cls, const Wish& wish, Run& run);
    int pastRace(const QString& code, const QDate& date, const QString& venue, int raceNo, bool young, Class cls);
    void fillRun(Run& run, const Horse& horse, int jockey, int fourthCorner);
    Training makeTraining(const QDate& date, int region, char mark, const QString& rider);
    Record makeRecord(int surface, int distance, Random& random);
    void priceRace(Race& race);

    SampleOptions m_options;
    Random m_random;
    DayModel m_day;
    std::set<QString> m_names;
    std::map<QString, int> m_pastRaceByCode;
    int m_nextSerial = 1;
};

} // namespace rfpro::sample
