// SPDX-License-Identifier: GPL-3.0-or-later
#include "codes/numberformat.h"

#include <cmath>

namespace rfpro {

QString FormatNumber(double value, QStringView pattern)
{
    // The pattern splits at its first ".": for example, "#,##0.0" gives whole part "#,##0", one
    // decimal, one minimum digit and grouping on.
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView whole = point < 0 ? pattern : pattern.left(point);
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const int minDigits = int(whole.count(u'0'));
    const bool grouped = whole.contains(u',');

    const double scale = std::pow(10.0, decimals);
    // The small nudge keeps values such as 2.25 (held as 2.2499999...) rounding up, as the
    // decimal figure they stand for does.
    double rounded = std::round(std::abs(value) * scale * (1 + 1e-12)) / scale;
    // Only a pattern with no "0" and no decimals blanks a zero: "#" gives "" for 0.3, but "0.0"
    // gives "0.0".
    if (rounded == 0 && minDigits == 0 && decimals == 0)
        return {};
    QString digits = QString::number(rounded, 'f', decimals);
    const qsizetype dot = digits.indexOf(u'.');
    QString integral = dot < 0 ? digits : digits.left(dot);
    const QString fraction = digits.mid(integral.size());
    // With no "0" in the pattern, a zero integral part is dropped, so 0.5 in "#.0" gives ".5".
    if (integral == u"0" && minDigits == 0)
        integral.clear();
    if (integral.size() < minDigits)
        integral = integral.rightJustified(minDigits, u'0');
    if (grouped) {
        // Commas go in from the right every three digits: "1234567" becomes "1,234,567", and three
        // digits or fewer get none.
        for (qsizetype i = integral.size() - 3; i > 0; i -= 3)
            integral.insert(i, u',');
    }
    // The sign is dropped when the value rounds to zero, so -0.04 in "0.0" gives "0.0", not
    // "-0.0".
    const bool negative = value < 0 && rounded != 0;
    return (negative ? QStringLiteral("-") : QString()) + integral + fraction;
}

} // namespace rfpro
