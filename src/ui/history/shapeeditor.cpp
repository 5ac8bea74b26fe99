// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/shapeeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace rfpro {

// The grid has a header row and then one row per bet type: a buy box, one size box per line the
// type uses, and a scope list. Every control feeds edited. The debut box and the reset button sit
// below the last row.
ShapeEditor::ShapeEditor(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(u"券種"_s, this), 0, 0);
    for (int line = 0; line < 3; ++line)
        grid->addWidget(new QLabel(QString::number(line + 1) + u"列目"_s, this), 0, 1 + line);
    grid->addWidget(new QLabel(u"対象レース"_s, this), 0, 4);
    for (int type = 0; type < kBetTypes; ++type) {
        const int row = type + 1;
        auto* buy = new QCheckBox(BetTypeName(type), this);
        buy->setObjectName(u"shapeBuy_"_s + QString::number(type));
        connect(buy, &QCheckBox::toggled, this, &ShapeEditor::edited);
        grid->addWidget(buy, row, 0);
        m_buy[std::size_t(type)] = buy;
        for (int line = 0; line < LineCount(type); ++line) {
            auto* size = new QSpinBox(this);
            size->setObjectName(u"shapeSize_"_s + QString::number(type) + u'_' + QString::number(line));
            // Each size is the number of horses from the top of the total ranking, from 1 to 18.
            size->setRange(1, 18);
            size->setSuffix(u"頭"_s);
            size->setToolTip(u"総合順位の上位から何頭をこの列に入れるか"_s);
            connect(size, &QSpinBox::valueChanged, this, &ShapeEditor::edited);
            grid->addWidget(size, row, 1 + line);
            m_sizes[std::size_t(type)][std::size_t(line)] = size;
        }
        auto* scope = new QComboBox(this);
        scope->setObjectName(u"shapeScope_"_s + QString::number(type));
        // Index 1 is read back by shape() as lastFourOnly, and every other index means all races.
        scope->addItems({u"全レース"_s, u"最終4レース"_s});
        connect(scope, &QComboBox::currentIndexChanged, this, &ShapeEditor::edited);
        grid->addWidget(scope, row, 4);
        m_scope[std::size_t(type)] = scope;
    }
    m_debut = new QCheckBox(u"新馬戦も買う"_s, this);
    m_debut->setObjectName(u"shapeDebut"_s);
    connect(m_debut, &QCheckBox::toggled, this, &ShapeEditor::edited);
    grid->addWidget(m_debut, kBetTypes + 1, 0, 1, 2);
    auto* reset = new QPushButton(u"標準に戻す"_s, this);
    reset->setObjectName(u"shapeReset"_s);
    // Return in a size takes the number typed; it must not put the standard back instead.
    reset->setAutoDefault(false);
    // setShape emits nothing while it sets the controls, so the button sends shapeChanged once
    // itself.
    connect(reset, &QPushButton::clicked, this, [this] {
        setShape(Shape::Standard());
        Q_EMIT shapeChanged(shape());
    });
    grid->addWidget(reset, kBetTypes + 1, 3, 1, 2);
    // Stretching the empty column 5 keeps the controls packed to the left.
    grid->setColumnStretch(5, 1);
    // This runs while m_setting is raised, so the first shape sends no signal.
    setShape(Shape::Standard());
}

Shape ShapeEditor::shape() const
{
    // Sizes are filled only for ticked types. The scope is kept for every type, whether bought or
    // not.
    Shape shape;
    for (int type = 0; type < kBetTypes; ++type) {
        BetShape& bet = shape.bets[std::size_t(type)];
        bet.lastFourOnly = m_scope[std::size_t(type)]->currentIndex() == 1;
        if (!m_buy[std::size_t(type)]->isChecked())
            continue;
        for (int line = 0; line < LineCount(type); ++line)
            bet.sizes[std::size_t(line)] = m_sizes[std::size_t(type)][std::size_t(line)]->value();
    }
    shape.debut = m_debut->isChecked();
    return shape;
}

void ShapeEditor::setShape(const Shape& shape)
{
    // m_setting makes edited ignore the change signals each setter fires. Without it, every
    // control set would emit a partial shape.
    m_setting = true;
    const Shape standard = Shape::Standard();
    for (int type = 0; type < kBetTypes; ++type) {
        const BetShape& bet = shape.bets[std::size_t(type)];
        // A type counts as bought when its first size is not 0. Its size boxes and scope are
        // enabled only then.
        const bool bought = bet.sizes[0] != 0;
        m_buy[std::size_t(type)]->setChecked(bought);
        for (int line = 0; line < LineCount(type); ++line) {
            // A type not bought keeps the standard sizes to start from when it is ticked again.
            const auto& sizes = bought ? bet.sizes : standard.bets[std::size_t(type)].sizes;
            m_sizes[std::size_t(type)][std::size_t(line)]->setValue(sizes[std::size_t(line)]);
            m_sizes[std::size_t(type)][std::size_t(line)]->setEnabled(bought);
        }
        m_scope[std::size_t(type)]->setCurrentIndex(bet.lastFourOnly ? 1 : 0);
        m_scope[std::size_t(type)]->setEnabled(bought);
    }
    m_debut->setChecked(shape.debut);
    m_setting = false;
}

// Brings each type's size boxes and scope in line with its buy box, then emits the whole shape as
// the controls now hold it.
void ShapeEditor::edited()
{
    if (m_setting)
        return;
    for (int type = 0; type < kBetTypes; ++type) {
        const bool bought = m_buy[std::size_t(type)]->isChecked();
        for (int line = 0; line < LineCount(type); ++line)
            m_sizes[std::size_t(type)][std::size_t(line)]->setEnabled(bought);
        m_scope[std::size_t(type)]->setEnabled(bought);
    }
    Q_EMIT shapeChanged(shape());
}

} // namespace rfpro
