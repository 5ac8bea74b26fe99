// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/ownnumbers.h"

#include "core/appstate.h"
#include "import/cp932.h"
#include "theory/dataset.h"
#include "theory/theory.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// Builds the place prefix of every message, in the file's language: where(u"a.csv", 3, 2) gives
// "a.csv: 3 行目 2 列目: ". A column of 0 leaves the column out, for faults of a whole line or a whole
// file.
QString where(const QString& file, int line, int column = 0)
{
    QString text = file + u": "_s + QString::number(line) + u" 行目"_s;
    if (column > 0)
        text += u" "_s + QString::number(column) + u" 列目"_s;
    return text + u": "_s;
}

// The text of the bytes: UTF-8 (a byte order mark dropped), else CP932. Nothing when neither
// reads; `badLine` then says where.
std::optional<QString> decode(const QByteArray& bytes, int* badLine)
{
    QByteArrayView view(bytes);
    const bool bom = view.startsWith("\xEF\xBB\xBF");
    if (bom)
        view = view.sliced(3);
    // Stateless decoding of the whole view at once, so hasError reports an invalid sequence
    // anywhere in the file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    // A file that starts with a UTF-8 byte order mark is never tried as CP932, so its UTF-8 fault
    // stands.
    if (!bom) {
        text = DecodeCp932(view);
        if (!text.contains(QChar::ReplacementCharacter))
            return text;
    }
    *badLine = int(text.left(text.indexOf(QChar::ReplacementCharacter)).count(u'\n')) + 1;
    return std::nullopt;
}

// A line's fields, separated by commas; a field in double quotes may hold commas and "" for a quote.
QStringList fields(const QString& line)
{
    // A quote switches quoting on or off anywhere in a field, not only at its start. Each field is
    // trimmed after its quotes are removed, so spaces just inside quotes go too: `a, "b,""c" `
    // gives "a" and `b,"c`. A quoted field cannot run over a line, because the caller splits the
    // text at newlines first.
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            out << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it. An empty line still gives one empty field, and "a,"
    // gives two.
    out << field.trimmed();
    return out;
}

// Tries the formats in turn and returns the first valid date in a single form, yyyyMMdd. So
// "2002-01-05" and "20020105" both give "20020105", the same key for matching races and for
// finding duplicate rows.
std::optional<QString> readDate(const QString& text)
{
    for (const QString& format : {u"yyyyMMdd"_s, u"yyyy-MM-dd"_s, u"yyyy/MM/dd"_s, u"yyyy/M/d"_s, u"yyyy-M-d"_s}) {
        // QDate also reads a sign before the year: "-0002-02-02" is not a date anyone wrote.
        const QDate date = QDate::fromString(text, format);
        if (date.isValid() && date.year() >= 1000 && date.year() <= 9999)
            return date.toString(u"yyyyMMdd"_s);
    }
    return std::nullopt;
}

// The range is inclusive at both ends. Text that is not a whole number, an empty cell among it,
// fails because toInt sets ok to false. value is written even when the check fails.
bool readInt(const QString& text, int low, int high, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

} // namespace

