// SPDX-License-Identifier: GPL-3.0-or-later
// The floor under the day's import: what a bare program costs that writes exactly the rows and
// the ranking's updates an import of the day leaves behind, with prepared statements in one
// transaction, into the same tables with the same indexes and 4 KiB pages. Two floors:
//   plain   the store without a key, so without encryption (the program links SQLCipher only,
//           and SQLCipher without a key is SQLite's own page format)
//   cipher  the store keyed with the database password: one key derivation, every page encrypted
// The rows come from a database (and its history file) that `rfpro import` has just filled;
// the importer's runners are written without their ranking columns and then updated once each,
// as an import that ranks in memory would write them.
//
// Usage: bench_floor APP_DIR [RUNS]   (APP_DIR holds the imported rfioPro.mdb and rfioHistory.mdb;
// the password is read from the settings as the program reads it)

#include "core/settings.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "support/median.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Value
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
};

struct TableRows
{
    std::string name;
    std::vector<std::string> columns; // the columns inserted
    std::vector<std::vector<Value>> rows;
};

// An update of the ranking: the columns it sets, then the key columns, per row.
struct Updates
{
    std::string sql;
    std::vector<std::vector<Value>> rows;
};

[[noreturn]] void die(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "bench_floor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

std::string quoted(const std::string& name)
{
    return '"' + name + '"';
}

sqlite3* openFile(const QString& path, const QByteArray* key)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        die(db, "open");
    if (key) {
        sqlite3_key(db, key->constData(), int(key->size()));
        sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(db, "PRAGMA page_size = 4096", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "PRAGMA cache_size = -32768; PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    return db;
}

void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        die(db, sql.c_str());
}

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        die(db, sql.c_str());
    return stmt;
}

Value valueOf(sqlite3_stmt* stmt, int i)
{
    Value v;
    v.type = sqlite3_column_type(stmt, i);
    if (v.type == SQLITE_INTEGER)
        v.integer = sqlite3_column_int64(stmt, i);
    else if (v.type == SQLITE_FLOAT)
        v.real = sqlite3_column_double(stmt, i);
    else if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB)
        v.bytes.assign(static_cast<const char*>(sqlite3_column_blob(stmt, i)), std::size_t(sqlite3_column_bytes(stmt, i)));
    return v;
}

