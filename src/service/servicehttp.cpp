// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/servicehttp.h"

#include "core/settings.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <cerrno>
#include <iconv.h>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {


bool IsLoopback(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// "host:port" of an HTTP proxy.
std::optional<QNetworkProxy> ParseProxy(const QString& text)
{
    const QUrl url(u"http://"_s + text);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.path().isEmpty())
        return std::nullopt;
    return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()));
}

QByteArray CharsetOf(const QByteArray& text)
{
    static const QRegularExpression charset(u"charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// Decodes with iconv; false when iconv does not know the charset.
bool DecodeWith(const char* charset, const QByteArray& bytes, QString& out)
{
    const iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Every input byte gives at most one UTF-16 unit, or two for a 4-byte sequence.
    out.resize(bytes.size() + 1);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* dst = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < sizeof(char16_t))
            break;
        // A byte that does not decode shows as a replacement character; decoding goes on.
        *reinterpret_cast<char16_t*>(dst) = u'\uFFFD';
        dst += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    out.resize(qsizetype(reinterpret_cast<QChar*>(dst) - out.data()));
    return true;
}

} // namespace

int ReadTimeoutSeconds(const QString& text, QStringList* warnings)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return kDefaultTimeoutSeconds;
    // Digits only: toInt would take "+5" and " 5", and a wider reading would let seconds times
    // a thousand leave the int the transfer time-out is held in.
    static const QRegularExpression digits(u"^[0-9]{1,4}$"_s);
    const int seconds = digits.match(value).hasMatch() ? value.toInt() : 0;
    if (seconds >= kMinTimeoutSeconds && seconds <= kMaxTimeoutSeconds)
        return seconds;
    if (warnings) {
        *warnings << u"設定ファイル "_s + SettingsFilePath() + u" の [Service] Timeout の値「"_s + value.left(20)
                + u"」は 1 から 3600 までの整数ではないため、"_s + QString::number(kDefaultTimeoutSeconds)
                + u" 秒として扱います。"_s;
    }
    return kDefaultTimeoutSeconds;
}

TransportFailure DescribeTransportFailure(QNetworkReply::NetworkError error, const QString& host,
                                          const QString& proxy, int timeoutSeconds)
{
    const QString service = u"IPAT情報サービス（"_s + host + u"）"_s;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return {u"接続できません: "_s + service + u"が接続を拒否しました。"_s, u"Host"_s};
    case QNetworkReply::RemoteHostClosedError:
        return {u"接続が切れました: "_s + service + u"が応答の前に接続を閉じました。"_s, u"Host"_s};
    case QNetworkReply::HostNotFoundError:
        return {u"ホスト名が見つかりません: "_s + host, u"Host"_s};
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return {u"時間切れ: "_s + service + u"から "_s + QString::number(timeoutSeconds) + u" 秒間応答がありません。"_s,
                u"Timeout"_s};
    case QNetworkReply::SslHandshakeFailedError:
        return {u"証明書を確認できません: "_s + service + u"の証明書は信頼できる認証局のものではないか、"_s
                    + u"別のホストのものです。"_s,
                u"CaFile"_s};
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return {u"ネットワークに接続できません: "_s + service + u"に届きません。"_s, u"Host"_s};
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return {u"プロキシに接続できません: "_s + (proxy.isEmpty() ? u"システムのプロキシ"_s : proxy), u"Proxy"_s};
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return {service + u"の応答が別の場所へ転送されました。"_s, QString()};
    default:
        return {service + u"との通信に失敗しました（"_s + QString::number(int(error)) + u"）。"_s, QString()};
    }
}

ServiceSettings ReadServiceSettings()
{
    return {ReadSetting(u"Service"_s, u"Host"_s, QString()), ReadSetting(u"Service"_s, u"CaFile"_s, QString()),
            ReadSetting(u"Service"_s, u"Proxy"_s, QString()), ReadSetting(u"Service"_s, u"Timeout"_s, QString())};
}

