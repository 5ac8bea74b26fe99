// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's marks: a level Ａ to Ｄ with points for a horse, jockey, trainer or sire, kept in
// MY_data, at most one row per kind and code.

#include <QString>

#include <optional>

namespace rfpro {

// Handed over between the race card and the customisation window.
extern QString gCustKubun; // kind "1" horse, "2" jockey, "3" trainer, "4" sire
extern QString gCustCode;
extern QString gCustName;
extern int gCustRow;
extern int gCustLevel;     // 0 (no level) to 4

struct MyData
{
    int level = 0;
    int points = 0;
};

// The default points of a level (1 Ａ: 5, 2 Ｂ: 3, 3 Ｃ: 1, 4 Ｄ: -5, 0: 0).
int DefaultPoints(int level);

// The first stored mark of that kind and code.
std::optional<MyData> Get_MyData(int kind, const QString& code);
// The stored level, 0 without a mark.
int Get_Kisyu_Level(int kind, const QString& code);
// Replaces the mark: every row of the kind and code is deleted, then one is stored when the
// level is above 0.
void SaveMyData(int kind, const QString& code, const QString& name, int level, int points);

} // namespace rfpro
