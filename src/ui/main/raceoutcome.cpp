// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/raceoutcome.h"

#include "history/historystore.h"
#include "history/results.h"
#include "history/scoring.h"
#include "ui/grid/cellmodel.h"
#include "ui/main/racecard.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Formats with the Japanese locale's digit grouping and appends 円, so 1270 gives "1,270円"; a
// negative amount keeps the locale's minus sign, which is why the balance line adds "+" only for a
// gain.
QString yen(qint64 amount)
{
    return QLocale(QLocale::Japanese).toString(amount) + u'円';
}

// The formations grid's title rows, one per bet type in the scoring's order.
constexpr int kTitleRows[kBetTypes] = {1, 5, 9, 13};

// The 着順 text for one runner. Scratched is checked first, so a scratched runner never gets a
// place. Any of the winners shows "1". Otherwise the text is its 1-based position in `finish`, and
// it is empty when the runner appears in no list.
QString placeOf(const StoredResult& result, int umaban)
{
    if (result.scratched && std::ranges::find(*result.scratched, umaban) != result.scratched->end())
        return u"取消"_s;
    // A dead heat for first pays each of them as the winner.
    if (std::ranges::find(result.winners, umaban) != result.winners.end())
        return u"1"_s;
    // The position counts from the start of `finish`: a runner at index 2 shows "3".
    const auto at = std::ranges::find(result.finish, umaban);
    return at == result.finish.end() ? QString() : QString::number(at - result.finish.begin() + 1);
}

} // namespace

ShownOutcome ShowRaceOutcome(const HistoryStore& history, const QString& ymd, const QString& basyo, int rno,
                             CellModel& card, CellModel& selections)
{
    // With no stored result, or one still NotRun, the default ShownOutcome (shown false, empty
    // balance) comes back and neither grid is touched.
    const std::optional<StoredResult> stored = history.result(ymd, basyo, rno);
    if (!stored || stored->state == RaceState::NotRun)
        return {};

    ShownOutcome shown;
    shown.shown = true;
    // Only rows whose 馬番 cell parses as a positive number get a place, so empty runner rows stay
    // blank; a cancelled race writes "中止" in every runner's row.
    for (int row = kCardFirstRunnerRow; row <= kCardLastRunnerRow; ++row) {
        bool numeric = false;
        const int umaban = card.text(kUmabanCol, row).toInt(&numeric);
        if (numeric && umaban > 0)
            card.setText(kFinishCol, row, stored->state == RaceState::Cancelled ? u"中止"_s : placeOf(*stored, umaban));
    }

    QStringList notes;
    const RaceResult result = ToRaceResult(*stored, &notes);
    // Scoring uses the formations stored in the history for this race, not the texts in the
    // selections grid.
    const BetLines lines = LinesFromKaime(history.formationRows(ymd, basyo, rno));
    Scorer scorer;
    const RaceOutcome outcome = scorer.score(lines, result);
    qint64 stake = 0;
    qint64 payback = 0;
    int bought = 0;
    // Stake, payback and tickets are summed over every bet type to give the race's balance.
    for (int type = 0; type < kBetTypes; ++type) {
        const BetOutcome& bet = outcome[std::size_t(type)];
        stake += bet.stake;
        payback += bet.payback;
        bought += bet.tickets;
        QString mark;
        // A win takes precedence over はずれ, and 返還 shows only when a refund came with no tickets; a
        // type with none of these keeps its title unchanged.
        if (bet.winningTickets > 0)
            mark = u"　的中 "_s + yen(bet.payback);
        else if (bet.counted)
            mark = u"　はずれ"_s;
        else if (bet.refunded > 0 && bet.tickets == 0)
            mark = u"　返還"_s;
        if (mark.isEmpty())
            continue;
        // The title names the bet type and how it did; "フォーメーション" would push the mark out of view.
        const int row = kTitleRows[type];
        // Bet type 2, for example, writes its title and mark into column 1 of row 9.
        selections.setText(1, row, BetTypeName(type) + mark);
    }
    // A cancelled race shows only the refund note; a race with no tickets bought leaves the
    // balance empty.
    if (stored->state == RaceState::Cancelled) {
        shown.balance = u"レース中止（全額返還）"_s;
    } else if (bought > 0) {
        // With a stake of 2400 and a payback of 3670 the balance is 1270, giving "収支 +1,270円"; a
        // balance of zero shows no sign.
        const qint64 balance = payback - stake;
        shown.balance = u"収支 "_s + (balance > 0 ? u"+"_s : QString()) + yen(balance) + u"\n購入 "_s + yen(stake)
                      + u"　払戻 "_s + yen(payback);
    }
    return shown;
}

} // namespace rfpro