void SaveServiceSettings(const ServiceSettings& settings)
{
    WriteSetting(u"Service"_s, u"Host"_s, settings.host.trimmed());
    WriteSetting(u"Service"_s, u"CaFile"_s, settings.caFile.trimmed());
    WriteSetting(u"Service"_s, u"Proxy"_s, settings.proxy.trimmed());
    WriteSetting(u"Service"_s, u"Timeout"_s, settings.timeout.trimmed());
}

bool LoadServiceEndpoint(ServiceEndpoint& endpoint, QString& problem)
{
    return MakeServiceEndpoint(ReadServiceSettings(), endpoint, problem);
}

bool MakeServiceEndpoint(const ServiceSettings& settings, ServiceEndpoint& endpoint, QString& problem)
{
    endpoint = {};
    const QString host = settings.host.trimmed();
    if (host.isEmpty()) {
        // The path on a line of its own: a message box would otherwise wrap it in the middle.
        problem = u"IPAT情報サービスの接続先が設定されていません。設定ファイル\n"_s + SettingsFilePath()
            + u"\nの [Service] に Host=接続先のホスト名 を書いてください。"_s;
        return false;
    }
    // Only a host name and an optional port: nothing that could change the path or add a user.
    static const QRegularExpression hostShape(
        u"^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$|^\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?$"_s);
    const QUrl url(u"https://"_s + host + QString::fromUtf16(kServicePath), QUrl::StrictMode);
    if (!hostShape.match(host).hasMatch() || !url.isValid() || url.host().isEmpty()) {
        problem = u"IPAT情報サービスの接続先（[Service] Host）が正しくありません: "_s + host;
        return false;
    }
    endpoint.url = url;

    const QString caFile = settings.caFile.trimmed();
    if (!caFile.isEmpty()) {
        endpoint.extraCa = QFileInfo(caFile).isFile() ? QSslCertificate::fromPath(caFile, QSsl::Pem)
                                                      : QList<QSslCertificate>();
        if (endpoint.extraCa.isEmpty()) {
            problem = u"証明書ファイル（[Service] CaFile）を読み込めません: "_s + caFile;
            return false;
        }
    }

    const QString proxy = settings.proxy.trimmed();
    if (proxy.compare(u"none"_s, Qt::CaseInsensitive) == 0) {
        endpoint.proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    } else if (!proxy.isEmpty()) {
        endpoint.proxy = ParseProxy(proxy);
        if (!endpoint.proxy) {
            problem = u"プロキシの設定（[Service] Proxy）が正しくありません: "_s + proxy;
            return false;
        }
    }
    // A proxy cannot reach this machine's own loopback address.
    if (IsLoopback(url.host()))
        endpoint.proxy = QNetworkProxy(QNetworkProxy::NoProxy);

    endpoint.timeoutMs = ReadTimeoutSeconds(settings.timeout, &endpoint.warnings) * 1000;
    return true;
}

QString DecodeServiceBody(const QByteArray& body, const QByteArray& contentType)
{
    QByteArray charset = CharsetOf(contentType);
    if (charset.isEmpty())
        charset = CharsetOf(body.left(2048));
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(body);
    // The service's pages are Shift-JIS, which on Windows means code page 932 with its
    // NEC and IBM extensions; the plain Shift_JIS table would lose those characters.
    static const QByteArrayList cp932 = {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j",
                                         "cp932", "ms932", "ms_kanji", "csshiftjis"};
    QString text;
    if (charset.isEmpty() || cp932.contains(charset) || !DecodeWith(charset.toUpper().constData(), body, text))
        DecodeWith("CP932", body, text);
    return text;
}

ServiceHttp::ServiceHttp(QObject* parent)
    : QObject(parent)
{
}

ServiceHttp::~ServiceHttp()
{
    drop();
}

