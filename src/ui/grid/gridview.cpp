#include "ui/grid/gridview.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

namespace rfpro {

namespace {

// Marks an editor whose first key press is still to come.
constexpr char kFreshEditor[] = "rfproFreshEditor";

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
    // A selection shades the cell instead of hiding its colour, which often carries meaning.
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem plain(option);
        plain.state.setFlag(QStyle::State_Selected, false);
        plain.font = fittingFont(option, index.data(Qt::DisplayRole).toString());
        QStyledItemDelegate::paint(painter, plain, index);
        if (option.state.testFlag(QStyle::State_Selected)) {
            QColor shade = option.palette.color(QPalette::Highlight);
            shade.setAlpha(80);
            painter->fillRect(option.rect, shade);
        }
    }

    // Cells are laid out for a fixed pixel geometry; a text too big for its cell is shown in a
    // smaller size (wrapped where it may break) rather than cut off or elided, down to 6 points.
    static QFont fittingFont(const QStyleOptionViewItem& option, const QString& text)
    {
        QFont font = option.font;
        if (text.isEmpty())
            return font;
        // The style leaves about 3 pixels on each side of the text.
        const QRectF room = QRectF(option.rect).adjusted(4, 0, -4, 0);
        for (double size = font.pointSizeF(); size >= 6; size -= 0.5) {
            font.setPointSizeF(size);
            const QRectF needed = QFontMetricsF(font).boundingRect(room, Qt::TextWordWrap, text);
            if (needed.width() <= room.width() && needed.height() <= room.height())
                break;
        }
        return font;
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

        painter->save();
        painter->fillRect(option.rect, back);
        const QBrush fill(faceColor);
        qDrawWinButton(painter, option.rect, option.palette, sunken, &fill);
        QRect textRect = option.rect.adjusted(2, 2, -2, -2);
        if (sunken)
            textRect.translate(1, 1);
        painter->setPen(textColor);
        painter->setFont(option.font);
        painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    GridView* m_view;
};

} // namespace

GridView::GridView(QWidget* parent)
    : GridView(nullptr, parent)
{
}

GridView::GridView(CellModel* model, QWidget* parent)
    : QTableView(parent)
{
    setItemDelegate(new CellDelegate(this));
    // Text that does not fit is wrapped where it may break and clipped, as in a spreadsheet, never elided:
    // the two-line column titles of the race card rely on it.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setHighlightSections(false);
    }
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Q_EMIT cellClicked(CellModel::colOf(index), CellModel::rowOf(index));
    });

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
        return m_charUnitPixels;
    return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
}

void GridView::setCharUnitPixels(double pixels)
{
    m_charUnitPixels = pixels > 0 ? pixels : 0;
    applyGeometry();
}

int GridView::columnUnitsToPixels(double units) const
{
    return qRound(units * charUnitPixels());
}

int GridView::rowUnitsToPixels(double units)
{
    return qRound(units * 4.0 / 3.0);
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
        [this](int r) { return rowUnitsToPixels(m_model->rowHeight(r)); }, height);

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
        setRowHeight(row - 1, rowUnitsToPixels(m_model->rowHeight(row)));
        setRowHidden(row - 1, m_model->isRowHidden(row));
    }
    if (m_model->sizeToFit()) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        resize(fittedSize());
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    updateGeometry();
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
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (isLiveButton(index))
        setPressedButton(index);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex pressed = m_pressedButton;
    if (event->button() == Qt::LeftButton)
        setPressedButton(QModelIndex());
    QTableView::mouseReleaseEvent(event);
    // The lock is checked again: the press may have run code that locked the cell.
    if (event->button() == Qt::LeftButton && pressed.isValid()
        && indexAt(event->position().toPoint()) == pressed && isLiveButton(pressed))
        Q_EMIT buttonClicked(CellModel::colOf(pressed), CellModel::rowOf(pressed));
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
    if (event->type() == QEvent::FontChange && m_charUnitPixels <= 0)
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
