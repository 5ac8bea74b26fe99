// SPDX-License-Identifier: GPL-3.0-or-later
// The windows the main window opens, on a desktop of two screens (the offscreen platform
// configured with a laptop's screen and a larger monitor to its right): 妙味馬一覧 beside the
// main window, the detail window, the catalogue and the print preview over it, each wholly on
// the main window's screen, as are 成績・収支 and 理論; a position kept for a screen comes back
// there, and one kept for a screen that is gone does not send the window off every screen.

#include "core/appstate.h"
#include "core/placement.h"
#include "core/settings.h"
#include "db/store.h"
#include "fixtureday.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/catalog/catalogwindow.h"
#include "ui/detail/detailwindow.h"
#include "ui/forms/desktop.h"
#include "ui/forms/forms.h"
#include "ui/history/historywindow.h"
#include "ui/main/mainwindow.h"
#include "ui/print/printpreview.h"
#include "ui/theory/theorywindow.h"
#include "ui/value/valuewindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QRect kLaptop(0, 0, 1366, 768);
const QRect kMonitor(1366, 0, 1920, 1080);

QScreen* screenAt(const QRect& area)
{
    for (QScreen* screen : QApplication::screens()) {
        if (screen->geometry() == area)
            return screen;
    }
    return nullptr;
}

// Runs `look` on the modal window of type W once it is up, then closes it.
template <typename W>
void WhenModal(std::function<void(W&)> look, int* seen)
{
    QTimer::singleShot(0, qApp, [look = std::move(look), seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<W*>(modal)) {
            ++*seen;
            look(*window);
        } else {
            ADD_FAILURE() << "expected modal window missing";
        }
        if (modal)
            modal->close();
    });
}

class WindowPlaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rfpro::test::SupplyFixtureDay(m_folder, QStringLiteral(RFPRO_SUPPLIED_DB)));
        rfpro::gTwipsPerPixelX = 15;
        ASSERT_NE(screenAt(kLaptop), nullptr);
        ASSERT_NE(screenAt(kMonitor), nullptr);
    }
    void TearDown() override { rfpro::gDb.reset(); }

    // The main window, shown and then moved onto the monitor.
    std::unique_ptr<rfpro::MAIN_FRM> mainOnMonitor()
    {
        auto window = std::make_unique<rfpro::MAIN_FRM>();
        EXPECT_TRUE(rfpro::ShowForm(window.get()));
        QApplication::processEvents();
        window->move(1500, 100);
        QApplication::processEvents();
        EXPECT_EQ(window->screen()->geometry(), kMonitor);
        return window;
    }

    static void expectWhollyOn(const QWidget& window, const QRect& screen)
    {
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(screenAt(screen)->availableGeometry().contains(frame))
            << window.objectName().toStdString() << " at " << frame.x() << "," << frame.y() << " " << frame.width()
            << "x" << frame.height();
    }

    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
};

TEST_F(WindowPlaces, TheListOpensBesideTheMainWindowOnItsScreenAndComesBackWhereLeft)
{
    {
        auto main = mainOnMonitor();
        main->myomi_Click();
        auto* list = main->findChild<rfpro::ValueList_frm*>();
        ASSERT_NE(list, nullptr);
        expectWhollyOn(*list, kMonitor);
        EXPECT_GT(list->frameGeometry().left(), main->frameGeometry().right()); // beside, to its right
        list->move(2000, 500);
        list->close();
    }
    const rfpro::KeptPlacement kept = rfpro::ReadKeptPlacement(u"ValueList_frm"_s);
    EXPECT_EQ(kept.lastScreen, screenAt(kMonitor)->name());
    {
        auto main = mainOnMonitor();
        main->myomi_Click();
        auto* list = main->findChild<rfpro::ValueList_frm*>();
        EXPECT_EQ(list->pos(), QPoint(2000, 500));
        list->close();
    }
    // Kept for a screen that is gone: beside the main window again, on its screen.
    rfpro::WriteSetting(u"ValueList_frm"_s, u"Screen"_s, u"GONE"_s);
    rfpro::WriteSetting(u"ValueList_frm"_s, u"Screens"_s, u"GONE"_s);
    rfpro::WriteSetting(u"ValueList_frm"_s, u"Left@GONE"_s, u"60000"_s);
    rfpro::WriteSetting(u"ValueList_frm"_s, u"Top@GONE"_s, u"30000"_s);
    QSettings(QSettings::IniFormat, QSettings::UserScope, u"rfpro"_s, u"rfpro"_s)
        .remove(u"ValueList_frm/Left@"_s + screenAt(kMonitor)->name());
    {
        auto main = mainOnMonitor();
        main->myomi_Click();
        auto* list = main->findChild<rfpro::ValueList_frm*>();
        expectWhollyOn(*list, kMonitor);
        EXPECT_GT(list->frameGeometry().left(), main->frameGeometry().right());
        list->close();
    }
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
}

