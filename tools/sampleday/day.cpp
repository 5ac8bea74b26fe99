// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/day.h"

namespace rfpro::sample {

QString Text(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString TimeText(int tenths)
{
    // Example: 1234 tenths gives 1234 / 600 = 2 minutes, 34 / 10 = 3 seconds padded to "03", and 4
    // tenths, so "2034".
    return QStringLiteral("%1%2%3").arg(tenths / 600).arg(tenths % 600 / 10, 2, 10, QLatin1Char('0')).arg(tenths % 10);
}

QDate MeetingDate()
{
    return QDate(2002, 1, 5);
}

QString WeekdayCode(const QDate& date)
{
    switch (date.dayOfWeek()) {
    case Qt::Saturday:
        return QStringLiteral("01");
    case Qt::Sunday:
        return QStringLiteral("02");
    default:
        return QStringLiteral("03");
    }
}

// A graded race's grade sets the first prize whatever its class; a blank grade falls back to the
// class table.
qint64 FirstPrize(Class cls, QChar grade)
{
    if (grade == u'0')
        return 100000000;
    if (grade == u'1')
        return 55000000;
    if (grade == u'2')
        return 39000000;
    return kClasses[cls].firstPrize;
}

qint64 PrizeFor(qint64 firstPrize, int position)
{
    static constexpr int kPercent[] = {100, 40, 25, 15, 10};
    // Example: a first prize of 10,000,000 pays 2,500,000 for third. Integer division truncates,
    // and any position outside 1 to 5 gets 0.
    return position >= 1 && position <= 5 ? firstPrize * kPercent[position - 1] / 100 : 0;
}

// Example with 10 runners: base 1, extra 2, and numbers 1 to 6 fill frames 1 to 6 singly. Numbers
// 7 and 8 share frame 7, and 9 and 10 share frame 8.
int FrameOf(int number, int runners)
{
    if (runners <= 8)
        return number;
    const int base = runners / 8;
    const int extra = runners % 8;
    const int inSmallFrames = (8 - extra) * base;
    if (number <= inSmallFrames)
        return (number - 1) / base + 1;
    return 8 - extra + (number - inSmallFrames - 1) / (base + 1) + 1;
}

} // namespace rfpro::sample
