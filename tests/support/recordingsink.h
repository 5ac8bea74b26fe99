// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records the messages that code under test would have shown, installs itself for its
// lifetime, and answers with a fixed answer.

#include "core/messages.h"

#include <QStringList>

namespace rfpro::test {

class RecordingSink : public MessageSink
{
public:
    explicit RecordingSink(MsgAnswer answer = MsgAnswer::Ok)
        : m_answer(answer)
        , m_previous(SetMessageSink(this))
    {
    }
    ~RecordingSink() override { SetMessageSink(m_previous); }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    MsgAnswer show(const QString& text, const QString& title, MsgIcon, MsgButtons) override
    {
        texts << text;
        titles << title;
        return m_answer;
    }

    QStringList texts;
    QStringList titles;

private:
    MsgAnswer m_answer;
    MessageSink* m_previous;
};

} // namespace rfpro::test
