// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/servicecommand.h"

#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "service/servicecommands.h"
#include "service/servicehttp.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Message boxes as lines; questions get the fixed answer.
class StreamSink : public MessageSink
{
public:
    // Installs itself as the message sink and keeps the one before, restored by the destructor, so
    // ShowMessage writes to the stream only while this object lives.
    StreamSink(QTextStream& err, bool stopOnError)
        : m_err(err)
        , m_stopOnError(stopOnError)
        , m_previous(SetMessageSink(this))
    {
    }
    ~StreamSink() override { SetMessageSink(m_previous); }
    StreamSink(const StreamSink&) = delete;
    StreamSink& operator=(const StreamSink&) = delete;

    // The icon is ignored; a Yes/No question is answered No with stopOnError and Yes otherwise,
    // while every other button set returns Ok.
    MsgAnswer show(const QString& text, const QString& title, MsgIcon, MsgButtons buttons) override
    {
        m_err << title << ": " << text << '\n';
        if (buttons != MsgButtons::YesNo)
            return MsgAnswer::Ok;
        m_err << (m_stopOnError ? "  -> いいえ (--stop-on-error)\n" : "  -> はい\n");
        m_err.flush();
        return m_stopOnError ? MsgAnswer::No : MsgAnswer::Yes;
    }

private:
    QTextStream& m_err;
    bool m_stopOnError;
    MessageSink* m_previous;
};

// The status bar as lines: each new text once, the clearing left out.
class StreamView : public ServiceView
{
public:
    explicit StreamView(QTextStream& err)
        : m_err(err)
    {
    }
    void setStatus(const QString& text) override
    {
        // The clearing text is not printed, and a text equal to the last one is skipped; since the
        // empty text also becomes the last, "A", "", "A" prints A twice.
        if (!text.isEmpty() && text != m_last) {
            m_err << text << '\n';
            m_err.flush();
        }
        m_last = text;
    }
    void processEvents() override { QCoreApplication::processEvents(); }

private:
    QTextStream& m_err;
    QString m_last;
};

} // namespace

QString ServiceCommandsUsage()
{
    return u"使い方: rfpro login [--id INETID] [--app-dir DIR]\n"
           "        rfpro odds [--stop-on-error] [--app-dir DIR]\n"
           "        rfpro payouts [--stop-on-error] [--app-dir DIR]\n"_s;
}

int RunServiceCommand(ServiceCommand command, const ServiceCommandOptions& options, QTextStream& err)
{
    const bool login = command == ServiceCommand::Login;
    const bool stopOnError = options.stopOnError;
    // Sink and view exist before the store opens, so a database error also reaches the stream;
    // both stay until the function returns.
    StreamSink sink(err, stopOnError);
    StreamView view(err);
    try {
        OpenDb();
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
        return 1;
    }
    ServiceHttp http;
    ServiceResult result;
    if (login) {
        // An ID given on the command line is used even when empty; otherwise the stored one is
        // read.
        result = Login(http, view, options.haveId ? options.inetId : ReadInetId());
    } else {
        ServiceDay day;
        try {
            day = ReadServiceDay();
        } catch (const db::Error& e) {
            ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
            return 1;
        }
        // Only the date and the first venue are checked: either empty means no day was imported.
        if (day.kaisaibi.isEmpty() || day.venues[0].kaisaiti.isEmpty()) {
            ShowMessage(u"開催日のデータが読み込まれていません。先に出馬表を読み込んでください。"_s, u"確認"_s,
                        MsgIcon::Information);
            return 1;
        }
        const QString w = ReadZid();
        result = command == ServiceCommand::Odds ? DownloadWinOdds(http, view, day, w) : DownloadPayouts(http, view, day, w);
    }
    err.flush();
    // 0 needs Done and no failure: a download that went on past a failed race at the user's word
    // still returns 1.
    return result.outcome == ServiceOutcome::Done && result.failures == 0 ? 0 : 1;
}

} // namespace rfpro
