// SPDX-License-Identifier: GPL-3.0-or-later
// A race day by the keyboard alone: venues, races, a runner's detail, a mark, the windows that
// close with Esc.

#include "core/appstate.h"
#include "db/store.h"
#include "fixtureday.h"
#include "rating/custom.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/custom/custamwindow.h"
#include "ui/detail/detailwindow.h"
#include "ui/forms/forms.h"
#include "ui/forms/help.h"
#include "ui/grid/gridview.h"
#include "ui/history/historywindow.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"
#include "ui/main/racecard.h"
#include "ui/print/printpreview.h"
#include "ui/value/valuewindow.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs `steps` on the modal window of type W once it is up; any other window fails the test
// and is closed, so the test never hangs.
template <typename W>
void WhenModal(std::function<void(W&)> steps, int* seen)
{
    QTimer::singleShot(0, qApp, [steps = std::move(steps), seen] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* window = qobject_cast<W*>(modal);
        if (!window) {
            ADD_FAILURE() << "expected modal window missing: " << (modal ? modal->objectName().toStdString() : "none");
            if (modal)
                modal->close();
            return;
        }
        ++*seen;
        // As a desktop does with a modal window; the offscreen platform leaves the owner active.
        QApplication::setActiveWindow(window);
        steps(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << "the keys left the modal window open";
            window->close();
        }
    });
}

class KeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rfpro::test::SupplyFixtureDay(m_folder, QStringLiteral(RFPRO_SUPPLIED_DB)));
        rfpro::gTwipsPerPixelX = 15;
        m_window = std::make_unique<rfpro::MAIN_FRM>();
        ASSERT_TRUE(rfpro::ShowForm(m_window.get()));
        QApplication::processEvents();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        rfpro::gDb.reset();
    }

    // A desktop gives the main window back its activation and focus when a modal window closes;
    // the offscreen platform does not.
    void backToMain(QWidget* focus)
    {
        QApplication::setActiveWindow(m_window.get());
        focus->setFocus();
    }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
    std::unique_ptr<rfpro::MAIN_FRM> m_window;
};

