// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A thin RAII layer over the SQLCipher C API. <sqlite3.h> stays out of this
// header so that callers never see the C API and cannot build SQL from data:
// every value goes through a bound parameter.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rfpro::db {

// Every failure of the store is thrown as this; what() is a message a user can read.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Column names are matched the way the data's own tools match them: without regard
// to ASCII case and with full-width digits read as ASCII ("加算１" is column 加算1).
QString normalizedColumnName(const QString& name);
// SQL text with the full-width spellings of the points columns ("加算１" to "加算５") in
// their stored form; every statement goes through it.
QString withColumnAliases(const QString& sql);

class Database;
class Snapshot;

// A prepared statement. Prepare once, then per row: bind, step, reset. "加算１" names the
// column 加算1 in statements too.
class Statement
{
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1. A null QVariant binds SQL NULL; bool and
    // integer types bind integers, floating types reals, everything else text.
    void bind(int index, const QVariant& value);
    void bindAll(const std::vector<QVariant>& values);
    // The same without a QVariant: an integer, or text already in UTF-8 (copied).
    void bindInteger(int index, qint64 value);
    void bindText(int index, std::string_view utf8);
    void clearBindings();
    void reset();

    // Runs one step: true while a row is available.
    bool step();
    // Runs a statement that returns no rows (step + reset).
    void exec();
    // Binds the values and runs the statement: for writes, with the parameters of one row.
    void exec(const std::vector<QVariant>& values);
    // Binds the values and reads every row into a snapshot (a prepared SELECT reused per call).
    Snapshot fetch(const std::vector<QVariant>& values = {});

    int columnCount() const;
    QString columnName(int index) const;
    QVariant column(int index) const; // null QVariant for SQL NULL
    // The same read as text or as an integer (SQLite's conversions; NULL gives "" or 0), for
    // reads of many rows where a QVariant a value costs more than the read.
    QString text(int index) const;
    qint64 integer(int index) const;
    // A blob's bytes as SQLite holds them, valid until the next step or reset.
    QByteArrayView bytes(int index) const;

private:
    friend class Database;
    friend class Inserter;
    Database* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// A read-only snapshot: the rows are read in full when it is opened, so later
// writes do not change it. Rows are walked with eof()/moveNext() and read by
// column name; a Null shows as a null QVariant.
class Snapshot
{
public:
    Snapshot() = default;
    Snapshot(QStringList columns, std::vector<std::vector<QVariant>> rows);

    bool eof() const { return m_pos >= m_rows.size(); }
    void moveNext() { ++m_pos; }
    void moveFirst() { m_pos = 0; }
    std::size_t recordCount() const { return m_rows.size(); }

    bool hasColumn(const QString& name) const;
    // Throws Error for a column the query does not have, as a misspelt name must not read as Null.
    QVariant field(const QString& name) const;
    bool isNull(const QString& name) const { return field(name).isNull(); }
    QVariant field(int index) const;
    const QStringList& columns() const { return m_columns; }

private:
    int indexOf(const QString& name) const;
    QStringList m_columns;
    QHash<QString, int> m_byName;       // as the query spells them
    QHash<QString, int> m_byNormalized; // normalized, for other spellings
    std::vector<std::vector<QVariant>> m_rows;
    std::size_t m_pos = 0;
};

// A table opened on one of its unique indexes, to edit rows by key: seek, then edit the row
// found or add it (the downloads' rows, which a later download writes again). Importers write
// their rows with Inserter instead.
// The index "PKEY" of table "W_DEN1" is the SQLite index "W_DEN1_PKEY" (names are global
// in SQLite, so the table's name is part of it); its columns, in order, are the seek keys.
class Table
{
public:
    Table(Database& db, const QString& table, const QString& index);
    ~Table();
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;

    const QStringList& keyColumns() const { return m_keys; }

    // Positions on the row whose key equals the values (as many as the index has columns).
    // Returns false (noMatch() true) when there is none.
    bool seek(const std::vector<QVariant>& keys);
    bool noMatch() const { return m_noMatch; }
    // The row found by the last seek, or an empty snapshot.
    QVariant field(const QString& name) const;

