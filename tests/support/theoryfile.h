// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A theory file a picture is taken with, saved among the user's theories (of the throw-away
// settings) as if written there by hand.

#include "theory/theorystore.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>

namespace rfpro::test {

// The theory's name, or nothing with the reason on stderr.
inline std::optional<QString> SaveTheoryFile(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    QString error;
    const auto theory = file.open(QIODevice::ReadOnly)
        ? theory::ParseTheory(QString::fromUtf8(file.readAll()), file.fileName(), &error)
        : std::nullopt;
    if (!theory || !theory::SaveTheory(*theory, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.isEmpty() ? file.errorString() : error));
        return std::nullopt;
    }
    return theory->name;
}

} // namespace rfpro::test
