// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/lzh.h"

#include "import/cp932.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <lhasa.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr qint64 kChunkSize = 64 * 1024;

// CRC-16 that LZH keeps per member: polynomial 0x8005 bit-reversed, initial value 0. The members
// run to megabytes, so four bytes go through four tables at once: table k gives what a byte
// contributes when k more bytes follow it (table 0 is the usual byte-at-a-time table).
constexpr std::array<std::array<quint16, 256>, 4> kCrcTables = [] {
    std::array<std::array<quint16, 256>, 4> tables{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
        tables[0][std::size_t(i)] = crc;
    }
    for (std::size_t k = 1; k < 4; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            const quint16 before = tables[k - 1][i];
            tables[k][i] = quint16((before >> 8) ^ tables[0][before & 0xFF]);
        }
    }
    return tables;
}();

quint16 UpdateCrc16(quint16 crc, const char* data, qint64 size)
{
    const auto* p = reinterpret_cast<const quint8*>(data);
    const auto& t = kCrcTables;
    qint64 i = 0;
    for (; i + 4 <= size; i += 4) {
        const quint16 x = quint16(crc ^ (p[i] | (p[i + 1] << 8)));
        crc = quint16(t[3][x & 0xFF] ^ t[2][x >> 8] ^ t[1][p[i + 2]] ^ t[0][p[i + 3]]);
    }
    for (; i < size; ++i)
        crc = quint16((crc >> 8) ^ t[0][(crc ^ p[i]) & 0xFF]);
    return crc;
}

// liblhasa reads through these callbacks so that we always know where in the archive it
// stands. The skip callback matters: without one the library skips by reading, and at the
// end of a member cut short it goes on reading nothing for ever.
int StreamRead(void* handle, void* buf, size_t length)
{
    const qint64 n
        = static_cast<QFile*>(handle)->read(static_cast<char*>(buf), qint64(std::min<size_t>(length, INT_MAX)));
    return n < 0 ? -1 : int(n);
}

int StreamSkip(void* handle, size_t bytes)
{
    auto* file = static_cast<QFile*>(handle);
    const qint64 to = file->pos() + qint64(bytes);
    if (to > file->size()) {
        file->seek(file->size());
        return 0;
    }
    return file->seek(to) ? 1 : 0;
}

void StreamClose(void*) { } // the QFile belongs to ExtractArchive

struct ReaderDeleter
{
    void operator()(LHAReader* reader) const { lha_reader_free(reader); }
};
struct StreamDeleter
{
    void operator()(LHAInputStream* stream) const { lha_input_stream_free(stream); }
};

qint64 Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// The stored folder and name bytes, straight from the raw header. liblhasa's own fields are
// not good enough here: it silently drops ".." parts (hiding a hostile name), lowercases
// names in capitals, and on level 0 splits CP932 characters whose second byte is a
// backslash. False for a header it cannot walk (level 3, or a broken extension chain).
bool RawStoredName(const LHAFileHeader& header, QByteArray* folder, QByteArray* name)
{
    const uint8_t* raw = header.raw_data;
    const qint64 size = qint64(header.raw_data_len);
    qint64 pos = 0;
    if (header.header_level == 0 || header.header_level == 1) {
        // size, checksum, method, packed and original sizes, time, attribute, level, name length
        if (size < 22 || 22 + raw[21] > size)
            return false;
        *name = QByteArray(reinterpret_cast<const char*>(raw + 22), raw[21]);
        if (header.header_level == 0)
            return true;
        pos = 22 + raw[21] + 3; // after the CRC and the OS byte
    } else if (header.header_level == 2) {
        pos = 24;
    } else {
        return false;
    }
    // Extension headers: size (counting itself as the previous header's last two bytes), type, data.
    if (pos + 2 > size)
        return false;
    qint64 next = Le16(raw + pos);
    pos += 2;
    while (next != 0) {
        if (next < 3 || pos + next > size)
            return false;
        const QByteArray data(reinterpret_cast<const char*>(raw + pos + 1), next - 3);
        if (raw[pos] == 0x01)
            *name = data;
        else if (raw[pos] == 0x02)
            *folder = data;
        pos += next;
        next = Le16(raw + pos - 2);
    }
    return true;
}

