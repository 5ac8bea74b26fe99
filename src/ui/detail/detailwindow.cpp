// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/detailwindow.h"

#include "core/messages.h"
#include "db/store.h"
#include "ui/detail/breakdownpanel.h"
#include "ui/detail/horsegrids.h"
#include "ui/detail/horseview.h"
#include "ui/grid/gridview.h"
#include "ui/grid/gridviewhelpers.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// A grid whose cell borders take a colour of their own. With `blockRows`, column 1 is drawn
// as one cell per block of that many rows, so that its one-character labels read as a unit.
class LinedGrid final : public GridView
{
public:
    LinedGrid(ColorRef lineColor, int blockRows, QWidget* parent)
        : GridView(parent)
        , m_line(ToQColor(lineColor))
        , m_blockRows(blockRows)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        GridView::paintEvent(event);
        const CellModel* cells = cellModel();
        if (!cells || cells->maxCols() == 0 || cells->maxRows() == 0)
            return;
        QPainter painter(viewport());
        const int lastCol = cells->maxCols() - 1;
        const int lastRow = cells->maxRows() - 1;
        const int right = columnViewportPosition(lastCol) + columnWidth(lastCol) - 1;
        const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow) - 1;
        // The view draws its grid line on the last pixel of every column and row.
        painter.setPen(m_line);
        for (int col = 0; col <= lastCol; ++col) {
            if (isColumnHidden(col))
                continue;
            const int x = columnViewportPosition(col) + columnWidth(col) - 1;
            painter.drawLine(x, 0, x, bottom);
        }
        for (int row = 0; row <= lastRow; ++row) {
            if (isRowHidden(row))
                continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.drawLine(0, y, right, y);
            if (m_blockRows > 0 && (row + 1) % m_blockRows != 0 && !isColumnHidden(0)) {
                const QColor back = cells->data(cells->cellIndex(1, row + 1), Qt::BackgroundRole).value<QColor>();
                painter.fillRect(columnViewportPosition(0), y, columnWidth(0) - 1, 1, back);
            }
        }
    }

private:
    QColor m_line;
    int m_blockRows;
};

void setTextColors(QLabel* label, const QColor& text, const QColor& background = QColor())
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        p.setColor(QPalette::Window, background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(p);
}

GridView* makeGrid(QWidget* parent, const QString& name, ColorRef lineColor = kKeepColor, int blockRows = 0)
{
    GridView* grid = lineColor == kKeepColor ? new GridView(parent) : new LinedGrid(lineColor, blockRows, parent);
    grid->setObjectName(name);
    grid->setColumnHeaderVisible(false);
    grid->setRowHeaderVisible(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFont(QFont(u"ＭＳ Ｐ明朝"_s));
    return grid;
}

// Keeps a grid that sizes itself to its rows and columns inside its placed box and inside the
// client area. The fonts here have wider digits than the ones the layouts were measured in,
// so the width unit shrinks until the columns fit the placed width (each column may round up
// half a pixel); and the placed past-race and statistics grids reach below the client area,
// so their rows shrink until all of them show.
void fitGrid(GridView& grid, const QRect& placed, const QSize& clientSize)
{
    CellModel& cells = *grid.cellModel();
    const int frame = 2 * grid.frameWidth();
    // These grids hide no column, so the first visibleCols() columns are the shown ones.
    const int lastCol = cells.visibleCols() > 0 ? std::min(cells.visibleCols(), cells.maxCols()) : cells.maxCols();
    grid.fitColumns(1, lastCol, placed.width() - frame);

    int rows = 0;
    int pixels = 0;
    for (int row = 1; row <= cells.maxRows(); ++row) {
        if (!cells.isRowHidden(row) && (cells.visibleRows() == 0 || rows < cells.visibleRows())) {
            pixels += GridView::rowUnitsToPixels(cells.rowHeight(row));
            ++rows;
        }
    }
    const int height = std::min(placed.height(), clientSize.height() - placed.y()) - frame;
    if (rows == 0 || pixels <= height)
        return;
    // A row height in points from whole pixels (3 points make 4 pixels).
    const double rowUnits = (height / rows) * 3.0 / 4.0;
    RedrawSuspender quiet(cells);
    for (int row = 1; row <= cells.maxRows(); ++row)
        cells.setRowHeight(row, std::min(cells.rowHeight(row), rowUnits));
}

// Runs a handler; a failing query is reported instead of ending the program.
template <typename Handler>
bool guarded(Handler handler)
{
    try {
        handler();
        return true;
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
        return false;
    }
}

} // namespace

