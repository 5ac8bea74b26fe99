// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/lzh.h"

#include "lzhwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rfpro::test::LzhArchive;
using rfpro::test::LzhMember;

namespace {

QString CommandLine(const QString& archive, const QString& folder)
{
    // Builds the one command line CallUnlha accepts, E -yc "archive" "folder", with single spaces
    // between the parts; out() ends in '/', and the same line with that slash dropped is refused
    // as a bad command.
    return u"E -yc \""_s + archive + u"\" \""_s + folder + u"\""_s;
}

// Everything in a folder, hidden files included, so a left-over temporary file shows.
QStringList Entries(const QString& folder)
{
    // Sorted by name, so a test can compare the result with a list written in that order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns false if opening, writing all bytes or flushing fails; with the default mtime of -1 the
// file keeps the time of writing. Otherwise mtime counts seconds since the epoch in UTC.
bool WriteFile(const QString& path, const QByteArray& bytes, qint64 mtime = -1)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    // The time is set while the file is still open, after the flush.
    return mtime < 0 || f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime, Qt::UTC), QFileDevice::FileModificationTime);
}

// A directory extension header's bytes: the parts of the path separated by 0xFF.
QByteArray Folder(QByteArray path) { return path.replace('/', '\xff'); }

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so it never compares equal to an expected empty or
    // short content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

qint64 MTime(const QString& path) { return QFileInfo(path).lastModified().toSecsSinceEpoch(); }

// Each test extracts from <root>/archive.lzh into <root>/dat/, so a name that escapes the
// output folder lands in <root>, where it shows.
class LzhTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every path below lies inside this temporary folder, so nothing a test extracts can reach
        // the rest of the disk unseen.
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(out()));
    }

    // Ends in '/', so out() and archivePath() just append their names.
    QString root() const { return m_root.path() + u'/'; }
    QString out() const { return root() + u"dat/"_s; }
    QString archivePath() const { return root() + u"archive.lzh"_s; }

    // Writes the archive and extracts it; the reason of a failure goes to m_error.
    bool extract(const QByteArray& archive)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(WriteFile(archivePath(), archive));
        m_error.clear();
        return rfpro::ExtractArchive(archivePath(), out(), &m_error);
    }

    QTemporaryDir m_root;
    QString m_error;
};

TEST_F(LzhTest, RealLh5ArchiveKeepsNamesContentsAndTimes)
{
    // The test needs a real archiver, so it is skipped where jlha cannot be found on the path.
    const QString jlha = QStandardPaths::findExecutable(u"jlha"_s);
    if (jlha.isEmpty())
        GTEST_SKIP() << "jlha is not installed";

    // Record files in capitals, as the data service names them, each with its own time.
    const QString src = root() + u"src/"_s;
    ASSERT_TRUE(QDir().mkpath(src));
    const QStringList names = { u"QDR_DEN1.RX2"_s, u"QDR_DEN2.RX2"_s, u"QDR_ODS.RX2"_s, u"QDR_UMA.RX2"_s };
    for (int i = 0; i < names.size(); ++i) {
        QByteArray content;
        // 300 lines per file give enough repeated text to compress; the "-lh5-" check below makes
        // sure the members really are compressed.
        for (int r = 0; r < 300; ++r)
            content += names[i].toLatin1() + ' ' + QByteArray::number(r * (i + 7)) + " 2002010506 ﾃｽﾄ\r\n";
        // For file i the time is 1010226031 - i·604800 + i·3601. For i = 1 that is 1009624832: a
        // week earlier, plus one hour and one second.
        ASSERT_TRUE(WriteFile(src + names[i], content, 1010226031 - i * 86400 * 7 + i * 3601));
    }
    QProcess jlhaRun;
    // The names are passed bare, so they resolve inside src.
    jlhaRun.setWorkingDirectory(src);
    jlhaRun.start(jlha, QStringList { u"ao5"_s, archivePath() } + names);
    // The wait is 120000 ms, two minutes.
    ASSERT_TRUE(jlhaRun.waitForFinished(120000)) << jlhaRun.errorString().toStdString();
    ASSERT_EQ(jlhaRun.exitCode(), 0) << jlhaRun.readAllStandardError().toStdString();
    ASSERT_TRUE(ReadFile(archivePath()).contains("-lh5-")) << "jlha did not compress";

    EXPECT_EQ(rfpro::CallUnlha(CommandLine(archivePath(), out())), rfpro::kUnlhaOk);
    // The names are already in sorted order, so the folder must hold exactly these four files and
    // nothing else.
    EXPECT_EQ(Entries(out()), names);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ReadFile(out() + name), ReadFile(src + name));
        EXPECT_EQ(MTime(out() + name), MTime(src + name));
    }
}

