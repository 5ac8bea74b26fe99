// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The generated day's model: the races of the day with their runners, the horses with their
// past races, the jockeys, trainers and sires. The generator fills it; the record writers read
// it, each writing one record layout.

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace rfpro::sample {

QString Text(std::u16string_view text);
QString TwoDigits(int value);
QString DateText(const QDate& date);
// A race time in tenths of a second as the records write it: minutes, seconds, tenths.
QString TimeText(int tenths);

QDate MeetingDate();
// The data's day-of-week code: 01 Saturday, 02 Sunday, 03 any other day (a holiday meeting).
QString WeekdayCode(const QDate& date);

enum Class { kNewcomer, kMaiden, kClass500, kClass1000, kClass1600, kOpen };

struct ClassInfo
{
    const char* code; // race condition code: 1 to 4 for the named classes, else thousands of yen
    qint64 firstPrize;
    int ratingBase;
    int speedBase;
};

inline constexpr ClassInfo kClasses[] = {
    {"00001", 6800000, 45, 60}, {"00003", 5000000, 45, 62},   {"05000", 7300000, 62, 74},
    {"10000", 10400000, 76, 83}, {"16000", 14800000, 86, 90}, {"00004", 22000000, 96, 98},
};

qint64 FirstPrize(Class cls, QChar grade);
// The share of the first prize paid for places 1 to 5.
qint64 PrizeFor(qint64 firstPrize, int position);

// Conditions text and its codes: the additional-condition code (○混○指 or 国際 for graded
// races) and the weight rule 1 age weights, 2 fixed, 3 allowances, 4 handicap.
struct Conditions
{
    QString text;
    int code = 13;
    int weightRule = 1;
};

// Owners and breeders say plainly that they are made up.
struct NamePair
{
    std::u16string_view full;
    std::u16string_view brief;
};
inline constexpr NamePair kOwners[] = {
    {u"サンプル牧場", u"サンプル牧場"},
    {u"（有）サンプルファーム", u"サンプルＦ"},
    {u"見本ホースクラブ", u"見本ＨＣ"},
    {u"サンプルレーシング", u"サンプルＲ"},
    {u"（株）テスト商事", u"テスト商事"},
    {u"ミホン・サラブレッドクラブ", u"ミホンＴＣ"},
    {u"サンプル太郎", u"サンプル太郎"},
    {u"見本花子", u"見本花子"},
    {u"テストホールディングス", u"テストＨＤ"},
    {u"（有）見本ステーブル", u"見本Ｓ"},
    {u"サンプル・ユニオン", u"サンプルＵ"},
    {u"模擬レーシングクラブ", u"模擬ＲＣ"},
};
inline constexpr NamePair kBreeders[] = {
    {u"サンプル生産牧場", u"サンプル生産"}, {u"見本ファーム", u"見本Ｆ"},
    {u"テスト牧場", u"テスト牧場"},         {u"（有）サンプルスタッド", u"サンプルＳ"},
    {u"模擬牧場", u"模擬牧場"},             {u"見本ブリーダーズ", u"見本Ｂ"},
};

// Odds shaped to reach a case of the ranking or of the odds import.
enum class Tweak {
    None,
    LongShotStar,    // "*" for the longest win odds and the longest quinella
    ClearFavourite,  // a favourite at 1.6
    ZeroPair,        // one quinella field of zeros
    EqualFavourites, // the second favourite at the favourite's odds
    Favourite36,     // a favourite at exactly 3.6, every other runner above it
    DashAbsent,      // "-" rather than blanks for horse numbers without a runner
};

struct RacePlan
{
    int raceNo;
    bool young; // three-year-olds only; otherwise four years and up
    Class cls;
    char grade; // ' ' none, '0' G1, '1' G2, '2' G3
    bool fillies;
    bool handicap;
    int surface;
    int distance;
    int inOut;
    int runners;
    int pace; // predicted: 0 high, 1 middle, 2 slow
    std::u16string_view name = {};
    std::u16string_view shortName = {};
    Tweak tweak = Tweak::None;
};

struct VenuePlan
{
    const char* code;
    int postOffset; // minutes after the common timetable
    std::vector<RacePlan> races;
};

struct Person
{
    QString code;
    QString fullName;
    QString shortName;
    int region = 0;    // 0 east (美浦), 1 west (栗東)
    int allowance = 0; // apprentice allowance in kilograms, 0 for a full jockey
};

struct Sire
{
    QString code;
    QString name;
};

struct Training
{
    bool present = false;
    char mark = '1'; // '1' the final work, '0' the work before the previous race
    QString rider;
    QDate date;
    int region = 0;
    QString course;
    QString going;
    std::array<int, 7> times = {}; // tenths of a second from 8F, 7F, 6F, 5F, 4F, 3F out, and the last 1F; 0 none
    int lane = 0;
    QString manner;
    int arrow = 1;
    QString partner;
};

struct PastRace
{
    QString code;
    QString venue;
    QDate date;
    int raceNo = 0;
    bool young = false;
    Class cls = kMaiden;
    QChar grade = u' ';
    int jukais = 0;
    QString name, shortName;
    Conditions conditions;
    int surface = 0, distance = 0, direction = 0, inOut = 0, rail = 0;
    bool straight = false;
    int weather = 0, going = 0, pace = 1, runners = 0;
    int winnerTime = 0, first3f = 0, last3f = 0; // tenths of a second
    std::vector<int> behind;                      // tenths behind the winner, by position - 1
    std::vector<int> oddsByPopularity;            // tenths, by popularity - 1
    QString winnerName, secondName;               // horses from outside the day
    int winnerHorse = -1, secondHorse = -1;       // horses of the day that finished first or second
    std::array<bool, 19> positionTaken = {}, numberTaken = {}, popularityTaken = {};
};

struct Run
{
    int race = -1;
    bool scratched = false;
    int position = 0;
    int number = 0;
    int popularity = 0;
    std::array<int, 4> corners = {};
    int jockey = 0;
    int allowance = 0;
    int carried = 0;     // tenths of a kilogram
    int bodyWeight = 0;  // kilograms
    int change = 0;      // kilograms since the previous start
    bool firstStart = false;
    int speed = 0;
    int last3f = 0;
    int lane = 0;
    bool blinkers = false;
    int mark = -1;
    bool blankTimesa = false;
    int age = 0;
    Training training;
};

using Tally = std::array<int, 4>; // firsts, seconds, thirds, others

struct Career
{
    Tally total = {};
    std::array<int, 4> styles = {}; // front runner, stalker, closer, deep closer
    Tally turfRight = {}, turfLeft = {}, dirtRight = {}, dirtLeft = {}, straight = {};
    std::array<Tally, 4> turfGoing = {}, dirtGoing = {};
    std::array<Tally, 8> turfDistance = {}, dirtDistance = {};
    qint64 mainPrize = 0, totalPrize = 0, addedPrize = 0;

    static void count(Tally& tally, int position) { ++tally[size_t(std::clamp(position, 1, 4) - 1)]; }

    void add(int surface, bool left, bool straightCourse, int going, int distance, int position, int fourthCorner,
             qint64 firstPrize, bool graded)
    {
        count(total, position);
        if (fourthCorner >= 1)
            ++styles[fourthCorner == 1 ? 0 : fourthCorner <= 5 ? 1 : fourthCorner <= 9 ? 2 : 3];
        if (straightCourse)
            count(straight, position);
        if (surface == 1)
            count(left ? turfLeft : turfRight, position);
        else
            count(left ? dirtLeft : dirtRight, position);
        count((surface == 1 ? turfGoing : dirtGoing)[size_t(going)], position);
        static constexpr int kBands[] = {1000, 1200, 1400, 1600, 1800, 2000, 2200};
        size_t band = 0;
        while (band < 7 && distance > kBands[band])
            ++band;
        count((surface == 1 ? turfDistance : dirtDistance)[band], position);
        const qint64 prize = PrizeFor(firstPrize, position);
        totalPrize += prize;
        if (position <= 2)
            mainPrize += prize;
        if (graded && position <= 3) {
            addedPrize += firstPrize / 20;
            totalPrize += firstPrize / 20;
        }
    }
};

struct Horse
{
    QString code, name;
    bool young = false;
    int birthYear = 0, age = 0, sex = 0;
    QString coat;
    int sire = 0, damSire = 0;
    QString dam, damCode, damDam, damDamCode;
    int owner = 0, breeder = 0, trainer = 0;
    int ability = 0; // 0 to 100 within its class
    int style = 0;   // preferred position: 0 front, 1 stalking, 2 closing, 3 far back
    int bodyWeight = 0;
    bool localRecord = false;
    std::vector<Run> runs; // newest first, at most five
    Career career;
};

struct Runner
{
    int horse = 0;
    int number = 0;
    int frame = 0;
    int jockey = 0;
    int allowance = 0;
    int carried = 0;
    bool blinkers = false;
    int mark = -1;
    int rating = 0;
    bool blankRating = false;
    std::vector<Training> trainings;
    QString comment;
    double chance = 0;
    int winOdds = 0; // tenths
};

struct Record
{
    QDate date;
    int time = 0; // tenths of a second
    QString horse;
    int carried = 0;
    QString jockey;
};

struct Race
{
    QDate date;
    int venue = 0;
    QString venueCode;
    RacePlan plan;
    QString code;
    QString postTime;
    Conditions conditions;
    std::vector<Runner> runners;
    std::array<QByteArray, 18> winFields;
    std::vector<QByteArray> pairFields;
    Record courseRecord, baseRecord, raceRecord;
    QString raceRecordVenue;
};

// The frame of a horse number: up to 8 runners one frame each; otherwise 8 frames, the later
// frames holding one horse more when the runners do not divide evenly.
int FrameOf(int number, int runners);

// Everything the generator made, in the order the records are written.
struct DayModel
{
    QDate date;
    std::vector<Person> jockeys, trainers;
    std::vector<Sire> sires;
    std::vector<Horse> horses;
    std::vector<PastRace> pastRaces;
    std::vector<Race> races;
};

} // namespace rfpro::sample
