// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A meeting day on 2002-01-05 written straight into the working database: 中山 with twelve
// races and 京都 with eleven. 中山 race 11 is an 18-runner race with every kind of cell the
// card shows (brackets, sexes, running styles, odds bands, a tie on the total, marks) and
// stored payouts; the other races have three runners each.

#include "db/store.h"
#include "support/appfolder.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace rfpro::test {

inline const QString kDay = QStringLiteral("20020105");
inline const QString kNakayama = QStringLiteral("中山");
inline const QString kKyoto = QStringLiteral("京都");
// Each race code is one of these ten-character prefixes plus a two-digit race number, so 中山 race
// 11 is 052002010111. The two prefixes differ in their first two characters, which runner() puts
// into horse codes.
inline const QString kNakayamaPrefix = QStringLiteral("0520020101");
inline const QString kKyotoPrefix = QStringLiteral("0020020101");

// One runner of a race card, as written to W_DEN2, W_UMA and K_odds. Text fields are UTF-16
// literals that are converted when bound. A QVariant field can stay null, and a null reaches the
// database as NULL or as no odds row.
struct FixtureRunner
{
    int umaban;
    const char16_t* wakban;
    const char16_t* name;
    const char16_t* sex;
    const char16_t* age;
    const char16_t* kinryo;
    const char16_t* jockeyCode;
    const char16_t* jockey;
    const char16_t* trainerCode;
    const char16_t* trainer;
    const char16_t* training[3]; // TKYAJIR1 to 3
    // A null style writes a null kyakusitsu, as runner 5 in race 11 and every small-field runner
    // do.
    QVariant style;              // kyakusitsu
    int rote;
    double index;                // 基準指数
    int add[4];                  // 加算1 to 4
    QVariant predicted;          // null: no predicted odds
    QVariant real;               // null: no real odds
    const char16_t* sireCode;
    QVariant sireName;
};

