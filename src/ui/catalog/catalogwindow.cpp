// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/catalog/catalogwindow.h"

#include "core/appstate.h"
#include "core/messages.h"
#include "import/dayimport.h"
#include "rating/ranking.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/gridview.h"
#include "ui/grid/gridviewhelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QUrl>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {
// This is the number of rows in the list. Archives beyond it are not shown.
constexpr int kListRows = 500;
}

// The constructor only creates the widgets and connects them. Colours, the list's contents and the
// positions are all set in Form_Load.
DataSiji_frm::DataSiji_frm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"DataSiji_frm"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new QMenuBar(this);
    QAction* back = menu->addAction(u"戻る(&M)"_s);
    back->setObjectName(u"syuryo"_s);
    // The menu's back item goes through syuryo_Click, which refuses while an import is running.
    connect(back, &QAction::triggered, this, &DataSiji_frm::syuryo_Click);
    layout->setMenuBar(menu);

    m_client = new QWidget(this);
    m_client->setAutoFillBackground(true);
    layout->addWidget(m_client);

    SSCheck1 = new QCheckBox(u"加算処理をする"_s, m_client);
    SSCheck1->setObjectName(u"SSCheck1"_s);

    Spread1 = new GridView(m_client);
    Spread1->setObjectName(u"Spread1"_s);
    Spread1->setColumnHeaderVisible(false);
    Spread1->setRowHeaderVisible(false);
    connect(Spread1, &GridView::cellClicked, this, &DataSiji_frm::Spread1_Click);
    // Return or Space on the day the cursor is on imports it, as a click does.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)}) {
        // Each shortcut works only while the grid has focus. It passes column 1 because the list
        // has a single column.
        auto* shortcut = new QShortcut(key, Spread1, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QModelIndex current = Spread1->currentIndex();
            if (current.isValid())
                Spread1_Click(1, CellModel::rowOf(current));
        });
    }

    // Tooltip events are delivered to the viewport, not to the view, so the filter is installed
    // there.
    Spread1->viewport()->installEventFilter(this);

    emptyText = new QLabel(m_client);
    emptyText->setObjectName(u"emptyText"_s);
    emptyText->setWordWrap(true);
    emptyText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    emptyText->setAutoFillBackground(true);
    emptyText->hide();
    openFolder = new QPushButton(u"フォルダを開く(&F)"_s, m_client);
    openFolder->setObjectName(u"openFolder"_s);
    openFolder->hide();
    connect(openFolder, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(RaceArchiveFolder()));
    });

    SSPanel1 = new QFrame(m_client);
    SSPanel1->setObjectName(u"SSPanel1"_s);
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    panelText = new QLabel(SSPanel1);
    panelText->setObjectName(u"SSPanel1Text"_s);
    panelText->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(SSPanel1);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setTextVisible(false);
}

bool DataSiji_frm::Form_Load()
{
    // Clears gNeedReload each time the dialog loads. The method always returns true.
    gNeedReload = false;
    setWindowTitle(u"出馬表読込"_s);
    QPalette blue = m_client->palette();
    blue.setColor(QPalette::Window, QColor(0, 64, 128));
    blue.setColor(QPalette::WindowText, Qt::white);
    m_client->setPalette(blue);
    QPalette panel = SSPanel1->palette();
    panel.setColor(QPalette::Window, QColor(192, 192, 192));
    panel.setColor(QPalette::WindowText, Qt::black);
    SSPanel1->setPalette(panel);

    CellModel& list = *Spread1->cellModel();
    list.setMaxCols(1);
    list.setMaxRows(kListRows);
    // All kListRows cells are coloured, empty ones included, so the area below the last archive
    // has the same background.
    ColorCells(list, 1, 1, 1, kListRows, RGB(0, 0, 0), RGB(238, 238, 238));
    // Newest first; with more archives than rows, the newest ones are listed.
    const QStringList names = ListRaceArchives();
    for (int k = 0; k < names.size() && k < kListRows; ++k)
        SetCellText(list, 1, k + 1, names[k]);
    SetSpreadLayout(u"DataSiji_frm"_s, *Spread1, false);
    PlaceControl(SSCheck1, 2040, 240, 180, 90, 0);
    PlaceControl(Spread1, 2235, 6390, 135, 405, 11);
    // The one column fills the list up to its scroll bar, whatever the font's digits.
    Spread1->fitColumns(1, 1, Spread1->width() - 2 * Spread1->frameWidth()
                                  - Spread1->verticalScrollBar()->sizeHint().width());
    SetSpreadLocked(*Spread1, 1, 1, 1, kListRows);
    // The panel describes the day under the cursor as it moves.
    connect(Spread1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_busy)
            showArchiveSummary();
    });
    // The newest day is under the cursor, so Return imports it at once.
    Spread1->setCurrentIndex(list.cellIndex(1, 1));
    Spread1->setFocus();
    PlaceControl(SSPanel1, 2430, 555, 45, 6930, 0);
    panelText->setGeometry(4, 2, SSPanel1->width() - 8, 16);
    PlaceControlInFrame(ProgressBar1, 2235, 210, 90, 270, 0);
    // Without archives, a note and the open-folder button cover the list's area. Focus moves to
    // the button, so Return opens the folder.
    if (names.isEmpty()) {
        // Nothing to list: say where the purchased archives go, over the empty list.
        emptyText->setText(u"購入したデータがありません。\n\n開催日の hbYYMMDD.LZH と jYYMMDD.LZH を次のフォルダに"
                           "置いてから、もう一度開いてください。\n\n"_s
                           + RaceArchiveFolder());
        QPalette note = emptyText->palette();
        note.setColor(QPalette::Window, QColor(238, 238, 238));
        note.setColor(QPalette::WindowText, Qt::black);
        emptyText->setPalette(note);
        emptyText->setMargin(6);
        const QRect list = Spread1->geometry();
        const int button = openFolder->sizeHint().height();
        // The note leaves the button's height plus 8 pixels free. Since bottom() is y + height −
        // 1, the button ends exactly at the list's lower edge. For example, y 10, height 100 and a
        // 24-pixel button give a note from 10 to 77 and a button from 86 to 109.
        emptyText->setGeometry(list.x(), list.y(), list.width(), list.height() - button - 8);
        openFolder->setGeometry(list.x(), list.bottom() - button + 1, list.width(), button);
        emptyText->show();
        openFolder->show();
        emptyText->raise();
        openFolder->raise();
        openFolder->setFocus();
    } else {
        showArchiveSummary();
    }
    return true;
}

