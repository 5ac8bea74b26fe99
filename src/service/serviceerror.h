#pragma once

// A failure that interrupts a service command: the status bar shows it as the error line
// "ｴﾗｰ, 番号: <number> 解説: <description>". The description never carries the INET-ID or the
// w value.

#include <QString>

#include <stdexcept>

namespace rfpro {

class ServiceError : public std::runtime_error
{
public:
    ServiceError(int number, const QString& description)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(description)
    {
    }
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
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
