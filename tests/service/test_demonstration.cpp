// The demonstration service as a user runs it: --configure points rfpro at it with a CA file that
// outlives it, says where the settings are, and gives the settings back when it stops.

#include "servicefixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Demonstration, ConfigureWritesLastingSettingsAndRestoresThemAtTheEnd)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString appDir = home.filePath(u"app"_s);
    ASSERT_TRUE(QDir().mkpath(appDir));
    ASSERT_TRUE(QFile::copy(rfpro::test::SampleDayEnvironment::database(), appDir + u"/rfioPro.mdb"_s));
    const QString settingsFile = home.filePath(u"config/rfpro/rfpro.ini"_s);
    {
        QSettings earlier(settingsFile, QSettings::IniFormat);
        earlier.setValue(u"Service/Host"_s, u"ipat.example"_s);
        earlier.setValue(u"Service/CaFile"_s, u""_s);
    }

    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(RFPRO_FAKESERVICE), {u"--app-dir"_s, appDir, u"--configure"_s});
    QString said;
    while (!said.contains(u"INET-ID"_s) && demo.waitForReadyRead(30000))
        said += QString::fromUtf8(demo.readAllStandardOutput());
    ASSERT_TRUE(said.contains(u"INET-ID"_s)) << said.toStdString() << demo.readAllStandardError().toStdString();
    EXPECT_TRUE(said.contains(u"([Service] in "_s + settingsFile + u"), written"_s)) << said.toStdString();

    const QString caFile = appDir + u"/fakeservice-ca.pem"_s;
    {
        QSettings written(settingsFile, QSettings::IniFormat);
        EXPECT_TRUE(written.value(u"Service/Host"_s).toString().startsWith(u"127.0.0.1:"_s));
        EXPECT_EQ(written.value(u"Service/CaFile"_s).toString(), caFile);
    }
    EXPECT_TRUE(QFile::exists(caFile));

    demo.terminate(); // as Ctrl+C or a shutdown ends it
    ASSERT_TRUE(demo.waitForFinished(30000));
    said += QString::fromUtf8(demo.readAllStandardOutput());
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(said.contains(u"restored"_s)) << said.toStdString();
    QSettings restored(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(restored.value(u"Service/Host"_s).toString(), u"ipat.example"_s);
    EXPECT_EQ(restored.value(u"Service/CaFile"_s).toString(), QString());
}

} // namespace
