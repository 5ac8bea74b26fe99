// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/generator.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rfpro::sample {

namespace {

using std::u16string_view;

// ---- Words the names are made of -------------------------------------------------------

constexpr u16string_view kFirstMorae[] = {
    u"ア", u"イ", u"ウ", u"エ", u"オ", u"カ", u"キ", u"ク", u"ケ", u"コ", u"サ", u"シ", u"ス", u"セ", u"ソ",
    u"タ", u"チ", u"ツ", u"テ", u"ト", u"ナ", u"ニ", u"ヌ", u"ネ", u"ノ", u"ハ", u"ヒ", u"フ", u"ヘ", u"ホ",
    u"マ", u"ミ", u"ム", u"メ", u"モ", u"ヤ", u"ユ", u"ヨ", u"ラ", u"リ", u"ル", u"レ", u"ロ", u"ワ", u"ガ",
    u"ギ", u"グ", u"ゲ", u"ゴ", u"ザ", u"ジ", u"ズ", u"ゼ", u"ゾ", u"ダ", u"デ", u"ド", u"バ", u"ビ", u"ブ",
    u"ベ", u"ボ", u"パ", u"ピ", u"プ", u"ペ", u"ポ", u"シャ", u"ショ", u"シュ", u"チャ", u"ティ", u"ディ",
    u"ファ", u"フィ", u"フォ", u"ヴィ", u"ジュ",
};
// Used only for names of at most nine characters, as a crown followed by one of kWords.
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
// personName joins a surname and one of these; the first character of the given name makes the
// short form.
constexpr u16string_view kGivenNames[] = {
    u"一郎", u"健太", u"大輔", u"翔", u"誠", u"勝己", u"隆", u"博", u"正人", u"光", u"学", u"剛", u"浩二",
    u"哲也", u"健二", u"純", u"直樹", u"修", u"亮", u"優", u"聡", u"豊", u"稔", u"勇", u"拓也", u"雄一",
    u"智", u"真一", u"達也", u"幸雄", u"秀樹", u"和也", u"信也", u"康弘", u"武史", u"大地", u"英明", u"俊介",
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

} // namespace

// A three-year-old race always uses the age-weight rule, even when planned as a handicap. A grade
// takes the code 29 before the fillies code 3; otherwise the code keeps its default.
Conditions MakeConditions(bool young, bool special, QChar grade, bool handicap, bool fillies)
{
    Conditions c;
    if (young)
        c.weightRule = 1;
    else if (handicap)
        c.weightRule = 4;
    else
        c.weightRule = special ? 3 : 2;
    // Ordered to match weightRule 1 to 4, which is why the lookup below subtracts one.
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
    // Example: a graded, non-handicap race for older horses with special true gets "（国際）別定".
    c.text = prefix + Text(kRules[c.weightRule - 1]);
    return c;
}

// Example: 1600 m on surface 1 in an open race on going 0 gives 1600 × 0.05904 = 94.46 s, then
// ±0.8 s of noise, so about 945 tenths. Surface 0 is 3.5% slower, and each class below open adds
// 0.4%.
int WinningTime(int surface, int distance, Class cls, int going, Random& random)
{
    double seconds = distance * (0.0560 + 0.0000019 * distance);
    if (surface == 0)
        seconds *= 1.035;
    seconds *= 1.0 + 0.004 * (kOpen - cls);
    seconds += going * 0.4 + random.between(-8, 8) / 10.0;
    return int(std::lround(seconds * 10));
}

// Jockeys and trainers share the fulls and shorts sets, so no full name or short form repeats
// across the two lists. Jockeys fill three blocks of kJockeysPerVenue; the first block is region 0
// and the rest region 1.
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
        // Within each block the last four seats get allowances of 3, 2, 1 and 1 kg; every other
        // seat gets 0.
        p.allowance = seat >= kJockeysPerVenue - 4 ? kAllowances[seat - (kJockeysPerVenue - 4)] : 0;
        m_day.jockeys.push_back(p);
    }
    for (int i = 0; i < kEastTrainers + kWestTrainers; ++i) {
        Person p;
        p.code = QStringLiteral("%1").arg(1001 + i, 5, 10, QLatin1Char('0'));
        p.fullName = personName(i == 0 ? u"髙橋" : u"", fulls, shorts, &p.shortName);
        p.region = i < kEastTrainers ? 0 : 1;
        m_day.trainers.push_back(p);
    }
    // Twenty-four sires, with codes counting from 1010001 in steps of 7 and names of 5 to 12
    // characters.
    for (int i = 0; i < 24; ++i)
        m_day.sires.push_back({QStringLiteral("%1").arg(1010001 + i * 7, 7, 10, QLatin1Char('0')),
                               uniqueName(m_random, 5, 12)});
}

