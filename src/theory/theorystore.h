// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where theories are kept: one text file a theory (NAME.txt) in the folder "理論" beside the
// user's settings file, so that a theory is shared by passing its file on. The adopted theory
// and shape are settings ([Theory] Adopted, Shape); 標準 is built in and has no file.

#include "history/scoring.h"
#include "theory/theory.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rfpro::theory {

QString TheoryFolder();
QString TheoryFilePath(const QString& name);

// 標準 first, then the folder's theories by name; files that cannot be read are named in `notes`.
std::vector<Theory> ListTheories(QStringList* notes = nullptr);
// The theory of that name; nothing with the reason in `error`.
std::optional<Theory> FindTheory(const QString& name, QString* error);
// Writes the theory's file whole or not at all; 標準 cannot be written.
bool SaveTheory(const Theory& theory, QString* error);

struct Adoption
{
    QString theory; // 標準 when none was adopted
    Shape shape;
    bool isStandard() const { return theory == QStringView(kStandardName) && shape == Shape::Standard(); }
};
Adoption AdoptedTheory();
void Adopt(const QString& theory, const Shape& shape);

} // namespace rfpro::theory
