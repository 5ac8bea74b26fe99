// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual page rfpro(1) from the command table, at build time: rfpro-manpage FILE.

#include "app/commands.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rfpro-manpage FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray page = rfpro::ManualPage().toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page) != page.size()) {
        std::fprintf(stderr, "rfpro-manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
