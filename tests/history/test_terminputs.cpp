// SPDX-License-Identifier: GPL-3.0-or-later
// Every recorded day keeps each runner's figures a theory can weigh, and which theory and shape
// were adopted; the blobs read back as written, and ones that do not read are said, never trusted.

#include "history/historyfixture.h"
#include "history/scoring.h"
#include "history/terminputs.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using rfpro::test::HistoryTest;

namespace {

TEST_F(HistoryTest, EveryRecordedDayKeepsEveryFigureATheoryWeighs)
{
    recordDay({{u"20020105"_s, u"中山"_s, u"06"_s, 1, u"00003"_s, 1, u"10:00"_s}});
    // Runner 3 with its breakdown's parts, its entry's facts and two past races; runner 1 with
    // nothing beyond what every runner has.
    const QString code = raceCode({u"20020105"_s, u"中山"_s, u"06"_s, 1});
    const QString horse = u"H"_s + code + u"3"_s;
    rfpro::gDb->execute(u"UPDATE W_DEN2 SET RATING = '85', kinryo = '550', NENREI = '4', SEIBET = '2', WAKBAN = '2', "
                        "加算1 = 5, 加算3 = -2, RT順位 = 2, RT率 = 0.9, 基準指数 = 77.5, 騎手万指数 = 60 "
                        "WHERE RACECD = ? AND umaban = 3"_s,
                        {code});
    rfpro::gDb->execute(u"INSERT INTO W_UMA (UMACD, TNIGE, TSENKO, 前走タイム差, ROTE) VALUES (?, 3, 8, 4, 5)"_s, {horse});
    for (const auto& [ne, ga, hi, finish, behind, furlongs] :
         {std::tuple{u"2001"_s, u"12"_s, u"1"_s, u"02"_s, u"003"_s, u"345"_s},
          std::tuple{u"2001"_s, u"9"_s, u"30"_s, u"09"_s, u"015"_s, u"360"_s}}) {
        rfpro::gDb->execute(u"INSERT INTO W_SEI2 (RACECD, UMACD, ne, ga, hi, CYAKJUN, timesa, UKOUH3) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                            {QString(u"X"_s + ga), horse, ne, ga, hi, finish, behind, furlongs});
    }
    rfpro::gDb->execute(u"UPDATE W_DEN1 SET SHIBADA = '1', KYORI = 1600"_s);
    // The adoption as the theories hand it to the history (theory::InstallAdoptedRecording).
    rfpro::SetAdoptedFormationSource([] {
        rfpro::AdoptedFormations adopted;
        adopted.theory = u"先行"_s;
        adopted.shape = rfpro::Shape::Parse(u"quinella=2x5"_s, nullptr)->toText();
        adopted.rows = [](const QString& code, const QString& raceClass, int rno, int venueRaceCountLess3) {
            const rfpro::RankedRunners ranked = rfpro::ReadRankedRunners(code);
            return std::pair{ranked, rfpro::SelectionRows(ranked, raceClass, rno, venueRaceCountLess3)};
        };
        return std::optional{adopted};
    });
    history().recordDay();

    const auto days = history().inputs({}, rfpro::InputTermNames());
    ASSERT_EQ(days.size(), 1u);
    ASSERT_EQ(days[0].races.size(), 1u);
    const rfpro::InputRace& race = days[0].races[0];
    EXPECT_EQ(race.basyo, u"中山"_s);
    EXPECT_EQ(race.surface, 1);
    EXPECT_EQ(race.distance, 1600);
    ASSERT_EQ(race.umaban, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(days[0].terms, rfpro::InputTermNames());
    const double unknown = rfpro::kNoInput;
    const struct
    {
        const char16_t* term;
        double three; // runner 3
        double one;   // runner 1
    } expected[] = {
        {u"RATING", 85, unknown},
        {u"脚質加算", 38, 0},        // the digits 3 and 8 read as 38
        {u"騎手万指数", 60, unknown}, // -1: no figure at the venue
        {u"前走タイム差", 4, 0},
        {u"人気加算", 200, 250},      // popularity 3 and 1 at odds below 8
        {u"RT順位", 2, unknown},
        {u"RT率", 0.9, 0},
        {u"基準指数", 77.5, 0},
        {u"印加算", 3, 0},
        {u"総合率", 97, 99},
        {u"WP", 47, 49},
        {u"WP順位", 3, 1},
        {u"斤量", 55, unknown},
        {u"馬齢", 4, unknown},
        {u"性別", 2, unknown},
        {u"間隔", 5, unknown},
        {u"枠番", 2, unknown},
        {u"馬番", 3, 1},
        {u"予想単勝", 4.5, 1.5},
        {u"人気順位", 3, 1},
        {u"頭数", 8, 8},
        {u"前走着順", 2, unknown},
        {u"前走着差", 0.3, unknown},
        {u"前走上がり", 34.5, unknown},
        {u"前走日数", 35, unknown},   // 2001-12-01 to 2002-01-05
    };
    ASSERT_EQ(std::size(expected), std::size_t(rfpro::InputTermNames().size()));
    for (const auto& e : expected) {
        const QString term = QString::fromUtf16(e.term);
        SCOPED_TRACE(term.toStdString());
        const std::vector<double>* values = days[0].term(term);
        ASSERT_TRUE(values);
        ASSERT_EQ(values->size(), 8u);
        const auto same = [](double a, double b) { return std::isnan(b) ? std::isnan(a) : std::abs(a - b) < 1e-9; };
        EXPECT_TRUE(same((*values)[2], e.three)) << (*values)[2];
        EXPECT_TRUE(same((*values)[0], e.one)) << (*values)[0];
    }

    // Which theory and shape the card used.
    const auto adopted = history().adoptedOn(u"20020105"_s);
    EXPECT_EQ(adopted.first, u"先行"_s);
    EXPECT_EQ(adopted.second, rfpro::Shape::Parse(u"quinella=2x5"_s, nullptr)->toText());
    // Nothing adopted (or no theories to ask): a day of 標準.
    rfpro::SetAdoptedFormationSource({});
    history().recordDay();
    EXPECT_EQ(history().adoptedOn(u"20020105"_s),
              (std::pair{u"標準"_s, rfpro::Shape::Standard().toText()}));
}

// The blobs read back as written; a blob cut short, of another length or of an unknown kind
// leaves its term (or its day) out with a note, never a value read from the wrong place.
TEST_F(HistoryTest, InputBlobsReadBackAsWrittenAndBadOnesAreLeftOut)
{
    const std::vector<rfpro::InputRace> races = {{u"中山"_s, 1, 1, 1200, {1, 2, 3}}, {u"京都"_s, 12, 3, 3000, {5, 18}}};
    const auto decoded = rfpro::DecodeInputRaces(rfpro::EncodeInputRaces(races));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[1].basyo, u"京都"_s);
    EXPECT_EQ((*decoded)[1].distance, 3000);
    EXPECT_EQ((*decoded)[1].umaban, (std::vector<int>{5, 18}));
    for (const std::vector<double>& values :
         {std::vector<double>{1, -2, rfpro::kNoInput, 32767, -32767}, std::vector<double>{0.5, rfpro::kNoInput, 1e9}}) {
        const auto back = rfpro::DecodeInputValues(rfpro::EncodeInputValues(values), values.size());
        ASSERT_TRUE(back);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(std::isnan(values[i]) ? std::isnan((*back)[i]) : (*back)[i] == values[i]) << i;
    }
    const QByteArray small = rfpro::EncodeInputValues({1, 2, 3});
    EXPECT_FALSE(rfpro::DecodeInputValues(small, 4));
    EXPECT_FALSE(rfpro::DecodeInputValues(small.chopped(1), 3));
    EXPECT_FALSE(rfpro::DecodeInputValues(QByteArray(QByteArray(1, '\x07') + small.mid(1)), 3));
    EXPECT_FALSE(rfpro::DecodeInputRaces(rfpro::EncodeInputRaces(races).chopped(1)));
    EXPECT_FALSE(rfpro::DecodeInputRaces(QByteArray(rfpro::EncodeInputRaces(races) + "x")));

    // Stored blobs a database tool damaged.
    recordDay({{u"20020105"_s, u"中山"_s, u"06"_s, 1}});
    recordDay({{u"20020106"_s, u"中山"_s, u"06"_s, 1}});
    history().database().execute(u"UPDATE H_inputs SET data = x'0102' WHERE ymd = '20020105' AND term = 'WP'"_s);
    history().database().execute(u"UPDATE H_inputs SET data = x'ff' WHERE ymd = '20020106' AND term = ''"_s);
    QStringList notes;
    const auto days = history().inputs({}, {u"WP"_s, u"総合率"_s}, &notes);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].ymd, u"20020105"_s);
    EXPECT_EQ(days[0].terms, QStringList{u"総合率"_s});
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].startsWith(u"2002-01-06"_s)) << notes[0].toStdString();
    EXPECT_TRUE(notes[1].contains(u"「WP」"_s)) << notes[1].toStdString();
}

} // namespace
