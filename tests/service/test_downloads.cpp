// SPDX-License-Identifier: GPL-3.0-or-later
// The service commands against the fake service: login, the win odds and payout downloads,
// their failures and cancellation, TLS and configuration, and the command line.

#include "core/settings.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "service/servicecommand.h"
#include "service/servicehttp.h"
#include "service/servicepages.h"
#include "servicefixture.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace rfpro;
using namespace rfpro::test;

namespace {

// The sample day's date in the ymd form the tables use; every query and history lookup in these
// tests filters on it.
const QString kDay = u"20020105"_s;

// Adds one HTTP client and one recording view to the service fixture and wraps the three commands.
// The view persists across calls within a test, so its shown list gathers the texts of every
// command run until a test clears it.
class DownloadTest : public ServiceTest
{
protected:
    // Login writes the w value it gets back with SaveZid, so ReadZid() afterwards tells what the
    // login kept.
    ServiceResult login(const QString& id) { return Login(m_http, m_view, id); }
    // Passes the fake's own w value rather than the stored one, so a download needs no login
    // first; the cases that change service().wValue rely on this to make the fake refuse.
    ServiceResult odds() { return DownloadWinOdds(m_http, m_view, ReadServiceDay(), service().wValue); }
    // Same arguments as odds(), so a test can run the two downloads back to back against one fake
    // day.
    ServiceResult payouts() { return DownloadPayouts(m_http, m_view, ReadServiceDay(), service().wValue); }

    // Stored kind-1 odds of a race as "umaban=odds", and what the fake's page says.
    QStringList stored(const QString& venue, int rno)
    {
        // Kind-1 rows only (kaisu = 1), ordered by umaban, so the list lines up with the fake's
        // runner order in expected().
        QStringList rows;
        const QString sql =
            u"SELECT umaban, odds FROM K_odds WHERE kaisu = 1 AND ymd = ? AND basyo = ? AND rno = ? ORDER BY umaban"_s;
        // QString::number on the stored double drops trailing zeros, e.g. 7.5 gives "1=7.5" and a
        // stored 0 gives "3=0".
        for (db::Snapshot s = gDb->snapshot(sql, {kDay, venue, rno}); !s.eof(); s.moveNext())
            rows << s.field(0).toString() + u'=' + QString::number(s.field(1).toDouble());
        return rows;
    }
    // A runner whose odds read "取消" becomes 0, the value the download stores for a scratched
    // runner, so a scratch still compares equal, e.g. umaban 3 scratched gives "3=0".
    QStringList expected(const QString& venue, int rno)
    {
        QStringList rows;
        for (const FakeRunner& r : race(venue, rno).runners)
            rows << QString::number(r.umaban) + u'=' + QString::number(r.odds == u"取消" ? 0 : r.odds.toDouble());
        return rows;
    }
    // The venue's kai string prefixes the keys that setResponse and sent() use to pick out one
    // race's or one venue's request.
    QString kai(const QString& venue) { return this->venue(venue).kai; }
    // The page of a race without its "複勝" heading.
    FakeResponse brokenOddsPage(const QString& venue, int rno)
    {
        // Swapping the ">複勝<" heading for ">place<" keeps the reply a 200 but makes the page
        // itself unreadable, which the download reports as error 1001.
        return {200, ShiftJis(FakeOddsPage(this->venue(venue), race(venue, rno)).replace(u">複勝<"_s, u">place<"_s))};
    }

    // Shared by all calls in a test, like the application's single client.
    ServiceHttp m_http;
    // Records every status text, so a test can check lines that a later status replaced.
    RecordingView m_view;
};

// A login that succeeds stores the service's w value over any earlier one and shows only a status,
// no box.
TEST_F(DownloadTest, LoginKeepsTheWValueThatTheServiceHandsBack)
{
    // The sink records every message box; the check below expects none for a successful login.
    RecordingSink sink;
    // An earlier value is saved first so that ReadZid() proves the login overwrote it.
    SaveZid(u"earlier"_s);
    const ServiceResult result = login(service().inetId);
    EXPECT_EQ(result.outcome, ServiceOutcome::Done);
    EXPECT_EQ(result.wValue, service().wValue);
    EXPECT_EQ(ReadZid(), service().wValue);
    EXPECT_EQ(m_view.status, u"ログインが成功しました。"_s);
    EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join(u'\n').toStdString();
    // Exactly one request, a form body of g=Mnu02 and the ID in i.
    ASSERT_EQ(service().requests().size(), 1);
    EXPECT_EQ(service().requests()[0].body, "g=Mnu02&i=RFPRO123");

    // An empty value directly before the closing pair is still a login.
    service().loginPage = FakeService::LoginPage::EmptyMarker;
    // With the marker present but empty, the login still counts as done and stores the empty value
    // over the last one.
    EXPECT_EQ(login(service().inetId).outcome, ServiceOutcome::Done);
    EXPECT_EQ(ReadZid(), QString());
    EXPECT_EQ(m_view.status, u"ログインが成功しました。"_s);

    // A reply that declares its charset is read in it (the header before the page's meta tag).
    service().setResponse(u"Mnu02"_s, QString(),
                          {200, FakeLoginPage(u"ｗ値①"_s).toUtf8(), "text/html; charset=UTF-8"});
    // The bytes are UTF-8 and the header says so, so the full-width text survives only if the
    // header's charset is used.
    EXPECT_EQ(login(service().inetId).wValue, u"ｗ値①"_s);
}

// Each refused login shows one box with its text and title and leaves the stored w value
// untouched.
TEST_F(DownloadTest, LoginRefusalsShowTheirBoxAndKeepTheEarlierWValue)
{
    const struct
    {
        const char* what;
        std::function<void(FakeService&)> arrange;
        const char16_t* text;
        const char16_t* title;
    } cases[] = {
        {"unknown INET-ID", [](FakeService& s) { s.inetId = u"SOMEONE"_s; },
         u"ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。", u"ログインエラー"},
        {"authentication error beside the marker",
         [](FakeService& s) {
             // A valid login page followed by an error page is still refused: the error text wins
             // over the marker.
             s.setResponse(u"Mnu02"_s, QString(), {200, ShiftJis(FakeLoginPage(u"x"_s) + FakeErrorPage(u"認証エラー"_s))});
         },
         u"ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。", u"ログインエラー"},
        {"service unavailable", [](FakeService& s) { s.loginPage = FakeService::LoginPage::Unavailable; },
         u"現在はサービスを提供しておりません。", u"接続エラー"},
        {"no marker", [](FakeService& s) { s.loginPage = FakeService::LoginPage::NoMarker; }, u"ログインできませんでした。",
         u"ログインエラー"},
    };
    // Each case starts from a normal fake: ID, login page and canned replies are reset, so no case
    // leaks into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service().inetId = u"RFPRO123"_s;
        service().loginPage = FakeService::LoginPage::Normal;
        service().clearResponses();
        c.arrange(service());
        // Saved again for every case, so each case proves on its own that a refusal keeps it.
        SaveZid(u"earlier"_s);
        RecordingSink sink;
        // Always logs in as RFPRO123, so the first case fails only because the fake expects
        // SOMEONE.
        EXPECT_EQ(login(u"RFPRO123"_s).outcome, ServiceOutcome::Refused);
        EXPECT_EQ(sink.texts, QStringList{QString::fromUtf16(c.text)});
        EXPECT_EQ(sink.titles, QStringList{QString::fromUtf16(c.title)});
        EXPECT_EQ(ReadZid(), u"earlier"_s);
    }
}

