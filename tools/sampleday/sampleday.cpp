#include "sampleday/sampleday.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

// The sample day, deliberately shaped so that one import touches the cases that matter:
//
// - 中山 R1 horses 1, 2, 3 last ran on 2001-12-22, 2001-12-31 and 2002-01-01: against the
//   horse file's time of 2002-01-04 10:00 that is 2, 1 and 0 weeks since the last race.
// - 中山 R1 horse 4 lost its last race by 4.5 seconds (more than the 3.0 the figures allow);
//   horse 5 has a blank time difference in its last race.
// - 中山 R1: its biggest outsider's win odds and its longest quinella are "*".
// - 中山 R2: a clear favourite at 1.6 or shorter; horse 1's trainer is 髙橋 (髙, an IBM extension
//   of CP932).
// - 中山 R3, R5, 京都 R4 and 小倉 R3 are debut races: no runner has a past race. 中山 R3's runners
//   have no rating either.
// - 中山 R6 horse 7 has a blank rating.
// - 中山 R7 horse 1 won its only race: a last race with finishing position 01.
// - 中山 R11 (G3) and 京都 R11 (G2) carry grade codes; every other race's grade is blank.
// - 京都 R1 horse 1's jockey is 山﨑 (﨑, an IBM extension of CP932).
// - 京都 R2: one quinella field is "0000000".
// - 京都 R5 is a fillies' race.
// - 京都 R7: the two favourites share the same odds.
// - 京都 R9's race name ends in "Ⅱ" (an NEC special character); its horse 3 is named
//   "オーナーズ’ラン" with a full-width apostrophe.
// - 京都 R11: the favourite is at exactly 3.6, the edge of the odds patterns.
// - 京都 R12 horses 1 and 2 have fourth-corner positions 3, 3, 8, 8, 12 and 1, 7, 7, 12, 12 in
//   their five past races (ties between running styles); horse 3 was scratched in its second
//   most recent race (popularity 0, finishing code 34).
// - 小倉 R5 has 8 runners (the 36 pair fields, "-" for pairs of a horse with itself and for the
//   absent horse numbers), 小倉 R6 has 9 (the smallest field that uses the 153 quinella fields).
// - 小倉 R10 horse 1 has a record from local racing.
// - 小倉 R11's race name is exactly 15 full-width characters, filling its field.
// - Apprentice jockeys carry their allowance in ordinary races; some runners wear blinkers;
//   some have no training lines.
//
// Fields whose meaning the program never relies on and that this generator cannot fill with
// something plausible stay blank. Every record ends in CR LF, bytes no importer reads, so the
// files also read line by line in an editor.

