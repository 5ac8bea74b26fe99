// SPDX-License-Identifier: GPL-3.0-or-later
// The service buttons of the main window against the fake service: what a login and the
// downloads show, and a window that stays live while a reply is slow.

#include "ui/forms/forms.h"
#include "core/settings.h"
#include "servicefixture.h"
#include "ui/grid/gridview.h"
#include "ui/grid/cellformat.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace rfpro;
using namespace rfpro::test;

namespace {

// Each test starts from a shown main window with a login saved beforehand and the day loaded;
// gtest builds a fresh fixture for every test.
class ServiceWindowTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // A reply that never comes ends by the timeout at the latest.
        WriteSetting(u"Service"_s, u"Timeout"_s, u"20"_s);
        SaveZid(service().wValue); // as if logged in before
        gTwipsPerPixelX = 15;
        // The window is made only after the timeout and the login are written, so the settings
        // file already holds both.
        m_window = std::make_unique<MAIN_FRM>();
        ASSERT_TRUE(ShowForm(m_window.get()));
        QApplication::processEvents(); // the first activation loads the day
    }
    void TearDown() override
    {
        // The window is destroyed before the base tear-down, so it is gone before anything the
        // base set up is released.
        m_window.reset();
        ServiceTest::TearDown();
    }
    MAIN_FRM& window() { return *m_window; }
    QString status() { return m_window->lblStatus->currentMessage(); }
    // The reply to race `rno` of 中山's odds never comes.
    void hangRace(int rno)
    {
        // The key is the text the window sends for race rno of 中山: 中山's kai, then the race number,
        // then a trailing 0.
        service().setResponse(u"Ota01"_s, venue(u"中山"_s).kai + QString::number(rno) + u'0', {200, "", "text/html", -1});
    }
    // Runs `step` once the fake has received `requests` odds requests (or after ten seconds).
    void whenRequested(qsizetype requests, std::function<void()> step)
    {
        m_clock.start();
        m_poll = std::make_unique<QTimer>();
        // This is polled every 10 ms from the event loop that the window's command waits in, so
        // step runs while that command is still pending; after ten seconds step runs anyway and
        // the wait is reported as a failure.
        QObject::connect(m_poll.get(), &QTimer::timeout, [this, requests, step = std::move(step)] {
            if (service().sent(u"Ota01"_s).size() < requests && m_clock.elapsed() < 10000)
                return;
            // The timer is stopped first, so step runs once even if it spins the event loop.
            m_poll->stop();
            EXPECT_LT(m_clock.elapsed(), 10000) << "the request never came";
            step();
        });
        m_poll->start(10);
    }

    RecordingSink m_sink;
    std::unique_ptr<MAIN_FRM> m_window;
    // The fixture holds the timer so it outlives whenRequested and keeps firing while a command
    // blocks.
    std::unique_ptr<QTimer> m_poll;
    QElapsedTimer m_clock;
};

TEST_F(ServiceWindowTest, TheButtonsLogInAndTheRaceShowsWhatTheDownloadsBrought)
{
    // Cleared so that the value checked below can only have come from this login.
    window().TextZID->clear();
    window().TextID->setText(service().inetId);
    window().Command5->click();
    EXPECT_EQ(window().TextZID->text(), service().wValue);
    EXPECT_EQ(status(), u"ログインが成功しました。"_s);

    // OptRace is indexed from zero, so index 10 is race 11.
    QTest::mouseClick(window().OptRace[10], Qt::LeftButton);
    ASSERT_EQ(window().chosenRace().number, 11);
    window().Command6->click();
    const CellModel& card = *window().Spread1V2->cellModel();
    const FakeRace& race11 = race(u"中山"_s, 11);
    // Rows start at 2; column 2 holds the horse number and column 18 the odds, e.g. umaban 3 is
    // checked against runners[2]'s odds formatted as 0.0.
    for (int row = 2; row < 2 + race11.runners.size(); ++row) {
        const int umaban = card.text(2, row).toInt();
        ASSERT_GE(umaban, 1);
        EXPECT_EQ(card.text(18, row), FormatNumber(race11.runners[umaban - 1].odds.toDouble(), u"0.0")) << umaban;
    }

    window().Cmdmodoshi->click();
    const CellModel& panel = *window().Spread3V2->cellModel();
    EXPECT_EQ(panel.text(1, 2), race11.win[0].combination);
    EXPECT_EQ(panel.text(2, 2), QString::number(race11.win[0].payout));
    // The place rows run from 2 to 4 for the first three place payouts, in columns 3 and 4.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(panel.text(3, n + 2), race11.place[n].combination);
        EXPECT_EQ(panel.text(4, n + 2), QString::number(race11.place[n].payout));
    }
    EXPECT_EQ(m_sink.texts, (QStringList{u"単勝オッズの取得が完了しました。"_s, u"払戻情報の取得が完了しました。"_s}));
}

