// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The data catalogue DataSiji_frm: the purchased race archives, newest first; a click on one
// imports that day after the user confirms. The archive under the cursor (and under the mouse,
// as a tooltip) is described by its date and venues; an empty archive folder is named, with a
// button that opens it.

#include "ui/forms/forms.h"
#include "core/progress.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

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
    // Over an empty list: where the archives go, and a button that opens that folder.
    QLabel* emptyText = nullptr;
    QPushButton* openFolder = nullptr;

    // "2002年1月5日（土）　中山・京都・小倉" for a row of the list; empty below the last archive.
    // Read from the archive once and kept.
    QString archiveSummary(int row);

    // Progress of the import, shown in the status panel and the progress bar.
    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    void setStatus(const QString& text) override;
    void processEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void seekFileLZH();
    bool refuseWhileBusy();

    void showArchiveSummary();
    void showProgressLine();

    QWidget* m_client = nullptr;
    bool m_busy = false;
    QHash<QString, QString> m_summaries;
};

} // namespace rfpro