TEST_F(LzhTest, NamesBecomePlainFileNamesInTheArchivesSpelling)
{
    // liblhasa would lowercase the capitals, turn the folder parts into paths and split 表
    // (0x95 0x5C) at its second byte.
    EXPECT_TRUE(extract(LzhArchive({
        { .name = "dat\\", .mtime = 1010226030, .level = 0, .method = "-lhd-" },
        { .name = "dat\\QDR_DEN1.RX2", .data = "den1", .mtime = 1010226030, .level = 0 },
        { .name = "QDR_DEN2.RX2", .data = "den2", .level = 1, .folder = Folder("a/b/") },
        { .name = "QDR_UMA.RX2", .data = "uma", .level = 2, .folder = Folder("sub/") },
        { .name = "\x95\x5c.TXT", .data = "hyo", .level = 0 },
        { .level = 2, .method = "-lhd-", .folder = Folder("empty/") },
    }))) << m_error.toStdString();
    // Only four plain files come out. The -lhd- members and the folder parts of the other members
    // leave no folders behind, and the names keep the archive's capitals.
    EXPECT_EQ(Entries(out()), (QStringList { u"QDR_DEN1.RX2"_s, u"QDR_DEN2.RX2"_s, u"QDR_UMA.RX2"_s, u"表.TXT"_s }));
    EXPECT_EQ(ReadFile(out() + u"QDR_UMA.RX2"_s), "uma");
    EXPECT_EQ(ReadFile(out() + u"表.TXT"_s), "hyo");
    // Level 0 keeps local MS-DOS time; it must come back as the same moment.
    EXPECT_EQ(MTime(out() + u"QDR_DEN1.RX2"_s), 1010226030);
}

TEST_F(LzhTest, HostileEntriesAreRefusedAndNothingLeavesTheFolder)
{
    // An absolute path inside the test's own root, so a member that escaped would land in abs/
    // where it can be seen.
    const QByteArray absolute = QFile::encodeName(root() + u"abs/evil.txt"_s);
    const QByteArray absoluteFolder = Folder(QFile::encodeName(root() + u"abs/"_s));
    // The reason names the member and says why it was refused.
    const char16_t* const outside = u"出力フォルダの外を指しています";
    // Each case pairs a refused member with the text its reason must contain, besides the name
    // evil.txt. The mode 0120777 is the POSIX symbolic-link type with 0777 permissions.
    const struct
    {
        const char* label;
        LzhMember member;
        const char16_t* reason;
    } cases[] = {
        { "level 0 ../", { .name = "../evil.txt", .data = "evil", .level = 0 }, outside },
        { "level 0 ..\\", { .name = "..\\evil.txt", .data = "evil", .level = 0 }, outside },
        { "level 0 inner ..", { .name = "dat/../../evil.txt", .data = "evil", .level = 0 }, outside },
        { "level 1 folder ..", { .name = "evil.txt", .data = "evil", .level = 1, .folder = Folder("../") }, outside },
        { "level 2 folder ..", { .name = "evil.txt", .data = "evil", .level = 2, .folder = Folder("../") }, outside },
        { "level 0 absolute", { .name = absolute, .data = "evil", .level = 0 }, outside },
        { "level 2 absolute folder", { .name = "evil.txt", .data = "evil", .level = 2, .folder = absoluteFolder },
          outside },
        { "level 0 drive", { .name = "C:\\evil.txt", .data = "evil", .level = 0 }, outside },
        { "symbolic link", { .name = "evil.txt|/etc/passwd", .level = 2, .method = "-lhd-", .unixMode = 0120777 },
          u"リンクは展開しません" },
    };
    // abs/ exists beforehand, so an absolute target could really be written and would show in the
    // check below.
    ASSERT_TRUE(QDir().mkpath(root() + u"abs"_s));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty output folder.
        ASSERT_TRUE(QDir(out()).removeRecursively() && QDir().mkpath(out()));
        // A good member after the refused one is still extracted.
        const QByteArray archive = LzhArchive({ c.member, { .name = "QDR_DEN1.RX2", .data = "good" } });
        ASSERT_TRUE(WriteFile(archivePath(), archive));
        QString why;
        // The call must still report failure even though the good member after the refused one is
        // extracted.
        EXPECT_NE(rfpro::CallUnlha(CommandLine(archivePath(), out()), &why), rfpro::kUnlhaOk);
        EXPECT_TRUE(why.contains(u"evil.txt"_s) && why.contains(QString::fromUtf16(c.reason))) << why.toStdString();
        EXPECT_EQ(Entries(out()), QStringList { u"QDR_DEN1.RX2"_s });
        // The root holds only these three entries, so a file written outside dat/ by any relative
        // path would appear here.
        EXPECT_EQ(Entries(root()), (QStringList { u"abs"_s, u"archive.lzh"_s, u"dat"_s }));
        EXPECT_TRUE(Entries(root() + u"abs"_s).isEmpty());
    }
}

