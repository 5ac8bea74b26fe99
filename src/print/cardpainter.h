// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Paints printed race cards: one race on one sheet of paper, on any paint device (a PDF
// writer, a printer, a print preview, an image). The sheet is laid out by LayOutCard and scaled
// to fit the device's page, centred.

#include "print/cardrace.h"

#include <QRectF>

class QPainter;

namespace rfpro {

// The font families of the card: the proportional IPA Gothic for text, the fixed-pitch one
// where characters line up (the formations).
inline constexpr char16_t kCardFont[] = u"IPAPGothic";
inline constexpr char16_t kCardFixedFont[] = u"IPAGothic";

// Paints `race` on the sheet `sheet`, given in the painter's coordinates (for a PDF writer or
// a printer, its whole paper in device pixels). The painter's state is restored afterwards.
void PaintCard(QPainter& painter, const QRectF& sheet, const CardRace& race);

} // namespace rfpro
