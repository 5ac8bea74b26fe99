// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Printed cards as a PDF file: one page per race, landscape, fonts embedded.

#include "print/cardrace.h"
#include "print/paper.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace rfpro {

// Writes `count` pages, page k showing race(k), to `path` on `paper`. The file appears only
// once it is complete: a failure leaves whatever was there before. Returns false with the
// reason, in Japanese, when the file cannot be written. `race` may throw; the file is then
// not written and the exception goes on.
bool WriteCardPdf(const QString& path, int count, const std::function<CardRace(int)>& race, PaperSize paper,
                  const QString& title, QString* error);

// The same pages as the bytes of a PDF file (for standard output); empty when they cannot be
// painted. `race` may throw.
QByteArray CardPdfBytes(int count, const std::function<CardRace(int)>& race, PaperSize paper, const QString& title);

} // namespace rfpro
