// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small LZH archive writer for tests: stored ("-lh0-") members with level 0, 1 or 2
// headers, where the test controls every byte of the stored name, the CRC and the end of
// the archive. Real archivers refuse to write the hostile names the tests need.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>
#include <vector>

namespace rfpro::test {

// CRC-16 of LZH members: polynomial 0x8005 bit-reversed (0xA001), initial value 0.
inline quint16 LzhCrc16(QByteArrayView data)
{
    quint16 crc = 0;
    for (char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

struct LzhMember
{
    QByteArray name; // levels 0 and 1: the name in the base header; level 2: the name extension
    QByteArray data; // stored as is
    qint64 mtime = 1010226030; // seconds since 1970 (2002-01-05 10:20:30 UTC)
    int level = 2; // 0, 1 or 2
    QByteArray method = "-lh0-"; // "-lhd-" for a directory
    std::optional<QByteArray> folder; // levels 1 and 2: directory extension, 0xFF between parts
    std::optional<quint16> unixMode; // levels 1 and 2: Unix permission extension
    std::optional<quint16> crc; // a wrong value damages the member
};

namespace detail {

inline void appendLe16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

inline void appendLe32(QByteArray& out, quint32 value)
{
    appendLe16(out, value & 0xFFFF);
    appendLe16(out, value >> 16);
}

// MS-DOS date and time in local time, as level 0 headers keep them (two-second steps).
inline quint32 dosTime(qint64 secs)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secs).toLocalTime();
    const quint32 time = quint32(t.time().hour() << 11 | t.time().minute() << 5 | t.time().second() / 2);
    const quint32 date = quint32((t.date().year() - 1980) << 9 | t.date().month() << 5 | t.date().day());
    return date << 16 | time;
}

// Levels 0 and 1: the size byte excludes the first two bytes; the checksum sums the rest.
inline void setLevel01SizeAndChecksum(QByteArray& h, qsizetype baseLength)
{
    h[0] = char(baseLength - 2);
    quint8 sum = 0;
    for (qsizetype i = 2; i < baseLength; ++i)
        sum = quint8(sum + quint8(h[i]));
    h[1] = char(sum);
}

inline QByteArray level0Header(const LzhMember& m, quint16 crc)
{
    QByteArray h;
    h.append(char(0)).append(char(0)); // size and checksum, filled in below
    h.append(m.method.left(5));
    appendLe32(h, quint32(m.data.size()));
    appendLe32(h, quint32(m.data.size()));
    appendLe32(h, dosTime(m.mtime));
    h.append(char(0x20)).append(char(0));
    h.append(char(m.name.size())).append(m.name);
    appendLe16(h, crc);
    setLevel01SizeAndChecksum(h, h.size());
    return h;
}

// Extension headers of levels 1 and 2: type, data, then the size of the next one (0 ends).
inline QByteArray extensionHeaders(const LzhMember& m, bool nameInBase)
{
    std::vector<QByteArray> ext;
    if (!nameInBase && !m.name.isEmpty())
        ext.push_back(QByteArray(1, char(0x01)) + m.name);
    if (m.folder)
        ext.push_back(QByteArray(1, char(0x02)) + *m.folder);
    if (m.unixMode) {
        QByteArray e(1, char(0x50));
        appendLe16(e, *m.unixMode);
        ext.push_back(e);
    }
    QByteArray out;
    appendLe16(out, ext.empty() ? 0 : quint32(ext.front().size() + 2));
    for (size_t i = 0; i < ext.size(); ++i) {
        out.append(ext[i]);
        appendLe16(out, i + 1 < ext.size() ? quint32(ext[i + 1].size() + 2) : 0);
    }
    return out;
}

// Level 1: a level 0 header plus an OS byte and extension headers, which the size field
// (the "skip size") counts together with the data.
inline QByteArray level1Header(const LzhMember& m, quint16 crc)
{
    const QByteArray ext = extensionHeaders(m, true);
    QByteArray h;
    h.append(char(0)).append(char(0));
    h.append(m.method.left(5));
    appendLe32(h, quint32(m.data.size() + ext.size() - 2));
    appendLe32(h, quint32(m.data.size()));
    appendLe32(h, dosTime(m.mtime));
    h.append(char(0x20)).append(char(1));
    h.append(char(m.name.size())).append(m.name);
    appendLe16(h, crc);
    h.append('M');
    const qsizetype baseLength = h.size() + 2; // the first extension size belongs to the base header
    h.append(ext);
    setLevel01SizeAndChecksum(h, baseLength);
    return h;
}

inline QByteArray level2Header(const LzhMember& m, quint16 crc)
{
    QByteArray h;
    h.append(char(0)).append(char(0)); // total header size, filled in below
    h.append(m.method.left(5));
    appendLe32(h, quint32(m.data.size()));
    appendLe32(h, quint32(m.data.size()));
    appendLe32(h, quint32(m.mtime));
    h.append(char(0x20)).append(char(2));
    appendLe16(h, crc);
    h.append('M');
    h.append(extensionHeaders(m, false));
    // A size with a zero low byte would read as the end marker: archivers pad one byte.
    if ((h.size() & 0xFF) == 0)
        h.append(char(0));
    h[0] = char(h.size() & 0xFF);
    h[1] = char(h.size() >> 8);
    return h;
}

} // namespace detail

// The archive bytes: each member's header and data, then the end marker (a zero byte).
inline QByteArray LzhArchive(const std::vector<LzhMember>& members, bool endMarker = true)
{
    QByteArray out;
    for (const LzhMember& m : members) {
        const quint16 crc = m.crc.value_or(LzhCrc16(m.data));
        out.append(m.level == 0 ? detail::level0Header(m, crc)
                : m.level == 1  ? detail::level1Header(m, crc)
                                : detail::level2Header(m, crc));
        out.append(m.data);
    }
    if (endMarker)
        out.append(char(0));
    return out;
}

} // namespace rfpro::test
