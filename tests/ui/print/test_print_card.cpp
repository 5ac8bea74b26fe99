// SPDX-License-Identifier: GPL-3.0-or-later
// The printed card on a fixture day written into the store: what each column holds (marks by
// total, frames, levels, odds, past races), the header and formations, the day's order, the
// window's selection left alone, and the pages as a PDF: names that shrink and never leave
// their box, empty past races, and the page's boxes checked on its image.

#include "core/appstate.h"
#include "db/store.h"
#include "pdftext.h"
#include "print/cardlayout.h"
#include "print/cardpainter.h"
#include "print/cardpdf.h"
#include "rating/custom.h"
#include "support/appfolder.h"
#include "ui/main/fixtureday.h"
#include "selection/meetingday.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"
#include "ui/print/cardfill.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::test::FixtureRunner;
using rfpro::test::kKyoto;
using rfpro::test::kKyotoPrefix;
using rfpro::test::kNakayama;
using rfpro::test::kNakayamaPrefix;

namespace {

const QString kNineCharacters = u"ハッピープログレス"_s;
const QString kTwelveCharacters = u"マチカネタンホイザノユメ"_s;
const QString kLongJockey = u"アレクサンドルセバスチャン"_s;
// 中山 race 11's horse 1, whose six past races the fixture adds.
const QString kRacedHorse = u"0511001"_s;

class PrintCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        rfpro::OpenDb();
        rfpro::test::FixtureDay day(*rfpro::gDb);
        day.insertDay();
        // 京都 race 12: five runners, the longest JRA name and a longer one, a long jockey name.
        day.race(kKyotoPrefix, kKyoto, 12, 3);
        const char16_t* names[5] = {u"ハッピープログレス", u"マチカネタンホイザノユメ", u"シンボリルドルフ",
                                    u"ダイタクヘリオス", u"メジロパーマー"};
        for (int n = 1; n <= 5; ++n) {
            FixtureRunner r{n, n == 5 ? u"5" : u"1", names[n - 1], u"0", u"4", u"560", u"03001",
                            n == 2 ? u"アレクサンドルセバスチャン" : u"騎手", u"T0301", u"厩舎", {u" ", u" ", u" "},
                            QVariant(u"先"_s), 3, 60.0 - n, {0, 0, 0, 0}, 2.0 * n, QVariant(), u"S300",
                            QVariant(u"種牡馬"_s)};
            day.runner(kKyotoPrefix, kKyoto, 12, r);
        }
        rfpro::gDb->execute(u"UPDATE W_UMA SET MNAME = 'ハハウマ' WHERE UMACD = ?"_s, {kRacedHorse});
        // Six past races, 2001-12-22 back to 2001-07-28: the card shows the five newest.
        for (int k = 0; k < 6; ++k) {
            const int month = 12 - k;
            rfpro::gDb->execute(
                u"INSERT INTO W_SEI2(RACECD, UMACD, ne, ga, hi, TOKU7, JYOKEN1, SHIBADA, KYORI, TOSU, baba, "
                "BKISYU, kinryo, BATAI, ZOUGEN, ninki, odds, CYAKJUN, KTIME, CYAKUS1, CYAKUS2, UKOUH3, "
                "TUKA1, TUKA2, TUKA3, TUKA4, BM1OR2) "
                "VALUES(?, ?, '2001', ?, '22', ?, '05000', '1', '1600', '16', '0', '横山典', '570', 480, '+4', "
                "'2', '52', ?, '1345', '01', '3', '348', 3, 3, 2, 1, 'ライバルホース')"_s,
                {QString(u"0520010" + QString::number(k) + u"0411"), kRacedHorse,
                 QString::number(month).rightJustified(2, u'0'), k == 0 ? u"初夢特別"_s : u"          "_s,
                 k == 0 ? u"01"_s : u"05"_s});
        }
        // The user's level Ｂ for the jockey of horse 1 (code 01001).
        rfpro::SaveMyData(2, u"01001"_s, u"横山典"_s, 2, 3);
    }
    void TearDown() override { rfpro::gDb.reset(); }

    static rfpro::ChosenRace race(const QString& venue, int number)
    {
        QString why;
        const std::optional<rfpro::ChosenRace> found = rfpro::FindRace(venue, number, &why);
        EXPECT_TRUE(found) << why.toStdString();
        return found.value_or(rfpro::ChosenRace{});
    }
    rfpro::CardRace card(const QString& venue, int number) { return rfpro::ReadCardRace(race(venue, number)); }

    rfpro::test::AppFolder m_folder;
};

