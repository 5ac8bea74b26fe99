// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sample day imported into a fresh copy of the supplied database, with the user's points on
// and marks on some of the day's horses, jockeys and trainers. Needs the importers and the
// sample day generator (rfpro_import, rfpro_sampleday) and RFPRO_SUPPLIED_DB.

#include "db/store.h"
#include "import/importers.h"
#include "rating/ranking.h"
#include "sampleday/sampleday.h"
#include "support/appfolder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace rfpro::test {

class ImportedDayTest : public ::testing::Test
{
protected:
    void importDay(bool maximal)
    {
        using namespace Qt::StringLiterals;
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        sample::SampleOptions options;
        options.maximal = maximal;
        sample::WriteSampleDay(gAppPath + u"dat"_s, options);
        OpenDb();
        ASSERT_EQ(LoadDen1File(), ImportOutcome::Imported);
        ASSERT_EQ(LoadDen2File(), ImportOutcome::Imported);
        ASSERT_EQ(LoadUmaFile(), ImportOutcome::Imported);
        db().execute(u"INSERT INTO MY_data(区分, CODE, 名称, ランク, ポイント) "
                     "SELECT 1, UMACD, KBAMEI, 1, 5 FROM W_DEN2 WHERE umaban = 1"_s);
        db().execute(u"INSERT INTO MY_data(区分, CODE, 名称, ランク, ポイント) "
                     "SELECT DISTINCT 2, BKISYCD, BKISYU, 4, -5 FROM W_DEN2 WHERE umaban = 2"_s);
        db().execute(u"INSERT INTO MY_data(区分, CODE, 名称, ランク, ポイント) "
                     "SELECT DISTINCT 3, BKYUSCD, BKYUSYA, 2, 3 FROM W_DEN2 WHERE umaban = 3"_s);
        gUseMyPoints = true;
        ASSERT_EQ(LoadOddsFile(), ImportOutcome::Imported);
    }
    void TearDown() override
    {
        gUseMyPoints = false;
        gDb.reset();
    }
    db::Database& db() { return *gDb; }

    // Real win odds for race `rno` of 中山 as the odds download stores them: `real` gives each
    // runner's real odds from its place on the card (1 for the highest total) and its predicted
    // odds; no value leaves the runner without real odds.
    template <typename Real>
    void storeRealOdds(int rno, Real real)
    {
        using namespace Qt::StringLiterals;
        auto card = db().snapshot(u"SELECT d.umaban, o.odds FROM W_DEN2 d JOIN K_odds o ON o.RACECD = d.RACECD "
                                  "AND o.umaban = d.umaban AND o.kaisu = 0 WHERE d.RACECD = ("
                                  "SELECT RACECD || printf('%02d', ?) FROM T_kaisaiti WHERE kaisaiti = '中山') "
                                  "ORDER BY d.総合率 DESC, d.umaban"_s,
                                  {rno});
        for (int rank = 1; !card.eof(); card.moveNext(), ++rank) {
            const int umaban = card.field(0).toInt();
            m_byRank[rank] = umaban;
            const std::optional<double> odds = real(rank, card.field(1).toDouble());
            if (odds) {
                db().execute(u"INSERT INTO K_odds(RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                             "VALUES('', '20020105', '中山', ?, ?, 1, ?)"_s,
                             {rno, umaban, *odds});
            }
        }
    }
    // The real odds the tests of the odds gap share, for 中山 race 11: the card's first runner at
    // twice its predicted odds, the second scratched, the third without real odds, the tenth at
    // half, every other runner at its predicted odds.
    void storeRace11RealOdds()
    {
        storeRealOdds(11, [](int rank, double predicted) -> std::optional<double> {
            if (rank == 3)
                return std::nullopt;
            return rank == 1 ? predicted * 2 : rank == 2 ? 0 : rank == 10 ? predicted / 2 : predicted;
        });
    }
    // Horse numbers of the race last given real odds, by their place on the card.
    std::map<int, int> m_byRank;

    AppFolder m_folder;
};

} // namespace rfpro::test
