// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's entry "印刷(&P)" on the fixture day: Qt's print preview of the race on
// display, the whole day venue by venue, the paper of the setting, what the preview prints (as a
// PDF), the window's race left alone; no race on display, and no day at all.

#include "core/appstate.h"
#include "db/store.h"
#include "pdftext.h"
#include "print/cardlayout.h"
#include "print/paper.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/forms/forms.h"
#include "ui/main/fixtureday.h"
#include "ui/main/mainwindow.h"
#include "ui/main/raceview.h"
#include "ui/main/navigation.h"
#include "ui/main/racecard.h"
#include "ui/print/printpreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using rfpro::test::kKyoto;
using rfpro::test::kNakayama;

namespace {

// The print preview as the program wires it to the main window.
class PreviewHost final : public rfpro::MainWindowHost
{
public:
    void showCatalogue(QWidget*) override {}
    void showPrintPreview(const rfpro::ChosenRace& race, QWidget* parent) override
    {
        rfpro::ShowPrintPreview(race, parent);
    }
};

class PrintPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB)));
    }
    void TearDown() override { rfpro::gDb.reset(); }

    void insertDay()
    {
        rfpro::OpenDb();
        rfpro::test::FixtureDay(*rfpro::gDb).insertDay();
        rfpro::gNeedReload = true;
    }

    // Opens the preview from the window's menu and runs `steps` inside it; the preview is closed
    // afterwards whatever they found. False when no preview opened.
    bool preview(rfpro::MAIN_FRM& window, const std::function<void(rfpro::CardPreview_frm&)>& steps)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<rfpro::CardPreview_frm*>(modal)) {
                opened = true;
                steps(*dialog);
            }
            if (modal)
                modal->close();
        });
        window.setHost(&m_host);
        window.findChild<QAction*>(u"insatsu"_s)->trigger();
        return opened;
    }

    // What the preview's print writes, as a PDF printer gets it: its pages' words.
    std::vector<rfpro::test::PdfPage> printed(rfpro::CardPreview_frm& dialog)
    {
        const QString file = m_dir.filePath(u"printed.pdf"_s);
        QFile::remove(file);
        {
            QPrinter pdf(QPrinter::HighResolution);
            pdf.setOutputFormat(QPrinter::PdfFormat);
            pdf.setOutputFileName(file);
            pdf.setPageLayout(dialog.printer()->pageLayout());
            pdf.setFullPage(true);
            Q_EMIT dialog.paintRequested(&pdf);
        }
        return rfpro::test::ReadPdfWords(file);
    }

    static void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    QTemporaryDir m_dir;
    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
    PreviewHost m_host;
};

// The page's race as its race box reads, 中山11R.
QString raceOf(const rfpro::test::PdfPage& page, int runners)
{
    const QString box = page.textIn(rfpro::LayOutCard(runners).raceBox);
    const qsizetype r = box.indexOf(u'R');
    return r < 0 ? box : box.left(r + 1).section(u'日', -1);
}

