// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/grid/gridview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <qdrawutil.h>

#include <algorithm>
#include <memory>

namespace rfpro {

namespace {

// Marks an editor whose first key press is still to come.
constexpr char kFreshEditor[] = "rfproFreshEditor";

// Pixels between a cell's edge and its text, as in a spreadsheet: the layouts were measured for
// text that nearly fills its column.
constexpr int kTextMargin = 1;

// The MS proportional faces of the layouts draw digits half an em wide, as their fixed-pitch
// companions do; the IPA proportional faces that stand in for them draw digits a fifth wider,
// so a figure measured for the one does not fit its column in the other. Digits are drawn in the
// companion face (same size, same design), everything else in the cell's own face.
QString DigitFamily(const QString& family)
{
    static const QHash<QString, QString> companions = {
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("ＭＳ 明朝")},
    };
    return companions.value(family);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A cell's text laid out in one font within a width, wrapped where it may break.
class CellText
{
public:
    CellText(const QString& text, const QFont& font, double width)
        : m_layout(std::make_unique<QTextLayout>(text, font))
    {
        if (const QString digits = DigitFamily(font.family()); !digits.isEmpty()) {
            QTextCharFormat format;
            format.setFontFamilies({digits});
            // Hinted at the cells' small sizes, the companion's digits stand a pixel above the
            // baseline, and the proportional face's point beside them hangs below their feet like
            // a comma ("57,5"). Unhinted they sit on the baseline, as the point does.
            format.setFontHintingPreference(QFont::PreferNoHinting);
            QList<QTextLayout::FormatRange> runs;
            for (qsizetype i = 0; i < text.size();) {
                qsizetype end = i;
                while (end < text.size() && IsAsciiDigit(text[end]))
                    ++end;
                if (end > i)
                    runs.append({int(i), int(end - i), format});
                i = end > i ? end : i + 1;
            }
            m_layout->setFormats(runs);
        }
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition({0, m_size.height()});
            m_size.setHeight(m_size.height() + line.height());
            m_size.setWidth(std::max(m_size.width(), line.naturalTextWidth()));
        }
        m_layout->endLayout();
    }

