// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The service controls of the main window: "ログイン" (Command5), "単勝" (Command6), "払戻"
// (Cmdmodoshi), "キャンセル" (CmdCancel), the status bar, the INET-ID box and the hidden box of
// the w value.
//
// A command waits for its replies in nested event loops, so the window stays live and its
// handlers can be re-entered: while one runs, the three command buttons are disabled and a
// second command is refused; Cancel sets gblnCancelFlag and ends a slow request at once. The
// window may even close or go away while a command waits: the controls are held weakly and
// the running command keeps what it uses alive until it has returned.

#include "service/servicecommands.h"

#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace rfpro {

class ServiceHttp;

struct ServiceControls
{
    QWidget* window = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Cmdmodoshi = nullptr;
    QPushButton* CmdCancel = nullptr;
    QStatusBar* lblStatus = nullptr;
    QLineEdit* TextID = nullptr;
    QLineEdit* TextZID = nullptr;
};

class ServiceButtons : public std::enable_shared_from_this<ServiceButtons>
{
public:
    // Connects the buttons. `day` gives the day the downloads walk; `downloaded` runs after a
    // download that was not dropped, while the window is still there (to show what came).
    static std::shared_ptr<ServiceButtons> Connect(const ServiceControls& controls, std::function<ServiceDay()> day,
                                                   std::function<void()> downloaded);
    ~ServiceButtons();

    void Command5_Click();
    void Command6_Click();
    void Cmdmodoshi_Click();
    void CmdCancel_Click();

    // The window unloads: a pending request is dropped and no command runs any more.
    void dropPending();
    bool isBusy() const { return m_busy; }

private:
    class WindowView;
    ServiceButtons(const ServiceControls& controls, std::function<ServiceDay()> day, std::function<void()> downloaded);
    template <typename Command>
    void run(bool download, Command command);
    void setCommandsEnabled(bool enabled);

    QPointer<QWidget> m_window;
    QPointer<QPushButton> m_login;
    QPointer<QPushButton> m_odds;
    QPointer<QPushButton> m_payouts;
    QPointer<QLineEdit> m_inetId;
    QPointer<QLineEdit> m_wValue;
    std::unique_ptr<WindowView> m_view;
    std::unique_ptr<ServiceHttp> m_http;
    std::function<ServiceDay()> m_day;
    std::function<void()> m_downloaded;
    bool m_busy = false;
    bool m_downloading = false;
};

} // namespace rfpro
