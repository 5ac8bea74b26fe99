// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The race header and the race card grid (Spread1V2) of the race in gRacecd / gRno, filled
// from the store into a CellModel and plain texts, so that anything can show or print them.
//
// The card: row 1 titles, rows 2 to 19 one runner each by total (highest first), equal
// totals by horse number. Columns 2 to 18 show the runner; column 1 is its detail button;
// columns 41 to 49 (hidden) keep the keys the click handlers read back.

#include "ui/grid/cellmodel.h"

#include <QString>
#include <QStringList>

#include <array>

namespace rfpro {

// Horse codes of the race shown, in horse-number order (the n-th horse at index n - 1); all
// runners, whatever the card shows.
extern QStringList gUmacdList;
// Runner rows written into the card.
extern int gUmaCount;
// Horse number of the runner whose detail button was pressed.
extern int gUmaban;
// Class code (JYOKEN1) of the race shown, for the bet formations.
extern QString RaceJyoken1;
// The venue's number of races minus 3: the formations show trifecta lines from that race on.
extern int VenueRaceCountLess3;

// Card columns the handlers read back.
enum CardColumn
{
    kDetailCol = 1,
    kUmabanCol = 2,
    kNameCol = 3,
    kJockeyCol = 5,
    kTrainerCol = 6,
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
};

// The header of the race; sets RaceJyoken1 and VenueRaceCountLess3. A race without a stored
// row gives an empty header.
RaceHeader Read_DEN1();

// Fills the card. While `blind`, only the seven best runners are shown; gUmacdList still
// lists every runner. Column 3 shows sire names while its title says so, horse names otherwise.
void sp_set(CellModel& card, bool blind);

// The card without runners, as a fill starts it: every cell locked, the runner rows blank in
// their neutral colours, gUmacdList empty and gUmaCount 0.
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
// For a click on a runner's name cell (column 3, 5 or 6): sets gCustKubun, gCustCode,
// gCustName and gCustRow and tells whether the customisation window is to open (not for a
// cell without a name).
bool PrepareCustomisation(CellModel& card, int col, int row);
// After the customisation window: the clicked cell takes the colour of gCustLevel.
void ApplyCustomisedLevel(CellModel& card, int col, int row, int level);

} // namespace rfpro