TEST_F(PrintCardTest, ColumnsHoldTheCardsRunnersByHorseNumberWithMarksByTotal)
{
    const rfpro::CardRace race = card(kNakayama, 11);
    EXPECT_EQ(race.venue, kNakayama);
    EXPECT_EQ(race.number, 11);
    EXPECT_EQ(race.date, u"開催日：2002年01月05日"_s);
    EXPECT_EQ(race.start, u"15:35"_s);
    EXPECT_EQ(race.title, u"芝2000 ＧⅢ 中山金杯"_s);
    EXPECT_EQ(race.pattern, u"4"_s);

    const std::vector<FixtureRunner> runners = rfpro::test::Race11Runners();
    ASSERT_EQ(race.runners.size(), runners.size());
    // By total: 3 7 12 1 15 2 4, then no mark.
    const std::map<int, QString> marks{{3, u"◎"_s}, {7, u"○"_s}, {12, u"▲"_s}, {1, u"△"_s},
                                       {15, u"△"_s}, {2, u"△"_s}, {4, u"△"_s}};
    for (std::size_t i = 0; i < runners.size(); ++i) {
        const rfpro::CardRunner& r = race.runners[i];
        SCOPED_TRACE(r.number);
        EXPECT_EQ(r.number, int(i) + 1);
        EXPECT_EQ(r.name, QString::fromUtf16(runners[i].name));
        EXPECT_EQ(r.jockey, QString::fromUtf16(runners[i].jockey));
        EXPECT_EQ(r.frame, QString::fromUtf16(runners[i].wakban));
        EXPECT_EQ(r.mark, marks.count(r.number) ? marks.at(r.number) : QString());
        // Odds not downloaded are left out rather than shown as 0.0.
        EXPECT_EQ(r.realOdds.isEmpty(), runners[i].real.isNull());
    }
    const rfpro::CardRunner& first = race.runners[0];
    const rfpro::CardPastRace& last = first.past[0];
    const std::pair<QString, QString> texts[] = {
        {first.sexAge, u"牡4"_s},           {first.weight, u"57.0"_s},        {first.trainer, u"藤沢和"_s},
        {first.predictedOdds, u"5.2"_s},    {first.realOdds, u"4.8"_s},       {first.total, u"58.4"_s},
        {first.wp, u"58.4"_s},              {first.style, u"逃"_s},           {first.sire, u"サンデーサイレンス"_s},
        {first.dam, u"ハハウマ"_s},
        // The newest past race, in the detail window's parts.
        {last.date, u"2001.12.22"_s},       {last.venue, u"中山"_s},          {last.course, u"芝1600"_s},
        {last.going, u"良"_s},              {last.race, u"初夢特別"_s},       {last.finish, u"1着"_s},
        {last.runners, u"16頭"_s},          {last.time, u"1分34秒5"_s},       {last.margin, u"1-1/2"_s},
        {last.jockey, u"横山典"_s},         {last.weight, u"57.0"_s},         {last.bodyWeight, u"480(+4)"_s},
        {last.lastFurlongs, u"34.8"_s},     {last.rival, u"（ライバルホース）"_s},
    };
    for (const auto& [shown, expected] : texts)
        EXPECT_EQ(shown, expected);
    EXPECT_EQ(first.levels, (std::array<int, 4>{0, 2, 0, 0}));
    EXPECT_EQ(first.levelBack[1], QColor(128, 255, 128));
    EXPECT_FALSE(first.levelBack[0].isValid());
    // Frame 2 is black with a white number; frame 1 white with a black one.
    EXPECT_EQ(race.runners[2].frameBack, QColor(Qt::black));
    EXPECT_EQ(race.runners[2].frameText, QColor(Qt::white));
    EXPECT_EQ(first.frameBack, QColor(Qt::white));
    EXPECT_EQ(last.finishColor, QColor(0, 0, 255));
    EXPECT_EQ(last.lastFurlongsColor, QColor(255, 0, 0));

    // The five newest past races, newest first.
    for (std::size_t k = 0; k < first.past.size(); ++k)
        EXPECT_TRUE(first.past[k].run);
    // A race without a short name shows its class.
    EXPECT_EQ(first.past[1].race, u"500万下"_s);
    EXPECT_EQ(first.past[4].date, u"2001.08.22"_s);
    // Horse 2 has run no race: its five blocks stay empty.
    for (const rfpro::CardPastRace& p : race.runners[1].past)
        EXPECT_FALSE(p.run);
}