TEST_F(LzhTest, DamagedArchivesFailWithoutTouchingTheMembersFile)
{
    const LzhMember first { .name = "QDR_DEN2.RX2", .data = "den2" };
    const LzhMember victim { .name = "QDR_DEN1.RX2", .data = "new den1 records" };
    const QByteArray good = LzhArchive({ first, victim });
    // Passing false leaves off the end marker, so this length is the offset at which the victim's
    // header starts in good.
    const qsizetype victimHeader = LzhArchive({ first }, false).size();
    QByteArray badLevel = good;
    // In an LZH header the byte at offset 20 holds the header level; 7 is not a level any reader
    // knows.
    badLevel[victimHeader + 20] = 7;
    // Data followed by its own CRC has CRC 0, the CRC of nothing: only the length tells a
    // member cut to nothing from a whole one.
    QByteArray zeroCrcData = "den1";
    const quint16 crc = rfpro::test::LzhCrc16(zeroCrcData);
    zeroCrcData.append(char(crc & 0xFF)).append(char(crc >> 8));
    // Cutting three bytes off this archive removes the trailing CRC byte and part of the data. The
    // remaining bytes then check against the header's CRC in neither case, so only the length can
    // show the damage.
    const QByteArray zeroCrc = LzhArchive({ first, { .name = victim.name, .data = zeroCrcData } });

    // The reason names the member where it can, else the archive.
    const char16_t* const cutMember = u"「QDR_DEN1.RX2」：データが途中で切れている";
    const char16_t* const cutArchive = u"「archive.lzh」が壊れているか、途中で切れています";
    const struct
    {
        const char* label;
        QByteArray archive;
        const char16_t* reason;
    } cases[] = {
        { "CRC error", LzhArchive({ first, LzhMember { .name = victim.name, .data = victim.data, .crc = 0x1234 } }),
          u"「QDR_DEN1.RX2」：CRC が一致しません" },
        { "cut in the data", good.left(good.size() - 5), cutMember },
        { "cut in the data, CRC 0", zeroCrc.left(zeroCrc.size() - 3), cutMember },
        { "cut in the header", good.left(victimHeader + 10), cutArchive },
        { "damaged header", badLevel, cutArchive },
        { "no end marker after the first member", good.left(victimHeader), cutArchive },
    };
    // An old time on the existing victim shows whether a failed extraction touched it at all.
    const qint64 oldTime = 1000000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each damaged archive is tried into an empty folder and over an earlier copy of the
        // victim.
        for (const bool existing : { false, true }) {
            SCOPED_TRACE(existing ? "over an existing file" : "into an empty folder");
            ASSERT_TRUE(QDir(out()).removeRecursively() && QDir().mkpath(out()));
            if (existing) {
                ASSERT_TRUE(WriteFile(out() + u"QDR_DEN1.RX2"_s, "old den1", oldTime));
            }
            EXPECT_FALSE(extract(c.archive));
            EXPECT_TRUE(m_error.contains(QString::fromUtf16(c.reason))) << m_error.toStdString();
            // The good first member may be there; the victim only as it was, no temporary file.
            QStringList left = Entries(out());
            // The first member comes before the damage, so whether it was extracted does not
            // matter here.
            left.removeAll(u"QDR_DEN2.RX2"_s);
            if (existing) {
                EXPECT_EQ(left, QStringList { u"QDR_DEN1.RX2"_s });
                EXPECT_EQ(ReadFile(out() + u"QDR_DEN1.RX2"_s), "old den1");
                EXPECT_EQ(MTime(out() + u"QDR_DEN1.RX2"_s), oldTime);
            } else {
                // With no earlier copy, neither the victim nor any temporary file may remain.
                EXPECT_EQ(left, QStringList {});
            }
        }
    }
}