// The ID is sent as one percent-encoded form value, whatever characters it holds.
TEST_F(DownloadTest, TheInetIdTravelsAsOneParameterValue)
{
    RecordingSink sink;
    // With the fake's ID cleared it accepts any ID, so the request's encoding is all that is
    // checked.
    service().inetId.clear(); // any ID logs in
    EXPECT_EQ(login(u"ab&w=x y"_s).outcome, ServiceOutcome::Done);
    const FakeRequest& sent = service().requests().last();
    // '&' becomes %26, '=' %3D and the space %20, so "w=x" cannot turn into a parameter of its
    // own.
    EXPECT_EQ(sent.body, "g=Mnu02&i=ab%26w%3Dx%20y");
    // Two parameters, g and i, prove the encoded text did not split into more.
    EXPECT_EQ(sent.params.size(), 2);
    EXPECT_EQ(sent.param(u"i"_s), u"ab&w=x y"_s);

    // An empty ID is still sent, with nothing after the equals sign.
    EXPECT_EQ(login(QString()).outcome, ServiceOutcome::Refused);
    // Refused, yet the request went out with an empty value rather than not at all.
    EXPECT_EQ(service().requests().last().body, "g=Mnu02&i=");
}

// A bad setting is caught before any connection: one box titled 設定エラー, a Failed outcome, and no
// request reaching the fake.
TEST_F(DownloadTest, AMissingOrWrongConfigurationIsAMessageNotARequest)
{
    const struct
    {
        const char* key;
        const char16_t* value;
        const char16_t* says;
    } cases[] = {
        {"Host", u"", u"設定されていません。設定ファイル\n"},
        {"Host", u"evil.example/p/s?g=", u"接続先（[Service] Host）が正しくありません"},
        {"Host", u"user@evil.example", u"接続先（[Service] Host）が正しくありません"},
        {"CaFile", u"/nonexistent/ca.pem", u"証明書ファイル（[Service] CaFile）を読み込めません"},
        {"Proxy", u"not a proxy", u"プロキシの設定（[Service] Proxy）が正しくありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Restores a working Host and CaFile before the case overwrites a single key.
        service().configureClient();
        WriteSetting(u"Service"_s, QString::fromLatin1(c.key), QString::fromUtf16(c.value));
        RecordingSink sink;
        // Failed, not Refused: the service never answered.
        EXPECT_EQ(login(service().inetId).outcome, ServiceOutcome::Failed);
        ASSERT_EQ(sink.texts.size(), 1);
        EXPECT_TRUE(sink.texts[0].contains(QString::fromUtf16(c.says))) << sink.texts[0].toStdString();
        EXPECT_EQ(sink.titles[0], u"設定エラー"_s);
        // The win odds download stops on the same setting and never shows its Cancel button.
        EXPECT_EQ(odds().outcome, ServiceOutcome::Failed);
        EXPECT_FALSE(m_view.cancelVisible);
    }
    // Across all five cases and both commands the fake saw nothing.
    EXPECT_TRUE(service().requests().isEmpty());
}

// A certificate that does not verify fails the login during the handshake, with the CaFile setting
// named in the box.
TEST_F(DownloadTest, ACertificateThatDoesNotVerifyIsAFailedConnection)
{
    // A second fake serving the same day, started under the name wrong.example.
    FakeService otherHost(service().day());
    QString error;
    ASSERT_TRUE(otherHost.start(&error, 0, u"wrong.example"_s)) << error.toStdString();
    const struct
    {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"a CA that is not trusted", [] { WriteSetting(u"Service"_s, u"CaFile"_s, QString()); }},
        {"a certificate for another host", [&] { otherHost.configureClient(); }},
    };
    // Each case starts from the main fake's good settings and then breaks one thing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service().configureClient();
        // The second case points the client at the other fake's settings.
        c.arrange();
        SaveZid(u"earlier"_s);
        RecordingSink sink;
        EXPECT_EQ(login(service().inetId).outcome, ServiceOutcome::Failed);
        ASSERT_EQ(sink.texts.size(), 1);
        EXPECT_EQ(sink.titles[0], u"通信エラー"_s);
        EXPECT_TRUE(sink.texts[0].startsWith(u"証明書を確認できません: "_s)) << sink.texts[0].toStdString();
        EXPECT_TRUE(sink.texts[0].contains(u"の [Service] CaFile を確かめてください。"_s)) << sink.texts[0].toStdString();
        // The status line puts the QNetworkReply error number after "番号:" and the cause after
        // "解説:".
        EXPECT_TRUE(m_view.status.startsWith(u"ｴﾗｰ, 番号: "_s + QString::number(QNetworkReply::SslHandshakeFailedError)
                                             + u" 解説: 証明書を確認できません: "_s))
            << m_view.status.toStdString();
        // The INET-ID never appears in the status line.
        EXPECT_FALSE(m_view.status.contains(service().inetId));
        EXPECT_EQ(ReadZid(), u"earlier"_s);
    }
    // The handshake fails before either fake records a request.
    EXPECT_TRUE(service().requests().isEmpty());
    EXPECT_TRUE(otherHost.requests().isEmpty());

    // The same client with the right configuration gets through.
    service().configureClient();
    // The same client object, once configured correctly, logs in, so nothing from the failures is
    // left in it.
    EXPECT_EQ(login(service().inetId).outcome, ServiceOutcome::Done);
}

