// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/messages.h"

#include <cstdio>

namespace rfpro {

namespace {
// The installed sink, not owned. While it is null, messages go to standard error.
MessageSink* g_sink = nullptr;
}

MsgAnswer ShowMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    if (g_sink)
        return g_sink->show(text, title, icon, buttons);
    // With no sink, OkCancel and YesNoCancel both answer Cancel.
    std::fprintf(stderr, "[%s] %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    // Without anyone to ask, the answer that changes nothing.
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : (buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel);
}

MessageSink* SetMessageSink(MessageSink* sink)
{
    // std::exchange stores the new sink and hands back the old one, so a caller can put it back
    // afterwards.
    return std::exchange(g_sink, sink);
}

} // namespace rfpro

#include "core/progress.h"

namespace rfpro {

ImportProgress& NoProgress()
{
    // One shared instance, made on first use, whose methods all do nothing.
    static ImportProgress none;
    return none;
}

} // namespace rfpro