TEST_F(PrintCardTest, FormationsAreTheMainWindowsAndADebutRaceHasNone)
{
    const rfpro::CardRace race = card(kNakayama, 11);
    rfpro::RaceGrids grids;
    rfpro::RaceView view(grids.card, grids.payouts, grids.selections);
    view.showRace(this->race(kNakayama, 11), false);
    const QStringList shown = view.selectionLines();
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(race.formations[std::size_t(f)].title, shown[f * 4]);
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(race.formations[std::size_t(f)].lines[std::size_t(line)], shown[f * 4 + 1 + line]);
    }
    EXPECT_EQ(race.formations[0].title, u"馬連 フォーメーション"_s);
    EXPECT_EQ(race.formations[0].lines[0], u" 3, 7,12, 1"_s);
    EXPECT_EQ(race.formations[0].titleBack, QColor(255, 0, 128));

    const rfpro::CardRace debut = card(kNakayama, 1);
    for (const rfpro::CardFormation& f : debut.formations) {
        EXPECT_FALSE(f.title.isEmpty());
        EXPECT_EQ(f.lines, (std::array<QString, 3>{}));
    }
}

TEST_F(PrintCardTest, TheDayRunsVenueByVenue)
{
    const std::vector<rfpro::ChosenRace> races = rfpro::DayRaces();
    ASSERT_EQ(races.size(), std::size_t(12 + 12));
    EXPECT_EQ(races.front().venue, kNakayama);
    EXPECT_EQ(races.front().code(), kNakayamaPrefix + u"01"_s);
    EXPECT_EQ(races[10].number, 11);
    EXPECT_EQ(races[11].number, 12);
    EXPECT_EQ(races[12].venue, kKyoto);
    EXPECT_EQ(races[12].number, 1);
    EXPECT_EQ(races.back().number, 12);
    for (const rfpro::ChosenRace& race : races)
        EXPECT_EQ(race.date, races.front().date);
    EXPECT_EQ(rfpro::ReadCardRace(races[10]).number, 11);

    QString why;
    EXPECT_FALSE(rfpro::FindRace(kKyoto, 13, &why));
    EXPECT_EQ(why, u"取り込んだ開催日に「京都」の13Rはありません（京都は 1R〜12R）。"_s);
    EXPECT_FALSE(rfpro::FindRace(u"東京"_s, 1, &why));
    EXPECT_EQ(why, u"取り込んだ開催日に「東京」の開催はありません（開催場は 中山、京都）。"_s);
}

class PrintedPages : public PrintCardTest
{
protected:
    void SetUp() override
    {
        PrintCardTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_races = {card(kNakayama, 11), card(kKyoto, 12), card(kNakayama, 1)};
        QString error;
        ASSERT_TRUE(rfpro::WriteCardPdf(pdf(), int(m_races.size()), [this](int k) { return m_races[std::size_t(k)]; },
                                        rfpro::PaperSize::A4, u"test"_s, &error))
            << error.toStdString();
        m_pages = rfpro::test::ReadPdfWords(pdf());
        ASSERT_EQ(m_pages.size(), m_races.size());
    }
    QString pdf() const { return m_dir.filePath(u"cards.pdf"_s); }