TEST_F(WindowPlaces, TheDetailWindowTheCatalogueAndThePrintPreviewOpenOverTheMainWindow)
{
    auto main = mainOnMonitor();
    main->OptRace[10]->click();
    const QPoint centre = main->frameGeometry().center();
    int seen = 0;
    const auto over = [&](QWidget& window) {
        expectWhollyOn(window, kMonitor);
        EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 4) << window.objectName().toStdString();
    };
    WhenModal<rfpro::UMADTL_frm>([&](rfpro::UMADTL_frm& w) { over(w); }, &seen);
    main->Spread1V2_ButtonClicked(1, 2);
    WhenModal<rfpro::DataSiji_frm>([&](rfpro::DataSiji_frm& w) { over(w); }, &seen);
    rfpro::DataSiji_frm catalogue(main.get());
    rfpro::ShowForm(&catalogue);
    WhenModal<rfpro::CardPreview_frm>([&](rfpro::CardPreview_frm& w) { expectWhollyOn(w, kMonitor); }, &seen);
    rfpro::ShowPrintPreview(main->chosenRace(), main.get());
    EXPECT_EQ(seen, 3);

    // Kept partly off the laptop's screen: it opens there, moved wholly onto it.
    const QString laptop = screenAt(kLaptop)->name();
    rfpro::KeepPlacement(u"UMADTL_frm"_s, laptop, {1000, 600});
    main->move(50, 50);
    QApplication::processEvents();
    WhenModal<rfpro::UMADTL_frm>([&](rfpro::UMADTL_frm& w) { expectWhollyOn(w, kLaptop); }, &seen);
    main->Spread1V2_ButtonClicked(1, 2);
    EXPECT_EQ(seen, 4);
}

// 成績・収支 and 理論, larger than a laptop's screen leaves room for, open over the main window and
// wholly on its screen, and come back where they were left. On a real desktop the title bar and a
// panel take some 70 px of the 768: the windows can be made that small.
TEST_F(WindowPlaces, TheHistoryAndTheoryWindowsFitTheLaptopsScreen)
{
    auto main = std::make_unique<rfpro::MAIN_FRM>();
    ASSERT_TRUE(rfpro::ShowForm(main.get()));
    main->move(40, 30);
    QApplication::processEvents();
    ASSERT_EQ(main->screen()->geometry(), kLaptop);
    const auto fits = [](const QWidget& w) {
        expectWhollyOn(w, kLaptop);
        EXPECT_LE(w.minimumSizeHint().height(), kLaptop.height() - 70) << w.objectName().toStdString();
        EXPECT_LE(w.minimumSizeHint().width(), kLaptop.width()) << w.objectName().toStdString();
    };
    int seen = 0;
    QPoint left;
    WhenModal<rfpro::frmSeiseki>([&](rfpro::frmSeiseki& w) {
        fits(w);
        w.move(w.pos() + QPoint(20, 0));
        left = w.pos();
    }, &seen);
    rfpro::ShowHistoryWindow(main.get());
    WhenModal<rfpro::frmSeiseki>([&](rfpro::frmSeiseki& w) { EXPECT_EQ(w.pos(), left); }, &seen);
    rfpro::ShowHistoryWindow(main.get());
    WhenModal<rfpro::frmRiron>([&](rfpro::frmRiron& w) { fits(w); }, &seen);
    rfpro::ShowTheoryWindow(main.get());
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // Two screens side by side: a laptop's and a larger monitor.
    const QString config = QDir::temp().filePath(u"rfpro-two-screens-%1.json"_s.arg(QCoreApplication::applicationPid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        file.write(R"({"screens": [
            {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "dpr": 1},
            {"name": "monitor", "x": 1366, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    rfpro::PrepareDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QFile::remove(config);
    return result;
}
