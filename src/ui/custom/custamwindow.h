// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The customisation window frmCustam: one mark (level and points) for the horse, jockey,
// trainer or sire named in gCustKubun, gCustCode and gCustName. It leaves the level chosen
// in gCustLevel; cancelling gives back the level the entry had.

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rfpro {

class frmCustam : public QDialog
{
    Q_OBJECT

public:
    explicit frmCustam(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    std::array<QRadioButton*, 5> SSOption1{}; // index = level; 0 is "ランクなし"
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // キャンセル
    QPushButton* Command2 = nullptr; // 更新

    // キャンセル and Esc alike give back the level the entry had.
    void reject() override;

private:
    void chooseLevel(int level);
    void update();
    void cancel();

    int m_openedLevel = 0;
};

// Opens the window for the entry in the hand-over variables, centred and modal; returns when closed.
void ShowCustomisation(QWidget* parent = nullptr);

} // namespace rfpro
