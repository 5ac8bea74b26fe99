// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A meeting day for the horse detail window, imported through the entry and horse file
// importers: 中山 race 11 (2002-01-05) with twelve runners. Venue, meeting date and race rows
// are written straight into the store; the runners, horses and past races come from record
// files built byte by byte, so the window reads what the importers really store.
//
// Horse number n has the horse code "20000" + two digits of n and frame kFrames[n - 1].
// - 1 ミライノツバサ: a full record, five past races that between them reach every text and
//   colour rule of the past-race grid, three training lines and a comment.
// - 2 シルバーコメット: age 10, seven past races (five imported, two added in the store, one
//   newer and one in between).
// - 3: an entry without a horse row and with blank training.
// - 4 ヌルホース: a horse row and a past race whose text columns are Null (written in the store).
// - 5 ゼロサイ: age 00, filly, no past race.
// - 6 to 12: plain horses with one past race each.

#include "db/store.h"
#include "import/importers.h"
#include "import/recordbuilder.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <vector>

namespace rfpro::test {

inline const QString kDetailDay = QStringLiteral("20020105");
inline const QString kDetailVenue = QStringLiteral("中山");
inline const QString kDetailPrefix = QStringLiteral("0520020101");
inline const QString kDetailRace = QStringLiteral("052002010111");
inline constexpr int kDetailRunners = 12;
// Frame of horse number n at n - 1; "9" lies outside the frames 1 to 8.
inline const char* const kFrames[kDetailRunners] = {"1", "1", "2", "2", "3", "3", "4", "5", "6", "7", "8", "9"};

inline QString HorseCode(int umaban)
{
    return QStringLiteral("20000") + QString::number(umaban).rightJustified(2, u'0');
}

// The fields of a past-race block, as the record holds them. Blank means spaces.
struct PastRaceBlock
{
    QString raceCode;  // 12
    QString date;      // yyyymmdd
    QString toku7;     // short race name
    QString grade;     // 1
    QString bebahn;    // 18
    QString jyohuk1;   // 2
    QString jyoken1;   // 5
    QString shibada;   // 1
    QString usa;       // 1
    QString utisoto;   // 1
    QString course;    // 1
    QString kyori;     // 4
    QString tosu;      // 2
    QString pace;      // 1
    QString tenki;     // 1
    QString baba;      // 1
    QString wakban;    // 1
    QString umaban;    // 2
    QString blink;     // 1
    QString kinryo;    // 3
    QString batai;     // 3
    QString zougen;    // 3
    QString jockey;    // 8
    QString minarai;   // 1
    QString trainer;   // 8
    QString byoso;     // 1
    QString ninki;     // 2
    QString odds;      // 5
    QString cyakjun;   // 2
    QString cyakfuk;   // 2
    QString ktime;     // 4
    QString cyakus1;   // 2
    QString cyakus2;   // 1
    QString timesa;    // 3
    QString uzenh3;    // 3
    QString ukouh3;    // 3
    QString tuka[4];   // 2 each
    QString itid4;     // 1
    QString tkyajir;   // 1
    QString rival;     // 30
};

// An ordinary past race: 中山 turf 1600, second of 16, popularity 4.
inline PastRaceBlock PlainRace(const QString& raceCode, const QString& date)
{
    PastRaceBlock b;
    b.raceCode = raceCode;
    b.date = date;
    b.toku7 = QStringLiteral("一般");
    b.grade = QStringLiteral(" ");
    b.jyoken1 = QStringLiteral("05000");
    b.shibada = QStringLiteral("1");
    b.usa = QStringLiteral("0");
    b.utisoto = QStringLiteral("0");
    b.course = QStringLiteral("0");
    b.kyori = QStringLiteral("1600");
    b.tosu = QStringLiteral("16");
    b.pace = QStringLiteral("1");
    b.tenki = QStringLiteral("0");
    b.baba = QStringLiteral("0");
    b.wakban = QStringLiteral("3");
    b.umaban = QStringLiteral("05");
    b.kinryo = QStringLiteral("560");
    b.batai = QStringLiteral("480");
    b.zougen = QStringLiteral("+02");
    b.jockey = QStringLiteral("武豊");
    b.trainer = QStringLiteral("池江");
    b.ninki = QStringLiteral("04");
    b.odds = QStringLiteral("00123");
    b.cyakjun = QStringLiteral("02");
    b.cyakfuk = QStringLiteral("00");
    b.ktime = QStringLiteral("1345");
    b.cyakus1 = QStringLiteral("00");
    b.cyakus2 = QStringLiteral("2");
    b.timesa = QStringLiteral("001");
    b.uzenh3 = QStringLiteral("354");
    b.ukouh3 = QStringLiteral("352");
    b.tuka[0] = QStringLiteral("03");
    b.tuka[1] = QStringLiteral("03");
    b.tuka[2] = QStringLiteral("02");
    b.tuka[3] = QStringLiteral("02");
    b.itid4 = QStringLiteral("2");
    b.rival = QStringLiteral("ライバルホース");
    return b;
}

struct HorseRecordFields
{
    QString code;
    QString name;
    QString seinen = QStringLiteral("1998");
    QString keirocd = QStringLiteral("03");
    QString seibet = QStringLiteral("0");
    QString nenrei = QStringLiteral("04");
    QString sire = QStringLiteral("サンデーサイレンス");
    QString dam = QStringLiteral("ハハウマ");
    QString damSire = QStringLiteral("ハハチチ");
    QString damDam = QStringLiteral("ハハハハ");
    QString owner = QStringLiteral("馬主商事");
    QString breeder = QStringLiteral("生産牧場");
    QString syokin = QStringLiteral("0000000000");
    QString ssyokin = QStringLiteral("0000000000");
    QString hukasyo = QStringLiteral("0000000000");
    QString stotal[4] = {QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("000")};
    QString styles[4] = {QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00")};
    QString marutit = QStringLiteral("000000000000");
    QString koryut = QStringLiteral("00000000");
    // SRTOTAL, SLTOTAL, DRTOTAL, DLTOTAL, TTOTAL, HTOTAL, SRYO, SYAYA, SOMO, SHURYO, DRYO, DYAYA,
    // DOMO, DHURYO (bytes 673 to 777), then SK10 to SK36 and DK10 to DK36 (817 to 937).
    std::vector<QString> records = std::vector<QString>(14 + 16, QStringLiteral("00000000"));
    std::vector<PastRaceBlock> races; // newest first, at most five
};

inline RecordBuilder HorseRecord(const HorseRecordFields& h)
{
    RecordBuilder r(kUmaRecordSize);
    r.put(1, 7, h.code).put(8, 30, h.name).put(78, 4, h.seinen).put(86, 2, h.keirocd).put(95, 1, h.seibet);
    r.put(96, 2, h.nenrei).put(105, 34, h.sire).put(146, 34, h.dam).put(187, 34, h.damSire).put(228, 34, h.damDam);
    r.put(344, 40, h.owner).put(424, 40, h.breeder);
    r.put(570, 10, h.syokin).put(580, 10, h.ssyokin).put(610, 10, h.hukasyo);
    for (int k = 0; k < 4; ++k) {
        r.put(633 + 3 * k, 3, h.stotal[k]);
        r.put(665 + 2 * k, 2, h.styles[k]);
    }
    r.put(645, 12, h.marutit).put(657, 8, h.koryut);
    for (int k = 0; k < 14; ++k)
        r.put(673 + 8 * k, 8, h.records[std::size_t(k)]);
    for (int k = 0; k < 16; ++k)
        r.put(817 + 8 * k, 8, h.records[std::size_t(14 + k)]);
    for (std::size_t i = 0; i < h.races.size(); ++i) {
        const PastRaceBlock& b = h.races[i];
        const int s = 1065 + 590 * int(i);
        const auto at = [&r, s](int offset, int len, const QString& text) { r.put(s + offset - 1, len, text); };
        at(1, 12, b.raceCode);
        at(13, 4, b.date.left(4));
        at(17, 2, b.date.mid(4, 2));
        at(19, 2, b.date.mid(6, 2));
        at(60, 14, b.toku7);
        at(74, 1, b.grade);
        at(77, 18, b.bebahn);
        at(95, 2, b.jyohuk1);
        at(101, 5, b.jyoken1);
        at(116, 1, b.shibada);
        at(117, 1, b.usa);
        at(118, 1, b.utisoto);
        at(119, 1, b.course);
        at(120, 4, b.kyori);
        at(124, 2, b.tosu);
        at(128, 1, b.pace);
        at(129, 1, b.tenki);
        at(130, 1, b.baba);
        at(152, 1, b.wakban);
        at(153, 2, b.umaban);
        at(242, 1, b.blink);
        at(243, 3, b.kinryo);
        at(246, 3, b.batai);
        at(249, 3, b.zougen);
        at(292, 8, b.jockey);
        at(308, 1, b.minarai);
        at(347, 8, b.trainer);
        at(358, 1, b.byoso);
        at(360, 2, b.ninki);
        at(362, 5, b.odds);
        at(367, 2, b.cyakjun);
        at(369, 2, b.cyakfuk);
        at(375, 4, b.ktime);
        at(379, 2, b.cyakus1);
        at(381, 1, b.cyakus2);
        at(382, 3, b.timesa);
        at(385, 3, b.uzenh3);
        at(388, 3, b.ukouh3);
        for (int k = 0; k < 4; ++k)
            at(391 + 2 * k, 2, b.tuka[k]);
        at(399, 1, b.itid4);
        at(476, 1, b.tkyajir);
        at(517, 30, b.rival);
    }
    return r;
}

// One training line of the entry file.
struct TrainingLine
{
    QString flag, rider, date, place, course, going;
    QString times[7]; // 8F, 7F, 6F, 5F, 4F, 3F, 1F
    QString nanbu, manner, arrow;
};

inline RecordBuilder EntryRecord(int umaban, const QString& name, const std::vector<TrainingLine>& lines,
                                 const QString& comment)
{
    RecordBuilder r(kDen2RecordSize);
    r.put(1, 12, kDetailRace).put(23, 1, QString::fromLatin1(kFrames[umaban - 1]));
    r.put(24, 2, QString::number(umaban).rightJustified(2, u'0')).put(26, 7, HorseCode(umaban)).put(33, 30, name);
    r.put(706, 3, QStringLiteral("400"));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int b = 256 + 117 * int(k);
        const TrainingLine& t = lines[k];
        r.put(b, 1, t.flag).put(b + 1, 8, t.rider).put(b + 9, 8, t.date).put(b + 17, 6, t.place);
        r.put(b + 23, 2, t.course).put(b + 25, 2, t.going);
        for (int f = 0; f < 7; ++f)
            r.put(b + 27 + 6 * f, 6, t.times[f]);
        r.put(b + 69, 1, t.nanbu).put(b + 70, 6, t.manner).put(b + 76, 1, t.arrow);
    }
    r.put(608, 86, comment);
    return r;
}

// Horse 1's five races, newest first. Between them: popularity 1, 3, 5, 0 and 2; finishing
// positions 1, 2 and 3; odds 99, 100 and 0; last three furlongs 349 and 350; winners by 5 and by
// 4 tenths, losers by 2 and by 3; the direction, rail and course labels in every combination that
// the joining sees; the margin with whole lengths, without them, and with neither part.
inline std::vector<PastRaceBlock> FullHorseRaces()
{
    std::vector<PastRaceBlock> races;
    // Race 1: a win at 中山 turf, popularity 1, odds 9.9, by 0.5 s, last furlongs 34.9.
    PastRaceBlock r1 = PlainRace(QStringLiteral("052001050805"), QStringLiteral("20011222"));
    r1.toku7 = QStringLiteral("有馬記念");
    r1.grade = QStringLiteral("0");
    r1.jyoken1 = QStringLiteral("00004");
    r1.bebahn = QStringLiteral("(国際)(指)");
    r1.jyohuk1 = QStringLiteral("29");
    r1.kyori = QStringLiteral("2500");
    r1.usa = QStringLiteral("0");
    r1.course = QStringLiteral("1");
    r1.utisoto = QStringLiteral("1");
    r1.minarai = QStringLiteral("1");
    r1.byoso = QStringLiteral("0");
    r1.blink = QStringLiteral("1");
    r1.kinryo = QStringLiteral("570");
    r1.ninki = QStringLiteral("01");
    r1.odds = QStringLiteral("00099");
    r1.cyakjun = QStringLiteral("01");
    r1.cyakus1 = QStringLiteral("01");
    r1.cyakus2 = QStringLiteral("3");
    r1.timesa = QStringLiteral("005");
    r1.ukouh3 = QStringLiteral("349");
    r1.tuka[0] = QStringLiteral("45");
    r1.tuka[1] = QStringLiteral("12");
    r1.tuka[2] = QStringLiteral("05");
    r1.tuka[3] = QStringLiteral("01");
    r1.itid4 = QStringLiteral("0");
    r1.tkyajir = QStringLiteral("4");
    r1.rival = QStringLiteral("ニバンテ");
    races.push_back(r1);
    // Race 2: third at 京都 dirt, popularity 3, odds 10.0, lost by 0.2 s, last furlongs 35.0;
    // direction and course only.
    PastRaceBlock r2 = PlainRace(QStringLiteral("002001050312"), QStringLiteral("20011124"));
    r2.shibada = QStringLiteral("0");
    r2.kyori = QStringLiteral("1800");
    r2.usa = QStringLiteral("1");
    r2.course = QStringLiteral(" ");
    r2.utisoto = QStringLiteral("1");
    r2.ninki = QStringLiteral("03");
    r2.odds = QStringLiteral("00100");
    r2.cyakjun = QStringLiteral("03");
    r2.cyakus1 = QStringLiteral("00");
    r2.cyakus2 = QStringLiteral("2");
    r2.timesa = QStringLiteral("002");
    r2.ukouh3 = QStringLiteral("350");
    r2.rival = QStringLiteral("カッタウマ");
    races.push_back(r2);
    // Race 3: a win by 0.4 s; course label only; margin without any part.
    PastRaceBlock r3 = PlainRace(QStringLiteral("062001030201"), QStringLiteral("20011027"));
    r3.usa = QStringLiteral(" ");
    r3.course = QStringLiteral(" ");
    r3.utisoto = QStringLiteral("3");
    r3.ninki = QStringLiteral("05");
    r3.cyakjun = QStringLiteral("01");
    r3.cyakus1 = QStringLiteral("00");
    r3.cyakus2 = QStringLiteral(" ");
    r3.timesa = QStringLiteral("004");
    r3.rival = QStringLiteral("マケタウマ");
    races.push_back(r3);
    // Race 4: no popularity (the result cells stay empty); rail label only.
    PastRaceBlock r4 = PlainRace(QStringLiteral("072001020510"), QStringLiteral("20010930"));
    r4.usa = QStringLiteral(" ");
    r4.course = QStringLiteral("2");
    r4.utisoto = QStringLiteral(" ");
    r4.ninki = QStringLiteral("00");
    r4.cyakjun = QStringLiteral("05");
    races.push_back(r4);
    // Race 5: second at popularity 2 with win odds 0, lost by 0.3 s; no direction, rail or
    // course label.
    PastRaceBlock r5 = PlainRace(QStringLiteral("082001010109"), QStringLiteral("20010805"));
    r5.usa = QStringLiteral(" ");
    r5.course = QStringLiteral(" ");
    r5.utisoto = QStringLiteral(" ");
    r5.ninki = QStringLiteral("02");
    r5.odds = QStringLiteral("00000");
    r5.cyakjun = QStringLiteral("02");
    r5.timesa = QStringLiteral("003");
    races.push_back(r5);
    return races;
}

class HorseDay
{
public:
    explicit HorseDay(db::Database& db)
        : m_db(db)
    {
    }

