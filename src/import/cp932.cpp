// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/cp932.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace rfpro {

namespace {

// One converter per direction for the program's life: opening one costs far more than
// converting a field.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no CP932 converter");
    }
    ~Converter() { iconv_close(m_cd); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// What every byte and every pair of bytes decodes to, asked of iconv once: the fields are
// decoded from these tables without a call into iconv per field. A byte that is neither a
// character nor the first of a pair, and a pair that is no character, are kNone; a byte that
// only starts pairs is kLead in the single-byte table.
class DecodeTable
{
public:
    static constexpr char16_t kNone = 0xFFFF;
    static constexpr char16_t kLead = 0xFFFE;

    DecodeTable()
    {
        Converter converter("UTF-16LE", "CP932");
        for (int b = 0; b < 256; ++b) {
            const char in[1] = {char(b)};
            m_single[std::size_t(b)] = convert(converter, in, 1);
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (m_single[std::size_t(lead)] != kLead)
                continue;
            auto& row = m_pairs[std::size_t(lead)];
            row = std::make_unique<std::array<char16_t, 256>>();
            for (int trail = 0; trail < 256; ++trail) {
                const char in[2] = {char(lead), char(trail)};
                (*row)[std::size_t(trail)] = convert(converter, in, 2);
            }
        }
    }

    QString decode(QByteArrayView bytes) const
    {
        QString out(bytes.size(), Qt::Uninitialized); // never more UTF-16 units than input bytes
        char16_t* dst = reinterpret_cast<char16_t*>(out.data());
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* end = p + bytes.size();
        while (p < end) {
            const char16_t c = m_single[*p];
            if (c < kLead) {
                *dst++ = c;
                ++p;
                continue;
            }
            // A bad or cut-off byte shows as a replacement character and decoding goes on after
            // it, so a bad first byte of a pair leaves its second byte to be read on its own.
            char16_t pair = kNone;
            if (c == kLead && p + 1 < end)
                pair = (*m_pairs[*p])[p[1]];
            if (pair != kNone) {
                *dst++ = pair;
                p += 2;
            } else {
                *dst++ = u'\uFFFD';
                ++p;
            }
        }
        out.truncate(qsizetype(dst - reinterpret_cast<const char16_t*>(out.constData())));
        return out;
    }

    void appendUtf8(QByteArrayView bytes, std::string& out) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* end = p + bytes.size();
        while (p < end) {
            char16_t c = m_single[*p];
            if (c < kLead) {
                ++p;
            } else {
                char16_t pair = kNone;
                if (c == kLead && p + 1 < end)
                    pair = (*m_pairs[*p])[p[1]];
                if (pair != kNone) {
                    c = pair;
                    p += 2;
                } else {
                    c = u'\uFFFD';
                    ++p;
                }
            }
            // CP932 has characters of one UTF-16 unit only (never a surrogate): three bytes at most.
            if (c < 0x80) {
                out.push_back(char(c));
            } else if (c < 0x800) {
                out.push_back(char(0xC0 | (c >> 6)));
                out.push_back(char(0x80 | (c & 0x3F)));
            } else {
                out.push_back(char(0xE0 | (c >> 12)));
                out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(char(0x80 | (c & 0x3F)));
            }
        }
    }

private:
    // The one character the bytes make, kLead for a first byte that wants a second, kNone else.
    static char16_t convert(const Converter& converter, const char* bytes, size_t size)
    {
        char16_t out[4] = {};
        char* in = const_cast<char*>(bytes);
        size_t inLeft = size;
        char* dst = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(converter.handle(), &in, &inLeft, &dst, &outLeft);
        if (rc == size_t(-1))
            return size == 1 && errno == EINVAL ? kLead : kNone;
        // A character of one UTF-16 unit that took every byte; CP932 has no other kind.
        if (inLeft != 0 || sizeof out - outLeft != sizeof(char16_t) || out[0] >= kLead)
            return kNone;
        return out[0];
    }

    std::array<char16_t, 256> m_single{};
    std::array<std::unique_ptr<std::array<char16_t, 256>>, 256> m_pairs;
};

const DecodeTable& Tables()
{
    static const DecodeTable table;
    return table;
}

} // namespace

QString DecodeCp932(QByteArrayView bytes)
{
    QString out;
    if (bytes.isEmpty())
        return out;
    // Most fields are digits, codes and spaces: ASCII reads the same in CP932.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return Tables().decode(bytes);
}

void AppendCp932AsUtf8(QByteArrayView bytes, std::string& out)
{
    // ASCII bytes are characters of their own in CP932, never part of a pair: the ASCII start
    // of a field is copied as it is and the tables decode from the first other byte on.
    qsizetype ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80)
        ++ascii;
    out.append(bytes.data(), std::size_t(ascii));
    if (ascii < bytes.size())
        Tables().appendUtf8(bytes.sliced(ascii), out);
}

QByteArray EncodeCp932(const QString& text)
{
    static Converter converter("CP932", "UTF-16LE");
    QByteArray out;
    out.resize(text.size() * 2);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * sizeof(char16_t);
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        *dst++ = '?';
        --outLeft;
        in += sizeof(char16_t);
        inLeft -= sizeof(char16_t);
    }
    out.resize(dst - out.data());
    return out;
}

} // namespace rfpro
