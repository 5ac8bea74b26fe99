// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's marks: a level Ａ to Ｄ with points for a horse, jockey, trainer or sire, kept in
// MY_data, at most one row per kind and code.

#include <QString>

#include <optional>

namespace rfpro {

// What a mark is for: the race card hands it to the customisation window.
struct MarkTarget
{
    int kind = 0; // 1 horse, 2 jockey, 3 trainer, 4 sire
    QString code;
    QString name;
};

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