// 中山 race 11. By total: 3 7 12 1 15 2 4 9 8 11 14 5 6 16 10 13 17 18 (4 and 9 tie on 55.0).
inline std::vector<FixtureRunner> Race11Runners()
{
    // none is the null QVariant for a missing style, odds or sire. s wraps a literal as a string
    // QVariant so it can sit beside none in the QVariant fields.
    const QVariant none;
    auto s = [](const char16_t* text) { return QVariant(QString::fromUtf16(text)); };
    return {
        {1, u"1", u"ミライノツバサ", u"0", u"4", u"570", u"01001", u"横山典", u"T0101", u"藤沢和", {u"1", u" ", u" "},
         s(u"逃"), 2, 58.4, {0, 0, 0, 0}, 5.2, 4.8, u"S001", s(u"サンデーサイレンス")},
        {2, u"1", u"ハヤテボーイ", u"0", u"5", u"570", u"01002", u"岡部", u"T0102", u"伊藤正", {u" ", u"2", u" "},
         s(u"先"), 4, 52.1, {3, 0, 0, 0}, 12.5, 15.3, u"S002", s(u"ブライアンズタイム")},
        {3, u"2", u"サクラノヒカリ", u"1", u"4", u"550", u"01003", u"オ'ブライエン", u"T0103", u"小島太",
         {u"1", u"2", u"3"}, s(u"差"), 0, 61.0, {5, 2, 0, 1}, 3.0, 3.0, u"S001", s(u"サンデーサイレンス")},
        {4, u"2", u"トウカイスター", u"0", u"6", u"570", u"01004", u"蛯名", u"T0104", u"大久保洋", {u"4", u"5", u" "},
         s(u"追"), 3, 55.0, {0, 0, 0, 0}, 8.4, 9.9, u"S003", s(u"トニービン")},
        {5, u"3", u"マチカネハルカ", u"1", u"4", u"550", u"01005", u"柴田善", u"T0105", u"松山康", {u" ", u" ", u" "},
         none, 6, 49.7, {0, -5, 0, 0}, 20.0, 20.0, u"S004", s(u"リアルシャダイ")},
        {6, u"3", u"エアロバティック", u"2", u"7", u"570", u"01006", u"後藤", u"T0106", u"二ノ宮", {u"1", u" ", u" "},
         s(u"先"), 8, 44.2, {0, 0, 0, 0}, 45.6, none, u"S002", s(u"ブライアンズタイム")},
        {7, u"4", u"シルバーコメット", u"0", u"4", u"570", u"01007", u"武豊", u"T0107", u"池江", {u"3", u" ", u" "},
         s(u"先"), 3, 67.3, {0, 0, 0, 0}, 2.4, 2.2, u"S001", s(u"サンデーサイレンス")},
        {8, u"4", u"グランドマーチ", u"0", u"5", u"560", u"01008", u"田中勝", u"T0108", u"伊藤雄", {u" ", u" ", u"2"},
         s(u"差"), 5, 50.5, {0, 0, 3, 0}, 15.0, 18.2, u"S005", s(u"ダンスインザダーク")},
        {9, u"5", u"ユメノカケハシ", u"1", u"4", u"540", u"01009", u"安藤勝", u"T0109", u"山内", {u"5", u" ", u" "},
         s(u"追"), 2, 52.0, {0, 0, 0, 3}, 9.8, 10.4, u"S006", s(u"ウイニングチケット")},
        {10, u"5", u"ホッカイルソー", u"0", u"6", u"570", u"01010", u"四位", u"T0110", u"田島", {u" ", u" ", u" "},
         s(u"逃"), 10, 40.1, {0, 0, 0, 0}, 88.0, 95.1, u"S003", s(u"トニービン")},
        {11, u"6", u"ミスタードリーム", u"0", u"5", u"570", u"01011", u"江田照", u"T0111", u"中野", {u"2", u" ", u" "},
         s(u"差"), 1, 47.8, {0, 0, 0, 0}, 25.3, 30.0, u"S007", s(u"メジロライアン")},
        {12, u"6", u"キングオブロード", u"0", u"4", u"570", u"01012", u"ペリエ", u"T0112", u"森", {u"1", u"1", u" "},
         s(u"先"), 4, 63.2, {1, 0, 0, 0}, 4.1, 4.0, u"S005", s(u"ダンスインザダーク")},
        {13, u"7", u"ツルマルボーイ", u"0", u"7", u"570", u"01013", u"熊沢", u"T0113", u"橋口", {u" ", u" ", u" "},
         s(u"追"), 12, 38.0, {0, 0, 0, 0}, 120.5, 150.2, u"S008", s(u"ダンシングブレーヴ")},
        {14, u"7", u"ローズアンドリリー", u"1", u"5", u"550", u"01014", u"北村宏", u"T0114", u"大久保正", {u"2", u" ", u" "},
         s(u"差"), 3, 45.5, {0, 0, 0, 0}, 33.3, 28.8, u"S004", s(u"リアルシャダイ")},
        {15, u"7", u"タイキブライト", u"0", u"4", u"570", u"01015", u"吉田豊", u"T0101", u"藤沢和", {u"1", u" ", u" "},
         s(u"逃"), 2, 56.6, {0, 0, 0, 0}, 7.7, 6.9, u"S006", s(u"ウイニングチケット")},
        {16, u"8", u"マイネルアーサー", u"0", u"6", u"570", u"01016", u"中舘", u"T0116", u"稲葉", {u" ", u"3", u" "},
         s(u"先"), 6, 42.3, {0, 0, 0, 0}, 55.0, 61.7, u"S007", s(u"メジロライアン")},
        {17, u"8", u"ビッグサンライズ", u"2", u"8", u"570", u"01017", u"村田", u"T0117", u"高橋", {u" ", u" ", u" "},
         s(u"追"), 20, 36.9, {0, 0, 0, 0}, 99.9, 130.0, u"S008", s(u"ダンシングブレーヴ")},
        {18, u"8", u"アグネスウイング", u"1", u"4", u"540", u"01018", u"小林淳", u"T0118", u"長浜", {u"4", u" ", u" "},
         s(u"差"), 4, 35.0, {0, 0, 0, 0}, none, none, u"S009", none},
    };
}

inline double Total(const FixtureRunner& r)
{
    return r.index + r.add[0] + r.add[1] + r.add[2] + r.add[3];
}

// Writes the fixture's rows through a borrowed database reference, so the database must outlive
// the object. insertDay is the entry point and calls the other methods as its steps.
class FixtureDay
{
public:
    explicit FixtureDay(db::Database& db)
        : m_db(db)
    {
    }

    // kno orders the venues: 中山 gets 1 and 京都 gets 2, so queries ordered by kno see 中山 first.
    void venue(int kno, const QString& name, const QString& kai, const QString& prefix)
    {
        m_db.execute(QStringLiteral("INSERT INTO T_kaisaiti(kno, kaisaiti, kai, RACECD) VALUES(?, ?, ?, ?)"),
                     {kno, name, kai, prefix});
    }

