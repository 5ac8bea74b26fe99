// SPDX-License-Identifier: GPL-3.0-or-later
// rfpro-fuzzseeds OUTDIR: writes the seed corpus of every harness into OUTDIR/<harness>/, made
// from the sample day and the demonstration service's pages of that day, with one input for
// every fault hostile input has shown so far ("finding-..."). The same build always writes the
// same files. Archives compressed with -lh5- are added when jlha is installed.

#include "fakeservice.h"
#include "lzhwriter.h"

#include "core/appstate.h"
#include "core/messages.h"
#include "db/store.h"
#include "history/summary.h"
#include "import/cp932.h"
#include "import/importers.h"
#include "rating/kaime.h"
#include "sampleday/sampleday.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace rfpro;
using rfpro::test::LzhArchive;
using rfpro::test::LzhMember;

namespace {

class Seeds
{
public:
    explicit Seeds(const QString& root) : m_root(root) {}

    void write(const QString& harness, const QString& name, const QByteArray& bytes)
    {
        const QString folder = m_root + u'/' + harness;
        QFile out(folder + u'/' + name);
        if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write " + out.fileName().toStdString());
        ++m_count;
    }
    int count() const { return m_count; }

private:
    QString m_root;
    int m_count = 0;
};

class SilentSink : public MessageSink
{
public:
    MsgAnswer show(const QString&, const QString&, MsgIcon, MsgButtons) override { return MsgAnswer::Ok; }
};

// The first `count` records of a file.
QByteArray Records(const QByteArray& file, int size, int count)
{
    return file.left(qsizetype(size) * count);
}

// A record with the bytes from `pos` (counted from 1) replaced by `value` (Latin-1).
QByteArray Put(QByteArray record, int pos, const char* value)
{
    const QByteArray bytes(value);
    record.replace(pos - 1, bytes.size(), bytes);
    return record;
}

QByteArray Noise(qsizetype size, quint32 state)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

void NumberSeeds(Seeds& seeds, const sample::SampleFiles& day)
{
    int n = 0;
    // Fields as the importers read them: the first race's predicted win odds, five bytes each
    // from byte 162 of the odds record, and its quinella odds, seven bytes each from byte 432.
    for (int k = 0; k < 6; ++k) {
        seeds.write(u"number"_s, u"odds-win-"_s + QString::number(k), day.odds.mid(161 + 5 * k, 5));
        seeds.write(u"number"_s, u"odds-pair-"_s + QString::number(k), day.odds.mid(431 + 7 * k, 7));
    }
    for (const char* text : {"0", "-0", "+12", "1,234", " 1 2 . 5 e + 2", "12.5円", ".5", "5.", "+.e1", "1e", "1e+",
                             "1d5", "1E-5x", "0x10", "inf", "nan", "1e308", "1.7976931348623157e308",
                             "1.7976931348623159e308", "4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
                             "2.2250738585072011e-308", "123456789012345678901234567890", "9999.9", "\t\n 7 \n"})
        seeds.write(u"number"_s, u"text-"_s + QString::number(++n), text);
    // Amounts and odds that once reached an integer conversion or the store as infinities.
    seeds.write(u"number"_s, u"finding-1-payout-1e30"_s, "1e30");
    seeds.write(u"number"_s, u"finding-2-odds-9e999"_s, "9e999");
    // The exponent cap: read as 0 instead of 1e9.
    seeds.write(u"number"_s, u"finding-3-exponent-after-2000000-zeros"_s,
                "0." + QByteArray(2'000'000, '0') + "1e2000010");
    seeds.write(u"number"_s, u"finding-3-exponent-after-2000000-digits"_s,
                "1" + QByteArray(2'000'000, '0') + "e-2000000");
    // 1e23 lies halfway between two doubles: a digit beyond the first hundred just above it
    // was dropped, and the number read as the point itself, rounded down.
    seeds.write(u"number"_s, u"finding-6-just-above-1e23"_s,
                "100000000000000000000000." + QByteArray(120, '0') + "736536.5");
    // The same at the point halfway between 0 and the smallest double (752 significant digits),
    // exactly and a little above it.
    const QByteArray halfway = "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324";
    seeds.write(u"number"_s, u"finding-6-halfway-to-the-smallest-double"_s, halfway);
    seeds.write(u"number"_s, u"finding-6-just-above-halfway-to-the-smallest-double"_s,
                halfway.left(halfway.indexOf('e')) + "0001" + halfway.mid(halfway.indexOf('e')));
}

void ImportSeeds(Seeds& seeds, const sample::SampleFiles& day)
{
    const QByteArray& races = day.races;
    const QByteArray& runners = day.runners;
    const QByteArray& horses = day.horses;
    const QByteArray& odds = day.odds;
    const int raceSize = sample::kRaceRecordSize;
    const int runnerSize = sample::kRunnerRecordSize;
    const int horseSize = sample::kHorseRecordSize;
    const int oddsSize = sample::kOddsRecordSize;

    seeds.write(u"import_den1"_s, u"sample-day"_s, races);
    seeds.write(u"import_den1"_s, u"sample-1"_s, Records(races, raceSize, 1));
    seeds.write(u"import_den1"_s, u"sample-3-and-a-half"_s, Records(races, raceSize, 3) + races.mid(3 * raceSize, 400));
    seeds.write(u"import_den2"_s, u"sample-18"_s, Records(runners, runnerSize, 18));
    seeds.write(u"import_den2"_s, u"sample-1"_s, Records(runners, runnerSize, 1));
    seeds.write(u"import_uma"_s, u"sample-4"_s, Records(horses, horseSize, 4));
    seeds.write(u"import_uma"_s, u"sample-1"_s, Records(horses, horseSize, 1));
    seeds.write(u"import_odds"_s, u"sample-day"_s, odds);
    seeds.write(u"import_odds"_s, u"sample-1"_s, Records(odds, oddsSize, 1));

    // Infinite predicted odds: the third runner's win odds (bytes 172-176) and the twenty-first
    // quinella pair's (bytes 572-578) of the first race.
    const QByteArray firstOdds = Records(odds, oddsSize, 1);
    seeds.write(u"import_odds"_s, u"finding-2-win-odds-9e999"_s, Put(firstOdds, 172, "9e999"));
    seeds.write(u"import_odds"_s, u"finding-2-pair-odds-9e99999"_s, Put(firstOdds, 572, "9e99999"));
    seeds.write(u"import_odds"_s, u"finding-2-win-odds-1e300"_s, Put(firstOdds, 162, "1e300"));

    // Garbage taken for data: noise and line ends in every file; keys that are not keys.
    const struct
    {
        const char16_t* harness;
        int size;
    } files[] = {{u"import_den1", raceSize}, {u"import_den2", runnerSize}, {u"import_uma", horseSize},
                 {u"import_odds", oddsSize}};
    for (const auto& f : files) {
        const QString harness = QString::fromUtf16(f.harness);
        seeds.write(harness, u"finding-4-noise"_s, Noise(3 * qsizetype(f.size), 13));
        seeds.write(harness, u"finding-4-line-ends"_s, QByteArray(2 * qsizetype(f.size), '\n'));
    }
    const QByteArray firstRace = Records(races, raceSize, 1);
    seeds.write(u"import_den1"_s, u"finding-4-race-code-with-a-letter"_s, Put(firstRace, 1, "05200201010A"));
    seeds.write(u"import_den1"_s, u"finding-4-race-code-of-no-venue"_s, Put(firstRace, 1, "992002010101"));
    seeds.write(u"import_den1"_s, u"finding-4-date-that-does-not-exist"_s, Put(firstRace, 13, "20020230"));
    const QByteArray firstRunner = Records(runners, runnerSize, 1);
    seeds.write(u"import_den2"_s, u"finding-4-horse-number-19"_s, Put(firstRunner, 24, "19"));
    seeds.write(u"import_den2"_s, u"finding-4-horse-number-0"_s, Put(firstRunner, 24, "00"));
    seeds.write(u"import_den2"_s, u"finding-4-race-code-with-a-blank"_s, Put(firstRunner, 1, "5200201010 1"));
    seeds.write(u"import_den2"_s, u"finding-4-blank-horse-code"_s, Put(firstRunner, 26, "       "));
    seeds.write(u"import_uma"_s, u"finding-4-horse-code-with-line-ends"_s,
                Put(Records(horses, horseSize, 1), 1, "00\r\n000"));
    seeds.write(u"import_odds"_s, u"finding-4-odds-race-code-blank-venue"_s, Put(firstOdds, 1, "  "));
    seeds.write(u"import_odds"_s, u"finding-4-odds-date-with-a-letter"_s, Put(firstOdds, 13, "2002010A"));
}

// The service's pages of the sample day. The harness reads byte 0 as the page kind and byte 1
// as the venue (and race); the venues in the harness's order.
void PageSeeds(Seeds& seeds, test::FakeDay day)
{
    const QString venues[] = {u"中山"_s, u"京都"_s, u"小倉"_s};
    const auto header = [](char kind, int selector) -> QByteArray { return QByteArray(1, kind) + char(selector); };
    seeds.write(u"pages"_s, u"login"_s, header('L', 0) + test::ShiftJis(test::FakeLoginPage(u"W5f3kQ9zR"_s)));
    seeds.write(u"pages"_s, u"login-without-w"_s, header('L', 0) + test::ShiftJis(test::FakeLoginPage({}, false)));
    seeds.write(u"pages"_s, u"error"_s, header('P', 0) + test::ShiftJis(test::FakeErrorPage(u"認証エラー"_s)));
    for (int v = 0; v < 3; ++v) {
        test::FakeVenue& venue = day.venue(venues[v]);
        for (const test::FakeRace& race : venue.races) {
            seeds.write(u"pages"_s, u"odds-"_s + QString::number(v) + u'-' + QString::number(race.rno),
                        header('O', v * 12 + race.rno - 1) + test::ShiftJis(test::FakeOddsPage(venue, race)));
        }
        seeds.write(u"pages"_s, u"payout-"_s + QString::number(v),
                    header('P', v) + test::ShiftJis(test::FakePayoutPage(day, venue)));
    }

    // Payout amounts and horse numbers beyond 64 bits: race 3 of 中山 with a win payout of
    // "1e30円", and a wide pair "1e30－2".
    test::FakeVenue& nakayama = day.venue(venues[0]);
    test::FakeRace& race3 = nakayama.race(3);
    race3.win[0].payout = 987654;
    const QString amount = QLocale::c().toString(987654) + u"円"_s;
    QString page = test::FakePayoutPage(day, nakayama);
    seeds.write(u"pages"_s, u"finding-1-win-payout-1e30"_s,
                header('P', 0) + test::ShiftJis(QString(page).replace(amount, u"1e30円"_s)));
    race3.wide[0].combination = u"1e30－2"_s;
    seeds.write(u"pages"_s, u"finding-1-wide-pair-1e30"_s, header('P', 0) + test::ShiftJis(test::FakePayoutPage(day, nakayama)));
    race3.wide[0].combination = u"1－19"_s;
    seeds.write(u"pages"_s, u"finding-1-wide-pair-with-19"_s, header('P', 0) + test::ShiftJis(test::FakePayoutPage(day, nakayama)));
    // Odds beyond any number a double holds.
    test::FakeRace& oddsRace = nakayama.race(1);
    oddsRace.runners[0].odds = u"9e999"_s;
    seeds.write(u"pages"_s, u"finding-2-win-odds-9e999"_s,
                header('O', 0) + test::ShiftJis(test::FakeOddsPage(nakayama, oddsRace)));
}

void ArchiveSeeds(Seeds& seeds, const sample::SampleFiles& day, const QString& sampleArchives)
{
    const QByteArray race = Records(day.races, sample::kRaceRecordSize, 1);
    const auto folder = [](QByteArray path) { return path.replace('/', '\xff'); };
    // The absolute path the harness checks stays empty.
    const QByteArray bait = "/tmp/rfpro-fuzz-lzh-outside";
    const struct
    {
        const char* name;
        std::vector<LzhMember> members;
        bool endMarker = true;
    } archives[] = {
        {"level-0", {{.name = "QDR_DEN1.RX2", .data = race, .level = 0}}},
        {"level-1-folder", {{.name = "QDR_DEN1.RX2", .data = race, .level = 1, .folder = folder("dat/")}}},
        {"level-2-two-members",
         {{.name = "QDR_DEN1.RX2", .data = race, .level = 2}, {.name = "qdr_uma.rx2", .data = "uma", .level = 2}}},
        {"directory-and-file",
         {{.name = "", .level = 2, .method = "-lhd-", .folder = folder("sub/")},
          {.name = "QDR_DEN1.RX2", .data = "x", .level = 2}}},
        {"hostile-parent", {{.name = "../evil.txt", .data = "evil", .level = 0}}},
        {"hostile-folder-parent", {{.name = "evil.txt", .data = "evil", .level = 2, .folder = folder("../")}}},
        {"hostile-absolute", {{.name = bait, .data = "evil", .level = 0}}},
        {"hostile-absolute-folder", {{.name = "evil", .data = "evil", .level = 2, .folder = folder(bait + "/")}}},
        {"hostile-drive", {{.name = "C:\\evil.txt", .data = "evil", .level = 0}}},
        {"hostile-link", {{.name = "evil.txt|" + bait, .level = 2, .method = "-lhd-", .unixMode = 0120777}}},
        {"damaged-crc", {{.name = "QDR_DEN1.RX2", .data = race, .crc = 0x1234}}},
        {"no-end-marker", {{.name = "QDR_DEN1.RX2", .data = race}}, false},
        // An MS-DOS date of 2044 or later has its top bit set: liblhasa shifts it as a negative int.
        {"finding-5-dos-date-of-2050-level-0", {{.name = "QDR_DEN1.RX2", .data = race, .mtime = 2524651200, .level = 0}}},
        {"finding-5-dos-date-of-2050-level-1", {{.name = "QDR_DEN1.RX2", .data = race, .mtime = 2524651200, .level = 1}}},
    };
    for (const auto& a : archives)
        seeds.write(u"lzh"_s, QString::fromLatin1(a.name), LzhArchive(a.members, a.endMarker));
    seeds.write(u"lzh"_s, u"cut-in-member"_s, LzhArchive({{.name = "QDR_DEN1.RX2", .data = race}}).left(200));

    // The sample day's predicted-odds archive as a user buys it (-lh5-).
    QFile odds(sampleArchives + u"/j020105.LZH"_s);
    if (odds.open(QIODevice::ReadOnly))
        seeds.write(u"lzh"_s, u"sample-odds-archive"_s, odds.readAll());

    // Small -lh5- archives, so that fuzzing reaches the decoder with inputs of a few kilobytes.
    const QString jlha = QStandardPaths::findExecutable(u"jlha"_s);
    if (jlha.isEmpty())
        return;
    QTemporaryDir work;
    const QString dir = work.path();
    const auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile out(dir + u'/' + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a member");
    };
    file(u"qdr_den1.rx2"_s, Records(day.races, sample::kRaceRecordSize, 2));
    file(u"QDR_ODS.rx2"_s, Records(day.odds, sample::kOddsRecordSize, 1));
    for (const auto& [name, members] : {std::pair{u"lh5-races"_s, QStringList{u"qdr_den1.rx2"_s}},
                                        {u"lh5-races-and-odds"_s, QStringList{u"qdr_den1.rx2"_s, u"QDR_ODS.rx2"_s}}}) {
        QProcess pack;
        pack.setWorkingDirectory(dir);
        pack.start(jlha, QStringList{u"aqo5"_s, name + u".lzh"_s} + members);
        if (!pack.waitForFinished(60000) || pack.exitCode() != 0)
            throw std::runtime_error("jlha failed");
        QFile packed(dir + u'/' + name + u".lzh"_s);
        if (!packed.open(QIODevice::ReadOnly))
            throw std::runtime_error("jlha wrote nothing");
        seeds.write(u"lzh"_s, name, packed.readAll());
    }
}

// A recorded day's blob as the history keeps it, and races' formations' text rows ('K' first).
void HistorySeeds(Seeds& seeds)
{
    std::vector<HistoryRace> races;
    for (int rno = 1; rno <= 12; ++rno) {
        HistoryRace race;
        race.ymd = u"20020105"_s;
        race.basyo = rno % 2 ? u"中山"_s : u"京都"_s;
        race.rno = rno;
        race.raceCode = u"0620020101"_s + QString::number(rno).rightJustified(2, u'0');
        race.name = u"サンプル"_s;
        race.raceClass = rno == 3 ? u"00001"_s : u"00010"_s;
        race.runners = 5 + rno;
        race.pattern = rno % 3 == 0 ? 0 : 1 + 2 * (rno % 2);
        race.start = u"1010"_s;
        race.venueRaces = 12;
        for (int i = 0; i < race.runners; ++i)
            race.ranked[std::size_t(i)] = (i + rno) % race.runners + 1;
        const auto rows = SelectionRows(race.ranked, race.raceClass, rno, 9);
        race.lines = LinesFromKaime(rows);
        seeds.write(u"history"_s, u"kaime-"_s + QString::number(rno),
                    "K" + QStringList(rows.begin(), rows.end()).join(u'\n').toUtf8());
        races.push_back(race);
    }
    std::vector<RaceResult> results(races.size());
    results[1].settled = true;
    results[1].winners = {3, 0, 0};
    results[1].firstThree = {3, 5, 1};
    results[1].bets[0].sold = true;
    results[4].settled = true;
    results[4].winners = {2, 7, 0};
    results[4].bets[1].malformed = true;
    std::vector<RaceOutcome> outcomes(races.size());
    seeds.write(u"history"_s, u"day"_s,
                "D" + EncodeDay(races.data(), results.data(), outcomes.data(), races.size(), {u"馬連の組番を読めません"_s}));
    seeds.write(u"history"_s, u"empty-day"_s, "D" + EncodeDay(nullptr, nullptr, nullptr, 0, {}));
}

// Formation shapes as `rfpro history --shape` takes them, and ones it refuses.
void ShapeSeeds(Seeds& seeds)
{
    const char* const shapes[] = {
        "quinella=4x7,trio=4x4x7,exacta=4x7,trifecta=4x4x7:last4,debut=no",
        "quinella=2x5,trifecta=1x3x6:all",
        "exacta=none,debut=yes",
        " , quinella=2x5",
        "trio=18x18x18:all,quinella=1x1",
        "quinella=0x5,trifecta=1x2x3:some",
    };
    int n = 0;
    for (const char* shape : shapes)
        seeds.write(u"shape"_s, u"shape-"_s + QString::number(++n), QByteArray(shape));
}

// Theories as users write and pass them on, and ones the program refuses.
void TheorySeeds(Seeds& seeds)
{
    const char* const theories[] = {
        "理論 先行重視\n# 重み 項目 変換 条件\n1.0 総合率\n-0.5 予想単勝 順位\n0.8 前走タイム差 偏差 馬場=芝 距離=1000-1600\n",
        "理論 標準\n1 総合率\n",
        "理論 条件だらけ\n0.125 斤量 平均差 馬場=ダ 距離=1200- 頭数=8-16 場=中山 パターン=3\n2e-3 馬齢 対数\n",
        "理論 a/b\n1 総合率\n",
        "1 総合率\n理論 二つ目\n理論 三つ目\n",
        "理論 重みなし\nabc 総合率\n",
    };
    int n = 0;
    for (const char* theory : theories)
        seeds.write(u"theory"_s, u"theory-"_s + QString::number(++n), QByteArray(theory));
}

// Files of the user's own numbers: by date or by race code, UTF-8 with and without a byte order
// mark and CP932, and ones refused.
void NumbersSeeds(Seeds& seeds)
{
    const QByteArray byDate = "日付,場,レース,馬番,スピード,調教\r\n2002-01-05,中山,1,3,52.5,1\r\n2002-01-05,中山,1,4,,2\r\n";
    seeds.write(u"numbers"_s, u"by-date"_s, byDate);
    seeds.write(u"numbers"_s, u"by-date-bom"_s, "\xEF\xBB\xBF" + byDate);
    seeds.write(u"numbers"_s, u"by-code"_s, "レースコード,馬番,指数\n200201050601,1,10\n200201050601,2,-3.5e1\n");
    seeds.write(u"numbers"_s, u"cp932"_s, EncodeCp932(u"日付,場,レース,馬番,評価\n20020105,京都,11,18,7\n"_s));
    seeds.write(u"numbers"_s, u"quoted"_s, "日付,場,レース,馬番,\"メモ,数\"\n2002-01-05,\"小倉\",2,1,\"3\"\n");
    seeds.write(u"numbers"_s, u"duplicate"_s, "レースコード,馬番,x\n200201050601,1,1\n200201050601,1,2\n");
    seeds.write(u"numbers"_s, u"short-row"_s, "日付,場,レース,馬番,x\n2002-01-05,中山,1\n");
}

// Settings files as a user may have written them by hand.
void SettingsSeeds(Seeds& seeds)
{
    seeds.write(u"settings"_s, u"every-section"_s,
                "[ID]\nID=12345678\nZID=abc\n[DB]\nPassword=secret\n[Print]\nPaper=B4\n"
                "[Analysis]\nUnderratedRatio=1.5\nOverratedRatio=0.67\n"
                "[History]\nShape=\"quinella=2x5,trifecta=1x3x6:all\"\n"
                "[Service]\nHost=ipat.example.jp:8443\nProxy=proxy.example.jp:3128\nTimeout=45\n");
    seeds.write(u"settings"_s, u"decimal-comma-and-lists"_s,
                "[Analysis]\nUnderratedRatio=1,5\nOverratedRatio=0,5\n[History]\nShape=quinella=2x5,trio=none\n"
                "[Print]\nPaper=A4,A3\n[Service]\nHost=a,b\nTimeout=1,5\n");
    seeds.write(u"settings"_s, u"odd-values"_s,
                "[Analysis]\nUnderratedRatio=inf\nOverratedRatio=-0\n[Print]\nPaper=a3\n"
                "[Service]\nHost=[::1]:443\nProxy=none\nTimeout=99999999999\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rfpro-fuzzseeds OUTDIR SAMPLE_ARCHIVE_DIR\n");
        return 2;
    }
    try {
        const QString root = QString::fromLocal8Bit(argv[1]);
        if (QFileInfo::exists(root) && !QDir(root).removeRecursively())
            throw std::runtime_error("cannot empty " + root.toStdString());
        Seeds seeds(root);
        const sample::SampleFiles day = sample::MakeSampleDay(sample::SampleOptions());
        NumberSeeds(seeds, day);
        ImportSeeds(seeds, day);
        ArchiveSeeds(seeds, day, QString::fromLocal8Bit(argv[2]));
        ShapeSeeds(seeds);
        HistorySeeds(seeds);
        SettingsSeeds(seeds);
        TheorySeeds(seeds);
        NumbersSeeds(seeds);

        // The service's pages are made from the day as the store holds it once imported.
        QTemporaryDir scratch;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath(u"config"_s));
        gAppPath = withTrailingSeparator(scratch.filePath(u"app"_s));
        if (!QDir().mkpath(gAppPath + u"dat"_s)
            || !QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), gAppPath + QString::fromUtf16(kDatabaseFile)))
            throw std::runtime_error("cannot make the scratch application folder");
        sample::WriteSampleDay(gAppPath + u"dat"_s, sample::SampleOptions());
        SilentSink sink;
        SetMessageSink(&sink);
        OpenDb();
        if (LoadDen1File() != ImportOutcome::Imported || LoadDen2File() != ImportOutcome::Imported)
            throw std::runtime_error("the sample day did not import");
        PageSeeds(seeds, test::FakeDayFromStore(*gDb));
        gDb.reset();
        SetMessageSink(nullptr);
        std::printf("rfpro-fuzzseeds: %d seeds in %s\n", seeds.count(), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rfpro-fuzzseeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
