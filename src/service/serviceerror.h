// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A failure that interrupts a service command: the status bar shows it as the error line
// "ｴﾗｰ, 番号: <number> 解説: <description>". The description, in Japanese, never carries the
// INET-ID or the w value. A failure to reach the service at all (connection, host name, time-out,
// certificate, proxy) names the setting of section [Service] to check: every further request
// would fail the same way.

#include <QString>

#include <stdexcept>

namespace rfpro {

class ServiceError : public std::runtime_error
{
public:
    ServiceError(int number, const QString& description, const QString& settingsKey = {})
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(description)
        , m_settingsKey(settingsKey)
    {
    }
    int number() const { return m_number; }
    QString description() const { return m_description; }
    // "Host", "CaFile", "Proxy" or "Timeout" for a failure to reach the service; empty otherwise.
    QString settingsKey() const { return m_settingsKey; }
    bool isConnectionFailure() const { return !m_settingsKey.isEmpty(); }

private:
    int m_number;
    QString m_description;
    QString m_settingsKey;
};

// Numbers of the failures that are not the network's (those keep QNetworkReply's numbers,
// and an HTTP status its own number).
inline constexpr int kPageLayoutError = 1001; // a page without the layout the parsers rely on
inline constexpr int kStoreError = 1002;      // the database refused a read or a write

// A page that does not have the layout of the service's pages.
class PageLayoutError : public ServiceError
{
public:
    explicit PageLayoutError(const QString& description)
        : ServiceError(kPageLayoutError, description)
    {
    }
};

inline QString ErrorLine(int number, const QString& description)
{
    return QStringLiteral("ｴﾗｰ, 番号: ") + QString::number(number) + QStringLiteral(" 解説: ") + description;
}

} // namespace rfpro
