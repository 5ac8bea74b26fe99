// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The race header and the race card grid (Spread1V2) of a race, filled from the store into a
// CellModel and plain texts, so that anything can show or print them.
//
// The card: row 1 titles, rows 2 to 19 one runner each by total (highest first), equal
// totals by horse number. Columns 2 to 18 show the runner; column 1 is its detail button;
// columns 41 to 49 (hidden) keep the keys the click handlers read back.

#include "rating/custom.h"
#include "selection/selection.h"
#include "ui/grid/cellmodel.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace rfpro {

// The card's columns: the runner's (2 to 18), then the keys the click handlers read back.
enum CardColumn
{
    kDetailCol = 1,
    kUmabanCol = 2,
    kNameCol = 3,
    kWeightCol = 4,
    kJockeyCol = 5,
    kTrainerCol = 6,
    kAgeCol = 7,      // coloured by sex
    kRotationCol = 8, // weeks since the last race
    kTrainingCol = 9,
    kStyleCol = 10,
    kBaseIndexCol = 11, // "ＷＰ 指数"
    kFirstAdditionCol = 12, // the four additions, 12 to 15
    kTotalCol = 16,
    kPredictedCol = 17,
    kRealOddsCol = 18,
    // マイ指数: the adopted theory's value, shown beside 総合計 (the window moves it there) and
    // hidden while 標準 is adopted.
    kMyIndexCol = 25,
    kHorseCodeCol = 41,
    kHorseNameCol = 42,
    kSireNameCol = 43,
    kJockeyNameCol = 44,
    kTrainerNameCol = 45,
    kPredictedOddsCol = 46,
    kJockeyCodeCol = 47,
    kTrainerCodeCol = 48,
    kSireCodeCol = 49,
};
inline constexpr int kCardFirstRunnerRow = 2;
inline constexpr int kCardLastRunnerRow = 19;
inline constexpr int kBlindRunners = 7;

inline constexpr ColorRef kNeutralBack = RGB(238, 238, 238);

// Start time and the three header lines (surface, distance, grade and name; conditions; pace).
struct RaceHeader
{
    QString start;
    std::array<QString, 3> lines;
    // The race's odds pattern (1, 3 or 4; empty when the race has none). Not shown in the
    // header; printed cards carry it.
    QString pattern;
    // Not shown either; the bet formations need them: the race's class code (JYOKEN1) and the
    // venue's number of races minus 3 (trifecta lines are shown from that race on).
    QString classCode;
    int venueRaceCountLess3 = 0;
};

// The header of the race. A race without a stored row gives an empty header.
RaceHeader Read_DEN1(const ChosenRace& race);

// Shows or hides マイ指数 for the adopted theory (shown unless 標準 is adopted) and writes its
// runners' values; "計算不可" where the theory cannot order the race.
void WriteMyIndex(CellModel& card, const QString& raceCode, int shownRunners);
// The card's caption under the adopted theory and shape: AdoptionCaption's text, empty for 標準.
QString AdoptionCardCaption();

// Fills the card with the race and returns it with its runners: every runner's horse code,
// and the rows shown. While `blind`, only the seven best runners are shown. Column 3 shows sire
// names while its title says so, horse names otherwise.
RaceSelection sp_set(CellModel& card, const ChosenRace& race, bool blind);

// The card without runners, as a fill starts it: every cell locked, the runner rows blank in
// their neutral colours.
void ClearRaceCard(CellModel& card);

// Real win odds of a runner as the odds download stored them; 0 when there are none.
float GetTanOdds(const QString& ymd, const QString& basyo, int rno, int umaban);

// Makes the cell current and gives it the background of its odds band.
void SpreadCellsColorOdds(CellModel& card, int col, int row, float odds);
ColorRef OddsBandColor(float odds);
// Background of a user's level 1 to 4; kKeepColor for any other level.
ColorRef LevelColor(int level);

// Whether column 3 shows sire names (its title is not "馬名").
bool NameColumnShowsSires(const CellModel& card);
// The click on column 3's title: switches the column between horse and sire names, with the
// matching levels' colours.
void SwitchNameColumn(CellModel& card);
// For a click on a runner's name cell (column 3, 5 or 6): the horse, jockey, trainer or sire
// the customisation window is to open for; nothing for another cell or a cell without a name.
std::optional<MarkTarget> CustomisationTarget(CellModel& card, int col, int row);
// After the customisation window: the clicked cell takes the colour of the level chosen.
void ApplyCustomisedLevel(CellModel& card, int col, int row, int level);

} // namespace rfpro