void bind(sqlite3_stmt* stmt, int index, const Value& v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(stmt, index, v.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(stmt, index, v.real);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(stmt, index, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(stmt, index, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_null(stmt, index);
    }
}

std::vector<std::string> tableColumns(sqlite3* db, const std::string& table)
{
    std::vector<std::string> columns;
    sqlite3_stmt* info = prepare(db, "PRAGMA table_info(" + quoted(table) + ")");
    while (sqlite3_step(info) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    sqlite3_finalize(info);
    return columns;
}

// The tables' and their indexes' CREATE statements.
std::vector<std::string> schemaOf(sqlite3* db, const std::vector<std::string>& tables)
{
    std::vector<std::string> statements;
    for (const char* type : {"table", "index"}) {
        for (const std::string& table : tables) {
            sqlite3_stmt* select =
                prepare(db, "SELECT sql FROM sqlite_master WHERE type = ? AND tbl_name = ? AND sql IS NOT NULL");
            sqlite3_bind_text(select, 1, type, -1, SQLITE_STATIC);
            sqlite3_bind_text(select, 2, table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(select) == SQLITE_ROW)
                statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            sqlite3_finalize(select);
        }
    }
    return statements;
}

// Every row of the table, without the columns left out (the ranking writes them later).
TableRows readTable(sqlite3* db, const std::string& table, const std::vector<std::string>& leftOut = {})
{
    TableRows out;
    out.name = table;
    for (const std::string& c : tableColumns(db, table))
        if (std::find(leftOut.begin(), leftOut.end(), c) == leftOut.end())
            out.columns.push_back(c);
    std::string list;
    for (const std::string& c : out.columns)
        list += (list.empty() ? "" : ",") + quoted(c);
    sqlite3_stmt* select = prepare(db, "SELECT " + list + " FROM " + quoted(table) + " ORDER BY rowid");
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int i = 0; i < int(out.columns.size()); ++i)
            row.push_back(valueOf(select, i));
        out.rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    return out;
}

Updates readUpdates(sqlite3* db, const std::string& table, const std::vector<std::string>& set,
                    const std::vector<std::string>& keys, const std::string& where = {})
{
    Updates out;
    std::string sets;
    std::string list;
    for (const std::string& c : set) {
        sets += (sets.empty() ? "" : ",") + quoted(c) + " = ?";
        list += (list.empty() ? "" : ",") + quoted(c);
    }
    std::string match;
    for (const std::string& k : keys) {
        match += (match.empty() ? "" : " AND ") + quoted(k) + " = ?";
        list += "," + quoted(k);
    }
    // OR FAIL, as the ranking writes them: a plain UPDATE inside a transaction keeps a statement
    // journal, which with a key encrypts the row's page once more per update; the values here are
    // never Null, so no update can fail half-way and the journal buys nothing.
    out.sql = "UPDATE OR FAIL " + quoted(table) + " SET " + sets + " WHERE " + match;
    sqlite3_stmt* select = prepare(db, "SELECT " + list + " FROM " + quoted(table) + where + " ORDER BY rowid");
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int i = 0; i < int(set.size() + keys.size()); ++i)
            row.push_back(valueOf(select, i));
        out.rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    return out;
}

struct Times
{
    double wall = 0;
    double cpu = 0; // user and system time of the process: what other work on the cores does not inflate
};

// Every row through the prepared statement, one step each; the statement is finalized after.
void writeRows(sqlite3* db, sqlite3_stmt* statement, const std::vector<std::vector<Value>>& rows, const char* what)
{
    for (const auto& row : rows) {
        for (int i = 0; i < int(row.size()); ++i)
            bind(statement, i + 1, row[std::size_t(i)]);
        if (sqlite3_step(statement) != SQLITE_DONE)
            die(db, what);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// One timed run: open (with the key derivation when keyed), every row and update in one
// transaction, commit, close.
Times writeAll(const QString& path, const QByteArray* key, const std::vector<TableRows>& tables,
               const std::vector<Updates>& updates)
{
    Times times;
    const double cpuStart = rfpro::test::CpuMillis();
    times.wall = rfpro::test::Millis([&] {
        sqlite3* db = openFile(path, key);
        exec(db, "BEGIN");
        for (const TableRows& t : tables) {
            std::string names;
            std::string marks;
            for (const std::string& c : t.columns) {
                names += (names.empty() ? "" : ",") + quoted(c);
                marks += marks.empty() ? "?" : ",?";
            }
            writeRows(db, prepare(db, "INSERT INTO " + quoted(t.name) + "(" + names + ") VALUES(" + marks + ")"), t.rows,
                      "insert");
        }
        for (const Updates& u : updates)
            writeRows(db, prepare(db, u.sql), u.rows, "update");
        exec(db, "COMMIT");
        sqlite3_close_v2(db);
    });
    times.cpu = rfpro::test::CpuMillis() - cpuStart;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_floor APP_DIR [RUNS]\n");
        return 2;
    }
    const QDir appDir(QString::fromLocal8Bit(argv[1]));
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QByteArray key = rfpro::DatabasePassword().toUtf8();

    // The ranking's columns of a runner, written once per runner after its row.
    const std::vector<std::string> rankingColumns = {"RT順位", "RT率",     "騎手万指数", "加算1",  "加算2",
                                                     "加算3",  "加算4",    "騎手万指数no", "人気順位", "oddsptn",
                                                     "人気率", "基準指数", "総合率",     "WP",     "WP順位"};
    const std::vector<std::string> importTables = {"T_kaisaiti", "T_kaisaibiM", "W_DEN1", "W_DEN2",
                                                   "W_UMA",      "W_SEI2",      "K_odds", "K_oddsUmaYoso"};
    const std::vector<std::string> historyTables = {"H_days", "H_races", "H_runners"};

    std::vector<std::string> schema;
    std::vector<TableRows> tables;
    std::vector<Updates> updates;
    {
        sqlite3* source = openFile(appDir.filePath(QStringLiteral("rfioPro.mdb")), &key);
        schema = schemaOf(source, importTables);
        for (const std::string& t : importTables) {
            if (t == "W_DEN2")
                tables.push_back(readTable(source, t, rankingColumns));
            else if (t == "W_DEN1")
                tables.push_back(readTable(source, t, {"パターン"}));
            else if (t == "K_odds")
                tables.push_back(readTable(source, t, {"jyuni"}));
            else
                tables.push_back(readTable(source, t));
        }
        updates.push_back(readUpdates(source, "W_DEN2", rankingColumns, {"RACECD", "umaban"}));
        updates.push_back(readUpdates(source, "K_odds", {"jyuni"}, {"ymd", "basyo", "rno", "umaban", "kaisu"},
                                      " WHERE kaisu = 0"));
        updates.push_back(readUpdates(source, "W_DEN1", {"パターン"}, {"RACECD"}));
        sqlite3_close_v2(source);
    }
    const QString historyPath = appDir.filePath(QStringLiteral("rfioHistory.mdb"));
    if (QFile::exists(historyPath)) {
        sqlite3* source = openFile(historyPath, &key);
        for (const std::string& s : schemaOf(source, historyTables))
            schema.push_back(s);
        for (const std::string& t : historyTables)
            tables.push_back(readTable(source, t));
        sqlite3_close_v2(source);
    }

    std::size_t rowCount = 0;
    for (const TableRows& t : tables)
        rowCount += t.rows.size();
    std::size_t updateCount = 0;
    for (const Updates& u : updates)
        updateCount += u.rows.size();

    const QString floorPath = appDir.filePath(QStringLiteral("floor.db"));
    std::vector<double> plain, plainCpu;
    std::vector<double> cipher, cipherCpu;
    for (int run = 0; run < runs; ++run) {
        for (const QByteArray* k : {static_cast<const QByteArray*>(nullptr), &key}) {
            QFile::remove(floorPath);
            sqlite3* db = openFile(floorPath, k);
            for (const std::string& s : schema)
                exec(db, s);
            sqlite3_close_v2(db);
            const Times t = writeAll(floorPath, k, tables, updates);
            (k ? cipher : plain).push_back(t.wall);
            (k ? cipherCpu : plainCpu).push_back(t.cpu);
        }
    }
    QFile::remove(floorPath);
    std::printf("floor: %zu rows and %zu updates in one transaction, median of %d runs (ms):\n", rowCount, updateCount,
                runs);
    std::printf("  %-36s %8.1f   cpu %8.1f\n", "plain (no key, no encryption)", rfpro::test::Median(plain),
                rfpro::test::Median(plainCpu));
    std::printf("  %-36s %8.1f   cpu %8.1f\n", "cipher (one key derivation)", rfpro::test::Median(cipher),
                rfpro::test::Median(cipherCpu));
    return 0;
}
