// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Building blocks for the fixed-width record files: text in the files' code page and one
// record at a time, addressed by 1-based byte positions as the record layouts count them.

#include <QByteArray>
#include <QString>

namespace rfpro::sample {

// `text` in CP932 (Windows Shift-JIS, which also holds the NEC and IBM extensions such as
// "Ⅱ", "①", "髙" and "﨑"). Throws std::invalid_argument for a character CP932 cannot hold,
// so a fixture never ends up with a silently replaced character.
QByteArray ToCp932(const QString& text);

// `text` in CP932 fitted to exactly `length` bytes: a longer text is cut at a character
// boundary (a double-byte character is never split) and the rest is padded with ASCII spaces.
QByteArray FitCp932(const QString& text, int length);

// One fixed-width record, all ASCII spaces until written. Every write names the field's first
// byte (from 1) and its length; a field that does not lie inside the record, or a value that
// does not fit its field, throws (std::out_of_range, std::invalid_argument): a fixture with a
// wrong position should fail loudly, not shift the fields after it.
class RecordWriter
{
public:
    explicit RecordWriter(int size);

    // Text in CP932, left-aligned, cut at a character boundary, padded with ASCII spaces.
    void text(int pos, int len, const QString& value);
    // A non-negative number, zero-padded: digits(1, 5, 123) writes "00123".
    void digits(int pos, int len, qint64 value);
    // A non-negative number, right-aligned with spaces: number(1, 3, 85) writes " 85".
    void number(int pos, int len, qint64 value);
    // Bytes as they are, for fields that must hold what no encoder would produce.
    void raw(int pos, const QByteArray& bytes);

    int size() const { return int(m_bytes.size()); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    void put(int pos, int len, const QByteArray& field);

    QByteArray m_bytes;
};

} // namespace rfpro::sample
