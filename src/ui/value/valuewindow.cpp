// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/value/valuewindow.h"

#include "ui/forms/forms.h"

#include "core/messages.h"
#include "db/database.h"
#include "ui/grid/gridview.h"
#include "ui/grid/gridviewhelpers.h"
#include "ui/value/valuegrid.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QHideEvent>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rfpro {

// Qt::Window makes this a separate top-level window even with a parent; Escape closes it.
ValueList_frm::ValueList_frm(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(u"ValueList_frm"_s);
    setWindowTitle(u"妙味馬一覧"_s);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPointSizeF(9.75);
    setFont(font);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(u"lblSummary"_s);
    lblSummary->setTextFormat(Qt::PlainText);
    chkAll = new QCheckBox(u"全馬を表示"_s, this);
    chkAll->setObjectName(u"chkAll"_s);
    cmdRefresh = new QPushButton(u"更新"_s, this);
    cmdRefresh->setObjectName(u"cmdRefresh"_s);
    grdValue = new GridView(this);
    grdValue->setObjectName(u"grdValue"_s);
    grdValue->setColumnHeaderVisible(false);
    grdValue->setRowHeaderVisible(false);
    DesignValueGrid(*grdValue->cellModel());
    // The title row is locked over the nine list columns only; refresh widens the lock to every
    // row after each fill.
    SetSpreadLocked(*grdValue, 1, kValueColumns, 1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(lblSummary, 1);
    top->addWidget(chkAll);
    top->addWidget(cmdRefresh);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdValue, 1);

    connect(cmdRefresh, &QPushButton::clicked, this, &ValueList_frm::refresh);
    // Toggling the box refills the list at once, without pressing 更新.
    connect(chkAll, &QCheckBox::toggled, this, &ValueList_frm::refresh);
    connect(grdValue, &GridView::cellClicked, this, &ValueList_frm::cellClicked);
    resize(600, 450);
}

void ValueList_frm::refresh()
{
    std::vector<ValueRunner> day;
    try {
        day = DayValueList(ReadGapThresholds());
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
    }
    // The shown runners are kept so that a clicked row can be mapped back to its runner.
    m_shown = ShownValueRunners(day, chkAll->isChecked());
    CellModel& grid = *grdValue->cellModel();
    FillValueGrid(grid, m_shown);
    // This is redone after each fill because the row count changes with the runners shown.
    SetSpreadLocked(*grdValue, 1, kValueColumns, 1, grid.maxRows());
    lblSummary->setText(ValueSummary(day));
}

void ValueList_frm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The list is refreshed each time the window becomes active, so odds fetched in the main
    // window appear on return.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void ValueList_frm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The position is saved only when the program hides the window, as on close, not on hides the
    // window system sends.
    if (!event->spontaneous())
        SaveFormPosition(this);
}

void ValueList_frm::cellClicked(int, int row)
{
    // Grid row 2 holds the first runner; clicks on the title row or past the list are ignored.
    const int index = row - 2;
    if (index < 0 || index >= int(m_shown.size()))
        return;
    const ValueRunner& r = m_shown[std::size_t(index)];
    Q_EMIT raceChosen(r.venue, r.race);
}

} // namespace rfpro
