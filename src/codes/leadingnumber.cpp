// SPDX-License-Identifier: GPL-3.0-or-later
#include "codes/codenames.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace rfpro {

namespace {

constexpr bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

constexpr bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Walks the text with blanks made invisible, as the classic Val() strips them before reading.
class BlankSkippingCursor
{
public:
    explicit BlankSkippingCursor(QStringView text) : m_text(text) {}

    char16_t Peek()
    {
        SkipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos].unicode() : u'\0';
    }
    void Advance() { ++m_pos; }
    qsizetype Position()
    {
        SkipBlanks();
        return m_pos;
    }
    bool AtEnd() { return Position() == m_text.size(); }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos].unicode()))
            ++m_pos;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

struct Numeral
{
    double value = 0.0;
    bool hasDigits = false;
};

// More significant digits than ever decide a double's rounding (a point halfway between two
// doubles has at most 767); the rest only shift the decimal exponent and, when one of them is
// not 0, leave a sticky 1 after the kept ones, so that a value just above a halfway point is
// not read as the point itself. The conversion buffer stays on the stack whatever the length
// of the text.
constexpr int kMaxSignificantDigits = 800;
// The written exponent saturates here. The decimal point's shift is bounded by the length of
// the text, which no address space lets come near 10^18, so an exponent this large decides the
// result whatever the digits before it, and the sum of the two cannot overflow.
constexpr long long kExponentLimit = 1'000'000'000'000'000'000;
// Beyond these powers of the leading digit a double holds only infinity or zero.
constexpr long long kLargestPower = 310;
constexpr long long kSmallestPower = -330;

Numeral ReadNumeral(BlankSkippingCursor& cursor)
{
    Numeral result;
    char digits[kMaxSignificantDigits + 32];
    int count = 0;
    long long scale = 0; // value = digits * 10^(scale + exponent)

    bool negative = false;
    char16_t c = cursor.Peek();
    if (c == u'+' || c == u'-') {
        negative = c == u'-';
        cursor.Advance();
    }

    bool droppedNonZero = false;
    while (IsDigit(c = cursor.Peek())) {
        cursor.Advance();
        result.hasDigits = true;
        if (count == 0 && c == u'0')
            continue;
        if (count < kMaxSignificantDigits) {
            digits[count++] = char(c);
        } else {
            ++scale;
            droppedNonZero = droppedNonZero || c != u'0';
        }
    }
    if (cursor.Peek() == u'.') {
        cursor.Advance();
        while (IsDigit(c = cursor.Peek())) {
            cursor.Advance();
            result.hasDigits = true;
            if (count == 0 && c == u'0') {
                --scale;
            } else if (count < kMaxSignificantDigits) {
                digits[count++] = char(c);
                --scale;
            } else {
                droppedNonZero = droppedNonZero || c != u'0';
            }
        }
    }
    if (!result.hasDigits)
        return result;
    if (droppedNonZero) {
        digits[count++] = '1';
        --scale;
    }

    // An exponent counts only when a digit follows the letter (and its sign); otherwise the
    // number ends before the letter.
    long long exponent = 0;
    c = cursor.Peek();
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        BlankSkippingCursor afterMantissa = cursor;
        cursor.Advance();
        bool exponentNegative = false;
        c = cursor.Peek();
        if (c == u'+' || c == u'-') {
            exponentNegative = c == u'-';
            cursor.Advance();
        }
        if (IsDigit(cursor.Peek())) {
            while (IsDigit(c = cursor.Peek())) {
                cursor.Advance();
                exponent = exponent < kExponentLimit / 10 ? exponent * 10 + (c - u'0') : kExponentLimit;
            }
            if (exponentNegative)
                exponent = -exponent;
        } else {
            cursor = afterMantissa;
        }
    }

    if (count == 0)
        return result; // all zeros: plain 0, never -0

    // value = d.ddd * 10^(count - 1 + power) with a first digit d that is not 0.
    const long long power = scale + exponent;
    const long long magnitude = count - 1 + power;
    double value = 0.0;
    if (magnitude > kLargestPower) {
        value = std::numeric_limits<double>::infinity();
    } else if (magnitude >= kSmallestPower) {
        char* const bufferEnd = digits + sizeof(digits);
        char* end = digits + count;
        *end++ = 'e';
        end = std::to_chars(end, bufferEnd, power).ptr;
        const auto [ptr, ec] = std::from_chars(digits, end, value);
        Q_UNUSED(ptr);
        if (ec == std::errc::result_out_of_range)
            value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    result.value = negative ? -value : value;
    return result;
}

} // namespace

double LeadingNumber(QStringView text)
{
    BlankSkippingCursor cursor(text);
    return ReadNumeral(cursor).value;
}

bool ReadsAsNumber(QStringView text, double* value)
{
    BlankSkippingCursor cursor(text);
    const Numeral numeral = ReadNumeral(cursor);
    if (!numeral.hasDigits || !cursor.AtEnd() || !std::isfinite(numeral.value))
        return false;
    if (value)
        *value = numeral.value;
    return true;
}

} // namespace rfpro
