// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shape of the sample day: which races each venue runs, and the runners made to show a
// particular case (the list is in plan.cpp).

#include "sampleday/day.h"

#include <array>
#include <string_view>
#include <vector>

namespace rfpro::sample {

std::vector<VenuePlan> NormalPlan();
// The largest day: every race full, no debut race (every horse has five past races), twelve
// races at every venue.
std::vector<VenuePlan> MaximalPlan();

// What one runner of the ordinary day is made to show (see the list in plan.cpp).
struct Feature
{
    int venue = 0;
    int raceNo = 0;
    int number = 0;
    int lastRace = 0; // yyyymmdd of the latest start
    std::array<int, 5> fourthCorners = {};
    bool beatenFar = false;
    bool blankTimesa = false;
    bool blankRating = false;
    bool wonDebut = false;
    bool scratchedSecond = false;
    bool localRecord = false;
    std::u16string_view name = {};
    int jockey = -1;
    int trainer = -1;
};

const std::vector<Feature>& Features();

} // namespace rfpro::sample