TEST_F(LzhTest, NotAnArchiveFails)
{
    EXPECT_FALSE(extract("This is a text file, not an LZH archive.\r\n"));
    // An empty file must fail as well, and neither attempt may leave anything in the output
    // folder.
    EXPECT_FALSE(extract(""));
    EXPECT_TRUE(Entries(out()).isEmpty());
    // No error pointer is passed here, so the reason argument is optional.
    EXPECT_FALSE(rfpro::ExtractArchive(root() + u"missing.lzh"_s, out()));
}

TEST_F(LzhTest, ReplacesFilesWhoseNamesDifferOnlyInCase)
{
    // Level 0 and level 2 headers store the name in different places, so both are checked.
    for (const int level : { 0, 2 }) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(QDir(out()).removeRecursively() && QDir().mkpath(out()));
        // On a case-sensitive file system these are two separate files. Both must be gone
        // afterwards, replaced by the one file in the archive's spelling.
        ASSERT_TRUE(WriteFile(out() + u"qdr_den1.rx2"_s, "old den1"));
        ASSERT_TRUE(WriteFile(out() + u"Qdr_Den1.Rx2"_s, "older den1"));
        ASSERT_TRUE(WriteFile(out() + u"QDR_DEN2.RX2"_s, "old den2"));
        ASSERT_TRUE(WriteFile(out() + u"other.txt"_s, "stays"));
        // A member of an extraction that was cut off, never renamed into place.
        ASSERT_TRUE(WriteFile(out() + u".lzh-cutoff.part"_s, "half a member"));
        EXPECT_TRUE(extract(LzhArchive({
            { .name = "QDR_DEN1.RX2", .data = "new den1", .level = level },
            { .name = "QDR_DEN2.RX2", .data = "new den2", .level = level },
        }))) << m_error.toStdString();
        // The stale .part file is removed as well, while the unrelated other.txt stays.
        EXPECT_EQ(Entries(out()), (QStringList { u"QDR_DEN1.RX2"_s, u"QDR_DEN2.RX2"_s, u"other.txt"_s }));
        EXPECT_EQ(ReadFile(out() + u"QDR_DEN1.RX2"_s), "new den1");
        EXPECT_EQ(ReadFile(out() + u"QDR_DEN2.RX2"_s), "new den2");
    }
}

TEST_F(LzhTest, CommandLineMustBeExactlyTheExtractionCommand)
{
    ASSERT_TRUE(WriteFile(archivePath(), LzhArchive({ { .name = "QDR_DEN1.RX2", .data = "den1" } })));
    const QString a = archivePath();
    const QString o = out();
    // The list covers empty and unfinished quoting, a lowercase command, a missing -yc, unquoted
    // paths, a double space, a folder without its trailing slash, a trailing space, an empty
    // archive name and an extra argument.
    const QString malformed[] = {
        u""_s,
        u"E -yc \""_s,
        u"E -yc \"\""_s,
        u"E -yc \"" % a % u"\""_s,
        u"e -yc \"" % a % u"\" \"" % o % u"\""_s,
        u"E \"" % a % u"\" \"" % o % u"\""_s,
        u"E -yc " % a % u" " % o,
        u"E -yc \"" % a % u"\"  \"" % o % u"\""_s,
        u"E -yc \"" % a % u"\" \"" % o.chopped(1) % u"\""_s,
        u"E -yc \"" % a % u"\" \"" % o % u"\" "_s,
        u"E -yc \"\" \"" % o % u"\""_s,
        u"E -yc \"" % a % u"\" \"" % o % u"\" \"" % o % u"\""_s,
    };
    for (const QString& line : malformed) {
        SCOPED_TRACE(line.toStdString());
        // Each is refused as a bad command before anything is extracted, which the empty folder
        // below confirms.
        EXPECT_EQ(rfpro::CallUnlha(line), rfpro::kUnlhaBadCommand);
    }
    EXPECT_TRUE(Entries(o).isEmpty());

    // A well-formed line naming a missing archive gives a different code from a malformed line.
    EXPECT_EQ(rfpro::CallUnlha(CommandLine(root() + u"missing.lzh"_s, o)), rfpro::kUnlhaExtractFailed);
    EXPECT_EQ(rfpro::CallUnlha(CommandLine(a, o)), rfpro::kUnlhaOk);
    EXPECT_EQ(ReadFile(o + u"QDR_DEN1.RX2"_s), "den1");
}

} // namespace