    // Writes the two record files into the working folder and imports them, then adds the
    // rows that the files cannot carry.
    void importDay(const QString& workFolder)
    {
        m_db.execute(QStringLiteral("INSERT INTO T_kaisaibiM(seq, kaisaibi) VALUES(1, ?)"), {kDetailDay});
        m_db.execute(QStringLiteral("INSERT INTO T_kaisaiti(kno, kaisaiti, kai, RACECD) VALUES(1, ?, '40215', ?)"),
                     {kDetailVenue, kDetailPrefix});
        m_db.execute(QStringLiteral("INSERT INTO W_DEN1(RACECD, basyo, RACE, ne, ga, hi, HASOU, SHIBADA, KYORI, grade, "
                                    "TOKU15, JYONS, JYOKEN1, BEBAHN, pace, パターン) "
                                    "VALUES(?, ?, '11', 2002, 1, 5, '15:35', '1', 2000, '2', '中山金杯', '6', "
                                    "'00004', '(混)', '1', 1)"),
                     {kDetailRace, kDetailVenue});

        std::vector<RecordBuilder> entries;
        std::vector<RecordBuilder> horses;
        for (int n = 1; n <= kDetailRunners; ++n) {
            entries.push_back(EntryRecord(n, name(n), training(n), comment(n)));
            if (n != 3 && n != 4)
                horses.push_back(HorseRecord(horse(n)));
        }
        WriteRecords(workFolder + QStringLiteral("qdr_den2.rx2"), entries);
        WriteRecords(workFolder + QStringLiteral("qdr_uma.rx2"), horses);
        QFile file(workFolder + QStringLiteral("qdr_uma.rx2"));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime(QDate(2002, 1, 4), QTime(10, 0)), QFileDevice::FileModificationTime);
        file.close();
        if (LoadDen2File() != ImportOutcome::Imported || LoadUmaFile() != ImportOutcome::Imported)
            throw db::Error(QStringLiteral("the fixture day did not import"));

