// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/database.h"

// SQLITE_HAS_CODEC must be defined before the header so that its keying functions, such as
// sqlite3_key, are declared.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace rfpro::db {

namespace {

// Doubles each embedded double quote and wraps the name in double quotes, so a"b becomes "a""b"
// and stays one identifier.
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// SQLite's own "database or disk is full" leaves the user to guess which disk.
QString diskFull(sqlite3* db)
{
    // The main database's file name. When it is null or empty, as for an in-memory database, the
    // message names no folder.
    const char* file = sqlite3_db_filename(db, "main");
    const QString folder = file && *file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QString();
    return folder.isEmpty() ? u"ディスクがいっぱいです"_s
                            : u"ディスクがいっぱいです（フォルダ「"_s + QDir::toNativeSeparators(folder) + u"」）"_s;
}

QString lastError(sqlite3* db)
{
    // sqlite3_open_v2 leaves the handle null only when it cannot allocate one, hence the
    // out-of-memory text.
    if (!db)
        return u"out of memory"_s;
    // The extended code's low byte is the primary code, so every variant of SQLITE_FULL gets the
    // message that names the folder.
    if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_FULL)
        return diskFull(db);
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

// Full-width digits become ASCII digits and ASCII letters become lower case; everything else
// stays. So "ID１" becomes "id1", while a full-width letter is unchanged.
QString normalizedColumnName(const QString& name)
{
    QString out = name;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u < 0x80)
            c = c.toLower();
    }
    return out;
}

QString withColumnAliases(const QString& sql)
{
    // Some statements spell the points columns with full-width digits; other columns (such
    // as 万馬券３連複) really have full-width digits in their names, so only these are mapped.
    static const std::pair<QString, QString> aliases[] = {
        {u"加算１"_s, u"加算1"_s}, {u"加算２"_s, u"加算2"_s}, {u"加算３"_s, u"加算3"_s},
        {u"加算４"_s, u"加算4"_s}, {u"加算５"_s, u"加算5"_s},
    };
    // A statement without the shared prefix can hold none of the aliases, so it is returned as it
    // is, skipping the replacements.
    if (!sql.contains(u"加算"_s))
        return sql;
    QString text = sql;
    for (const auto& [wide, narrow] : aliases)
        text.replace(wide, narrow);
    return text;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database& db, const QString& sql)
    : m_db(&db)
{
    // Every statement passes through the alias mapping before SQLite sees it. A failed preparation
    // throws from the constructor, so no Statement is ever built around an unprepared handle.
    const QByteArray utf8 = withColumnAliases(sql).toUtf8();
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        db.fail(u"SQL の準備に失敗しました"_s);
}

Statement::~Statement()
{
    // sqlite3_finalize does nothing on a null statement, which is what a moved-from Statement
    // holds.
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // The self-check stops a self-move from finalizing the very statement it would then keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void Statement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    // A null QVariant binds SQL NULL whatever its type. Integer-like types, bool and char
    // included, go as 64-bit integers, so true is stored as 1.
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
            // QByteArray dies at the end of the case.
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type is bound as its toString() text in UTF-16. The length is in bytes,
            // twice the character count.
            const QString text = value.toString();
            rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                                     SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db->fail(u"SQL の値の設定に失敗しました"_s);
}