// The stored path as text with "/" between its parts. 0xFF, the folder separator of the
// extension headers, is never part of a CP932 character, so it can be replaced before
// decoding; a backslash can only be told from a second byte after decoding.
QString StoredPath(const LHAFileHeader& header)
{
    QByteArray folder;
    QByteArray name;
    if (!RawStoredName(header, &folder, &name)) {
        folder = header.path ? QByteArray(header.path) : QByteArray();
        name = header.filename ? QByteArray(header.filename) : QByteArray();
    }
    QByteArray path = folder;
    if (!path.isEmpty() && !name.isEmpty())
        path += '/';
    path += name;
    path.replace('\xFF', '/');
    return DecodeCp932(path).replace(u'\\', u'/');
}

// The plain file name an entry is written under, or an empty string with the reason.
QString PlainFileName(const QString& stored, QString* why)
{
    if (stored.startsWith(u'/') || (stored.size() >= 2 && stored[1] == u':' && stored[0].isLetter())) {
        *why = u"名前が絶対パスで、出力フォルダの外を指しています"_s;
        return {};
    }
    const QStringList parts = stored.split(u'/');
    if (parts.contains(u".."_s)) {
        *why = u"名前に「..」があり、出力フォルダの外を指しています"_s;
        return {};
    }
    const QString name = parts.last();
    if (name.isEmpty() || name == u"."_s) {
        *why = u"ファイル名がありません"_s;
        return {};
    }
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            *why = u"名前に制御文字があります"_s;
            return {};
        }
    }
    return name;
}

// A new file in the output folder that nobody else uses, removed again unless kept.
class TemporaryFile
{
public:
    explicit TemporaryFile(const QDir& folder)
    {
        // NewOnly never opens a file that exists, so a name taken by anyone else is never ours.
        for (int attempt = 0; attempt < 16 && !m_file.isOpen(); ++attempt) {
            const QString name
                = u".lzh-"_s + QString::number(QRandomGenerator::global()->generate64(), 36) + u".part"_s;
            m_file.setFileName(folder.filePath(name));
            // Unbuffered: every write is the system's, so a failure leaves its errno behind.
            m_created = m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        }
    }
    ~TemporaryFile()
    {
        if (m_created && !m_kept) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }
    QFile& file() { return m_file; }
    void keep() { m_kept = true; }

private:
    QFile m_file;
    bool m_created = false;
    bool m_kept = false;
};

// Why writing the member failed: a full disk is named as such with its folder (Qt's own text
// for it can be no more than "Unknown error").
QString writeFailure(const QFile& out, const QDir& folder)
{
    const int error = errno;
    if (error == ENOSPC || error == EDQUOT)
        return u"ディスクがいっぱいです（フォルダ「"_s + QDir::toNativeSeparators(folder.absolutePath()) + u"」）"_s;
    return u"書き込めません（"_s + out.errorString() + u"）"_s;
}

// Copies the current member into the folder under the given name; false with the reason.
bool ExtractMember(
    LHAReader* reader, const LHAFileHeader& header, const QDir& folder, const QString& name, QString* why)
{
    TemporaryFile temp(folder);
    QFile& out = temp.file();
    if (!out.isOpen()) {
        *why = u"一時ファイルを作れません（"_s + out.errorString() + u"）"_s;
        return false;
    }
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    quint16 crc = 0;
    while (const size_t n = lha_reader_read(reader, buffer.data(), size_t(buffer.size()))) {
        total += qint64(n);
        crc = UpdateCrc16(crc, buffer.constData(), qint64(n));
        errno = 0;
        if (out.write(buffer.constData(), qint64(n)) != qint64(n)) {
            *why = writeFailure(out, folder);
            return false;
        }
    }
    // The library hands out what it could decode without judging it: a cut member comes out
    // short, a damaged one with the wrong CRC.
    if (total != qint64(header.length)) {
        *why = u"データが途中で切れているか、壊れていて展開できません"_s;
        return false;
    }
    if (crc != header.crc) {
        *why = u"CRC が一致しません（データが壊れています）"_s;
        return false;
    }
    // The horse importer dates its figures by this time, so it must be the archive's.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(qint64(header.timestamp), Qt::UTC);
    errno = 0;
    if (!out.flush() || !out.setFileTime(stamp, QFileDevice::FileModificationTime)) {
        *why = writeFailure(out, folder);
        return false;
    }
    out.close();

    // rename() replaces an existing file in one step, where QFile::rename would refuse.
    const QString target = folder.filePath(name);
    std::error_code ec;
    std::filesystem::rename(QFileInfo(out.fileName()).filesystemFilePath(), QFileInfo(target).filesystemFilePath(), ec);
    if (ec) {
        *why = u"ファイルを置き換えられません（"_s + QString::fromStdString(ec.message()) + u"）"_s;
        return false;
    }
    temp.keep();

    // The importers match names without case: an older "qdr_den1.rx2" beside a new
    // "QDR_DEN1.RX2" would leave it to chance which one is read.
    const QStringList present = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& other : present) {
        if (other != name && other.compare(name, Qt::CaseInsensitive) == 0 && !QFile::remove(folder.filePath(other))) {
            *why = u"大文字小文字だけが違う「"_s + other + u"」を削除できません"_s;
            return false;
        }
    }
    return true;
}

} // namespace

