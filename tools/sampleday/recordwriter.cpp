// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/recordwriter.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace rfpro::sample {

namespace {

// One converter per thread, opened on first use: opening one per field would dominate the
// time it takes to write a day of several thousand records.
class Cp932Converter
{
public:
    // When iconv_open fails, the handle holds (iconv_t)-1 and the failure is reported by convert,
    // so it surfaces on the first non-empty text.
    Cp932Converter()
        : m_cd(iconv_open("CP932", "UTF-8"))
    {
    }
    ~Cp932Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    QByteArray convert(const QString& text)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert UTF-8 to CP932 on this system");
        // This resets the converter's shift state, so a conversion that failed part way does not
        // affect the next one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray utf8 = text.toUtf8();
        // A CP932 character takes at most two bytes and a UTF-8 one at least one.
        QByteArray out(utf8.size() * 2, Qt::Uninitialized);
        char* in = utf8.data();
        size_t inLeft = size_t(utf8.size());
        char* to = out.data();
        size_t outLeft = size_t(out.size());
        // EILSEQ means a character CP932 cannot hold; any other failure is reported as an
        // incomplete character.
        if (iconv(m_cd, &in, &inLeft, &to, &outLeft) == size_t(-1)) {
            const std::string what = errno == EILSEQ ? "a character that CP932 cannot hold" : "an incomplete character";
            throw std::invalid_argument("text has " + what + ": " + text.toStdString());
        }
        // outLeft is the unused tail of the buffer, so the result keeps only the converted bytes.
        out.resize(out.size() - qsizetype(outLeft));
        return out;
    }

private:
    iconv_t m_cd;
};

// Lead bytes of CP932's double-byte characters; everything else (ASCII, half-width katakana)
// is one byte.
bool IsLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

QByteArray Digits(qint64 value, int len, char fill)
{
    // Negative values and values wider than the field throw. Value 123 with len 5 and fill '0'
    // gives "00123".
    if (value < 0)
        throw std::invalid_argument("negative value " + std::to_string(value) + " for a digit field");
    QByteArray text = QByteArray::number(value);
    if (text.size() > len)
        throw std::invalid_argument(std::to_string(value) + " does not fit " + std::to_string(len) + " bytes");
    return QByteArray(len - text.size(), fill) + text;
}

} // namespace

QByteArray ToCp932(const QString& text)
{
    // Empty text returns at once, without opening a converter.
    if (text.isEmpty())
        return {};
    thread_local Cp932Converter converter;
    return converter.convert(text);
}

QByteArray FitCp932(const QString& text, int length)
{
    QByteArray bytes = ToCp932(text);
    // The text is walked character by character, reading each character's width from its first
    // byte. With three double-byte characters (6 bytes) and a length of 5, the walk stops after 4
    // bytes, and one space of padding makes 5.
    if (bytes.size() > length) {
        int end = 0;
        while (end < bytes.size()) {
            const int width = IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
            if (end + width > length)
                break;
            end += width;
        }
        bytes.truncate(end);
    }
    return bytes + QByteArray(length - bytes.size(), ' ');
}

RecordWriter::RecordWriter(int size)
    : m_bytes(size, ' ')
{
}

void RecordWriter::text(int pos, int len, const QString& value)
{
    put(pos, len, FitCp932(value, len));
}

void RecordWriter::digits(int pos, int len, qint64 value)
{
    put(pos, len, Digits(value, len, '0'));
}

void RecordWriter::number(int pos, int len, qint64 value)
{
    put(pos, len, Digits(value, len, ' '));
}

void RecordWriter::raw(int pos, const QByteArray& bytes)
{
    put(pos, int(bytes.size()), bytes);
}

void RecordWriter::put(int pos, int len, const QByteArray& field)
{
    // Positions count from 1, and the whole field must fit inside the record.
    if (pos < 1 || len < 0 || pos - 1 + len > m_bytes.size())
        throw std::out_of_range("field at byte " + std::to_string(pos) + " of " + std::to_string(len)
                                + " bytes lies outside a record of " + std::to_string(m_bytes.size()) + " bytes");
    // Each field already has exactly len bytes (FitCp932 and Digits make it so, and raw passes its
    // own size), so the replacement never changes the record's size.
    m_bytes.replace(pos - 1, len, field);
}

} // namespace rfpro::sample
