// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the four importers share: the field tables, the record loop with its messages.

#include "core/progress.h"
#include "db/database.h"
#include "import/importers.h"
#include "import/recordfile.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace rfpro::import_detail {

enum class Conv { Text, Number };

// A field of a record layout: bytes from pos (1-based), len bytes, into column.
struct Field
{
    int pos;
    int len;
    const char16_t* column;
    Conv conv = Conv::Text;
};


// Empties the tables in one transaction (one commit rather than one each): all of them, or on a
// failure none.
void emptyTables(db::Database& db, std::initializer_list<const char16_t*> tables);

// The fields' columns, appended in order to an Inserter's list of columns.
void appendColumns(std::vector<QString>& columns, std::span<const Field> fields);
// Gives the fields' values to the row's columns first, first + 1, ... (an Inserter built on
// appendColumns' list): text as UTF-8 straight from the record's bytes, numbers as LongOrZero
// reads them (the same FieldError for a bad one); pos is offset by base - 1.
void setFields(db::InsertRow& row, int first, const Record& record, std::span<const Field> fields, int base = 1);

// Bytes as a string_view, for fields already checked to be ASCII (whose bytes are their UTF-8).
inline std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), std::size_t(bytes.size())};
}
inline std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// The progress bar's value for record c of about `expected`: c ÷ expected × 100, at most 100.
int progressPercent(int c, int expected);

// The text "確認メッセージ" box of the importers.
void tellUser(const QString& text);

// Tells the user that the file is missing ("<what>（<name>）が見つかりません。").
void tellMissing(const QString& what, const QString& fileName);
// Tells the user that the file holds nothing ("<what>（<name>）が空です。").
void tellEmpty(const QString& what, const QString& fileName);

// Runs perRecord(record, index) for every whole record inside one transaction (later records
// see earlier ones). A FieldError stops the loop: the records before it are kept and the user
// is told. perRecord converts every field of its record before it writes anything, so a bad
// record leaves nothing behind (a savepoint per record would do the same at several times
// the cost: every page it touches is encrypted again into the savepoint's journal).
// A partial last record is reported after the whole ones, and the file counts as stopped.
ImportOutcome forEachRecord(db::Database& db, const RecordFile& file,
                            const std::function<void(const Record&, int)>& perRecord);

} // namespace rfpro::import_detail
