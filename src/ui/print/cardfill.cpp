// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/cardfill.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "rating/custom.h"
#include "theory/adopted.h"
#include "ui/detail/horserecord.h"
#include "ui/detail/horseview.h"
#include "ui/grid/cellmodel.h"
#include "ui/grid/cellformat.h"
#include "selection/meetingday.h"
#include "ui/main/racecard.h"
#include "ui/main/raceview.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// What the card does not show of a runner: its frame, sex and apprentice allowance.
struct Entry
{
    QString frame;
    QString sex;
    QString apprentice;
};

// The keys are horse numbers from W_DEN2 for this race code, and each field is trimmed. A repeated
// umaban keeps its last row, because QHash::insert replaces. A number with no row looks up as an
// empty Entry in ReadCardRace.
QHash<int, Entry> readEntries(const QString& raceCode)
{
    QHash<int, Entry> entries;
    for (db::Snapshot rows = gDb->snapshot(
             u"SELECT umaban, WAKBAN, SEIBET, MINARAI FROM W_DEN2 WHERE RACECD = ?"_s, {raceCode});
         !rows.eof(); rows.moveNext()) {
        entries.insert(rows.field(0).toInt(), {TrimSpaces(rows.field(1).toString()),
                                               TrimSpaces(rows.field(2).toString()),
                                               TrimSpaces(rows.field(3).toString())});
    }
    return entries;
}

// A blank RACECD means the slot holds no past race, and the default CardPastRace (run false) comes
// back.
CardPastRace pastRace(const KAKOREC& record)
{
    CardPastRace r;
    if (TrimSpaces(record.RACECD).isEmpty())
        return r;
    const PastRace d = DescribePastRace(record);
    r.run = true;
    r.date = d.date;
    r.venue = TrimSpaces(d.venue);
    r.course = d.surface + TrimSpaces(d.distance);
    r.going = d.going;
    const QString name = TrimSpaces(d.shortName);
    // The race's short name, falling back to its class when the short name is blank.
    r.race = name.isEmpty() ? TrimSpaces(d.raceClass) : name;
    const QString runners = TrimSpaces(d.runners);
    if (!runners.isEmpty())
        r.runners = runners + u"頭"_s;
    r.jockey = TrimSpaces(d.jockey);
    r.weight = d.weight;
    const QString body = TrimSpaces(d.bodyWeight);
    const QString change = TrimSpaces(d.weightChange);
    // The body weight with its change in brackets, such as "480(+4)", or the weight alone when
    // there is no change.
    r.bodyWeight = change.isEmpty() ? body : body + u'(' + change + u')';
    r.rival = d.rival;
    // A race without a popularity (scratched, excluded) shows no result, as in the detail window.
    if (d.popular) {
        r.finish = TrimSpaces(d.finish);
        r.time = d.time;
        r.margin = d.margin;
        r.passing = d.corners;
        r.lastFurlongs = d.lastFurlongs;
    }
    // The colors are set even for a race without a popularity, whose result texts stay empty.
    r.finishColor = ToQColor(d.finishColor);
    r.lastFurlongsColor = ToQColor(d.lastFurlongsColor);
    return r;
}

// kKeepColor becomes an invalid QColor, meaning the level gives no background of its own.
QColor levelColor(int level)
{
    const ColorRef color = LevelColor(level);
    return color == kKeepColor ? QColor() : ToQColor(color);
}

} // namespace

// Rank 1 gives ◎, 2 gives ○, 3 gives ▲ and 4 to 7 give △; zero, negative ranks and ranks from 8 up
// give an empty mark.
QString TotalMark(int rank)
{
    switch (rank) {
    case 1:
        return u"◎"_s;
    case 2:
        return u"○"_s;
    case 3:
        return u"▲"_s;
    default:
        return rank >= 4 && rank <= 7 ? u"△"_s : QString();
    }
}

// The code must match exactly, and readEntries trims it first; any other code gives no mark.
QString ApprenticeMark(const QString& code)
{
    if (code == u"1")
        return u"☆"_s;
    if (code == u"2")
        return u"△"_s;
    if (code == u"3")
        return u"▲"_s;
    return {};
}

