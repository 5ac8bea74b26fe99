// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/recordfile.h"

#include "core/appstate.h"
#include "codes/codenames.h"
#include "import/cp932.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

// Decodes the same bytes that bytes() returns, so a field past the record trips the same
// assertion; surrounding blanks are kept.
QString Record::text(int pos, int len) const
{
    return DecodeCp932(bytes(pos, len));
}

QByteArrayView Record::bytes(int pos, int len) const
{
    // Layout positions are constants of the program; a field past the record is a bug there.
    Q_ASSERT(pos >= 1 && pos - 1 + len <= m_size);
    // Positions count from 1, hence the minus one. The view points into the record's bytes, which
    // live in the RecordFile's buffer, so it is only good while that file object lives.
    return QByteArrayView(m_data + pos - 1, len);
}

bool Record::isBlank(int pos, int len) const
{
    // Space, tab and NUL all count as blank, and a field of length 0 is blank.
    for (char c : bytes(pos, len))
        if (c != ' ' && c != '\t' && c != '\0')
            return false;
    return true;
}

RecordFile::RecordFile(const QString& path, int recordSize)
    : m_path(path)
    , m_recordSize(recordSize)
{
    QFile file(path);
    // A missing file is not an error here: m_data stays empty, so length() and recordCount() are
    // 0, and callers check exists() first.
    m_exists = file.exists();
    if (!m_exists)
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw FieldError(u"ファイル（"_s + path + u"）を開けません："_s + file.errorString());
    // The whole file is held in memory; every Record handed out is a view into this buffer.
    m_data = file.readAll();
    m_lastModified = QFileInfo(file).lastModified();
}

QString RecordFile::fileName() const
{
    return QFileInfo(m_path).fileName();
}

int RecordFile::expectedCount() const
{
    // For example, 1000 bytes in records of 400 gives 2.5, which rounds to 2.
    return int(std::nearbyint(double(m_data.size()) / m_recordSize)); // default rounding: halves to even
}

QString WorkFilePath(const QString& fileName)
{
    const QString folder = gAppPath + QString::fromUtf16(kWorkFolder) + QDir::separator();
    const QString exact = folder + fileName;
    if (QFileInfo::exists(exact))
        return exact;
    // Fallback when the exact name is absent. The first entry matching without regard to case
    // wins, in the order entryList gives.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder + entry;
    return exact;
}

namespace {

double roundHalfEven(double value)
{
    return std::nearbyint(value);
}

} // namespace

qint32 LongOrZero(const QString& value, const QString& column)
{
    if (value.trimmed().isEmpty())
        return 0;
    double number = 0;
    if (!ReadsAsNumber(value, &number))
        throw FieldError(u"「"_s + column + u"」の値「"_s + value + u"」が数値ではありません。"_s);
    // Rounds before the range check, so "2.5" gives 2 and "3.5" gives 4.
    number = roundHalfEven(number);
    if (number < -2147483648.0 || number > 2147483647.0)
        throw FieldError(u"「"_s + column + u"」の値「"_s + value + u"」が大きすぎます。"_s);
    return qint32(number);
}

qint32 LongOrZero(QByteArrayView field, const char16_t* column)
{
    // Blanks are skipped wherever they stand, as the text's reading skips them; nine digits
    // stay within 32 bits whatever they are.
    qint32 value = 0;
    int digits = 0;
    // Spaces are skipped. A tenth digit or any other byte (a sign, a tab, a point) forces the text
    // path below.
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            if (++digits > 9)
                break;
            value = value * 10 + (c - '0');
        } else if (c != ' ') {
            digits = 10;
            break;
        }
    }
    if (digits <= 9)
        return value;
    // The text path either gives the same number or throws with the column's name.
    return LongOrZero(DecodeCp932(field), QString::fromUtf16(column));
}

int ByteValue(const QString& value, const QString& what)
{
    double number = 0;
    // The range is checked after rounding. 255.5 rounds to 256 and is refused, while -0.5 rounds
    // to 0 and passes.
    if (!ReadsAsNumber(value, &number) || roundHalfEven(number) < 0 || roundHalfEven(number) > 255)
        throw FieldError(what + u"「"_s + value + u"」が 0 から 255 の数値ではありません。"_s);
    return int(roundHalfEven(number));
}

namespace {

bool AllDigits(QStringView text)
{
    // An empty text passes, so callers check its length first.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A field's value as a message shows it: control characters (line ends of a damaged file)
// would break the message's lines, so they show as "?".
QString Shown(const QString& value)
{
    // The value is cut to 40 characters before control characters are replaced.
    QString shown = value.left(40);
    for (QChar& c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'?';
    return shown;
}

[[noreturn]] void Refuse(const QString& column, const QString& value, const QString& what)
{
    throw FieldError(u"「"_s + column + u"」の値「"_s + Shown(value) + u"」が"_s + what + u"ではありません。"_s);
}

} // namespace

void RequireRaceCode(const QString& value, const QString& column)
{
    // The length is checked first, so left(2) always takes two digits. The venue must have a name
    // in the BASYO codes.
    if (value.size() != 12 || !AllDigits(value) || GetCodeName(u"BASYO"_s, value.left(2)).isEmpty())
        Refuse(column, value, u"レースコード（場所コードで始まる 12 桁の数字）"_s);
}

void RequireDate(const QString& value, const QString& column)
{
    // QDate rejects days that do not exist, such as the 30th of February.
    if (value.size() != 8 || !AllDigits(value)
        || !QDate(value.left(4).toInt(), value.mid(4, 2).toInt(), value.mid(6, 2).toInt()).isValid())
        Refuse(column, value, u"正しい日付（年月日 8 桁）"_s);
}

int RequireHorseNumber(const QString& value, const QString& column)
{
    const QString number = value.trimmed();
    // The number is trimmed first, so " 7" gives 7, while "007" is refused for its length.
    if (number.isEmpty() || number.size() > 2 || !AllDigits(number) || number.toInt() < 1 || number.toInt() > 18)
        Refuse(column, value, u"1 から 18 の馬番"_s);
    return number.toInt();
}

void RequireHorseCode(const QString& value, const QString& column)
{
    bool blank = true;
    // Any character outside printable ASCII is refused at once. An empty value stays blank and is
    // refused too.
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            Refuse(column, value, u"馬コード"_s);
        blank = blank && c == u' ';
    }
    if (blank)
        Refuse(column, value, u"馬コード"_s);
}

QString VenueDigit(const QString& venueName)
{
    static const std::pair<const char16_t*, const char16_t*> digits[] = {
        {u"札幌", u"1"}, {u"函館", u"2"}, {u"福島", u"3"}, {u"新潟", u"4"}, {u"東京", u"5"},
        {u"中山", u"6"}, {u"中京", u"7"}, {u"京都", u"8"}, {u"阪神", u"9"}, {u"小倉", u"a"},
    };
    for (const auto& [venue, digit] : digits)
        if (venueName == QStringView(venue))
            return QString::fromUtf16(digit);
    return QString();
}

} // namespace rfpro