    QSizeF size() const { return m_size; }
    void draw(QPainter* painter, const QPointF& at) const { m_layout->draw(painter, at); }

private:
    std::unique_ptr<QTextLayout> m_layout;
    QSizeF m_size;
};

class CellDelegate final : public QStyledItemDelegate
{
public:
    explicit CellDelegate(GridView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.data(CellModel::ButtonRole).toBool())
            paintButton(painter, option, index);
        else
            paintText(painter, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (m_view->editBehaviour().typingReplacesText)
                line->selectAll();
            line->setProperty(kFreshEditor, true);
        }
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The view selects an editor's text when it opens it; without replacing, the first
        // key typed goes after the text instead.
        if (event->type() == QEvent::KeyPress && object->property(kFreshEditor).toBool()) {
            object->setProperty(kFreshEditor, false);
            auto* line = qobject_cast<QLineEdit*>(object);
            if (line && !m_view->editBehaviour().typingReplacesText) {
                line->deselect();
                line->end(false);
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // Text on the cell's own background. The grids are displays: a selection never tints a cell,
    // whose colour often carries meaning (odds bands, the user's levels); the cell the user picked
    // in a focused grid gets a dotted frame instead.
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const auto back = index.data(Qt::BackgroundRole).value<QColor>();
        painter->save();
        painter->fillRect(option.rect, back);
        if (!text.isEmpty()) {
            const QRect room = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
            QFont font = option.font;
            const CellText laidOut = fitText(text, font, room);
            m_view->noteDrawnFont(index, font.pointSizeF());
            painter->setClipRect(option.rect);
            painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            laidOut.draw(painter, {double(room.left()), room.top() + (room.height() - laidOut.size().height()) / 2});
        }
        // The frozen columns' part never takes the focus itself: the grid's focus and cursor count.
        if (option.state.testFlag(QStyle::State_Selected) && m_view->hasFocus() && m_view->currentIndex() == index)
            paintFocusFrame(painter, option.rect, back);
        painter->restore();
    }

    static void paintFocusFrame(QPainter* painter, const QRect& rect, const QColor& back)
    {
        painter->setClipRect(rect);
        painter->setPen(QPen(back.lightness() < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }

    // Cells are laid out for a fixed pixel geometry; a text too big for its cell is shown in a
    // smaller size (wrapped where it may break) rather than cut off or elided, down to 6 points.
    // The IPA fonts' line is 1.075 em high, deeper than the fonts the row heights were set for;
    // the glyphs stay inside the em, so one line may reach over the room by the rest.
    static CellText fitText(const QString& text, QFont& font, const QRect& room)
    {
        for (double size = font.pointSizeF();; size -= 0.5) {
            font.setPointSizeF(size);
            CellText laidOut(text, font, room.width());
            const QFontMetricsF metrics(font);
            const double overhang = std::max(0.0, metrics.height() - size * metrics.fontDpi() / 72);
            if (size - 0.5 < 6
                || (laidOut.size().width() <= room.width() && laidOut.size().height() - overhang <= room.height()))
                return laidOut;
        }
    }

    // A raised push button filling the cell, on the cell's background; face and caption take
    // the button colours when set, else the cell's background and text colour.
    void paintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        const auto back = index.data(Qt::BackgroundRole).value<QColor>();
        const ColorRef face = index.data(CellModel::ButtonColorRole).toInt();
        const ColorRef caption = index.data(CellModel::ButtonTextColorRole).toInt();
        const QColor faceColor = face == kKeepColor ? back : ToQColor(face);
        const QColor textColor =
            caption == kKeepColor ? index.data(Qt::ForegroundRole).value<QColor>() : ToQColor(caption);
        const bool sunken = m_view->pressedButton() == index;
        const QString text = index.data(Qt::DisplayRole).toString();

        painter->save();
        painter->fillRect(option.rect, back);
        // A locked button without a caption does nothing (a card row without a runner, a runner
        // button past the last runner): drawn greyed and flat, so it does not invite a click. A
        // locked button with a caption is a title the window handles itself.
        if (index.data(CellModel::LockedRole).toBool() && text.isEmpty()) {
            const QColor grey = option.palette.color(QPalette::Disabled, QPalette::Button);
            const QColor greyed((faceColor.red() + grey.red()) / 2, (faceColor.green() + grey.green()) / 2,
                                (faceColor.blue() + grey.blue()) / 2);
            const QBrush fill(greyed);
            qDrawPlainRect(painter, option.rect.adjusted(1, 1, -1, -1), option.palette.color(QPalette::Mid), 1, &fill);
            painter->restore();
            return;
        }
        const QBrush fill(faceColor);
        qDrawWinButton(painter, option.rect, option.palette, sunken, &fill);
        QRect textRect = option.rect.adjusted(2, 2, -2, -2);
        if (sunken)
            textRect.translate(1, 1);
        painter->setPen(textColor);
        painter->setFont(option.font);
        m_view->noteDrawnFont(index, option.font.pointSizeF());
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter->restore();
    }

    GridView* m_view;
};

} // namespace

// The grid and its frozen columns paint and answer clicks alike: the owner's cells, its signal.
// Text that does not fit is wrapped where it may break and clipped, as in a spreadsheet, never elided:
// the two-line column titles of the race card rely on it.
static void SetUpCellView(QTableView* view, GridView* owner)
{
    view->setItemDelegate(new CellDelegate(owner));
    view->setWordWrap(true);
    view->setTextElideMode(Qt::ElideNone);
    for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setHighlightSections(false);
    }
    QObject::connect(view, &QAbstractItemView::clicked, owner, [owner](const QModelIndex& index) {
        Q_EMIT owner->cellClicked(CellModel::colOf(index), CellModel::rowOf(index));
    });
}

// The frozen columns, drawn over the left edge of the grid: the same model, selection and
// painting, no focus of its own, and every press and release handed to the grid.
class FrozenView final : public QTableView
{
public:
    explicit FrozenView(GridView* owner)
        : QTableView(owner)
        , m_owner(owner)
    {
        SetUpCellView(this, owner);
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setEditTriggers(NoEditTriggers);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QTableView::mousePressEvent(event);
        m_owner->setFocus(Qt::MouseFocusReason);
        if (event->button() == Qt::LeftButton)
            m_owner->pressOn(indexAt(event->position().toPoint()));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QModelIndex pressed = m_owner->m_pressedButton;
        if (event->button() == Qt::LeftButton)
            m_owner->setPressedButton(QModelIndex());
        QTableView::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            m_owner->releaseOn(indexAt(event->position().toPoint()), pressed);
    }

    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(m_owner->viewport(), event); }

private:
    GridView* m_owner;
};

