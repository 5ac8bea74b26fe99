// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 decoding of the record files' fields, held against glibc's own CP932 converter: the
// decoder must give exactly what iconv gives, with one U+FFFD per byte iconv refuses.

#include "import/cp932.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// iconv over the whole input, a refused byte becoming U+FFFD and the conversion going on after it.
QString ReferenceDecode(const QByteArray& bytes)
{
    static iconv_t cd = iconv_open("UTF-16LE", "CP932");
    QString out(bytes.size(), Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* dst = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * 2;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        *reinterpret_cast<char16_t*>(dst) = u'\uFFFD';
        dst += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.truncate(qsizetype(dst - reinterpret_cast<char*>(out.data())) / 2);
    return out;
}

TEST(Cp932, ReadsTheDataServicesCharacters)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"", u""_s},
        {"0123 AB", u"0123 AB"_s},
        {"\x83\x54\x83\x93\x83\x76\x83\x8B", u"サンプル"_s},
        {"\x87\x40", u"①"_s},                   // NEC special row
        {"\xB1\xB2\xB3", u"ｱｲｳ"_s},              // half-width katakana, one byte each
        {"\x92\x86\x8E\x52 12", u"中山 12"_s},   // mixed with ASCII
        {"\x83", u"\uFFFD"_s},                    // a first byte cut off at the end
        {"\x83\x20", u"\uFFFD "_s},               // a first byte without its second: the second stays
        {"\xA0\x41", ReferenceDecode("\xA0\x41")}, // whatever glibc makes of the unassigned bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(rfpro::DecodeCp932(c.bytes), c.text) << c.bytes.toHex().constData();
}

// Both decoders, the text and the UTF-8 bound into the store, against iconv.
void ExpectLikeIconv(const QByteArray& bytes)
{
    const QString expected = ReferenceDecode(bytes);
    ASSERT_EQ(rfpro::DecodeCp932(bytes), expected) << bytes.toHex().constData();
    std::string utf8 = "x"; // appended to, never replaced
    rfpro::AppendCp932AsUtf8(bytes, utf8);
    ASSERT_EQ(QByteArray::fromStdString(utf8), QByteArray("x").append(expected.toUtf8())) << bytes.toHex().constData();
}

TEST(Cp932, AgreesWithIconvOnEveryPairAndOnRandomRuns)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b)
            ASSERT_NO_FATAL_FAILURE(ExpectLikeIconv(QByteArray{char(a), char(b)}));
    }
    std::mt19937 random(932);
    for (int run = 0; run < 20000; ++run) {
        QByteArray bytes(int(random() % 12) + 1, '\0');
        for (char& c : bytes)
            c = char(random() % 3 == 0 ? 0x20 + random() % 0x60 : 0x80 + random() % 0x80);
        ASSERT_NO_FATAL_FAILURE(ExpectLikeIconv(bytes));
    }
}

} // namespace
