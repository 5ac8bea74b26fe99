// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The HTTP layer of the betting information service: one HTTPS endpoint, one request at a
// time, the form data in the body of a POST, the reply's body decoded to text.
//
// A request waits in a nested event loop, so the window stays live while it is out: input is
// processed, Cancel can abort it, and handlers can be re-entered. The caller must refuse a
// second command while one runs; post() itself refuses a request while another is pending.

#include <QByteArray>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;


namespace rfpro {

// Where and how the service is reached. Everything but the path comes from the settings.
struct ServiceEndpoint
{
    QUrl url;                              // "https://" + host + "/p/s"
    QList<QSslCertificate> extraCa;        // trusted beside the system's CAs (a private CA)
    std::optional<QNetworkProxy> proxy;    // none: the system's proxy settings
    int timeoutMs = 30000;                 // a transfer that is silent this long is given up
    QStringList warnings;                  // settings that were not used as written
};

inline constexpr int kDefaultTimeoutSeconds = 30;
inline constexpr int kMinTimeoutSeconds = 1;
inline constexpr int kMaxTimeoutSeconds = 3600;

// The setting "Timeout" in seconds: an integer from 1 to 3600, empty for the default. Anything
// else gives the default, and a warning naming the key and the value goes to `warnings`.
int ReadTimeoutSeconds(const QString& text, QStringList* warnings);

inline constexpr char16_t kServicePath[] = u"/p/s";

// Reads the endpoint from the settings, section "Service": "Host" (a host name, optionally
// with ":port"; there is no built-in host), "CaFile" (a PEM file of CA certificates to trust
// as well), "Proxy" (empty: the system's settings; "none": direct; "host:port": that HTTP
// proxy) and "Timeout" (seconds, see ReadTimeoutSeconds). A loopback host is always reached directly. Returns false
// with a message for the user in `problem` when the settings do not make an endpoint.
bool LoadServiceEndpoint(ServiceEndpoint& endpoint, QString& problem);

// The four values of [Service] as they are written (the settings window edits them).
struct ServiceSettings
{
    QString host, caFile, proxy, timeout;
};
ServiceSettings ReadServiceSettings();
void SaveServiceSettings(const ServiceSettings& settings);
// LoadServiceEndpoint from given values rather than from the settings file.
bool MakeServiceEndpoint(const ServiceSettings& settings, ServiceEndpoint& endpoint, QString& problem);

// Text of a reply body: the charset the reply declares (Content-Type header, else a meta tag
// of the page), Shift-JIS (code page 932) when it declares none or one that is not known.
// Bytes that do not decode become U+FFFD.
QString DecodeServiceBody(const QByteArray& body, const QByteArray& contentType);

struct HttpResult
{
    enum class Kind {
        Response, // a reply arrived (any HTTP status): status and text are set
        Failed,   // transport failure (connection, TLS, timeout): errorNumber and errorDescription
        Aborted,  // abort() ended it
        Dropped,  // drop() ended it, or the client was dropped before
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QString reason;
    QString text;
    int errorNumber = 0;
    QString errorDescription; // in Japanese
    QString settingsKey;      // the [Service] setting to check when the service was not reached at all
};

// A transport failure in the user's words: what went wrong and which setting of [Service] to
// check; an empty key for a failure that is not one of reaching the service (a redirect, ...).
struct TransportFailure
{
    QString description;
    QString settingsKey;
};
TransportFailure DescribeTransportFailure(QNetworkReply::NetworkError error, const QString& host,
                                          const QString& proxy, int timeoutSeconds);

class ServiceHttp : public QObject
{
    Q_OBJECT

public:
    explicit ServiceHttp(QObject* parent = nullptr);
    ~ServiceHttp() override;

    // Sets the address and the TLS and proxy configuration of the following requests. A new
    // network manager is made for each configuration: the manager's connection cache would
    // otherwise reuse a connection set up with an earlier TLS configuration.
    void setEndpoint(const ServiceEndpoint& endpoint);
    bool hasEndpoint() const { return m_manager != nullptr; }

    // Sends the form data and waits for the reply.
    HttpResult post(const QByteArray& form);
    bool isPending() const { return m_reply != nullptr; }

    // Ends the pending request, if any; post() returns Aborted.
    void abort();
    // Ends the pending request for good (the window is going): post() returns Dropped, now and
    // for every later request.
    void drop();
    bool isDropped() const { return m_dropped; }

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    ServiceEndpoint m_endpoint;
    QSslConfiguration m_ssl;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
    bool m_dropped = false;
};

} // namespace rfpro
