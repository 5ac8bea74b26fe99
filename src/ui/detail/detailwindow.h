// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The horse detail window UMADTL_frm: one runner of the race on the main window's card, with
// its profile, career statistics, last five races and training, and a button per runner of
// the race to switch to another. The race card opens it modally through ShowForm with the race,
// its runners and the runner chosen; "戻る(M)" keeps its position and closes it. What a runner
// shows is filled by HorseView (horseview.h) into the grids' models, the same fill the command
// line prints.

#include "selection/selection.h"
#include "ui/forms/forms.h"

#include <QMainWindow>

#include <memory>

class QLabel;

namespace rfpro {

class GridView;
class HorseView;

class UMADTL_frm : public QMainWindow, public Form
{
    Q_OBJECT

public:
    explicit UMADTL_frm(const RaceSelection& runner, QWidget* parent = nullptr);
    ~UMADTL_frm() override;

    bool Form_Load() override;
    QWidget* clientArea() override { return m_client; }

    // Controls, by their names in the window's design.
    QLabel* Label2 = nullptr; // horse name
    QLabel* Label1 = nullptr; // training comment
    GridView* Spread1 = nullptr;    // profile
    GridView* Spread3 = nullptr;    // training
    GridView* Spread2 = nullptr;    // past races
    GridView* vaSpread2 = nullptr;  // career statistics
    GridView* vaSpreadBt = nullptr; // runner buttons
    // The "内訳" page: over the content grids, below the name and the runner buttons.
    QWidget* pnlUchiwake = nullptr;
    QLabel* lblUchiwake = nullptr;
    GridView* grdUchiwake = nullptr;

    HorseView& horseView() { return *m_view; }
    // The race and its runners, with the runner on display.
    const RaceSelection& selection() const { return m_selection; }

public Q_SLOTS:
    // Shows the runner chosen: the record, both labels and the four content grids.
    void read_uma();
    // Button n shows horse number n.
    void vaSpreadBt_ButtonClicked(int col, int row);
    // "戻る(M)": keeps the window's position and closes it.
    void modoru_Click();
    // "内訳(&U)": shows or hides the breakdown page of the runner on display.
    void uchiwake_Click(bool on);

private:
    void buildControls();
    void showBreakdown();

    QWidget* m_client = nullptr;
    std::unique_ptr<HorseView> m_view;
    RaceSelection m_selection;
};

} // namespace rfpro