// One request per race across the day, odds stored per runner, with final races flagged and
// skipped on the next run.
TEST_F(DownloadTest, WinOddsOfTheWholeDay)
{
    RecordingSink sink;
    // Index 2 is the third runner; its stored odds become 0, checked below as "3=0".
    race(u"中山"_s, 1).runners[2].odds = u"取消"_s;
    // Four runners: the earlier rows of this race are deleted and none are written.
    race(u"中山"_s, 2).runners.resize(4);
    // No win betting and final odds: the page is not read, so the rows seeded below stay.
    FakeRace& noWin = race(u"中山"_s, 3);
    noWin.noWinBetting = true;
    noWin.oddsFinal = true;
    race(u"京都"_s, 4).oddsFinal = true;
    // Odds of earlier runs: race 2's go, race 3's stay as the page is not read.
    for (int umaban = 1; umaban <= 6; ++umaban) {
        // Seeds odds 9.9 for umaban 1 to 6 in races 2 and 3, so the test sees which earlier rows a
        // run deletes and which it keeps.
        for (int rno : {2, 3})
            gDb->execute(u"INSERT INTO K_odds(ymd, basyo, rno, umaban, kaisu, odds) VALUES(?, '中山', ?, ?, 1, 9.9)"_s,
                         {kDay, rno, umaban});
    }

    // Without a login first; odds() hands the fake's w value directly.
    const ServiceResult result = odds();
    EXPECT_EQ(result.outcome, ServiceOutcome::Done);
    EXPECT_EQ(sink.texts, QStringList{u"単勝オッズの取得が完了しました。"_s});
    EXPECT_EQ(sink.titles, QStringList{u"完了"_s});
    // The status is cleared when the download ends.
    EXPECT_EQ(m_view.status, QString());
    EXPECT_FALSE(m_view.cancelVisible);

    // One request per race; 小倉 has no race 12 and is not asked for it.
    const QStringList sent = service().sent(u"Ota01"_s);
    // 35 requests: 12 races at 中山, 12 at 京都 and 11 at 小倉.
    EXPECT_EQ(sent.size(), 35);
    EXPECT_FALSE(sent.contains(kai(u"小倉"_s) + u"c0"_s));
    EXPECT_TRUE(m_view.shown.contains(u"小倉12Ｒ　確定オッズを取得済み"_s));
    EXPECT_TRUE(m_view.shown.contains(u"中山12Ｒ完了"_s));
    // Race 3's page is not read, so it shows no "完了" line.
    EXPECT_FALSE(m_view.shown.contains(u"中山3Ｒ完了"_s));
    // No login went out, so the tenth request is 中山's tenth race; its body carries the kai-based
    // race key, the w value and the kai-based page name.
    const FakeRequest& race10 = service().requests()[9];
    EXPECT_EQ(race10.body, "g=Ota01&s=" + kai(u"中山"_s).toLatin1() + "a0&w=" + service().wValue.toLatin1() + "&j="
                               + kai(u"中山"_s).toLatin1() + "Ota01");

    for (const FakeVenue& v : service().day().venues) {
        for (const FakeRace& r : v.races) {
            // Races 2 and 3 are checked separately below.
            if (v.name == u"中山" && (r.rno == 2 || r.rno == 3))
                continue;
            EXPECT_EQ(stored(v.name, r.rno), expected(v.name, r.rno)) << v.name.toStdString() << r.rno;
        }
    }
    // The scratched third runner is stored with odds 0.
    EXPECT_TRUE(stored(u"中山"_s, 1)[2] == u"3=0"_s);
    EXPECT_TRUE(stored(u"中山"_s, 2).isEmpty()) << "four runners: the old rows go, none come";
    // The six seeded rows of race 3 are kept.
    EXPECT_EQ(stored(u"中山"_s, 3).size(), 6);
    // The rows under this race code match the runner count of 中山 5R.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_odds WHERE kaisu = 1 AND RACECD = '052002010105'"_s),
              race(u"中山"_s, 5).runners.size());

    // Races the service showed as final are flagged, and the next run does not ask for them.
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN1 WHERE oddstan = 1"_s), 2);
    // Cleared so the second run's requests are counted alone.
    service().clearRequests();
    EXPECT_EQ(odds().outcome, ServiceOutcome::Done);
    // 33 = 35 less the two races flagged as final (中山 3R and 京都 4R).
    EXPECT_EQ(service().sent(u"Ota01"_s).size(), 33);
    EXPECT_TRUE(m_view.shown.contains(u"中山3Ｒ　確定オッズを取得済み"_s));
    EXPECT_FALSE(service().sent(u"Ota01"_s).contains(kai(u"京都"_s) + u"40"_s));
}

// A page that cannot be read asks whether to go on; Yes finishes the day, No stops the download at
// once.
TEST_F(DownloadTest, AFailedRaceAsksWhetherToGoOn)
{
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "yes" : "no");
        service().clearRequests();
        // Only 中山 2R gets the broken page; the other races are served normally.
        service().setResponse(u"Ota01"_s, kai(u"中山"_s) + u"20"_s, brokenOddsPage(u"中山"_s, 2));
        // Resets the odds and seeds 7.5 for runner 1 of 中山 2R so the check below proves a failed
        // page keeps the stored odds.
        gDb->execute(u"DELETE FROM K_odds WHERE kaisu = 1"_s);
        gDb->execute(u"INSERT INTO K_odds(ymd, basyo, rno, umaban, kaisu, odds) VALUES(?, '中山', 2, 1, 1, 7.5)"_s,
                     {kDay});
        // The sink answers the question with this case's answer.
        RecordingSink sink(answer);
        m_view.shown.clear();

        const ServiceResult result = odds();
        const QString question = u"中山 2Ｒの取得に失敗しました。次のレースの取得を続けます。よろしいですか？"_s;
        ASSERT_FALSE(sink.texts.isEmpty());
        EXPECT_EQ(sink.texts[0], question);
        EXPECT_EQ(sink.titles[0], u"取得続行確認"_s);
        // The failure is also shown as a status line with code 1001 and the missing heading named.
        EXPECT_TRUE(m_view.shown.filter(u"ｴﾗｰ, 番号: 1001 解説: 中山2Ｒのオッズに複勝の見出しがありません"_s).size() == 1)
            << m_view.shown.join(u'\n').toStdString();
        EXPECT_EQ(stored(u"中山"_s, 2), QStringList{u"1=7.5"_s}) << "a failed page keeps the stored odds";
        EXPECT_EQ(m_view.status, QString());
        EXPECT_FALSE(m_view.cancelVisible);
        if (answer == MsgAnswer::Yes) {
            // Yes: the outcome is Done but failures counts the one race, and all 35 races are
            // still asked for.
            EXPECT_EQ(result.outcome, ServiceOutcome::Done);
            EXPECT_EQ(result.failures, 1);
            EXPECT_EQ(sink.texts.last(), u"単勝オッズの取得が完了しました。"_s);
            EXPECT_EQ(service().sent(u"Ota01"_s).size(), 35);
            EXPECT_EQ(stored(u"中山"_s, 3), expected(u"中山"_s, 3));
        } else {
            // No: only races 1 and 2 were asked for, and no completion box follows the question.
            EXPECT_EQ(result.outcome, ServiceOutcome::Failed);
            EXPECT_EQ(sink.texts.size(), 1);
            EXPECT_EQ(service().sent(u"Ota01"_s).size(), 2);
        }
    }
}

