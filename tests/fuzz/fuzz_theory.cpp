// SPDX-License-Identifier: GPL-3.0-or-later
// A theory's text as a user writes it or receives it from another user: the input is the text
// (UTF-8). A theory that is read has finite weights and writes back to a text that reads as the
// same theory and writes the same again; one that is refused says why, naming its file.

#include "fuzzsupport.h"

#include "theory/theory.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace rfpro;
using namespace rfpro::theory;
using fuzz::FuzzCheck;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = u"受け取った理論.txt"_s;
    QString why;
    const std::optional<Theory> theory = ParseTheory(text, file, &why);
    if (!theory) {
        FuzzCheck(why.startsWith(file), "a theory refused without naming its file", text + u" -> "_s + why);
        return 0;
    }
    for (const Term& term : theory->terms) {
        FuzzCheck(std::isfinite(term.weight), "a read term with a weight that is not finite", text);
        FuzzCheck(!term.name.isEmpty(), "a read term without a name", text);
    }
    const QString written = TheoryText(*theory);
    QString again;
    const std::optional<Theory> reread = ParseTheory(written, file, &again);
    FuzzCheck(reread.has_value(), "a theory's own text is refused", written + u" ("_s + again + u')');
    FuzzCheck(*reread == *theory, "a theory's own text reads as another theory", text + u" -> "_s + written);
    FuzzCheck(TheoryText(*reread) == written, "a theory's text is not written the same twice", written);
    return 0;
}