// Redraws until both the full name and its short form are unused. A forced surname leaves only the
// given name to vary.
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

// m_names spans every call on this generator, including sire, horse and record-holder names, and
// on later days it also spans the season's names. A draw that is too short, too long or already
// taken is discarded. Length counts UTF-16 characters, so a mora such as シャ counts as two.
QString Generator::uniqueName(Random& random, int minLength, int maxLength)
{
    for (;;) {
        QString name;
        if (maxLength <= 9 && random.chance(35)) {
            name = Text(random.pick(kCrowns)) + Text(random.pick(kWords));
        } else {
            name = Text(random.pick(kFirstMorae));
            // One extra mora 10% of the time; otherwise 2 to 6 when long names are allowed, else 2
            // to 4.
            const int syllables = random.chance(10) ? 1 : random.between(2, maxLength > 9 ? 6 : 4);
            for (int i = 0; i < syllables; ++i) {
                // A long vowel or a final n now and then, never two in a row.
                const QChar lastChar = name.back();
                // Checking the last character keeps ー and ン from following each other or
                // themselves.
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

DayModel Generator::run()
{
    build();
    return std::move(m_day);
}

void Generator::build()
{
    makePeople();
    // makePeople has already drawn from the stream before this reseed, so the people do not depend
    // on the date.
    if (m_season && m_dayNumber > 1) {
        // The same people every day; the horses of a later day come from a stream of its own,
        // with names and codes apart from those of the days before.
        m_random = Random(m_random.next() ^ Fnv1a(DateText(m_date)));
        m_names.insert(m_season->names.begin(), m_season->names.end());
        m_nextSerial = m_season->nextSerial;
    }
    m_day.date = m_date;
    // Races are made venue by venue in plan order, and every race exists before any is priced.
    const std::vector<VenuePlan> plan = m_options.maximal ? MaximalPlan() : NormalPlan();
    for (int venue = 0; venue < int(plan.size()); ++venue) {
        for (const RacePlan& race : plan[size_t(venue)].races)
            makeRace(venue, plan[size_t(venue)], race);
    }
    for (Race& race : m_day.races)
        priceRace(race);
}

void Generator::makeRace(int venue, const VenuePlan& venuePlan, const RacePlan& plan)
{
    Race race;
    race.venue = venue;
    race.venueCode = QLatin1String(venuePlan.code);
    race.plan = plan;
    race.date = m_date;
    // For day 1, race 11 of 2002, the code is the venue code followed by "2002", "01", "01" and
    // "11".
    race.code = race.venueCode + QString::number(m_date.year()) + QStringLiteral("01") + TwoDigits(m_dayNumber)
        + TwoDigits(plan.raceNo);
    // Minutes after midnight for races 1 to 12, so raceNo must lie in that range. Example: race 11
    // at 935 with an offset of 10 gives 945, shown as "15:45".
    static constexpr int kPostMinutes[] = {605, 635, 665, 695, 745, 775, 805, 835, 865, 900, 935, 970};
    const int minutes = kPostMinutes[plan.raceNo - 1] + venuePlan.postOffset;
    race.postTime = QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    // "Special" means a named race from race 9 on. The same test sets allowances and weights
    // below.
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
    // Keeping the first runners entries of the shuffle gives distinct jockeys as long as runners
    // does not exceed kJockeysPerVenue.
    jockeys.resize(size_t(plan.runners));

    for (int number = 1; number <= plan.runners; ++number) {
        const Feature* feature = nullptr;
        // Features apply only to the first day of a normal plan. If several match, the last one
        // wins.
        if (!m_options.maximal && m_dayNumber == 1) {
            for (const Feature& f : Features()) {
                if (f.venue == venue && f.raceNo == plan.raceNo && f.number == number)
                    feature = &f;
            }
        }
        // Swapping moves the feature's jockey into this seat without dropping the jockey shuffled
        // there. Overwriting drops the jockey who held the seat.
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
        // takeReturning yields -1 when it has no horse, and a new horse is then made.
        const int returning = m_season && m_dayNumber > 1 ? takeReturning(race) : -1;
        runner.horse = returning >= 0 ? returning : makeHorse(race, feature, runner.jockey);
        const Horse& horse = m_day.horses[size_t(runner.horse)];

        const bool special = plan.raceNo >= 9 && !plan.name.empty();
        runner.allowance = special ? 0 : m_day.jockeys[size_t(runner.jockey)].allowance;
        // Weights are in tenths of a kilogram. Example for a handicap at ability 73: 584 / 10 =
        // 58, rounded down to 55 in steps of 5, gives 555 plus 0 to 10, i.e. 55.5 to 56.5 kg.
        int carried = plan.young ? (horse.sex == 1 ? 540 : 550) : (horse.sex == 1 ? 550 : 570);
        if (plan.handicap)
            carried = 500 + horse.ability * 8 / 10 / 5 * 5 + m_random.between(0, 2) * 5;
        else if (special && !plan.young)
            carried += m_random.between(0, 2) * 10;
        // The allowance is in kilograms, so it is scaled to tenths before subtracting.
        runner.carried = carried - runner.allowance * 10;
        runner.blinkers = m_random.chance(8);
        runner.blankRating = plan.cls == kNewcomer && plan.raceNo == 3 && venue == 0;
        if (feature && feature->blankRating)
            runner.blankRating = true;
        // Example: ratingBase 62 and ability 50 give 62 + 11 ± 4, i.e. 69 to 77, clamped to 20 to
        // 140.
        runner.rating = std::clamp(kClasses[plan.cls].ratingBase + horse.ability * 22 / 100 + m_random.between(-4, 4),
                                   20, 140);
        // Before the noise, an ability 25 points higher multiplies the chance by e, about 2.72.
        runner.chance = std::exp((horse.ability + m_random.between(-12, 12)) / 25.0);

        // Training: the final work this week, often one the week before, and, for a horse that
        // has run, the final work before its last race. A few runners have none at all.
        const int region = m_day.trainers[size_t(horse.trainer)].region;
        const QString jockeyName = m_day.jockeys[size_t(runner.jockey)].shortName;
        if (!m_random.chance(6)) {
            const QString rider = m_random.chance(55) ? jockeyName : QStringLiteral("助手");
            // between(2, 3) - 5 puts this work two or three days before the meeting; the next one
            // falls nine or ten days before.
            runner.trainings.push_back(makeTraining(m_date.addDays(m_random.between(2, 3) - 5), region, '1', rider));
            if (m_random.chance(70))
                runner.trainings.push_back(
                    makeTraining(m_date.addDays(m_random.between(26, 27) - 36), region, '1', QStringLiteral("助手")));
            // A work dated four days before the last race, marked '0', and only when the horse
            // actually ran that race.
            if (!horse.runs.empty() && !horse.runs.front().scratched && m_random.chance(70)) {
                const PastRace& last = m_day.pastRaces[size_t(horse.runs.front().race)];
                runner.trainings.push_back(makeTraining(last.date.addDays(-4), region, '0', QStringLiteral("助手")));
            }
        }
        if (!m_random.chance(10))
            runner.comment = Text(m_random.pick(kTrainingComments));
        race.runners.push_back(runner);
    }
    m_day.races.push_back(race);
}

// Each split builds on the shorter one. Example: a 3F of 390 plus 130 gives a 4F of 520. A longer
// split is filled only if the shorter one was, and splits left unfilled stay 0.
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
        // Testing the shorter split keeps 7F and 8F from appearing without 6F and 7F.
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

// Days stop at 28 so every month's date is valid. The time is the open-class, going-0 time less
// 1.0 to 2.5 s, and the weight carried is 54.0 to 59.0 kg.
Record Generator::makeRecord(int surface, int distance, Random& random)
{
    Record r;
    r.date = QDate(random.between(1992, 2001), random.between(1, 12), random.between(1, 28));
    r.time = WinningTime(surface, distance, kOpen, 0, random) - random.between(10, 25);
    r.horse = uniqueName(random, 2, 9);
    r.carried = random.between(108, 118) * 5;
    // The jockey is drawn from m_random even when another stream is passed in, and makePeople must
    // already have filled m_day.jockeys.
    r.jockey = m_random.pick(m_day.jockeys).shortName;
    return r;
}

} // namespace rfpro::sample
