// SPDX-License-Identifier: GPL-3.0-or-later
// The driver of a harness outside libFuzzer: runs it once over every file of the folders (and
// files) given, as the test command does with the seed corpus and the inputs kept from earlier
// fuzzing. No new inputs are made. Exits non-zero when no input was found; a broken property
// aborts inside the harness with the input named.

#include "fuzzsupport.h"

#include <QDirIterator>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                inputs << it.next();
        } else if (QFileInfo(path).isFile()) {
            inputs << path;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const QString& input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(input));
            return 1;
        }
        const QByteArray data = file.readAll();
        const QByteArray name = input.toLocal8Bit();
        rfpro::fuzz::gReplayInput = name.constData();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
        rfpro::fuzz::gReplayInput = nullptr;
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(inputs.size()));
    return inputs.isEmpty() ? 1 : 0;
}
