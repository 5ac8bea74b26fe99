// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as a user may have edited it by hand: the input is the whole file. Every
// typed value the program reads from it is read, and each reading keeps its promise: the odds
// gap's ratios positive and finite, the paper one of the three, a stored shape that writes back
// to itself, the service's endpoint a valid https address with a positive time-out when it is
// accepted and a reason when not. Nothing may crash or hang, whatever the file holds.

#include "fuzzsupport.h"

#include "analysis/oddsgap.h"
#include "core/settings.h"
#include "history/scoring.h"
#include "print/paper.h"
#include "service/servicehttp.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace rfpro;
using fuzz::FuzzCheck;

namespace {

struct Scratch
{
    Scratch() : dir(fuzz::ScratchTemplate())
    {
        FuzzCheck(dir.isValid(), "scratch folder", dir.errorString());
        SetMessageSink(new fuzz::QuietSink); // lives as long as the process
    }
    QTemporaryDir dir;
    int input = 0;
};

Scratch* gScratch = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    gScratch = new Scratch;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder of its own per input: the settings library keeps what it read of a file, and
    // would take a file rewritten within the same instant and at the same length for unchanged.
    const QString folder = gScratch->dir.filePath(QString::number(gScratch->input++));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    const QString file = SettingsFilePath();
    FuzzCheck(QDir().mkpath(QFileInfo(file).path()), "settings folder", file);
    FuzzCheck(fuzz::WriteBytes(file, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))),
              "settings file", file);
    {
        // The certificates' file could name any file of the machine: it is not the reading
        // under test here.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"rfpro"_s, u"rfpro"_s);
        if (settings.contains(u"Service/CaFile"_s)) {
            settings.remove(u"Service/CaFile"_s);
            settings.sync();
        }
    }
    const QString shown = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 200)));

    const GapThresholds gap = ReadGapThresholds();
    FuzzCheck(gap.underrated > 0 && std::isfinite(gap.underrated), "UnderratedRatio not a positive number", shown);
    FuzzCheck(gap.overrated > 0 && std::isfinite(gap.overrated), "OverratedRatio not a positive number", shown);

    const PaperSize paper = ReadPaperSize();
    FuzzCheck(paper == PaperSize::A4 || paper == PaperSize::B4 || paper == PaperSize::A3, "a paper of no size", shown);

    QString why;
    if (const auto shape = Shape::Parse(ReadSetting(u"History"_s, u"Shape"_s, QString()), &why))
        FuzzCheck(Shape::Parse(shape->toText(), nullptr) == shape, "a stored shape does not write back", shown);
    else
        FuzzCheck(!why.isEmpty(), "a stored shape refused without a reason", shown);

    ServiceEndpoint endpoint;
    QString problem;
    if (LoadServiceEndpoint(endpoint, problem)) {
        FuzzCheck(endpoint.url.isValid() && endpoint.url.scheme() == u"https" && !endpoint.url.host().isEmpty(),
                  "an accepted service address that is not one", endpoint.url.toString());
        FuzzCheck(endpoint.timeoutMs > 0, "a time-out that is not positive", shown);
    } else {
        FuzzCheck(!problem.isEmpty(), "the service's settings refused without a reason", shown);
    }

    ReadInetId();
    DatabasePassword();
    QDir(folder).removeRecursively();
    return 0;
}
