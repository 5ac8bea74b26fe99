// SPDX-License-Identifier: GPL-3.0-or-later
// LZH extraction of any archive into an output folder inside a sandbox. Whatever the archive
// holds, afterwards the sandbox holds only the archive and the output folder, the output folder
// only plain files (no link, no folder, no temporary member left), nothing exists at the
// absolute path the hostile seeds aim at, and a failed extraction says why.

#include "fuzzsupport.h"

#include "import/lzh.h"

#include <QDirIterator>

using namespace Qt::StringLiterals;
using rfpro::fuzz::FuzzCheck;

namespace {

// The absolute path of the seeds whose member names point outside any folder.
const QString kBait = u"/tmp/rfpro-fuzz-lzh-outside"_s;

struct Sandbox
{
    Sandbox()
        : dir(rfpro::fuzz::ScratchTemplate())
        , archive(dir.filePath(u"archive.lzh"_s))
        , out(dir.filePath(u"out"_s) + u'/')
    {
        FuzzCheck(dir.isValid(), "sandbox", dir.errorString());
    }
    QTemporaryDir dir;
    QString archive;
    QString out;
};

} // namespace

Sandbox& TheSandbox()
{
    static Sandbox sandbox;
    return sandbox;
}

// Made before the first input, so that its time counts in no input's time-out.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sandbox& sandbox = TheSandbox();
    FuzzCheck(QDir(sandbox.out).removeRecursively() || !QFileInfo::exists(sandbox.out), "emptying the output folder");
    FuzzCheck(rfpro::fuzz::WriteBytes(sandbox.archive, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))),
              "writing the archive");

    QString error;
    const bool extracted = rfpro::ExtractArchive(sandbox.archive, sandbox.out, &error);
    FuzzCheck(extracted == error.isEmpty(), extracted ? "success with a reason" : "failure without a reason", error);

    const QDir root(sandbox.dir.path());
    const QStringList top = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    FuzzCheck(top == QStringList({u"archive.lzh"_s, u"out"_s}), "something was written beside the output folder",
              top.join(u", "_s));
    QDirIterator it(sandbox.out, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        FuzzCheck(entry.isFile() && !entry.isSymLink(), "the output folder holds something else than a file",
                  entry.fileName());
        FuzzCheck(!entry.fileName().endsWith(u".part"_s), "a temporary member was left", entry.fileName());
    }
    FuzzCheck(!QFileInfo(kBait).exists() && !QFileInfo(kBait).isSymLink(), "a member was written at an absolute path", kBait);
    return 0;
}