// An error page from the service stops the download at once as Refused, with its own box and no
// question.
TEST_F(DownloadTest, TheServicesErrorPagesStopADownload)
{
    // The key of 中山's second race.
    const QString race2 = kai(u"中山"_s) + u"20"_s;
    const struct
    {
        const char* what;
        std::function<void(FakeService&)> arrange;
        const char16_t* text;
        const char16_t* title;
        // The requests the fake sees before the download stops.
        qsizetype requests;
        const char16_t* status; // kept from the last race done
    } cases[] = {
        {"no such race",
         [&](FakeService& s) { s.setResponse(u"Ota01"_s, race2, {200, ShiftJis(FakeErrorPage(u"検索エラー"_s))}); },
         u"指定されたレースの情報は取得できません。", u"検索エラー", 2, u"中山1Ｒ完了"},
        {"service stopped", [](FakeService& s) { s.stopped = true; }, u"IPAT情報サービスは停止しています。",
         u"サービス停止中", 1, u""},
        {"w value refused", [](FakeService& s) { s.wValue = u"another"_s; },
         u"ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。", u"ログインエラー", 1, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved before arrange(), which may change the fake's value; the download is then sent the
        // saved value, so "w value refused" makes the fake reject it.
        const QString w = service().wValue;
        c.arrange(service());
        service().clearRequests();
        RecordingSink sink;
        // Cleared so the status checked below comes from this run alone.
        m_view.setStatus({});
        EXPECT_EQ(DownloadWinOdds(m_http, m_view, ReadServiceDay(), w).outcome, ServiceOutcome::Refused);
        EXPECT_EQ(sink.texts, QStringList{QString::fromUtf16(c.text)});
        EXPECT_EQ(sink.titles, QStringList{QString::fromUtf16(c.title)});
        // "No such race" stops after two requests, race 1 done and race 2 refused; the other cases
        // stop at the first.
        EXPECT_EQ(service().requests().size(), c.requests);
        // The status keeps the last race finished, so the no-such-race case still shows 中山1Ｒ完了.
        EXPECT_EQ(m_view.status, QString::fromUtf16(c.status));
        EXPECT_FALSE(m_view.cancelVisible);
        // Restores the fake for the next case.
        service().wValue = w;
        service().stopped = false;
        service().clearResponses();
    }
    // The same pages stop the payouts.
    service().stopped = true;
    RecordingSink sink;
    // The payouts download is refused by the same stopped page.
    EXPECT_EQ(payouts().outcome, ServiceOutcome::Refused);
    EXPECT_EQ(sink.texts, QStringList{u"IPAT情報サービスは停止しています。"_s});
}

// An HTTP error on one race counts as a failed race: the user is asked, and No fails the download.
TEST_F(DownloadTest, AnHttpErrorIsAFailedRaceThatAsksWhetherToGoOn)
{
    service().setResponse(u"Ota01"_s, kai(u"中山"_s) + u"10"_s, {404, "<HTML><BODY>Not Found</BODY></HTML>"});
    RecordingSink sink(MsgAnswer::No);
    EXPECT_EQ(odds().outcome, ServiceOutcome::Failed);
    // The HTTP status code goes in the "番号" field and the reply's status line in the description.
    EXPECT_TRUE(m_view.shown.contains(u"ｴﾗｰ, 番号: 404 解説: IPAT情報サービスの応答: HTTP 404 Not Found"_s))
        << m_view.shown.join(u'\n').toStdString();
    EXPECT_EQ(sink.texts, QStringList{u"中山 1Ｒの取得に失敗しました。次のレースの取得を続けます。よろしいですか？"_s});
}

// Failing to reach the service at all: the download stops after its first request, with one box
// that says why and which setting to check, and the error line in Japanese left in view; a login
// tells it in a box too.
TEST_F(DownloadTest, AServiceThatCannotBeReachedStopsTheDownloadWithOneMessage)
{
    // Listens on a free local port and closes it at once, so a connection to that port is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    // Connections are taken by the system and then left alone: the request is never sent.
    QTcpServer silent;
    // Accepts connections but never answers, so the TLS handshake runs into the timeout.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const struct
    {
        const char* what;
        std::function<void()> arrange;
        QNetworkReply::NetworkError number;
        const char16_t* cause;
        const char16_t* key;
    } cases[] = {
        {"connection refused",
         [&] { WriteSetting(u"Service"_s, u"Host"_s, u"127.0.0.1:"_s + QString::number(deadPort)); },
         QNetworkReply::ConnectionRefusedError, u"接続できません: ", u"Host"},
        {"a server that takes the connection and never answers the handshake",
         [&] {
             // A one-second timeout keeps the case well under the 10-second limit checked below.
             WriteSetting(u"Service"_s, u"Timeout"_s, u"1"_s);
             WriteSetting(u"Service"_s, u"Host"_s, u"127.0.0.1:"_s + QString::number(silent.serverPort()));
         },
         QNetworkReply::TimeoutError, u"時間切れ: ", u"Timeout"},
    };
    // Each case is run against all three commands.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A working configuration first; arrange() then changes Host, and for the second case
        // Timeout.
        service().configureClient();
        c.arrange();
        for (const auto& run : {std::function<ServiceResult()>([&] { return odds(); }),
                                std::function<ServiceResult()>([&] { return payouts(); }),
                                std::function<ServiceResult()>([&] { return login(service().inetId); })}) {
            service().clearRequests();
            // Yes is the answer ready, yet only one box is expected: an unreachable service ends
            // the command without asking whether to go on.
            RecordingSink sink(MsgAnswer::Yes);
            m_view.shown.clear();
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(run().outcome, ServiceOutcome::Failed);
            // Under ten seconds: the failure ends the command rather than retrying race after
            // race.
            EXPECT_LT(clock.elapsed(), 10000);
            ASSERT_EQ(sink.texts.size(), 1) << sink.texts.join(u'\n').toStdString();
            EXPECT_EQ(sink.titles[0], u"通信エラー"_s);
            EXPECT_TRUE(sink.texts[0].startsWith(QString::fromUtf16(c.cause))) << sink.texts[0].toStdString();
            // The box names the settings file on a line of its own and the key to check.
            EXPECT_TRUE(sink.texts[0].contains(u"\n"_s + SettingsFilePath() + u"\nの [Service] "_s
                                               + QString::fromUtf16(c.key) + u" を確かめてください。"_s))
                << sink.texts[0].toStdString();
            EXPECT_TRUE(m_view.status.startsWith(u"ｴﾗｰ, 番号: "_s + QString::number(c.number) + u" 解説: "_s
                                                 + QString::fromUtf16(c.cause)))
                << m_view.status.toStdString();
            EXPECT_FALSE(m_view.cancelVisible);
            // At most the first request reaches the fake.
            EXPECT_LE(service().requests().size(), 1);
            // Neither the w value nor the INET-ID appears in any box or status text.
            for (const QString& text : m_view.shown + sink.texts)
                EXPECT_FALSE(text.contains(service().wValue) || text.contains(service().inetId));
        }
    }
}

