// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/store.h"
#include "ui/custom/custamwindow.h"
#include "rating/custom.h"
#include "support/appfolder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets its own copy of the supplied database, opened as the program's global connection,
// so one test's marks never reach the next.
class CustomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
        rfpro::OpenDb();
    }
    // The global connection is dropped before the folder member is destroyed, and the next test
    // opens its own copy afresh.
    void TearDown() override { rfpro::gDb.reset(); }

    // Opens the window modally for a jockey, drives it from inside its event loop and returns
    // the level it leaves.
    int drive(const std::function<void(rfpro::frmCustam&)>& steps)
    {
        // The zero timer fires only once ShowCustomisation's modal loop is running, so the window
        // is then the active modal widget; capturing steps by reference holds because drive
        // returns only after that loop ends.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<rfpro::frmCustam*>(QApplication::activeModalWidget());
            // A failed ASSERT here only leaves the lambda; the window then stays open.
            ASSERT_NE(window, nullptr);
            steps(*window);
        });
        // The apostrophes in the jockey's code and name must come back unchanged, as the tests
        // read both from the table.
        return rfpro::ShowCustomisation({2, u"01'23"_s, u"オ'ブライエン"_s});
    }
    int rowCount() { return int(rfpro::gDb->snapshot(u"SELECT * FROM MY_data"_s).recordCount()); }

    rfpro::test::AppFolder m_folder;
};

TEST_F(CustomTest, ChooseTypeAndUpdateStoresTheMarkWithItsName)
{
    int level = drive([](rfpro::frmCustam& w) {
        EXPECT_EQ(w.windowTitle(), u"指数カスタマイズ"_s);
        EXPECT_EQ(w.Label1->text(), u"オ'ブライエン"_s);
        EXPECT_TRUE(w.SSOption1[0]->isChecked());
        EXPECT_EQ(w.Text1->text(), u"0"_s);
        // Choosing level 2 puts that level's default, 3, into the box.
        QTest::mouseClick(w.SSOption1[2], Qt::LeftButton);
        EXPECT_EQ(w.Text1->text(), u"3"_s);
        w.Text1->selectAll();
        QTest::keyClicks(w.Text1, u"105"_s); // a third character does not fit
        EXPECT_EQ(w.Text1->text(), u"10"_s);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    });
    // The returned level is the index of the chosen option.
    EXPECT_EQ(level, 2);
    const auto mark = rfpro::Get_MyData(2, u"01'23"_s);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->level, 2);
    EXPECT_EQ(mark->points, 10);
    EXPECT_EQ(rfpro::Get_Kisyu_Level(2, u"01'23"_s), 2);
    EXPECT_EQ(rfpro::gDb->snapshot(u"SELECT 名称 FROM MY_data"_s).field(0).toString(), u"オ'ブライエン"_s);

    // Reopening shows the stored mark; minus five fits the box; no level deletes the mark.
    level = drive([](rfpro::frmCustam& w) {
        EXPECT_TRUE(w.SSOption1[2]->isChecked());
        EXPECT_EQ(w.Text1->text(), u"10"_s);
        // Level 4 puts -5 in the box, two characters, so it fits the same limit that cut "105".
        QTest::mouseClick(w.SSOption1[4], Qt::LeftButton);
        EXPECT_EQ(w.Text1->text(), u"-5"_s);
        // Option 0 means no level, so Update deletes the stored row.
        QTest::mouseClick(w.SSOption1[0], Qt::LeftButton);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    });
    EXPECT_EQ(level, 0);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(CustomTest, CancelKeepsTheTableAndGivesBackTheLevel)
{
    rfpro::SaveMyData(2, u"01'23"_s, u"オ'ブライエン"_s, 1, 5);
    const int level = drive([](rfpro::frmCustam& w) {
        // Option 4 is chosen but never saved: Cancel (Command1) must leave the stored level 1 and
        // 5 points.
        QTest::mouseClick(w.SSOption1[4], Qt::LeftButton);
        EXPECT_EQ(w.level(), 4);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    });
    EXPECT_EQ(level, 1);
    EXPECT_EQ(rfpro::Get_MyData(2, u"01'23"_s)->points, 5);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(CustomTest, UpdateWithoutALevelStoresNothingAndTextWithoutANumberGivesZero)
{
    // With option 0 still chosen, Update on an empty table adds no row.
    drive([](rfpro::frmCustam& w) { QTest::mouseClick(w.Command2, Qt::LeftButton); });
    EXPECT_EQ(rowCount(), 0);
    drive([](rfpro::frmCustam& w) {
        QTest::mouseClick(w.SSOption1[1], Qt::LeftButton);
        // Text without a number is stored as 0 points.
        w.Text1->setText(u"ab"_s);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    });
    EXPECT_EQ(rfpro::Get_MyData(2, u"01'23"_s)->points, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
