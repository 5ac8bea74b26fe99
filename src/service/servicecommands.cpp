// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/servicecommands.h"

#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "history/historystore.h"
#include "service/serviceerror.h"
#include "service/servicehttp.h"
#include "service/servicepages.h"

#include <QNetworkReply>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <variant>

using namespace Qt::StringLiterals;

namespace rfpro {

bool gblnCancelFlag = false;

namespace {

// The service's own error pages, recognised anywhere in a reply, and the box each one gets.
struct ServiceText
{
    const char16_t* marker;
    const char16_t* text;
    const char16_t* title;
};
constexpr ServiceText kAuthentication{u"認証エラー", u"ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。",
                                      u"ログインエラー"};
constexpr ServiceText kUnavailable{u"接続エラー", u"現在はサービスを提供しておりません。", u"接続エラー"};
constexpr ServiceText kStopped{u"Internal Server Error", u"IPAT情報サービスは停止しています。", u"サービス停止中"};
constexpr ServiceText kNoRace{u"検索エラー", u"指定されたレースの情報は取得できません。", u"検索エラー"};

bool Contains(const QString& page, const ServiceText& text)
{
    return page.contains(QString::fromUtf16(text.marker));
}

// Shows the box of the first of `texts` that the page contains; true when one was shown.
bool ShowServiceText(const QString& page, std::initializer_list<const ServiceText*> texts)
{
    for (const ServiceText* text : texts) {
        if (Contains(page, *text)) {
            ShowMessage(QString::fromUtf16(text->text), QString::fromUtf16(text->title), MsgIcon::Critical);
            return true;
        }
    }
    return false;
}

// Abort whatever may still be pending, then point the client at the configured endpoint. A
// missing or wrong configuration is told to the user; no request is made.
bool Prepare(ServiceHttp& http)
{
    http.abort();
    ServiceEndpoint endpoint;
    QString problem;
    if (!LoadServiceEndpoint(endpoint, problem)) {
        ShowMessage(problem, u"設定エラー"_s, MsgIcon::Critical);
        return false;
    }
    // A setting that could not be used as written is said once per command, which then goes on
    // with the default.
    for (const QString& warning : endpoint.warnings)
        ShowMessage(warning, u"設定の警告"_s, MsgIcon::Warning);
    http.setEndpoint(endpoint);
    return true;
}

struct Reply
{
    HttpResult::Kind kind;
    QString page;
};

// One request. A transport failure, or an HTTP error status on a page that is none of the
// service's own error pages, throws ServiceError.
Reply Send(ServiceHttp& http, const QByteArray& form)
{
    const HttpResult result = http.post(form);
    switch (result.kind) {
    case HttpResult::Kind::Response:
        if (result.status >= 400) {
            const bool known = Contains(result.text, kAuthentication) || Contains(result.text, kUnavailable)
                || Contains(result.text, kStopped) || Contains(result.text, kNoRace);
            if (!known) {
                throw ServiceError(result.status, u"IPAT情報サービスの応答: HTTP "_s + QString::number(result.status)
                                                      + (result.reason.isEmpty() ? QString() : u' ' + result.reason));
            }
        }
        return {result.kind, result.text};
    case HttpResult::Kind::Failed:
        throw ServiceError(result.errorNumber, result.errorDescription, result.settingsKey);
    case HttpResult::Kind::Aborted:
    case HttpResult::Kind::Dropped:
        break;
    }
    return {result.kind, QString()};
}

ServiceError AbortedError()
{
    return ServiceError(QNetworkReply::OperationCanceledError, u"要求を中止しました。"_s);
}

// The service could not be reached: the error line stays in the status bar, and one box says
// why and which setting to check.
void ReportUnreachable(ServiceView& view, const ServiceError& error)
{
    view.setStatus(ErrorLine(error.number(), error.description()));
    ShowMessage(error.description() + u"\n\n設定ファイル\n"_s + SettingsFilePath() + u"\nの [Service] "_s
                    + error.settingsKey() + u" を確かめてください。"_s,
                u"通信エラー"_s, MsgIcon::Critical);
}

// The error line, then the question whether to go on; true for "continue".
bool AskToContinue(ServiceView& view, const ServiceError& error, const QString& question)
{
    view.setStatus(ErrorLine(error.number(), error.description()));
    return ShowMessage(question, u"取得続行確認"_s, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
}

QByteArray Encoded(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

// One download run: its view, its end states and the bookkeeping they share.
class Download
{
public:
    Download(ServiceHttp& http, ServiceView& view)
        : m_http(http)
        , m_view(view)
    {
    }
    ServiceResult end(ServiceOutcome outcome)
    {
        m_result.outcome = outcome;
        if (outcome != ServiceOutcome::Dropped) {
            // A refusal keeps the last race or venue done in view (the message says the rest),
            // not the request the service refused.
            m_view.setStatus(outcome == ServiceOutcome::Refused ? m_lastDone : QString());
            m_view.setCancelVisible(false);
        }
        return m_result;
    }
    ServiceResult cancelled()
    {
        ShowMessage(u"情報の取得をキャンセルしました。"_s, u"キャンセル"_s, MsgIcon::Information);
        return end(ServiceOutcome::Cancelled);
    }
    ServiceResult completed(const QString& message)
    {
        ShowMessage(message, u"完了"_s, MsgIcon::Information);
        return end(ServiceOutcome::Done);
    }
    // Lets the window process input; false when the window went away meanwhile.
    bool processEvents()
    {
        m_view.processEvents();
        return !m_http.isDropped();
    }
    // The service was not reached: every further request would fail the same way, so the
    // download stops at once with one message, its error line left in view.
    ServiceResult unreachable(const ServiceError& error)
    {
        ++m_result.failures;
        ReportUnreachable(m_view, error);
        m_result.outcome = ServiceOutcome::Failed;
        m_view.setCancelVisible(false);
        return m_result;
    }
    // A failed race or venue: true to go on with the next one.
    bool failed(const ServiceError& error, const QString& question)
    {
        ++m_result.failures;
        return AskToContinue(m_view, error, question);
    }
    // Shows the download under way, then readies the client; false (the download ended) when
    // the settings do not allow a request.
    bool start()
    {
        m_view.setStatus({});
        m_view.setCancelVisible(true);
        gblnCancelFlag = false;
        return Prepare(m_http);
    }
    // How a race's or a venue's part of a download went: the next part follows (after a look
    // at Cancel, unless the part was passed over without a request), or the download ends.
    struct Part
    {
        enum class Kind { Next, PassedOver, End } kind = Kind::Next;
        ServiceResult result;
        static Part next() { return {}; }
        static Part passedOver() { return {Kind::PassedOver, {}}; }
        static Part end(ServiceResult result) { return {Kind::End, std::move(result)}; }
    };
    // Runs one part; a failure ends the download when the service cannot be reached, else asks
    // `question` whether to go on with the next part. Returns the result the download ends
    // with, or nothing to go on. `beforeEnd` runs before the download ends after the part.
    template <typename RunPart, typename BeforeEnd>
    std::optional<ServiceResult> attempt(const QString& question, RunPart runPart, BeforeEnd beforeEnd)
    {
        try {
            Part part = runPart();
            if (part.kind == Part::Kind::End)
                return std::move(part.result);
            if (part.kind == Part::Kind::PassedOver)
                return std::nullopt;
        } catch (const ServiceError& e) {
            if (e.isConnectionFailure()) {
                beforeEnd();
                return unreachable(e);
            }
            if (!failed(e, question)) {
                beforeEnd();
                return end(ServiceOutcome::Failed);
            }
        } catch (const db::Error& e) {
            if (!failed(ServiceError(kStoreError, e.message()), question)) {
                beforeEnd();
                return end(ServiceOutcome::Failed);
            }
        }
        // A Cancel pressed during a part that failed is not lost either.
        if (gblnCancelFlag) {
            beforeEnd();
            return cancelled();
        }
        return std::nullopt;
    }
    ServiceView& view() { return m_view; }
    // What is being fetched, then what was done, in the status bar in order; the line of an
    // earlier failure goes with them.
    void fetching(const QString& text) { m_view.setStatus(text); }
    void done(const QString& text)
    {
        m_lastDone = text;
        m_view.setStatus(text);
    }

    // Sends one request of a download and checks its reply: the cleaned page, or the result
    // the command ends with (window gone, cancelled, refused by the service). A failed
    // request throws ServiceError for the caller's continue question.
    std::variant<QString, ServiceResult> fetch(const QByteArray& form, QString (*clean)(const QString&))
    {
        const Reply reply = Send(m_http, form);
        if (reply.kind == HttpResult::Kind::Dropped)
            return end(ServiceOutcome::Dropped);
        if (reply.kind == HttpResult::Kind::Aborted) {
            if (gblnCancelFlag)
                return cancelled();
            throw AbortedError();
        }
        if (!processEvents())
            return end(ServiceOutcome::Dropped);
        QString page = clean(reply.page);
        if (ShowServiceText(page, {&kStopped, &kAuthentication, &kNoRace}))
            return end(ServiceOutcome::Refused);
        return page;
    }

private:
    ServiceHttp& m_http;
    ServiceView& m_view;
    ServiceResult m_result;
    QString m_lastDone;
};

// Writes a download's results into the history, opened once per download, in one transaction
// once the download's pages are read (each commit waits for the disk; a venue at a time took
// three times as long). A history that cannot be opened or written is said once; the payout
// rows are kept all the same, and the next download records the results again.
class HistoryRecorder
{
public:
    HistoryRecorder()
        : m_opening(StartOpeningHistory())
    {
    }
    ~HistoryRecorder()
    {
        finish();
        // The opening thread is waited for and its store closed, whatever happened.
        if (m_opening.valid()) {
            try {
                m_opening.get();
            } catch (const db::Error&) {
            }
        }
    }
    void record(const std::vector<StoredResult>& results) { m_results.insert(m_results.end(), results.begin(), results.end()); }
    // Writes what was recorded so far; called before the download's last word to the user.
    void finish()
    {
        if (m_results.empty())
            return;
        const std::vector<StoredResult> results = std::move(m_results);
        m_results.clear();
        try {
            if (!m_store)
                m_store = m_opening.get();
            m_store->recordResults(results);
        } catch (const db::Error& e) {
            ShowMessage(u"払戻を成績・収支に記録できませんでした。払戻の表示はそのまま使えます。"_s
                            + u"もう一度「払戻」を取得すると記録し直します。\n"_s + e.message(),
                        u"注意"_s, MsgIcon::Warning);
        }
    }

private:
    std::future<std::unique_ptr<HistoryStore>> m_opening;
    std::unique_ptr<HistoryStore> m_store;
    std::vector<StoredResult> m_results;
};

} // namespace

ServiceDay ReadServiceDay()
{
    ServiceDay day;
    db::Snapshot date = gDb->snapshot(u"SELECT kaisaibi FROM T_kaisaibiM"_s);
    if (!date.eof())
        day.kaisaibi = date.field(0).toString();
    db::Snapshot venues = gDb->snapshot(u"SELECT kaisaiti, kai, RACECD FROM T_kaisaiti ORDER BY kno"_s);
    for (std::size_t v = 0; !venues.eof() && v < day.venues.size(); venues.moveNext(), ++v)
        day.venues[v] = {venues.field(0).toString(), venues.field(1).toString(), venues.field(2).toString()};
    return day;
}

QByteArray LoginParameters(const QString& inetId)
{
    return "g=Mnu02&i=" + Encoded(inetId);
}

QByteArray OddsParameters(const QString& kai, int rno, const QString& wValue)
{
    return "g=Ota01&s=" + Encoded(kai) + RaceSelector(rno).toLatin1() + "0&w=" + Encoded(wValue) + "&j=" + Encoded(kai)
        + "Ota01";
}

QByteArray PayoutParameters(const QString& kai, const QString& wValue)
{
    return "g=Har01&s=" + Encoded(kai) + "2" + "0&w=" + Encoded(wValue) + "&j=" + Encoded(kai) + "Owi01";
}

ServiceResult Login(ServiceHttp& http, ServiceView& view, const QString& inetId)
{
    ServiceResult result;
    view.setStatus({});
    if (!Prepare(http))
        return result;
    try {
        const Reply reply = Send(http, LoginParameters(inetId));
        if (reply.kind == HttpResult::Kind::Dropped) {
            result.outcome = ServiceOutcome::Dropped;
            return result;
        }
        if (reply.kind == HttpResult::Kind::Aborted)
            throw AbortedError();
        if (ShowServiceText(reply.page, {&kAuthentication, &kUnavailable})) {
            result.outcome = ServiceOutcome::Refused;
            return result;
        }
        const std::optional<QString> w = FindWValue(reply.page);
        if (!w) {
            ShowMessage(u"ログインできませんでした。"_s, u"ログインエラー"_s, MsgIcon::Critical);
            result.outcome = ServiceOutcome::Refused;
            return result;
        }
        SaveZid(*w);
        view.setStatus(u"ログインが成功しました。"_s);
        result.outcome = ServiceOutcome::Done;
        result.wValue = *w;
    } catch (const ServiceError& e) {
        if (e.isConnectionFailure())
            ReportUnreachable(view, e);
        else
            view.setStatus(ErrorLine(e.number(), e.description()));
    }
    return result;
}

ServiceResult DownloadWinOdds(ServiceHttp& http, ServiceView& view, const ServiceDay& day, const QString& wValue)
{
    Download run(http, view);
    if (!run.start())
        return run.end(ServiceOutcome::Failed);

    using Part = Download::Part;
    for (const ServiceVenue& venue : day.venues) {
        if (venue.kai.trimmed().isEmpty())
            continue;
        for (int r = 1; r <= 12; ++r) {
            const QString race = venue.kaisaiti + QString::number(r);
            const QString question = venue.kaisaiti + u' ' + QString::number(r) + u"Ｒの取得に失敗しました。"_s
                + u"次のレースの取得を続けます。よろしいですか？"_s;
            const auto fetchRace = [&]() -> Part {
                // A race the day does not have is neither asked for nor named.
                if (LookupRaceCode(day.kaisaibi, venue.kaisaiti, r).isEmpty())
                    return Part::passedOver();
                if (!GetRno(day.kaisaibi, venue.kaisaiti, r, u"oddstan"_s)) {
                    run.done(race + u"Ｒ　確定オッズを取得済み"_s);
                    if (!run.processEvents())
                        return Part::end(run.end(ServiceOutcome::Dropped));
                    return Part::passedOver();
                }
                run.fetching(race + u"Ｒ　単勝オッズを取得中"_s);
                auto fetched = run.fetch(OddsParameters(venue.kai, r, wValue), instrFunc);
                if (auto* done = std::get_if<ServiceResult>(&fetched))
                    return Part::end(*done);
                const QString& page = std::get<QString>(fetched);
                if (!page.contains(u"このレースでは"_s)) {
                    odds_tan0517(page, day.kaisaibi, venue.kaisaiti, r);
                    run.done(race + u"Ｒ完了"_s);
                    if (!run.processEvents())
                        return Part::end(run.end(ServiceOutcome::Dropped));
                }
                if (page.contains(u"確定"_s))
                    SetRnoIpat(day.kaisaibi, venue.racecd, r, u"oddstan"_s);
                return Part::next();
            };
            if (std::optional<ServiceResult> ended = run.attempt(question, fetchRace, [] {}))
                return *ended;
        }
    }
    return run.completed(u"単勝オッズの取得が完了しました。"_s);
}

ServiceResult DownloadPayouts(ServiceHttp& http, ServiceView& view, const ServiceDay& day, const QString& wValue)
{
    Download run(http, view);
    if (!run.start())
        return run.end(ServiceOutcome::Failed);

    // The history keeps its own copy of every result, written in the same run: it opens beside
    // the first request (its key derivation takes tens of milliseconds). What it was given is
    // written before the download's last word.
    HistoryRecorder history;
    using Part = Download::Part;
    for (const ServiceVenue& venue : day.venues) {
        if (venue.kai.trimmed().isEmpty())
            continue;
        const QString question =
            venue.kaisaiti + u"開催取得に失敗しました。"_s + u"次のレースの取得を続けます。よろしいですか？"_s;
        const auto fetchVenue = [&]() -> Part {
            run.fetching(venue.kaisaiti + u"　払戻を取得中"_s);
            auto fetched = run.fetch(PayoutParameters(venue.kai, wValue), CleanPayoutPage);
            if (auto* done = std::get_if<ServiceResult>(&fetched)) {
                history.finish();
                return Part::end(*done);
            }
            const QString& page = std::get<QString>(fetched);
            if (!page.contains(u"このレースでは"_s)) {
                std::vector<StoredResult> results;
                try {
                    odds_SeisekiNew(page, day.kaisaibi, venue.kaisaiti, &results);
                } catch (...) {
                    // The races stored before the failure are the history's too.
                    history.record(results);
                    throw;
                }
                CompleteVenueResults(results, day.kaisaibi, venue.kaisaiti);
                history.record(results);
                run.done(venue.kaisaiti + u"開催完了"_s);
                if (!run.processEvents()) {
                    history.finish();
                    return Part::end(run.end(ServiceOutcome::Dropped));
                }
            }
            return Part::next();
        };
        if (std::optional<ServiceResult> ended = run.attempt(question, fetchVenue, [&] { history.finish(); }))
            return *ended;
    }
    history.finish();
    return run.completed(u"払戻情報の取得が完了しました。"_s);
}

bool TestServiceConnection(const ServiceSettings& settings, QString& message)
{
    ServiceEndpoint endpoint;
    if (!MakeServiceEndpoint(settings, endpoint, message))
        return false;
    ServiceHttp http;
    http.setEndpoint(endpoint);
    const HttpResult result = http.post(LoginParameters(QString()));
    const QString service = u"IPAT情報サービス（"_s + endpoint.url.authority() + u"）"_s;
    if (result.kind != HttpResult::Kind::Response) {
        message = result.errorDescription.isEmpty() ? service + u"に接続できませんでした。"_s : result.errorDescription;
        if (!result.settingsKey.isEmpty())
            message += u"\n設定の「"_s + result.settingsKey + u"」を確認してください。"_s;
        return false;
    }
    if (result.status >= 400) {
        message = service + u"には接続できましたが、ログインページの代わりにエラー（HTTP "_s
            + QString::number(result.status) + u"）が返りました。Host を確認してください。"_s;
        return false;
    }
    message = service + u"に接続できました。"_s;
    return true;
}

} // namespace rfpro
