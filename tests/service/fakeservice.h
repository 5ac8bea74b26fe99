// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in for the betting information service: an HTTPS server on 127.0.0.1 that answers
// "/p/s" with the service's pages in the layout the client reads — the login page with the
// w value, a race's win odds page, a venue's payout page, and the service's error pages. Its
// day (venues, races, runners, results) is made from an imported day, so runner counts match
// the races the client walks; tests change it before they send a request.
//
// The server's certificate comes from a CA made at run time with the openssl tool; no key is
// ever kept. The client trusts that CA through the setting "Service"/"CaFile".

#include "sampleday/season.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QSslServer;
class QSslSocket;

namespace rfpro::db {
class Database;
}


namespace rfpro::test {

struct FakeRunner
{
    int umaban = 0;
    int waku = 0;
    QString name;
    QString odds; // as the page prints it: "12.5", or "取消" for a scratched runner
};

// One entry of a bet type on the payout page: the combination as printed and its payout.
struct FakeEntry
{
    QString combination; // "3", "3－6", "3－12", "3→12→7"
    int payout = 0;
};

struct FakeRace
{
    int rno = 0;
    QString code; // the race code (RACECD) of the imported day
    QList<FakeRunner> runners;
    bool oddsFinal = false;  // the odds page says the odds are final ("確定")
    bool noWinBetting = false; // the odds page says "このレースでは…" instead of the table
    bool listed = true;      // the race appears on the payout page
    // Results; an empty place or bracket list prints "発売なし".
    QList<FakeEntry> win, place, bracket, wide, quinella, exacta, trio, trifecta;
};

struct FakeVenue
{
    QString name;
    QString kai; // the service's meeting code
    QList<FakeRace> races;
    FakeRace& race(int rno);
};

struct FakeDay
{
    QString date; // yyyymmdd
    QList<FakeVenue> venues;
    FakeVenue& venue(const QString& name);
};

// The imported day of a database: venues, races and runners as stored, odds made up from the
// race and horse numbers, and results in which the three shortest prices finish first.
FakeDay FakeDayFromStore(db::Database& db);
// Results of a race from its runners' odds; place, bracket and wide follow the field size.
void MakeResults(FakeRace& race);
// Results of a race whose order of finish is given (horse numbers, first first), with payouts
// worked out from the runners' win odds as a pool would pay them.
void MakeResultsInOrder(FakeRace& race, const QList<int>& order);

// The races of a day that the sample season ran end as the season decided, with the win
// odds of its runners on the day; other races keep their results. `season` by race code.
void ApplySeasonResults(FakeDay& day, const QHash<QString, sample::SeasonResult>& season);
// The sample season's results by race code.
QHash<QString, sample::SeasonResult> SampleSeasonResults();
// What the demonstration season adds to its days, as the real service shows such races: on the
// first day 中山 6R is cancelled (missing from the payout page), 京都 3R ends in a triple dead heat
// for first (three wins, six exactas, six trifectas) and 小倉 2R sells no place or bracket; on
// every day each venue's 8R has a runner scratched ("取消" on its odds page, out of the results).
// `season` by race code, as ApplySeasonResults takes it.
void ApplyDemonstrationEvents(FakeDay& day, const QHash<QString, sample::SeasonResult>& season);
// Results of a race whose first three horses of `order` dead-heat for first.
void MakeTripleDeadHeat(FakeRace& race, const QList<int>& order);

// The pages, as text.
QString FakeLoginPage(const QString& wValue, bool withMarker = true);
QString FakeErrorPage(const QString& marker);
QString FakeOddsPage(const FakeVenue& venue, const FakeRace& race);
QString FakePayoutPage(const FakeDay& day, const FakeVenue& venue);
// Text as the service sends it: code page 932.
QByteArray ShiftJis(const QString& text);

struct FakeResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/html; charset=Shift_JIS";
    int delayMs = 0; // < 0: never answered
};

struct FakeRequest
{
    QByteArray body;                       // the form data as sent
    QList<QPair<QString, QString>> params; // decoded, in order
    QString param(const QString& name) const;
};

// The CA and a server certificate for one host name, made once per program.
struct FakeCertificates
{
    QString caFile;
    QString certFile;
    QString keyFile;
};
// Makes (or reuses) a certificate for `host`, signed by the program's test CA; `error` says
// why when the openssl tool is missing or fails.
const FakeCertificates* TestCertificates(const QString& host, QString* error);

class FakeService : public QObject
{
    Q_OBJECT

public:
    explicit FakeService(FakeDay day, QObject* parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1 (`port` 0: any free port) with a certificate for `certificateHost`.
    bool start(QString* error, quint16 port = 0, const QString& certificateHost = QStringLiteral("127.0.0.1"));
    quint16 port() const;
    QString host() const; // "127.0.0.1:port"
    QString caFile() const { return m_certificates ? m_certificates->caFile : QString(); }
    // Points the client at this server: settings "Service"/"Host" and "Service"/"CaFile".
    void configureClient() const;

    FakeDay& day() { return m_day; }
    // When set, gives the day to serve afresh at every login and every payout request, so that
    // a service left running follows the days the user imports.
    std::function<FakeDay()> reload;

    // The INET-ID that logs in (empty: any non-empty ID) and the w value handed out.
    QString inetId = QStringLiteral("RFPRO123");
    QString wValue = QStringLiteral("W5f3kQ9zR");
    enum class LoginPage { Normal, Unavailable, NoMarker, EmptyMarker };
    LoginPage loginPage = LoginPage::Normal;
    // Every page is the server's "Internal Server Error".
    bool stopped = false;

    // A response in place of the normal one for requests with these g and s parameters (s is
    // empty for the login page); it stays until cleared.
    void setResponse(const QString& g, const QString& s, const FakeResponse& response);
    void clearResponses() { m_responses.clear(); }

    const QList<FakeRequest>& requests() const { return m_requests; }
    // The s parameters of the requests with parameter g, in order.
    QStringList sent(const QString& g) const;
    void clearRequests() { m_requests.clear(); }

private:
    void accept();
    void read(QSslSocket* socket);
    FakeResponse respond(const FakeRequest& request);

    FakeDay m_day;
    std::unique_ptr<QSslServer> m_server;
    const FakeCertificates* m_certificates = nullptr;
    QHash<QString, FakeResponse> m_responses;
    QList<FakeRequest> m_requests;
    QHash<QSslSocket*, QByteArray> m_buffers;
};

} // namespace rfpro::test
