// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settingswindow.h"

#include "core/appstate.h"
#include "core/messages.h"
#include "core/settings.h"
#include "print/paper.h"
#include "service/servicecommands.h"
#include "service/servicehttp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// The defaults the odds gap falls back to (analysis/oddsgap.h).
const QString kUnderratedDefault = u"1.5"_s;
// These defaults fill the boxes when the file has no value; check() still requires a positive
// number before anything is saved.
const QString kOverratedDefault = u"0.67"_s;

// Puts the field name in corner brackets before the text. For example, fieldMessage("接続先",
// "を入れてください。") gives 「接続先」を入れてください。
QString fieldMessage(const QString& field, const QString& what)
{
    return u"「"_s + field + u"」"_s + what;
}

} // namespace

Settei_frm::Settei_frm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"Settei_frm"_s);
    setWindowTitle(u"設定"_s);

    // The boxes start from the values already saved, so OK without edits writes back the same
    // text.
    const ServiceSettings service = ReadServiceSettings();
    txtHost = new QLineEdit(service.host, this);
    txtHost->setObjectName(u"txtHost"_s);
    txtHost->setPlaceholderText(u"ホスト名[:ポート]"_s);
    txtCaFile = new QLineEdit(service.caFile, this);
    txtCaFile->setObjectName(u"txtCaFile"_s);
    txtCaFile->setPlaceholderText(u"PEM ファイル（空欄：システムの認証局のみ）"_s);
    cmdCaFile = new QPushButton(u"参照(&B)…"_s, this);
    cmdCaFile->setObjectName(u"cmdCaFile"_s);
    txtProxy = new QLineEdit(service.proxy, this);
    txtProxy->setObjectName(u"txtProxy"_s);
    txtProxy->setPlaceholderText(u"空欄：システムの設定、none：使わない、ホスト:ポート"_s);
    txtTimeout = new QLineEdit(service.timeout, this);
    txtTimeout->setObjectName(u"txtTimeout"_s);
    txtTimeout->setPlaceholderText(u"30"_s);
    cmdTest = new QPushButton(u"接続テスト(&T)"_s, this);
    cmdTest->setObjectName(u"cmdTest"_s);
    lblTest = new QLabel(this);
    lblTest->setObjectName(u"lblTest"_s);
    lblTest->setWordWrap(true);
    lblTest->setTextFormat(Qt::PlainText);

    // ReadSetting receives the default as its fallback, and the value is shown as text exactly as
    // read.
    txtUnderrated = new QLineEdit(ReadSetting(u"Analysis"_s, u"UnderratedRatio"_s, kUnderratedDefault), this);
    txtUnderrated->setObjectName(u"txtUnderrated"_s);
    txtUnderrated->setToolTip(u"実際の単勝オッズが予想オッズのこの倍数以上で、総合順位が4位以内の馬を「妙味あり」とします"_s);
    txtOverrated = new QLineEdit(ReadSetting(u"Analysis"_s, u"OverratedRatio"_s, kOverratedDefault), this);
    txtOverrated->setObjectName(u"txtOverrated"_s);
    txtOverrated->setToolTip(u"実際の単勝オッズが予想オッズのこの倍数以下で、総合順位が8位以下の馬を「過剰人気」とします"_s);

    cboPaper = new QComboBox(this);
    cboPaper->setObjectName(u"cboPaper"_s);
    // The combo lists kPaperSizes in order. setCurrentText picks the saved paper, and a name not
    // in the list leaves the first item selected.
    for (PaperSize paper : kPaperSizes)
        cboPaper->addItem(PaperName(paper));
    cboPaper->setCurrentText(PaperName(ReadPaperSize()));

    lblAppFolder = new QLabel(QDir::toNativeSeparators(gAppPath), this);
    lblAppFolder->setObjectName(u"lblAppFolder"_s);
    lblAppFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* settingsFile = new QLabel(QDir::toNativeSeparators(SettingsFilePath()), this);
    settingsFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmdOk = new QPushButton(u"OK"_s, this);
    cmdOk->setObjectName(u"cmdOk"_s);
    // Return goes to OK, and so through accept() and its checks.
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(u"キャンセル"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    // autoDefault is turned off on the other buttons so that focusing one does not make it the
    // target of Return.
    cmdCancel->setAutoDefault(false);
    cmdTest->setAutoDefault(false);
    cmdCaFile->setAutoDefault(false);

    auto* serviceBox = new QGroupBox(u"IPAT情報サービス"_s, this);
    auto* serviceForm = new QFormLayout(serviceBox);
    serviceForm->addRow(u"接続先(&H)"_s, txtHost);
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(txtCaFile, 1);
    caRow->addWidget(cmdCaFile);
    // A separate label is needed because this row holds a layout, not a single widget; the buddy
    // lets the &C shortcut focus the text box.
    auto* caLabel = new QLabel(u"証明書ファイル(&C)"_s, serviceBox);
    caLabel->setBuddy(txtCaFile);
    serviceForm->addRow(caLabel, caRow);
    serviceForm->addRow(u"プロキシ(&X)"_s, txtProxy);
    serviceForm->addRow(u"タイムアウト（秒）(&I)"_s, txtTimeout);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(cmdTest);
    testRow->addWidget(lblTest, 1);
    serviceForm->addRow(testRow);

    auto* analysisBox = new QGroupBox(u"妙味馬の判定"_s, this);
    auto* analysisForm = new QFormLayout(analysisBox);
    analysisForm->addRow(u"妙味あり：実オッズ÷予想オッズ 以上(&U)"_s, txtUnderrated);
    analysisForm->addRow(u"過剰人気：実オッズ÷予想オッズ 以下(&V)"_s, txtOverrated);

    auto* printBox = new QGroupBox(u"印刷"_s, this);
    auto* printForm = new QFormLayout(printBox);
    printForm->addRow(u"用紙(&P)"_s, cboPaper);

    auto* folderBox = new QGroupBox(u"フォルダ"_s, this);
    auto* folderForm = new QFormLayout(folderBox);
    folderForm->addRow(u"アプリケーションフォルダ"_s, lblAppFolder);
    folderForm->addRow(u"設定ファイル"_s, settingsFile);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(serviceBox);
    layout->addWidget(analysisBox);
    layout->addWidget(printBox);
    layout->addWidget(folderBox);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(cmdCaFile, &QPushButton::clicked, this, &Settei_frm::chooseCaFile);
    connect(cmdTest, &QPushButton::clicked, this, &Settei_frm::testConnection);
    // Connects to the override, so a click runs check() before anything is written.
    connect(cmdOk, &QPushButton::clicked, this, &Settei_frm::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &Settei_frm::reject);
}