    // Start a new row / an edit of the row found; set() assigns columns by name;
    // update() writes. Columns not assigned keep the table's defaults (new row)
    // or their stored values (edit).
    void addNew();
    void edit();
    void set(const QString& column, const QVariant& value);
    void update();

private:
    enum class Mode { None, AddNew, Edit };
    int resolveColumn(const QString& name) const;
    void clearPending();
    std::unique_ptr<Statement> prepareWrite(Mode mode) const;
    Database* m_db = nullptr;
    QString m_table;
    QStringList m_columns; // real column names of the table
    QHash<QString, int> m_columnByName;      // name as the table spells it -> index
    QHash<QString, int> m_columnByNormalized; // normalized name -> index
    QStringList m_keys;
    std::unique_ptr<Statement> m_seek;
    // Inserts and updates prepared once per set of assigned columns and their order: a
    // download assigns the same columns on every row.
    std::map<QByteArray, std::unique_ptr<Statement>> m_writes;
    // The values assigned since addNew/edit, by column index, in the order first assigned.
    std::vector<QVariant> m_values;
    std::vector<char> m_assigned;
    std::vector<int> m_order;
    std::vector<QVariant> m_foundKeys;
    QStringList m_foundColumns;
    std::vector<QVariant> m_foundRow;
    Mode m_mode = Mode::None;
    bool m_noMatch = true;
};

// The values of one row for an Inserter, by the places of the inserter's columns. A row is
// held apart from the inserter so that an importer can convert every row of a record before it
// writes the first. Text is UTF-8, kept in one buffer of the row: setting a row's values
// allocates nothing once the row has held a record of the same size.
class InsertRow
{
public:
    void setInteger(int column, qint64 value);
    void setReal(int column, double value);
    void setNull(int column);
    void setText(int column, std::string_view utf8);
    void setText(int column, const QString& text);
    // Text written by append(std::string&), which appends the column's UTF-8 bytes: text that is
    // converted from other bytes goes straight into the row's buffer.
    template <typename Append>
    void setTextWith(int column, Append&& append)
    {
        const std::size_t start = m_text.size();
        append(m_text);
        Slot& s = slot(column);
        s.kind = Kind::Text;
        s.offset = std::uint32_t(start);
        s.size = std::uint32_t(m_text.size() - start);
    }
    // Forgets every value: the columns go back to "not given".
    void clear();

private:
    friend class Inserter;
    enum class Kind : char { Unset, Null, Integer, Real, Text };
    struct Slot
    {
        Kind kind = Kind::Unset;
        std::uint32_t offset = 0; // text: where it starts in m_text, and its size
        std::uint32_t size = 0;
        qint64 integer = 0;
        double real = 0;
    };
    Slot& slot(int column);
    std::vector<Slot> m_slots;
    std::vector<int> m_given; // the places given a value, to clear them
    std::string m_text;
};

// Inserts rows into one table, the way every importer writes: the columns are named once and
// then addressed by their place in that list, and values are bound as they are (integers,
// reals, UTF-8 text), without a QVariant or a lookup by name per value. Names match the
// table's columns as Table matches them. A column a row gives no value keeps the table's
// default, as with Table; an INSERT is prepared once for each set of columns given.
class Inserter
{
public:
    // What a row whose key a unique index already holds does: fail (an Error), or leave the
    // stored row as it is and go unwritten, where the first row with a key wins.
    enum class OnDuplicateKey { Fail, KeepStored };
    Inserter(Database& db, const QString& table, const std::vector<QString>& columns,
             OnDuplicateKey onDuplicate = OnDuplicateKey::Fail);
    ~Inserter();
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    int columnCount() const { return int(m_columns.size()); }
    // Writes the row (its values stay; the caller clears it for the next).
    void insert(const InsertRow& row);

private:
    Statement& statementFor(const InsertRow& row);
    Database* m_db = nullptr;
    QString m_table;
    std::vector<QString> m_columns; // the table's own names, by place
    OnDuplicateKey m_onDuplicate;
    std::map<std::string, std::unique_ptr<Statement>> m_inserts; // by the places given ('1')
    std::string m_key;
    std::string m_lastKey;
    Statement* m_last = nullptr;
};

// A transaction that rolls back in its destructor unless committed.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    // Undoes what was done since the transaction began. Transactions nest; the innermost
    // open one must be ended first.
    void rollback();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};

// One open, keyed connection.
class Database
{
public:
    // Opens an existing database file with its key and checks the key at once (a wrong
    // key would otherwise show only at the first read). Throws Error naming the file.
    static std::unique_ptr<Database> open(const QString& path, const QString& password);
    // Creates a new encrypted database file, readable and writable by its owner only (the build's
    // tool makes the supplied database with it; the program its history file).
    static std::unique_ptr<Database> create(const QString& path, const QString& password);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }

    // A script of statements without parameters (schema, fixed DELETEs).
    void execScript(const QString& sql);
    // One statement with bound parameters; returns the number of rows changed.
    int execute(const QString& sql, const std::vector<QVariant>& params = {});
    // A SELECT with bound parameters, read in full into a snapshot.
    Snapshot snapshot(const QString& sql, const std::vector<QVariant>& params = {});
    // Runs a named action stored in the database (table "stored_actions"), all its statements
    // in order inside one transaction. Throws Error when no action has that name.
    void runAction(const QString& name);

    // Attaches another encrypted database file (created when missing) under an alias, keyed
    // and laid out like this one.
    void attachKeyed(const QString& path, const QString& alias, const QString& password);

    // Tells whether a table or view exists.
    bool hasObject(const QString& name);

private:
    // The connection stays inside this layer: statements, inserters and transactions work on it.
    friend class Statement;
    friend class Inserter;
    friend class Transaction;
    Database(sqlite3* db, QString path);
    sqlite3* handle() const { return m_db; }
    [[noreturn]] void fail(const QString& what) const;
    sqlite3* m_db = nullptr;
    QString m_path;
};

} // namespace rfpro::db