// A service that took the request and then fell silent was reached: that page failed, and the
// user is asked, as for any failed page, whether to go on.
TEST_F(DownloadTest, APageThatStallsAfterTheRequestIsAFailedPage)
{
    // One second, so the stalled replies below time out quickly.
    WriteSetting(u"Service"_s, u"Timeout"_s, u"1"_s);
    service().configureClient();
    // These two replies are made to stall after the request was taken: 中山 1R's odds page and 中山's
    // payout page.
    service().setResponse(u"Ota01"_s, kai(u"中山"_s) + u"10"_s, {200, "", "text/html", -1});
    service().setResponse(u"Har01"_s, kai(u"中山"_s) + u"20"_s, {200, "", "text/html", -1});
    // The status prefix a timeout leaves: the TimeoutError number and the "時間切れ" cause.
    const QString errorLine = u"ｴﾗｰ, 番号: "_s + QString::number(QNetworkReply::TimeoutError) + u" 解説: 時間切れ: "_s;
    {
        RecordingSink sink(MsgAnswer::Yes);
        // Yes to the question, so the download finishes as Done.
        EXPECT_EQ(odds().outcome, ServiceOutcome::Done);
        // Two boxes: the question, then the completion.
        ASSERT_EQ(sink.texts.size(), 2) << sink.texts.join(u'\n').toStdString();
        EXPECT_EQ(sink.texts[0], u"中山 1Ｒの取得に失敗しました。次のレースの取得を続けます。よろしいですか？"_s);
        EXPECT_EQ(sink.titles[0], u"取得続行確認"_s);
        EXPECT_TRUE(std::any_of(m_view.shown.begin(), m_view.shown.end(),
                                [&](const QString& s) { return s.startsWith(errorLine); }));
        // The races after the stalled one were still fetched, up to 小倉's last race.
        EXPECT_EQ(stored(u"中山"_s, 2), expected(u"中山"_s, 2));
        EXPECT_EQ(stored(u"小倉"_s, 11), expected(u"小倉"_s, 11));
        // The stalled race has no stored odds.
        EXPECT_TRUE(stored(u"中山"_s, 1).isEmpty());
    }
    {
        RecordingSink sink(MsgAnswer::Yes);
        // The whole 中山 page stalled, so 中山 has no payout rows and 京都 all 12.
        EXPECT_EQ(payouts().outcome, ServiceOutcome::Done);
        ASSERT_EQ(sink.texts.size(), 2) << sink.texts.join(u'\n').toStdString();
        EXPECT_EQ(sink.texts[0], u"中山開催取得に失敗しました。次のレースの取得を続けます。よろしいですか？"_s);
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '中山'"_s), 0);
        EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '京都'"_s), 12);
    }
    {
        // No: the download ends after the question, with the error line in view.
        RecordingSink sink(MsgAnswer::No);
        // Cleared so that only this run's requests are counted.
        service().clearRequests();
        // No: Failed after the first venue's single request, with only the question shown.
        EXPECT_EQ(payouts().outcome, ServiceOutcome::Failed);
        EXPECT_EQ(sink.texts.size(), 1);
        EXPECT_EQ(service().requests().size(), 1);
    }
    // A login that stalls shows its error line, as any other failing login.
    service().setResponse(u"Mnu02"_s, QString(), {200, "", "text/html", -1});
    // A stalled login shows no box; only the status line reports it.
    RecordingSink sink;
    EXPECT_EQ(login(service().inetId).outcome, ServiceOutcome::Failed);
    EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join(u'\n').toStdString();
    EXPECT_TRUE(m_view.status.startsWith(errorLine)) << m_view.status.toStdString();
}