GridView::GridView(QWidget* parent)
    : GridView(nullptr, parent)
{
}

GridView::GridView(CellModel* model, QWidget* parent)
    : QTableView(parent)
{
    SetUpCellView(this, this);

    const bool own = model == nullptr;
    setCellModel(own ? new CellModel(this) : model);
    m_ownsModel = own;
    applyEditBehaviour();
}

void GridView::setCellModel(CellModel* model)
{
    if (model == m_model)
        return;
    CellModel* old = m_model;
    const bool ownedOld = m_ownsModel;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    m_model = model;
    m_ownsModel = false;
    m_pressedButton = QPersistentModelIndex();

    QItemSelectionModel* oldSelection = selectionModel();
    QTableView::setModel(model);
    if (m_frozen)
        shareWithFrozen();
    if (oldSelection && oldSelection->parent() == this)
        delete oldSelection;
    if (ownedOld)
        delete old;

    if (model) {
        connect(model, &CellModel::geometryChanged, this, &GridView::applyGeometry);
        connect(model, &CellModel::redrawChanged, this, [this](bool on) { setUpdatesEnabled(on); });
        connect(model, &QAbstractItemModel::modelReset, this, &GridView::applyGeometry);
        setUpdatesEnabled(model->redraw());
        applyGeometry();
    }
}

void GridView::setModel(QAbstractItemModel* model)
{
    if (!model)
        setCellModel(nullptr);
    else if (auto* cells = qobject_cast<CellModel*>(model))
        setCellModel(cells);
}

void GridView::setColumnHeaderVisible(bool visible)
{
    horizontalHeader()->setVisible(visible);
    applyGeometry();
}

void GridView::setRowHeaderVisible(bool visible)
{
    verticalHeader()->setVisible(visible);
    applyGeometry();
}

bool GridView::isColumnHeaderVisible() const
{
    return !horizontalHeader()->isHidden();
}

bool GridView::isRowHeaderVisible() const
{
    return !verticalHeader()->isHidden();
}

void GridView::setEditBehaviour(const EditBehaviour& behaviour)
{
    m_edit = behaviour;
    applyEditBehaviour();
}

void GridView::applyEditBehaviour()
{
    setTabKeyNavigation(m_edit.tabMovesBetweenCells);
    setSelectionMode(m_edit.blockSelection ? ExtendedSelection : SingleSelection);
    EditTriggers triggers = NoEditTriggers;
    if (m_edit.editingAllowed) {
        triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
        if (m_edit.editModePermanent)
            triggers |= CurrentChanged;
    }
    setEditTriggers(triggers);
    viewport()->setCursor(m_edit.arrowPointer ? Qt::ArrowCursor : Qt::CrossCursor);
}

double GridView::charUnitPixels() const
{
    if (m_charUnitPixels > 0)
        return m_charUnitPixels * m_zoom;
    return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
}

void GridView::setCharUnitPixels(double pixels)
{
    // Kept at zoom 1, so that a later zoom scales it as it scales the font.
    m_charUnitPixels = pixels > 0 ? pixels / m_zoom : 0;
    applyGeometry();
}

void GridView::setZoom(double zoom)
{
    zoom = std::max(zoom, 0.1);
    if (zoom == m_zoom)
        return;
    if (m_zoom == 1)
        m_designedFont = font();
    m_zoom = zoom;
    QFont scaled = m_designedFont;
    if (zoom != 1)
        scaled.setPointSizeF(m_designedFont.pointSizeF() * zoom);
    // One layout for the font, the width unit and the rows together.
    m_zooming = true;
    setFont(scaled);
    m_zooming = false;
    applyGeometry();
}

void GridView::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    if (m_frozenCount == 0) {
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    if (!m_frozen) {
        m_frozen = new FrozenView(this);
        // Pixel by pixel, so that a column is never left half under the frozen ones.
        setHorizontalScrollMode(ScrollPerPixel);
        shareWithFrozen();
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        viewport()->stackUnder(m_frozen);
    }
    applyFrozen();
}

void GridView::shareWithFrozen()
{
    m_frozen->setModel(model());
    QItemSelectionModel* own = m_frozen->selectionModel();
    m_frozen->setSelectionModel(selectionModel());
    if (own && own != selectionModel() && own->parent() == m_frozen)
        delete own;
}

int GridView::frozenWidth() const
{
    int width = 0;
    int shown = 0;
    for (int col = 0; m_model && col < m_model->maxCols() && shown < m_frozenCount; ++col) {
        if (isColumnHidden(col))
            continue;
        width += columnWidth(col);
        ++shown;
    }
    return width;
}

