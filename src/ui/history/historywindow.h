// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window "成績・収支": the suggested formations of the recorded days scored against the
// payouts. A date range and a grouping above four tabs: the figures' table with the cumulative
// balance chart, the ranking's own record, the shape editor with its back-test beside the
// standard, and the days with their races, formations, hits and payouts.

#include "history/figures.h"
#include "history/historystore.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextBrowser;

namespace rfpro {

class BalanceChart;
class ShapeEditor;
class TextTableModel;

class frmSeiseki : public QDialog
{
    Q_OBJECT

public:
    explicit frmSeiseki(QWidget* parent = nullptr);
    ~frmSeiseki() override;

    // Opens the history and shows every recorded day. False when the history cannot be
    // opened (the user has been told why).
    bool Form_Load();

    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QComboBox* GroupBy = nullptr;
    QTabWidget* Tabs = nullptr;
    QTableView* FiguresTable = nullptr;
    BalanceChart* Chart = nullptr;
    QTableView* RanksTable = nullptr;
    ShapeEditor* Shapes = nullptr;
    QTableView* CompareTable = nullptr;
    QTableView* DaysTable = nullptr;
    QTableView* RacesTable = nullptr;
    QTextBrowser* RaceDetail = nullptr;
    QLabel* Notes = nullptr;
    // What each tab's レース数 counts, shown when the two counts differ.
    QLabel* FiguresCount = nullptr;
    QLabel* RanksCount = nullptr;

    TextTableModel& figures() { return *m_figures; }
    TextTableModel& ranks() { return *m_ranks; }
    TextTableModel& comparison() { return *m_compare; }
    TextTableModel& days() { return *m_days; }
    TextTableModel& races() { return *m_races; }

    // Shows the range of the dates chosen. The history and the payouts are read once, when the
    // window opens: it is modal, so neither changes while it is open.
    void refresh();

protected:
    void done(int result) override;

private:
    // The range as the window keeps it between sessions (written when it closes): empty for the
    // first or last recorded day, so that a range up to the last day takes in the days imported
    // later. A range refused is not kept.
    void restoreRange(const QStringList& recorded);
    void saveRange() const;
    void showRefused(const QString& why);
    void showCounts();
    void regroup();
    void compareShapes();
    void showDays();
    void showDay(const QModelIndex& index);
    void showRace(const QModelIndex& index);

    std::unique_ptr<HistoryStore> m_store;
    HistoryData m_all;  // every recorded day, read when the window opens
    HistoryData m_data; // the range shown
    QString m_loadError;
    QStringList m_recorded;                 // the recorded days, oldest first
    bool m_refused = false;                 // the dates chosen are not a range: nothing shown
    int m_figureRaces = 0;                  // レース数 of 集計's total
    int m_rankRaces = 0;                    // レース数 of ランキング成績's 全体
    SharedRun<RaceOutcome> m_outcomes;
    TextTableModel* m_figures = nullptr;
    TextTableModel* m_ranks = nullptr;
    TextTableModel* m_compare = nullptr;
    TextTableModel* m_days = nullptr;
    TextTableModel* m_races = nullptr;
    QSplitter* m_daySplitter = nullptr;
    std::vector<QString> m_dayKeys;         // the day list's rows
    std::vector<std::size_t> m_dayRaces;    // the race list's rows, indices into m_data.races
};

// Opens the window modally over the main window; returns when it is closed.
void ShowHistoryWindow(QWidget* parent);

} // namespace rfpro
