// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// After the payouts, the race on display shows how it ended, from the history's results only:
// the places in the card's 着順 column ("取消" for a runner that did not start), each formation's
// title as its bet type marked 的中 with its return (or はずれ), and the race's balance of the
// formations. A
// race without a result in the history (before the payouts, or not run yet) changes nothing.
// Fills grid models only; the window shows the balance text where it has room.

#include <QString>

namespace rfpro {

class CellModel;
class HistoryStore;

inline constexpr int kFinishCol = 24; // the card's 着順

struct ShownOutcome
{
    bool shown = false; // the history has the race's result and the window shows it
    QString balance;    // "収支 +1,270円\n購入 2,400円　払戻 3,670円"; empty when nothing shown
};

// Marks the race `ymd` / `basyo` / `rno`, already on the card and in the formations grid, with
// its result. Throws db::Error when the history cannot be read.
ShownOutcome ShowRaceOutcome(const HistoryStore& history, const QString& ymd, const QString& basyo, int rno,
                             CellModel& card, CellModel& selections);

} // namespace rfpro