namespace rfpro::sample {

namespace {

using std::u16string_view;

QString Text(u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// splitmix64: small, fast and the same on every platform, unlike the standard distributions.
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    {
    }

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

    template <typename T, size_t N>
    const T& pick(const T (&items)[N])
    {
        return items[size_t(below(int(N)))];
    }
    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[size_t(below(int(items.size())))];
    }
    template <typename T>
    void shuffle(std::vector<T>& items)
    {
        for (int i = int(items.size()) - 1; i > 0; --i)
            std::swap(items[size_t(i)], items[size_t(below(i + 1))]);
    }

private:
    quint64 m_state;
};

quint64 Fnv1a(const QString& text)
{
    quint64 hash = 0xCBF29CE484222325ull;
    for (QChar c : text) {
        hash ^= c.unicode();
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// ---- Words the names are made of -------------------------------------------------------

constexpr u16string_view kFirstMorae[] = {
    u"ア", u"イ", u"ウ", u"エ", u"オ", u"カ", u"キ", u"ク", u"ケ", u"コ", u"サ", u"シ", u"ス", u"セ", u"ソ",
    u"タ", u"チ", u"ツ", u"テ", u"ト", u"ナ", u"ニ", u"ヌ", u"ネ", u"ノ", u"ハ", u"ヒ", u"フ", u"ヘ", u"ホ",
    u"マ", u"ミ", u"ム", u"メ", u"モ", u"ヤ", u"ユ", u"ヨ", u"ラ", u"リ", u"ル", u"レ", u"ロ", u"ワ", u"ガ",
    u"ギ", u"グ", u"ゲ", u"ゴ", u"ザ", u"ジ", u"ズ", u"ゼ", u"ゾ", u"ダ", u"デ", u"ド", u"バ", u"ビ", u"ブ",
    u"ベ", u"ボ", u"パ", u"ピ", u"プ", u"ペ", u"ポ", u"シャ", u"ショ", u"シュ", u"チャ", u"ティ", u"ディ",
    u"ファ", u"フィ", u"フォ", u"ヴィ", u"ジュ",
};
constexpr u16string_view kCrowns[] = {u"サンプル", u"ミホン", u"テスト", u"モデル", u"ダミー"};
constexpr u16string_view kWords[] = {
    u"スター", u"ローズ", u"キング", u"クイン", u"ウイング", u"ブルー", u"ダンサー", u"ハート", u"ボルト",
    u"ノヴァ", u"ルビー", u"アロー", u"ソング", u"ドリーム", u"ライト", u"フラッグ", u"ミラクル", u"タイガー",
    u"ヴィーナス", u"ビート", u"ムーン", u"レディ", u"ロード", u"マーチ", u"ベル", u"エース", u"ファイン",
    u"ジェット",
};
constexpr u16string_view kSurnames[] = {
    u"佐藤", u"鈴木", u"高田", u"田中", u"伊藤", u"渡辺", u"中村", u"小林", u"加藤", u"吉田", u"山田",
    u"佐々木", u"松本", u"井上", u"木村", u"林", u"清水", u"山口", u"森田", u"池田", u"橋本", u"石川",
    u"前田", u"藤田", u"岡本", u"後藤", u"長谷川", u"村上", u"近藤", u"坂本", u"遠藤", u"青木", u"西村",
    u"福田", u"太田", u"三浦", u"藤原", u"岡田", u"中島", u"原田", u"小川", u"竹内", u"和田", u"石井",
    u"上田", u"森", u"柴山", u"野口", u"菊池", u"内田",
};
constexpr u16string_view kGivenNames[] = {
    u"一郎", u"健太", u"大輔", u"翔", u"誠", u"勝己", u"隆", u"博", u"正人", u"光", u"学", u"剛", u"浩二",
    u"哲也", u"健二", u"純", u"直樹", u"修", u"亮", u"優", u"聡", u"豊", u"稔", u"勇", u"拓也", u"雄一",
    u"智", u"真一", u"達也", u"幸雄", u"秀樹", u"和也", u"信也", u"康弘", u"武史", u"大地", u"英明", u"俊介",
};
// Owners and breeders say plainly that they are made up.
struct NamePair
{
    u16string_view full;
    u16string_view brief;
};
constexpr NamePair kOwners[] = {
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
constexpr NamePair kBreeders[] = {
    {u"サンプル生産牧場", u"サンプル生産"}, {u"見本ファーム", u"見本Ｆ"},
    {u"テスト牧場", u"テスト牧場"},         {u"（有）サンプルスタッド", u"サンプルＳ"},
    {u"模擬牧場", u"模擬牧場"},             {u"見本ブリーダーズ", u"見本Ｂ"},
};
constexpr u16string_view kSeasonWords[] = {
    u"初雪", u"紅葉", u"夕月", u"若葉", u"春風", u"夏空", u"秋桜", u"冬星",
    u"朝霧", u"白鷺", u"青嵐", u"銀河", u"月光", u"清流", u"山桜", u"稲妻",
};
constexpr u16string_view kWorkManners[] = {u"馬なり", u"強め", u"一杯", u"末強め", u"直強め"};
constexpr u16string_view kWorkPartners[] = {
    u"単走", u"併せて０．２秒先着", u"併せて同入", u"併せて０．４秒遅れ", u"内から併せて先着", u"外から併せて同入",
};
constexpr u16string_view kTrainingComments[] = {
    u"気配上々。サンプルデータの調教コメントです。",
    u"休み明けでも仕上がりは上々。",
    u"まだ良化途上の印象。次走以降か。",
    u"動きは平凡。見本どおりの仕上げ。",
    u"坂路で好時計。状態は高いレベルで安定。",
    u"叩いての上積みが見込める。",
    u"馬体に張りがあり好調をキープ。",
};

// ---- Venues, courses and the calendar of past races ------------------------------------

struct Course
{
    const char* venue;
    int surface; // 0 dirt, 1 turf
    int distance;
    int inOut;     // 0 inner, 1 outer course
    bool straight; // straight course without a turn
};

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
    return venue == u"02" || venue == u"04" || venue == u"07";
}

// Which venues race in which month; a venue's meeting count in the year is the number of
// months up to this one in which it appears.
constexpr const char* kVenuesByMonth[12][3] = {
    {"05", "00", "03"}, {"04", "00", "03"}, {"05", "01", "02"}, {"05", "01", "06"},
    {"04", "00", "07"}, {"04", "01", "09"}, {"06", "03", "09"}, {"07", "03", "08"},
    {"05", "01", "08"}, {"04", "00", "07"}, {"04", "00", "06"}, {"05", "01", "02"},
};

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
    return (date.day() - 1) / 7 * 2 + (date.dayOfWeek() == Qt::Saturday ? 1 : 2);
}

// The data's day-of-week code: 01 Saturday, 02 Sunday, 03 any other day (a holiday meeting).
QString WeekdayCode(const QDate& date)
{
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return QStringLiteral("01");
    case Qt::Sunday:
        return QStringLiteral("02");
    default:
        return QStringLiteral("03");
    }
}

// The Saturday on or before `date`, or the Sunday after that Saturday.
QDate Weekend(const QDate& date, bool sunday)
{
    const int back = (date.dayOfWeek() - Qt::Saturday + 7) % 7;
    const QDate saturday = date.addDays(-back);
    return sunday ? saturday.addDays(1) : saturday;
}

QDate MeetingDate()
{
    return QDate(2002, 1, 5);
}

// ---- Classes ------------------------------------------------------------------------------

enum Class { kNewcomer, kMaiden, kClass500, kClass1000, kClass1600, kOpen };

struct ClassInfo
{
    const char* code; // race condition code: 1 to 4 for the named classes, else thousands of yen
    qint64 firstPrize;
    int ratingBase;
    int speedBase;
};

constexpr ClassInfo kClasses[] = {
    {"00001", 6800000, 45, 60}, {"00003", 5000000, 45, 62},   {"05000", 7300000, 62, 74},
    {"10000", 10400000, 76, 83}, {"16000", 14800000, 86, 90}, {"00004", 22000000, 96, 98},
};

qint64 FirstPrize(Class cls, QChar grade)
{
    if (grade == u'0')
        return 100000000;
    if (grade == u'1')
        return 55000000;
    if (grade == u'2')
        return 39000000;
    return kClasses[cls].firstPrize;
}

// The share of the first prize paid for places 1 to 5.
qint64 PrizeFor(qint64 firstPrize, int position)
{
    static constexpr int kPercent[] = {100, 40, 25, 15, 10};
    return position >= 1 && position <= 5 ? firstPrize * kPercent[position - 1] / 100 : 0;
}

// The class a horse runs in after `wins` wins. Young horses (the 2002 three-year-olds) go
// straight from their first win's class to open races.
Class ClassAfter(int wins, bool young, bool firstStart)
{
    if (wins == 0)
        return young && firstStart ? kNewcomer : kMaiden;
    if (young)
        return wins == 1 ? kClass500 : kOpen;
    static constexpr Class kLadder[] = {kClass500, kClass1000, kClass1600};
    return wins <= 3 ? kLadder[wins - 1] : kOpen;
}

// A past race's class follows from its race number, so that every horse that ran in the
// same race (the same race code) ran in the same class.
int PastRaceNumber(bool young, Class cls, Random& random)
{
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

// Conditions text and its codes: the additional-condition code (○混○指 or 国際 for graded
// races) and the weight rule 1 age weights, 2 fixed, 3 allowances, 4 handicap.
struct Conditions
{
    QString text;
    int code = 13;
    int weightRule = 1;
};

Conditions MakeConditions(bool young, bool special, QChar grade, bool handicap, bool fillies)
{
    Conditions c;
    if (young)
        c.weightRule = 1;
    else if (handicap)
        c.weightRule = 4;
    else
        c.weightRule = special ? 3 : 2;
    static constexpr u16string_view kRules[] = {u"馬齢", u"定量", u"別定", u"ハンデ"};
    // Nine full-width characters at most: the field holds no more.
    QString prefix = QStringLiteral("（混）［指］");
    if (grade != u' ') {
        prefix = QStringLiteral("（国際）");
        c.code = 29;
    } else if (fillies) {
        prefix = QStringLiteral("牝［指］");
        c.code = 3;
    }
    c.text = prefix + Text(kRules[c.weightRule - 1]);
    return c;
}

// ---- The day's races ----------------------------------------------------------------------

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
    u16string_view name = {};
    u16string_view shortName = {};
    Tweak tweak = Tweak::None;
};

struct VenuePlan
{
    const char* code;
    int postOffset; // minutes after the common timetable
    std::vector<RacePlan> races;
};

// Rows: race number, three-year-olds (Y) or four years and up (O), class, grade, fillies only,
// handicap, surface (0 dirt, 1 turf), distance, course (0 inner, 1 outer), runners, predicted
// pace, race name, short name, odds tweak. Ordinary races are named "サンプル競走".
std::vector<VenuePlan> NormalPlan()
{
    constexpr bool Y = true, O = false, F = true, N = false;
    return {
        {"05",
         0,
         {
             {1, Y, kMaiden, ' ', N, N, 0, 1200, 0, 16, 0, {}, {}, Tweak::LongShotStar},
             {2, Y, kMaiden, ' ', N, N, 0, 1800, 0, 15, 2, {}, {}, Tweak::ClearFavourite},
             {3, Y, kNewcomer, ' ', N, N, 1, 1600, 1, 14, 1},
             {4, Y, kMaiden, ' ', N, N, 1, 2000, 0, 17, 2},
             {5, Y, kNewcomer, ' ', N, N, 0, 1200, 0, 16, 0},
             {6, O, kClass500, ' ', N, N, 0, 1800, 0, 16, 1},
             {7, Y, kClass500, ' ', N, N, 1, 1600, 1, 12, 1},
             {8, O, kClass500, ' ', N, N, 1, 2200, 1, 13, 2},
             {9, O, kClass1000, ' ', N, N, 1, 1200, 1, 16, 0, u"サンプル初春特別", u"初春特別"},
             {10, O, kClass1600, ' ', N, N, 1, 3600, 0, 14, 2, u"見本ステークス", u"見本Ｓ"},
             {11, O, kOpen, '2', N, true, 1, 2000, 0, 16, 1, u"サンプル新春杯", u"新春杯"},
             {12, O, kClass1000, ' ', N, N, 0, 1200, 0, 16, 0},
         }},
        {"00",
         10,
         {
             {1, Y, kMaiden, ' ', N, N, 0, 1200, 0, 16, 0},
             {2, Y, kMaiden, ' ', N, N, 0, 1800, 0, 14, 1, {}, {}, Tweak::ZeroPair},
             {3, Y, kMaiden, ' ', N, N, 1, 1600, 1, 18, 1},
             {4, Y, kNewcomer, ' ', N, N, 1, 1800, 1, 12, 2},
             {5, Y, kMaiden, ' ', F, N, 1, 1400, 0, 16, 1},
             {6, O, kClass500, ' ', N, N, 0, 1400, 0, 16, 0},
             {7, O, kClass500, ' ', N, N, 1, 1600, 1, 15, 1, {}, {}, Tweak::EqualFavourites},
             {8, Y, kClass500, ' ', N, N, 0, 1800, 0, 11, 2},
             {9, O, kClass1000, ' ', N, N, 1, 2000, 0, 13, 1, u"サンプルカップⅡ", u"カップⅡ"},
             {10, O, kClass1600, ' ', N, N, 0, 1800, 0, 16, 1, u"試作ステークス", u"試作Ｓ"},
             {11, O, kOpen, '1', N, true, 1, 2400, 1, 16, 2, u"サンプル記念", u"サンプル記念", Tweak::Favourite36},
             {12, O, kClass1000, ' ', N, N, 0, 1800, 0, 16, 1},
         }},
        {"03",
         5,
         {
             {1, Y, kMaiden, ' ', N, N, 0, 1000, 0, 12, 0},
             {2, Y, kMaiden, ' ', N, N, 1, 1200, 0, 16, 0},
             {3, Y, kNewcomer, ' ', N, N, 0, 1000, 0, 10, 0},
             {4, Y, kMaiden, ' ', N, N, 0, 1700, 0, 15, 1},
             {5, O, kClass500, ' ', N, N, 1, 2600, 0, 8, 2, {}, {}, Tweak::DashAbsent},
             {6, O, kClass500, ' ', N, N, 0, 1700, 0, 9, 1},
             {7, Y, kClass500, ' ', N, N, 1, 1200, 0, 14, 0},
             {8, O, kClass500, ' ', N, N, 1, 1800, 0, 16, 1},
             {9, O, kClass1000, ' ', N, N, 1, 2000, 0, 14, 1, u"サンプル海峡特別", u"海峡特別"},
             {10, O, kClass1000, ' ', N, N, 0, 1700, 0, 15, 1, u"見本テスト賞", u"テスト賞"},
             {11, O, kOpen, ' ', N, N, 1, 1200, 0, 18, 0, u"サンプルウインタースプリントＳ", u"ウインターＳ"},
         }},
    };
}

// The largest day: every race full, no debut race (every horse has five past races), twelve
// races at every venue.
std::vector<VenuePlan> MaximalPlan()
{
    std::vector<VenuePlan> venues = NormalPlan();
    venues[2].races.push_back({12, false, kClass1600, ' ', false, false, 0, 1700, 0, 18, 1});
    for (VenuePlan& venue : venues) {
        for (RacePlan& race : venue.races) {
            race.runners = 18;
            race.tweak = Tweak::None;
            if (race.cls == kNewcomer)
                race.cls = kMaiden;
        }
    }
    return venues;
}

// What one runner of the ordinary day is made to show (see the list at the top).
struct Feature
{
    int venue = 0;
    int raceNo = 0;
    int number = 0;
    int lastRace = 0; // yyyymmdd of the latest start
    std::array<int, 5> fourthCorners = {};
    bool beatenFar = false;
    bool blankTimesa = false;
    bool blankRating = false;
    bool wonDebut = false;
    bool scratchedSecond = false;
    bool localRecord = false;
    u16string_view name = {};
    int jockey = -1;
    int trainer = -1;
};

const std::vector<Feature>& Features()
{
    static const std::vector<Feature> features = {
        {.venue = 0, .raceNo = 1, .number = 1, .lastRace = 20011222},
        {.venue = 0, .raceNo = 1, .number = 2, .lastRace = 20011231},
        {.venue = 0, .raceNo = 1, .number = 3, .lastRace = 20020101},
        {.venue = 0, .raceNo = 1, .number = 4, .beatenFar = true},
        {.venue = 0, .raceNo = 1, .number = 5, .blankTimesa = true},
        {.venue = 0, .raceNo = 2, .number = 1, .trainer = 0},
        {.venue = 0, .raceNo = 6, .number = 7, .blankRating = true},
        {.venue = 0, .raceNo = 7, .number = 1, .wonDebut = true},
        {.venue = 1, .raceNo = 1, .number = 1, .jockey = 24},
        {.venue = 1, .raceNo = 9, .number = 3, .name = u"オーナーズ’ラン"},
        {.venue = 1, .raceNo = 12, .number = 1, .fourthCorners = {3, 3, 8, 8, 12}},
        {.venue = 1, .raceNo = 12, .number = 2, .fourthCorners = {1, 7, 7, 12, 12}},
        {.venue = 1, .raceNo = 12, .number = 3, .scratchedSecond = true},
        {.venue = 2, .raceNo = 10, .number = 1, .localRecord = true},
    };
    return features;
}

// ---- The model ----------------------------------------------------------------------------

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
int FrameOf(int number, int runners)
{
    if (runners <= 8)
        return number;
    const int base = runners / 8;
    const int extra = runners % 8;
    const int inSmallFrames = (8 - extra) * base;
    if (number <= inSmallFrames)
        return (number - 1) / base + 1;
    return 8 - extra + (number - inSmallFrames - 1) / (base + 1) + 1;
}

QString TimeText(int tenths)
{
    return QStringLiteral("%1%2%3").arg(tenths / 600).arg(tenths % 600 / 10, 2, 10, QLatin1Char('0')).arg(tenths % 10);
}

QString Seconds(int tenths)
{
    return QString::number(tenths / 10.0, 'f', 1);
}

// Winning time of a race, in tenths of a second: longer races are run at a slower pace, dirt
// and lower classes slower still, a soft going slows everyone.
int WinningTime(int surface, int distance, Class cls, int going, Random& random)
{
    double seconds = distance * (0.0560 + 0.0000019 * distance);
    if (surface == 0)
        seconds *= 1.035;
    seconds *= 1.0 + 0.004 * (kOpen - cls);
    seconds += going * 0.4 + random.between(-8, 8) / 10.0;
    return int(std::lround(seconds * 10));
}

// Margin to the horse in front from the time between them: whole lengths and the fraction
// code (0 nose, 1 head, 2 neck, 3 half, 5 three quarters, 7 a distance, blank none).
std::pair<int, char> Margin(int tenths, int position)
{
    if (tenths <= 0)
        return {0, "012"[position % 3]};
    if (tenths == 1)
        return {0, position % 2 ? '3' : '5'};
    if (tenths >= 20)
        return {0, '7'};
    return {tenths / 2, tenths % 2 ? '3' : ' '};
}

// ---- The generator ------------------------------------------------------------------------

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

