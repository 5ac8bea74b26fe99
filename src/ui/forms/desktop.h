// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program looks and talks on the desktop: IPA fonts for the MS face names the layouts use,
// and messages as real message boxes.

#include "core/messages.h"

namespace rfpro {

// Maps the MS face names of the stored layouts ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...) to
// the IPA fonts, so Japanese text renders with proper glyphs.
void InstallFontSubstitutions();

// Qt's own texts (the standard buttons はい, いいえ, キャンセル, the edit menus of text boxes) in
// Japanese whatever the locale: every other text of the program is Japanese. The translation comes
// from Qt's translations folder; false when it is not there (the buttons then stay English).
bool InstallQtTranslation();

// The application's own font, "ＭＳ Ｐゴシック" 9 points (the face a Japanese desktop gives its
// windows), for every control, menu and message box that sets none. Without it the face comes
// from the desktop's language: a Japanese locale picks a fixed-pitch face.
void InstallApplicationFont();

// All of the above: what the program does before its first window.
void PrepareDesktop();

// Shows messages as real message boxes.
class MessageBoxSink : public MessageSink
{
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace rfpro
