// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/adopted.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "history/historystore.h"
#include "history/terminputs.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/ownnumbers.h"
#include "theory/theorystore.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// Pads a horse number to two characters with a leading space, so 5 gives " 5" and 12 gives "12".
QString number(int umaban)
{
    return QString::number(umaban).rightJustified(2, u' ');
}

// Places 1 to count of the order; empty places are left out unless keepEmpty.
QString list(const RankedRunners& ranked, int count, bool keepEmpty)
{
    // The loop also stops at the order's end. For the order {3, 0, 7} with count 3, this gives "
    // 3, 7", or " 3, 0, 7" when keepEmpty is set.
    QStringList parts;
    for (int i = 0; i < count && i < int(ranked.size()); ++i) {
        if (ranked[std::size_t(i)] != 0 || keepEmpty)
            parts << number(ranked[std::size_t(i)]);
    }
    return parts.join(u',');
}

// Zero-pads to two digits, so 7 gives "07"; a month or day written this way joins the year into
// the history's ymd form.
QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

std::array<QString, 16> ShapeSelectionRows(const RankedRunners& ranked, const QString& raceClass, int raceNumber,
                                           int venueRaceCountLess3, const Shape& shape)
{
    std::array<QString, 16> rows;
    // A first place of 0 means the order has no runners, so all 16 rows stay empty; class "00001"
    // is the debut race that the header says only some shapes buy.
    if (ranked[0] == 0 || (raceClass == u"00001" && !shape.debut))
        return rows;
    static const char16_t* const places[3] = {u"１着", u"２着", u"３着"};
    for (int type = 0; type < kBetTypes; ++type) {
        const BetShape& bet = shape.bets[std::size_t(type)];
        // A first line of size 0 means the shape does not buy this bet type. A last-four-only type
        // is skipped for races numbered below venueRaceCountLess3.
        if (bet.sizes[0] == 0 || (bet.lastFourOnly && raceNumber < venueRaceCountLess3))
            continue;
        for (int line = 0; line < LineCount(type); ++line) {
            // The ordered bets name the place each line is for, and the trifecta's first two
            // lines keep their empty places, as the standard rows do.
            const bool keepEmpty = type == Trifecta && line < 2;
            QString text = list(ranked, bet.sizes[std::size_t(line)], keepEmpty);
            if (IsOrdered(type))
                text = QString::fromUtf16(places[line]) + text;
            rows[std::size_t(type * 4 + 1 + line)] = text;
        }
    }
    return rows;
}

namespace {

// The theory over one race of the working database, from the same figures, under the same names,
// as the history keeps for a recorded day.
struct RaceEvaluation
{
    Evaluation eval;
    // Kept so that ReadAdoptedRace can map each value in eval back to its horse number.
    std::vector<int> umaban; // the runners in the evaluation's order
};

// Builds a one-race Dataset from W_DEN1, the kept term inputs, the downloaded win odds and the own
// numbers. It then evaluates the theory over that race alone.
RaceEvaluation evaluateRace(const Theory& theory, const QString& raceCode)
{
    RaceEvaluation out;
    db::Snapshot race = gDb->snapshot(u"SELECT basyo, RACE, ne, ga, hi, JYOKEN1, TOSU, パターン FROM W_DEN1 WHERE RACECD = ?"_s,
                                      {raceCode});
    // A race missing from W_DEN1 gives an empty evaluation; ReadAdoptedRace reads its empty
    // computable as "cannot order".
    if (race.eof())
        return out;
    HistoryRace r;
    r.raceCode = raceCode;
    r.basyo = race.field(0).toString();
    r.rno = int(LeadingNumber(race.field(1).toString()));
    r.ymd = QString::number(race.field(2).toInt()).rightJustified(4, u'0') + twoDigits(race.field(3).toInt())
          + twoDigits(race.field(4).toInt());
    r.raceClass = race.field(5).toString();
    r.runners = race.field(6).toInt();
    r.pattern = race.field(7).toInt();
    HistoryData history;
    // addRace reads m_history.races at the new race's index, so race 0 and its (empty) result must
    // exist before the race is added.
    history.races = std::vector<HistoryRace>{r};
    history.results = std::vector<RaceResult>(1);
    Dataset data;
    data.begin(history);
    const std::vector<DayInputs> inputs = ReadDayInputs(raceCode);
    if (inputs.empty() || inputs[0].races.empty()) {
        // Without kept inputs the race is still added, with no runners, so index 0 exists for
        // Evaluate. Its umaban stays empty, and so the odds below are skipped.
        data.addRace({}, {});
    } else {
        const DayInputs& day = inputs[0];
        const InputRace& kept = day.races[0];
        // first and count of this DataRace are overwritten by addRace; only the surface and
        // distance come from here.
        data.addRace({0, 0, std::uint8_t(kept.surface), std::uint16_t(kept.distance)}, kept.umaban);
        out.umaban = kept.umaban;
        for (qsizetype t = 0; t < day.terms.size(); ++t) {
            // The column is made after addRace, so it has one slot per runner of race 0, starting
            // at index 0.
            double* column = data.columnData(day.terms[t]);
            std::copy(day.values[std::size_t(t)].begin(), day.values[std::size_t(t)].end(), column);
        }
    }
    // The real win odds downloaded for the race, which the history keeps once the payouts are in.
    if (!out.umaban.empty()) {
        // Kind 1 (kaisu = 1) holds the win odds rows that odds_tan0517 stores.
        db::Snapshot odds = gDb->snapshot(u"SELECT umaban, odds FROM K_odds WHERE kaisu = 1 AND ymd = ? AND basyo = ? AND rno = ?"_s,
                                          {r.ymd, r.basyo, r.rno});
        if (!odds.eof()) {
            double* column = data.columnData(QString::fromUtf16(kRealOddsTerm));
            for (; !odds.eof(); odds.moveNext()) {
                // Horse numbers not among the kept runners give -1 and are skipped. Odds of 0,
                // which a scratched runner stores, leave the value unknown.
                const int runner = data.runnerOf(0, odds.field(0).toInt());
                if (runner >= 0 && odds.field(1).toDouble() > 0)
                    column[runner] = odds.field(1).toDouble();
            }
        }
    }
    // A null notes pointer means own-number files that cannot be read go unreported here.
    LoadOwnNumbersFolder(data, nullptr);
    out.eval = Evaluate(theory, data, 0, 1);
    return out;
}

// Names the missing terms joined by "、". When no term is missing, it says that a runner lacks a
// value instead.
QString cannotOrder(const Theory& theory, const Evaluation& eval)
{
    return u"理論「"_s + theory.name + u"」ではこのレースを計算できません（"_s
         + (eval.missingTerms.isEmpty() ? u"値のない出走馬がいます"_s : eval.missingTerms.join(u"、"_s) + u" がありません"_s)
         + u"）。標準の買い目です。"_s;
}

} // namespace

