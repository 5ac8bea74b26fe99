// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fixed-width record files of the data service: records of one size one after the other,
// without separators, text in CP932, positions in bytes counted from 1.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace rfpro {

// A field that must convert and does not. The importer stops at the record holding it.
class FieldError : public std::runtime_error
{
public:
    explicit FieldError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One record: a view of its bytes.
class Record
{
public:
    Record(const char* data, int size)
        : m_data(data)
        , m_size(size)
    {
    }
    // The field's bytes converted from CP932, untrimmed.
    QString text(int pos, int len) const;
    QByteArrayView bytes(int pos, int len) const;
    // True when the field holds nothing but blanks.
    bool isBlank(int pos, int len) const;

private:
    const char* m_data;
    int m_size;
};

// A whole record file read into memory. Only whole records are offered; a short tail is
// kept apart so the caller can report it.
class RecordFile
{
public:
    RecordFile(const QString& path, int recordSize);

    bool exists() const { return m_exists; }
    const QString& path() const { return m_path; }
    QString fileName() const;
    QDateTime lastModified() const { return m_lastModified; }
    qint64 length() const { return m_data.size(); }
    int recordSize() const { return m_recordSize; }
    int recordCount() const { return int(m_data.size() / m_recordSize); }
    // Bytes after the last whole record (0 for a file of whole records).
    int tailLength() const { return int(m_data.size() % m_recordSize); }
    // The expected record count the progress shows: length ÷ size, halves to even.
    int expectedCount() const;
    Record record(int index) const { return {m_data.constData() + qsizetype(index) * m_recordSize, m_recordSize}; }

private:
    QString m_path;
    int m_recordSize;
    bool m_exists = false;
    QByteArray m_data;
    QDateTime m_lastModified;
};

// The record file of that name in the working folder gAppPath + "dat". Names are matched
// without regard to case, as archives often store them in capitals; the exact name is
// returned when no file matches, so the caller reports the name it looked for.
QString WorkFilePath(const QString& fileName);

// A "number" field: blank gives 0, anything else must be a whole number (a fraction is
// rounded half to even) within 32 bits, else FieldError naming the column.
qint32 LongOrZero(const QString& value, const QString& column);
// The same read from the field's CP932 bytes: a field of blanks and at most nine digits is
// read where it stands, anything else goes through the text (and its message) as above.
qint32 LongOrZero(QByteArrayView field, const char16_t* column);
// A count that must read as a number from 0 to 255 (rounded half to even).
int ByteValue(const QString& value, const QString& what);

// Checks of a record's key fields, made before anything of the record is written; each throws
// FieldError naming the column and showing the value.
// A race code: 12 ASCII digits whose first two are a venue code with a name.
void RequireRaceCode(const QString& value, const QString& column);
// A date yyyymmdd that exists in the calendar.
void RequireDate(const QString& value, const QString& column);
// A horse number from 1 to 18 (blanks around it allowed); returns it.
int RequireHorseNumber(const QString& value, const QString& column);
// A horse code: printable ASCII, not blank.
void RequireHorseCode(const QString& value, const QString& column);

// The one-character venue number of the betting information service, "" for an unknown venue.
QString VenueDigit(const QString& venueName);

} // namespace rfpro