    SampleFiles run();

private:
    void makePeople();
    QString uniqueName(Random& random, int minLength, int maxLength);
    QString personName(u16string_view forcedSurname, std::set<QString>& fulls, std::set<QString>& shorts,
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

    QByteArray raceRecord(const Race& race) const;
    QByteArray runnerRecord(const Race& race, const Runner& runner) const;
    QByteArray horseRecord(const Horse& horse) const;
    QByteArray oddsRecord(const Race& race) const;
    static void writeTraining(RecordWriter& w, int base, const Training& training);

    SampleOptions m_options;
    Random m_random;
    std::vector<Person> m_jockeys, m_trainers;
    std::vector<Sire> m_sires;
    std::set<QString> m_names;
    std::vector<Horse> m_horses;
    std::vector<PastRace> m_pastRaces;
    std::map<QString, int> m_pastRaceByCode;
    std::vector<Race> m_races;
    int m_nextSerial = 1;
};

// Jockeys 0-23 ride at 中山, 24-47 at 京都, 48-71 at 小倉; the last four of each venue are
// apprentices. Trainers 0-23 are based in the east, 24-53 in the west.
constexpr int kJockeysPerVenue = 24;
constexpr int kEastTrainers = 24;
constexpr int kWestTrainers = 30;

void Generator::makePeople()
{
    std::set<QString> fulls, shorts;
    for (int i = 0; i < 3 * kJockeysPerVenue; ++i) {
        Person p;
        p.code = QStringLiteral("%1").arg(601 + i, 5, 10, QLatin1Char('0'));
        p.fullName = personName(i == kJockeysPerVenue ? u"山﨑" : u"", fulls, shorts, &p.shortName);
        p.region = i < kJockeysPerVenue ? 0 : 1;
        static constexpr int kAllowances[] = {3, 2, 1, 1};
        const int seat = i % kJockeysPerVenue;
        p.allowance = seat >= kJockeysPerVenue - 4 ? kAllowances[seat - (kJockeysPerVenue - 4)] : 0;
        m_jockeys.push_back(p);
    }
    for (int i = 0; i < kEastTrainers + kWestTrainers; ++i) {
        Person p;
        p.code = QStringLiteral("%1").arg(1001 + i, 5, 10, QLatin1Char('0'));
        p.fullName = personName(i == 0 ? u"髙橋" : u"", fulls, shorts, &p.shortName);
        p.region = i < kEastTrainers ? 0 : 1;
        m_trainers.push_back(p);
    }
    for (int i = 0; i < 24; ++i)
        m_sires.push_back({QStringLiteral("%1").arg(1010001 + i * 7, 7, 10, QLatin1Char('0')),
                           uniqueName(m_random, 5, 12)});
}

QString Generator::personName(u16string_view forcedSurname, std::set<QString>& fulls, std::set<QString>& shorts,
                              QString* shortName)
{
    for (;;) {
        const QString surname = forcedSurname.empty() ? Text(m_random.pick(kSurnames)) : Text(forcedSurname);
        const QString given = Text(m_random.pick(kGivenNames));
        const QString full = surname + given;
        // The card's short form: the surname and the given name's first character.
        const QString brief = surname + given.left(1);
        if (fulls.count(full) || shorts.count(brief))
            continue;
        fulls.insert(full);
        shorts.insert(brief);
        *shortName = brief;
        return full;
    }
}

QString Generator::uniqueName(Random& random, int minLength, int maxLength)
{
    for (;;) {
        QString name;
        if (maxLength <= 9 && random.chance(35)) {
            name = Text(random.pick(kCrowns)) + Text(random.pick(kWords));
        } else {
            name = Text(random.pick(kFirstMorae));
            const int syllables = random.chance(10) ? 1 : random.between(2, maxLength > 9 ? 6 : 4);
            for (int i = 0; i < syllables; ++i) {
                // A long vowel or a final n now and then, never two in a row.
                const QChar lastChar = name.back();
                if (lastChar != u'ー' && lastChar != u'ン') {
                    if (random.chance(18))
                        name += u'ー';
                    else if (random.chance(12))
                        name += u'ン';
                }
                name += Text(random.pick(kFirstMorae));
            }
        }
        if (name.size() < minLength || name.size() > maxLength)
            continue;
        if (m_names.insert(name).second)
            return name;
    }
}

SampleFiles Generator::run()
{
    makePeople();
    const std::vector<VenuePlan> plan = m_options.maximal ? MaximalPlan() : NormalPlan();
    for (int venue = 0; venue < int(plan.size()); ++venue) {
        for (const RacePlan& race : plan[size_t(venue)].races)
            makeRace(venue, plan[size_t(venue)], race);
    }
    for (Race& race : m_races)
        priceRace(race);

    SampleFiles files;
    for (const Race& race : m_races) {
        files.races += raceRecord(race);
        for (const Runner& runner : race.runners)
            files.runners += runnerRecord(race, runner);
        files.odds += oddsRecord(race);
    }
    for (const Horse& horse : m_horses)
        files.horses += horseRecord(horse);
    return files;
}

void Generator::makeRace(int venue, const VenuePlan& venuePlan, const RacePlan& plan)
{
    Race race;
    race.venue = venue;
    race.venueCode = QLatin1String(venuePlan.code);
    race.plan = plan;
    race.code = race.venueCode + QStringLiteral("20020101") + TwoDigits(plan.raceNo);
    static constexpr int kPostMinutes[] = {605, 635, 665, 695, 745, 775, 805, 835, 865, 900, 935, 970};
    const int minutes = kPostMinutes[plan.raceNo - 1] + venuePlan.postOffset;
    race.postTime = QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    race.conditions = MakeConditions(plan.young, !plan.name.empty() && plan.raceNo >= 9, QChar(plan.grade),
                                     plan.handicap, plan.fillies);
    race.courseRecord = makeRecord(plan.surface, plan.distance, m_random);
    race.baseRecord = makeRecord(plan.surface, plan.distance, m_random);
    race.raceRecord = makeRecord(plan.surface, plan.distance, m_random);
    race.raceRecordVenue = QLatin1String(kVenuesByMonth[m_random.below(12)][m_random.below(3)]);

    // Every jockey of the venue at most once per race.
    std::vector<int> jockeys;
    for (int i = 0; i < kJockeysPerVenue; ++i)
        jockeys.push_back(venue * kJockeysPerVenue + i);
    m_random.shuffle(jockeys);
    jockeys.resize(size_t(plan.runners));

    for (int number = 1; number <= plan.runners; ++number) {
        const Feature* feature = nullptr;
        if (!m_options.maximal) {
            for (const Feature& f : Features()) {
                if (f.venue == venue && f.raceNo == plan.raceNo && f.number == number)
                    feature = &f;
            }
        }
        if (feature && feature->jockey >= 0) {
            const auto at = std::find(jockeys.begin(), jockeys.end(), feature->jockey);
            if (at != jockeys.end())
                std::iter_swap(at, jockeys.begin() + (number - 1));
            else
                jockeys[size_t(number - 1)] = feature->jockey;
        }
        Runner runner;
        runner.number = number;
        runner.frame = FrameOf(number, plan.runners);
        runner.jockey = jockeys[size_t(number - 1)];
        runner.horse = makeHorse(race, feature, runner.jockey);
        const Horse& horse = m_horses[size_t(runner.horse)];

        const bool special = plan.raceNo >= 9 && !plan.name.empty();
        runner.allowance = special ? 0 : m_jockeys[size_t(runner.jockey)].allowance;
        int carried = plan.young ? (horse.sex == 1 ? 540 : 550) : (horse.sex == 1 ? 550 : 570);
        if (plan.handicap)
            carried = 500 + horse.ability * 8 / 10 / 5 * 5 + m_random.between(0, 2) * 5;
        else if (special && !plan.young)
            carried += m_random.between(0, 2) * 10;
        runner.carried = carried - runner.allowance * 10;
        runner.blinkers = m_random.chance(8);
        runner.blankRating = plan.cls == kNewcomer && plan.raceNo == 3 && venue == 0;
        if (feature && feature->blankRating)
            runner.blankRating = true;
        runner.rating = std::clamp(kClasses[plan.cls].ratingBase + horse.ability * 22 / 100 + m_random.between(-4, 4),
                                   20, 140);
        runner.chance = std::exp((horse.ability + m_random.between(-12, 12)) / 25.0);

        // Training: the final work this week, often one the week before, and, for a horse that
        // has run, the final work before its last race. A few runners have none at all.
        const int region = m_trainers[size_t(horse.trainer)].region;
        const QString jockeyName = m_jockeys[size_t(runner.jockey)].shortName;
        if (!m_random.chance(6)) {
            const QString rider = m_random.chance(55) ? jockeyName : QStringLiteral("助手");
            runner.trainings.push_back(makeTraining(QDate(2002, 1, m_random.between(2, 3)), region, '1', rider));
            if (m_random.chance(70))
                runner.trainings.push_back(
                    makeTraining(QDate(2001, 12, m_random.between(26, 27)), region, '1', QStringLiteral("助手")));
            if (!horse.runs.empty() && !horse.runs.front().scratched && m_random.chance(70)) {
                const PastRace& last = m_pastRaces[size_t(horse.runs.front().race)];
                runner.trainings.push_back(makeTraining(last.date.addDays(-4), region, '0', QStringLiteral("助手")));
            }
        }
        if (!m_random.chance(10))
            runner.comment = Text(m_random.pick(kTrainingComments));
        race.runners.push_back(runner);
    }
    m_races.push_back(race);
}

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
    horse.birthYear = 2002 - horse.age;
    if (plan.fillies) {
        horse.sex = 1;
    } else {
        const int roll = m_random.below(100);
        horse.sex = plan.young ? (roll < 70 ? 0 : 1) : (roll < 60 ? 0 : roll < 85 ? 1 : 2);
    }
    horse.code = QStringLiteral("%1%2").arg(horse.birthYear % 100, 2, 10, QLatin1Char('0'))
                     .arg(m_nextSerial++, 5, 10, QLatin1Char('0'));
    if (feature && !feature->name.empty()) {
        horse.name = Text(feature->name);
        m_names.insert(horse.name);
    } else {
        horse.name = uniqueName(m_random, 2, 9);
    }
    static constexpr const char* kCoats[] = {"03", "03", "03", "03", "03", "03", "03", "01", "01", "01", "01",
                                             "04", "04", "04", "04", "05", "05", "07", "07", "02", "06"};
    horse.coat = QLatin1String(m_random.pick(kCoats));
    horse.sire = m_random.below(int(m_sires.size()));
    horse.damSire = m_random.below(int(m_sires.size()));
    horse.dam = uniqueName(m_random, 3, 9);
    horse.damDam = uniqueName(m_random, 3, 9);
    horse.damCode = QStringLiteral("%1").arg(2000000 + m_nextSerial * 2, 7, 10, QLatin1Char('0'));
    horse.damDamCode = QStringLiteral("%1").arg(2000001 + m_nextSerial * 2, 7, 10, QLatin1Char('0'));
    horse.owner = m_random.below(int(std::size(kOwners)));
    horse.breeder = m_random.below(int(std::size(kBreeders)));
    horse.trainer = race.venue == 0 ? m_random.below(kEastTrainers) : kEastTrainers + m_random.below(kWestTrainers);
    if (feature && feature->trainer >= 0)
        horse.trainer = feature->trainer;
    horse.ability = m_random.between(0, 100);
    const int roll = m_random.below(100);
    horse.style = roll < 15 ? 0 : roll < 50 ? 1 : roll < 85 ? 2 : 3;
    horse.bodyWeight = (horse.sex == 1 ? 430 : 450) + m_random.between(0, 70);
    horse.localRecord = feature && feature->localRecord;

