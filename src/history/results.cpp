// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/results.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr int kMaxHorse = 18;

// The value of text of plain ASCII digits, at most maxDigits of them (few enough that the value
// cannot wrap); nothing for empty text, more digits or any other character.
std::optional<qint64> CappedDigits(QStringView text, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString PayoutTypeName(PayoutType type)
{
    static const char16_t* const names[] = {u"単勝", u"複勝", u"枠連", u"ワイド", u"馬連", u"馬単", u"３連複", u"３連単"};
    return QString::fromUtf16(names[int(type)]);
}

QString FormatYmd(const QString& ymd)
{
    return ymd.left(4) + u'-' + ymd.mid(4, 2) + u'-' + ymd.mid(6, 2);
}

QString HorseList(const std::vector<int>& horses)
{
    QStringList parts;
    for (int horse : horses)
        parts << QString::number(horse);
    return parts.join(u',');
}

std::optional<std::vector<int>> ReadHorseList(const QString& text)
{
    std::vector<int> horses;
    if (text.isEmpty())
        return horses;
    for (QStringView part : QStringView(text).split(u',')) {
        const std::optional<qint64> horse = CappedDigits(part, 2);
        if (!horse || *horse < 1 || *horse > kMaxHorse)
            return std::nullopt;
        horses.push_back(int(*horse));
    }
    return horses;
}

std::optional<qint64> CheckedAmount(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 value = stored.toLongLong();
        if (value < 0 || value > kMaxStoredAmount)
            return std::nullopt;
        return value;
    }
    case QMetaType::QString: {
        // Plain digits only, no more than the bound has, so that no text can wrap.
        const std::optional<qint64> value = CappedDigits(stored.toString(), 13);
        if (!value || *value > kMaxStoredAmount)
            return std::nullopt;
        return value;
    }
    default:
        // Reals (a tool that wrote 1.5e3), blobs and Null are not amounts the download writes.
        return std::nullopt;
    }
}

} // namespace rfpro
