// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The race buttons of the main window, without widgets: which of a venue's twelve buttons have
// a race and the text colour of each by its odds pattern. The day, its venues and their races
// come from the store through selection/meetingday.h.

#include "ui/grid/colorref.h"

#include <QString>
#include <QVariant>

#include <array>

namespace rfpro {

struct RaceButtonState
{
    bool enabled = false;
    ColorRef textColor = RGB(0, 0, 0);
    int pattern = 0; // the race's odds pattern; 0 for none
};
// The text colour of a race button by the race's odds pattern (a Null pattern is black).
ColorRef PatternColor(const QVariant& pattern);
// What the odds patterns and their colours mean, for the tooltips wherever a pattern shows.
QString PatternLegend();
// The twelve race buttons of a venue: enabled for its races, coloured by their patterns.
std::array<RaceButtonState, 12> RaceButtonStates(const QString& venue);

} // namespace rfpro