TEST_F(ServiceWindowTest, WhileAReplyIsSlowTheWindowRefusesASecondCommandAndCancelEndsIt)
{
    // Race 1's reply comes and race 2's hangs, so the second request is the one left waiting.
    hangRace(2);
    qint64 cancelledAt = -1;
    whenRequested(2, [&] {
        EXPECT_FALSE(window().Command5->isEnabled());
        EXPECT_FALSE(window().Command6->isEnabled());
        EXPECT_FALSE(window().Cmdmodoshi->isEnabled());
        EXPECT_TRUE(window().CmdCancel->isVisible());
        EXPECT_EQ(status(), u"中山1Ｒ完了"_s);
        // Handlers re-entered from the waiting loop start nothing.
        Q_EMIT window().Command6->clicked();
        Q_EMIT window().Cmdmodoshi->clicked();
        Q_EMIT window().Command5->clicked();
        EXPECT_EQ(service().requests().size(), 2);
        cancelledAt = m_clock.elapsed();
        window().CmdCancel->click();
    });
    // The click returns only when the command ends; the step above runs from inside its wait.
    window().Command6->click();
    ASSERT_GE(cancelledAt, 0) << m_sink.texts.join(u'\n').toStdString();
    // Against the 20-second timeout, a finish under 3 seconds shows that Cancel ended the wait
    // itself.
    EXPECT_LT(m_clock.elapsed() - cancelledAt, 3000) << "Cancel waited for the reply";
    EXPECT_EQ(m_sink.texts, QStringList{u"情報の取得をキャンセルしました。"_s});
    EXPECT_EQ(status(), QString());
    EXPECT_FALSE(window().CmdCancel->isVisible());
    EXPECT_TRUE(window().Command6->isEnabled());
    EXPECT_EQ(service().requests().size(), 2);
}

TEST_F(ServiceWindowTest, AWindowThatClosesOrGoesDropsThePendingRequest)
{
    hangRace(1);
    // Closing from inside the wait must end the command quietly, well before the 20-second
    // timeout.
    whenRequested(1, [&] { window().close(); });
    window().Command6->click();
    EXPECT_LT(m_clock.elapsed(), 5000);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
    window().Command5->click();
    EXPECT_EQ(service().requests().size(), 1) << "no command after the window unloaded";

    // A window deleted under a waiting command.
    m_window.reset();
    service().clearRequests();
    // Made with new because the step deletes it inside the command's wait; the QPointer below
    // turns null when the button is destroyed with it.
    auto* doomed = new MAIN_FRM;
    ASSERT_TRUE(ShowForm(doomed));
    QApplication::processEvents();
    QPointer<QPushButton> button = doomed->Command6;
    whenRequested(1, [&] { delete doomed; });
    button->click();
    EXPECT_TRUE(button.isNull());
    EXPECT_LT(m_clock.elapsed(), 5000);
    EXPECT_TRUE(m_sink.texts.isEmpty()) << m_sink.texts.join(u'\n').toStdString();
}

} // namespace
