// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/navigation.h"

#include "rating/ranking.h"
#include "selection/meetingday.h"

using namespace Qt::StringLiterals;

namespace rfpro {

ColorRef PatternColor(const QVariant& pattern)
{
    if (pattern.isNull())
        return RGB(0, 0, 0);
    // Blue, yellow and magenta as the patterns have always been told apart, each dark enough to
    // read (4.5:1 at least) on the light grey of the buttons: a pale yellow there read as the
    // disabled race beside it.
    switch (pattern.toInt()) {
    case 1:
        return RGB(0, 0, 255);
    case 2:
    case 3:
        return RGB(110, 92, 0);
    case 4:
    case 5:
        return RGB(160, 0, 160);
    default:
        return RGB(0, 0, 0);
    }
}

QString PatternLegend()
{
    return u"レース番号の色はオッズパターン（予想オッズの1番人気から）\n青　パターン1: "_s + OddsPatternMeaning(1)
         + u"\n黄　パターン3: "_s + OddsPatternMeaning(3) + u"\n紫　パターン4: "_s + OddsPatternMeaning(4)
         + u"\n黒　パターンなし: "_s + OddsPatternMeaning(0) + u"\n灰色の番号はその日にないレースです。"_s;
}

std::array<RaceButtonState, 12> RaceButtonStates(const QString& venue)
{
    std::array<RaceButtonState, 12> buttons{};
    const auto races = VenueRaces(venue);
    for (std::size_t k = 0; k < races.size(); ++k) {
        if (races[k])
            buttons[k] = {true, PatternColor(*races[k]), races[k]->toInt()};
    }
    return buttons;
}

} // namespace rfpro
