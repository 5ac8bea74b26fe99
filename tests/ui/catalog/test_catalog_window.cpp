// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue window: a day imported after "はい" and nothing without it, and a failed step
// reported with the window left open.

#include "core/appstate.h"
#include "db/database.h"
#include "dayimportfixture.h"
#include "import/dayimport.h"
#include "support/recordingsink.h"
#include "ui/catalog/catalogwindow.h"
#include "ui/forms/desktop.h"
#include "ui/forms/forms.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/gridview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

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

// The day under the cursor is described by its date and venues, read from the archive without
// touching the working folder; an empty archive folder is named, with a button that opens it.
TEST_F(DayImportTest, TheCatalogueDescribesEachDayAndNamesAnEmptyFolder)
{
    {
        rfpro::DataSiji_frm empty;
        ASSERT_TRUE(empty.Form_Load());
        EXPECT_TRUE(empty.openFolder->isVisibleTo(&empty));
        EXPECT_TRUE(empty.emptyText->text().contains(rfpro::RaceArchiveFolder())) << empty.emptyText->text().toStdString();
        EXPECT_TRUE(empty.emptyText->text().contains(u"hbYYMMDD.LZH"_s));
        EXPECT_TRUE(empty.panelText->text().isEmpty());
    }
    supplySampleArchives();
    rfpro::DataSiji_frm window;
    ASSERT_TRUE(window.Form_Load());
    EXPECT_FALSE(window.openFolder->isVisibleTo(&window));
    EXPECT_EQ(window.panelText->text(), u"2002年1月5日（土）\n中山・京都・小倉"_s);
    EXPECT_EQ(window.archiveSummary(1), u"2002年1月5日（土）　中山・京都・小倉"_s); // the tooltip
    EXPECT_EQ(window.archiveSummary(2), QString()); // below the last archive
    EXPECT_TRUE(QDir(rfpro::gAppPath + u"dat"_s).isEmpty());
    // A name that is no date, and an archive that cannot be read, still get a line.
    EXPECT_FALSE(rfpro::RaceArchiveDate(u"hbXYZ.LZH"_s).isValid());
    EXPECT_EQ(rfpro::RaceArchiveSummary(u"hb991231.LZH"_s), u"2099年12月31日（木）　開催場は読めません"_s);
}

// The real message box, as the program shows it: its standard buttons speak Japanese whatever
// the locale.
// The newest day is under the cursor when the catalogue opens: Return (or Space) imports it.
TEST_F(DayImportTest, TheCatalogueImportsTheDayUnderTheCursorByReturn)
{
    supplySampleArchives();
    rfpro::DataSiji_frm window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    QApplication::setActiveWindow(&window);
    window.Spread1->setFocus();
    rfpro::test::RecordingSink yes(rfpro::MsgAnswer::Yes);
    QTest::keyClick(window.Spread1, Qt::Key_Return);
    ASSERT_EQ(yes.texts.size(), 1);
    EXPECT_TRUE(yes.texts[0].startsWith(u"hb020105.LZH"_s));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_GT(count(u"SELECT count(*) FROM W_DEN1"_s), 0);
}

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

// Compaction comes after the day is in: one that fails is reported as such, and the day is
// shown all the same.
TEST_F(DayImportTest, AFailedCompactionIsReportedAndTheImportedDayStays)
{
    supplySampleArchives();
    rfpro::gDb->execute(u"INSERT INTO MY_data(区分, CODE, ランク, ポイント) VALUES(1, 'H', 1, 5)"_s);
    // A read left in the middle on the program's own connection: the day can be written, but
    // the database cannot be rebuilt under it.
    rfpro::db::Statement reading(*rfpro::gDb, u"SELECT * FROM MY_data"_s);
    ASSERT_TRUE(reading.step());
    rfpro::DataSiji_frm window;
    ASSERT_TRUE(window.Form_Load());
    rfpro::test::RecordingSink yes(rfpro::MsgAnswer::Yes);
    window.Spread1_Click(1, 1);
    ASSERT_EQ(yes.texts.size(), 2);
    EXPECT_TRUE(yes.texts[1].startsWith(u"開催日のデータは読み込みました。\nデータベースの最適化に失敗しました。"_s))
        << yes.texts[1].toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(rfpro::gNeedReload);
    ASSERT_TRUE(rfpro::gDb);
    EXPECT_EQ(count(u"SELECT count(*) FROM MY_data"_s), 1);
    EXPECT_GT(count(u"SELECT count(*) FROM W_DEN2 WHERE WP > 0"_s), 0);
}

