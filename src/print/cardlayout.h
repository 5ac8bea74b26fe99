// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where everything of a printed card goes. A page is laid out once, in millimetres on an A4
// landscape sheet (297 x 210); larger paper scales the whole page up, so that every paper
// shows the same card, only larger. Runners stand in columns from the right, the first horse
// number rightmost, as in a racing newspaper; a strip at the right edge names the rows.

#include "print/cardrace.h"

#include <QRectF>
#include <QString>

#include <array>
#include <vector>

namespace rfpro {

inline constexpr double kSheetWidth = 297;
inline constexpr double kSheetHeight = 210;
// The most runners a race has; a card has room for them all.
inline constexpr int kCardMaxRunners = 18;

// The parts of one runner's column.
struct ColumnBoxes
{
    QRectF column;
    QRectF frame;
    QRectF number;
    QRectF mark;
    // Horse, jockey, trainer and sire levels, left to right.
    std::array<QRectF, 4> levels;
    // The sire to the right of the horse name and the dam to the left, all three vertical.
    QRectF sire;
    QRectF name;
    QRectF dam;
    QRectF sexWeight;
    QRectF jockey;
    QRectF trainer;
    QRectF predicted;
    QRectF real;
    QRectF total;
    QRectF wp;
    QRectF style;
    std::array<QRectF, kCardPastRaces> past;
};

// A row of the columns, with its name in the label strip.
struct CardBand
{
    QString label;
    double top = 0;
    double bottom = 0;
};

struct CardLayout
{
    QRectF sheet;
    QRectF header;
    QRectF raceBox;  // date, venue and race number, start time (right of the header)
    QRectF titleBox; // race name, conditions, pace and odds pattern
    std::array<QRectF, 4> formations;
    QRectF labelStrip;
    std::vector<CardBand> bands;
    // By horse number order: the first runner's column is the rightmost.
    std::vector<ColumnBoxes> columns;
    // The character size of horse names: the same in every column, large enough for nine
    // characters (the longest JRA name) to fill the name box.
    double nameSize = 0;
};

// The layout for a race of `runners` runners (0 to 18; more are laid out as 18 narrower
// columns would not fit). Columns share the width up to a tenth of it each.
CardLayout LayOutCard(int runners);

// Lines of text in a past-race block, top to bottom.
inline constexpr int kPastRaceLines = 9;

} // namespace rfpro
