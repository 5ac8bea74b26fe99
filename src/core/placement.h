// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a window opens, as arithmetic on rectangles: a position kept for the screen it was on,
// else beside or over the window that opens it, and in every case wholly on one screen. The
// positions are kept per window and per screen in the settings file (section: the window's
// name), so a window reopens where the user left it on that screen, and a screen that is gone
// sends it back beside its owner instead of off every screen.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace rfpro {

// A screen by its name, with the part windows may use (without panels and docks).
struct ScreenArea
{
    QString name;
    QRect available;
};

// How a window without a kept position opens relative to its owner.
enum class Opening
{
    Over,   // centred over the owner
    Beside, // to the right of the owner, else to its left, else over it
};

// The positions kept for a window: the top left corner of its frame on each screen it was left
// on, and the screen it was left on last. A position written before screens were kept has no
// screen (`unscreened`).
struct KeptPlacement
{
    QString lastScreen;
    std::map<QString, QPoint> byScreen;
    std::optional<QPoint> unscreened;
};

// The index of the screen that holds the largest part of `window`; -1 when none holds any.
int ScreenHolding(const std::vector<ScreenArea>& screens, const QRect& window);

// `window` moved (and, when `resizable`, made smaller) to lie wholly within `area`; a window
// larger than the area keeps its title bar in view: its top left corner goes to the area's.
QRect FitWithin(QRect window, const QRect& area, bool resizable);

// The frame of a window of `size`. Kept positions come first: the one of the screen it was left
// on last, else the one of its owner's screen, else one kept without a screen that lies on some
// screen. Without one it opens over or beside `owner` on the owner's screen (centred on the first
// screen when it has no owner). It always ends wholly on the screen it opens on.
QRect PlaceWindow(QSize size, const KeptPlacement& kept, const std::optional<QRect>& owner,
                  const std::vector<ScreenArea>& screens, Opening how, bool resizable);

// Reads and writes the kept positions of the window named `form` (twips, as its Top and Left
// have always been kept; Top and Left stay the last position, for older versions).
KeptPlacement ReadKeptPlacement(const QString& form);
void KeepPlacement(const QString& form, const QString& screen, QPoint topLeft);

} // namespace rfpro