QString Settei_frm::check() const
{
    // The same shapes the service and the odds gap accept when they read the file.
    const QString host = txtHost->text().trimmed();
    // Two accepted shapes: a name of letters, digits, dots and hyphens, or a bracketed address of
    // hex digits, colons and dots; either may end in a colon and 1 to 5 digits.
    // "ipat.example.jp:8443" and "[::1]:443" match, "host:" does not.
    static const QRegularExpression hostShape(
        u"^[A-Za-z0-9.\\-]+(:[0-9]{1,5})?$|^\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?$"_s);
    // An empty host is allowed when saving; only testConnection demands one.
    if (!host.isEmpty() && !hostShape.match(host).hasMatch())
        return fieldMessage(u"接続先"_s, u"はホスト名と、必要ならコロンとポート番号だけで書いてください（例 ipat.example.jp:8443）。"_s);
    const QString caFile = txtCaFile->text().trimmed();
    // A relative path is resolved by QFileInfo against the current directory.
    if (!caFile.isEmpty() && !QFileInfo(caFile).isFile())
        return fieldMessage(u"証明書ファイル"_s, u"のファイル「"_s + caFile + u"」が見つかりません。"_s);
    const QString proxy = txtProxy->text().trimmed();
    static const QRegularExpression proxyShape(u"^[A-Za-z0-9.\\-]+:[0-9]{1,5}$"_s);
    // "none" is accepted in any case, such as "NONE". Any other value needs a port, so
    // "proxy.local" alone is refused.
    if (!proxy.isEmpty() && proxy.compare(u"none"_s, Qt::CaseInsensitive) != 0 && !proxyShape.match(proxy).hasMatch())
        return fieldMessage(u"プロキシ"_s, u"は空欄（システムの設定）、none（使わない）、またはホスト名:ポート番号で書いてください。"_s);
    const QString timeout = txtTimeout->text().trimmed();
    bool ok = false;
    const int seconds = timeout.toInt(&ok);
    // "45" passes. "0", "601" and "1.5" are refused, the last because toInt fails on it. An empty
    // box passes and means 30 seconds.
    if (!timeout.isEmpty() && (!ok || seconds < 1 || seconds > 600))
        return fieldMessage(u"タイムアウト（秒）"_s, u"には 1 から 600 までの整数を入れてください（空欄は 30 秒）。"_s);
    // Checked in this order, so when both ratios are wrong the 妙味あり message is the one shown.
    const struct
    {
        QLineEdit* edit;
        const char16_t* field;
    } ratios[] = {{txtUnderrated, u"妙味あり"}, {txtOverrated, u"過剰人気"}};
    for (const auto& r : ratios) {
        const double value = r.edit->text().trimmed().toDouble(&ok);
        if (!ok || value <= 0)
            return fieldMessage(QString::fromUtf16(r.field), u"の倍率には正の数を入れてください（例 1.5）。"_s);
    }
    return {};
}

