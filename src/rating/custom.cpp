// SPDX-License-Identifier: GPL-3.0-or-later
#include "rating/custom.h"

#include "db/store.h"

using namespace Qt::StringLiterals;

namespace rfpro {

int DefaultPoints(int level)
{
    // The table is indexed by level, so a level outside 0 to 4 gets 0 points.
    static const int points[5] = {0, 5, 3, 1, -5};
    return level >= 0 && level <= 4 ? points[level] : 0;
}

std::optional<MyData> Get_MyData(int kind, const QString& code)
{
    // Only the first row is read, so duplicate rows for one kind and code are never seen.
    db::Snapshot row = gDb->snapshot(u"SELECT ランク, ポイント FROM MY_data WHERE 区分 = ? AND CODE = ?"_s, {kind, code});
    if (row.eof())
        return std::nullopt;
    return MyData{row.field(0).toInt(), row.field(1).toInt()};
}

int Get_Kisyu_Level(int kind, const QString& code)
{
    const auto mark = Get_MyData(kind, code);
    return mark ? mark->level : 0;
}

void SaveMyData(int kind, const QString& code, const QString& name, int level, int points)
{
    // The delete and the optional insert share one transaction; a level of 0 or below only removes
    // the mark.
    db::Transaction tx(*gDb);
    gDb->execute(u"DELETE FROM MY_data WHERE 区分 = ? AND CODE = ?"_s, {kind, code});
    if (level > 0) {
        gDb->execute(u"INSERT INTO MY_data(区分, CODE, 名称, ランク, ポイント) VALUES(?, ?, ?, ?, ?)"_s,
                     {kind, code, name, level, points});
    }
    tx.commit();
}

} // namespace rfpro