UMADTL_frm::UMADTL_frm(const RaceSelection& runner, QWidget* parent)
    : QMainWindow(parent)
    , m_selection(runner)
{
    setObjectName(u"UMADTL_frm"_s);
    setWindowTitle(u"競走馬詳細情報"_s);
    // Fixed single border without control box: "戻る(M)" is the way out.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    QAction* back = menuBar()->addAction(u"戻る(M)"_s);
    back->setObjectName(u"modoru"_s);
    // The caption shows (M) without marking it, so Alt+M is given here, and Esc as in any window
    // that closes.
    back->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_M), QKeySequence(Qt::Key_Escape)});
    connect(back, &QAction::triggered, this, &UMADTL_frm::modoru_Click);
    QAction* breakdown = menuBar()->addAction(u"内訳(&U)"_s);
    breakdown->setObjectName(u"uchiwake"_s);
    breakdown->setCheckable(true);
    connect(breakdown, &QAction::toggled, this, &UMADTL_frm::uchiwake_Click);

    m_client = new QWidget(this);
    m_client->setObjectName(u"client"_s);
    m_client->setAutoFillBackground(true);
    QPalette p = m_client->palette();
    p.setColor(QPalette::Window, QColor(64, 0, 64));
    m_client->setPalette(p);
    setCentralWidget(m_client);
    buildControls();
}

UMADTL_frm::~UMADTL_frm() = default;

void UMADTL_frm::buildControls()
{
    QWidget* c = m_client;
    Label2 = new QLabel(c);
    Label2->setObjectName(u"Label2"_s);
    QFont nameFont(u"ＭＳ 明朝"_s);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    Label2->setFont(nameFont);
    Label2->setTextFormat(Qt::PlainText);
    setTextColors(Label2, QColor(0, 255, 0));

    Label1 = new QLabel(c);
    Label1->setObjectName(u"Label1"_s);
    Label1->setFont(QFont(u"ＭＳ Ｐ明朝"_s));
    Label1->setTextFormat(Qt::PlainText);
    setTextColors(Label1, Qt::white, Qt::black);

    Spread1 = makeGrid(c, u"Spread1"_s, kProfileLineColor);
    Spread3 = makeGrid(c, u"Spread3"_s);
    Spread2 = makeGrid(c, u"Spread2"_s, kPastRaceLineColor, 4);
    QFont bold = Spread2->font();
    bold.setBold(true);
    Spread2->setFont(bold);
    vaSpread2 = makeGrid(c, u"vaSpread2"_s);
    vaSpreadBt = makeGrid(c, u"vaSpreadBt"_s, kButtonLineColor);

    DesignProfileGrid(*Spread1->cellModel());
    DesignTrainingGrid(*Spread3->cellModel());
    DesignPastRaceGrid(*Spread2->cellModel());
    DesignTotalsGrid(*vaSpread2->cellModel());
    DesignRunnerButtons(*vaSpreadBt->cellModel());
    m_view = std::make_unique<HorseView>(*Spread1->cellModel(), *Spread3->cellModel(), *Spread2->cellModel(),
                                         *vaSpread2->cellModel());
    connect(vaSpreadBt, &GridView::buttonClicked, this, &UMADTL_frm::vaSpreadBt_ButtonClicked);

    pnlUchiwake = new QWidget(c);
    pnlUchiwake->setObjectName(u"pnlUchiwake"_s);
    pnlUchiwake->setAutoFillBackground(true);
    pnlUchiwake->hide();
    lblUchiwake = new QLabel(pnlUchiwake);
    lblUchiwake->setObjectName(u"lblUchiwake"_s);
    lblUchiwake->setTextFormat(Qt::PlainText);
    QFont headingFont(u"ＭＳ Ｐ明朝"_s);
    headingFont.setBold(true);
    lblUchiwake->setFont(headingFont);
    setTextColors(lblUchiwake, Qt::white);
    grdUchiwake = makeGrid(pnlUchiwake, u"grdUchiwake"_s, kProfileLineColor);
    DesignBreakdownGrid(*grdUchiwake->cellModel());
}