// Empty gives the default of 30 quietly; anything outside 1 to 3600 or not plain digits after
// trimming gives 30 with one warning, e.g. " 5 " is 5 while "+5", "12.5" and the full-width "９"
// are refused.
TEST(ServiceTimeout, AnythingButAWholeNumberOfSecondsFromOneToAnHourIsTheDefaultWithAWarning)
{
    const struct
    {
        const char16_t* text;
        int seconds;
        bool warned;
    } cases[] = {
        {u"", 30, false},      {u"20", 20, false},     {u" 5 ", 5, false},    {u"1", 1, false},
        {u"3600", 3600, false}, {u"0", 30, true},       {u"-1", 30, true},     {u"3601", 30, true},
        {u"2147484", 30, true}, {u"4294968", 30, true}, {u"1e12", 30, true},   {u"abc", 30, true},
        {u"+5", 30, true},     {u"12.5", 30, true},    {u"９", 30, true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        QStringList warnings;
        EXPECT_EQ(ReadTimeoutSeconds(text, &warnings), c.seconds) << text.toStdString();
        ASSERT_EQ(warnings.size(), c.warned ? 1 : 0) << text.toStdString();
        if (c.warned) {
            // The warning quotes the trimmed text.
            EXPECT_TRUE(warnings[0].contains(u"[Service] Timeout の値「"_s + text.trimmed() + u"」"_s))
                << warnings[0].toStdString();
        }
    }
}

// An unusable timeout shows a warning box and the download still runs with the default.
TEST_F(DownloadTest, ATimeoutSettingThatCannotBeUsedIsSaidAndTheDownloadGoesOn)
{
    WriteSetting(u"Service"_s, u"Timeout"_s, u"2147484"_s);
    RecordingSink sink;
    EXPECT_EQ(payouts().outcome, ServiceOutcome::Done);
    // Two boxes: the 設定の警告 warning first, then the completion.
    ASSERT_EQ(sink.texts.size(), 2) << sink.texts.join(u'\n').toStdString();
    EXPECT_EQ(sink.titles[0], u"設定の警告"_s);
    EXPECT_TRUE(sink.texts[0].contains(u"[Service] Timeout の値「2147484」"_s)) << sink.texts[0].toStdString();
    // All 35 races got their payout rows.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki"_s), 35);
}

// Each transport error maps to a cause text and the settings key to check; host, proxy and seconds
// are filled into the text, e.g. TimeoutError with 30 gives "から 30 秒間". Too many redirects names
// no key.
TEST(TransportFailure, NamesTheCauseAndTheSettingToCheck)
{
    const struct
    {
        QNetworkReply::NetworkError error;
        const char16_t* starts;
        const char16_t* key;
    } cases[] = {
        {QNetworkReply::ConnectionRefusedError, u"接続できません: IPAT情報サービス（ipat.example:8443）", u"Host"},
        {QNetworkReply::RemoteHostClosedError, u"接続が切れました: ", u"Host"},
        {QNetworkReply::HostNotFoundError, u"ホスト名が見つかりません: ipat.example:8443", u"Host"},
        {QNetworkReply::TimeoutError, u"時間切れ: IPAT情報サービス（ipat.example:8443）から 30 秒間", u"Timeout"},
        {QNetworkReply::SslHandshakeFailedError, u"証明書を確認できません: ", u"CaFile"},
        {QNetworkReply::TemporaryNetworkFailureError, u"ネットワークに接続できません: ", u"Host"},
        {QNetworkReply::ProxyConnectionRefusedError, u"プロキシに接続できません: proxy.example:3128", u"Proxy"},
        {QNetworkReply::ProxyNotFoundError, u"プロキシに接続できません: ", u"Proxy"},
        {QNetworkReply::ProxyTimeoutError, u"プロキシに接続できません: ", u"Proxy"},
        {QNetworkReply::TooManyRedirectsError, u"IPAT情報サービス（ipat.example:8443）の応答が別の場所へ", u""},
    };
    for (const auto& c : cases) {
        const TransportFailure failure =
            DescribeTransportFailure(c.error, u"ipat.example:8443"_s, u"proxy.example:3128"_s, 30);
        EXPECT_TRUE(failure.description.startsWith(QString::fromUtf16(c.starts))) << failure.description.toStdString();
        EXPECT_EQ(failure.settingsKey, QString::fromUtf16(c.key)) << int(c.error);
    }
}

// Cancel lets the race or venue in hand finish, then ends the download as Cancelled with one box.
TEST_F(DownloadTest, CancelEndsADownloadAfterTheRaceOrVenueInHand)
{
    RecordingSink sink;
    // Presses Cancel when 中山 3R's odds or 中山's payouts are reported done.
    m_view.onStatus = [](const QString& text) {
        if (text == u"中山3Ｒ完了" || text == u"中山開催完了")
            gblnCancelFlag = true;
    };
    EXPECT_EQ(odds().outcome, ServiceOutcome::Cancelled);
    // Three odds requests: race 3, in hand when Cancel came, finished and nothing after it went
    // out.
    EXPECT_EQ(service().sent(u"Ota01"_s).size(), 3);
    // The race finished before the cancel has its odds stored.
    EXPECT_EQ(stored(u"中山"_s, 3), expected(u"中山"_s, 3));
    EXPECT_EQ(payouts().outcome, ServiceOutcome::Cancelled);
    // One payout request: only 中山 was fetched.
    EXPECT_EQ(service().sent(u"Har01"_s).size(), 1);
    EXPECT_EQ(sink.texts, (QStringList{u"情報の取得をキャンセルしました。"_s, u"情報の取得をキャンセルしました。"_s}));
    EXPECT_EQ(sink.titles, (QStringList{u"キャンセル"_s, u"キャンセル"_s}));
    EXPECT_EQ(m_view.status, QString());
    EXPECT_FALSE(m_view.cancelVisible);

    // A Cancel pressed while nothing runs does not stop the next download.
    m_view.onStatus = nullptr;
    // A flag already set when a download starts is cleared, so this run goes to the end.
    gblnCancelFlag = true;
    EXPECT_EQ(payouts().outcome, ServiceOutcome::Done);
}

// One request per venue, a payout row per listed race, and the finishing order written from the
// place payouts.
TEST_F(DownloadTest, PayoutsOfTheWholeDay)
{
    RecordingSink sink;
    FakeVenue& nakayama = venue(u"中山"_s);
    // A second win entry, 14 paying 380, is stored in the second win columns.
    nakayama.race(1).win << FakeEntry{u"14"_s, 380};
    // An unlisted race gets no payout row.
    nakayama.race(5).listed = false;
    // No place entries means place was not sold for 京都 2R.
    race(u"京都"_s, 2).place.clear();

    EXPECT_EQ(payouts().outcome, ServiceOutcome::Done);
    EXPECT_EQ(sink.texts, QStringList{u"払戻情報の取得が完了しました。"_s});
    EXPECT_EQ(sink.titles, QStringList{u"完了"_s});
    EXPECT_TRUE(m_view.shown.contains(u"京都開催完了"_s));
    EXPECT_EQ(m_view.status, QString());
    // Three requests, one per venue.
    ASSERT_EQ(service().requests().size(), 3);
    EXPECT_EQ(service().requests()[0].body, "g=Har01&s=" + nakayama.kai.toLatin1() + "20&w="
                                                + service().wValue.toLatin1() + "&j=" + nakayama.kai.toLatin1() + "Owi01");

    // 11 rows at 中山, as its 5R was not listed.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '中山'"_s), 11);
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '中山' AND rno = 5"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '京都'"_s), 12);
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '小倉'"_s), 11);
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '中山' AND rno = 1 AND tanno2 = 14 "
                    "AND tanhaito2 = 380"_s),
              1);
    // Place not sold: no place columns and no finishing order, the other bets all there.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '京都' AND rno = 2 AND fukno1 = 0 "
                    "AND tanhaito1 > 0 AND umahaito1 > 0 AND t3haito1 > 0"_s),
              1);
    // Place not sold leaves this race without a finishing order.
    EXPECT_EQ(count(u"SELECT count(*) FROM W_DEN2 WHERE RACECD = '002002010102' AND 着順 > 0"_s), 0);
    const FakeRace& kokura11 = race(u"小倉"_s, 11);
    // The k-th place entry's horse gets finishing position k.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(count(u"SELECT 着順 FROM W_DEN2 WHERE RACECD = '032002010111' AND umaban = ?"_s,
                        {kokura11.place[k - 1].combination.toInt()}),
                  k);
    }

    // Running it again updates the same rows.
    EXPECT_EQ(payouts().outcome, ServiceOutcome::Done);
    // 34 = 35 races less the unlisted 中山 5R: the second run updates rows rather than adding them.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki"_s), 34);
}