void GridView::applyFrozen()
{
    if (!m_frozen || !m_model)
        return;
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->horizontalHeader()->setVisible(isColumnHeaderVisible());
    m_frozen->verticalHeader()->setVisible(isRowHeaderVisible());
    int shown = 0;
    for (int col = 0; col < m_model->maxCols(); ++col) {
        const bool frozen = !isColumnHidden(col) && shown < m_frozenCount;
        shown += frozen ? 1 : 0;
        m_frozen->setColumnWidth(col, columnWidth(col));
        m_frozen->setColumnHidden(col, !frozen);
    }
    for (int row = 0; row < m_model->maxRows(); ++row) {
        m_frozen->setRowHeight(row, rowHeight(row));
        m_frozen->setRowHidden(row, isRowHidden(row));
    }
    const int headerWidth = isRowHeaderVisible() ? verticalHeader()->width() : 0;
    const int headerHeight = isColumnHeaderVisible() ? horizontalHeader()->height() : 0;
    m_frozen->setGeometry(frameWidth(), frameWidth(), headerWidth + frozenWidth(),
                          headerHeight + viewport()->height());
    // Only a grid that scrolls sideways needs them drawn twice.
    m_frozen->setVisible(horizontalScrollBar()->maximum() > 0);
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyFrozen();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    applyFrozen();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!m_frozen || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    const int keptX = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    int shown = 0;
    for (int col = 0; col < index.column(); ++col)
        shown += isColumnHidden(col) ? 0 : 1;
    if (shown < m_frozenCount) {
        // A frozen cell is always in view sideways: only the rows scroll.
        horizontalScrollBar()->setValue(keptX);
        return;
    }
    // A cell that would sit under the frozen columns comes out to their right.
    const int left = visualRect(index).left();
    if (left < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (frozenWidth() - left));
}

QSize GridView::wholeSize() const
{
    int width = 2 * frameWidth();
    int height = 2 * frameWidth();
    if (isRowHeaderVisible())
        width += verticalHeader()->sizeHint().width();
    if (isColumnHeaderVisible())
        height += horizontalHeader()->sizeHint().height();
    for (int col = 0; m_model && col < m_model->maxCols(); ++col)
        width += isColumnHidden(col) ? 0 : columnWidth(col);
    for (int row = 0; m_model && row < m_model->maxRows(); ++row)
        height += isRowHidden(row) ? 0 : rowHeight(row);
    return {width, height};
}

void GridView::fitColumns(int first, int last, double pixels, const std::vector<int>& also)
{
    if (!m_model)
        return;
    double units = 0;
    int shown = 0;
    auto add = [&](int col) {
        if (!m_model->isColumnHidden(col)) {
            units += m_model->columnWidth(col);
            ++shown;
        }
    };
    for (int col = first; col <= last; ++col)
        add(col);
    for (int col : also)
        add(col);
    const double room = pixels - shown * 0.5;
    setCharUnitPixels(0);
    if (units > 0 && room / units < charUnitPixels())
        setCharUnitPixels(room / units);
}

int GridView::columnUnitsToPixels(double units) const
{
    return qRound(units * charUnitPixels());
}

int GridView::rowUnitsToPixels(double units)
{
    return qRound(units * 4.0 / 3.0);
}

int GridView::rowPixels(double units) const
{
    return m_zoom == 1 ? rowUnitsToPixels(units) : qRound(units * 4.0 / 3.0 * m_zoom);
}

