// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Message boxes as the code that raises them sees them: a text, a title, an icon
// and a choice of buttons. The logic libraries report through this without knowing
// about widgets; the program installs a sink that shows real message boxes, and
// tests install one that records what would have been shown.

#include <QString>

namespace rfpro {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) = 0;
};

// Shows a message through the installed sink. Without a sink (a headless run) the
// message goes to standard error and the answer is Ok, or No for a question.
MsgAnswer ShowMessage(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok);

// Installs a sink (not owned); nullptr removes it. Returns the sink installed before.
MessageSink* SetMessageSink(MessageSink* sink);

} // namespace rfpro
