// SPDX-License-Identifier: GPL-3.0-or-later
// The window 理論 over three recorded days: 標準 shows the history's figures, an edited weight
// recomputes at once, the fit fills in its weights and reports, and adopting records the choice.

#include "core/appstate.h"
#include "core/messages.h"
#include "history/figures.h"
#include "history/historyfixture.h"
#include "history/historyreport.h"
#include "support/recordingsink.h"
#include "theory/ownnumbers.h"
#include "theory/theorystore.h"
#include "ui/history/balancechart.h"
#include "ui/history/texttable.h"
#include "ui/theory/theorywindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QInputDialog>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::test::HistoryTest;

namespace {

// The row of the figures' table whose first two cells are these.
int rowOf(rfpro::TextTableModel& table, const QString& theory, const QString& type)
{
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.text(r, 0) == theory && table.text(r, 1) == type)
            return r;
    }
    return -1;
}

TEST_F(HistoryTest, TheWindowBackTestsAtEveryChangeBesideTheStandard)
{
    threeDays();
    rfpro::theory::Theory reverse{u"逆順"_s, {{u"馬番"_s, rfpro::theory::Transform::AsIs, {}, 1}}};
    QString error;
    ASSERT_TRUE(rfpro::theory::SaveTheory(reverse, &error));

    rfpro::frmRiron window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.TheoryList->count(), 2);
    EXPECT_EQ(window.TheoryList->item(0)->text(), u"標準（使用中）"_s);
    // 標準 alone, with the history's own figures.
    const auto history = rfpro::LoadHistory(this->history(), {});
    const auto total = rfpro::Summarize(history, rfpro::ScoreRaces(history), rfpro::Grouping::Type).back().figures;
    const int standardRow = rowOf(window.figures(), u"標準"_s, u"合計"_s);
    ASSERT_GE(standardRow, 0);
    EXPECT_EQ(window.figures().text(standardRow, 4), rfpro::FigureCells(total, true)[2]);
    EXPECT_FALSE(window.Terms->isEnabled()) << "標準 cannot be changed";

    window.selectTheory(u"逆順"_s);
    EXPECT_TRUE(window.Terms->isEnabled());
    const int mine = rowOf(window.figures(), u"逆順"_s, u"馬連"_s);
    ASSERT_GE(mine, 0);
    EXPECT_EQ(window.figures().text(mine, 5), u"1,230"_s) << "中山 1R's 2-5 in the reverse order";
    EXPECT_GE(rowOf(window.figures(), u"標準"_s, u"合計"_s), 0) << "標準 beside it";

    // A weight of -1 turns the order back to 標準's.
    window.Terms->item(0, 3)->setText(u"-1"_s);
    const int now = rowOf(window.figures(), u"逆順"_s, u"合計"_s);
    ASSERT_GE(now, 0);
    EXPECT_EQ(window.figures().text(now, 4), rfpro::FigureCells(total, true)[2]);
    // A condition that cannot be read is said, and nothing else changes.
    window.Terms->item(0, 2)->setText(u"天気=晴"_s);
    EXPECT_TRUE(window.Notes->text().contains(u"条件「天気」はありません"_s)) << window.Notes->text().toStdString();
    window.Terms->item(0, 2)->setText(QString());

    // The fit: trained on the first days, judged on the last.
    window.TrainFrom->setDate(QDate(2002, 1, 5));
    window.TrainTo->setDate(QDate(2002, 1, 6));
    window.TestFrom->setDate(QDate(2002, 1, 12));
    window.TestTo->setDate(QDate(2002, 1, 12));
    window.FitButton->click();
    const QString report = window.FitReport->toPlainText();
    EXPECT_TRUE(report.contains(u"推定した重み"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(u"予測勝率と実際の勝率"_s)) << report.toStdString();

    // The fitted weights are not saved yet: adopting asks, and saves them on yes, so that the card
    // uses what the table shows.
    const double fitted = window.currentTheory().terms[0].weight;
    rfpro::test::RecordingSink yes(rfpro::MsgAnswer::Yes);
    window.AdoptButton->click();
    ASSERT_EQ(yes.texts.size(), 1);
    EXPECT_EQ(yes.texts[0], u"理論「逆順」の変更を保存しますか？"_s);
    EXPECT_EQ(rfpro::theory::AdoptedTheory().theory, u"逆順"_s);
    EXPECT_EQ(window.TheoryList->item(1)->text(), u"逆順（使用中）"_s);
    const auto saved = rfpro::theory::FindTheory(u"逆順"_s, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    EXPECT_NEAR(saved->terms[0].weight, fitted, 1e-9);

    // Removing the theory in use says the card goes back to 標準, and it does.
    window.findChild<QPushButton*>(u"RemoveButton"_s)->click();
    ASSERT_EQ(yes.texts.size(), 2);
    EXPECT_TRUE(yes.texts[1].contains(u"出馬表は「標準」の順に戻ります"_s)) << yes.texts[1].toStdString();
    EXPECT_EQ(rfpro::theory::AdoptedTheory().theory, u"標準"_s);
    EXPECT_EQ(window.TheoryList->count(), 1);
}

// Changes made in the table are not lost unasked: leaving the theory or closing the window asks
// whether to save them; Cancel stays with them, No drops them, Yes saves them.
TEST_F(HistoryTest, ChangesInTheTableAreSavedDroppedOrKeptAsTheUserSays)
{
    threeDays();
    QString error;
    ASSERT_TRUE(rfpro::theory::SaveTheory({u"逆順"_s, {{u"馬番"_s, rfpro::theory::Transform::AsIs, {}, 1}}}, &error));
    const auto savedWeight = [&error] {
        const auto t = rfpro::theory::FindTheory(u"逆順"_s, &error);
        return t ? t->terms[0].weight : -99.0;
    };
    rfpro::frmRiron window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    window.selectTheory(u"逆順"_s);
    ASSERT_EQ(window.TheoryList->currentRow(), 1);

    const struct
    {
        rfpro::MsgAnswer answer;
        const char16_t* typed;
        int rowAfter;      // the theory on display after the user chose 標準
        double weightSaved; // 逆順's weight in its file
    } cases[] = {
        {rfpro::MsgAnswer::Cancel, u"2", 1, 1},
        {rfpro::MsgAnswer::No, u"2", 0, 1},
        {rfpro::MsgAnswer::Yes, u"3", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        window.TheoryList->setCurrentRow(1);
        window.Terms->item(0, 3)->setText(QString::fromUtf16(c.typed));
        rfpro::test::RecordingSink sink(c.answer);
        window.TheoryList->setCurrentRow(0);
        ASSERT_EQ(sink.texts.size(), 1);
        EXPECT_EQ(sink.texts[0], u"理論「逆順」の変更を保存しますか？"_s);
        EXPECT_EQ(window.TheoryList->currentRow(), c.rowAfter);
        EXPECT_EQ(window.currentTheory().name, c.rowAfter ? u"逆順"_s : u"標準"_s);
        EXPECT_DOUBLE_EQ(savedWeight(), c.weightSaved);
    }
    // Nothing changed, nothing asked.
    {
        rfpro::test::RecordingSink sink(rfpro::MsgAnswer::Cancel);
        window.TheoryList->setCurrentRow(1);
        window.TheoryList->setCurrentRow(0);
        window.TheoryList->setCurrentRow(1);
        EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join(u'\n').toStdString();
    }
    // Closing: Cancel keeps the window open, Yes saves and closes. Choosing the theory on display
    // again leaves its changed table as it is.
    window.Terms->item(0, 3)->setText(u"4"_s);
    window.selectTheory(u"逆順"_s);
    EXPECT_EQ(window.Terms->item(0, 3)->text(), u"4"_s);
    {
        rfpro::test::RecordingSink sink(rfpro::MsgAnswer::Cancel);
        window.reject();
        EXPECT_TRUE(window.isVisible());
    }
    {
        rfpro::test::RecordingSink sink(rfpro::MsgAnswer::Yes);
        window.reject();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(sink.texts.size(), 1);
    }
    EXPECT_DOUBLE_EQ(savedWeight(), 4);
}

// 「新規」 with the name of a theory that is there already refuses, and the theory stays as it was.
TEST_F(HistoryTest, ANewTheoryNeverWritesOverAnother)
{
    threeDays();
    QString error;
    ASSERT_TRUE(rfpro::theory::SaveTheory({u"逆順"_s, {{u"馬番"_s, rfpro::theory::Transform::AsIs, {}, 1}}}, &error));
    rfpro::frmRiron window;
    ASSERT_TRUE(window.Form_Load());
    window.selectTheory(u"標準"_s);
    rfpro::test::RecordingSink sink;
    for (const QString& name : {u"逆順"_s, u"標準"_s}) {
        QTimer::singleShot(0, [name] {
            if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                input->setTextValue(name);
                input->accept();
            }
        });
        window.findChild<QPushButton*>(u"NewButton"_s)->click();
        ASSERT_FALSE(sink.texts.isEmpty());
        EXPECT_TRUE(sink.texts.back().startsWith(u"「"_s + name + u"」は"_s) || sink.texts.back().startsWith(u"理論「"_s + name + u"」は"_s))
            << sink.texts.back().toStdString();
        EXPECT_TRUE(sink.texts.back().endsWith(u"別の名前を付けてください。"_s)) << sink.texts.back().toStdString();
    }
    const auto kept = rfpro::theory::FindTheory(u"逆順"_s, &error);
    ASSERT_TRUE(kept) << error.toStdString();
    EXPECT_EQ(kept->terms[0].name, u"馬番"_s);
    EXPECT_EQ(window.TheoryList->count(), 2);
}

// The dates are typed as in 成績・収支: a click on the day selects it, the digits replace it, and
// Return takes the date, in the range and on the fit's page; Return in a date or the shape neither
// closes the window nor presses a button (it used to ask for a new theory's name).
TEST_F(HistoryTest, TypingADateTakesTheDigitsTypedAndReturnPressesNothing)
{
    threeDays();
    rfpro::frmRiron window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    // A dialog opened by Return would wait for an answer: close it and say so.
    QStringList opened;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->windowTitle() != u"理論"_s) {
            opened << modal->windowTitle();
            modal->close();
        }
    });
    guard.start(50);

    auto* tabs = window.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    for (QDateEdit* edit : {window.DateTo, window.TrainFrom}) {
        tabs->setCurrentWidget(edit == window.TrainFrom ? window.FitButton->parentWidget() : tabs->widget(0));
        QApplication::processEvents();
        edit->setDate(QDate(2002, 1, 5));
        auto* line = edit->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        const QPoint at(line->contentsMargins().left() + 3 + line->fontMetrics().horizontalAdvance(u"2002/01/"_s),
                        line->height() / 2);
        QTest::mouseClick(line, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::keyClicks(line, u"12"_s);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(edit->date(), QDate(2002, 1, 12)) << line->text().toStdString();
        EXPECT_TRUE(window.isVisible()) << "Return closed the window";
    }
    window.ShapeText->setFocus();
    QTest::keyClick(window.ShapeText, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "Return closed the window";
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u", "_s).toStdString();
    EXPECT_EQ(window.TheoryList->count(), 1) << "no theory was added";

    // From after to: said as 成績・収支 says it, with nothing shown for it.
    window.DateFrom->setDate(QDate(2002, 1, 13));
    window.DateTo->setDate(QDate(2002, 1, 6));
    EXPECT_TRUE(window.Notes->text().contains(u"開始日（--from）が終了日（--to）より後です。"_s)) << window.Notes->text().toStdString();
    EXPECT_EQ(window.figures().rowCount(), 0);
    EXPECT_EQ(window.Chart->seriesCount(), 0);
}

