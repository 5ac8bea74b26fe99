// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The horse on show in the detail window, held the way the window was designed around it: one
// record with fixed-width text fields. A text field keeps its value left-justified, padded with
// spaces to its width, and a longer value is cut to the width. A reset record holds empty texts
// and zeros; a Null in the store leaves its field as reset.

#include <QString>

#include <array>

namespace rfpro {

// One past race (table W_SEI2). Widths in characters.
struct KAKOREC
{
    QString RACECD;  // 12; characters 1-2 the venue code, 11-12 the race number; empty: no race
    QString date;    // 8, yyyymmdd from ne, ga and hi
    QString CYAKJUN; // 2, finishing position
    QString CYAKFUK; // 2, remark on the finishing position
    QString WAKBAN;  // 1
    QString umaban;  // 2
    QString kinryo;  // 3, weight carried in tenths of a kilogram
    QString MINARAI; // 1
    QString ninki;   // 2, popularity; 0 when the horse had none
    QString odds;    // 5, win odds in tenths; 0 is kept as 99999
    QString BATAI;   // 3
    QString ZOUGEN;  // 3
    QString BYOSO;   // 1
    QString BLINK;   // 1
    QString KTIME;   // 4, minutes (1), seconds (2), tenths (1)
    QString CYAKUS1; // 2, margin in whole lengths
    QString CYAKUS2; // 1, margin fraction code
    QString timesa;  // 3, tenths of a second behind the winner (the winner: ahead of the runner-up)
    QString UZENH3;  // 3, first three furlongs in tenths of a second
    QString UKOUH3;  // 3, last three furlongs in tenths of a second
    QString TUKA1;   // 2 each: positions at the four corners
    QString TUKA2;
    QString TUKA3;
    QString TUKA4;
    QString ITID4;   // 1
    QString TKYAJIR; // 1
    QString BKISYU;  // 8
    QString BKYUSYA; // 8
    QString TOKU7;   // 14
    QString grade;   // 1
    QString SHIBADA; // 1, "1" is turf
    QString USA;     // 1
    QString UTISOTO; // 1
    QString COUrsE;  // 1
    QString KYORI;   // 4
    QString TOSU;    // 2
    QString TENKI;   // 1
    QString baba;    // 1
    QString pace;    // 1
    QString JYOKEN1; // 5
    QString JYOHUK1; // 2
    QString BEBAHN;  // 18
    QString BM1OR2;  // 30, the winner, or the runner-up when this horse won
};

// The horse (table W_UMA) with its five latest races, newest first (KAKO[0] is race 1).
struct UREC
{
    QString UMACD;   // 7
    QString KBAMEI;  // 30
    QString SEINEN;  // 4
    QString KEIROCD; // 2
    QString SEIBET;  // 1
    QString NENREI;  // 2
    QString banusi;  // 40
    QString SEISAN;  // 40
    QString SYOKIN;  // 10 each: prize money in yen, as digits
    QString SSYOKIN;
    QString HUKASYO;
    QString fname;   // 34 each: sire, dam, dam's sire, dam's dam
    QString MNAME;
    QString MFNAME;
    QString MMNAME;
    std::array<KAKOREC, 5> KAKO;
    // Career firsts, seconds, thirds, other finishes; counts by running style.
    int STOTAL1 = 0;
    int STOTAL2 = 0;
    int STOTAL3 = 0;
    int STOTAL4 = 0;
    int TNIGE = 0;
    int TSENKO = 0;
    int TSASI = 0;
    int TOIKOM = 0;
    // Record strings: four counts side by side, two digits each (MARUTIT three). Width 8, MARUTIT 12.
    QString SRTOTAL, SLTOTAL, DRTOTAL, DLTOTAL;
    QString TTOTAL, HTOTAL;
    QString MARUTIT;
    QString KORYUT;
    QString SRYO, SYAYA, SOMO, SHURYO;
    QString DRYO, DYAYA, DOMO, DHURYO;
    QString SK10, SK12, SK14, SK16, SK18, SK20, SK22, SK36;
    QString DK10, DK12, DK14, DK16, DK18, DK20, DK22, DK36;
};

inline constexpr int kPastRaces = 5;

// A value as a fixed-width field holds it: cut to `width` characters or padded with spaces.
QString FixedWidth(const QString& value, int width);

// Resets `record` and reads into it the horse of the code (W_UMA) and its five latest races
// (W_SEI2). An empty code (a horse number outside the race's runners), or a horse without a
// W_UMA row, leaves the record reset. Returns the horse name (KBAMEI). Throws db::Error when
// the store fails.
QString READ_UREC(UREC& record, const QString& horseCode);

} // namespace rfpro