    const int index = int(m_horses.size());
    m_horses.push_back(horse);
    makeCareer(m_horses.back(), index, plan, feature, jockey);
    return index;
}

void Generator::makeCareer(Horse& horse, int horseIndex, const RacePlan& plan, const Feature* feature, int jockey)
{
    // Wins put the horse in today's class; starts are at least five on the largest day.
    int wins = 0;
    int starts = 0;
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
        wins = plan.young ? m_random.between(1, 2) : m_random.between(4, 7) + (plan.grade != ' ' ? 1 : 0);
        break;
    }
    if (plan.cls != kNewcomer && plan.cls != kMaiden) {
        starts = plan.young ? m_random.between(std::max({minStarts, wins, 2}), std::max(minStarts, 7))
                            : m_random.between(std::max(6, wins + 2), 30);
        if (plan.young && wins == 1 && m_random.chance(20) && !m_options.maximal)
            starts = 1;
    }
    if (feature && feature->wonDebut) {
        starts = 1;
        wins = 1;
    }
    if (feature && feature->lastRace && starts == 0)
        starts = 1;

    // Which starts (oldest first) were wins.
    std::vector<bool> won(static_cast<size_t>(starts), false);
    for (int w = 0; w < wins; ++w) {
        int at;
        do
            at = m_random.below(starts);
        while (won[size_t(at)]);
        won[size_t(at)] = true;
    }
    std::vector<Class> classAt(static_cast<size_t>(starts));
    for (int j = 0, before = 0; j < starts; ++j) {
        classAt[size_t(j)] = ClassAfter(before, horse.young, j == 0);
        if (won[size_t(j)])
            ++before;
    }

    const bool scratch = feature && feature->scratchedSecond;
    const int detailed = std::min(starts, scratch ? 4 : 5);
    const bool forcedCorners = feature && feature->fourthCorners[0] != 0;

    // The older starts only count in the career figures.
    for (int j = 0; j < starts - detailed; ++j) {
        const int surface = m_random.chance(75) ? plan.surface : 1 - plan.surface;
        const int going = m_random.chance(70) ? 0 : m_random.between(1, 3);
        const int distance = std::clamp(plan.distance + m_random.between(-2, 2) * 200, 1000, 3600);
        const int position = won[size_t(j)] ? 1 : std::clamp(2 + m_random.below(4 + (100 - horse.ability) / 10), 2, 16);
        const int corner = std::clamp(1 + horse.style * 4 + m_random.between(-1, 2), 1, 16);
        horse.career.add(surface, m_random.chance(35), false, going, distance, position, corner,
                         FirstPrize(classAt[size_t(j)], u' '), false);
    }

    // The detailed starts, newest first, each in a race shared with whoever else ran in it.
    QDate date = feature && feature->lastRace
        ? QDate::fromString(QString::number(feature->lastRace), QStringLiteral("yyyyMMdd"))
        : Weekend(MeetingDate().addDays(-7 * m_random.between(2, 7)), m_random.chance(50));
    const bool forcedDate = feature && feature->lastRace;
    int next = starts - 1; // chronological index of the next detailed start
    for (int entry = 0; entry < detailed + (scratch ? 1 : 0); ++entry) {
        Run run;
        Wish wish;
        Class cls;
        const bool scratchedEntry = scratch && entry == 1;
        if (scratchedEntry) {
            wish.scratched = true;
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

        PastRace& race = m_pastRaces[size_t(run.race)];
        run.age = race.date.year() - horse.birthYear;
        if (!scratchedEntry) {
            const int fourth = forcedCorners ? feature->fourthCorners[size_t(entry)] : 0;
            fillRun(run, horse, jockey, fourth);
            if (wish.last)
                race.behind[size_t(run.position - 1)] = std::max(race.behind[size_t(run.position - 1)], 45);
            run.blankTimesa = entry == 0 && feature && feature->blankTimesa;
            run.firstStart = next == 0;
            horse.career.add(race.surface, race.direction == 1, race.straight, race.going, race.distance,
                             run.position, run.corners[3], FirstPrize(race.cls, race.grade), race.grade != u' ');
            --next;
        } else {
            run.jockey = jockey;
            run.carried = 550;
        }
        horse.runs.push_back(run);
        const int gapWeeks = horse.young ? m_random.between(2, 4) : m_random.between(2, 9);
        date = Weekend(race.date.addDays(-7 * gapWeeks), m_random.chance(50));
    }

    // Body weight from the oldest detailed start to the newest.
    int weight = horse.bodyWeight + m_random.between(-10, 10);
    for (auto run = horse.runs.rbegin(); run != horse.runs.rend(); ++run) {
        if (run->scratched)
            continue;
        run->change = m_random.between(-8, 8);
        weight += run->change;
        run->bodyWeight = weight;
    }
    if (!horse.runs.empty())
        horse.bodyWeight = horse.runs.front().bodyWeight;
}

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
        PastRace& race = m_pastRaces[size_t(index)];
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
        return m_pastRaces[size_t(found->second)].date == date ? found->second : -1;

    Random random(Random(m_options.seed ^ Fnv1a(code)).next());
    PastRace race;
    race.code = code;
    race.venue = venue;
    race.date = date;
    race.raceNo = raceNo;
    race.young = young;
    race.cls = cls;
    race.runners = random.chance(70) ? random.between(12, 18) : random.between(8, 11);
    if (raceNo == 11 || (young && raceNo == 9)) {
        const int roll = random.below(100);
        if (young)
            race.grade = roll < 10 ? u'0' : roll < 35 ? u'2' : u' ';
        else
            race.grade = roll < 12 ? u'0' : roll < 30 ? u'1' : roll < 60 ? u'2' : u' ';
        if (race.grade != u' ')
            race.jukais = random.between(2, 60);
    }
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
    race.rail = random.below(4);
    const int weather = random.below(100);
    race.weather = weather < 60 ? 0 : weather < 85 ? 1 : weather < 92 ? 2 : weather < 97 ? 3 : 5;
    race.going = race.weather >= 2 && race.weather <= 3 ? random.between(1, 3) : (random.chance(85) ? 0 : 1);
    race.pace = random.below(3);
    race.winnerTime = WinningTime(race.surface, race.distance, cls, race.going, random);
    const int sprint = race.distance <= 1400 ? 0 : race.distance <= 1800 ? 1 : race.distance <= 2400 ? 2 : 3;
    static constexpr int kFirst3f[] = {340, 355, 365, 375};
    static constexpr int kLast3f[] = {345, 350, 355, 360};
    const int paceShift = (race.pace - 1) * 8; // a slow pace: slower start, faster finish
    race.first3f = kFirst3f[sprint] + (race.surface == 0 ? 8 : 0) + paceShift + random.between(-5, 5);
    race.last3f = kLast3f[sprint] + (race.surface == 0 ? 20 : 0) - paceShift + random.between(-5, 5);

    race.behind.push_back(0);
    for (int k = 1; k < race.runners; ++k) {
        const int roll = random.below(100);
        const int step = roll < 30 ? 0 : roll < 90 ? random.between(1, 4) : random.between(5, 10);
        race.behind.push_back(race.behind.back() + step);
    }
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
    race.winnerName = uniqueName(random, 2, 9);
    race.secondName = uniqueName(random, 2, 9);

    m_pastRaces.push_back(race);
    m_pastRaceByCode[code] = int(m_pastRaces.size()) - 1;
    return int(m_pastRaces.size()) - 1;
}

