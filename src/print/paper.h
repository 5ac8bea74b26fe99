// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The paper a card is printed on: A4, B4 (the Japanese B4) or A3, always landscape. The
// choice is kept in the settings, section [Print], key Paper.

#include <QPageSize>
#include <QString>

#include <optional>

namespace rfpro {

enum class PaperSize { A4, B4, A3 };

inline constexpr PaperSize kPaperSizes[] = {PaperSize::A4, PaperSize::B4, PaperSize::A3};

QString PaperName(PaperSize paper);
// "A4", "B4" or "A3", in either case; nothing for any other name.
std::optional<PaperSize> PaperFromName(const QString& name);
QPageSize PageSizeOf(PaperSize paper);
// The paper of a page size, or nothing when it is none of the three.
std::optional<PaperSize> PaperOf(const QPageSize& size);

// The stored choice; A4 when none or an unknown one is stored.
PaperSize ReadPaperSize();
void SavePaperSize(PaperSize paper);

} // namespace rfpro
