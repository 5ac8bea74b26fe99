// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds fixed-width records for the importer tests. Fields are placed at byte positions
// written out in each test, so a wrong position in an importer shows up as a wrong value.

#include "import/cp932.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rfpro::test {

class RecordBuilder
{
public:
    explicit RecordBuilder(int size)
        : m_bytes(size, ' ')
    {
    }
    // Text at 1-based byte position pos, encoded in CP932, padded with spaces to len bytes.
    RecordBuilder& put(int pos, int len, const QString& text)
    {
        return raw(pos, EncodeCp932(text).leftJustified(len, ' ', true));
    }
    RecordBuilder& raw(int pos, const QByteArray& bytes)
    {
        m_bytes.replace(pos - 1, bytes.size(), bytes);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

inline void WriteRecords(const QString& path, const std::vector<RecordBuilder>& records, const QByteArray& tail = {})
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const RecordBuilder& r : records)
        file.write(r.bytes());
    file.write(tail);
}

} // namespace rfpro::test
