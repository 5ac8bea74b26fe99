// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/service/servicebuttons.h"

#include "service/servicehttp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace rfpro {

// The status bar and the Cancel button, for as long as they exist.
class ServiceButtons::WindowView : public ServiceView
{
public:
    // Both widgets are held as QPointer, so each method below quietly does nothing for a status
    // bar or Cancel button that was deleted while a command was still waiting.
    WindowView(QStatusBar* status, QPushButton* cancel)
        : m_status(status)
        , m_cancel(cancel)
    {
    }
    void setStatus(const QString& text) override
    {
        if (!m_status)
            return;
        // An empty text clears the bar rather than showing an empty message; CmdCancel_Click
        // passes an empty string to wipe whatever status a command left.
        if (text.isEmpty())
            m_status->clearMessage();
        else
            m_status->showMessage(text);
    }
    void setCancelVisible(bool visible) override
    {
        if (m_cancel)
            m_cancel->setVisible(visible);
    }
    // Commands call this while they wait for replies, so this is the point where clicks and window
    // closes are handled during a command.
    void processEvents() override { QApplication::processEvents(); }

private:
    QPointer<QStatusBar> m_status;
    QPointer<QPushButton> m_cancel;
};

ServiceButtons::ServiceButtons(const ServiceControls& controls, std::function<ServiceDay()> day,
                               std::function<void()> downloaded)
    : m_window(controls.window)
    , m_login(controls.Command5)
    , m_odds(controls.Command6)
    , m_payouts(controls.Cmdmodoshi)
    , m_inetId(controls.TextID)
    , m_wValue(controls.TextZID)
    , m_view(std::make_unique<WindowView>(controls.lblStatus, controls.CmdCancel))
    , m_http(std::make_unique<ServiceHttp>())
    , m_day(std::move(day))
    , m_downloaded(std::move(downloaded))
{
}

ServiceButtons::~ServiceButtons() = default;

std::shared_ptr<ServiceButtons> ServiceButtons::Connect(const ServiceControls& controls,
                                                        std::function<ServiceDay()> day,
                                                        std::function<void()> downloaded)
{
    // Built with new rather than std::make_shared because the constructor is private and
    // make_shared cannot reach it.
    std::shared_ptr<ServiceButtons> buttons(new ServiceButtons(controls, std::move(day), std::move(downloaded)));
    // The slots hold the object weakly; a running command holds it strongly (see run()).
    const std::weak_ptr<ServiceButtons> weak = buttons;
    // wire captures weak by reference, which holds only because it is called here, before Connect
    // returns; each slot then copies weak by value.
    const auto wire = [&weak](QPushButton* button, void (ServiceButtons::*handler)()) {
        // The button is the context object, so the connection goes away with the button; the weak
        // pointer makes a click after the last owner has released the object do nothing.
        QObject::connect(button, &QPushButton::clicked, button, [weak, handler] {
            // The strong reference lives only for this one handler call; run() takes its own for
            // the whole command.
            if (const std::shared_ptr<ServiceButtons> self = weak.lock())
                (self.get()->*handler)();
        });
    };
    wire(controls.Command5, &ServiceButtons::Command5_Click);
    wire(controls.Command6, &ServiceButtons::Command6_Click);
    wire(controls.Cmdmodoshi, &ServiceButtons::Cmdmodoshi_Click);
    wire(controls.CmdCancel, &ServiceButtons::CmdCancel_Click);
    // A window deleted without closing first still drops what is pending.
    QObject::connect(controls.window, &QObject::destroyed, [weak] {
        if (const std::shared_ptr<ServiceButtons> self = weak.lock())
            self->dropPending();
    });
    return buttons;
}

template <typename Command>
void ServiceButtons::run(bool download, Command command)
{
    // One command at a time: the buttons are disabled, but a handler may also be re-entered
    // from a nested event loop.
    if (m_busy || m_http->isDropped())
        return;
    // If the owner releases its shared_ptr during a nested event loop, this reference keeps the
    // object, its view and its HTTP client alive until run() returns.
    const std::shared_ptr<ServiceButtons> keep = shared_from_this();
    m_busy = true;
    m_downloading = download;
    setCommandsEnabled(false);
    // m_busy stays true throughout, so a handler re-entered from the command's own event loop
    // returns at the check above instead of starting a second command.
    command();
    m_busy = false;
    m_downloading = false;
    setCommandsEnabled(true);
}

void ServiceButtons::setCommandsEnabled(bool enabled)
{
    // data() gives null for a button already deleted, and such buttons are skipped.
    for (QPushButton* button : {m_login.data(), m_odds.data(), m_payouts.data()}) {
        if (button)
            button->setEnabled(enabled);
    }
}

void ServiceButtons::Command5_Click()
{
    run(false, [this] {
        // A deleted ID box counts as an empty INET-ID.
        const QString inetId = m_inetId ? m_inetId->text() : QString();
        const ServiceResult result = Login(*m_http, *m_view, inetId);
        // The w value box changes only when the login reports Done; any other outcome keeps the
        // previous value.
        if (result.outcome == ServiceOutcome::Done && m_wValue)
            m_wValue->setText(result.wValue);
    });
}

void ServiceButtons::Command6_Click()
{
    run(true, [this] {
        const QString w = m_wValue ? m_wValue->text() : QString();
        // The day is fetched at click time, so the downloads walk whichever day the window shows
        // at that moment.
        const ServiceResult result = DownloadWinOdds(*m_http, *m_view, m_day(), w);
        // Every outcome except Dropped refreshes the window, failures included, provided the
        // window and the callback still exist.
        if (result.outcome != ServiceOutcome::Dropped && m_window && m_downloaded)
            m_downloaded();
    });
}

void ServiceButtons::Cmdmodoshi_Click()
{
    run(true, [this] {
        const QString w = m_wValue ? m_wValue->text() : QString();
        const ServiceResult result = DownloadPayouts(*m_http, *m_view, m_day(), w);
        if (result.outcome != ServiceOutcome::Dropped && m_window && m_downloaded)
            m_downloaded();
    });
}

void ServiceButtons::CmdCancel_Click()
{
    // The flag is set even when no command is running.
    gblnCancelFlag = true;
    m_view->setStatus({});
    // Cancel does not wait for a slow reply: the download sees the aborted request and the flag.
    if (m_downloading)
        m_http->abort();
}

void ServiceButtons::dropPending()
{
    m_http->drop();
}

} // namespace rfpro
