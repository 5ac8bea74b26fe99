// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz harnesses share. A harness is one LLVMFuzzerTestOneInput: under clang with
// libFuzzer it is fuzzed, in every other build replay_main.cpp runs it over its corpus. A
// harness fails by aborting (FuzzCheck), which both drivers report with the input at fault.

#include "core/appstate.h"
#include "core/messages.h"
#include "db/store.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// Every harness defines both: the first makes what the harness keeps for the whole run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace rfpro::fuzz {

using namespace Qt::StringLiterals;

// The input the replay driver is running (null under libFuzzer, which names it itself).
inline const char* gReplayInput = nullptr;

// A property every input must keep; a broken one aborts with what was broken.
[[noreturn]] inline void FuzzFailure(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz check failed: %s%s%s\n", what, detail.isEmpty() ? "" : ": ",
                 detail.left(300).toLocal8Bit().constData());
    if (gReplayInput)
        std::fprintf(stderr, "input: %s\n", gReplayInput);
    std::abort();
}
inline void FuzzCheck(bool ok, const char* what, const QString& detail = {})
{
    if (!ok)
        FuzzFailure(what, detail);
}

// Swallows the messages the code under test would show; a question is answered "no".
class QuietSink : public MessageSink
{
public:
    MsgAnswer show(const QString&, const QString&, MsgIcon, MsgButtons buttons) override
    {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

// The folder for the run's scratch folders: in memory where the system has a tmpfs, since
// every input writes files and a database commit on disk would cost more than the input.
inline QString ScratchRoot()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

// A scratch folder "rfpro-fuzz-<pid>-<random>" of this process. A run that aborts on a finding
// cannot remove its own, so the folders of processes that are gone are removed first.
inline QString ScratchTemplate()
{
    const QDir root(ScratchRoot());
    for (const QString& name : root.entryList({u"rfpro-fuzz-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString pid = name.section(u'-', 2, 2);
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (numeric && !QFileInfo::exists(u"/proc/"_s + pid))
            QDir(root.filePath(name)).removeRecursively();
    }
    return root.filePath(u"rfpro-fuzz-"_s + QString::number(QCoreApplication::applicationPid()) + u"-XXXXXX"_s);
}

// A throw-away application folder with its own settings and a copy of the supplied database,
// opened as gDb; kept for the life of the process.
class FuzzAppFolder
{
public:
    FuzzAppFolder()
        : m_dir(ScratchTemplate())
    {
        FuzzCheck(m_dir.isValid(), "scratch folder", m_dir.errorString());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
        gAppPath = withTrailingSeparator(m_dir.filePath(QStringLiteral("app")));
        FuzzCheck(QDir().mkpath(gAppPath + QString::fromUtf16(kWorkFolder)), "work folder", gAppPath);
        FuzzCheck(QFile::copy(QStringLiteral(RFPRO_SUPPLIED_DB), gAppPath + QString::fromUtf16(kDatabaseFile)),
                  "copy of the supplied database", QStringLiteral(RFPRO_SUPPLIED_DB));
        OpenDb();
    }
    QString workFile(const QString& name) const { return gAppPath + QString::fromUtf16(kWorkFolder) + u'/' + name; }

private:
    QTemporaryDir m_dir;
};

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

inline void CheckNone(const QString& table, const QString& condition, const char* what);

// Stored values that no input may produce in any column of the tables: an infinity (SQLite
// keeps NaN as Null) or the 64-bit extremes that an out-of-range conversion to an integer
// leaves behind. The query is made once per table from its columns.
class StoredValueCheck
{
public:
    explicit StoredValueCheck(const QStringList& tables)
    {
        for (const QString& table : tables) {
            QStringList terms;
            db::Snapshot columns = gDb->snapshot(u"PRAGMA table_info(\""_s + table + u"\")"_s);
            for (; !columns.eof(); columns.moveNext()) {
                const QString c = u'"' + columns.field(u"name"_s).toString() + u'"';
                terms << u"(typeof("_s + c + u") = 'real' AND abs("_s + c + u") > 1.7976931348623157e308)"_s
                      << c + u" IN (-9223372036854775808, 9223372036854775807)"_s;
            }
            m_conditions.push_back({table, terms.join(u" OR "_s)});
        }
    }
    void run() const
    {
        for (const auto& [table, condition] : m_conditions)
            CheckNone(table, condition, "an infinity or a 64-bit extreme is stored");
    }

private:
    std::vector<std::pair<QString, QString>> m_conditions; // table, condition
};

// No row of the table may meet the condition; a broken check shows the first such row.
inline void CheckNone(const QString& table, const QString& condition, const char* what)
{
    db::Snapshot rows = gDb->snapshot(u"SELECT * FROM "_s + table + u" WHERE "_s + condition + u" LIMIT 1"_s);
    if (rows.eof())
        return;
    QStringList fields;
    for (int i = 0; i < rows.columns().size() && i < 12; ++i)
        fields << rows.columns()[i] + u'=' + rows.field(i).toString();
    FuzzFailure(what, table + u": "_s + fields.join(u", "_s));
}

} // namespace rfpro::fuzz
