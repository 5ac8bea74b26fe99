// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "core/files.h"
#include "core/settings.h"
#include "support/appfolder.h"
#include "support/filemode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CoreTest : public ::testing::Test
{
protected:
    // Any test in this fixture stops before its body if the folder could not be prepared.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Provides the root that the settings file is expected to lie under and that the test paths
    // are built from.
    rfpro::test::AppFolder m_folder;
};

TEST(ScreenFactor, FromLogicalDpi)
{
    // A twip is 1/1440 inch, so 1440 / 96 = 15, 1440 / 120 = 12 and 1440 / 144 = 10.
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(96), 15);
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(120), 12);
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(144), 10);
}

TEST(Paths, TrailingSeparator)
{
    // A lone root keeps its single separator, and a path that already ends in one gets no second.
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/"_s), u"/"_s);
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/opt/rfpro"_s), u"/opt/rfpro/"_s);
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/opt/rfpro/"_s), u"/opt/rfpro/"_s);
}

TEST_F(CoreTest, SettingsRoundTripAndDefaults)
{
    // Before anything is saved, the readers return their defaults.
    EXPECT_EQ(rfpro::ReadInetId(), u"0"_s);
    EXPECT_EQ(rfpro::ReadZid(), QString());
    EXPECT_EQ(rfpro::DatabasePassword(), u"tavira3"_s);
    // The apostrophe checks that a quote survives saving and reading back.
    rfpro::SaveInetId(u"AB12345'6"_s);
    rfpro::SaveZid(u"w-value"_s);
    EXPECT_EQ(rfpro::ReadInetId(), u"AB12345'6"_s);
    EXPECT_EQ(rfpro::ReadZid(), u"w-value"_s);

    const QString file = rfpro::SettingsFilePath();
    EXPECT_TRUE(file.startsWith(m_folder.root()));
    // No group or other read or write bit may be set on the settings file.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QSettings raw(file, QSettings::IniFormat);
    // Read straight from the INI file, the value sits under group ID, key ID.
    EXPECT_EQ(raw.value(u"ID/ID"_s).toString(), u"AB12345'6"_s);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A failed read yields a marker, so it can never equal the expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}


// A copy of the user's data is whole or absent, and for the user's eyes only.
TEST_F(CoreTest, PrivateCopiesAreWholeAndOwnerOnly)
{
    const QString source = m_folder.root() + u"/template.mdb"_s;
    const QString target = m_folder.root() + u"/user/rfioPro.mdb"_s;
    const QByteArray data(200 * 1024, 'x'); // more than one buffer
    ASSERT_TRUE(writeFile(source, data + "end"));
    // Group and others may read the source, so the 0600 checked later shows the mode is not copied
    // from it.
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QDir().mkpath(m_folder.root() + u"/user"_s));

    QString error;
    ASSERT_TRUE(rfpro::CopyFilePrivately(source, target, &error)) << error.toStdString();
    EXPECT_EQ(readFile(target), data + "end");
    EXPECT_EQ(rfpro::test::FileMode(target), 0600u);

    // An existing file is replaced; a missing source leaves the target and no leftover.
    ASSERT_TRUE(writeFile(source, "newer"));
    ASSERT_TRUE(rfpro::CopyFilePrivately(source, target, &error));
    EXPECT_EQ(readFile(target), QByteArray("newer"));
    EXPECT_FALSE(rfpro::CopyFilePrivately(source + u".gone"_s, target, &error));
    EXPECT_TRUE(error.contains(u"template.mdb.gone"_s)) << error.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("newer"));
    EXPECT_FALSE(rfpro::CopyFilePrivately(source, m_folder.root() + u"/none/x.mdb"_s, &error));
    EXPECT_TRUE(error.contains(u"/none/x.mdb"_s)) << error.toStdString();
    // Only the target remains, so neither failure left a partial or scratch file.
    EXPECT_EQ(QDir(m_folder.root() + u"/user"_s).entryList(QDir::Files), QStringList{u"rfioPro.mdb"_s});

    const QString nested = m_folder.root() + u"/home/.local/share/rfpro"_s;
    ASSERT_TRUE(rfpro::MakePrivatePath(nested));
    EXPECT_EQ(rfpro::test::FileMode(nested), 0700u);
    // The intermediate folders made on the way are 0700 as well.
    EXPECT_EQ(rfpro::test::FileMode(m_folder.root() + u"/home/.local"_s), 0700u);
    EXPECT_TRUE(rfpro::MakePrivatePath(nested)); // already there
    // A path below a regular file cannot be made.
    EXPECT_FALSE(rfpro::MakePrivatePath(source + u"/below-a-file"_s));
}

// The guide in the application folder wins; else the program's own is used.
TEST_F(CoreTest, HelpFileFromTheApplicationFolderOrTheProgramsOwn)
{
    const QString share = rfpro::withTrailingSeparator(m_folder.root() + u"/share"_s);
    ASSERT_TRUE(QDir().mkpath(share));
    // With no share folder set, the application folder's path is returned even though no file is
    // there.
    EXPECT_EQ(rfpro::HelpFilePath(), rfpro::gAppPath + u"RuferioPro.html"_s); // no program folder known
    rfpro::gSharePath = share;
    EXPECT_EQ(rfpro::HelpFilePath(), share + u"RuferioPro.html"_s);
    ASSERT_TRUE(writeFile(rfpro::gAppPath + u"RuferioPro.html"_s, "<html/>"));
    // Once the file exists in the application folder, that one wins.
    EXPECT_EQ(rfpro::HelpFilePath(), rfpro::gAppPath + u"RuferioPro.html"_s);
    // Cleared so that later tests see no share folder.
    rfpro::gSharePath.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
