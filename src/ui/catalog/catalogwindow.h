// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The data catalogue DataSiji_frm: the purchased race archives, newest first; a click on one
// imports that day after the user confirms.

#include "ui/forms/forms.h"
#include "core/progress.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;

namespace rfpro {

class GridView;

class DataSiji_frm : public QDialog, public Form, public ImportProgress
{
    Q_OBJECT

public:
    explicit DataSiji_frm(QWidget* parent = nullptr);

    bool Form_Load() override;
    QWidget* clientArea() override { return m_client; }

    // Click on a row of the list (column, row from 1).
    void Spread1_Click(int col, int row);
    void syuryo_Click();

    QCheckBox* SSCheck1 = nullptr;
    GridView* Spread1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QLabel* panelText = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QString SelectedArchive;

    // Progress of the import, shown in the status panel and the progress bar.
    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    void setStatus(const QString& text) override;
    void processEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void seekFileLZH();
    bool refuseWhileBusy();

    QWidget* m_client = nullptr;
    bool m_busy = false;
};

} // namespace rfpro
