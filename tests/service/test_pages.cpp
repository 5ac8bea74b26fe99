// SPDX-License-Identifier: GPL-3.0-or-later
// The page routines without the network: markup to tabs, combination codes, the w value, the
// race flags, and the win odds and payout pages stored into the database.

#include "service/serviceerror.h"
#include "service/servicepages.h"
#include "servicefixture.h"

#include <QRandomGenerator>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace rfpro;
using namespace rfpro::test;

namespace {

// The fake day that every fixture race runs on; the two venues below differ in field size, with
// twelve races at 中山 (checked in the payout test) and eleven at 小倉, as the flag test's message
// says.
const QString kDay = u"20020105"_s;
const QString kNakayama = u"中山"_s;
const QString kKokura = u"小倉"_s;

QString RaceCodeOf(const QString& prefix, int rno)
{
    // The race number is zero-padded to two digits and appended, so prefix "0520020101" with race
    // 3 gives "052002010103", the same form as the RACECD literals used in the queries below.
    return prefix + QString::number(rno).rightJustified(2, u'0');
}

// Fixed cases pin the exact output, and a random run then checks that every input terminates.
TEST(InstrFunc, TurnsRunsOfTagsIntoTabsAndEndsOnAnyInput)
{
    const struct
    {
        const char16_t* markup;
        const char16_t* text;
    } cases[] = {
        {u"<tr><td>1</td><td>2.5</td></tr>", u"\t1\t2.5\t"},
        {u"no markup", u"no markup"},
        {u"", u""},
        {u"a<br>\nb<p>", u"a\t\nb\t"},
        {u"<TD>取消</TD>\n<TD><IMG alt=\"x\"></TD><TD>3</TD>", u"\t取消\t\n\t3\t"},
        // Outside well-formed markup: a ">" in the text stays, an unclosed "<" ends the text.
        {u"5>3<td>x", u"5>3\tx"},
        {u"<td>a>b</td>", u"\ta>b\t"},
        {u"ok<td", u"ok\t"},
        {u"<td>1</td", u"\t1\t"},
    };
    // On a mismatch the input markup is streamed so the failing case can be found.
    for (const auto& c : cases)
        EXPECT_EQ(instrFunc(QString::fromUtf16(c.markup)), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.markup).toStdString();

    // Any mix of brackets ends, and leaves no "<" behind.
    QRandomGenerator random(8);
    // The seed 8 makes the 500 random strings repeat from run to run; each string draws only from
    // '<', '>', 'a' and newline, so unbalanced and nested brackets are common.
    for (int n = 0; n < 500; ++n) {
        QString text;
        // bounded(40) yields 0 to 39, so the empty string is among the inputs.
        for (int i = random.bounded(40); i > 0; --i)
            text += QStringView(u"<>a\n")[random.bounded(4)];
        const QString out = instrFunc(text);
        EXPECT_FALSE(out.contains(u'<')) << text.toStdString();
        // The output may be at most one character longer than the input, which is the bound this
        // check allows for the tabs that replace tags.
        EXPECT_LE(out.size(), text.size() + 1) << text.toStdString();
    }
}

// Each number part is padded to two digits and the parts are joined, so "12－3" gives "1203" and
// "7" gives "07"; surrounding spaces are dropped, and both "発売なし" and the empty string give an
// empty code.
TEST(NoHaifun, CombinationCodes)
{
    const struct
    {
        const char16_t* printed;
        const char16_t* code;
    } cases[] = {
        {u"発売なし", u""}, {u"12－3", u"1203"}, {u"1→2→3", u"010203"}, {u"3－12", u"0312"},
        {u"15", u"15"},     {u"7", u"07"},       {u" 3－ 12 ", u"0312"}, {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoHaifun(QString::fromUtf16(c.printed)), QString::fromUtf16(c.code))
            << QString::fromUtf16(c.printed).toStdString();
    // Four parts are more than any combination allows, so the call throws rather than returning a
    // longer code; the loop below also rejects non-integers, zero, negatives and numbers beyond a
    // field.
    EXPECT_THROW(NoHaifun(u"1－2－3－4"_s), PageLayoutError);
    // Horse numbers are whole numbers of a real field.
    for (const char16_t* printed : {u"1e30－2", u"2－0", u"2.5－3", u"1→2→19", u"-1－2"})
        EXPECT_THROW(NoHaifun(QString::fromUtf16(printed)), PageLayoutError) << QString::fromUtf16(printed).toStdString();
}

// An empty value attribute gives an empty string, which differs from nullopt; nullopt is returned
// when the field is absent, its quote never closes, or the name is written in another case.
TEST(FindWValue, TheValueOfTheFormFieldW)
{
    EXPECT_EQ(FindWValue(FakeLoginPage(u"Ab12+/="_s)), u"Ab12+/="_s);
    EXPECT_EQ(FindWValue(u"<input name=\"w\" value=\"\">"_s), QString());
    EXPECT_EQ(FindWValue(FakeLoginPage(u"x"_s, false)), std::nullopt);
    EXPECT_EQ(FindWValue(u"<input name=\"w\" value=\"never closed"_s), std::nullopt);
    EXPECT_EQ(FindWValue(u"<input name=\"W\" value=\"x\">"_s), std::nullopt); // the marker's case matters
}

using PagesTest = ServiceTest;

TEST_F(PagesTest, RaceFlagsFindRacesThatStillNeedOdds)
{
    // The flag is reported only for an existing race of that day and venue whose runner count is
    // nonzero and whose flag is unset.
    EXPECT_TRUE(GetRno(kDay, kNakayama, 1, u"oddstan"_s));
    EXPECT_FALSE(GetRno(kDay, kKokura, 12, u"oddstan"_s)) << "小倉 has 11 races";
    EXPECT_FALSE(GetRno(u"20020106"_s, kNakayama, 1, u"oddstan"_s));
    // Setting the runner count of race 2 to zero is enough to take it off the list.
    gDb->execute(u"UPDATE W_DEN1 SET TOSU = 0 WHERE RACECD = '052002010102'"_s);
    EXPECT_FALSE(GetRno(kDay, kNakayama, 2, u"oddstan"_s));

    // Setting the flag for race 3 removes it from GetRno and marks exactly one W_DEN1 row.
    SetRnoIpat(kDay, u"0520020101"_s, 3, u"oddstan"_s);
    EXPECT_FALSE(GetRno(kDay, kNakayama, 3, u"oddstan"_s));
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1 WHERE oddstan = 1"_s), 1);
    // A prefix with no race 12 changes nothing, so the count stays at one.
    SetRnoIpat(kDay, u"0320020101"_s, 12, u"oddstan"_s); // no such race: nothing happens
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1 WHERE oddstan = 1"_s), 1);
    // A column name carrying extra SQL throws ServiceError instead of running as part of the
    // query.
    EXPECT_THROW(GetRno(kDay, kNakayama, 1, u"oddstan; DROP TABLE W_DEN1"_s), ServiceError);
}

// The stored kind-1 odds of a race as "umaban=odds" texts, in horse-number order.
QStringList StoredOdds(int rno)
{
    QStringList rows;
    db::Snapshot odds = gDb->snapshot(u"SELECT umaban, odds, RACECD FROM K_odds WHERE kaisu = 1 AND ymd = ? AND "
                                      "basyo = ? AND rno = ? ORDER BY umaban"_s,
                                      {kDay, kNakayama, rno});
    for (; !odds.eof(); odds.moveNext()) {
        // QString::number drops trailing zeros, so stored 2.50 reads as "2.5", the same form
        // ExpectedOdds builds; the race code is appended to each row so a wrong RACECD also fails
        // the comparison.
        rows << odds.field(0).toString() + u'=' + QString::number(odds.field(1).toDouble()) + u' '
                + odds.field(2).toString();
    }
    return rows;
}

QStringList ExpectedOdds(const FakeRace& race)
{
    QStringList rows;
    for (const FakeRunner& r : race.runners) {
        // A scratched runner ("取消") is expected as zero, so horse 3 scratched in race 1 gives "3=0
        // 052002010101".
        rows << QString::number(r.umaban) + u'=' + QString::number(r.odds == u"取消" ? 0 : r.odds.toDouble()) + u' '
                + RaceCodeOf(u"0520020101"_s, race.rno);
    }
    return rows;
}

TEST_F(PagesTest, OddsPageReplacesTheRacesRealOddsAndAScratchedRunnerGetsZero)
{
    FakeRace& r = race(kNakayama, 1);
    r.runners[2].odds = u"取消"_s;
    // The kind-0 rows are counted first so the end of the test can show that the page touched only
    // kind-1 odds.
    const qint64 predicted = count(u"SELECT count(*) FROM K_odds WHERE kaisu = 0"_s);
    // The return value is the number of runners stored, one row per horse.
    EXPECT_EQ(odds_tan0517(instrFunc(FakeOddsPage(venue(kNakayama), r)), kDay, kNakayama, 1), r.runners.size());
    EXPECT_EQ(StoredOdds(1), ExpectedOdds(r));
    // Index 2 is the third row in horse-number order, the runner scratched above.
    EXPECT_TRUE(StoredOdds(1)[2].startsWith(u"3=0 "_s));

    // A second page for the race replaces the rows; a field of four keeps none.
    r.runners.resize(4);
    // With only four runners the call stores nothing and returns 0, yet it still deletes the rows
    // the first page wrote.
    EXPECT_EQ(odds_tan0517(instrFunc(FakeOddsPage(venue(kNakayama), r)), kDay, kNakayama, 1), 0);
    EXPECT_TRUE(StoredOdds(1).isEmpty());
    EXPECT_EQ(count(u"SELECT count(*) FROM K_odds WHERE kaisu = 0"_s), predicted) << "predicted odds untouched";
}

TEST_F(PagesTest, OddsPageOutsideTheLayoutFailsAndKeepsTheStoredOdds)
{
    FakeRace& r = race(kNakayama, 10);
    const QString good = FakeOddsPage(venue(kNakayama), r);
    // The good page is stored first so that each broken page below is compared against a known set
    // of rows.
    ASSERT_EQ(odds_tan0517(instrFunc(good), kDay, kNakayama, 10), r.runners.size());
    const QStringList stored = StoredOdds(10);
    ASSERT_EQ(stored, ExpectedOdds(r));

    const QString fifthRow = u"<TR><TD align=\"right\">5</TD>"_s;
    // QString::replace does nothing when its text is absent, so this assertion keeps the cases
    // below from silently testing the good page.
    ASSERT_TRUE(good.contains(fifthRow));
    const struct
    {
        const char* what;
        QString page;
    } cases[] = {
        {"no 複勝 heading", QString(good).replace(u">複勝</TH>"_s, u">place</TH>"_s)},
        {"a non-number horse number", QString(good).replace(fifthRow, u"<TR><TD align=\"right\">五</TD>"_s)},
        {"a horse number out of range", QString(good).replace(fifthRow, u"<TR><TD align=\"right\">40</TD>"_s)},
        {"odds that are no number",
         QString(good).replace(u"<TD>"_s + r.runners[6].odds + u"</TD>"_s, u"<TD>---</TD>"_s)},
        {"a page cut short", good.left(good.indexOf(fifthRow))},
        {"an endless tag", good.left(good.indexOf(fifthRow)) + u"<TR><TD align=\"right"_s},
        {"no runner count", QString(good).replace(u"出走頭数："_s, u"頭数"_s)},
    };
    for (const auto& c : cases) {
        // Every case targets race 10, and the stored odds are checked after each one, so a partial
        // write by any failing page would show.
        EXPECT_THROW(odds_tan0517(instrFunc(c.page), kDay, kNakayama, 10), PageLayoutError) << c.what;
        EXPECT_EQ(StoredOdds(10), stored) << c.what;
    }
}

// What a K_seiseki row should hold for a race of the fake day.
QString Code(const QString& printed)
{
    QString code;
    // The string is split on either separator and each part padded, so "3－12" gives "0312" and a
    // single "7" gives "07".
    for (const QString& part : printed.split(QRegularExpression(u"[－→]"_s)))
        code += part.rightJustified(2, u'0');
    return code;
}

void ExpectPayouts(const FakeRace& race, const QString& venue, const QString& raceCode)
{
    // Failures are labelled with venue and race, such as "中山3R".
    SCOPED_TRACE(QString(venue + QString::number(race.rno) + u"R"_s).toStdString());
    db::Snapshot row = gDb->snapshot(u"SELECT * FROM K_seiseki WHERE ymd = ? AND basyo = ? AND rno = ?"_s,
                                     {kDay, venue, race.rno});
    // The day, venue and race number must have a row; everything below reads from it.
    ASSERT_FALSE(row.eof());
    EXPECT_EQ(row.field(u"RACECD"_s).toString(), raceCode);
    const auto expect = [&](const QList<FakeEntry>& entries, int slots, const char16_t* numberColumn,
                            const char16_t* payoutColumn, bool number) {
        // Columns are named prefix plus slot number, from 1 up to the slot count of that bet kind.
        for (int n = 1; n <= slots; ++n) {
            const QString numberName = QString::fromUtf16(numberColumn) + QString::number(n);
            const QVariant stored = row.field(numberName);
            const int payout = row.field(QString::fromUtf16(payoutColumn) + QString::number(n)).toInt();
            // Slots past the printed entries must pay zero; their number column is not checked.
            if (n > entries.size()) {
                EXPECT_EQ(payout, 0) << numberName.toStdString();
                continue;
            }
            const FakeEntry& e = entries[n - 1];
            // Win and place hold a horse number compared as an integer, and the other kinds hold
            // the padded combination code.
            if (number)
                EXPECT_EQ(stored.toInt(), e.combination.toInt()) << numberName.toStdString();
            else
                EXPECT_EQ(stored.toString(), Code(e.combination)) << numberName.toStdString();
            EXPECT_EQ(payout, e.payout) << numberName.toStdString();
        }
    };
    // Slot counts per kind: 3 win, 5 place, 7 wide, 3 quinella, 6 exacta, 3 trio, 3 trifecta.
    expect(race.win, 3, u"tanno", u"tanhaito", true);
    expect(race.place, 5, u"fukno", u"fukhaito", true);
    expect(race.wide, 7, u"widno", u"widhaito", false);
    expect(race.quinella, 3, u"umano", u"umahaito", false);
    expect(race.exacta, 6, u"ut", u"uthaito", false);
    expect(race.trio, 3, u"f3", u"f3haito", false);
    expect(race.trifecta, 3, u"t3", u"t3haito", false);
    // Brackets: the first and last character of the printed pair.
    for (int n = 1; n <= race.bracket.size(); ++n) {
        const QString printed = race.bracket[n - 1].combination;
        // A printed pair such as "3－5" is stored as "35", its outer two characters.
        EXPECT_EQ(row.field(u"wakno"_s + QString::number(n)).toString(), QString(printed.left(1) + printed.right(1)));
        EXPECT_EQ(row.field(u"wakhaito"_s + QString::number(n)).toInt(), race.bracket[n - 1].payout);
    }
    if (race.bracket.isEmpty()) {
        // With no bracket entries, only the first bracket payout is checked, and it must be zero.
        EXPECT_EQ(row.field(u"wakhaito1"_s).toInt(), 0);
    }

    // The place list is the finishing order of the first three.
    QStringList placed;
    // W_DEN2 rows with a positive 着順, in that order, give the stored finishing horses; the
    // expected order is the first three place entries, or fewer when fewer were printed.
    for (db::Snapshot den2 = gDb->snapshot(u"SELECT umaban FROM W_DEN2 WHERE RACECD = ? AND 着順 > 0 ORDER BY 着順"_s,
                                           {raceCode});
         !den2.eof(); den2.moveNext())
        placed << den2.field(0).toString();
    QStringList expected;
    for (int p = 0; p < std::min<qsizetype>(3, race.place.size()); ++p)
        expected << race.place[p].combination;
    EXPECT_EQ(placed, expected);
}

TEST_F(PagesTest, PayoutPageStoresEveryRaceWithItsFinishingOrder)
{
    // An earlier row keeps what the page does not set.
    gDb->execute(u"INSERT INTO K_seiseki(ymd, basyo, rno, tanno1, yosoumaren) VALUES(?, ?, 3, 99, 20.5)"_s,
                 {kDay, kNakayama});
    // The call returns the number of races stored: all twelve at 中山.
    EXPECT_EQ(odds_SeisekiNew(CleanPayoutPage(FakePayoutPage(service().day(), venue(kNakayama))), kDay, kNakayama), 12);
    for (const FakeRace& r : venue(kNakayama).races)
        ExpectPayouts(r, kNakayama, RaceCodeOf(u"0520020101"_s, r.rno));
    // Twelve rows in total show that race 3 updated the earlier row instead of adding a second
    // one; ExpectPayouts has already checked that its tanno1 was replaced.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki"_s), 12);
    // yosoumaren is not on the page, so the value inserted before storing survives.
    EXPECT_EQ(gDb->snapshot(u"SELECT yosoumaren FROM K_seiseki WHERE rno = 3"_s).field(0).toDouble(), 20.5);
}

TEST_F(PagesTest, PayoutPageWithADeadHeatNoPlaceBettingAndAMissingRace)
{
    FakeVenue& v = venue(kNakayama);
    // Two extra win entries model a dead heat, filling the second and third win slots.
    v.race(1).win << FakeEntry{u"12"_s, 410} << FakeEntry{u"7"_s, 1230};
    v.race(2).place.clear();
    v.race(2).bracket.clear();
    v.race(5).listed = false;
    // The cancelled race costs only itself: the races after it ran and paid.
    EXPECT_EQ(odds_SeisekiNew(CleanPayoutPage(FakePayoutPage(service().day(), v)), kDay, kNakayama), 11);
    for (int rno = 1; rno <= 12; ++rno) {
        if (rno != 5)
            ExpectPayouts(v.race(rno), kNakayama, RaceCodeOf(u"0520020101"_s, rno));
    }
    // The third win slot holds the second added entry, horse 7 paying 1230.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE tanhaito3 = 1230 AND tanno3 = 7 AND rno = 1"_s), 1);
    // Race 2 lacks place and bracket entries but still stores its quinella and wide payouts.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE rno = 2 AND umahaito1 > 0 AND widhaito3 > 0"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE rno = 5"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN2 WHERE 着順 > 0 AND RACECD = '052002010105'"_s), 0);

    // Race 1 or 2 missing: "1R" must not take race 10's, 11's or 21's header, nor "2R" race 12's.
    for (const int missing : {1, 2}) {
        // Each round starts with an empty K_seiseki and lists race 5 again, then leaves out race 1
        // or race 2.
        gDb->execute(u"DELETE FROM K_seiseki"_s);
        v.race(5).listed = true;
        v.race(1).listed = missing != 1;
        v.race(2).listed = missing != 2;
        QString page = FakePayoutPage(service().day(), v);
        if (missing == 1)
            page.replace(u"<TD>12R</TD>"_s, u"<TD>21R</TD>"_s); // no such race, but never race 1
        EXPECT_EQ(odds_SeisekiNew(CleanPayoutPage(page), kDay, kNakayama), missing == 1 ? 10 : 11) << missing;
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE rno = ?"_s, {missing}), 0) << missing;
        // Races 10 and 11 must be stored exactly once each, under their own numbers.
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE rno IN (10, 11)"_s), 2) << missing;
        ExpectPayouts(v.race(11), kNakayama, RaceCodeOf(u"0520020101"_s, 11));
    }
    // The listed flags are put back so race 1 and race 2 appear on any later page built from this
    // venue.
    v.race(1).listed = true;
    v.race(2).listed = true;
}

TEST_F(PagesTest, PayoutPageOutsideTheLayoutKeepsTheRacesBeforeIt)
{
    FakeVenue& v = venue(kKokura);
    const QString good = FakePayoutPage(service().day(), v);
    // The lines of race 3 start at its header.
    const qsizetype race3 = good.indexOf(u"<TD>3R</TD>"_s);
    const qsizetype race4 = good.indexOf(u"<TD>4R</TD>"_s);
    ASSERT_GT(race3, 0);
    const QString race3Lines = good.mid(race3, race4 - race3);
    const QString placeOf3 = u"<TD>"_s + v.race(3).place[1].combination + u"</TD><TD>"_s;
    ASSERT_TRUE(race3Lines.contains(placeOf3));
    const qsizetype winLine = race3Lines.indexOf(u"<TABLE><TR><TD>天候"_s);
    // The win block runs from the first table opening with 天候 through its closing tag, and 8 is
    // the length of "</TABLE>".
    const QString win = race3Lines.mid(winLine, race3Lines.indexOf(u"</TABLE>"_s, winLine) + 8 - winLine);
    // The page is rebuilt with race 3's span swapped, leaving races 1, 2 and 4 onward unchanged.
    const auto race3As = [&](const QString& lines) { return QString(good).replace(race3, race4 - race3, lines); };
    // Race 3 with one cell of the bet line headed by `bet` changed.
    const auto race3Cell = [&](const QString& bet, const QString& from, const QString& to) {
        QString lines = race3Lines;
        const qsizetype at = lines.indexOf(u"<TD>"_s + from + u"</TD>"_s, lines.indexOf(bet));
        // The first "<TD>from</TD>" cell after the bet heading is replaced, 9 being the length of
        // "<TD>" plus "</TD>"; an empty result means the cell was not found, which the assertion
        // in the loop catches.
        return at < 0 ? QString() : race3As(lines.replace(at, from.size() + 9, u"<TD>"_s + to + u"</TD>"_s));
    };
    // The C locale groups thousands with commas, so 1230 becomes "1,230円", matching the printed
    // payouts.
    const auto yen = [](int amount) -> QString { return QLocale::c().toString(amount) + u"円"_s; };
    const FakeRace& r3 = v.race(3);
    const struct
    {
        const char* what;
        QString page;
    } cases[] = {
        {"a page cut short after the header", good.left(race3 + 40)},
        {"a win line cut short", race3As(QString(race3Lines).replace(win, u"<TABLE><TR><TD>天候</TD></TR></TABLE>"_s))},
        {"bet lines missing before the next race", race3As(race3Lines.left(race3Lines.indexOf(u"ワイド"_s)))},
        {"a second place that is no number", race3As(QString(race3Lines).replace(placeOf3, u"<TD>二着</TD><TD>"_s))},
        {"a win payout beyond any amount", race3Cell(u"単勝"_s, yen(r3.win[0].payout), u"1e30円"_s)},
        {"a place payout below zero", race3Cell(u"複勝"_s, yen(r3.place[0].payout), u"-100円"_s)},
        {"a payout that is no whole amount", race3Cell(u"複勝"_s, yen(r3.place[2].payout), u"12.5円"_s)},
        {"a winner's number beyond a field", race3Cell(u"単勝"_s, r3.win[0].combination, u"19"_s)},
        {"a wide pair beyond a field", race3Cell(u"ワイド"_s, r3.wide[0].combination, u"1e30－2"_s)},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.page.isEmpty()) << c.what;
        // K_seiseki and every 着順 are reset before each case so the counts reflect only that page.
        gDb->execute(u"DELETE FROM K_seiseki"_s);
        gDb->execute(u"UPDATE W_DEN2 SET 着順 = 0"_s);
        EXPECT_THROW(odds_SeisekiNew(CleanPayoutPage(c.page), kDay, kKokura), PageLayoutError) << c.what;
        // Two rows are races 1 and 2 of 小倉, stored before the broken race 3 was reached, and race
        // 3 gets no finishing order.
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki"_s), 2) << c.what;
        EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN2 WHERE 着順 > 0 AND RACECD = '032002010103'"_s), 0) << c.what;
    }
}

} // namespace