TEST_F(KeysTest, ADayByKeysOnly)
{
    rfpro::MAIN_FRM& w = *m_window;
    // The arrow keys move between the venues and select them.
    w.OptKaisai[0]->setFocus();
    QTest::keyClick(w.OptKaisai[0], Qt::Key_Right);
    EXPECT_EQ(w.chosenRace().venue, u"京都"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(w.chosenRace().venue, u"中山"_s);

    // PageDown and PageUp step through the venue's races, from wherever the focus is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(w.chosenRace().number, 1);
    EXPECT_TRUE(w.OptRace[0]->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(w.chosenRace().number, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(w.chosenRace().number, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp); // no race before the first
    EXPECT_EQ(w.chosenRace().number, 1);

    // Return on a runner opens its detail; Esc and Alt+M close it.
    rfpro::CellModel& card = *w.Spread1V2->cellModel();
    const int umaban = card.text(rfpro::kUmabanCol, rfpro::kCardFirstRunnerRow).toInt();
    ASSERT_GT(umaban, 0);
    w.Spread1V2->setFocus();
    w.Spread1V2->setCurrentIndex(card.cellIndex(rfpro::kJockeyCol, rfpro::kCardFirstRunnerRow));
    int seen = 0;
    for (const QKeyCombination close : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ALT, Qt::Key_M)}) {
        int shown = 0;
        WhenModal<rfpro::UMADTL_frm>(
            [close, &shown](rfpro::UMADTL_frm& detail) {
                shown = detail.selection().umaban;
                QTest::keyClick(&detail, close.key(), close.keyboardModifiers()); },
            &seen);
        QTest::keyClick(w.Spread1V2, Qt::Key_Return);
        EXPECT_EQ(shown, umaban);
        backToMain(w.Spread1V2);
    }
    EXPECT_EQ(seen, 2);

    // F2 on the jockey opens the customisation; a rank by the keys, points typed, Return keeps them.
    const QString jockeyCode = card.text(rfpro::kJockeyCodeCol, rfpro::kCardFirstRunnerRow);
    WhenModal<rfpro::frmCustam>(
        [](rfpro::frmCustam& custom) {
            custom.SSOption1[2]->setFocus();
            QTest::keyClick(custom.SSOption1[2], Qt::Key_Space);
            custom.Text1->setFocus();
            custom.Text1->selectAll();
            QTest::keyClicks(custom.Text1, u"7"_s);
            QTest::keyClick(custom.Text1, Qt::Key_Return);
        },
        &seen);
    QTest::keyClick(w.Spread1V2, Qt::Key_F2);
    EXPECT_EQ(seen, 3);
    backToMain(w.Spread1V2);
    const auto mark = rfpro::Get_MyData(2, jockeyCode);
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->level, 2);
    EXPECT_EQ(mark->points, 7);

    // Esc in the customisation keeps the mark as it was.
    WhenModal<rfpro::frmCustam>(
        [](rfpro::frmCustam& custom) {
            QTest::keyClick(custom.SSOption1[4], Qt::Key_Space);
            QTest::keyClick(&custom, Qt::Key_Escape);
        },
        &seen);
    QTest::keyClick(w.Spread1V2, Qt::Key_F2);
    backToMain(w.TextID);
    EXPECT_EQ(rfpro::Get_MyData(2, jockeyCode)->level, 2);
    EXPECT_EQ(card.backColor(rfpro::kJockeyCol, rfpro::kCardFirstRunnerRow), rfpro::LevelColor(2));

    // Return in INET-ID logs in, as ログイン does; the buttons answer to their Alt keys.
    int logins = 0;
    QObject::disconnect(w.Command5, &QPushButton::clicked, nullptr, nullptr); // no real login here
    QObject::connect(w.Command5, &QPushButton::clicked, [&logins] { ++logins; });
    QTest::keyClick(w.TextID, Qt::Key_Return);
    EXPECT_EQ(logins, 1);
    QTest::keyClick(w.TextID, Qt::Key_L, Qt::AltModifier);
    for (int wait = 0; wait < 50 && logins < 2; ++wait) // a button's key clicks it after a moment
        QTest::qWait(20);
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(w.Command6->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
    EXPECT_EQ(w.Cmdmodoshi->shortcut(), QKeySequence(Qt::ALT | Qt::Key_M));

    // 妙味馬一覧 closes with Esc.
    w.myomi_Click();
    auto* list = w.findChild<rfpro::ValueList_frm*>();
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

// 成績・収支 and the print preview, opened from the menu, close with Esc.
TEST_F(KeysTest, ResultsAndThePrintPreviewCloseWithEsc)
{
    rfpro::MAIN_FRM& w = *m_window;
    QTest::mouseClick(w.OptRace[10], Qt::LeftButton);
    const auto escape = [](QDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); };
    int seen = 0;
    WhenModal<rfpro::frmSeiseki>(escape, &seen);
    w.findChild<QAction*>(u"seiseki"_s)->trigger();
    EXPECT_EQ(seen, 1);

    // The program hands the window its print preview, as main.cpp does.
    struct Host : rfpro::MainWindowHost
    {
        void showCatalogue(QWidget*) override {}
        void showPrintPreview(const rfpro::ChosenRace& race, QWidget* parent) override
        {
            rfpro::ShowPrintPreview(race, parent);
        }
    } host;
    w.setHost(&host);
    WhenModal<rfpro::CardPreview_frm>(escape, &seen);
    w.findChild<QAction*>(u"insatsu"_s)->trigger();
    w.setHost(nullptr);
    EXPECT_EQ(seen, 2);
}

// The guide has a section for every window and for the keys, and closes with Esc.
TEST_F(KeysTest, TheHelpHasEverySectionAndEscClosesIt)
{
    rfpro::gSharePath = rfpro::withTrailingSeparator(QFileInfo(QStringLiteral(RFPRO_HELP_FILE)).absolutePath());
    rfpro::ShowHelp();
    QTextBrowser* viewer = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"HelpViewer" && top->isVisible())
            viewer = qobject_cast<QTextBrowser*>(top);
    ASSERT_NE(viewer, nullptr);
    const QString html = viewer->document()->toPlainText();
    for (const char16_t* section : {u"出馬表の読込", u"印（カスタマイズ）", u"投票情報サービス", u"マイ理論", u"内訳",
                                    u"妙味馬一覧", u"成績・収支", u"印刷", u"設定", u"キー操作"})
        EXPECT_TRUE(html.contains(QString::fromUtf16(section))) << QString::fromUtf16(section).toStdString();
    QApplication::setActiveWindow(viewer);
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
    rfpro::gSharePath.clear();
}

} // namespace