void Generator::fillRun(Run& run, const Horse& horse, int jockey, int fourthCorner)
{
    const PastRace& race = m_pastRaces[size_t(run.race)];
    const int n = race.runners;
    // Where the horse's style puts it in the field, drifting towards where it finished.
    static constexpr int kStyleFrom[] = {1, 2, 6, 10};
    static constexpr int kStyleTo[] = {2, 5, 9, 18};
    const int from = std::min(kStyleFrom[horse.style], n);
    const int to = std::min(kStyleTo[horse.style], n);
    int position = m_random.between(from, to);
    for (int c = 0; c < 4; ++c) {
        position = std::clamp(position + m_random.between(-1, 1), 1, n);
        run.corners[size_t(c)] = position;
    }
    run.corners[3] = std::clamp((run.corners[2] * 2 + run.position) / 3 + m_random.between(-1, 1), 1, n);
    if (fourthCorner) {
        run.corners[3] = fourthCorner;
        run.corners[2] = std::clamp(fourthCorner + m_random.between(-1, 1), 1, n);
    }
    if (race.distance <= 1400)
        run.corners[0] = run.corners[1] = 0; // two turns only

    run.jockey = m_random.chance(55) ? jockey : m_random.below(int(m_jockeys.size()));
    run.allowance = race.raceNo < 9 ? m_jockeys[size_t(run.jockey)].allowance : 0;
    const int age = race.date.year() - horse.birthYear;
    int carried = age <= 2 ? 540 : age == 3 ? 560 : 570;
    if (horse.sex == 1)
        carried -= 20;
    if (race.grade != u' ' || race.conditions.weightRule >= 3)
        carried += m_random.between(-4, 4) * 5;
    run.carried = carried - run.allowance * 10;
    const int behind = race.behind[size_t(run.position - 1)];
    run.speed = std::clamp(kClasses[race.cls].speedBase + horse.ability / 8 - behind / 4 + m_random.between(-6, 6), 20,
                           125);
    run.last3f = race.last3f + (run.position - 1) * 2 + (horse.style >= 2 ? -6 : 4) + m_random.between(-4, 6);
    run.lane = std::clamp(horse.style + m_random.between(-1, 1), 0, 4);
    run.blinkers = m_random.chance(8);
    static constexpr int kMarks[] = {0, 1, 2, 3, 3};
    run.mark = run.popularity <= 5 ? kMarks[run.popularity - 1] : -1;
    run.training = makeTraining(race.date.addDays(-4), m_trainers[size_t(horse.trainer)].region, '1',
                                m_random.chance(50) ? m_jockeys[size_t(run.jockey)].shortName : QStringLiteral("助手"));
}

