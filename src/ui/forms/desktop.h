#pragma once

// How the program looks and talks on the desktop: IPA fonts for the MS face names the layouts use,
// and messages as real message boxes.

#include "core/messages.h"

namespace rfpro {

// Maps the MS face names of the stored layouts ("ＭＳ Ｐゴシック", "ＭＳ 明朝", ...) to
// the IPA fonts, so Japanese text renders with proper glyphs.
void InstallFontSubstitutions();

// Shows messages as real message boxes.
class MessageBoxSink : public MessageSink
{
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace rfpro
