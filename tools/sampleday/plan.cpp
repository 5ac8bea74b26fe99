// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/plan.h"

// The sample day, deliberately shaped so that one import touches the cases that matter:
//
// - 中山 R1 horses 1, 2, 3 last ran on 2001-12-22, 2001-12-31 and 2002-01-01: against the
//   horse file's time of 2002-01-04 10:00 that is 2, 1 and 0 weeks since the last race.
// - 中山 R1 horse 4 lost its last race by 4.5 seconds (more than the 3.0 the figures allow);
//   horse 5 has a blank time difference in its last race.
// - 中山 R1: its biggest outsider's win odds and its longest quinella are "*".
// - 中山 R2: a clear favourite at 1.6 or shorter; horse 1's trainer is 髙橋 (髙, an IBM extension
//   of CP932).
// - 中山 R3, R5, 京都 R4 and 小倉 R3 are debut races: no runner has a past race. 中山 R3's runners
//   have no rating either.
// - 中山 R6 horse 7 has a blank rating.
// - 中山 R7 horse 1 won its only race: a last race with finishing position 01.
// - 中山 R11 (G3) and 京都 R11 (G2) carry grade codes; every other race's grade is blank.
// - 京都 R1 horse 1's jockey is 山﨑 (﨑, an IBM extension of CP932).
// - 京都 R2: one quinella field is "0000000".
// - 京都 R5 is a fillies' race.
// - 京都 R7: the two favourites share the same odds.
// - 京都 R9's race name ends in "Ⅱ" (an NEC special character); its horse 3 is named
//   "オーナーズ’ラン" with a full-width apostrophe.
// - 京都 R11: the favourite is at exactly 3.6, the edge of the odds patterns.
// - 京都 R12 horses 1 and 2 have fourth-corner positions 3, 3, 8, 8, 12 and 1, 7, 7, 12, 12 in
//   their five past races (ties between running styles); horse 3 was scratched in its second
//   most recent race (popularity 0, finishing code 34).
// - 小倉 R5 has 8 runners (the 36 pair fields, "-" for pairs of a horse with itself and for the
//   absent horse numbers), 小倉 R6 has 9 (the smallest field that uses the 153 quinella fields).
// - 小倉 R10 horse 1 has a record from local racing.
// - 小倉 R11's race name is exactly 15 full-width characters, filling its field.
// - Apprentice jockeys carry their allowance in ordinary races; some runners wear blinkers;
//   some have no training lines.