Training Generator::makeTraining(const QDate& date, int region, char mark, const QString& rider)
{
    Training t;
    t.present = true;
    t.mark = mark;
    t.rider = rider;
    t.date = date;
    t.region = region;
    static constexpr u16string_view kCourses[] = {u"坂", u"坂", u"Ｗ", u"Ｗ", u"Ｗ", u"ダ", u"芝"};
    t.course = Text(m_random.pick(kCourses));
    static constexpr u16string_view kGoings[] = {u"良", u"良", u"良", u"稍", u"重"};
    t.going = Text(m_random.pick(kGoings));
    const int last = m_random.between(120, 136);
    const int three = m_random.between(375, 405);
    t.times[6] = last;
    t.times[5] = three;
    t.times[4] = three + m_random.between(125, 140);
    if (t.course != u"坂") {
        // Longer works on the flat tracks; the hill is timed over four furlongs only.
        t.times[3] = t.times[4] + m_random.between(125, 140);
        if (m_random.chance(70))
            t.times[2] = t.times[3] + m_random.between(130, 145);
        if (t.times[2] && m_random.chance(30))
            t.times[1] = t.times[2] + m_random.between(130, 145);
        if (t.times[1] && m_random.chance(30))
            t.times[0] = t.times[1] + m_random.between(130, 145);
    }
    t.lane = m_random.between(1, 9);
    t.manner = Text(m_random.pick(kWorkManners));
    t.arrow = m_random.between(1, 5);
    t.partner = Text(m_random.pick(kWorkPartners));
    return t;
}

