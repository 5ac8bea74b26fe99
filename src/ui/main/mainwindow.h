#pragma once

// The main window MAIN_FRM: one imported meeting day, venue by venue and race by race.
// This file owns the window's life cycle (Load, Activate, Unload, exit and help);
// navigation, the race card, payouts and the service commands hang off the hooks below.

#include "app/forms.h"

#include <QMainWindow>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace rfpro {

class GridView;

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

public Q_SLOTS:
    void syuryo_Click();
    void HELP_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void placeControls();
    // Reload of the day: meeting date, venues, the service's venue table, first venue.
    void reloadDay();
    void Form_Unload();

    QWidget* m_client = nullptr;
    bool m_unloaded = false;
};

// The one main window while it exists.
extern MAIN_FRM* gMainForm;

} // namespace rfpro
