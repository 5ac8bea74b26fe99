// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window "理論": the user's theories on the left; the chosen one's terms (term, transform,
// conditions, weight) in a table that recomputes at every change; beside it the back-test over
// a date range and shape, side by side with 標準: the figures of 成績・収支, the cumulative
// balance of both, and the ranking's record with the first pick as a win bet. 「履歴から重みを推定」
// fits the weights on a training range and reports on a later one; 「このレースカードで使う」
// adopts the theory and the shape. Every runner's figures are read once, when the window opens.

#include "history/historystore.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/theory.h"

#include <QDialog>

#include <map>
#include <memory>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTableWidget;
class QTextBrowser;

namespace rfpro {

class BalanceChart;
class TextTableModel;

class frmRiron : public QDialog
{
    Q_OBJECT

public:
    explicit frmRiron(QWidget* parent = nullptr);
    ~frmRiron() override;

    // Opens the history and reads every recorded runner. False when it cannot (said to the user).
    bool Form_Load();

    QListWidget* TheoryList = nullptr;
    QTableWidget* Terms = nullptr;
    QDateEdit* DateFrom = nullptr;
    QDateEdit* DateTo = nullptr;
    QLineEdit* ShapeText = nullptr;
    QTableView* FiguresTable = nullptr;
    QTableView* RanksTable = nullptr;
    BalanceChart* Chart = nullptr;
    QLabel* Notes = nullptr;
    QDateEdit* TrainFrom = nullptr;
    QDateEdit* TrainTo = nullptr;
    QDateEdit* TestFrom = nullptr;
    QDateEdit* TestTo = nullptr;
    QPushButton* FitButton = nullptr;
    QPushButton* AdoptButton = nullptr;
    QPushButton* NumbersButton = nullptr;
    QTextBrowser* FitReport = nullptr;

    TextTableModel& figures() { return *m_figures; }
    TextTableModel& ranks() { return *m_ranks; }
    // The theory the table shows, as it stands.
    theory::Theory currentTheory() const;
    // Selects a theory of the list by name.
    void selectTheory(const QString& name);
    // Back-tests the table's theory over the range and shape; the window does it at every change.
    void recompute();
    void fit();
    void adopt();
    // Imports a file of the user's own numbers as 「自分の数値を取り込む…」 does once the file is
    // chosen; its columns become terms at once. False when it is refused (said to the user).
    bool importNumbers(const QString& path);
    // Time the last recomputation took, in milliseconds.
    double lastMillis() const { return m_lastMillis; }

private:
    void loadTheories(const QString& select);
    void showTheory(int row);
    void addTermRow(const theory::Term& term);
    void saveTheory();
    void newTheory();
    void removeTheory();
    bool loadData();
    // Asks what becomes of changes made in the table to the theory on display before it goes:
    // saved, dropped, or (false) the user stays with them.
    bool settleEdits();
    // The table shows its theory as saved: nothing to ask about when it goes.
    void markClean() { m_shown = -1; }

protected:
    void done(int result) override;

private:

    std::unique_ptr<HistoryStore> m_store;
    theory::Dataset m_data;
    std::vector<theory::Theory> m_theories;
    TextTableModel* m_figures = nullptr;
    TextTableModel* m_ranks = nullptr;
    bool m_filling = false;
    // The theory the table was filled with (its row), and the table's text then.
    int m_shown = -1;
    QString m_shownAs;
    double m_lastMillis = 0;
    // By theory: the weights 履歴から重みを推定 gave (or its file had, saved so) and the training
    // range. The theory stays fitted while its table holds those weights.
    struct FittedWeights
    {
        QString on;
        std::vector<double> weights;
    };
    std::map<QString, FittedWeights> m_fitted;
};

// Opens the window modally over the main window; returns when it is closed.
void ShowTheoryWindow(QWidget* parent);

} // namespace rfpro