Record Generator::makeRecord(int surface, int distance, Random& random)
{
    Record r;
    r.date = QDate(random.between(1992, 2001), random.between(1, 12), random.between(1, 28));
    r.time = WinningTime(surface, distance, kOpen, 0, random) - random.between(10, 25);
    r.horse = uniqueName(random, 2, 9);
    r.carried = random.between(108, 118) * 5;
    r.jockey = m_random.pick(m_jockeys).shortName;
    return r;
}

// Predicted odds from each runner's chance of winning, with 20% taken out of the win pool
// and 25% out of the quinella pool; then the race's tweak, if any.
void Generator::priceRace(Race& race)
{
    const int n = int(race.runners.size());
    double sum = 0;
    for (const Runner& r : race.runners)
        sum += r.chance;
    for (Runner& r : race.runners) {
        r.chance /= sum;
        r.winOdds = std::clamp(int(std::lround(8.0 / r.chance)), 11, 99999);
    }
    std::vector<int> byOdds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byOdds[size_t(i)] = i;
    auto sortByOdds = [&] {
        std::stable_sort(byOdds.begin(), byOdds.end(), [&](int a, int b) {
            return race.runners[size_t(a)].winOdds < race.runners[size_t(b)].winOdds;
        });
    };
    sortByOdds();
    Runner& favourite = race.runners[size_t(byOdds[0])];
    Runner& second = race.runners[size_t(byOdds[1])];
    switch (race.plan.tweak) {
    case Tweak::ClearFavourite:
        favourite.winOdds = std::min(favourite.winOdds, 16);
        break;
    case Tweak::EqualFavourites:
        second.winOdds = favourite.winOdds;
        break;
    case Tweak::Favourite36:
        favourite.winOdds = 36;
        for (Runner& r : race.runners) {
            if (&r != &favourite)
                r.winOdds = std::max(r.winOdds, 37);
        }
        break;
    default:
        break;
    }
    sortByOdds();
    static constexpr int kMarks[] = {0, 1, 2, 3, 3};
    for (int rank = 0; rank < n; ++rank)
        race.runners[size_t(byOdds[size_t(rank)])].mark = rank < 5 ? kMarks[rank] : (rank == 7 ? 4 : -1);

    const QByteArray dash = QByteArrayLiteral("    -");
    for (int h = 1; h <= 18; ++h) {
        QByteArray& field = race.winFields[size_t(h - 1)];
        if (h <= n)
            field = QByteArray::number(race.runners[size_t(h - 1)].winOdds).rightJustified(5, '0');
        else
            field = race.plan.tweak == Tweak::DashAbsent ? dash : QByteArray(5, ' ');
    }
    auto quinella = [&](int i, int j) {
        const double a = race.runners[size_t(i - 1)].chance;
        const double b = race.runners[size_t(j - 1)].chance;
        const double p = a * b / (1 - a) + b * a / (1 - b);
        return int(std::lround(7.5 / p));
    };
    if (n <= 8) {
        // Pairs of frames; with one horse a frame, a frame paired with itself cannot happen.
        for (int i = 1; i <= 8; ++i) {
            for (int j = i; j <= 8; ++j) {
                if (i == j)
                    race.pairFields.push_back(dash);
                else if (j > n)
                    race.pairFields.push_back(QByteArray(5, ' '));
                else
                    race.pairFields.push_back(
                        QByteArray::number(std::clamp(quinella(i, j), 10, 99999)).rightJustified(5, '0'));
            }
        }
        return;
    }
    int longest = 0, longestValue = 0;
    for (int i = 1; i <= 17; ++i) {
        for (int j = i + 1; j <= 18; ++j) {
            if (j > n) {
                race.pairFields.push_back(QByteArray(7, ' '));
                continue;
            }
            const int value = std::clamp(quinella(i, j), 10, 9999999);
            if (value > longestValue) {
                longestValue = value;
                longest = int(race.pairFields.size());
            }
            race.pairFields.push_back(QByteArray::number(value).rightJustified(7, '0'));
        }
    }
    if (race.plan.tweak == Tweak::LongShotStar) {
        race.winFields[size_t(byOdds.back())] = QByteArrayLiteral("    *");
        race.pairFields[size_t(longest)] = QByteArrayLiteral("      *");
    }
    if (race.plan.tweak == Tweak::ZeroPair) {
        const int a = std::min(byOdds[size_t(n - 1)], byOdds[size_t(n - 2)]) + 1;
        const int b = std::max(byOdds[size_t(n - 1)], byOdds[size_t(n - 2)]) + 1;
        // Pairs (i, j) before (a, b): all pairs of smaller i, then j from i + 1 to b - 1.
        int k = 0;
        for (int i = 1; i < a; ++i)
            k += 18 - i;
        k += b - a - 1;
        race.pairFields[size_t(k)] = QByteArrayLiteral("0000000");
    }
}

// ---- Records ------------------------------------------------------------------------------