    void race(const QString& prefix, const QString& venue, int rno, const QVariant& pattern,
              const QString& jyoken1 = QStringLiteral("00500"))
    {
        // The race number is padded to two digits, so 3 becomes "03". It ends the race code and
        // fills RACE.
        const QString rnoText = QString::number(rno).rightJustified(2, u'0');
        // All columns but code, venue, race number, start time, class and pattern are literals
        // shared by every race written here. The start hour is 9 + rno / 2 in integer division:
        // race 1 starts at 9:05, races 2 and 3 both at 10:05, and race 12 at 15:05.
        m_db.execute(QStringLiteral("INSERT INTO W_DEN1(RACECD, basyo, RACE, ne, ga, hi, HASOU, SHIBADA, KYORI, grade, "
                                    "TOKU15, JYONS, JYOKEN1, BEBAHN, pace, パターン) "
                                    "VALUES(?, ?, ?, 2002, 1, 5, ?, '0', 1200, ' ', ?, '5', ?, '(混)', '1', ?)"),
                     {QString(prefix + rnoText), venue, rnoText, QStringLiteral("%1:05").arg(9 + rno / 2),
                      QStringLiteral("一般"), jyoken1, pattern});
    }

    void runner(const QString& prefix, const QString& venue, int rno, const FixtureRunner& r)
    {
        const QString code = prefix + QString::number(rno).rightJustified(2, u'0');
        // Venue, race number and horse number keep horse codes apart across the day.
        const QString horse = code.left(2) + code.right(2) + QString::number(r.umaban).rightJustified(3, u'0');
        const auto s = [](const char16_t* t) { return QVariant(QString::fromUtf16(t)); };
        // 総合率 is computed here with Total rather than stored in the runner, so it always equals
        // the index plus the additions.
        m_db.execute(QStringLiteral("INSERT INTO W_DEN2(RACECD, WAKBAN, umaban, UMACD, KBAMEI, SEIBET, NENREI, kinryo, "
                                    "BKISYCD, BKISYU, BKYUSCD, BKYUSYA, TKYAJIR1, TKYAJIR2, TKYAJIR3, 基準指数, "
                                    "加算1, 加算2, 加算3, 加算4, 総合率) "
                                    "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {code, s(r.wakban), r.umaban, horse, s(r.name), s(r.sex), s(r.age), s(r.kinryo), s(r.jockeyCode),
                      s(r.jockey), s(r.trainerCode), s(r.trainer), s(r.training[0]), s(r.training[1]),
                      s(r.training[2]), r.index, r.add[0], r.add[1], r.add[2], r.add[3], Total(r)});
        // Each runner gets its own W_UMA row keyed by its horse code. sireName is bound as it is,
        // so runner 18 gets a null fname.
        m_db.execute(QStringLiteral("INSERT INTO W_UMA(UMACD, KBAMEI, SYUBOCD, fname, ROTE, kyakusitsu) "
                                    "VALUES(?, ?, ?, ?, ?, ?)"),
                     {horse, s(r.name), s(r.sireCode), r.sireName, r.rote, r.style});
        // kaisu 0 holds the predicted odds and kaisu 1 the real ones. A null value writes no row,
        // so runner 6 has only predicted odds and runner 18 has none.
        if (!r.predicted.isNull())
            odds(code, venue, rno, r.umaban, 0, r.predicted.toDouble());
        if (!r.real.isNull())
            odds(code, venue, rno, r.umaban, 1, r.real.toDouble());
    }