CardRace ReadCardRace(const ChosenRace& chosen)
{
    // Fills fresh grids through RaceView::showRace (not blind) and reads the texts and colors
    // back, so the printed card matches what the main window shows.
    RaceGrids grids;
    RaceView view(grids.card, grids.payouts, grids.selections);
    view.showRace(chosen, false);
    const RaceHeader& header = view.header();
    const RaceSelection& shown = view.shown();

    CardRace race;
    race.date = KaisaibiCaption(chosen.date);
    race.venue = chosen.venue;
    race.number = chosen.number;
    race.start = header.start;
    race.title = header.lines[0];
    race.conditions = header.lines[1];
    race.pace = header.lines[2];
    race.pattern = TrimSpaces(header.pattern);
    race.adoption = AdoptionCardCaption();

    const QStringList selections = view.selectionLines();
    for (std::size_t f = 0; f < race.formations.size(); ++f) {
        // Formation f has its title on row f*4+1 (1, 5, 9, 13). selectionLines() is 0-based, so
        // f=1 takes its title from index 4 and its three lines from indices 5 to 7.
        const int title = int(f) * 4 + 1;
        CardFormation& formation = race.formations[f];
        formation.title = selections.value(title - 1);
        formation.titleBack = ToQColor(grids.selections.backColor(1, title));
        formation.titleText = ToQColor(grids.selections.foreColor(1, title));
        for (int line = 0; line < 3; ++line)
            formation.lines[std::size_t(line)] = selections.value(title + line);
    }

    const CellModel& card = grids.card;
    const QHash<int, Entry> entries = readEntries(chosen.code());
    // The marks follow the adopted theory's order where it orders the race, as the formations do.
    const std::optional<RankedRunners> order = theory::AdoptedOrder(chosen.code());
    // Rows are read in card order, and a row's position serves as its rank for the mark unless the
    // adopted theory gives an order.
    for (int rank = 1; rank <= shown.shownRunners; ++rank) {
        const int row = kCardFirstRunnerRow + rank - 1;
        CardRunner r;
        r.number = card.text(kUmabanCol, row).toInt();
        const Entry entry = entries.value(r.number);
        r.frame = entry.frame;
        r.frameBack = ToQColor(card.backColor(kUmabanCol, row));
        r.frameText = ToQColor(card.foreColor(kUmabanCol, row));
        r.mark = TotalMark(rank);
        // With an adopted order, the mark comes from the runner's place in that order: third in it
        // gets ▲, and a runner missing from it gets no mark.
        if (order) {
            const auto at = std::find(order->begin(), order->end(), r.number);
            r.mark = at == order->end() ? QString() : TotalMark(int(at - order->begin()) + 1);
        }
        const QString codes[4] = {card.text(kHorseCodeCol, row), card.text(kJockeyCodeCol, row),
                                  card.text(kTrainerCodeCol, row), card.text(kSireCodeCol, row)};
        // Slot k holds the level of the horse, jockey, trainer and sire codes in that order,
        // queried with kinds 1 to 4.
        for (std::size_t k = 0; k < 4; ++k) {
            r.levels[k] = Get_Kisyu_Level(int(k) + 1, codes[k]);
            r.levelBack[k] = levelColor(r.levels[k]);
        }
        r.name = card.text(kHorseNameCol, row);
        r.sire = TrimSpaces(card.text(kSireNameCol, row));
        // The age without its leading zero, as the detail window's profile shows it.
        r.sexAge = GetCodeName(u"SEIBETSU"_s, entry.sex) + FormatNumber(LeadingNumber(card.text(kAgeCol, row)), u"##");
        r.weight = card.text(kWeightCol, row);
        r.apprentice = ApprenticeMark(entry.apprentice);
        r.jockey = card.text(kJockeyNameCol, row);
        r.trainer = card.text(kTrainerNameCol, row);
        r.predictedOdds = card.text(kPredictedCol, row);
        // The card shows 0.0 for odds not downloaded (real odds are never below 1.0); the
        // printed card leaves them out.
        if (const QString real = card.text(kRealOddsCol, row); real != u"0.0")
            r.realOdds = real;
        r.total = card.text(kTotalCol, row);
        // マイ指数 is printed only while its column shows, as the window's card line does.
        if (!card.isColumnHidden(kMyIndexCol))
            r.myIndex = card.text(kMyIndexCol, row);
        r.wp = card.text(kBaseIndexCol, row);
        r.style = TrimSpaces(card.text(kStyleCol, row));

        UREC horse;
        // The horse record is found by the code of the shown runner with this number; each
        // past-race slot is filled from it, blank slots included.
        READ_UREC(horse, shown.horseCode(r.number));
        r.dam = TrimSpaces(horse.MNAME);
        for (std::size_t k = 0; k < r.past.size(); ++k)
            r.past[k] = pastRace(horse.KAKO[k]);
        race.runners.push_back(std::move(r));
    }
    // Sorted by horse number only after the marks are set, so the marks keep the card's order.
    std::sort(race.runners.begin(), race.runners.end(),
              [](const CardRunner& a, const CardRunner& b) { return a.number < b.number; });
    return race;
}

} // namespace rfpro