// What the catalogue looks like under the desktop language this program was started with: its
// picture saved to `picture`, and the geometry and faces of its parts, one line each.
QStringList DrawCatalogue(const QString& picture)
{
    rfpro::test::AppFolder folder;
    folder.supplyDatabase(QStringLiteral(RFPRO_SUPPLIED_DB));
    rfpro::OpenDb(); // the list's stored layout
    QDir().mkpath(rfpro::gAppPath + u"翠馬路データ"_s);
    QFile::copy(QStringLiteral(RFPRO_SAMPLE_DIR) + u"/hb020105.LZH"_s, rfpro::gAppPath + u"翠馬路データ/hb020105.LZH"_s);
    rfpro::DataSiji_frm window;
    window.Form_Load();
    window.clientArea()->setFixedSize(rfpro::ClientSizeFor(window.objectName()));
    window.adjustSize();
    window.show();
    QStringList lines;
    for (QWidget* part : window.findChildren<QWidget*>()) {
        if (!part->isVisible())
            continue;
        const QRect at = part->geometry();
        lines << part->metaObject()->className() + u' ' + part->objectName() + u' '
                     + QString::number(at.x()) + u',' + QString::number(at.y()) + u' ' + QString::number(at.width())
                     + u'x' + QString::number(at.height()) + u' '
                     // The face's name is given in the desktop's language; its pitch and measure are not.
                     + (QFontInfo(part->font()).fixedPitch() ? u"fixed "_s : u"proportional "_s)
                     + QString::number(QFontMetricsF(part->font()).horizontalAdvance(u"hb020105.LZH 戻る"_s)) + u' '
                     + QString::number(part->font().pointSizeF());
    }
    const rfpro::GridView& list = *window.Spread1;
    lines << u"list column "_s + QString::number(list.columnWidth(0)) + u" of "_s
                 + QString::number(list.viewport()->width());
    window.grab().save(picture);
    rfpro::gDb.reset();
    return lines;
}

// The catalogue under an English and a Japanese desktop: the same faces, the same geometry, the
// same picture, and its list's one column as wide as the list up to the scroll bar.
TEST(CatalogueLooks, TheSameWhateverTheDesktopLanguage)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    QStringList seen[2];
    QImage drawn[2];
    const char* const languages[2] = {"C.UTF-8", "ja_JP.UTF-8"};
    for (int k = 0; k < 2; ++k) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"})
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(languages[k]));
        environment.remove(u"LANGUAGE"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        const QString picture = pictures.filePath(QString::fromLatin1(languages[k]) + u".png"_s);
        environment.insert(u"RFPRO_DRAW_CATALOGUE"_s, picture);
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(probe.waitForFinished(60000));
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        seen[k] = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_TRUE(drawn[k].load(picture)) << languages[k];
    }
    EXPECT_EQ(seen[0], seen[1]) << seen[0].join(u'\n').toStdString() << "\n---\n" << seen[1].join(u'\n').toStdString();
    EXPECT_TRUE(seen[0].filter(u" fixed "_s).isEmpty()) << seen[0].join(u'\n').toStdString();
    const QStringList column = seen[0].filter(u"list column"_s);
    ASSERT_EQ(column.size(), 1);
    const QStringList widths = column[0].split(u' ');
    EXPECT_NEAR(widths[2].toInt(), widths[4].toInt(), 1) << column[0].toStdString();
    EXPECT_EQ(drawn[0], drawn[1]);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rfpro::PrepareDesktop();
    if (const QString picture = qEnvironmentVariable("RFPRO_DRAW_CATALOGUE"); !picture.isEmpty()) {
        std::printf("%s\n", DrawCatalogue(picture).join(u'\n').toUtf8().constData());
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