void Settei_frm::accept()
{
    const QString problem = check();
    if (!problem.isEmpty()) {
        ShowMessage(problem, u"設定"_s, MsgIcon::Warning);
        return;
    }
    // The service fields go to SaveServiceSettings as typed, untrimmed, while the ratios are
    // trimmed before they are written.
    SaveServiceSettings({txtHost->text(), txtCaFile->text(), txtProxy->text(), txtTimeout->text()});
    WriteSetting(u"Analysis"_s, u"UnderratedRatio"_s, txtUnderrated->text().trimmed());
    WriteSetting(u"Analysis"_s, u"OverratedRatio"_s, txtOverrated->text().trimmed());
    // PaperFromName gives an empty optional for a name it does not know, and then the saved paper
    // stays as it was.
    if (const auto paper = PaperFromName(cboPaper->currentText()))
        SavePaperSize(*paper);
    // The dialog closes only after every value has been written.
    QDialog::accept();
}

void Settei_frm::testConnection()
{
    // Uses the same checks as OK, and also requires a host, since a test needs something to
    // connect to.
    QString message = check();
    if (message.isEmpty() && txtHost->text().trimmed().isEmpty())
        message = fieldMessage(u"接続先"_s, u"を入れてください。"_s);
    if (message.isEmpty()) {
        lblTest->setText(u"接続中…"_s);
        cmdTest->setEnabled(false);
        // The button stays disabled and the wait cursor shows for as long as TestServiceConnection
        // runs; it tests the values in the boxes, saved or not.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TestServiceConnection({txtHost->text(), txtCaFile->text(), txtProxy->text(), txtTimeout->text()}, message);
        QApplication::restoreOverrideCursor();
        cmdTest->setEnabled(true);
    }
    // Replaces the "接続中…" text with either the check's message or whatever message holds once the
    // test has run.
    lblTest->setText(message);
}

void Settei_frm::chooseCaFile()
{
    // The file dialog opens at the current entry, or at the home folder when the box is empty.
    const QString start = txtCaFile->text().trimmed().isEmpty() ? QDir::homePath() : txtCaFile->text().trimmed();
    const QString file = QFileDialog::getOpenFileName(this, u"証明書ファイル（PEM）"_s, start,
                                                      u"証明書 (*.pem *.crt);;すべてのファイル (*)"_s);
    if (!file.isEmpty())
        txtCaFile->setText(QDir::toNativeSeparators(file));
}

void ShowSettings(QWidget* parent)
{
    // The window lives on the stack; exec() runs it modally, and it is destroyed when the user
    // closes it.
    Settei_frm window(parent);
    window.exec();
}

} // namespace rfpro