        // Horse 2's sixth and seventh races: one newer than all five, one between them.
        addPastRace(HorseCode(2), QStringLiteral("052001050811"), QStringLiteral("2001"), QStringLiteral("12"),
                    QStringLiteral("23"), QStringLiteral("シンネンハイ"));
        addPastRace(HorseCode(2), QStringLiteral("052001040811"), QStringLiteral("2001"), QStringLiteral("09"),
                    QStringLiteral("15"), QStringLiteral("アイダノレース"));
        // Horse 4: a horse row and a past race whose texts are Null; blank training is Null too.
        m_db.execute(QStringLiteral("INSERT INTO W_UMA(UMACD) VALUES(?)"), {HorseCode(4)});
        m_db.execute(QStringLiteral("INSERT INTO W_SEI2(RACECD, UMACD) VALUES('052001050801', ?)"), {HorseCode(4)});
        m_db.execute(QStringLiteral("UPDATE W_DEN2 SET KBAMEI = NULL, tkkflg1 = NULL, TKKSKYCD1 = NULL, "
                                    "TKYAJIR1 = NULL, TKA = NULL WHERE UMACD = ?"),
                     {HorseCode(4)});
    }

    static QString name(int n)
    {
        switch (n) {
        case 1: return QStringLiteral("ミライノツバサ");
        case 2: return QStringLiteral("シルバーコメット");
        case 3: return QStringLiteral("ウマナシ");
        case 4: return QStringLiteral("ヌルホース");
        case 5: return QStringLiteral("ゼロサイ");
        default: return QStringLiteral("ダミー") + QString::number(n);
        }
    }

