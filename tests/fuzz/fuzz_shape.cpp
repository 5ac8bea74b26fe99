// SPDX-License-Identifier: GPL-3.0-or-later
// A formation shape as `rfpro history --shape` and the shape editor's setting give it: the
// input is the text (UTF-8). A shape that is read has every line of 0 to 18 runners, a bet type
// either bought or not, and writes back to a text that reads as the same shape and writes the
// same again; one that is refused says why.

#include "fuzzsupport.h"

#include "history/scoring.h"

using namespace Qt::StringLiterals;
using namespace rfpro;
using fuzz::FuzzCheck;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const std::optional<Shape> shape = Shape::Parse(text, &why);
    if (!shape) {
        FuzzCheck(!why.isEmpty(), "a shape refused without a reason", text);
        return 0;
    }
    for (const BetShape& bet : shape->bets) {
        const bool bought = bet.sizes[0] > 0;
        for (int n : bet.sizes)
            FuzzCheck(n >= 0 && n <= 18, "a line of a read shape out of 0 to 18", text);
        FuzzCheck(bought || (bet.sizes[1] == 0 && bet.sizes[2] == 0), "a bet type half bought", text);
        if (bought)
            FuzzCheck(bet.sizes[1] > 0, "a bought bet type with an empty second line", text);
    }
    const QString written = shape->toText();
    QString again;
    const std::optional<Shape> reread = Shape::Parse(written, &again);
    FuzzCheck(reread.has_value(), "a shape's own text is refused", written + u" ("_s + again + u')');
    FuzzCheck(*reread == *shape, "a shape's own text reads as another shape", text + u" -> "_s + written);
    FuzzCheck(reread->toText() == written, "a shape's text is not written the same twice", written);
    return 0;
}
