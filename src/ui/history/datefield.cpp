// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/datefield.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rfpro {

DateField::DateField(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(u"yyyy/MM/dd"_s);
    // Every digit typed would otherwise be a date of its own: "1" on the way to "12" is the 1st.
    setKeyboardTracking(false);
    lineEdit()->installEventFilter(this);
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A click, not a drag: once the field has handled it (focus selects the year), the
            // part under the pointer is selected, so that typing replaces it instead of being
            // refused as a third digit of the day.
            if ((at - m_pressedAt).manhattanLength() < 4) {
                QTimer::singleShot(0, this, [this, at] {
                    lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(at));
                    setSelectedSection(currentSection());
                });
            }
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace rfpro
