// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/paper.h"

#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace rfpro {

// Any value the switch does not name falls to the final return, so it reads as A4.
QString PaperName(PaperSize paper)
{
    switch (paper) {
    case PaperSize::B4:
        return u"B4"_s;
    case PaperSize::A3:
        return u"A3"_s;
    case PaperSize::A4:
        break;
    }
    return u"A4"_s;
}

// Each of the three names is tried in kPaperSizes order with a case-insensitive compare, so "a3"
// and "A3" both give A3.
std::optional<PaperSize> PaperFromName(const QString& name)
{
    for (PaperSize paper : kPaperSizes) {
        if (name.compare(PaperName(paper), Qt::CaseInsensitive) == 0)
            return paper;
    }
    return std::nullopt;
}

QPageSize PageSizeOf(PaperSize paper)
{
    switch (paper) {
    // The standard B size would be a different, smaller page, so JisB4 is chosen by name.
    case PaperSize::B4:
        // B4 in Japan is the JIS size, 257 x 364 mm.
        return QPageSize(QPageSize::JisB4);
    case PaperSize::A3:
        return QPageSize(QPageSize::A3);
    case PaperSize::A4:
        break;
    }
    return QPageSize(QPageSize::A4);
}

// isEquivalentTo compares the dimensions rather than the size's name, so a custom size with A3's
// measurements is still found as A3.
std::optional<PaperSize> PaperOf(const QPageSize& size)
{
    for (PaperSize paper : kPaperSizes) {
        if (PageSizeOf(paper).isEquivalentTo(size))
            return paper;
    }
    return std::nullopt;
}

PaperSize ReadPaperSize()
{
    // A missing or unknown stored name fails PaperFromName, and value_or then gives A4.
    return PaperFromName(ReadSetting(u"Print"_s, u"Paper"_s, QString())).value_or(PaperSize::A4);
}

void SavePaperSize(PaperSize paper)
{
    WriteSetting(u"Print"_s, u"Paper"_s, PaperName(paper));
}

} // namespace rfpro
