// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A date field that takes typing the way people type a date: a click selects the year, month or
// day under the pointer, so the digits typed replace it ("12" makes the day the 12th), and the
// date counts once it is typed (Return, Tab, leaving the field, the calendar, the arrow keys),
// never while it is half typed.

#include <QDateEdit>
#include <QPoint>

namespace rfpro {

class DateField : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateField(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint m_pressedAt;
};

} // namespace rfpro
