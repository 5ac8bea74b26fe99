// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Window sizing, placement and the positions kept between runs.
//
// Layout positions and sizes are given in layout units of 1/15 pixel (twips on a
// 96-dpi screen). The placement routines turn them into the same pixel geometry on
// every screen and shrink font sizes on screens with fewer twips per pixel, so a
// window looks the same in pixels whatever the screen's dpi setting.

#include "core/placement.h"

#include <QSize>
#include <QString>

class QDialog;
class QWidget;

namespace rfpro {

// Implemented by the program's windows so that ShowForm can run their Load event
// and size the part of the window that holds the controls.
class Form
{
public:
    virtual ~Form() = default;
    // The window's Load event. Returns false when the window cannot be shown (the user
    // has been told why).
    virtual bool Form_Load() = 0;
    // The widget whose size is the window's client size (below any menu bar).
    virtual QWidget* clientArea() = 0;
};

// Client size in pixels that ShowForm gives a window, by the window's name.
QSize ClientSizeFor(const QString& formName);
// Whether ShowForm shows the window modally.
bool IsModalForm(const QString& formName);

// Loads, sizes, centres, restores and shows a window (named by its objectName). A window
// with an owner (a parent) and no kept position is centred over its owner instead. For
// a modal window it returns when the window has closed. Returns false when the
// window's Load event refused.
bool ShowForm(QWidget* window);

// Centres a window on the screen and shows it modally; returns when it has closed. For the
// small windows that keep no position.
void ShowFormCentered(QWidget* window);

// Whether a Top or Left is kept for the window (by its objectName).
bool HasStoredPosition(const QWidget* window);
void RestoreFormPosition(QWidget* window);
// Keeps the window's position, for the screen it is on (core/placement.h).
void SaveFormPosition(QWidget* window);
// Moves a window that is about to be shown to where PlaceWindow puts it: its position kept for
// a screen that is still there, else over or beside its owner (the window of its parent), and
// wholly on that screen; a resizable window larger than the screen is made smaller.
void PlaceFormWindow(QWidget* window, Opening how);
// Runs a resizable dialog modally where PlaceFormWindow puts it, over its owner, and keeps where
// the user left it; returns the dialog's result.
int ExecPlaced(QDialog* dialog);
// The screens as the placement sees them, the primary one first.
std::vector<ScreenArea> CurrentScreens();

// Font size in points for a layout font size f: Int(f × gTwipsPerPixelX / 15).
int ScaledFontSize(int f);
// Places a control directly on a window. A height or font size of 0 leaves it unchanged.
void PlaceControl(QWidget* control, qint16 width, qint16 height, qint16 left, qint16 top, qint16 fontSize);
// The same for a control inside a frame; the measures are 32-bit.
void PlaceControlInFrame(QWidget* control, qint32 width, qint32 height, qint32 left, qint32 top, qint16 fontSize);

} // namespace rfpro
