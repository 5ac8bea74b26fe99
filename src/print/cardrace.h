// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One race as the printed card shows it, in the racing newspaper's form: a header band and one
// column per runner. Plain texts and colours: the windows' own fills provide them
// (ui/print/cardfill.h), this folder lays them out and paints them.

#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace rfpro {

inline constexpr int kCardPastRaces = 5;

// A runner's past race, in the parts the horse detail window shows.
struct CardPastRace
{
    bool run = false; // false: no race, the block stays empty
    QString date;     // 2001.12.22
    QString venue;    // 中山
    QString course;   // surface and distance, 芝1600
    QString going;    // 良
    QString race;     // the short race name, or the class when the race has none
    QString finish;   // finishing position with its remark; empty when the horse had no popularity
    QString runners;  // field size, 16頭
    QString time;     // 1分34秒5
    QString margin;   // 1-1/2
    QString jockey;
    QString weight;   // weight carried, 57.0
    QString bodyWeight; // 480(+4)
    QString passing;  // positions at the corners, 03-03-02-01
    QString lastFurlongs; // 34.8
    QString rival;    // the winner; the runner-up in brackets when this horse won
    QColor finishColor = Qt::black;
    QColor lastFurlongsColor = Qt::black;
};

struct CardRunner
{
    int number = 0;    // horse number
    QString frame;     // frame number, 1 to 8
    QColor frameBack = Qt::white;
    QColor frameText = Qt::black;
    QString mark;      // ◎ ○ ▲ △ by the total's rank, empty below the seventh
    // The user's levels for horse, jockey, trainer and sire: 0 none, 1 to 4 for Ａ to Ｄ.
    std::array<int, 4> levels{};
    // The card's colour of each level; invalid where there is none.
    std::array<QColor, 4> levelBack;
    QString name;
    QString sire;
    QString dam;
    QString sexAge;    // 牡4
    QString weight;    // weight carried, 57.0
    QString apprentice; // the apprentice mark before the jockey (☆ △ ▲), or empty
    QString jockey;
    QString trainer;
    QString predictedOdds;
    QString realOdds;  // empty when none were downloaded
    QString total;
    QString myIndex;   // the adopted theory's value; empty while 標準 is adopted
    QString wp;
    QString style;     // running style
    std::array<CardPastRace, kCardPastRaces> past;
};

// A formation of the main window's bet grid: its title and three lines.
struct CardFormation
{
    QString title;
    QColor titleBack = Qt::white;
    QColor titleText = Qt::black;
    std::array<QString, 3> lines;
};

struct CardRace
{
    QString date;       // 2002年01月05日
    QString venue;
    int number = 0;     // race number
    QString start;      // start time as stored
    QString title;      // surface and distance, grade, race name
    QString conditions; // age, class, race text
    QString pace;       // 予想ペース　Ｍ
    QString pattern;    // odds pattern, empty when none
    QString adoption;   // the adopted theory and shape where they are not 標準's, else empty
    std::array<CardFormation, 4> formations;
    std::vector<CardRunner> runners; // by horse number
};

} // namespace rfpro
