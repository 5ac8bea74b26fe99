#pragma once

// A sample day imported into a fresh copy of the supplied database, with the user's points on
// and marks on some of the day's horses, jockeys and trainers.

#include "db/store.h"
#include "import/importers.h"
#include "rating/ranking.h"
#include "sampleday/sampleday.h"
#include "support/appfolder.h"

#include <gtest/gtest.h>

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

    AppFolder m_folder;
};

} // namespace rfpro::test