    static HorseRecordFields horse(int n)
    {
        HorseRecordFields h;
        h.code = HorseCode(n);
        h.name = name(n);
        if (n == 1) {
            h.seinen = QStringLiteral("1997");
            h.keirocd = QStringLiteral("04");
            h.syokin = QStringLiteral("0000123456");
            h.ssyokin = QStringLiteral("0123456789");
            h.stotal[0] = QStringLiteral("005");
            h.stotal[1] = QStringLiteral("003");
            h.stotal[3] = QStringLiteral("012");
            h.styles[1] = QStringLiteral("11");
            h.styles[2] = QStringLiteral("09");
            h.marutit = QStringLiteral("000000000012");
            h.records[0] = QStringLiteral("01020304");  // SRTOTAL
            h.records[1] = QStringLiteral("        ");  // SLTOTAL
            h.records[2] = QStringLiteral("99999999");  // DRTOTAL
            h.records[4] = QStringLiteral("00010005");  // TTOTAL
            h.records[14] = QStringLiteral("00000001"); // SK10
            h.records[29] = QStringLiteral("02000100"); // DK36
            h.races = FullHorseRaces();
        } else if (n == 2) {
            h.nenrei = QStringLiteral("10");
            h.seibet = QStringLiteral("2");
            for (int i = 0; i < 5; ++i) {
                const QString month = QString::number(11 - 2 * i).rightJustified(2, u'0');
                h.races.push_back(PlainRace(QStringLiteral("05200105") + month + QStringLiteral("01"),
                                            QStringLiteral("2001") + month + QStringLiteral("10")));
                h.races.back().toku7 = QStringLiteral("レース") + month;
            }
        } else if (n == 5) {
            h.nenrei = QStringLiteral("00");
            h.seibet = QStringLiteral("1");
        } else {
            h.races.push_back(PlainRace(QStringLiteral("052001050801"), QStringLiteral("20011222")));
            h.races.back().toku7 = QStringLiteral("ダミー") + QString::number(n);
        }
        return h;
    }

