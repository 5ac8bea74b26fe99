// The predicted-odds file: one record per race, win odds of every horse number and
// quinella odds of every pair; the ranking runs over them at the end.

#include "codes/codenames.h"
#include "db/store.h"
#include "import/importcommon.h"
#include "rating/ranking.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace rfpro {

using namespace import_detail;

namespace {

// Which odds a field holds, for the message when it holds none: horse number h (second 0)
// or the pair (first, second).
struct OddsField
{
    int first;
    int second = 0;
    QString name() const
    {
        if (second == 0)
            return u"単勝オッズ（馬番 "_s + QString::number(first) + u"）"_s;
        return u"馬連オッズ（"_s + QString::number(first) + u"-"_s + QString::number(second) + u"）"_s;
    }
};

// The value of an odds field: "*" gives the mark's value, "-" is not stored, a field
// without a leading number (blank, zeros) gives `none`, anything else tenths. Tenths beyond
// what the field's digits can write (an exponent such as "9e999", a sign) are no odds: the
// ranking ranks and adds them, and an infinity there would corrupt every figure of the race.
std::optional<double> oddsValue(const QString& field, double star, double none, OddsField which)
{
    const QString trimmed = field.trimmed();
    if (trimmed == u"*")
        return star;
    if (trimmed == u"-")
        return std::nullopt;
    const double tenths = LeadingNumber(field);
    if (!(tenths >= 0 && tenths < std::pow(10.0, field.size())))
        throw FieldError(u"「"_s + which.name() + u"」の値「"_s + field + u"」がオッズではありません。"_s);
    // Stored as the decimal value (12.3, not its single-precision neighbour), so that
    // comparisons with thresholds such as 3.6 mean what they say.
    return tenths == 0 ? none : tenths / 10.0;
}

struct PairOdds
{
    int first;
    int second;
    double odds;
};

} // namespace

ImportOutcome LoadOddsFile(ImportProgress& progress)
{
    db::Database& db = *gDb;
    db.execute(u"DELETE FROM K_odds"_s);
    db.execute(u"DELETE FROM K_oddsUmaYoso"_s);
    progress.setRange(0, 100);

    const RecordFile file(WorkFilePath(u"QDR_ODS.rx2"_s), kOddsRecordSize);
    ImportOutcome outcome = ImportOutcome::Missing;
    if (!file.exists()) {
        tellMissing(u"予想オッズ"_s, u"QDR_ODS.rx2"_s);
    } else {
        const int expected = file.expectedCount();
        db::Table win(db, u"K_odds"_s, u"PKey"_s);
        db::Table pairs(db, u"K_oddsUmaYoso"_s, u"PKey"_s);
        // A new row of either table, with the race's keys.
        auto startRow = [](db::Table& table, const QString& raceCode, const QString& ymd, const QString& venue,
                           const QString& rno) {
            table.addNew();
            table.set(u"RACECD"_s, raceCode);
            table.set(u"ymd"_s, ymd);
            table.set(u"basyo"_s, venue);
            table.set(u"rno"_s, rno);
        };
        std::vector<PairOdds> pairOdds;
        outcome = forEachRecord(db, file, [&](const Record& record, int index) {
            progress.setValue(progressPercent(index + 1, expected));

            const QString raceCode = record.text(1, 12);
            const QString ymd = record.text(13, 8);
            RequireRaceCode(raceCode, u"RACECD"_s);
            RequireDate(ymd, u"ymd"_s);
            const QString venue = GetCodeName(u"BASYO"_s, raceCode.left(2));
            const QString rno = raceCode.mid(10, 2);
            const int runners = int(LeadingNumber(record.text(110, 2)));

            // Every field is read before anything is written, so a bad one leaves nothing of the race.
            std::array<std::optional<double>, 18> winOdds;
            for (int h = 1; h <= 18; ++h)
                winOdds[std::size_t(h - 1)] = oddsValue(record.text(162 + 5 * (h - 1), 5), 50, 9999.9, {h});
            // Small fields pair every number with itself too; large fields only distinct pairs.
            const bool large = runners > 8;
            const int last = large ? 18 : 8;
            pairOdds.clear();
            int k = 0;
            for (int i = 1; i <= last; ++i) {
                for (int j = large ? i + 1 : i; j <= last; ++j, ++k) {
                    const auto odds = large ? oddsValue(record.text(432 + 7 * k, 7), 1000, 0, {i, j})
                                            : oddsValue(record.text(252 + 5 * k, 5), 100, 0, {i, j});
                    if (odds)
                        pairOdds.push_back({i, j, *odds});
                }
            }

            for (int h = 1; h <= 18; ++h) {
                const auto& odds = winOdds[std::size_t(h - 1)];
                if (!odds || win.seek({ymd, venue, rno, h, 0}))
                    continue;
                startRow(win, raceCode, ymd, venue, rno);
                win.set(u"umaban"_s, h);
                win.set(u"kaisu"_s, 0);
                win.set(u"odds"_s, *odds);
                win.update();
            }
            for (const PairOdds& pair : pairOdds) {
                const QString first = QString::number(pair.first).rightJustified(2, u'0');
                const QString second = QString::number(pair.second).rightJustified(2, u'0');
                if (pairs.seek({ymd, venue, rno, first, second, 9}))
                    continue;
                startRow(pairs, raceCode, ymd, venue, rno);
                pairs.set(u"umaban1"_s, first);
                pairs.set(u"umaban2"_s, second);
                pairs.set(u"kaisu"_s, 9);
                pairs.set(u"odds"_s, pair.odds);
                pairs.update();
            }
        });
    }
    BuildRanking(progress);
    return outcome;
}

} // namespace rfpro