    void odds(const QString& code, const QString& venue, int rno, int umaban, int kaisu, double value)
    {
        // ymd is always kDay, whatever race the code names.
        m_db.execute(QStringLiteral("INSERT INTO K_odds(RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                                    "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                     {code, kDay, venue, rno, umaban, kaisu, value});
    }

    // Three plain runners: horse numbers 1 to 3, totals falling with the number.
    void smallField(const QString& prefix, const QString& venue, int rno)
    {
        // With n as the horse number, totals fall 49, 48, 47 and predicted odds rise 5, 10, 15.
        // These runners have no style and no real odds.
        for (int n = 1; n <= 3; ++n) {
            FixtureRunner r{n, u"1", u"ダミーホース", u"0", u"3", u"550", u"02001", u"騎手", u"T0201", u"厩舎",
                            {u" ", u" ", u" "}, QVariant(), 0, 50.0 - n, {0, 0, 0, 0}, 5.0 * n, QVariant(), u"S100",
                            QVariant(QStringLiteral("種牡馬"))};
            runner(prefix, venue, rno, r);
        }
    }

    // The whole day.
    void insertDay()
    {
        // One transaction covers the whole day and is committed only after the last insert.
        db::Transaction tx(m_db);
        m_db.execute(QStringLiteral("INSERT INTO T_kaisaibiM(seq, kaisaibi) VALUES(1, ?)"), {kDay});
        venue(1, kNakayama, QStringLiteral("40215"), kNakayamaPrefix);
        venue(2, kKyoto, QStringLiteral("10215"), kKyotoPrefix);
        // One pattern per 中山 race, indexed by rno - 1. Race 6 gets a null パターン.
        const QVariant patterns[12] = {1, 2, 3, 4, 5, QVariant(), 0, 1, 3, 4, 4, 1};
        for (int rno = 1; rno <= 12; ++rno) {
            // Race 11 is left out of this loop and written below with its own header and 18
            // runners.
            if (rno == 11)
                continue;
            const QString raceClass = rno == 1 ? QStringLiteral("00001") : QStringLiteral("00500"); // race 1: debut
            race(kNakayamaPrefix, kNakayama, rno, patterns[rno - 1], raceClass);
            smallField(kNakayamaPrefix, kNakayama, rno);
        }
        // Race 11's header binds only the code and the venue. Its start of 15:35, distance of
        // 2000, grade, name, class, conditions and pattern 4 are literals that differ from what
        // race() writes.
        m_db.execute(QStringLiteral("INSERT INTO W_DEN1(RACECD, basyo, RACE, ne, ga, hi, HASOU, SHIBADA, KYORI, grade, "
                                    "TOKU15, JYONS, JYOKEN1, BEBAHN, pace, パターン) "
                                    "VALUES(?, ?, '11', 2002, 1, 5, '15:35', '1', 2000, '2', '中山金杯', '6', '00004', "
                                    "'(混)(特指)', '1', 4)"),
                     {QString(kNakayamaPrefix + QStringLiteral("11")), kNakayama});
        for (const FixtureRunner& r : Race11Runners())
            runner(kNakayamaPrefix, kNakayama, 11, r);
        // Only 中山 race 11 gets payouts.
        payouts(kNakayama, 11);
        // 京都 has eleven races, each with pattern 3, the default class and three runners.
        for (int rno = 1; rno <= 11; ++rno) {
            race(kKyotoPrefix, kKyoto, rno, 3);
            smallField(kKyotoPrefix, kKyoto, rno);
        }
        tx.commit();
    }

    // 中山 race 11: a dead heat for first (3 and 12), exacta 4,530 against quinella 2,010.
    void payouts(const QString& venue, int rno)
    {
        // Only ymd, venue and race number are bound. The numbers and combination strings are
        // literals, so a call for another race writes race 11's results there.
        m_db.execute(QStringLiteral(
                         "INSERT INTO K_seiseki(ymd, basyo, rno, tanno1, tanhaito1, tanno2, tanhaito2, "
                         "fukno1, fukhaito1, fukno2, fukhaito2, fukno3, fukhaito3, wakno1, wakhaito1, "
                         "umano1, umahaito1, widno1, widhaito1, widno2, widhaito2, widno3, widhaito3, "
                         "ut1, uthaito1, ut2, uthaito2, f31, f3haito1, t31, t3haito1, t32, t3haito2, yosoumaren) "
                         "VALUES(?, ?, ?, 3, 320, 12, 410, 3, 150, 12, 170, 7, 1230, '26', 0, "
                         "'0312', 2010, '0312', 780, '0307', 1230, '0712', 2450, "
                         "'0312', 4530, '1203', 5010, '030712', 12340, '031207', 45670, '120307', 51230, 20.1)"),
                     {kDay, venue, rno});
    }

private:
    db::Database& m_db;
};

// A fresh application folder's working database: the supplied one, opened, with this day in it.
inline bool SupplyFixtureDay(AppFolder& folder, const QString& supplied)
{
    // If the copy fails, nothing is opened or written and the caller gets false.
    if (!folder.supplyDatabase(supplied))
        return false;
    // insertDay writes through *gDb, so the database is opened first. The FixtureDay is a
    // temporary that lives only for this one call.
    OpenDb();
    FixtureDay(*gDb).insertDay();
    return true;
}

} // namespace rfpro::test
