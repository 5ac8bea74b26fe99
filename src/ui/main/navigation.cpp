// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/navigation.h"

#include "selection/meetingday.h"

namespace rfpro {

ColorRef PatternColor(const QVariant& pattern)
{
    if (pattern.isNull())
        return RGB(0, 0, 0);
    switch (pattern.toInt()) {
    case 1:
        return RGB(0, 0, 255);
    case 2:
    case 3:
        return RGB(255, 255, 128);
    case 4:
    case 5:
        return RGB(255, 0, 255);
    default:
        return RGB(0, 0, 0);
    }
}

std::array<RaceButtonState, 12> RaceButtonStates(const QString& venue)
{
    std::array<RaceButtonState, 12> buttons{};
    const auto races = VenueRaces(venue);
    for (std::size_t k = 0; k < races.size(); ++k) {
        if (races[k])
            buttons[k] = {true, PatternColor(*races[k])};
    }
    return buttons;
}

} // namespace rfpro
