// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The customisation window frmCustam: one mark (level and points) for the horse, jockey,
// trainer or sire the race card hands it. Its level() is the level chosen; cancelling gives
// back the level the entry had.

#include "rating/custom.h"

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
    explicit frmCustam(const MarkTarget& target, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    std::array<QRadioButton*, 5> SSOption1{}; // index = level; 0 is "ランクなし"
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // キャンセル
    QPushButton* Command2 = nullptr; // 更新

    // キャンセル and Esc alike give back the level the entry had.
    void reject() override;

    // The level chosen, 0 (no level) to 4; after キャンセル the level the entry had.
    int level() const { return m_level; }

private:
    void chooseLevel(int level);
    void update();
    void cancel();

    MarkTarget m_target;
    int m_openedLevel = 0;
    int m_level = 0;
};

// Opens the window for the entry, centred and modal; returns the level chosen when it closes.
int ShowCustomisation(const MarkTarget& target, QWidget* parent = nullptr);

} // namespace rfpro