// Summaries are kept by archive name, so each archive is read at most once, whatever
// RaceArchiveSummary returned. A row with no name gives an empty text and is not cached.
QString DataSiji_frm::archiveSummary(int row)
{
    const QString name = GetCellText(*Spread1->cellModel(), 1, row);
    if (name.isEmpty())
        return {};
    auto found = m_summaries.constFind(name);
    if (found == m_summaries.constEnd())
        found = m_summaries.insert(name, RaceArchiveSummary(name));
    return *found;
}

void DataSiji_frm::showArchiveSummary()
{
    const QModelIndex current = Spread1->currentIndex();
    const QString summary = current.isValid() ? archiveSummary(CellModel::rowOf(current)) : QString();
    // The narrow panel takes the date and the venues on two lines while no import needs its bar.
    ProgressBar1->hide();
    panelText->setGeometry(4, 2, SSPanel1->width() - 8, SSPanel1->height() - 4);
    // The cached summary is copied, and each full-width space becomes a line break. The date and
    // the venues therefore fall on separate lines.
    panelText->setText(QString(summary).replace(u"　"_s, u"\n"_s));
}

void DataSiji_frm::showProgressLine()
{
    // Only the first progress call after a summary shrinks the label to one line and shows the
    // bar. Later calls change nothing here.
    if (ProgressBar1->isHidden()) {
        panelText->setGeometry(4, 2, SSPanel1->width() - 8, 16);
        ProgressBar1->show();
    }
}

bool DataSiji_frm::eventFilter(QObject* watched, QEvent* event)
{
    // Only tooltip events on the grid's viewport are handled; everything else goes to QDialog.
    if (watched != Spread1->viewport() || event->type() != QEvent::ToolTip)
        return QDialog::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = Spread1->indexAt(help->pos());
    const QString text = index.isValid() ? archiveSummary(CellModel::rowOf(index)) : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, Spread1->viewport(), Spread1->visualRect(index));
    // Returns true even after hiding the tip, so the default tooltip handling never runs for the
    // viewport.
    return true;
}

void DataSiji_frm::Spread1_Click(int col, int row)
{
    if (refuseWhileBusy())
        return;
    // The check box is read into gUseMyPoints on every click that is not refused while busy. This
    // happens before the row is checked, so even a click below the last archive stores it.
    gUseMyPoints = SSCheck1->isChecked();
    Q_UNUSED(col)
    SelectedArchive = GetCellText(*Spread1->cellModel(), 1, row);
    if (SelectedArchive.isEmpty())
        return;
    // When AcceptRaceArchive refuses the archive, nothing more happens here.
    if (!AcceptRaceArchive(SelectedArchive))
        return;
    seekFileLZH();
}

void DataSiji_frm::seekFileLZH()
{
    const QString question = SelectedArchive + u"　データの表示を行います。\nよろしいですか？\n"_s;
    if (ShowMessage(question, u"データ表示確認"_s, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // ImportDay reports through this dialog's progress methods and processEvents, so clicks, Esc
    // and close requests arrive during the import. m_busy makes refuseWhileBusy turn them away.
    m_busy = true;
    const DayImportResult result = ImportDay(SelectedArchive, *this);
    m_busy = false;
    // Every result except Failed closes the dialog as accepted.
    if (result != DayImportResult::Failed) {
        accept();
        QApplication::processEvents();
    }
}

bool DataSiji_frm::refuseWhileBusy()
{
    if (!m_busy)
        return false;
    // The refusal is shown through setStatus, which also switches the panel to its progress
    // layout.
    setStatus(u"読込み中です。終わるまでお待ちください。"_s);
    return true;
}

void DataSiji_frm::syuryo_Click()
{
    if (refuseWhileBusy())
        return;
    QDialog::reject();
}

void DataSiji_frm::reject()
{
    // Esc comes here, the title bar's close box reaches closeEvent, and the menu reaches
    // syuryo_Click. Each path checks for a running import.
    if (!refuseWhileBusy())
        QDialog::reject();
}

void DataSiji_frm::closeEvent(QCloseEvent* event)
{
    if (refuseWhileBusy())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void DataSiji_frm::setRange(int minimum, int maximum)
{
    showProgressLine();
    ProgressBar1->setRange(minimum, maximum);
}

void DataSiji_frm::setValue(int value)
{
    showProgressLine();
    ProgressBar1->setValue(value);
}

void DataSiji_frm::setStatus(const QString& text)
{
    showProgressLine();
    panelText->setText(text);
}

void DataSiji_frm::processEvents()
{
    // ImportDay calls this between steps so the window keeps repainting and the busy refusals can
    // be handled.
    QApplication::processEvents();
}

} // namespace rfpro