void Statement::bindAll(const std::vector<QVariant>& values)
{
    // SQLite parameters count from 1, so element i of the vector goes to parameter i+1.
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

void Statement::bindInteger(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db->fail(u"SQL の値の設定に失敗しました"_s);
}

void Statement::bindText(int index, std::string_view utf8)
{
    if (sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db->fail(u"SQL の値の設定に失敗しました"_s);
}

void Statement::clearBindings()
{
    // Bindings survive a reset, so clearing them sets every parameter to NULL and keeps a value
    // from an earlier run out of a parameter left unset.
    sqlite3_clear_bindings(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

// Returns true for a row and false at the end. Any other result throws with SQLite's message,
// after a reset so the statement can run again.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read before the reset, which could replace the connection's error.
    const QString message = lastError(m_db->handle());
    sqlite3_reset(m_stmt);
    throw Error(u"SQL の実行に失敗しました: "_s + message);
}

void Statement::exec()
{
    // Steps through and discards any rows, then resets so the statement can be stepped afresh.
    while (step()) {
    }
    reset();
}

void Statement::exec(const std::vector<QVariant>& values)
{
    // The reset comes before rebinding because SQLite refuses to bind to a statement that is still
    // running.
    reset();
    clearBindings();
    bindAll(values);
    exec();
}

Snapshot Statement::fetch(const std::vector<QVariant>& values)
{
    reset();
    clearBindings();
    bindAll(values);
    // Column names are read before stepping, and each row is copied into QVariants, so the
    // Snapshot stays valid after the reset.
    QStringList columns;
    for (int i = 0; i < columnCount(); ++i)
        columns << columnName(i);
    std::vector<std::vector<QVariant>> rows;
    while (step()) {
        std::vector<QVariant> row;
        row.reserve(std::size_t(columns.size()));
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(column(i));
        rows.push_back(std::move(row));
    }
    reset();
    return Snapshot(std::move(columns), std::move(rows));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

QVariant Statement::column(int index) const
{
    // The QVariant's type follows the value stored in this row, not the declared column type:
    // integers come as qlonglong and NULL as an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT: {
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, index));
        const int bytes = sqlite3_column_bytes16(m_stmt, index);
        // sqlite3_column_bytes16 counts bytes, so the character count is half of it. It is called
        // after column_text16 so that it measures the UTF-16 form.
        return QVariant(QString(text, bytes / int(sizeof(char16_t))));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

QString Statement::text(int index) const
{
    // Unlike column(), this converts any stored type to text, and NULL gives a null QString.
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, index));
    const int bytes = sqlite3_column_bytes16(m_stmt, index);
    return text ? QString(text, bytes / int(sizeof(char16_t))) : QString();
}

qint64 Statement::integer(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

QByteArrayView Statement::bytes(int index) const
{
    // The view points into SQLite's memory and is valid only until the next step, reset or
    // finalize.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, index)) : QByteArrayView();
}

// ---------------------------------------------------------------- Snapshot

Snapshot::Snapshot(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
    // The first column of a name wins, as a SELECT * over a join reads it.
    for (int i = int(m_columns.size()) - 1; i >= 0; --i) {
        // The loop runs backwards so that an earlier column's insert replaces a later one of the
        // same name: columns id, name, id map "id" to 0.
        m_byName.insert(m_columns[i], i);
        m_byNormalized.insert(normalizedColumnName(m_columns[i]), i);
    }
}

int Snapshot::indexOf(const QString& name) const
{
    // The exact name is tried first, then the normalized form, so "ID" finds "id" and "加算１" finds
    // "加算1". It gives -1 when neither matches.
    if (auto it = m_byName.constFind(name); it != m_byName.cend())
        return *it;
    return m_byNormalized.value(normalizedColumnName(name), -1);
}

bool Snapshot::hasColumn(const QString& name) const
{
    return indexOf(name) >= 0;
}

QVariant Snapshot::field(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(u"列「"_s + name + u"」がありません"_s);
    return field(i);
}

QVariant Snapshot::field(int index) const
{
    // Reading past the last row throws instead of indexing beyond the rows. An index past the
    // columns throws std::out_of_range from at().
    if (eof())
        throw Error(u"レコードがありません"_s);
    return m_rows[m_pos].at(std::size_t(index));
}

// ---------------------------------------------------------------- Table

Table::Table(Database& db, const QString& table, const QString& index)
    : m_db(&db)
    , m_table(table)
{
    Statement info(db, u"PRAGMA table_info("_s + quoteIdentifier(table) + u')');
    while (info.step()) {
        // Column 1 of table_info is the column's name. A table with no rows here does not exist.
        m_columns << info.column(1).toString();
        m_columnByName.insert(m_columns.back(), int(m_columns.size() - 1));
        m_columnByNormalized.insert(normalizedColumnName(m_columns.back()), int(m_columns.size() - 1));
    }
    if (m_columns.isEmpty())
        throw Error(u"テーブル「"_s + table + u"」がありません"_s);
    m_values.resize(std::size_t(m_columns.size()));
    m_assigned.assign(std::size_t(m_columns.size()), 0);

    // The unique index is found by the name "<table>_<index>" compared in normalized form, and
    // index_list's column 2 must be 1 (unique); a later match replaces an earlier one. For
    // example, table "Race" with index "PK" looks for "race_pk".
    const QString wanted = normalizedColumnName(table + u'_' + index);
    QString indexName;
    Statement list(db, u"PRAGMA index_list("_s + quoteIdentifier(table) + u')');
    while (list.step()) {
        const QString name = list.column(1).toString();
        if (normalizedColumnName(name) == wanted && list.column(2).toInt() == 1)
            indexName = name;
    }
    if (indexName.isEmpty())
        throw Error(u"テーブル「"_s + table + u"」に一意索引「"_s + index + u"」がありません"_s);
    // Column 2 of index_info gives the key columns in index order, which fixes the order of the
    // values seek() and the update's WHERE take.
    Statement keys(db, u"PRAGMA index_info("_s + quoteIdentifier(indexName) + u')');
    while (keys.step())
        m_keys << keys.column(2).toString();

    QString where;
    for (const QString& k : m_keys)
        where += (where.isEmpty() ? u""_s : u" AND "_s) + quoteIdentifier(k) + u" = ?"_s;
    // The lookup is prepared once here and reused by every seek().
    m_seek = std::make_unique<Statement>(db, u"SELECT * FROM "_s + quoteIdentifier(table) + u" WHERE "_s + where
                                                 + u" LIMIT 1"_s);
}

Table::~Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;

int Table::resolveColumn(const QString& name) const
{
    auto it = m_columnByName.constFind(name);
    if (it != m_columnByName.cend())
        return *it;
    it = m_columnByNormalized.constFind(normalizedColumnName(name));
    if (it != m_columnByNormalized.cend())
        return *it;
    throw Error(u"テーブル「"_s + m_table + u"」に列「"_s + name + u"」がありません"_s);
}

void Table::clearPending()
{
    // Only the assigned slots listed in m_order are reset, not every column.
    for (int i : m_order) {
        m_assigned[std::size_t(i)] = 0;
        m_values[std::size_t(i)] = QVariant();
    }
    m_order.clear();
}

bool Table::seek(const std::vector<QVariant>& keys)
{
    if (keys.size() != std::size_t(m_keys.size()))
        throw Error(u"テーブル「"_s + m_table + u"」の検索キーの数が違います"_s);
    // A seek cancels any add or edit in progress and drops pending values. The found row is copied
    // out by normalized column name and the statement is reset.
    m_mode = Mode::None;
    clearPending();
    m_foundRow.clear();
    m_foundColumns.clear();
    m_seek->reset();
    m_seek->clearBindings();
    m_seek->bindAll(keys);
    m_noMatch = !m_seek->step();
    if (!m_noMatch) {
        for (int i = 0; i < m_seek->columnCount(); ++i) {
            m_foundColumns << normalizedColumnName(m_seek->columnName(i));
            m_foundRow.push_back(m_seek->column(i));
        }
        // The keys as given are kept, and a later edit's UPDATE matches the row through them.
        m_foundKeys = keys;
    }
    m_seek->reset();
    return !m_noMatch;
}

QVariant Table::field(const QString& name) const
{
    // The lookup uses the normalized name only, so the first column whose normalized name matches
    // wins.
    const int i = int(m_foundColumns.indexOf(normalizedColumnName(name)));
    if (m_noMatch || i < 0)
        throw Error(u"テーブル「"_s + m_table + u"」の現在のレコードに列「"_s + name + u"」がありません"_s);
    return m_foundRow[std::size_t(i)];
}

void Table::addNew()
{
    m_mode = Mode::AddNew;
    clearPending();
}

void Table::edit()
{
    if (m_noMatch)
        throw Error(u"テーブル「"_s + m_table + u"」に編集するレコードがありません"_s);
    m_mode = Mode::Edit;
    clearPending();
}

void Table::set(const QString& column, const QVariant& value)
{
    if (m_mode == Mode::None)
        throw Error(u"テーブル「"_s + m_table + u"」は追加も編集も始まっていません"_s);
    const int index = resolveColumn(column);
    // A column enters m_order once, at its first set(), and setting it again only replaces the
    // value. The statement's column order is therefore the order of first assignment.
    if (!m_assigned[std::size_t(index)]) {
        m_assigned[std::size_t(index)] = 1;
        m_order.push_back(index);
    }
    m_values[std::size_t(index)] = value;
}

std::unique_ptr<Statement> Table::prepareWrite(Mode mode) const
{
    QString sql;
    // An insert with nothing assigned uses DEFAULT VALUES, because an empty column list is not
    // valid SQL.
    if (mode == Mode::AddNew && m_order.empty()) {
        sql = u"INSERT INTO "_s + quoteIdentifier(m_table) + u" DEFAULT VALUES"_s;
    } else if (mode == Mode::AddNew) {
        QString names;
        QString marks;
        for (int i : m_order) {
            names += (names.isEmpty() ? u""_s : u","_s) + quoteIdentifier(m_columns[i]);
            marks += (marks.isEmpty() ? u"?"_s : u",?"_s);
        }
        sql = u"INSERT INTO "_s + quoteIdentifier(m_table) + u'(' + names + u") VALUES("_s + marks + u')';
    } else {
        // The update sets only the assigned columns and matches on every key column, whose values
        // are bound after the set values.
        QString sets;
        for (int i : m_order)
            sets += (sets.isEmpty() ? u""_s : u","_s) + quoteIdentifier(m_columns[i]) + u" = ?"_s;
        QString where;
        for (const QString& key : m_keys)
            where += (where.isEmpty() ? u""_s : u" AND "_s) + quoteIdentifier(key) + u" = ?"_s;
        sql = u"UPDATE "_s + quoteIdentifier(m_table) + u" SET "_s + sets + u" WHERE "_s + where;
    }
    return std::make_unique<Statement>(*m_db, sql);
}

void Table::update()
{
    if (m_mode == Mode::None)
        throw Error(u"テーブル「"_s + m_table + u"」は追加も編集も始まっていません"_s);
    const Mode mode = m_mode;
    // The mode goes back to None before the write, so even a failed write needs a new addNew() or
    // edit() before the next set().
    m_mode = Mode::None;
    // An edit with nothing assigned writes nothing.
    if (mode == Mode::Edit && m_order.empty())
        return;

    // The statement depends only on which columns are assigned, and in which order.
    QByteArray signature(1, mode == Mode::AddNew ? 'I' : 'U');
    // The raw bytes of each index follow the mode letter, so an edit of columns 3 then 1 and one
    // of 1 then 3 get separate cached statements.
    for (int i : m_order)
        signature.append(reinterpret_cast<const char*>(&i), sizeof i);
    std::unique_ptr<Statement>& prepared = m_writes[signature];
    if (!prepared)
        prepared = prepareWrite(mode);
    Statement* statement = prepared.get();

    statement->reset();
    statement->clearBindings();
    int n = 1;
    for (int i : m_order)
        statement->bind(n++, m_values[std::size_t(i)]);
    if (mode == Mode::Edit) {
        for (const QVariant& key : m_foundKeys)
            statement->bind(n++, key);
    }
    // Pending values are cleared before the step. SQLite holds its own copies of the bound values,
    // but after a failed write the values must be set again.
    clearPending();
    statement->exec();
}

// ---------------------------------------------------------------- InsertRow and Inserter

InsertRow::Slot& InsertRow::slot(int column)
{
    // The slots grow on demand. A column set for the first time is noted in m_given, so clear()
    // visits only those.
    if (std::size_t(column) >= m_slots.size())
        m_slots.resize(std::size_t(column) + 1);
    Slot& s = m_slots[std::size_t(column)];
    if (s.kind == Kind::Unset)
        m_given.push_back(column);
    return s;
}

void InsertRow::setInteger(int column, qint64 value)
{
    Slot& s = slot(column);
    s.kind = Kind::Integer;
    s.integer = value;
}

void InsertRow::setReal(int column, double value)
{
    Slot& s = slot(column);
    s.kind = Kind::Real;
    s.real = value;
}

void InsertRow::setNull(int column)
{
    slot(column).kind = Kind::Null;
}

void InsertRow::setText(int column, std::string_view utf8)
{
    setTextWith(column, [&](std::string& out) { out.append(utf8); });
}

void InsertRow::setText(int column, const QString& text)
{
    setTextWith(column, [&](std::string& out) {
        const QByteArray utf8 = text.toUtf8();
        out.append(utf8.constData(), std::size_t(utf8.size()));
    });
}

void InsertRow::clear()
{
    // Slots are only marked Unset, and the shared text buffer is emptied for the next row.
    for (int column : m_given)
        m_slots[std::size_t(column)].kind = Kind::Unset;
    m_given.clear();
    m_text.clear();
}

Inserter::Inserter(Database& db, const QString& table, const std::vector<QString>& columns,
                   OnDuplicateKey onDuplicate)
    : m_db(&db)
    , m_table(table)
    , m_onDuplicate(onDuplicate)
{
    QHash<QString, QString> byNormalized;
    QStringList tableColumns;
    Statement info(db, u"PRAGMA table_info("_s + quoteIdentifier(table) + u')');
    while (info.step()) {
        tableColumns << info.column(1).toString();
        byNormalized.insert(normalizedColumnName(tableColumns.back()), tableColumns.back());
    }
    if (tableColumns.isEmpty())
        throw Error(u"テーブル「"_s + table + u"」がありません"_s);
    for (const QString& name : columns) {
        // A caller's name is taken as it is when the table has it; otherwise it is mapped through
        // its normalized form to the table's own spelling, so "Id" finds a column spelled "ID".
        QString real = tableColumns.contains(name) ? name : byNormalized.value(normalizedColumnName(name));
        if (real.isEmpty())
            throw Error(u"テーブル「"_s + table + u"」に列「"_s + name + u"」がありません"_s);
        // A column named twice would have two values in one INSERT: a mistake of the caller's list.
        if (std::find(m_columns.begin(), m_columns.end(), real) != m_columns.end())
            throw Error(u"テーブル「"_s + table + u"」の列「"_s + name + u"」が二度指定されています"_s);
        m_columns.push_back(real);
    }
    // m_key holds one '0' or '1' per column and is rewritten in place by statementFor for each
    // row.
    m_key.assign(m_columns.size(), '0');
}

Inserter::~Inserter() = default;

Statement& Inserter::statementFor(const InsertRow& row)
{
    // The set of columns a row fills picks the statement: with three columns and the first and
    // third set, the key is "101" and the INSERT names those two. A slot past the row's size
    // counts as unset.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_key[i] = i < row.m_slots.size() && row.m_slots[i].kind != InsertRow::Kind::Unset ? '1' : '0';
    // Consecutive rows that set the same columns reuse the last statement without a hash lookup.
    if (m_last && m_key == m_lastKey)
        return *m_last;
    std::unique_ptr<Statement>& prepared = m_inserts[m_key];
    if (!prepared) {
        QString names;
        QString marks;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            if (m_key[i] == '0')
                continue;
            names += (names.isEmpty() ? u""_s : u","_s) + quoteIdentifier(m_columns[i]);
            marks += (marks.isEmpty() ? u"?"_s : u",?"_s);
        }
        // OR IGNORE also skips a row that breaks NOT NULL or CHECK: callers that keep the stored
        // row give values that cannot.
        const QString insert = m_onDuplicate == OnDuplicateKey::KeepStored ? u"INSERT OR IGNORE INTO "_s
                                                                             : u"INSERT INTO "_s;
        const QString sql = names.isEmpty()
            ? QString(insert + quoteIdentifier(m_table) + u" DEFAULT VALUES"_s)
            : QString(insert + quoteIdentifier(m_table) + u'(' + names + u") VALUES("_s + marks + u')');
        prepared = std::make_unique<Statement>(*m_db, sql);
    }
    m_last = prepared.get();
    m_lastKey = m_key;
    return *m_last;
}

void Inserter::insert(const InsertRow& row)
{
    // Slots beyond the column list must be unset, since a value there has no column to go to.
    for (std::size_t i = m_columns.size(); i < row.m_slots.size(); ++i) {
        if (row.m_slots[i].kind != InsertRow::Kind::Unset)
            throw Error(u"テーブル「"_s + m_table + u"」の行に列の番号が多すぎます"_s);
    }
    Statement& statement = statementFor(row);
    // Values are bound straight through SQLite by slot kind, without the QVariant path of bind().
    // The reset must come first because a running statement cannot be rebound.
    sqlite3_stmt* stmt = statement.m_stmt;
    sqlite3_reset(stmt);
    int n = 1;
    // Parameters are numbered by position among the set slots only, which matches the marks
    // statementFor wrote in column order for the same key.
    const std::size_t places = std::min(row.m_slots.size(), m_columns.size());
    for (std::size_t i = 0; i < places; ++i) {
        const InsertRow::Slot& s = row.m_slots[i];
        int rc = SQLITE_OK;
        switch (s.kind) {
        case InsertRow::Kind::Unset:
            continue;
        case InsertRow::Kind::Null:
            rc = sqlite3_bind_null(stmt, n);
            break;
        case InsertRow::Kind::Integer:
            rc = sqlite3_bind_int64(stmt, n, s.integer);
            break;
        case InsertRow::Kind::Real:
            rc = sqlite3_bind_double(stmt, n, s.real);
            break;
        case InsertRow::Kind::Text:
            // The row outlives the step: SQLite reads the text where it stands.
            rc = sqlite3_bind_text(stmt, n, row.m_text.data() + s.offset, int(s.size), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK)
            m_db->fail(u"SQL の値の設定に失敗しました"_s);
        ++n;
    }
    // The step runs here while the row, and the text bound from it without copying, is still
    // alive.
    statement.exec();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db)
    : m_db(db)
{
    // A savepoint rather than BEGIN, so a transaction may open inside another one.
    m_db.execScript(u"SAVEPOINT rfpro_tx"_s);
}

// A transaction destroyed without commit or rollback, for example while an exception unwinds, is
// rolled back and released. Errors are ignored, since a destructor must not throw.
Transaction::~Transaction()
{
    if (!m_done)
        sqlite3_exec(m_db.handle(), "ROLLBACK TO rfpro_tx; RELEASE rfpro_tx", nullptr, nullptr, nullptr);
}

void Transaction::rollback()
{
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE follows to end it.
    m_db.execScript(u"ROLLBACK TO rfpro_tx; RELEASE rfpro_tx"_s);
    m_done = true;
}

void Transaction::commit()
{
    // Releasing the outermost savepoint commits, while inside another transaction it only merges
    // into the outer one.
    m_db.execScript(u"RELEASE rfpro_tx"_s);
    m_done = true;
}

// ---------------------------------------------------------------- Database

Database::Database(sqlite3* db, QString path)
    : m_db(db)
    , m_path(std::move(path))
{
}

Database::~Database()
{
    // The Database owns the handle, and sqlite3_close_v2 does nothing on a null one.
    sqlite3_close_v2(m_db);
}

namespace {

// The same page size is set for the main database and for every attached one.
constexpr int kCipherPageSize = 4096;

sqlite3* openKeyed(const QString& path, const QString& password, int flags)
{
    sqlite3* handle = nullptr;
    const QByteArray file = path.toUtf8();
    // A failed open can still return a handle that carries the error, so the error is read from it
    // and the handle is then closed.
    if (sqlite3_open_v2(file.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        const QString why = lastError(handle);
        sqlite3_close_v2(handle);
        throw Error(u"データベース「"_s + path + u"」を開けません（"_s + why + u"）。"_s);
    }
    const QByteArray key = password.toUtf8();
    // The key is given right after opening, before any other statement. Errors from the settings
    // script are ignored, and a locked database is waited on for up to 2000 ms before SQLITE_BUSY.
    sqlite3_key(handle, key.constData(), int(key.size()));
    // Pages of 4 KiB: a runner's or a past race's row fits in one page, where the default
    // 1 KiB pages would spill most rows into overflow pages, each encrypted on its own.
    const QByteArray settings = "PRAGMA cipher_page_size = " + QByteArray::number(kCipherPageSize)
        + "; PRAGMA cache_size = -32768; PRAGMA temp_store = MEMORY";
    // A negative cache_size is in KiB, so -32768 asks for 32 MiB of page cache.
    sqlite3_exec(handle, settings.constData(), nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, 2000);
    return handle;
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path, const QString& password)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(u"データベース「"_s + path + u"」が見つかりません。"_s);
    if (!info.isFile())
        throw Error(u"データベース「"_s + path + u"」は通常のファイルではありません（フォルダ、デバイスなど）。"_s);
    // CREATE lets ATTACH write the compacted copy; the file itself was checked to exist above.
    sqlite3* handle = openKeyed(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A wrong key only shows at the first read of the file, so read now. A file whose first
    // page reads with the key (its header) while the rest does not was cut short or damaged:
    // the key is not what is wrong.
    // SQLite says so itself (a file shorter than its header says) for most cuts.
    const int header = sqlite3_exec(handle, "PRAGMA user_version", nullptr, nullptr, nullptr);
    const int schema = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (schema != SQLITE_OK) {
        // The file counts as damaged when the header read succeeded but the schema read failed, or
        // when either read reported corruption. Any other failure is blamed on the password or the
        // file's type.
        const bool damaged = header == SQLITE_OK || (header & 0xff) == SQLITE_CORRUPT || (schema & 0xff) == SQLITE_CORRUPT;
        sqlite3_close_v2(handle);
        if (damaged) {
            throw Error(u"データベース「"_s + path + u"」を開けません。ファイルが途中で切れているか、壊れています（"_s
                        + QString::number(info.size()) + u" バイト）。バックアップから戻してください。"_s);
        }
        throw Error(u"データベース「"_s + path
                    + u"」を開けません。パスワードが違うか、データベースではないファイルです。"_s);
    }
    // Only a file whose schema could be read reaches this point, and the Database now owns the
    // handle.
    return std::unique_ptr<Database>(new Database(handle, path));
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& password)
{
    // A new file is the user's alone from the start (SQLite would make it by the umask, and its
    // journals take the file's mode). An empty file is an empty database to SQLite.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes the open fail on an existing file, which is then opened as it is with its mode
    // unchanged. The descriptor only creates the file and is closed before SQLite opens it.
    if (fd >= 0)
        ::close(fd);
    sqlite3* handle = openKeyed(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return std::unique_ptr<Database>(new Database(handle, path));
}

void Database::attachKeyed(const QString& path, const QString& alias, const QString& password)
{
    execute(u"ATTACH DATABASE ? AS "_s + quoteIdentifier(alias) + u" KEY ?"_s, {path, password});
    try {
        execScript(u"PRAGMA "_s + quoteIdentifier(alias) + u".cipher_page_size = "_s + QString::number(kCipherPageSize));
    } catch (const Error&) {
        execScript(u"DETACH DATABASE "_s + quoteIdentifier(alias));
        throw;
    }
}

void Database::fail(const QString& what) const
{
    // fail never returns: it always throws, with SQLite's current error appended.
    throw Error(what + u": "_s + lastError(m_db));
}

void Database::execScript(const QString& sql)
{
    char* message = nullptr;
    // sqlite3_exec runs every ";"-separated statement in turn, after the alias mapping. Its
    // message must be freed with sqlite3_free, which happens before the throw.
    const int result = sqlite3_exec(m_db, withColumnAliases(sql).toUtf8().constData(), nullptr, nullptr, &message);
    if (result != SQLITE_OK) {
        const QString why = (result & 0xFF) == SQLITE_FULL ? diskFull(m_db) : QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        throw Error(u"SQL の実行に失敗しました: "_s + why);
    }
}

int Database::execute(const QString& sql, const std::vector<QVariant>& params)
{
    Statement(*this, sql).exec(params);
    // sqlite3_changes counts the rows changed by the connection's last INSERT, UPDATE or DELETE,
    // so after any other statement it repeats an earlier count.
    return sqlite3_changes(m_db);
}

Snapshot Database::snapshot(const QString& sql, const std::vector<QVariant>& params)
{
    return Statement(*this, sql).fetch(params);
}

void Database::runAction(const QString& name)
{
    // stored_actions holds each named action's statements, run in seq order inside one savepoint.
    // A failing step throws, and the Transaction's destructor undoes the steps already run.
    Snapshot steps = snapshot(u"SELECT statement FROM stored_actions WHERE name = ? ORDER BY seq"_s, {name});
    if (steps.recordCount() == 0)
        throw Error(u"データベースにクエリ「"_s + name + u"」がありません"_s);
    Transaction tx(*this);
    for (; !steps.eof(); steps.moveNext())
        execScript(steps.field(0).toString());
    tx.commit();
}

bool Database::hasObject(const QString& name)
{
    // Only tables and views count, so an index or trigger of that name gives false.
    return snapshot(u"SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?"_s, {name})
               .recordCount()
        > 0;
}

} // namespace rfpro::db
