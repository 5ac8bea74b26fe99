// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three service commands: login, the win odds download and the payout download. They run
// without widgets: progress goes to a ServiceView, questions and messages through ShowMessage,
// and the user's Cancel reaches the loops through gblnCancelFlag.

#include <QString>

#include <array>

namespace rfpro {

class ServiceHttp;
struct ServiceSettings;

// Set by the Cancel button; the downloads reset it when they start and test it after every
// race they requested (odds) or every venue (payouts).
extern bool gblnCancelFlag;

// Where a running command shows itself.
class ServiceView
{
public:
    virtual ~ServiceView() = default;
    // The status bar's one text panel; the empty text clears it.
    virtual void setStatus(const QString& text) = 0;
    virtual void setCancelVisible(bool visible) { Q_UNUSED(visible) }
    // Lets the window process pending input (a click on Cancel) between requests.
    virtual void processEvents() {}
};

// The day the downloads walk: the meeting date and, for each venue of the day in display
// order, its name, the service's meeting code and its race-code prefix.
struct ServiceVenue
{
    QString kaisaiti;
    QString kai;
    QString racecd;
};
struct ServiceDay
{
    QString kaisaibi;
    std::array<ServiceVenue, 3> venues;
};

// The imported day from the store (the main window passes its own tables instead).
ServiceDay ReadServiceDay();

enum class ServiceOutcome {
    Done,      // logged in, or the download went through to its end
    Refused,   // the service said no (authentication, service stopped, no such race, no marker)
    Failed,    // the endpoint is not configured, a request or a page failed and the command ended
    Cancelled, // the user pressed Cancel
    Dropped,   // the window went away while the command ran; nothing more was shown
};

struct ServiceResult
{
    ServiceOutcome outcome = ServiceOutcome::Failed;
    int failures = 0; // races or venues that failed and were skipped at the user's word
    QString wValue;   // login: the w value handed back
};

// The parameter strings of the three requests. Values are percent-encoded, so that none can
// add a parameter; for the service's own values (letters and digits) that changes nothing.
QByteArray LoginParameters(const QString& inetId);
QByteArray OddsParameters(const QString& kai, int rno, const QString& wValue);
QByteArray PayoutParameters(const QString& kai, const QString& wValue);

// Login with an INET-ID: on success the w value is saved under "ID"/"ZID" and returned.
ServiceResult Login(ServiceHttp& http, ServiceView& view, const QString& inetId);

// The settings window's 接続テスト: the login page asked for once with `settings` (which need not
// be saved), without an INET-ID. Returns whether the service answered; `message` says so or names
// the cause and the setting to check, in Japanese.
bool TestServiceConnection(const ServiceSettings& settings, QString& message);
// Real win odds of every race of the day that is not yet final.
ServiceResult DownloadWinOdds(ServiceHttp& http, ServiceView& view, const ServiceDay& day, const QString& wValue);
// Payouts and finishing orders of every venue of the day.
ServiceResult DownloadPayouts(ServiceHttp& http, ServiceView& view, const ServiceDay& day, const QString& wValue);

} // namespace rfpro