QSize GridView::fittedSize() const
{
    int width = 2 * frameWidth();
    int height = 2 * frameWidth();
    if (isRowHeaderVisible())
        width += verticalHeader()->sizeHint().width();
    if (isColumnHeaderVisible())
        height += horizontalHeader()->sizeHint().height();
    if (!m_model)
        return {width, height};

    // Adds the first `wanted` shown lines (all when 0); true when some shown line is left out.
    auto sumLines = [](int count, int wanted, auto hidden, auto pixels, int& total) {
        int used = 0;
        bool leftOut = false;
        for (int i = 1; i <= count; ++i) {
            if (hidden(i))
                continue;
            if (wanted == 0 || used < wanted) {
                total += pixels(i);
                ++used;
            } else {
                leftOut = true;
            }
        }
        return leftOut;
    };
    const bool colsLeftOut = sumLines(
        m_model->maxCols(), m_model->visibleCols(), [this](int c) { return m_model->isColumnHidden(c); },
        [this](int c) { return columnUnitsToPixels(m_model->columnWidth(c)); }, width);
    const bool rowsLeftOut = sumLines(
        m_model->maxRows(), m_model->visibleRows(), [this](int r) { return m_model->isRowHidden(r); },
        [this](int r) { return rowPixels(m_model->rowHeight(r)); }, height);

    const auto policyH = horizontalScrollBarPolicy();
    const auto policyV = verticalScrollBarPolicy();
    if ((colsLeftOut && policyH != Qt::ScrollBarAlwaysOff) || policyH == Qt::ScrollBarAlwaysOn)
        height += horizontalScrollBar()->sizeHint().height();
    if ((rowsLeftOut && policyV != Qt::ScrollBarAlwaysOff) || policyV == Qt::ScrollBarAlwaysOn)
        width += verticalScrollBar()->sizeHint().width();
    return {width, height};
}

QSize GridView::sizeHint() const
{
    return m_model && m_model->sizeToFit() ? fittedSize() : QTableView::sizeHint();
}

void GridView::applyGeometry()
{
    if (!m_model)
        return;
    for (int col = 1; col <= m_model->maxCols(); ++col) {
        setColumnWidth(col - 1, columnUnitsToPixels(m_model->columnWidth(col)));
        setColumnHidden(col - 1, m_model->isColumnHidden(col));
    }
    for (int row = 1; row <= m_model->maxRows(); ++row) {
        setRowHeight(row - 1, rowPixels(m_model->rowHeight(row)));
        setRowHidden(row - 1, m_model->isRowHidden(row));
    }
    if (m_model->sizeToFit()) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        resize(fittedSize());
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    updateGeometry();
    applyFrozen();
}

void GridView::noteDrawnFont(const QModelIndex& index, double pointSize)
{
    const std::pair key{CellModel::colOf(index), CellModel::rowOf(index)};
    const auto found = m_drawnPointSizes.find(key);
    if (found == m_drawnPointSizes.end())
        m_drawnPointSizes.emplace(key, pointSize);
    else if (pointSize < found->second)
        found->second = pointSize;
}

bool GridView::isLiveButton(const QModelIndex& index) const
{
    if (!m_model || !index.isValid())
        return false;
    const int col = CellModel::colOf(index);
    const int row = CellModel::rowOf(index);
    return m_model->isButton(col, row) && !m_model->isLocked(col, row);
}

void GridView::setPressedButton(const QModelIndex& index)
{
    if (m_pressedButton.isValid())
        viewport()->update(visualRect(m_pressedButton));
    m_pressedButton = index;
    if (m_pressedButton.isValid())
        viewport()->update(visualRect(m_pressedButton));
    if (m_frozen)
        m_frozen->viewport()->update();
}

void GridView::pressOn(const QModelIndex& index)
{
    if (isLiveButton(index))
        setPressedButton(index);
}

void GridView::releaseOn(const QModelIndex& index, const QModelIndex& pressed)
{
    // The lock is checked again: the press may have run code that locked the cell.
    if (pressed.isValid() && index == pressed && isLiveButton(pressed))
        Q_EMIT buttonClicked(CellModel::colOf(pressed), CellModel::rowOf(pressed));
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        pressOn(indexAt(event->position().toPoint()));
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex pressed = m_pressedButton;
    if (event->button() == Qt::LeftButton)
        setPressedButton(QModelIndex());
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        releaseOn(indexAt(event->position().toPoint()), pressed);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState) {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_edit.enterAction != EnterAction::Default) {
            if (m_edit.enterAction == EnterAction::NextCell) {
                const QModelIndex next = moveCursor(MoveNext, event->modifiers());
                if (next.isValid())
                    setCurrentIndex(next);
            }
            event->accept();
            return;
        }
        if (key == Qt::Key_Space && event->modifiers() == Qt::NoModifier && isLiveButton(currentIndex())) {
            event->accept();
            Q_EMIT buttonClicked(CellModel::colOf(currentIndex()), CellModel::rowOf(currentIndex()));
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_charUnitPixels <= 0 && !m_zooming)
        applyGeometry();
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an editor commits with SubmitModelCache; make it step on when asked to.
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_edit.enterAction == EnterAction::NextCell)
        hint = QAbstractItemDelegate::EditNextItem;
    QTableView::closeEditor(editor, hint);
}

} // namespace rfpro
