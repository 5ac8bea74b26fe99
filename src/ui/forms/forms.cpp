// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/forms/forms.h"

#include "core/appstate.h"
#include "core/messages.h"
#include "core/settings.h"

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

int layoutToPixels(qint32 units)
{
    return int(std::lround(units / 15.0));
}

void place(QWidget* control, qint32 width, qint32 height, qint32 left, qint32 top, qint16 fontSize)
{
    if (fontSize != 0) {
        QFont font = control->font();
        font.setPointSize(ScaledFontSize(fontSize));
        control->setFont(font);
    }
    const int h = height != 0 ? layoutToPixels(height) : control->height();
    control->setGeometry(layoutToPixels(left), layoutToPixels(top), layoutToPixels(width), h);
}

// A stored Top or Left in twips; a value that is not a whole number is reported and read as 0.
int readPositionTwips(const QString& form, const QString& key)
{
    const QString text = ReadSetting(form, key, u"0"_s);
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok)
        return int(value);
    ShowMessage(u"設定ファイル（"_s + SettingsFilePath() + u"）の "_s + form + u" の "_s + key + u" の値「"_s + text
                    + u"」は数値ではありません。0 として扱います。"_s,
                u"注意"_s, MsgIcon::Warning);
    return 0;
}

void centre(QWidget* window)
{
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move((area.width() - window->width()) / 2, (area.height() - window->height()) / 2);
    }
}

// Shows a window modally and returns when it has closed.
void showModal(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

QSize ClientSizeFor(const QString& formName)
{
    if (formName == u"MAIN_FRM")
        return {960, 600};
    if (formName == u"UMADTL_frm")
        return {890, 450};
    if (formName == u"DataSiji_frm")
        return {168, 500};
    return {640, 450};
}

bool IsModalForm(const QString& formName)
{
    return formName == u"DataSiji_frm" || formName == u"UMADTL_frm";
}

int ScaledFontSize(int f)
{
    return f * gTwipsPerPixelX / 15;
}

void PlaceControl(QWidget* control, qint16 width, qint16 height, qint16 left, qint16 top, qint16 fontSize)
{
    place(control, width, height, left, top, fontSize);
}

void PlaceControlInFrame(QWidget* control, qint32 width, qint32 height, qint32 left, qint32 top, qint16 fontSize)
{
    // Children of a frame are positioned in twips in the original layout; the twips
    // (units × twips-per-pixel / 15) come back to units / 15 pixels on any screen.
    place(control, width, height, left, top, fontSize);
}

bool HasStoredPosition(const QWidget* window)
{
    const QString name = window->objectName();
    return !ReadSetting(name, u"Top"_s, QString()).isEmpty() || !ReadSetting(name, u"Left"_s, QString()).isEmpty();
}

void RestoreFormPosition(QWidget* window)
{
    const QString name = window->objectName();
    const int top = readPositionTwips(name, u"Top"_s);
    const int left = readPositionTwips(name, u"Left"_s);
    window->move(left / gTwipsPerPixelX, top / gTwipsPerPixelX);
}

void SaveFormPosition(QWidget* window)
{
    const QScreen* screen = window->screen();
    KeepPlacement(window->objectName(), screen ? screen->name() : QString(), window->pos());
}

std::vector<ScreenArea> CurrentScreens()
{
    std::vector<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back({primary->name(), primary->availableGeometry()});
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back({screen->name(), screen->availableGeometry()});
    }
    return screens;
}

void PlaceFormWindow(QWidget* window, Opening how)
{
    const QString name = window->objectName();
    KeptPlacement kept = ReadKeptPlacement(name);
    // A Top and Left of an older version: read as before, a value that is not a number reported.
    if (kept.byScreen.empty() && HasStoredPosition(window))
        kept.unscreened = QPoint(readPositionTwips(name, u"Left"_s) / gTwipsPerPixelX,
                                 readPositionTwips(name, u"Top"_s) / gTwipsPerPixelX);
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    std::optional<QRect> ownerFrame;
    if (owner)
        ownerFrame = owner->frameGeometry();
    QSize frame = window->frameGeometry().size();
    // Before its first showing a window has no frame yet: it will get one like its owner's.
    if (frame == window->size() && owner)
        frame += owner->frameGeometry().size() - owner->size();
    const bool resizable = window->minimumSize() != window->maximumSize();
    const QRect placed = PlaceWindow(frame, kept, ownerFrame, CurrentScreens(), how, resizable);
    if (placed.size() != frame)
        window->resize(window->size() - frame + placed.size());
    window->move(placed.topLeft());
}

int ExecPlaced(QDialog* dialog)
{
    PlaceFormWindow(dialog, Opening::Over);
    QPointer<QDialog> guard(dialog);
    const int result = dialog->exec();
    if (guard)
        SaveFormPosition(dialog);
    return result;
}

void ShowFormCentered(QWidget* window)
{
    centre(window);
    showModal(window);
}

bool ShowForm(QWidget* window)
{
    const QString name = window->objectName();
    if (auto* form = dynamic_cast<Form*>(window)) {
        if (!form->Form_Load())
            return false;
        form->clientArea()->setFixedSize(ClientSizeFor(name));
    } else {
        window->setFixedSize(ClientSizeFor(name));
    }
    window->adjustSize();
    window->setFixedSize(window->size());

    // A window opened from another one, with no position kept yet, opens centred over its
    // owner rather than at the screen's corner over the owner's menu.
    PlaceFormWindow(window, Opening::Over);
    if (IsModalForm(name)) {
        QPointer<QWidget> guard(window);
        showModal(window);
        // Where the user left it, for the next time on this screen.
        if (guard)
            SaveFormPosition(guard);
    } else {
        window->show();
    }
    return true;
}

} // namespace rfpro
