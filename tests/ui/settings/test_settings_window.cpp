// SPDX-License-Identifier: GPL-3.0-or-later
// The window 設定: it shows and writes the settings file the commands read, refuses a wrong field
// by its name, and its 接続テスト says why the service cannot be reached.

#include "analysis/oddsgap.h"
#include "core/appstate.h"
#include "core/settings.h"
#include "print/paper.h"
#include "service/servicehttp.h"
#include "support/appfolder.h"
#include "support/recordingsink.h"
#include "ui/settings/settingswindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// gtest builds a new fixture for each test, so each test gets its own application folder and a
// sink that records the texts of the window's messages.
class SettingsWindowTest : public ::testing::Test
{
protected:
    rfpro::test::AppFolder m_folder;
    rfpro::test::RecordingSink m_sink;
};

TEST_F(SettingsWindowTest, ShowsAndWritesWhatTheCommandsRead)
{
    rfpro::WriteSetting(u"Service"_s, u"Host"_s, u"ipat.example:8443"_s);
    rfpro::WriteSetting(u"Analysis"_s, u"UnderratedRatio"_s, u"2"_s);
    rfpro::Settei_frm window;
    EXPECT_EQ(window.txtHost->text(), u"ipat.example:8443"_s);
    EXPECT_EQ(window.txtUnderrated->text(), u"2"_s);
    // Only Host and UnderratedRatio were written, so 0.67 and A4 are what the window shows for the
    // settings not set.
    EXPECT_EQ(window.txtOverrated->text(), u"0.67"_s);
    EXPECT_EQ(window.cboPaper->currentText(), u"A4"_s);
    EXPECT_EQ(window.lblAppFolder->text(), QDir::toNativeSeparators(rfpro::gAppPath));

    const QString ca = m_folder.root() + u"/ca.pem"_s;
    // An empty file is enough here; a later case shows that a missing certificate file is refused.
    QFile(ca).open(QIODevice::WriteOnly);
    // The spaces are trimmed: the saved host is demo.example.
    window.txtHost->setText(u" demo.example "_s);
    window.txtCaFile->setText(ca);
    window.txtProxy->setText(u"none"_s);
    window.txtTimeout->setText(u"45"_s);
    window.txtUnderrated->setText(u"1.8"_s);
    window.txtOverrated->setText(u"0.5"_s);
    window.cboPaper->setCurrentText(u"B4"_s);
    window.show();
    QTest::keyClick(window.txtTimeout, Qt::Key_Return); // Return is OK
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    // Read back through the readers the commands use, not through the window.
    const rfpro::ServiceSettings saved = rfpro::ReadServiceSettings();
    EXPECT_EQ(saved.host, u"demo.example"_s);
    EXPECT_EQ(saved.caFile, ca);
    EXPECT_EQ(saved.proxy, u"none"_s);
    EXPECT_EQ(saved.timeout, u"45"_s);
    const rfpro::GapThresholds gap = rfpro::ReadGapThresholds();
    EXPECT_DOUBLE_EQ(gap.underrated, 1.8);
    EXPECT_DOUBLE_EQ(gap.overrated, 0.5);
    EXPECT_EQ(rfpro::ReadPaperSize(), rfpro::PaperSize::B4);
}

TEST_F(SettingsWindowTest, AWrongFieldIsNamedAndNothingIsWritten)
{
    const struct
    {
        // A pointer to member, so one table can pick any of the window's line edits.
        QLineEdit* rfpro::Settei_frm::*field;
        const char16_t* value;
        const char16_t* named;
    } cases[] = {
        {&rfpro::Settei_frm::txtHost, u"https://ipat.example/", u"「接続先」"},
        {&rfpro::Settei_frm::txtHost, u"ipat.example/p?x=1", u"「接続先」"},
        {&rfpro::Settei_frm::txtCaFile, u"/no/such/ca.pem", u"「証明書ファイル」"},
        {&rfpro::Settei_frm::txtProxy, u"proxy.example", u"「プロキシ」"},
        {&rfpro::Settei_frm::txtTimeout, u"0", u"「タイムアウト（秒）」"},
        {&rfpro::Settei_frm::txtTimeout, u"十", u"「タイムアウト（秒）」"},
        {&rfpro::Settei_frm::txtUnderrated, u"-1", u"「妙味あり」"},
        {&rfpro::Settei_frm::txtOverrated, u"abc", u"「過剰人気」"},
    };
    for (const auto& c : cases) {
        // A new window for each case, so the one wrong field is the only wrong field.
        rfpro::Settei_frm window;
        (window.*c.field)->setText(QString::fromUtf16(c.value));
        m_sink.texts.clear();
        // accept() runs the checks directly; a refusal leaves one message that starts with the
        // field's label, and the dialog is not accepted.
        window.accept();
        ASSERT_EQ(m_sink.texts.size(), 1) << QString::fromUtf16(c.value).toStdString();
        EXPECT_TRUE(m_sink.texts[0].startsWith(QString::fromUtf16(c.named))) << m_sink.texts[0].toStdString();
        EXPECT_NE(window.result(), QDialog::Accepted);
    }
    // No case wrote anything: the default passed to ReadSetting comes back because the key is
    // absent.
    EXPECT_TRUE(rfpro::ReadServiceSettings().host.isEmpty());
    EXPECT_EQ(rfpro::ReadSetting(u"Analysis"_s, u"UnderratedRatio"_s, u"unset"_s), u"unset"_s);
}

TEST_F(SettingsWindowTest, TheConnectionTestSaysWhyTheServiceIsNotReached)
{
    // A port nobody listens on: taken, then freed.
    quint16 port = 0;
    {
        // The server closes when it leaves this scope, so its port is free and a connection to it
        // is refused.
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    rfpro::Settei_frm window;
    window.txtHost->setText(u"127.0.0.1:"_s + QString::number(port));
    window.txtTimeout->setText(u"5"_s);
    // The label is read right after the call, so the test's outcome is on it when testConnection
    // returns.
    window.testConnection();
    EXPECT_TRUE(window.lblTest->text().contains(u"拒否"_s)) << window.lblTest->text().toStdString();
    EXPECT_TRUE(window.lblTest->text().contains(u"Host"_s)) << window.lblTest->text().toStdString();
    // The test uses the window's values and writes nothing.
    EXPECT_TRUE(rfpro::ReadServiceSettings().host.isEmpty());

    // An empty host is named by its field label, as the refused fields above are.
    window.txtHost->clear();
    window.testConnection();
    EXPECT_TRUE(window.lblTest->text().startsWith(u"「接続先」"_s)) << window.lblTest->text().toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // The QApplication must exist before any test makes a widget.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
