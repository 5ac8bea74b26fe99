// SPDX-License-Identifier: GPL-3.0-or-later
// The number reading of the record files and pages (LeadingNumber, ReadsAsNumber) against an
// independent reading: the blanks taken out first, the longest numeral at the start found by
// a plain scan, and its value from the C library's strtod, which rounds correctly at any length.
// Each input byte is one character (Latin-1), so any byte string is a text.

#include "codes/codenames.h"
#include "fuzzsupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct Reading
{
    bool hasDigits = false;
    bool wholeText = false; // nothing but the numeral (and blanks)
    double value = 0;
};

Reading ReadIndependently(const QString& text)
{
    std::string s;
    s.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += char(c.unicode() < 0x80 ? c.unicode() : '?');
    }
    const auto digitAt = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };

    std::string numeral;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        numeral += s[i++];
    Reading r;
    for (; digitAt(i); ++i, r.hasDigits = true)
        numeral += s[i];
    if (i < s.size() && s[i] == '.') {
        numeral += s[i++];
        for (; digitAt(i); ++i, r.hasDigits = true)
            numeral += s[i];
    }
    if (!r.hasDigits)
        return r;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        if (digitAt(j)) {
            for (; digitAt(j); ++j)
                exponent += s[j];
            numeral += exponent;
            i = j;
        }
    }
    r.wholeText = i == s.size();
    r.value = std::strtod(numeral.c_str(), nullptr);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using rfpro::fuzz::FuzzCheck;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const Reading expected = ReadIndependently(text);
    const QString shown = text.left(60) + (text.size() > 60 ? u"… ("_s + QString::number(text.size()) + u" characters)"_s : QString());

    const double value = rfpro::LeadingNumber(text);
    FuzzCheck(!std::isnan(value), "LeadingNumber gives NaN", shown);
    FuzzCheck(value == expected.value, "LeadingNumber differs from strtod",
              shown + u" read as "_s + QString::number(value, 'g', 17) + u", strtod "_s
                  + QString::number(expected.value, 'g', 17));

    double strict = -1;
    const bool accepted = rfpro::ReadsAsNumber(text, &strict);
    const bool shouldAccept = expected.hasDigits && expected.wholeText && std::isfinite(expected.value);
    FuzzCheck(accepted == shouldAccept, accepted ? "ReadsAsNumber accepts" : "ReadsAsNumber refuses", shown);
    if (accepted)
        FuzzCheck(strict == expected.value, "ReadsAsNumber's value differs", shown);
    return 0;
}
