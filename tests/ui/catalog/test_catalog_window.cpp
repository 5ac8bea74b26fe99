// The catalogue window: a day imported after "はい" and nothing without it, and a failed step
// reported with the window left open.

#include "core/appstate.h"
#include "dayimportfixture.h"
#include "support/recordingsink.h"
#include "ui/catalog/catalogwindow.h"
#include "ui/forms/desktop.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/gridview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::test::DayImportTest;

namespace {

TEST_F(DayImportTest, TheCatalogueImportsAConfirmedDayAndNothingWithoutConfirmation)
{
    supplySampleArchives();
    rfpro::DataSiji_frm window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_EQ(window.windowTitle(), u"出馬表読込"_s);
    EXPECT_FALSE(rfpro::gNeedReload);
    EXPECT_EQ(rfpro::GetCellText(*window.Spread1->cellModel(), 1, 1), u"hb020105.LZH"_s);

    {
        rfpro::test::RecordingSink no(rfpro::MsgAnswer::No);
        window.Spread1_Click(1, 1);
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_EQ(no.texts[0], u"hb020105.LZH　データの表示を行います。\nよろしいですか？\n"_s);
        EXPECT_EQ(no.titles[0], u"データ表示確認"_s);
        window.Spread1_Click(1, 2); // below the last name: nothing
        EXPECT_EQ(no.texts.size(), 1);
    }
    EXPECT_TRUE(QDir(rfpro::gAppPath + u"dat"_s).isEmpty());
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1"_s), 0);

    rfpro::test::RecordingSink yes(rfpro::MsgAnswer::Yes);
    window.Spread1_Click(1, 1);
    EXPECT_EQ(yes.texts.size(), 1) << yes.texts.join(u'\n').toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(rfpro::gNeedReload);
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1"_s), 35);
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1 WHERE パターン IS NULL"_s), 0);
    EXPECT_EQ(window.panelText->text(), u"35R目を作成中"_s);
}

// The real message box, as the program shows it: its standard buttons speak Japanese whatever
// the locale.
TEST_F(DayImportTest, TheConfirmationAsksWithJapaneseButtons)
{
    ASSERT_TRUE(rfpro::InstallQtTranslation());
    supplySampleArchives();
    rfpro::DataSiji_frm window;
    ASSERT_TRUE(window.Form_Load());
    rfpro::MessageBoxSink boxes;
    rfpro::MessageSink* previous = rfpro::SetMessageSink(&boxes);
    QStringList buttons;
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text().remove(u'&');
        box->button(QMessageBox::No)->click();
    });
    window.Spread1_Click(1, 1);
    rfpro::SetMessageSink(previous);
    EXPECT_TRUE(text.startsWith(u"hb020105.LZH　データの表示を行います。"_s)) << text.toStdString();
    buttons.sort();
    ASSERT_EQ(buttons.size(), 2);
    // "はい(Y)" and "いいえ(N)": the Japanese captions with their access keys.
    EXPECT_TRUE(buttons[0].startsWith(u"いいえ"_s)) << buttons.join(u' ').toStdString();
    EXPECT_TRUE(buttons[1].startsWith(u"はい"_s)) << buttons.join(u' ').toStdString();
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1"_s), 0); // いいえ: nothing imported
}

TEST_F(DayImportTest, AFailedCompactionIsReportedAndLeavesTheDatabaseAndTheWindow)
{
    supplySampleArchives();
    rfpro::gDb->execute(u"INSERT INTO MY_data(区分, CODE, ランク, ポイント) VALUES(1, 'H', 1, 5)"_s);
    ASSERT_TRUE(QDir().mkpath(rfpro::gAppPath + u"rfioTMP.mdb"_s)); // a folder where the copy must go
    rfpro::DataSiji_frm window;
    ASSERT_TRUE(window.Form_Load());
    rfpro::test::RecordingSink yes(rfpro::MsgAnswer::Yes);
    window.Spread1_Click(1, 1);
    ASSERT_EQ(yes.texts.size(), 2);
    EXPECT_TRUE(yes.texts[1].contains(u"データベースの最適化"_s)) << yes.texts[1].toStdString();
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_FALSE(rfpro::gNeedReload);
    ASSERT_TRUE(rfpro::gDb);
    EXPECT_EQ(count(u"SELECT count(*) FROM MY_data"_s), 1);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
