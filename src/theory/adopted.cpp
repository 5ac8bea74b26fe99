// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/adopted.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "history/terminputs.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/ownnumbers.h"
#include "theory/theorystore.h"

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

QString number(int umaban)
{
    return QString::number(umaban).rightJustified(2, u' ');
}

// Places 1 to count of the order; empty places are left out unless keepEmpty.
QString list(const RankedRunners& ranked, int count, bool keepEmpty)
{
    QStringList parts;
    for (int i = 0; i < count && i < int(ranked.size()); ++i) {
        if (ranked[std::size_t(i)] != 0 || keepEmpty)
            parts << number(ranked[std::size_t(i)]);
    }
    return parts.join(u',');
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

std::array<QString, 16> ShapeSelectionRows(const RankedRunners& ranked, const QString& raceClass, int raceNumber,
                                           int venueRaceCountLess3, const Shape& shape)
{
    std::array<QString, 16> rows;
    if (ranked[0] == 0 || (raceClass == u"00001" && !shape.debut))
        return rows;
    static const char16_t* const places[3] = {u"１着", u"２着", u"３着"};
    for (int type = 0; type < kBetTypes; ++type) {
        const BetShape& bet = shape.bets[std::size_t(type)];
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

std::optional<RankedRunners> AdoptedOrder(const QString& raceCode, QString* note)
{
    const Adoption adopted = AdoptedTheory();
    if (adopted.theory == QStringView(kStandardName))
        return std::nullopt;
    QString why;
    const auto theory = FindTheory(adopted.theory, &why);
    if (!theory) {
        if (note)
            *note = why;
        return std::nullopt;
    }
    db::Snapshot race = gDb->snapshot(u"SELECT basyo, RACE, ne, ga, hi, JYOKEN1, TOSU, パターン FROM W_DEN1 WHERE RACECD = ?"_s,
                                      {raceCode});
    if (race.eof())
        return std::nullopt;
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
    history.races = std::vector<HistoryRace>{r};
    history.results = std::vector<RaceResult>(1);
    Dataset data;
    data.begin(history);
    // The same figures, under the same names, as the history keeps for a recorded day.
    const std::vector<DayInputs> inputs = ReadDayInputs(raceCode);
    if (inputs.empty() || inputs[0].races.empty()) {
        data.addRace({}, {});
    } else {
        const DayInputs& day = inputs[0];
        const InputRace& kept = day.races[0];
        data.addRace({0, 0, std::uint8_t(kept.surface), std::uint16_t(kept.distance)}, kept.umaban);
        for (qsizetype t = 0; t < day.terms.size(); ++t) {
            double* column = data.columnData(day.terms[t]);
            std::copy(day.values[std::size_t(t)].begin(), day.values[std::size_t(t)].end(), column);
        }
    }
    LoadOwnNumbersFolder(data, nullptr);
    const Evaluation eval = Evaluate(*theory, data, 0, 1);
    if (eval.computable.empty() || !eval.computable[0]) {
        if (note)
            *note = u"理論「"_s + theory->name + u"」ではこのレースを計算できません（"_s
                  + (eval.missingTerms.isEmpty() ? u"値のない出走馬がいます"_s : eval.missingTerms.join(u"、"_s) + u" がありません"_s)
                  + u"）。標準の買い目です。"_s;
        return std::nullopt;
    }
    return eval.ranked[0];
}

std::array<QString, 16> AdoptedSelectionRows(const QString& raceCode, const QString& raceClass, int raceNumber,
                                             int venueRaceCountLess3, QString* note)
{
    const Adoption adopted = AdoptedTheory();
    if (adopted.isStandard())
        return SelectionRows(ReadRankedRunners(raceCode), raceClass, raceNumber, venueRaceCountLess3);
    const auto order = AdoptedOrder(raceCode, note);
    return ShapeSelectionRows(order ? *order : ReadRankedRunners(raceCode), raceClass, raceNumber, venueRaceCountLess3,
                              adopted.shape);
}

} // namespace rfpro::theory
