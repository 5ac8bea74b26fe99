// SPDX-License-Identifier: GPL-3.0-or-later
#include "rating/kaime.h"

#include "db/store.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

QString number(int umaban)
{
    // Padding adds a space only to one-digit numbers, so 5 becomes " 5" and 12 stays "12".
    return QString::number(umaban).rightJustified(2, u' ');
}

// Positions 1 to count; empty positions are left out unless keepEmpty.
QString list(const RankedRunners& ranked, int count, bool keepEmpty = false)
{
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        // 0 marks an empty position; with keepEmpty it is written as " 0".
        if (ranked[std::size_t(i)] != 0 || keepEmpty)
            parts << number(ranked[std::size_t(i)]);
    }
    return parts.join(u',');
}

} // namespace

// Example: ranked {3, 12, 7, 0, …} gives top4 " 3,12, 7", and four " 3,12, 7, 0".
KaimeLines MakeKaime(const RankedRunners& ranked)
{
    const QString top4 = list(ranked, 4);
    const QString top7 = list(ranked, 7);
    const QString four = list(ranked, 4, true);
    KaimeLines lines;
    lines[0][Quinella] = top4;
    lines[1][Quinella] = top7;
    lines[0][Trio] = top4;
    lines[1][Trio] = top4;
    lines[2][Trio] = top7;
    lines[0][Exacta] = u"１着"_s + top4;
    lines[1][Exacta] = u"２着"_s + top7;
    lines[0][Trifecta] = u"１着"_s + four;
    lines[1][Trifecta] = u"２着"_s + four;
    lines[2][Trifecta] = u"３着"_s + top7;
    return lines;
}

std::array<QString, 16> SelectionRows(const RankedRunners& ranked, const QString& raceClass, int raceNumber,
                                      int venueRaceCountLess3)
{
    std::array<QString, 16> rows;
    // A race with no first-placed runner, or class "00001", returns all sixteen rows empty.
    if (ranked[0] == 0 || raceClass == u"00001")
        return rows;
    const KaimeLines lines = MakeKaime(ranked);
    for (int formation = Quinella; formation <= Trifecta; ++formation) {
        if (formation == Trifecta && raceNumber < venueRaceCountLess3)
            continue;
        for (int line = 0; line < 3; ++line)
            rows[std::size_t(formation * 4 + 1 + line)] = lines[std::size_t(line)][std::size_t(formation)];
    }
    return rows;
}

RankedRunners ReadRankedRunners(const QString& raceCode)
{
    RankedRunners ranked{};
    db::Snapshot rows = gDb->snapshot(u"SELECT umaban FROM Q_出馬表 WHERE RACECD = ? ORDER BY 総合率 DESC, umaban"_s,
                                      {raceCode});
    // At most 18 rows are read; a race with fewer runners keeps 0 in the remaining positions.
    for (std::size_t i = 0; i < ranked.size() && !rows.eof(); ++i, rows.moveNext())
        ranked[i] = rows.field(0).toInt();
    return ranked;
}

} // namespace rfpro