void ServiceHttp::setEndpoint(const ServiceEndpoint& endpoint)
{
    abort();
    m_endpoint = endpoint;
    m_ssl = QSslConfiguration::defaultConfiguration();
    if (!endpoint.extraCa.isEmpty()) {
        // Adding to the default configuration would stop it from loading the system's CAs
        // on demand, so they are listed explicitly beside the extra ones.
        m_ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + endpoint.extraCa);
    }
    m_manager = std::make_unique<QNetworkAccessManager>();
    if (endpoint.proxy)
        m_manager->setProxy(*endpoint.proxy);
}

HttpResult ServiceHttp::post(const QByteArray& form)
{
    HttpResult result;
    if (m_dropped) {
        result.kind = HttpResult::Kind::Dropped;
        return result;
    }
    if (m_reply || !m_manager) {
        result.errorNumber = QNetworkReply::UnknownNetworkError;
        result.errorDescription = m_reply ? u"前の要求がまだ終わっていません。"_s : u"接続先が設定されていません。"_s;
        return result;
    }

    QNetworkRequest request(m_endpoint.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
    request.setSslConfiguration(m_ssl);
    // Off unless set: a silent server would keep the command waiting for ever.
    request.setTransferTimeout(m_endpoint.timeoutMs);
    // The form carries the w value: it must never follow a redirect to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    m_aborted = false;
    QNetworkReply* reply = m_manager->post(request, form);
    m_reply = reply;
    // Whether the service took the request: a failure after that is the page's, not one of
    // reaching the service.
    const auto sent = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::requestSent, reply, [sent] { *sent = true; });
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The loop also ends when the application exits; the request then goes with it.
    if (m_reply && !m_reply->isFinished()) {
        m_aborted = true;
        m_reply->abort();
    }
    m_reply = nullptr;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    if (m_dropped) {
        result.kind = HttpResult::Kind::Dropped;
        return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // Errors 201-299 and 401-499 are HTTP statuses (404, 500, ...): the page still came, and the
    // service's own error pages are among them. The others are transport failures, even when a
    // status line arrived before the connection broke.
    const bool statusError = (error >= 201 && error <= 299) || (error >= 401 && error <= 499);
    if (status.isValid() && (error == QNetworkReply::NoError || statusError)) {
        result.kind = HttpResult::Kind::Response;
        result.status = status.toInt();
        result.reason = QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        result.text = DecodeServiceBody(reply->readAll(), reply->rawHeader("Content-Type"));
        return result;
    }
    // A transfer timeout and an abort end the same way; only the flag tells them apart.
    if (error == QNetworkReply::OperationCanceledError && m_aborted) {
        result.kind = HttpResult::Kind::Aborted;
        return result;
    }
    const QNetworkReply::NetworkError failure = error == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError
                                              : error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError
                                                                                : error;
    const QNetworkProxy proxy = m_endpoint.proxy.value_or(QNetworkProxy());
    const QString proxyName = proxy.type() == QNetworkProxy::HttpProxy
        ? proxy.hostName() + u':' + QString::number(proxy.port())
        : QString();
    const TransportFailure described =
        DescribeTransportFailure(failure, m_endpoint.url.authority(), proxyName, m_endpoint.timeoutMs / 1000);
    result.errorNumber = int(failure);
    result.errorDescription = described.description;
    // A service that took the request and then fell silent or closed the connection was
    // reached: the next page may well come, so only this one has failed.
    const bool pageFailure =
        *sent && (failure == QNetworkReply::TimeoutError || failure == QNetworkReply::RemoteHostClosedError);
    result.settingsKey = pageFailure ? QString() : described.settingsKey;
    return result;
}

void ServiceHttp::abort()
{
    if (m_reply) {
        m_aborted = true;
        m_reply->abort();
    }
}

void ServiceHttp::drop()
{
    m_dropped = true;
    abort();
}

} // namespace rfpro
