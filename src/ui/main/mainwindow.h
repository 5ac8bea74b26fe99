// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window MAIN_FRM: one imported meeting day, venue by venue and race by race.
// This file owns the window's life cycle (Load, Activate, Unload, exit and help), the venue
// and race buttons and the race card's clicks. What a race shows is filled by RaceView
// (raceview.h) into the grids' models, the same fill the command line prints.

#include "selection/meetingday.h"
#include "ui/forms/forms.h"

#include <QFont>
#include <QMainWindow>
#include <QRect>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace rfpro {

class GridView;
class HistoryStore;
class RaceView;
class ServiceButtons;
class ValueList_frm;

// The windows the main window opens that sit in folders above its own; the program implements
// this and hands it over with setHost().
class MainWindowHost
{
public:
    virtual ~MainWindowHost() = default;
    // Opens the data catalogue modally: it belongs to the importers, which the main window
    // does not link.
    virtual void showCatalogue(QWidget* parent) = 0;
    // Opens the print preview of the printed race card of `race` (no race: the whole day): the
    // printed card is made from this window's fills, in a folder above it. May throw db::Error.
    virtual void showPrintPreview(const ChosenRace& race, QWidget* parent) = 0;
};

class MAIN_FRM : public QMainWindow, public Form
{
    Q_OBJECT

public:
    explicit MAIN_FRM(QWidget* parent = nullptr);
    ~MAIN_FRM() override;

    bool Form_Load() override;
    QWidget* clientArea() override { return m_client; }
    // Reloads the imported day when gNeedReload is set (also run after the catalogue closes).
    void Form_Activate();
    // What opens the catalogue and the print preview; without one, their entries do nothing.
    void setHost(MainWindowHost* host) { m_host = host; }

    // Controls, by their names in the window's design.
    QWidget* Picture1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QRadioButton*, 3> OptKaisai{};
    std::array<QRadioButton*, 12> OptRace{};
    QLabel* Lblkaisaibi = nullptr;
    std::array<QLabel*, 3> Label1{};
    QLabel* Label1_6 = nullptr; // "INET-ID"
    QLabel* Label4 = nullptr;
    QCheckBox* SSCheck1 = nullptr;
    GridView* Spread1V2 = nullptr;
    GridView* Spread3V2 = nullptr;
    GridView* vaSpread1 = nullptr;
    QLineEdit* TextID = nullptr;
    QLineEdit* TextZID = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Cmdmodoshi = nullptr;
    QPushButton* CmdCancel = nullptr;
    QStatusBar* lblStatus = nullptr;
    // Below the formations, after the payouts: the race's balance of the formations.
    QLabel* lblOutcome = nullptr;
    QLabel* lblTheory = nullptr; // the adopted theory and shape, in the status bar's corner

    // The grids' contents and the header texts of the race shown, with its runners.
    RaceView& raceView() { return *m_race; }
    // The imported day as the buttons offer it, and the venue and race chosen (race number 0
    // while only a venue is chosen).
    const MeetingDay& day() const { return m_day; }
    const ChosenRace& chosenRace() const { return m_chosen; }

    // Lays the controls out for a client area of `client` pixels: at the designed 960×600
    // everything is where it was designed. Larger, the race card takes the extra width, as much
    // as shows its columns to 着順, and its rows' height, never empty cells below them; once the
    // whole card fits, the card, the formations, the outcome and the payouts grow by one zoom
    // (font, columns and rows together, zoom()) as far as the client area allows. The header
    // keeps its size; the formations (with the outcome under them) follow the card at the
    // designed gap, the payouts follow it below at the designed gap, and the service controls
    // sit beside the payouts' top and under the outcome as designed, so that what the client
    // area has over is left at the right and the bottom, never between the pieces. Runs on
    // every resize once the window is shown.
    void relayout(QSize client);
    // The zoom of the card, the formations, the outcome and the payouts (1 as designed).
    double zoom() const { return m_zoom; }

public Q_SLOTS:
    void syuryo_Click();
    void HELP_Click();
    // Opens the catalogue, then reloads the day when an import asks for it.
    void syutuba_Click();
    // Venue button i: selects the venue, lights its races, deselects the race, blanks the header.
    void OptKaisai_Click(int index);
    // Race button i: race i + 1 in the card, the payouts, the header and the formations.
    void OptRace_Click(int index);
    // Enables and colours the race buttons of a venue.
    void SetRno(const QString& venue);
    // Deselects every race button: no race is chosen.
    void ClearRno();
    void Spread1V2_ButtonClicked(int col, int row);
    void Spread1V2_Click(int col, int row);
    // "妙味馬一覧(&V)": the window of runners flagged by their odds gap, beside this one.
    void myomi_Click();
    // "印刷(&P)": the print preview of the race on display, or of the whole day.
    void insatsu_Click();
    // Selects the venue and race as their buttons do (the list's clicks).
    void ShowRaceOf(const QString& venue, int race);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // The keys of the window: the service buttons' Alt keys, PageUp/PageDown, Return and F2 on
    // the card, Return in INET-ID.
    void installKeys();
    // The next (step 1) or previous (-1) race of the venue that can be shown.
    void stepRace(int step);
    void placeControls();
    void fitRunnerColumns();
    // The adopted theory and shape named in the status bar's corner; nothing for 標準.
    void showAdoption();
    // Reload of the day: meeting date, venues, the service's venue table, first venue.
    void reloadDay();
    void Form_Unload();
    // Opens the horse detail window modally for a runner of the race shown.
    void showHorseDetail(int umaban);
    // After the payouts, the race on display with its result from the history (raceoutcome.h).
    void showOutcome();
    // The payouts panel's tooltip over column `col` (PayoutsToolTip), from the history kept open.
    QString payoutsTip(int col);

    QWidget* m_client = nullptr;
    std::unique_ptr<RaceView> m_race;
    // The service buttons; shared, so that a download survives the window closing under it.
    std::shared_ptr<ServiceButtons> m_service;
    MeetingDay m_day;
    ChosenRace m_chosen;
    MainWindowHost* m_host = nullptr;
    bool m_unloaded = false;
    ValueList_frm* m_valueList = nullptr;
    // Every control's designed geometry, taken when the window is first shown.
    struct Designed
    {
        QWidget* widget;
        QRect rect;
    };
    std::vector<Designed> m_designed;
    QSize m_designedClient;
    int m_cardDesignedWidth = 0;
    bool m_fittedWithMyIndex = false; // whether the columns were last fitted with マイ指数 shown
    QRect designedRect(const QWidget* widget) const;
    double zoomFor(QSize client) const;
    // INET-ID with its label and the service buttons, and the rectangle they were designed in.
    std::array<QWidget*, 6> serviceControls() const;
    QRect designedServiceRect() const;
    double m_zoom = 1;
    QFont m_outcomeFont;
    // The whole card (frame and cells) and its cells alone, at zoom 1.
    QSize m_cardWhole;
    QSize m_cardCells;
    // Opened at the first race shown (its key takes a moment to derive), then kept.
    std::unique_ptr<HistoryStore> m_history;
};

} // namespace rfpro
