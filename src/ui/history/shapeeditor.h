// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shape editor of the history window: per bet type whether it is bought, each line's size
// and the races it is bought in, and whether races for unraced horses are bought.

#include "history/scoring.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace rfpro {

class ShapeEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ShapeEditor(QWidget* parent = nullptr);

    Shape shape() const;
    void setShape(const Shape& shape);

Q_SIGNALS:
    void shapeChanged(const rfpro::Shape& shape);

private:
    void edited();

    std::array<QCheckBox*, kBetTypes> m_buy{};
    std::array<std::array<QSpinBox*, 3>, kBetTypes> m_sizes{};
    std::array<QComboBox*, kBetTypes> m_scope{};
    QCheckBox* m_debut = nullptr;
    bool m_setting = false;
};

} // namespace rfpro