TEST_F(PrintPreviewTest, TheRaceOnDisplayThenTheWholeDayVenueByVenueOnThePaperOfTheSetting)
{
    insertDay();
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(rfpro::ShowForm(&window));
    QApplication::processEvents();
    window.ShowRaceOf(kNakayama, 11);
    ASSERT_EQ(window.chosenRace().number, 11);
    const QStringList handedOver = window.raceView().shown().horses;

    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    ASSERT_TRUE(menus.contains(u"妙味馬一覧(&V)"_s));
    EXPECT_EQ(menus.indexOf(u"印刷(&P)"_s), menus.indexOf(u"妙味馬一覧(&V)"_s) + 1) << menus.join(u' ').toStdString();

    const bool opened = preview(window, [this](rfpro::CardPreview_frm& dialog) {
        EXPECT_EQ(dialog.preview()->pageCount(), 1);
        EXPECT_EQ(dialog.range(), rfpro::CardPreview_frm::Range::Race);
        EXPECT_EQ(dialog.PaperBox->currentText(), u"A4 横"_s);
        const QPageLayout layout = dialog.printer()->pageLayout();
        EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
        EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);

        std::vector<rfpro::test::PdfPage> pages = printed(dialog);
        ASSERT_EQ(pages.size(), std::size_t(1));
        EXPECT_EQ(pages[0].size, QSizeF(842, 595));
        EXPECT_EQ(raceOf(pages[0], 18), u"中山11R"_s);
        const rfpro::CardLayout eighteen = rfpro::LayOutCard(18);
        const auto runners = rfpro::test::Race11Runners();
        for (std::size_t i = 0; i < runners.size(); ++i)
            EXPECT_EQ(pages[0].textIn(eighteen.columns[i].name), QString::fromUtf16(runners[i].name));

        // The whole day: 中山 1 to 12, then 京都 1 to 11.
        choose(dialog.RangeBox, 1);
        EXPECT_EQ(dialog.range(), rfpro::CardPreview_frm::Range::Day);
        EXPECT_EQ(dialog.preview()->pageCount(), 12 + 11);
        pages = printed(dialog);
        ASSERT_EQ(pages.size(), std::size_t(12 + 11));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const QString venue = p < 12 ? kNakayama : kKyoto;
            const int number = p < 12 ? int(p) + 1 : int(p) - 11;
            EXPECT_EQ(raceOf(pages[p], int(dialog.cards()[p].runners.size())),
                      venue + QString::number(number) + u'R');
        }

        // Another paper: the preview's pages and the stored setting follow.
        choose(dialog.PaperBox, 1);
        EXPECT_EQ(dialog.paper(), rfpro::PaperSize::B4);
        EXPECT_EQ(dialog.printer()->pageLayout().pageSize().id(), QPageSize::JisB4);
        EXPECT_EQ(dialog.printer()->pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(rfpro::ReadPaperSize(), rfpro::PaperSize::B4);
        EXPECT_EQ(dialog.preview()->pageCount(), 12 + 11);
        pages = printed(dialog);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0].size, QSizeF(1032, 729));
        EXPECT_EQ(raceOf(pages[0], 3), u"中山1R"_s);
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();

    // Reading the day's cards left the window on its race.
    EXPECT_EQ(window.chosenRace().venue, kNakayama);
    EXPECT_EQ(window.chosenRace().number, 11);
    EXPECT_TRUE(window.OptRace[10]->isChecked());
    EXPECT_EQ(window.raceView().shown().horses, handedOver);

    // The next preview starts on the paper chosen last.
    EXPECT_TRUE(preview(window, [](rfpro::CardPreview_frm& dialog) {
        EXPECT_EQ(dialog.PaperBox->currentText(), u"B4 横"_s);
        EXPECT_EQ(dialog.printer()->pageLayout().pageSize().id(), QPageSize::JisB4);
        EXPECT_EQ(dialog.preview()->pageCount(), 1);
    }));
}

TEST_F(PrintPreviewTest, WithNoRaceOnDisplayTheWholeDayIsPreviewed)
{
    insertDay();
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(rfpro::ShowForm(&window));
    QApplication::processEvents();
    ASSERT_EQ(window.chosenRace().number, 0);
    EXPECT_TRUE(preview(window, [](rfpro::CardPreview_frm& dialog) {
        EXPECT_EQ(dialog.range(), rfpro::CardPreview_frm::Range::Day);
        EXPECT_EQ(dialog.preview()->pageCount(), 12 + 11);
        // "このレース" cannot be chosen: there is none.
        auto* model = qobject_cast<QStandardItemModel*>(dialog.RangeBox->model());
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->item(0)->isEnabled());
    }));
    EXPECT_EQ(window.chosenRace().number, 0);
}

TEST_F(PrintPreviewTest, WithNoDayTheUserIsToldAndNoPreviewOpens)
{
    rfpro::MAIN_FRM window;
    ASSERT_TRUE(rfpro::ShowForm(&window));
    QApplication::processEvents();
    EXPECT_FALSE(preview(window, [](rfpro::CardPreview_frm&) {}));
    ASSERT_EQ(m_sink.texts.size(), 1);
    EXPECT_TRUE(m_sink.texts[0].contains(u"印刷するレースがありません"_s)) << m_sink.texts[0].toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
