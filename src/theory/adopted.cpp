// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/adopted.h"

#include "codes/codenames.h"
#include "db/store.h"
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
    db::Snapshot horses = gDb->snapshot(
        u"SELECT d.umaban, d.総合率, d.WP, d.WP順位, d.人気順位, o.odds FROM W_DEN2 AS d "
        "LEFT JOIN K_odds AS o ON o.RACECD = d.RACECD AND o.umaban = d.umaban AND o.kaisu = 0 "
        "WHERE d.RACECD = ? ORDER BY d.umaban"_s,
        {raceCode});
    struct Runner
    {
        int umaban;
        double total, wp, wpRank, popularity, odds;
    };
    std::vector<Runner> runners;
    std::vector<int> numbers;
    for (; !horses.eof(); horses.moveNext()) {
        runners.push_back({horses.field(0).toInt(), horses.field(1).toDouble(), horses.field(2).toDouble(),
                           horses.field(3).toDouble(), horses.field(4).toDouble(), horses.field(5).toDouble()});
        numbers.push_back(runners.back().umaban);
    }
    data.addRace({}, numbers);
    // The same figures, under the same names, as the history keeps for a recorded day.
    for (std::size_t j = 0; j < runners.size(); ++j) {
        const Runner& h = runners[j];
        data.set(u"総合率"_s, 0, j, h.total);
        data.set(u"WP"_s, 0, j, h.wp);
        data.set(u"WP順位"_s, 0, j, h.wpRank > 0 ? h.wpRank : kUnknown);
        data.set(u"人気順位"_s, 0, j, h.popularity > 0 ? h.popularity : kUnknown);
        data.set(u"予想単勝"_s, 0, j, h.odds > 0 ? h.odds : kUnknown);
        data.set(u"馬番"_s, 0, j, h.umaban);
        data.set(u"頭数"_s, 0, j, r.runners > 0 ? r.runners : double(runners.size()));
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
