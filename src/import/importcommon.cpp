// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/importcommon.h"

#include "core/messages.h"
#include "import/cp932.h"

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace rfpro::import_detail {

// Holds the helpers the record importers share: emptying tables, turning a Field table into insert
// columns and row values, progress percentages, user messages, and the record loop. appendColumns
// and setFields must be given the same Field table, in the same order and with the same starting
// column, so that column i of the Inserter gets field i's value. forEachRecord runs a per-record
// callback inside one transaction. It commits the records before a FieldError, and it reports a
// partial last record only after the whole records have been committed.
void emptyTables(db::Database& db, std::initializer_list<const char16_t*> tables)
{
    db::Transaction tx(db);
    for (const char16_t* table : tables)
        db.execute(u"DELETE FROM "_s + QString::fromUtf16(table));
    tx.commit();
}

void appendColumns(std::vector<QString>& columns, std::span<const Field> fields)
{
    // fromRawData does not copy, so each column name points into the table's string literal, which
    // lives for the whole program.
    for (const Field& f : fields)
        columns.push_back(QString::fromRawData(reinterpret_cast<const QChar*>(f.column),
                                               qsizetype(std::char_traits<char16_t>::length(f.column))));
}

void setFields(db::InsertRow& row, int first, const Record& record, std::span<const Field> fields, int base)
{
    int column = first;
    for (const Field& f : fields) {
        // With base 1 the field's pos is used as it stands; with base 257, a field at pos 1 reads
        // byte 257.
        const QByteArrayView bytes = record.bytes(base - 1 + f.pos, f.len);
        if (f.conv == Conv::Number)
            row.setInteger(column, LongOrZero(bytes, f.column));
        else
            row.setTextWith(column, [&](std::string& out) { AppendCp932AsUtf8(bytes, out); });
        ++column;
    }
}

int progressPercent(int c, int expected)
{
    // A count of zero or less would divide by zero, so it shows as complete.
    if (expected <= 0)
        return 100;
    // The result truncates and clamps: 3 of 7 gives 42, and a record past the expected count gives
    // 100.
    return std::min(100, int(float(c) / float(expected) * 100.0f));
}

void tellUser(const QString& text)
{
    ShowMessage(text, u"確認メッセージ"_s, MsgIcon::Information);
}

void tellMissing(const QString& what, const QString& fileName)
{
    tellUser(what + u"（"_s + fileName + u"）が見つかりません。"_s);
}

void tellEmpty(const QString& what, const QString& fileName)
{
    tellUser(what + u"（"_s + fileName + u"）が空です。"_s);
}

ImportOutcome forEachRecord(db::Database& db, const RecordFile& file,
                            const std::function<void(const Record&, int)>& perRecord)
{
    db::Transaction all(db);
    const int count = file.recordCount();
    for (int i = 0; i < count; ++i) {
        try {
            perRecord(file.record(i), i);
        } catch (const FieldError& e) {
            // Committing before the message keeps every record that came before the failing one.
            all.commit();
            ShowMessage(file.fileName() + u" の "_s + QString::number(i + 1) + u" 件目のレコードを読み込めません。\n"_s
                            + e.message() + u"\nこのレコードから後は読み込んでいません。"_s,
                        u"確認メッセージ"_s, MsgIcon::Warning);
            return ImportOutcome::Stopped;
        }
    }
    all.commit();
    // The tail is checked after the commit, so the whole records stay stored even though the file
    // counts as stopped.
    if (file.tailLength() > 0) {
        ShowMessage(file.fileName() + u" の最後のレコードが途中で終わっています（"_s
                        + QString::number(file.recordSize()) + u" バイトのうち "_s
                        + QString::number(file.tailLength()) + u" バイト）。\n完全な "_s + QString::number(count)
                        + u" 件のレコードだけを読み込みました。"_s,
                    u"確認メッセージ"_s, MsgIcon::Warning);
        return ImportOutcome::Stopped;
    }
    return ImportOutcome::Imported;
}

} // namespace rfpro::import_detail