AdoptedRace ReadAdoptedRace(const QString& raceCode)
{
    AdoptedRace out;
    const Adoption adopted = AdoptedTheory();
    out.theory = adopted.theory;
    out.shape = adopted.shape;
    out.standard = adopted.isStandard();
    // With 標準 adopted, the result carries no order, values or probabilities, only the name and
    // shape.
    if (adopted.theory == QStringView(kStandardName))
        return out;
    const auto theory = FindTheory(adopted.theory, &out.note);
    // A theory that is not found leaves the order empty, with note as FindTheory set it.
    if (!theory)
        return out;
    out.fitted = !theory->fittedOn.isEmpty();
    const RaceEvaluation race = evaluateRace(*theory, raceCode);
    // computable is empty when the race was not found, and false when a runner lacks a figure.
    if (race.eval.computable.empty() || !race.eval.computable[0]) {
        out.note = cannotOrder(*theory, race.eval);
        return out;
    }
    out.order = race.eval.ranked[0];
    // The largest value is kept so that the exponentials below can be shifted by it.
    double top = -INFINITY;
    for (std::size_t i = 0; i < race.umaban.size(); ++i) {
        out.values[race.umaban[i]] = race.eval.values[i];
        top = std::max(top, race.eval.values[i]);
    }
    // The softmax is shifted by the top value so exp cannot overflow; the ratios stay the same.
    // With values 2 and 1 it gives exp(0)=1 and exp(-1)≈0.368, total 1.368, so the probabilities
    // are 0.731 and 0.269.
    if (out.fitted) {
        double total = 0;
        for (const auto& [umaban, value] : out.values)
            total += std::exp(value - top);
        for (const auto& [umaban, value] : out.values)
            out.probabilities[umaban] = std::exp(value - top) / total;
    }
    return out;
}

// Each part appears only where it differs from the standard, joined by "・". Both standard gives an
// empty text.
QString AdoptionCaption(const QString& theory, const Shape& shape)
{
    QStringList parts;
    if (theory != QStringView(kStandardName))
        parts << u"理論「"_s + theory + u"」"_s;
    if (shape != Shape::Standard())
        parts << u"買い目 "_s + shape.toText();
    return parts.join(u"・"_s);
}

// Calls ReadAdoptedRace in full, including evaluation and probabilities, and keeps only its order
// and note.
std::optional<RankedRunners> AdoptedOrder(const QString& raceCode, QString* note)
{
    AdoptedRace race = ReadAdoptedRace(raceCode);
    if (note)
        *note = race.note;
    return race.order;
}

std::array<QString, 16> AdoptedSelectionRows(const QString& raceCode, const QString& raceClass, int raceNumber,
                                             int venueRaceCountLess3, QString* note)
{
    const Adoption adopted = AdoptedTheory();
    // Both 標準 and the standard shape give exactly the standard rows over the total's order.
    if (adopted.isStandard())
        return SelectionRows(ReadRankedRunners(raceCode), raceClass, raceNumber, venueRaceCountLess3);
    // With 標準 but a non-standard shape, AdoptedOrder has no order. The total's order is then laid
    // out in the adopted shape, as it is when the theory cannot order the race.
    const auto order = AdoptedOrder(raceCode, note);
    return ShapeSelectionRows(order ? *order : ReadRankedRunners(raceCode), raceClass, raceNumber, venueRaceCountLess3,
                              adopted.shape);
}

void InstallAdoptedRecording()
{
    // The source reads the adoption each time the history asks, so a later change of adoption
    // takes effect on the next day recorded. It gives nothing while both are standard.
    SetAdoptedFormationSource([]() -> std::optional<AdoptedFormations> {
        const Adoption adoption = AdoptedTheory();
        if (adoption.isStandard())
            return std::nullopt;
        AdoptedFormations formations;
        formations.theory = adoption.theory;
        formations.shape = adoption.shape.toText();
        // The shape is captured by value as it was when the source was asked, so one day's rows
        // all use the same shape. The order returned beside the rows is the one they were built
        // from.
        formations.rows = [adoption](const QString& raceCode, const QString& raceClass, int rno, int venueRaceCountLess3) {
            const std::optional<RankedRunners> order = AdoptedOrder(raceCode);
            const RankedRunners ranked = order ? *order : ReadRankedRunners(raceCode);
            return std::pair{ranked, ShapeSelectionRows(ranked, raceClass, rno, venueRaceCountLess3, adoption.shape)};
        };
        return formations;
    });
}

} // namespace rfpro::theory
