#include "core/appstate.h"
#include "core/settings.h"
#include "support/appfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    rfpro::test::AppFolder m_folder;
};

TEST(ScreenFactor, FromLogicalDpi)
{
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(96), 15);
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(120), 12);
    EXPECT_EQ(rfpro::twipsPerPixelForDpi(144), 10);
}

TEST(Paths, TrailingSeparator)
{
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/"_s), u"/"_s);
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/opt/rfpro"_s), u"/opt/rfpro/"_s);
    EXPECT_EQ(rfpro::withTrailingSeparator(u"/opt/rfpro/"_s), u"/opt/rfpro/"_s);
}

TEST_F(CoreTest, SettingsRoundTripAndDefaults)
{
    EXPECT_EQ(rfpro::ReadInetId(), u"0"_s);
    EXPECT_EQ(rfpro::ReadZid(), QString());
    EXPECT_EQ(rfpro::DatabasePassword(), u"tavira3"_s);
    rfpro::SaveInetId(u"AB12345'6"_s);
    rfpro::SaveZid(u"w-value"_s);
    EXPECT_EQ(rfpro::ReadInetId(), u"AB12345'6"_s);
    EXPECT_EQ(rfpro::ReadZid(), u"w-value"_s);

    const QString file = rfpro::SettingsFilePath();
    EXPECT_TRUE(file.startsWith(m_folder.root()));
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    QSettings raw(file, QSettings::IniFormat);
    EXPECT_EQ(raw.value(u"ID/ID"_s).toString(), u"AB12345'6"_s);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