    QTemporaryDir m_dir;
    std::vector<rfpro::CardRace> m_races;
    std::vector<rfpro::test::PdfPage> m_pages;
};

TEST_F(PrintedPages, LongNamesShrinkInsideTheirBoxesAndEmptyPartsStayEmpty)
{
    const rfpro::test::PdfPage& five = m_pages[1];
    const rfpro::CardLayout layout = rfpro::LayOutCard(5);
    // The longest JRA name at the page's name size; a longer one smaller, whole, in its box.
    const rfpro::ColumnBoxes& nine = layout.columns[0];
    EXPECT_EQ(five.textIn(nine.name), kNineCharacters);
    for (const rfpro::test::PdfWord* w : five.wordsIn(nine.name))
        EXPECT_GE(w->box.height(), layout.nameSize * five.scale() * 0.9) << w->text.toStdString();
    const rfpro::ColumnBoxes& twelve = layout.columns[1];
    EXPECT_EQ(five.textIn(twelve.name), kTwelveCharacters);
    const QRectF nameBox = five.toPoints(twelve.name);
    for (const rfpro::test::PdfWord* w : five.wordsIn(twelve.name)) {
        EXPECT_TRUE(nameBox.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w->box)) << w->text.toStdString();
        EXPECT_LT(w->box.height(), layout.nameSize * five.scale() * 0.85);
    }
    // A jockey name too long for the column is set narrower, whole and inside its box.
    EXPECT_EQ(five.textIn(twelve.jockey), kLongJockey);
    for (const rfpro::test::PdfWord* w : five.wordsIn(twelve.jockey))
        EXPECT_TRUE(five.toPoints(twelve.jockey).contains(w->box));
    // Nothing beyond the five columns.
    EXPECT_TRUE(five.textIn(QRectF(6, layout.columns.back().column.top(),
                                   layout.columns.back().column.left() - 6.5, 170))
                    .isEmpty());

    const rfpro::test::PdfPage& full = m_pages[0];
    const rfpro::CardLayout eighteen = rfpro::LayOutCard(18);
    // Horse 1 has five past races and real odds; horse 2 no past race; horse 6 no real odds.
    EXPECT_TRUE(full.textIn(eighteen.columns[0].past[0]).contains(u"2001.12.22"_s));
    EXPECT_TRUE(full.textIn(eighteen.columns[0].past[4]).contains(u"2001.08.22"_s));
    EXPECT_EQ(full.textIn(eighteen.columns[0].real), u"4.8"_s);
    for (const QRectF& block : eighteen.columns[1].past)
        EXPECT_TRUE(full.textIn(block).isEmpty());
    EXPECT_TRUE(full.textIn(eighteen.columns[5].real).isEmpty());
    EXPECT_EQ(full.textIn(eighteen.columns[5].predicted), u"45.6"_s);
    // Frame numbers are printed in their boxes, not told by colour alone.
    for (int n = 0; n < 18; ++n)
        EXPECT_EQ(full.textIn(eighteen.columns[std::size_t(n)].frame),
                  QString::fromUtf16(rfpro::test::Race11Runners()[std::size_t(n)].wakban));
}

TEST_F(PrintedPages, FormationsShowTheirLinesAndADebutRaceOnlyTheirTitles)
{
    // Words are read without the spaces between them.
    const auto joined = [](const QString& text) { return QString(text).remove(u' ').remove(u'\u3000'); };
    const rfpro::CardLayout eighteen = rfpro::LayOutCard(18);
    const rfpro::CardLayout three = rfpro::LayOutCard(3);
    for (std::size_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const rfpro::CardFormation& formation = m_races[0].formations[f];
        EXPECT_EQ(m_pages[0].textIn(eighteen.formations[f]),
                  joined(formation.title + formation.lines[0] + formation.lines[1] + formation.lines[2]));
        EXPECT_EQ(m_pages[2].textIn(three.formations[f]), joined(m_races[2].formations[f].title));
    }
    EXPECT_TRUE(m_pages[0].textIn(eighteen.formations[0]).contains(u"3,7,12,1"_s));
    // The debut race's runners are there all the same, with their marks.
    EXPECT_EQ(m_pages[2].textIn(three.columns[0].mark), u"◎"_s);
    EXPECT_EQ(m_pages[2].textIn(three.columns[2].mark), u"▲"_s);
}

