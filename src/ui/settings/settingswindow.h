// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window 設定 (Settei_frm): everything the settings file holds for the service ([Service]
// Host, CaFile, Proxy, Timeout, with 接続テスト), the odds gap ([Analysis] UnderratedRatio,
// OverratedRatio) and the printed card ([Print] Paper), and the application folder in use.
// OK checks every field and names the first wrong one; nothing is written until all are right.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rfpro {

class Settei_frm : public QDialog
{
    Q_OBJECT

public:
    explicit Settei_frm(QWidget* parent = nullptr);

    QLineEdit* txtHost = nullptr;
    QLineEdit* txtCaFile = nullptr;
    QPushButton* cmdCaFile = nullptr;
    QLineEdit* txtProxy = nullptr;
    QLineEdit* txtTimeout = nullptr;
    QPushButton* cmdTest = nullptr;
    QLabel* lblTest = nullptr;
    QLineEdit* txtUnderrated = nullptr;
    QLineEdit* txtOverrated = nullptr;
    QComboBox* cboPaper = nullptr;
    QLabel* lblAppFolder = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The first wrong field's message, or empty when every field can be saved.
    QString check() const;
    // Checks, then writes the settings and closes; a wrong field is reported and keeps the window.
    void accept() override;
    // 接続テスト with the values in the window (saved or not).
    void testConnection();

private:
    void chooseCaFile();
};

// Opens the window modally over `parent`.
void ShowSettings(QWidget* parent);

} // namespace rfpro