// The first line that is not blank is the header, and every later non-blank line is a row, checked
// cell by cell. The first fault ends the whole parse, with its place put in `error` when one is
// given. The result's names, and each row's values, keep the order of the number columns in the
// header. A file with a header and no rows parses to no rows.
std::optional<OwnNumbers> ParseOwnNumbers(const QByteArray& bytes, const QString& fileName, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<OwnNumbers> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    int badLine = 0;
    const std::optional<QString> text = decode(bytes, &badLine);
    if (!text)
        return fail(where(fileName, badLine) + u"文字が読めません。UTF-8 か Shift_JIS (CP932) で保存してください。"_s);

    OwnNumbers numbers;
    numbers.file = fileName;
    // Line numbers come from the raw split with blank lines counted, so a reported line is the
    // line an editor shows. The trailing \r of CRLF text is chopped below.
    const QStringList lines = text->split(u'\n');
    int header = -1;
    int colDate = -1, colVenue = -1, colRace = -1, colCode = -1, colHorse = -1;
    std::vector<int> numberColumns;
    QHash<QString, int> seen; // race and horse number: line
    for (int l = 0; l < lines.size(); ++l) {
        QString line = lines[l];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const int lineNo = l + 1;
        const QStringList cells = fields(line);
        if (header < 0) {
            header = l;
            for (int c = 0; c < cells.size(); ++c) {
                const QString& name = cells[c];
                // Maps a header to the role column it sets. Any other name becomes a number
                // column, unless the program already has a term of that name.
                int* role = name == u"日付" ? &colDate
                          : name == u"場" ? &colVenue
                          : name == u"レース" ? &colRace
                          : name == u"レースコード" ? &colCode
                          : name == u"馬番" ? &colHorse
                                             : nullptr;
                if (name.isEmpty())
                    return fail(where(fileName, lineNo, c + 1) + u"見出しが空です。"_s);
                // indexOf finds the first cell with this name, so a second header of the same name
                // is reported at its own column.
                if (cells.indexOf(name) != c)
                    return fail(where(fileName, lineNo, c + 1) + u"見出し「"_s + name + u"」が二度あります。"_s);
                if (role) {
                    *role = c;
                } else if (IsCatalogueTerm(name)) {
                    return fail(where(fileName, lineNo, c + 1) + u"「"_s + name
                                + u"」はプログラムの項目と同じ名前です。別の名前にしてください。"_s);
                } else {
                    numberColumns.push_back(c);
                    numbers.names << name;
                }
            }
            if (colHorse < 0)
                return fail(where(fileName, lineNo) + u"「馬番」の列がありません。"_s);
            // The race is named either by the code alone or by all three of date, venue and race
            // number. When a code column exists it is used, and the date, venue and race columns
            // are not read.
            if (colCode < 0 && (colDate < 0 || colVenue < 0 || colRace < 0))
                return fail(where(fileName, lineNo)
                            + u"レースを示す列（「日付」「場」「レース」の三つ、または「レースコード」）がありません。"_s);
            if (numberColumns.empty())
                return fail(where(fileName, lineNo) + u"数値の列がありません。"_s);
            continue;
        }
        // The header is parsed again for each row, both to compare the counts and to name a number
        // column in a value's message.
        const QStringList head = fields(lines[header].endsWith(u'\r') ? lines[header].chopped(1) : lines[header]);
        if (cells.size() != head.size())
            return fail(where(fileName, lineNo, int(std::min(cells.size(), head.size())) + 1) + u"列の数が見出しと違います（見出し "_s
                        + QString::number(head.size()) + u" 列、この行 "_s + QString::number(cells.size()) + u" 列）。"_s);
        OwnRow row;
        row.line = lineNo;
        QString raceKey;
        if (colCode >= 0) {
            row.raceCode = cells[colCode];
            static const QRegularExpression twelve(u"^\\d{12}$"_s);
            if (!twelve.match(row.raceCode).hasMatch())
                return fail(where(fileName, lineNo, colCode + 1) + u"レースコードは 12 桁の数字です: 「"_s + row.raceCode + u"」"_s);
            raceKey = row.raceCode;
        } else {
            const auto ymd = readDate(cells[colDate]);
            if (!ymd)
                return fail(where(fileName, lineNo, colDate + 1) + u"日付が読めません（2002-01-05 や 20020105 の形）: 「"_s
                            + cells[colDate] + u"」"_s);
            row.ymd = *ymd;
            row.basyo = cells[colVenue];
            if (row.basyo.isEmpty())
                return fail(where(fileName, lineNo, colVenue + 1) + u"場の名前がありません。"_s);
            if (!readInt(cells[colRace], 1, 12, row.rno))
                return fail(where(fileName, lineNo, colRace + 1) + u"レース番号は 1 から 12 の数です: 「"_s + cells[colRace] + u"」"_s);
            // The key joins date, venue and race number with tabs, e.g. "20020105\t中山\t1". The
            // horse number is added below.
            raceKey = row.ymd + u'\t' + row.basyo + u'\t' + QString::number(row.rno);
        }
        if (!readInt(cells[colHorse], 1, 18, row.umaban))
            return fail(where(fileName, lineNo, colHorse + 1) + u"馬番は 1 から 18 の数です: 「"_s + cells[colHorse] + u"」"_s);
        const QString key = raceKey + u'\t' + QString::number(row.umaban);
        // A second row for the same race and horse number is refused, and the message names the
        // line of the first.
        if (const auto before = seen.constFind(key); before != seen.constEnd())
            return fail(where(fileName, lineNo, colHorse + 1) + u"同じレースの同じ馬番の行が "_s + QString::number(*before)
                        + u" 行目にもあります。"_s);
        seen.insert(key, lineNo);
        for (int c : numberColumns) {
            const QString& cell = cells[c];
            // An empty cell is not a fault. It becomes kUnknown, so every row keeps one value per
            // number column.
            if (cell.isEmpty()) {
                row.values.push_back(kUnknown);
                continue;
            }
            bool ok = false;
            const double value = cell.toDouble(&ok);
            // A result that is not finite, such as infinity, is refused like text that is not a
            // number.
            if (!ok || !std::isfinite(value))
                return fail(where(fileName, lineNo, c + 1) + u"「"_s + head[c] + u"」の値が数ではありません: 「"_s + cell + u"」"_s);
            row.values.push_back(value);
        }
        numbers.rows.push_back(std::move(row));
    }
    // A file of only blank lines never set a header.
    if (header < 0)
        return fail(fileName + u": 見出しの行がありません（空のファイルです）。"_s);
    return numbers;
}

