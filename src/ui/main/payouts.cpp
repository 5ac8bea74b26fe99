// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/payouts.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/cellformat.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr QStringView kPlain = u"######";
constexpr QStringView kGrouped = u"###,###,###";
constexpr QStringView kRatio = u"####0.0";

class PayoutRow
{
public:
    explicit PayoutRow(const db::Snapshot& row)
        : m_row(row)
    {
    }
    QString code(const QString& column, int n) const { return m_row.field(column + QString::number(n)).toString(); }
    double amount(const QString& column, int n) const { return m_row.field(column + QString::number(n)).toDouble(); }
    double field(const QString& column) const { return m_row.field(column).toDouble(); }

private:
    const db::Snapshot& m_row;
};

void put(CellModel& panel, int col, int row, const QString& combination, const QString& payout)
{
    SetCellText(panel, col, row, combination);
    SetCellText(panel, col + 1, row, payout);
}

} // namespace

QString BracketText(const QString& code)
{
    if (code.isEmpty())
        return {};
    return code.mid(0, 1) + u'-' + code.mid(1, 1);
}

QString HorsesText(const QString& code, const QString& separator)
{
    if (code.isEmpty())
        return {};
    QStringList parts;
    for (qsizetype at = 0; at < code.size(); at += 2)
        parts << FormatNumber(LeadingNumber(QStringView(code).mid(at, 2)), u"##");
    return parts.join(separator);
}

void ReadSeiseki(CellModel& panel, const QString& ymd, const QString& basyo, int rno)
{
    RedrawSuspender quiet(panel);
    ClearCells(panel, 1, 16, 2, 8);
    db::Snapshot found =
        gDb->snapshot(u"SELECT * FROM K_seiseki WHERE ymd = ? AND basyo = ? AND rno = ?"_s, {ymd, basyo, rno});
    if (found.eof())
        return;
    const PayoutRow p(found);

    for (int n = 1; n <= 3; ++n) {
        put(panel, 1, n + 1, FormatNumber(p.amount(u"tanno"_s, n), u"##"),
            FormatNumber(p.amount(u"tanhaito"_s, n), kPlain));
    }
    for (int n = 1; n <= 5; ++n) {
        put(panel, 3, n + 1, FormatNumber(p.amount(u"fukno"_s, n), u"##"),
            FormatNumber(p.amount(u"fukhaito"_s, n), kPlain));
    }
    // The first bracket entry shows even without a payout; the others only with one.
    for (int n = 1; n <= 3; ++n) {
        if (n == 1 || p.amount(u"wakhaito"_s, n) != 0)
            put(panel, 5, n + 1, BracketText(p.code(u"wakno"_s, n)), FormatNumber(p.amount(u"wakhaito"_s, n), kPlain));
    }
    for (int n = 1; n <= 3; ++n) {
        if (p.amount(u"umahaito"_s, n) != 0)
            put(panel, 7, n + 1, HorsesText(p.code(u"umano"_s, n)), FormatNumber(p.amount(u"umahaito"_s, n), kPlain));
    }
    const double quinella = p.amount(u"umahaito"_s, 1);
    const double predicted = p.field(u"yosoumaren"_s);
    if (quinella != 0 && predicted != 0)
        put(panel, 7, 8, u"損得"_s, FormatNumber(quinella / predicted, kRatio));
    for (int n = 1; n <= 7; ++n) {
        if (p.amount(u"widhaito"_s, n) != 0)
            put(panel, 9, n + 1, HorsesText(p.code(u"widno"_s, n)), FormatNumber(p.amount(u"widhaito"_s, n), kPlain));
    }
    for (int n = 1; n <= 6; ++n) {
        if (p.amount(u"uthaito"_s, n) != 0)
            put(panel, 11, n + 1, HorsesText(p.code(u"ut"_s, n)), FormatNumber(p.amount(u"uthaito"_s, n), kPlain));
    }
    const double exacta = p.amount(u"uthaito"_s, 1);
    if (exacta != 0 && quinella != 0)
        put(panel, 11, 8, u"馬連比"_s, FormatNumber(exacta / quinella, kRatio));
    for (int n = 1; n <= 3; ++n) {
        if (p.amount(u"f3haito"_s, n) != 0)
            put(panel, 13, n + 1, HorsesText(p.code(u"f3"_s, n)), FormatNumber(p.amount(u"f3haito"_s, n), kGrouped));
    }
    const double trio = p.amount(u"f3haito"_s, 1);
    if (trio != 0 && quinella != 0)
        put(panel, 13, 8, u"馬連比"_s, FormatNumber(trio / quinella, kRatio));
    for (int n = 1; n <= 3; ++n) {
        if (p.amount(u"t3haito"_s, n) != 0)
            put(panel, 15, n + 1, HorsesText(p.code(u"t3"_s, n), u"->"_s),
                FormatNumber(p.amount(u"t3haito"_s, n), kGrouped));
    }
}

} // namespace rfpro
