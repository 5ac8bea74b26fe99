// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the horse detail window shows for one runner, without widgets: the horse record, the
// name and training comment texts and the four content grids as CellModels. The window shows
// these models in its GridViews; the command line prints them. Both fill them through
// HorseView::read_uma(), for the runner chosen of a race the race card hands over with its
// runners.

#include "selection/selection.h"
#include "ui/detail/horserecord.h"
#include "ui/grid/colorref.h"

#include <QString>
#include <QStringList>

namespace rfpro {

class CellModel;

// The display text of a record string of four counts side by side (firsts, seconds, thirds,
// others; two digits each in 8 characters, three in 12): each count without leading zeros,
// right-aligned in three characters, joined by ".". A string that reads as 0 (all zeros, all
// spaces, empty) gives the empty text.
QString ChgSei(const QString& record);

// Joins the non-blank of three texts with "-"; blank parts leave no separator behind.
QString moji_renketsu(const QString& a, const QString& b, const QString& c);

// One past race as the past-race grid shows it, in parts: the grid joins them into its cells
// ("頭", "番人気", "kg", "着差　", "倍", ...), a printed card lays them out its own way.
struct PastRace
{
    // Popularity not 0: the result parts (popularity, finish, passing, margin, time, odds,
    // time behind, furlongs) are shown.
    bool popular = false;
    QString date;       // 2001.12.22
    QString raceClass;  // grade, class and the race text after it
    QString jockey;
    QString runners;    // field size, as stored
    QString prediction; // prediction mark
    QString popularity; // without leading zeros
    QString rival;      // the winner; the runner-up in "（" "）" when this horse won
    QString venue;
    QString surface;    // 芝 or ダ
    QString distance;
    bool turf = false;
    QString shortName;  // short race name
    QString apprentice; // apprentice allowance
    QString frame;
    QString number;     // horse number without leading zeros
    QString finish;     // finishing position and its remark
    QString pace;
    QString corners;    // positions at the four corners joined by "-"
    QString position;   // running position at the fourth corner
    QString course;     // direction, course and inner or outer joined by "-"
    QString raceNumber; // without leading zero
    QString weight;     // weight carried in kilograms, "57.0"
    QString trainer;
    QString condition;  // additional condition
    QString training;   // training arrow
    QString margin;     // whole lengths and fraction joined by "-"
    QString time;       // 1分34秒5
    QString weather;
    QString going;
    QString bodyWeight;
    QString weightChange;
    QString blinkers;
    QString odds;       // win odds, "5.2"
    QString timeBehind; // seconds, "0.2"
    QString firstFurlongs;
    QString lastFurlongs;
    ColorRef popularityColor = RGB(0, 0, 0);
    ColorRef finishColor = RGB(0, 0, 0);
    ColorRef oddsColor = RGB(0, 0, 0);
    ColorRef timeBehindColor = RGB(0, 0, 0);
    ColorRef lastFurlongsColor = RGB(0, 0, 0);
};

// The parts of a past race of the horse record (one with a race code).
PastRace DescribePastRace(const KAKOREC& race);

// Puts the past-race blocks' venue cells back on their block colours and empties the profile
// values and the past-race cells (columns 2 to 8).
void sp_clear(CellModel& profile, CellModel& races);
// The profile values: age and sex, birth year, coat, prize money, pedigree, owner, breeder.
void spset1(CellModel& profile, const UREC& horse);
// The statistics column 2 and, on the rows that compare surfaces, column 3.
void spset_total(CellModel& totals, const UREC& horse);
// The five past-race blocks; blocks without a race stay empty.
void spset2(CellModel& races, const UREC& horse);
// The three training lines of the horse of the code from W_DEN2; returns the training comment.
// A runner without a W_DEN2 row empties the panel and gets an empty comment, so that nothing
// of the runner shown before stays.
QString spset3(CellModel& training, const QString& horseCode);

// Captions and unlocks buttons 1 to the number of runners the card shows (the others stay
// locked, without caption), then colours them (sp_set_siji). Expects every button locked.
void SetRunnerButtons(CellModel& buttons, const RaceSelection& race);
// Colours button k by the frame of the k-th runner of the race, in horse-number order.
void sp_set_siji(CellModel& buttons, const QString& raceCode);

class HorseView
{
public:
    HorseView(CellModel& profile, CellModel& training, CellModel& races, CellModel& totals);

    // Reads the runner chosen and replaces everything shown, with the four grids' repainting
    // suspended so that they repaint once.
    void read_uma(const RaceSelection& runner);

    const UREC& record() const { return m_record; }
    // The horse name (Label2) and the training comment (Label1).
    const QString& name() const { return m_name; }
    const QString& comment() const { return m_comment; }

    // The texts as the grids show them, one line per grid row, cells joined by tabs: the name,
    // the profile, the statistics, the past races, the training rows and the comment, the
    // parts separated by an empty line.
    QStringList lines() const;

private:
    CellModel& m_profile;
    CellModel& m_training;
    CellModel& m_races;
    CellModel& m_totals;
    UREC m_record;
    QString m_name;
    QString m_comment;
};

} // namespace rfpro
