// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window "妙味馬一覧": the runners of the imported day whose real win odds stray from the
// predicted ones far enough to be flagged, by venue, race and total rank. A click on a runner
// asks for its race on the main window; the list is read again whenever the window is activated
// (after a download of the real odds, say) and by "更新".

#include <QWidget>

#include "analysis/oddsgap.h"

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace rfpro {

class GridView;

class ValueList_frm : public QWidget
{
    Q_OBJECT

public:
    explicit ValueList_frm(QWidget* parent = nullptr);

    QLabel* lblSummary = nullptr;
    QCheckBox* chkAll = nullptr; // "全馬を表示"
    QPushButton* cmdRefresh = nullptr;
    GridView* grdValue = nullptr;

    const std::vector<ValueRunner>& shown() const { return m_shown; }

public Q_SLOTS:
    // Reads the day again and fills the list; a failing query is told and leaves the list empty.
    void refresh();

Q_SIGNALS:
    // A runner's row was clicked: the main window shows that race.
    void raceChosen(const QString& venue, int race);

protected:
    void changeEvent(QEvent* event) override;
    // Keeps where the user left the list, for the screen it is on.
    void hideEvent(QHideEvent* event) override;

private:
    void cellClicked(int col, int row);

    std::vector<ValueRunner> m_shown;
};

} // namespace rfpro