// The history gets every race's whole result in the same run: all the combinations of a dead
// heat (the payout row keeps three), a type not sold, a cancelled race, and the runners that
// did not start as the real win odds said.
TEST_F(DownloadTest, TheHistoryGetsEveryResultThePageLists)
{
    // The fake's 中山 3R is rewritten as a three-way dead heat for first.
    FakeRace& heat = race(u"中山"_s, 3);
    // 2, 5 and 9 dead-heat for first: three win entries, six exactas and trifectas.
    heat.win = {{u"2"_s, 310}, {u"5"_s, 450}, {u"9"_s, 880}};
    heat.place = {{u"2"_s, 110}, {u"5"_s, 150}, {u"9"_s, 230}};
    heat.quinella = {{u"2－5"_s, 700}, {u"2－9"_s, 1200}, {u"5－9"_s, 1500}};
    heat.exacta.clear();
    heat.trifecta.clear();
    // Every ordered pair of the three; c is the horse left over, 16 − a − b.
    const QList<int> three{2, 5, 9};
    for (int a : three) {
        for (int b : three) {
            if (b == a)
                continue;
            // An exacta pays 1000 + 10a + b, e.g. 9→5 pays 1095.
            heat.exacta << FakeEntry{QString::number(a) + u"→"_s + QString::number(b), 1000 + 10 * a + b};
            const int c = 2 + 5 + 9 - a - b;
            // A trifecta pays 5000 + 100a + 10b + c, e.g. 9→5→2 pays 5952, the sixth entry checked
            // below.
            heat.trifecta << FakeEntry{QString::number(a) + u"→"_s + QString::number(b) + u"→"_s + QString::number(c),
                                       5000 + 100 * a + 10 * b + c};
        }
    }
    // A single trio entry for the three horses.
    heat.trio = {{u"2－5－9"_s, 3300}};
    // 中山 5R not listed: the history records it as cancelled.
    venue(u"中山"_s).race(5).listed = false;
    race(u"京都"_s, 2).place.clear();
    // 京都 4R: its last runner scratched, as the win odds page says.
    race(u"京都"_s, 4).runners.last().odds = u"取消"_s;
    // The umaban the win odds page marks as scratched.
    const int scratched = race(u"京都"_s, 4).runners.last().umaban;
    RecordingSink sink;
    // Odds first: the history's scratched runners come from the win odds download.
    ASSERT_EQ(odds().outcome, ServiceOutcome::Done);
    ASSERT_EQ(payouts().outcome, ServiceOutcome::Done);
    // Only the two completion boxes.
    EXPECT_EQ(sink.texts.size(), 2) << sink.texts.join(u'\n').toStdString();

    const auto history = HistoryStore::open();
    const auto result = history->result(kDay, u"中山"_s, 3);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->state, RaceState::Settled);
    // All three winners are kept, not just the first.
    EXPECT_EQ(result->winners, (std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(result->deadHeat());
    EXPECT_EQ(result->finish, (std::vector<int>{2, 5, 9}));
    // All six trifectas are kept; the loops put 9→5→2 last.
    ASSERT_EQ(result->paid(PayoutType::Trifecta).paid.size(), 6u);
    // Horses as two-digit numbers in order, "090502" for 9→5→2, with its 5952 payout.
    EXPECT_EQ(result->paid(PayoutType::Trifecta).paid[5], (PaidCombination{u"090502"_s, 5952}));
    EXPECT_EQ(result->paid(PayoutType::Exacta).paid.size(), 6u);
    // The third win entry, 9 paying 880.
    EXPECT_EQ(result->paid(PayoutType::Win).paid[2], (PaidCombination{u"09"_s, 880}));
    // The payout row keeps its three as before.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '中山' AND rno = 3 AND t33 = '050209'"_s), 1);

    const auto cancelled = history->result(kDay, u"中山"_s, 5);
    ASSERT_TRUE(cancelled);
    // The unlisted race is cancelled and pays nothing.
    EXPECT_EQ(cancelled->state, RaceState::Cancelled);
    EXPECT_TRUE(cancelled->paid(PayoutType::Win).paid.empty());

    const auto noPlace = history->result(kDay, u"京都"_s, 2);
    ASSERT_TRUE(noPlace);
    // Only place is not sold; the other types are paid.
    EXPECT_TRUE(noPlace->paid(PayoutType::Place).notSold);
    EXPECT_FALSE(noPlace->paid(PayoutType::Trifecta).paid.empty());
    // Nothing scratched in this race.
    EXPECT_EQ(noPlace->scratched, std::vector<int>{});

    // Only the runner marked 取消 on the odds page.
    EXPECT_EQ(history->result(kDay, u"京都"_s, 4)->scratched, std::vector<int>{scratched});
    // 35 results: the cancelled race and the heat count like any other.
    EXPECT_EQ(history->results({kDay, kDay}).size(), 35u);
}

// A venue's last race missing from its page has no later race to show that it was not run: it
// waits for its result, neither cancelled nor paid nothing, and a later download settles it.
TEST_F(DownloadTest, AVenuesLastRaceMissingFromItsPageWaitsForItsResult)
{
    HistoryStore::open()->recordDay();
    // Missing from the page and the venue's last race, so no later race shows it was not run.
    venue(u"中山"_s).race(12).listed = false;
    RecordingSink sink;
    ASSERT_EQ(payouts().outcome, ServiceOutcome::Done);
    // No payout row for it.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '中山' AND rno = 12"_s), 0);
    {
        const auto history = HistoryStore::open();
        // No result at all: neither cancelled nor settled.
        EXPECT_FALSE(history->result(kDay, u"中山"_s, 12));
        // The race before it is settled as usual.
        EXPECT_EQ(history->result(kDay, u"中山"_s, 11)->state, RaceState::Settled);

        // As `rfpro history` prints it: the race is listed waiting, and the day counts it so.
        const auto print = [&](const HistoryCommandOptions& options) {
            QString out, err;
            QTextStream o(&out), e(&err);
            EXPECT_EQ(PrintHistory(options, *history, o, e), 0) << err.toStdString();
            o.flush();
            return out.split(u'\n', Qt::SkipEmptyParts);
        };
        // The race list for the sample day.
        const QStringList races = print({.races = kDay});
        const auto last = std::find_if(races.begin(), races.end(),
                                       [](const QString& line) { return line.startsWith(u"中山\t12\t"_s); });
        ASSERT_NE(last, races.end()) << races.join(u'\n').toStdString();
        // The missing race is listed as 未確定.
        EXPECT_TRUE(last->contains(u"\t未確定\t"_s)) << last->toStdString();
        const QStringList day = print({.by = u"day"_s});
        ASSERT_GE(day.size(), 2);
        // Columns are found by their header text, so the check holds whatever their order.
        const QStringList headers = day[0].split(u'\t');
        const QStringList cells = day[1].split(u'\t');
        ASSERT_EQ(cells.size(), headers.size());
        // One race waiting and none cancelled.
        EXPECT_EQ(cells[headers.indexOf(u"未確定"_s)], u"1"_s) << day[1].toStdString();
        EXPECT_EQ(cells[headers.indexOf(u"中止"_s)], u"0"_s) << day[1].toStdString();
    }

    // Listed again, the next download settles it.
    venue(u"中山"_s).race(12).listed = true;
    ASSERT_EQ(payouts().outcome, ServiceOutcome::Done);
    EXPECT_EQ(HistoryStore::open()->result(kDay, u"中山"_s, 12)->state, RaceState::Settled);
}

// A venue page that cannot be read asks whether to go on; the races read before it stay.
TEST_F(DownloadTest, AFailedVenueAsksWhetherToGoOn)
{
    FakeVenue& kyoto = venue(u"京都"_s);
    const QString page = FakePayoutPage(service().day(), kyoto);
    // Cuts the page 60 characters after the 6R cell, so the races before it can still be read.
    const QString cut = page.left(page.indexOf(u"<TD>6R</TD>"_s) + 60);
    // Served only for 京都's page; 中山 and 小倉 get theirs normally.
    service().setResponse(u"Har01"_s, kyoto.kai + u"20"_s, {200, ShiftJis(cut)});
    RecordingSink sink(MsgAnswer::Yes);
    const ServiceResult result = payouts();
    EXPECT_EQ(result.outcome, ServiceOutcome::Done);
    // Done, with one failed venue counted.
    EXPECT_EQ(result.failures, 1);
    EXPECT_EQ(sink.texts, (QStringList{u"京都開催取得に失敗しました。次のレースの取得を続けます。よろしいですか？"_s,
                                       u"払戻情報の取得が完了しました。"_s}));
    // Five 京都 rows kept from before the cut.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '京都'"_s), 5) << "the races before the cut stay";
    // 小倉, after the failed venue, is still fetched in full.
    EXPECT_EQ(count(u"SELECT count(*) FROM K_seiseki WHERE basyo = '小倉'"_s), 11);
}

// The command-line commands run the same downloads, print statuses and boxes as text, and exit 1
// when anything failed.
TEST_F(DownloadTest, TheCommandLineRunsTheSameCommands)
{
    // Clears the output first, so each check sees one run only.
    const auto run = [](ServiceCommand command, const ServiceCommandOptions& options, QString& output) {
        output.clear();
        QTextStream err(&output);
        return RunServiceCommand(command, options, err);
    };
    QString output;
    EXPECT_EQ(run(ServiceCommand::Login, {u"RFPRO123"_s, true}, output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"ログインが成功しました。"_s));
    // Neither the ID nor the w value is printed.
    EXPECT_FALSE(output.contains(u"RFPRO123"_s) || output.contains(service().wValue));
    EXPECT_EQ(ReadZid(), service().wValue);

    EXPECT_EQ(run(ServiceCommand::Odds, {}, output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"中山1Ｒ完了\n"_s));
    // A box is printed as its title, a colon and its text.
    EXPECT_TRUE(output.contains(u"完了: 単勝オッズの取得が完了しました。"_s));

    FakeVenue& kyoto = venue(u"京都"_s);
    const QString page = FakePayoutPage(service().day(), kyoto);
    // Cut 60 characters after the 2R cell, so the 京都 page fails.
    const QString cut = page.left(page.indexOf(u"<TD>2R</TD>"_s) + 60);
    service().setResponse(u"Har01"_s, kyoto.kai + u"20"_s, {200, ShiftJis(cut)});
    service().clearRequests();
    // With these options the failure stops the run after the question, so only 中山 and 京都 are asked
    // for.
    EXPECT_EQ(run(ServiceCommand::Payouts, {{}, false, true}, output), 1);
    EXPECT_TRUE(output.contains(u"取得続行確認: 京都開催取得に失敗しました。次のレースの取得を続けます。よろしいですか？"_s))
        << output.toStdString();
    EXPECT_EQ(service().requests().size(), 2);
    service().clearRequests();
    // With the default options the run goes on to 小倉 but still exits 1.
    EXPECT_EQ(run(ServiceCommand::Payouts, {}, output), 1) << "a venue failed, even though the others came";
    EXPECT_EQ(service().requests().size(), 3);

    EXPECT_EQ(run(ServiceCommand::Login, {u"WRONG"_s, true}, output), 1);
    EXPECT_TRUE(output.contains(u"ログインエラー: ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。"_s));
    // A refused ID is not echoed.
    EXPECT_FALSE(output.contains(u"WRONG"_s));
}

} // namespace