bool UMADTL_frm::Form_Load()
{
    return guarded([this] {
        PlaceControl(Spread1, 9195, 705, 240, 540, 9);
        PlaceControl(Spread2, 9195, 4815, 240, 2160, 10);
        PlaceControl(vaSpread2, 3840, 4815, 9495, 2160, 10);
        PlaceControl(Spread3, 9195, 705, 240, 1230, 9);
        const QSize client = ClientSizeFor(objectName());
        for (GridView* grid : {Spread1, Spread2, vaSpread2}) {
            const QRect placed = grid->geometry();
            SetSpreadLayout(u"UMADTL_frm"_s, *grid, true);
            fitGrid(*grid, placed, client);
        }
        PlaceControl(Label2, 3865, 345, 330, 150, 14);
        PlaceControl(Label1, 9135, 225, 270, 1920, 9);
        SetSpreadLocked(*Spread1, 1, 8, 1, 3);
        SetSpreadLocked(*Spread3, 1, 16, 1, 3);
        SetSpreadLocked(*Spread2, 1, 8, 1, 20);
        SetSpreadLocked(*vaSpread2, 1, 3, 1, 20);
        read_uma();
        PlaceControl(vaSpreadBt, 6765, 300, 6525, 135, 10);
        SetSpreadLocked(*vaSpreadBt, 1, kRunnerButtons, 1, 1);
        SetRunnerButtons(*vaSpreadBt->cellModel(), m_selection);
        // The page covers everything below the name and the runner buttons.
        const int top = Spread1->geometry().top();
        pnlUchiwake->setGeometry(0, top, client.width(), client.height() - top);
        lblUchiwake->setGeometry(Spread1->geometry().left(), 0, client.width() - 2 * Spread1->geometry().left(), 20);
        grdUchiwake->setGeometry(Spread1->geometry().left(), 22, client.width() - 2 * Spread1->geometry().left(),
                                 pnlUchiwake->height() - 26);
        SetSpreadLocked(*grdUchiwake, 1, 3, 1, kBreakdownRows);
    });
}

void UMADTL_frm::read_uma()
{
    m_view->read_uma(m_selection);
    Label2->setText(m_view->name());
    Label1->setText(m_view->comment());
    if (pnlUchiwake->isVisible())
        showBreakdown();
}

void UMADTL_frm::uchiwake_Click(bool on)
{
    pnlUchiwake->setVisible(on);
    if (on) {
        pnlUchiwake->raise();
        guarded([this] { showBreakdown(); });
    }
}

void UMADTL_frm::showBreakdown()
{
    const std::optional<Breakdown> breakdown = ShownRunnerBreakdown(m_selection);
    FillBreakdownGrid(*grdUchiwake->cellModel(), breakdown);
    lblUchiwake->setText(BreakdownHeading(m_selection.umaban, breakdown));
}

void UMADTL_frm::vaSpreadBt_ButtonClicked(int col, int row)
{
    if (row != 1)
        return;
    m_selection.umaban = col;
    guarded([this] { read_uma(); });
}

void UMADTL_frm::modoru_Click()
{
    SaveFormPosition(this);
    close();
}

} // namespace rfpro