QByteArray Generator::raceRecord(const Race& race) const
{
    const RacePlan& p = race.plan;
    RecordWriter w(kRaceRecordSize);
    w.text(1, 12, race.code);
    w.text(13, 8, DateText(MeetingDate()));
    w.text(21, 2, WeekdayCode(MeetingDate()));
    if (p.grade != ' ')
        w.digits(26, 3, p.raceNo == 11 && race.venueCode == u"05" ? 51 : 49);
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
    for (int place = 1; place <= 5; ++place)
        w.digits(277 + 9 * (place - 1), 9, PrizeFor(first, place));
    w.digits(322, 9, p.grade != ' ' ? first / 20 : 0);
    w.digits(331, 1, 1);
    w.text(332, 5, race.postTime);
    w.digits(337, 2, p.runners);
    w.digits(339, 2, p.runners);
    w.digits(349, 1, p.pace);
    w.text(350, 8, QStringLiteral("20020104"));
    w.raw(kRaceRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

// A training line: the same 117 bytes in the runner record and in a past-race block.
void Generator::writeTraining(RecordWriter& w, int base, const Training& t)
{
    if (!t.present)
        return;
    w.text(base, 1, QString(QLatin1Char(t.mark)));
    w.text(base + 1, 8, t.rider);
    w.text(base + 9, 8, DateText(t.date));
    w.text(base + 17, 6, t.region == 0 ? QStringLiteral("美浦") : QStringLiteral("栗東"));
    w.text(base + 23, 2, t.course);
    w.text(base + 25, 2, t.going);
    for (int k = 0; k < 7; ++k) {
        if (t.times[size_t(k)])
            w.text(base + 27 + 6 * k, 6, Seconds(t.times[size_t(k)]).rightJustified(6));
    }
    w.digits(base + 69, 1, t.lane);
    w.text(base + 70, 6, t.manner);
    w.digits(base + 76, 1, t.arrow);
    w.text(base + 77, 40, t.partner);
}

QByteArray Generator::runnerRecord(const Race& race, const Runner& runner) const
{
    const Horse& horse = m_horses[size_t(runner.horse)];
    const Person& jockey = m_jockeys[size_t(runner.jockey)];
    const Person& trainer = m_trainers[size_t(horse.trainer)];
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
    w.digits(197, 1, jockey.region + 1);
    w.digits(198, 2, jockey.region + 1);
    if (runner.allowance)
        w.digits(205, 1, runner.allowance);
    w.digits(206, 1, 0);
    w.text(207, 5, trainer.code);
    w.text(212, 32, trainer.fullName);
    w.text(244, 8, trainer.shortName);
    w.digits(252, 2, trainer.region + 1);
    if (runner.mark >= 0)
        w.digits(255, 1, runner.mark);
    for (int k = 0; k < int(runner.trainings.size()); ++k)
        writeTraining(w, 256 + 117 * k, runner.trainings[size_t(k)]);
    if (!runner.comment.isEmpty()) {
        w.text(607, 1, QStringLiteral("1"));
        w.text(608, 86, runner.comment);
    }
    w.text(694, 8, QStringLiteral("20020104"));
    if (!runner.blankRating)
        w.number(706, 3, runner.rating);
    w.raw(kRunnerRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

QString RecordString(const Tally& tally)
{
    QString text;
    for (int count : tally)
        text += QStringLiteral("%1").arg(std::min(count, 99), 2, 10, QLatin1Char('0'));
    return text;
}

QByteArray Generator::horseRecord(const Horse& horse) const
{
    const Person& trainer = m_trainers[size_t(horse.trainer)];
    const Career& c = horse.career;
    RecordWriter w(kHorseRecordSize);
    w.text(1, 7, horse.code);
    w.text(8, 30, horse.name);
    w.digits(78, 4, horse.birthYear);
    w.text(86, 2, horse.coat);
    w.digits(95, 1, horse.sex);
    w.digits(96, 2, horse.age);
    w.text(98, 7, m_sires[size_t(horse.sire)].code);
    w.text(105, 34, m_sires[size_t(horse.sire)].name);
    w.text(139, 7, horse.damCode);
    w.text(146, 34, horse.dam);
    w.text(180, 7, m_sires[size_t(horse.damSire)].code);
    w.text(187, 34, m_sires[size_t(horse.damSire)].name);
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
    w.text(625, 8, QStringLiteral("20020104"));
    for (int k = 0; k < 4; ++k)
        w.digits(633 + 3 * k, 3, std::min(c.total[size_t(k)], 999));
    w.text(645, 12, horse.localRecord ? QStringLiteral("003001002005") : QStringLiteral("000000000000"));
    w.text(657, 8, horse.localRecord ? QStringLiteral("01000001") : QStringLiteral("00000000"));
    for (int k = 0; k < 4; ++k)
        w.digits(665 + 2 * k, 2, std::min(c.styles[size_t(k)], 99));
    w.text(673, 8, RecordString(c.turfRight));
    w.text(681, 8, RecordString(c.turfLeft));
    w.text(689, 8, RecordString(c.dirtRight));
    w.text(697, 8, RecordString(c.dirtLeft));
    w.text(705, 8, RecordString(c.straight));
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

    for (int i = 1; i <= int(horse.runs.size()); ++i) {
        const Run& run = horse.runs[size_t(i - 1)];
        const PastRace& race = m_pastRaces[size_t(run.race)];
        const Person& jockey = m_jockeys[size_t(run.jockey)];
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
        const int winner = race.winnerHorse;
        const int second = race.secondHorse;
        const QString winnerName = winner >= 0 ? m_horses[size_t(winner)].name : race.winnerName;
        const QString secondName = second >= 0 ? m_horses[size_t(second)].name : race.secondName;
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
        w.digits(at(362), 5, race.oddsByPopularity[size_t(run.popularity - 1)]);
        w.digits(at(367), 2, run.position);
        w.digits(at(369), 2, 0);
        w.digits(at(371), 2, run.position);
        const int behind = race.behind[size_t(run.position - 1)];
        w.text(at(375), 4, TimeText(race.winnerTime + behind));
        const int ahead = run.position == 1 ? (race.runners > 1 ? race.behind[1] : 0)
                                            : behind - race.behind[size_t(run.position - 2)];
        const auto [lengths, fraction] = Margin(ahead, run.position);
        w.digits(at(379), 2, lengths);
        w.raw(at(381), QByteArray(1, fraction));
        if (!run.blankTimesa)
            w.digits(at(382), 3, std::min(run.position == 1 ? ahead : behind, 999));
        w.digits(at(385), 3, race.first3f);
        w.digits(at(388), 3, run.last3f);
        for (int k = 0; k < 4; ++k)
            w.digits(at(391 + 2 * k), 2, run.corners[size_t(k)]);
        w.digits(at(399), 1, run.lane);
        writeTraining(w, at(400), run.training);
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

QByteArray Generator::oddsRecord(const Race& race) const
{
    RecordWriter w(kOddsRecordSize);
    w.text(1, 12, race.code);
    w.text(13, 8, DateText(MeetingDate()));
    w.digits(110, 2, int(race.runners.size()));
    for (int h = 1; h <= 18; ++h)
        w.raw(162 + 5 * (h - 1), race.winFields[size_t(h - 1)]);
    const bool pairsOfFrames = race.runners.size() <= 8;
    for (int k = 1; k <= int(race.pairFields.size()); ++k)
        w.raw(pairsOfFrames ? 252 + 5 * (k - 1) : 432 + 7 * (k - 1), race.pairFields[size_t(k - 1)]);
    w.raw(kOddsRecordSize - 1, QByteArrayLiteral("\r\n"));
    return w.bytes();
}

void WriteFile(const QDir& dir, const char* name, const QByteArray& bytes)
{
    QFile file(dir.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + file.fileName().toStdString() + ": "
                                 + file.errorString().toStdString());
    file.close();
}

} // namespace

SampleFiles MakeSampleDay(const SampleOptions& options)
{
    return Generator(options).run();
}

QDateTime HorseFileTime()
{
    return QDateTime(QDate(2002, 1, 4), QTime(10, 0), Qt::LocalTime);
}

void WriteSampleDay(const QString& folder, const SampleOptions& options)
{
    const SampleFiles files = MakeSampleDay(options);
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());
    WriteFile(dir, kRaceFileName, files.races);
    WriteFile(dir, kRunnerFileName, files.runners);
    WriteFile(dir, kHorseFileName, files.horses);
    WriteFile(dir, kOddsFileName, files.odds);

    // Opened for appending and closed unwritten, so closing keeps the time set here.
    QFile horses(dir.filePath(QLatin1String(kHorseFileName)));
    if (!horses.open(QIODevice::Append) || !horses.setFileTime(HorseFileTime(), QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set the time of " + horses.fileName().toStdString());
}

} // namespace rfpro::sample
