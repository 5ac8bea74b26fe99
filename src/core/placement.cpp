// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/placement.h"

#include "core/appstate.h"
#include "core/settings.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Pixels between a window and its owner when it opens beside it.
constexpr int kBesideGap = 8;

// A screen's name as part of a settings key: the file's format takes "/" and "\" as groups.
QString screenKey(const QString& prefix, const QString& screen)
{
    // For example, prefix "Left" and screen "a/b" give the key "Left@a_b".
    QString name = screen;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return prefix + u'@' + name;
}

std::optional<int> twips(const QString& form, const QString& key)
{
    // Missing or non-numeric text gives no value, and a fractional number is cut toward zero.
    const QString text = ReadSetting(form, key, QString()).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return int(value);
}

std::optional<QPoint> pointOf(const QString& form, const QString& leftKey, const QString& topKey)
{
    const std::optional<int> left = twips(form, leftKey);
    const std::optional<int> top = twips(form, topKey);
    // A point exists when either coordinate was stored, and the missing one reads as 0. Both axes
    // use the horizontal factor, floored at 1 so it never divides by zero: 1500 twips at 15 per
    // pixel gives 100.
    if (!left && !top)
        return std::nullopt;
    const int perPixel = std::max(1, gTwipsPerPixelX);
    return QPoint(left.value_or(0) / perPixel, top.value_or(0) / perPixel);
}

int screenNamed(const std::vector<ScreenArea>& screens, const QString& name)
{
    for (std::size_t i = 0; i < screens.size(); ++i) {
        // An empty name never matches, so a window with no last screen goes on to the next rule.
        if (!name.isEmpty() && screens[i].name == name)
            return int(i);
    }
    return -1;
}

} // namespace

int ScreenHolding(const std::vector<ScreenArea>& screens, const QRect& window)
{
    int best = -1;
    qint64 bestArea = 0;
    // Only a strictly larger area replaces the best, so ties keep the earlier screen. A window off
    // every screen has area 0 everywhere and gives -1.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const QRect common = screens[i].available.intersected(window);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = int(i);
        }
    }
    return best;
}

QRect FitWithin(QRect window, const QRect& area, bool resizable)
{
    if (resizable)
        window.setSize(window.size().boundedTo(area.size()));
    // The upper bound is raised to the area's left so clamp never gets a high bound below the low
    // one; a window wider than the area thus goes to its left edge. For example, an area from x 0
    // of width 1920 moves a 400-wide window at x 1800 to 1520.
    const int x = std::clamp(window.x(), area.left(), std::max(area.left(), area.left() + area.width() - window.width()));
    const int y = std::clamp(window.y(), area.top(), std::max(area.top(), area.top() + area.height() - window.height()));
    window.moveTopLeft({x, y});
    return window;
}

QRect PlaceWindow(QSize size, const KeptPlacement& kept, const std::optional<QRect>& owner,
                  const std::vector<ScreenArea>& screens, Opening how, bool resizable)
{
    // With no screens known there is nothing to fit, so the window opens unfitted at the owner's
    // corner or at the origin.
    if (screens.empty())
        return {owner ? owner->topLeft() : QPoint(0, 0), size};
    // An owner lying off every screen counts as being on the first screen.
    const int ownerScreen = owner ? std::max(0, ScreenHolding(screens, *owner)) : 0;

    // A kept position, on a screen that is still there.
    const auto keptOn = [&](int screen) -> std::optional<QRect> {
        // -1 comes from screenNamed when the last screen is not among the current ones.
        if (screen < 0)
            return std::nullopt;
        const auto found = kept.byScreen.find(screens[std::size_t(screen)].name);
        if (found == kept.byScreen.end())
            return std::nullopt;
        return FitWithin({found->second, size}, screens[std::size_t(screen)].available, resizable);
    };
    if (const auto at = keptOn(screenNamed(screens, kept.lastScreen)))
        return *at;
    if (const auto at = keptOn(ownerScreen))
        return *at;
    // A position kept without a screen is used only when some screen holds part of it, and it is
    // fitted to the screen holding most of it.
    if (kept.unscreened) {
        const QRect at(*kept.unscreened, size);
        if (const int screen = ScreenHolding(screens, at); screen >= 0)
            return FitWithin(at, screens[std::size_t(screen)].available, resizable);
    }

    // Beside or over the owner, on the owner's screen.
    const QRect area = screens[std::size_t(ownerScreen)].available;
    // Integer division centres the window. A window larger than the owner gets a negative offset,
    // which FitWithin later pulls back onto the screen.
    const auto centredIn = [&size](const QRect& r) {
        return QRect(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2, size.width(),
                     size.height());
    };
    // A window of its own (the main window) starts at the screen's top left.
    if (!owner)
        return FitWithin(QRect(area.topLeft(), size), area, resizable);
    const QRect over = centredIn(*owner);
    if (how == Opening::Beside) {
        // Each beside position is used only when it lies wholly inside the owner's screen area,
        // and it is not fitted. When both fail, the window falls through to centred over the
        // owner.
        const QRect right(QPoint(owner->x() + owner->width() + kBesideGap, owner->y()), size);
        if (area.contains(right))
            return right;
        const QRect left(QPoint(owner->x() - kBesideGap - size.width(), owner->y()), size);
        if (area.contains(left))
            return left;
    }
    return FitWithin(over, area, resizable);
}

KeptPlacement ReadKeptPlacement(const QString& form)
{
    KeptPlacement kept;
    // The last screen's position is stored first, and emplace in the loop below never overwrites
    // an entry, so it keeps that value.
    kept.lastScreen = ReadSetting(form, u"Screen"_s, QString());
    if (!kept.lastScreen.isEmpty()) {
        if (const auto at = pointOf(form, screenKey(u"Left"_s, kept.lastScreen), screenKey(u"Top"_s, kept.lastScreen)))
            kept.byScreen[kept.lastScreen] = *at;
    }
    for (const QString& screen : ReadSetting(form, u"Screens"_s, QString()).split(u'|', Qt::SkipEmptyParts)) {
        if (const auto at = pointOf(form, screenKey(u"Left"_s, screen), screenKey(u"Top"_s, screen)))
            kept.byScreen.emplace(screen, *at);
    }
    // The Left and Top kept without a screen are read only when no per-screen position exists,
    // because KeepPlacement rewrites them on every save.
    if (kept.byScreen.empty())
        kept.unscreened = pointOf(form, u"Left"_s, u"Top"_s);
    return kept;
}

void KeepPlacement(const QString& form, const QString& screen, QPoint topLeft)
{
    // Pixels go back to twips with the same horizontal factor, so x 100 at 15 twips per pixel is
    // stored as 1500.
    const QString left = QString::number(topLeft.x() * gTwipsPerPixelX);
    const QString top = QString::number(topLeft.y() * gTwipsPerPixelX);
    WriteSetting(form, u"Left"_s, left);
    WriteSetting(form, u"Top"_s, top);
    // An empty screen name stores only the screenless Left and Top.
    if (screen.isEmpty())
        return;
    WriteSetting(form, u"Screen"_s, screen);
    WriteSetting(form, screenKey(u"Left"_s, screen), left);
    WriteSetting(form, screenKey(u"Top"_s, screen), top);
    // The "|"-separated list of screens only grows, and each screen is appended once.
    QStringList screens = ReadSetting(form, u"Screens"_s, QString()).split(u'|', Qt::SkipEmptyParts);
    if (!screens.contains(screen)) {
        screens << screen;
        WriteSetting(form, u"Screens"_s, screens.join(u'|'));
    }
}

} // namespace rfpro