TEST_F(PrintedPages, ThePageImageShowsTheHeaderBandAColumnPerRunnerAndFivePastRaceRows)
{
    const QString prefix = m_dir.filePath(u"page"_s);
    constexpr int dpi = 150;
    rfpro::test::RunTool(u"pdftoppm"_s,
                         {u"-r"_s, QString::number(dpi), u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf(), prefix});
    QImage image(prefix + u"-1.png"_s);
    ASSERT_FALSE(image.isNull());
    ASSERT_NEAR(image.width(), 1754, 1); // A4 landscape at 150 dpi
    const auto pixel = [&image](double xMm, double yMm) {
        return image.pixelColor(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4));
    };
    // A rule: dark within a pixel of the spot.
    const auto rule = [&image](double xMm, double yMm, bool horizontal) {
        const int x = int(xMm * dpi / 25.4);
        const int y = int(yMm * dpi / 25.4);
        for (int d = -2; d <= 2; ++d) {
            const QColor c = horizontal ? image.pixelColor(x, y + d) : image.pixelColor(x + d, y);
            if (c.lightness() < 128)
                return true;
        }
        return false;
    };
    const rfpro::CardLayout layout = rfpro::LayOutCard(18);

    // The header band: framed all round, with the race number in its box.
    for (double x : {20.0, 100.0, 200.0, 280.0}) {
        EXPECT_TRUE(rule(x, layout.header.top(), true)) << x;
        EXPECT_TRUE(rule(x, layout.header.bottom(), true)) << x;
    }
    EXPECT_TRUE(rule(layout.header.left(), layout.header.center().y(), false));
    EXPECT_TRUE(rule(layout.header.right(), layout.header.center().y(), false));

    // One column per runner: every frame box in its frame's colour, ruled columns, and
    // nothing left of the eighteenth.
    const std::vector<FixtureRunner> runners = rfpro::test::Race11Runners();
    static const QColor frames[8] = {Qt::white, Qt::black, QColor(255, 0, 0), QColor(0, 0, 255),
                                     QColor(255, 255, 0), QColor(0, 255, 0), QColor(255, 128, 0), QColor(255, 0, 255)};
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const rfpro::ColumnBoxes& c = layout.columns[i];
        const QColor expected = frames[QString::fromUtf16(runners[i].wakban).toInt() - 1];
        const QColor seen = pixel(c.frame.left() + 1.2, c.frame.center().y());
        EXPECT_LT(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green())
                      + std::abs(seen.blue() - expected.blue()),
                  60)
            << "column " << i << ": " << seen.name().toStdString();
        EXPECT_TRUE(rule(c.column.left(), c.style.center().y(), false)) << i;
        EXPECT_TRUE(rule(c.column.right(), c.style.center().y(), false)) << i;
    }
    const double beyond = layout.columns.back().column.left() - 3;
    EXPECT_EQ(pixel(beyond, layout.columns.back().frame.center().y()).lightness(), 255);
    EXPECT_EQ(pixel(beyond, layout.columns.back().past[2].center().y()).lightness(), 255);

    // Five past-race rows: a rule above each and at the foot, in every column, light between.
    for (const rfpro::ColumnBoxes& c : {layout.columns.front(), layout.columns.back()}) {
        for (const QRectF& block : c.past) {
            for (double x : {c.column.left() + 2, c.column.center().x(), c.column.right() - 2})
                EXPECT_TRUE(rule(x, block.top(), true));
            EXPECT_GT(pixel(c.column.left() + 0.2, block.top() + block.height() / 2).lightness(), 200);
        }
        EXPECT_TRUE(rule(c.column.center().x(), c.past.back().bottom(), true));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
