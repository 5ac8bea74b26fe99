// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/theorystore.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

// The folder sits beside the settings file, wherever that file lives. It may not exist until
// SaveTheory creates it.
QString TheoryFolder()
{
    return QFileInfo(SettingsFilePath()).absolutePath() + u"/理論"_s;
}

QString TheoryFilePath(const QString& name)
{
    // The name is not checked here. FindTheory and SaveTheory run IsValidTheoryName before
    // building a path from it.
    return TheoryFolder() + u'/' + name + u".txt"_s;
}

namespace {

// Reads the file as UTF-8 and drops a leading byte-order mark, so a file saved with one parses the
// same. Parse errors are labelled with the file name only.
std::optional<Theory> readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + u": 開けません: "_s + file.errorString();
        return std::nullopt;
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return ParseTheory(text, QFileInfo(path).fileName(), error);
}

} // namespace

std::vector<Theory> ListTheories(QStringList* notes)
{
    // 標準 is always first. entryList returns the .txt files sorted by name.
    std::vector<Theory> theories{StandardTheory()};
    const QDir folder(TheoryFolder());
    for (const QString& name : folder.entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
        QString error;
        auto theory = readFile(folder.filePath(name), &error);
        // A file that parses as built-in is skipped without a note, so 標準 never appears twice.
        if (theory && theory->builtin)
            continue;
        // A theory whose declared name differs from its file name is left out with a note, because
        // FindTheory finds theories by file name.
        if (theory && theory->name + u".txt"_s != name)
            error = name + u": ファイル名と理論の名前（"_s + theory->name + u"）が違います。"_s;
        else if (theory) {
            theories.push_back(std::move(*theory));
            continue;
        }
        if (notes)
            *notes << error;
    }
    return theories;
}

std::optional<Theory> FindTheory(const QString& name, QString* error)
{
    // 標準 is matched before the name check and the file lookup, so it never needs a file.
    if (name == QStringView(kStandardName))
        return StandardTheory();
    QString why;
    if (!IsValidTheoryName(name, &why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (!QFileInfo::exists(TheoryFilePath(name))) {
        if (error)
            *error = u"理論「"_s + name + u"」はありません（"_s + TheoryFolder() + u"）。"_s;
        return std::nullopt;
    }
    return readFile(TheoryFilePath(name), error);
}

bool SaveTheory(const Theory& theory, QString* error)
{
    if (!IsValidTheoryName(theory.name, error))
        return false;
    if (!QDir().mkpath(TheoryFolder())) {
        if (error)
            *error = TheoryFolder() + u": フォルダを作れません。"_s;
        return false;
    }
    QSaveFile file(TheoryFilePath(theory.name));
    const QByteArray bytes = TheoryText(theory).toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any earlier file as it was. A short write also counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.fileName() + u": 書き込めません: "_s + file.errorString();
        return false;
    }
    return true;
}

Adoption AdoptedTheory()
{
    Adoption adoption;
    // A missing or empty Adopted setting falls back to 標準, and an unreadable or missing Shape
    // falls back to the standard shape.
    adoption.theory = ReadSetting(u"Theory"_s, u"Adopted"_s, QString::fromUtf16(kStandardName));
    const auto shape = Shape::Parse(ReadSetting(u"Theory"_s, u"Shape"_s, QString()), nullptr);
    adoption.shape = shape ? *shape : Shape::Standard();
    if (adoption.theory.isEmpty())
        adoption.theory = QString::fromUtf16(kStandardName);
    return adoption;
}

void Adopt(const QString& theory, const Shape& shape)
{
    WriteSetting(u"Theory"_s, u"Adopted"_s, theory);
    WriteSetting(u"Theory"_s, u"Shape"_s, shape.toText());
}

} // namespace rfpro::theory