// Own numbers from the window: a file with a fault is refused whole and says where; a good one's
// column is a term at once, in every row's list, and a theory of it back-tests.
TEST_F(HistoryTest, OwnNumbersImportedFromTheWindowBecomeTerms)
{
    threeDays();
    rfpro::frmRiron window;
    ASSERT_TRUE(window.Form_Load());
    QTemporaryDir files;
    const auto write = [&files](const char* name, const QString& text) {
        QFile file(files.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    };
    rfpro::test::RecordingSink sink;
    EXPECT_FALSE(window.importNumbers(write("bad.csv", u"レースコード,馬番,スピード\n062002010501,1,50\n062002010501,9,51\n"_s)));
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_TRUE(sink.texts[0].contains(u"bad.csv: 3 行目: 馬番 9 はこのレースの出走馬にありません"_s)) << sink.texts[0].toStdString();
    EXPECT_TRUE(sink.texts[0].contains(u"何も取り込んでいません"_s));
    EXPECT_FALSE(QFileInfo::exists(rfpro::gAppPath + QString::fromUtf16(rfpro::theory::kOwnNumbersFolder) + u"/bad.csv"_s));

    window.selectTheory(u"標準"_s);
    ASSERT_TRUE(window.importNumbers(write("speed.csv", u"レースコード,馬番,スピード\n062002010501,1,50\n062002010501,2,51\n"_s)));
    EXPECT_EQ(sink.texts.size(), 1) << sink.texts.join(u'\n').toStdString();
    EXPECT_TRUE(window.Notes->text().contains(u"スピード"_s)) << window.Notes->text().toStdString();
    auto* names = qobject_cast<QComboBox*>(window.Terms->cellWidget(0, 0));
    ASSERT_TRUE(names);
    EXPECT_GE(names->findText(u"スピード"_s), 0);
    rfpro::theory::Theory speed{u"速さ"_s, {{u"スピード"_s, rfpro::theory::Transform::AsIs, {}, 1}}};
    QString error;
    ASSERT_TRUE(rfpro::theory::SaveTheory(speed, &error));
    rfpro::frmRiron again;
    ASSERT_TRUE(again.Form_Load());
    again.selectTheory(u"速さ"_s);
    EXPECT_TRUE(again.Notes->text().contains(u"計算できないレース"_s)) << again.Notes->text().toStdString();
    EXPECT_GE(rowOf(again.figures(), u"速さ"_s, u"合計"_s), 0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rfpro::test::RecordingSink sink;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