    static std::vector<TrainingLine> training(int n)
    {
        if (n == 3 || n == 4)
            return {};
        TrainingLine final{QStringLiteral("1"), QStringLiteral("武豊"), QStringLiteral("02.01.03"),
                           QStringLiteral("美浦"), QStringLiteral("W"), QStringLiteral("良"),
                           {QStringLiteral("  ----"), QStringLiteral("  98.0"), QStringLiteral("  82.1"),
                            QStringLiteral("  66.3"), QStringLiteral("  51.8"), QStringLiteral("  38.2"),
                            QStringLiteral("  12.6")},
                           QStringLiteral("5"), QStringLiteral("一杯"), QStringLiteral("1")};
        if (n != 1)
            return {final};
        TrainingLine before = final;
        before.flag = QStringLiteral("0");
        before.rider = QStringLiteral("助手");
        before.arrow = QStringLiteral("7"); // no label
        TrainingLine odd = final;
        odd.flag = QStringLiteral("2"); // neither mark
        odd.arrow = QStringLiteral("4");
        return {final, before, odd};
    }

    static QString comment(int n)
    {
        return n == 1 ? QStringLiteral("動き良く仕上がり上々") : n == 3 || n == 4 ? QString() : QStringLiteral("平凡");
    }

private:
    void addPastRace(const QString& horse, const QString& race, const QString& ne, const QString& ga,
                     const QString& hi, const QString& toku7)
    {
        m_db.execute(QStringLiteral("INSERT INTO W_SEI2(RACECD, UMACD, ne, ga, hi, TOKU7, ninki, odds, CYAKJUN, "
                                    "KTIME, timesa, BM1OR2) VALUES(?, ?, ?, ?, ?, ?, '01', '00035', '01', '1350', "
                                    "'002', 'ダレカ')"),
                     {race, horse, ne, ga, hi, toku7});
    }

    db::Database& m_db;
};

} // namespace rfpro::test