namespace {

// Chooses the dataset lookup by how the row names its race. A negative result means the dataset
// holds no such race.
int raceOfRow(const OwnRow& row, const Dataset& data)
{
    return row.raceCode.isEmpty() ? data.raceOf(row.ymd, row.basyo, row.rno) : data.raceOfCode(row.raceCode);
}

// Where each value of a file goes: its column's name, race and horse number, with its line.
std::map<std::tuple<QString, int, int>, int> placesOf(const OwnNumbers& numbers, const Dataset& data)
{
    // Keyed by column name, race index and horse number, with the line in the file as the value.
    // Rows of races the dataset does not hold give no key, and emplace keeps the first line when a
    // key repeats.
    std::map<std::tuple<QString, int, int>, int> places;
    for (const OwnRow& row : numbers.rows) {
        const int race = raceOfRow(row, data);
        if (race < 0)
            continue;
        for (const QString& name : numbers.names)
            places.emplace(std::tuple(name, race, row.umaban), row.line);
    }
    return places;
}

// The files of the folder, read; those that cannot be read are named in `notes`.
std::vector<OwnNumbers> storedFiles(QStringList* notes)
{
    // entryList gives the files in name order, and LoadOwnNumbersFolder relies on that order for
    // which value wins. A missing folder gives no files.
    std::vector<OwnNumbers> stored;
    const QDir folder(gAppPath + QString::fromUtf16(kOwnNumbersFolder));
    if (!folder.exists())
        return stored;
    for (const QString& name : folder.entryList({u"*.csv"_s, u"*.CSV"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        QString error;
        if (!file.open(QIODevice::ReadOnly)) {
            if (notes)
                *notes << name + u": 開けません: "_s + file.errorString() + u"（このファイルは使いません）"_s;
            continue;
        }
        // The file is named in messages by its name in the folder, not by a full path.
        if (auto numbers = ParseOwnNumbers(file.readAll(), name, &error))
            stored.push_back(std::move(*numbers));
        else if (notes)
            *notes << error + u"（このファイルは使いません）"_s;
    }
    return stored;
}

QString raceText(const OwnRow& row)
{
    return row.raceCode.isEmpty() ? row.ymd + u" "_s + row.basyo + u" "_s + QString::number(row.rno) + u"R"_s
                                  : row.raceCode;
}

} // namespace

// Stops at the first row whose race is not in the dataset, or whose horse number has no runner in
// that race. A race fault points at column 1, a horse fault at the line only.
bool CheckOwnNumbers(const OwnNumbers& numbers, const Dataset& data, QString* error)
{
    for (const OwnRow& row : numbers.rows) {
        const int race = raceOfRow(row, data);
        if (race < 0) {
            if (error)
                *error = where(numbers.file, row.line, 1) + u"このレースは記録にありません（"_s
                       + (row.raceCode.isEmpty() ? row.ymd + u" "_s + row.basyo + u" "_s + QString::number(row.rno) + u"R"_s
                                                 : row.raceCode)
                       + u"）。"_s;
            return false;
        }
        // The message gives the race's runner count from the dataset, e.g. 馬番 16 in a race of 14
        // runners.
        if (data.runnerOf(std::size_t(race), row.umaban) < 0) {
            if (error)
                *error = where(numbers.file, row.line) + u"馬番 "_s + QString::number(row.umaban)
                       + u" はこのレースの出走馬にありません（"_s + QString::number(data.races()[std::size_t(race)].count)
                       + u" 頭）。"_s;
            return false;
        }
    }
    return true;
}

// Every column name is marked as the user's own before any value is set, even when no row of the
// file finds its race. Values go by index: names[c] takes row.values[c].
void ApplyOwnNumbers(const OwnNumbers& numbers, Dataset& data)
{
    for (const QString& name : numbers.names)
        data.markOwn(name);
    for (const OwnRow& row : numbers.rows) {
        const int race = raceOfRow(row, data);
        // A row is passed over when its race or its horse is not in the dataset, and nothing is
        // reported here.
        const int runner = race < 0 ? -1 : data.runnerOf(std::size_t(race), row.umaban);
        if (runner < 0)
            continue;
        for (qsizetype c = 0; c < numbers.names.size(); ++c)
            data.set(numbers.names[c], std::size_t(race), std::size_t(runner), row.values[std::size_t(c)]);
    }
}

void LoadOwnNumbersFolder(Dataset& data, QStringList* notes)
{
    // Records, for each column, race and horse number, the last file that gave it. It is filled
    // only when notes are wanted.
    std::map<std::tuple<QString, int, int>, QString> given; // where a value came from, by file
    for (const OwnNumbers& numbers : storedFiles(notes)) {
        // Two files giving one runner the same column (files put in the folder by hand; an
        // import refuses it): the later file by name is used, and the user is told.
        if (notes) {
            for (const auto& [place, line] : placesOf(numbers, data)) {
                // emplace fails when an earlier file gave the same place. The note names that
                // file, and the place is then credited to this one, so a third file's note names
                // the second. Files are applied in name order, so this file's value overwrites the
                // earlier one in the dataset.
                const auto [at, added] = given.emplace(place, numbers.file);
                if (!added) {
                    *notes << where(numbers.file, line) + u"「"_s + std::get<0>(place) + u"」の値が "_s + at->second
                                  + u" にもあります。このファイルの値を使います。"_s;
                    at->second = numbers.file;
                }
            }
        }
        // Rows of days outside the range read are passed over; a day of the range that is not
        // recorded is a fault of the file, which its import would have refused.
        ApplyOwnNumbers(numbers, data);
    }
}

// Refuses the file when it does not parse, does not fit the dataset, or gives a value that another
// kept file also gives. Only when none of these holds is the file written.
bool ImportOwnNumbers(const QString& path, const Dataset& data, QString* error)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = name + u": 開けません: "_s + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const auto numbers = ParseOwnNumbers(bytes, name, error);
    if (!numbers || !CheckOwnNumbers(*numbers, data, error))
        return false;
    const QString folder = gAppPath + QString::fromUtf16(kOwnNumbersFolder);
    QString target = QDir(folder).filePath(name);
    // The file is stored under its own name, with .csv added when it lacks that ending in any
    // case: "x.txt" becomes "x.txt.csv", so the folder scan's patterns find it.
    if (!target.endsWith(u".csv"_s, Qt::CaseInsensitive))
        target += u".csv"_s;
    // A runner's value another kept file gives as well would be used or not by the files' names:
    // refused, naming both. A file of the same name is replaced, so it does not count.
    const auto places = placesOf(*numbers, data);
    // Kept files that fail to read are passed over silently here, with no notes. A kept file with
    // the target's name is the one being replaced, so it is skipped.
    for (const OwnNumbers& other : storedFiles(nullptr)) {
        if (other.file == QFileInfo(target).fileName())
            continue;
        for (const OwnRow& row : other.rows) {
            const int race = raceOfRow(row, data);
            for (const QString& column : other.names) {
                const auto clash = places.find(std::tuple(column, race, row.umaban));
                // Rows of other files whose race the dataset does not hold cannot clash. The
                // message gives both this file's line and the kept file's line.
                if (race < 0 || clash == places.end())
                    continue;
                if (error)
                    *error = where(name, clash->second) + u"「"_s + column + u"」の "_s + raceText(row) + u" 馬番 "_s
                           + QString::number(row.umaban) + u" の値は、取り込んである "_s + other.file + u" の "_s
                           + QString::number(row.line) + u" 行目にもあります。どちらを使うか決まらないので、"_s
                           + u"古いファイルを "_s + QString::fromUtf16(kOwnNumbersFolder)
                           + u" から消すか、同じ名前で取り込んでください。"_s;
                return false;
            }
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file of that name as it was. The bytes are written as they were
    // read, with no re-encoding.
    QSaveFile out(target);
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = target + u": 書き込めません: "_s + out.errorString();
        return false;
    }
    return true;
}

} // namespace rfpro::theory