namespace rfpro::sample {

// Rows: race number, three-year-olds (Y) or four years and up (O), class, grade, fillies only,
// handicap, surface (0 dirt, 1 turf), distance, course (0 inner, 1 outer), runners, predicted
// pace, race name, short name, odds tweak. Ordinary races are named "サンプル競走".
std::vector<VenuePlan> NormalPlan()
{
    constexpr bool Y = true, O = false, F = true, N = false;
    return {
        {"05",
         0,
         {
             {1, Y, kMaiden, ' ', N, N, 0, 1200, 0, 16, 0, {}, {}, Tweak::LongShotStar},
             {2, Y, kMaiden, ' ', N, N, 0, 1800, 0, 15, 2, {}, {}, Tweak::ClearFavourite},
             {3, Y, kNewcomer, ' ', N, N, 1, 1600, 1, 14, 1},
             {4, Y, kMaiden, ' ', N, N, 1, 2000, 0, 17, 2},
             {5, Y, kNewcomer, ' ', N, N, 0, 1200, 0, 16, 0},
             {6, O, kClass500, ' ', N, N, 0, 1800, 0, 16, 1},
             {7, Y, kClass500, ' ', N, N, 1, 1600, 1, 12, 1},
             {8, O, kClass500, ' ', N, N, 1, 2200, 1, 13, 2},
             {9, O, kClass1000, ' ', N, N, 1, 1200, 1, 16, 0, u"サンプル初春特別", u"初春特別"},
             {10, O, kClass1600, ' ', N, N, 1, 3600, 0, 14, 2, u"見本ステークス", u"見本Ｓ"},
             {11, O, kOpen, '2', N, true, 1, 2000, 0, 16, 1, u"サンプル新春杯", u"新春杯"},
             {12, O, kClass1000, ' ', N, N, 0, 1200, 0, 16, 0},
         }},
        {"00",
         10,
         {
             {1, Y, kMaiden, ' ', N, N, 0, 1200, 0, 16, 0},
             {2, Y, kMaiden, ' ', N, N, 0, 1800, 0, 14, 1, {}, {}, Tweak::ZeroPair},
             {3, Y, kMaiden, ' ', N, N, 1, 1600, 1, 18, 1},
             {4, Y, kNewcomer, ' ', N, N, 1, 1800, 1, 12, 2},
             {5, Y, kMaiden, ' ', F, N, 1, 1400, 0, 16, 1},
             {6, O, kClass500, ' ', N, N, 0, 1400, 0, 16, 0},
             {7, O, kClass500, ' ', N, N, 1, 1600, 1, 15, 1, {}, {}, Tweak::EqualFavourites},
             {8, Y, kClass500, ' ', N, N, 0, 1800, 0, 11, 2},
             {9, O, kClass1000, ' ', N, N, 1, 2000, 0, 13, 1, u"サンプルカップⅡ", u"カップⅡ"},
             {10, O, kClass1600, ' ', N, N, 0, 1800, 0, 16, 1, u"試作ステークス", u"試作Ｓ"},
             {11, O, kOpen, '1', N, true, 1, 2400, 1, 16, 2, u"サンプル記念", u"サンプル記念", Tweak::Favourite36},
             {12, O, kClass1000, ' ', N, N, 0, 1800, 0, 16, 1},
         }},
        {"03",
         5,
         {
             {1, Y, kMaiden, ' ', N, N, 0, 1000, 0, 12, 0},
             {2, Y, kMaiden, ' ', N, N, 1, 1200, 0, 16, 0},
             {3, Y, kNewcomer, ' ', N, N, 0, 1000, 0, 10, 0},
             {4, Y, kMaiden, ' ', N, N, 0, 1700, 0, 15, 1},
             {5, O, kClass500, ' ', N, N, 1, 2600, 0, 8, 2, {}, {}, Tweak::DashAbsent},
             {6, O, kClass500, ' ', N, N, 0, 1700, 0, 9, 1},
             {7, Y, kClass500, ' ', N, N, 1, 1200, 0, 14, 0},
             {8, O, kClass500, ' ', N, N, 1, 1800, 0, 16, 1},
             {9, O, kClass1000, ' ', N, N, 1, 2000, 0, 14, 1, u"サンプル海峡特別", u"海峡特別"},
             {10, O, kClass1000, ' ', N, N, 0, 1700, 0, 15, 1, u"見本テスト賞", u"テスト賞"},
             {11, O, kOpen, ' ', N, N, 1, 1200, 0, 18, 0, u"サンプルウインタースプリントＳ", u"ウインターＳ"},
         }},
    };
}

std::vector<VenuePlan> MaximalPlan()
{
    std::vector<VenuePlan> venues = NormalPlan();
    venues[2].races.push_back({12, false, kClass1600, ' ', false, false, 0, 1700, 0, 18, 1});
    for (VenuePlan& venue : venues) {
        for (RacePlan& race : venue.races) {
            race.runners = 18;
            race.tweak = Tweak::None;
            if (race.cls == kNewcomer)
                race.cls = kMaiden;
        }
    }
    return venues;
}

const std::vector<Feature>& Features()
{
    static const std::vector<Feature> features = {
        {.venue = 0, .raceNo = 1, .number = 1, .lastRace = 20011222},
        {.venue = 0, .raceNo = 1, .number = 2, .lastRace = 20011231},
        {.venue = 0, .raceNo = 1, .number = 3, .lastRace = 20020101},
        {.venue = 0, .raceNo = 1, .number = 4, .beatenFar = true},
        {.venue = 0, .raceNo = 1, .number = 5, .blankTimesa = true},
        {.venue = 0, .raceNo = 2, .number = 1, .trainer = 0},
        {.venue = 0, .raceNo = 6, .number = 7, .blankRating = true},
        {.venue = 0, .raceNo = 7, .number = 1, .wonDebut = true},
        {.venue = 1, .raceNo = 1, .number = 1, .jockey = 24},
        {.venue = 1, .raceNo = 9, .number = 3, .name = u"オーナーズ’ラン"},
        {.venue = 1, .raceNo = 12, .number = 1, .fourthCorners = {3, 3, 8, 8, 12}},
        {.venue = 1, .raceNo = 12, .number = 2, .fourthCorners = {1, 7, 7, 12, 12}},
        {.venue = 1, .raceNo = 12, .number = 3, .scratchedSecond = true},
        {.venue = 2, .raceNo = 10, .number = 1, .localRecord = true},
    };
    return features;
}

} // namespace rfpro::sample
