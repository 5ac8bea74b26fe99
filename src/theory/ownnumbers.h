// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's own numbers: CSV files, one a day or more, that give runners numbers of the user's
// making, each named column a term a theory can weigh. A file names its races by date, venue
// and race number (columns 日付, 場, レース) or by the 12-digit race code (レースコード), its
// runners by 馬番; every other column is a number column:
//
//     日付,場,レース,馬番,スピード,調教
//     2002-01-05,中山,1,3,52.5,B1
//
// Files are read as UTF-8 (with or without a byte order mark) or, when they are not valid
// UTF-8, as CP932. A file with one bad row is refused whole, with its file, line and column.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rfpro::theory {

class Dataset;

// The folder of the application folder the numbers are kept in.
inline constexpr char16_t kOwnNumbersFolder[] = u"マイ数値";

struct OwnRow
{
    int line = 0;
    QString ymd;      // yyyymmdd, when the file names races by date
    QString basyo;
    int rno = 0;
    QString raceCode; // when the file names races by code
    int umaban = 0;
    std::vector<double> values; // one per number column
};

struct OwnNumbers
{
    QString file;
    QStringList names; // the number columns
    std::vector<OwnRow> rows;
};

// Reads a file's bytes; on a fault returns nothing and says in `error` the file, line and
// column and what is wrong.
std::optional<OwnNumbers> ParseOwnNumbers(const QByteArray& bytes, const QString& fileName, QString* error);

// Checks every row against the recorded races: the race must be recorded and the horse number
// one of its runners. On a fault returns false with the file, line and column in `error`.
bool CheckOwnNumbers(const OwnNumbers& numbers, const Dataset& data, QString* error);

// Puts the numbers into the dataset's columns (rows of races it does not hold are passed over).
void ApplyOwnNumbers(const OwnNumbers& numbers, Dataset& data);

// Reads every *.csv of the application folder's own-numbers folder into the dataset; a file
// that cannot be read or does not fit the history is left out whole and named in `notes`.
void LoadOwnNumbersFolder(Dataset& data, QStringList* notes);

// Imports a file: reads it, checks it against the history's races, and copies it into the
// own-numbers folder (replacing a file of the same name) only when all of it is good.
// Returns false with the reason in `error`; nothing is copied then.
bool ImportOwnNumbers(const QString& path, const Dataset& data, QString* error);

} // namespace rfpro::theory