bool ExtractArchive(const QString& archive, const QString& outputFolder, QString* error)
{
    QString firstError;
    const auto fail = [&](const QString& reason) {
        if (firstError.isEmpty())
            firstError = reason;
    };
    const auto member = [](const QString& stored) -> QString {
        QString shown = stored.left(80);
        for (QChar& c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = u'?';
        return u"「"_s + shown + u"」："_s;
    };
    const auto finish = [&]() {
        if (error)
            *error = firstError;
        return firstError.isEmpty();
    };

    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(u"書庫「"_s + QFileInfo(archive).fileName() + u"」を開けません（"_s + file.errorString() + u"）"_s);
        return finish();
    }
    const QDir folder(outputFolder);
    if (!QDir().mkpath(outputFolder)) {
        fail(u"フォルダ「"_s + outputFolder + u"」を作れません"_s);
        return finish();
    }

    // Members of an extraction that was cut off (a power cut, a killed process) are only ever
    // in our temporary files; they were never renamed into place, so they go.
    const QStringList leftovers
        = folder.entryList({u".lzh-*.part"_s}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& leftover : leftovers)
        QFile::remove(folder.filePath(leftover));

    static const LHAInputStreamType kStreamType = { StreamRead, StreamSkip, StreamClose };
    const std::unique_ptr<LHAInputStream, StreamDeleter> stream(lha_input_stream_new(&kStreamType, &file));
    const std::unique_ptr<LHAReader, ReaderDeleter> reader(stream ? lha_reader_new(stream.get()) : nullptr);
    if (!reader) {
        fail(u"書庫「"_s + QFileInfo(archive).fileName() + u"」を読み始められません"_s);
        return finish();
    }
    // Directories are skipped, so no deferred second visit of them is wanted.
    lha_reader_set_dir_policy(reader.get(), LHA_READER_DIR_PLAIN);

    qint64 nextHeader = 0; // where the header after the current member must start
    while (LHAFileHeader* header = lha_reader_next_file(reader.get())) {
        if (lha_reader_current_is_fake(reader.get()))
            continue; // a repeat the library makes up itself; it read nothing for it
        nextHeader = file.pos() + qint64(header->compressed_length);
        const QString stored = StoredPath(*header);
        if (header->symlink_target) {
            fail(member(stored) + u"リンクは展開しません"_s);
            continue;
        }
        if (std::strncmp(header->compress_method, LHA_COMPRESS_TYPE_DIR, 5) == 0)
            continue;
        QString why;
        const QString name = PlainFileName(stored, &why);
        if (name.isEmpty() || !ExtractMember(reader.get(), *header, folder, name, &why))
            fail(member(stored) + why);
    }

    // The library reports a damaged or cut header exactly like the end of the archive, so
    // the end marker (a zero byte) must sit right after the last member.
    char marker = 1;
    if (!file.seek(nextHeader) || file.read(&marker, 1) != 1 || marker != 0)
        fail(u"書庫「"_s + QFileInfo(archive).fileName() + u"」が壊れているか、途中で切れています"_s);
    return finish();
}

int CallUnlha(const QString& commandLine, QString* error)
{
    static const QString kPrefix = u"E -yc \""_s;
    static const QString kBetween = u"\" \""_s;
    if (!commandLine.startsWith(kPrefix) || !commandLine.endsWith(u'"')
        || commandLine.size() < kPrefix.size() + kBetween.size() + 1)
        return kUnlhaBadCommand;
    const QStringView inner = QStringView(commandLine).sliced(kPrefix.size(), commandLine.size() - kPrefix.size() - 1);
    const qsizetype split = inner.indexOf(kBetween);
    if (split <= 0)
        return kUnlhaBadCommand;
    const QStringView archive = inner.first(split);
    const QStringView folder = inner.sliced(split + kBetween.size());
    if (archive.contains(u'"') || folder.contains(u'"')
        || !(folder.endsWith(u'/') || folder.endsWith(QDir::separator())))
        return kUnlhaBadCommand;
    return ExtractArchive(archive.toString(), folder.toString(), error) ? kUnlhaOk : kUnlhaExtractFailed;
}

} // namespace rfpro
