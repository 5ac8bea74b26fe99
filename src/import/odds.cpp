// The predicted-odds file: one record per race, win odds of every horse number and
// quinella odds of every pair; the ranking runs over them at the end.

#include "codes/codenames.h"
#include "db/store.h"
#include "import/importcommon.h"
#include "rating/ranking.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace rfpro {

using namespace import_detail;

namespace {

// The value of an odds field: "*" gives the mark's value, "-" is not stored, a field
// without a leading number (blank, zeros) gives `none`, anything else tenths.
std::optional<double> oddsValue(const QString& field, double star, double none)
{
    const QString trimmed = field.trimmed();
    if (trimmed == u"*")
        return star;
    if (trimmed == u"-")
        return std::nullopt;
    const double tenths = LeadingNumber(field);
    // Stored as the decimal value (12.3, not its single-precision neighbour), so that
    // comparisons with thresholds such as 3.6 mean what they say.
    return tenths == 0 ? none : tenths / 10.0;
}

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
        outcome = forEachRecord(db, file, [&](const Record& record, int index) {
            progress.setValue(progressPercent(index + 1, expected));

            const QString raceCode = record.text(1, 12);
            const QString ymd = record.text(13, 8);
            const QString venue = GetCodeName(u"BASYO"_s, raceCode.left(2));
            const QString rno = raceCode.mid(10, 2);
            const int runners = int(LeadingNumber(record.text(110, 2)));

            for (int h = 1; h <= 18; ++h) {
                const auto odds = oddsValue(record.text(162 + 5 * (h - 1), 5), 50, 9999.9);
                if (!odds || win.seek({ymd, venue, rno, h, 0}))
                    continue;
                startRow(win, raceCode, ymd, venue, rno);
                win.set(u"umaban"_s, h);
                win.set(u"kaisu"_s, 0);
                win.set(u"odds"_s, *odds);
                win.update();
            }

            // Small fields pair every number with itself too; large fields only distinct pairs.
            const bool large = runners > 8;
            const int last = large ? 18 : 8;
            int k = 0;
            for (int i = 1; i <= last; ++i) {
                for (int j = large ? i + 1 : i; j <= last; ++j, ++k) {
                    const auto odds = large ? oddsValue(record.text(432 + 7 * k, 7), 1000, 0)
                                            : oddsValue(record.text(252 + 5 * k, 5), 100, 0);
                    const QString first = QString::number(i).rightJustified(2, u'0');
                    const QString second = QString::number(j).rightJustified(2, u'0');
                    if (!odds || pairs.seek({ymd, venue, rno, first, second, 9}))
                        continue;
                    startRow(pairs, raceCode, ymd, venue, rno);
                    pairs.set(u"umaban1"_s, first);
                    pairs.set(u"umaban2"_s, second);
                    pairs.set(u"kaisu"_s, 9);
                    pairs.set(u"odds"_s, *odds);
                    pairs.update();
                }
            }
        });
    }
    BuildRanking(progress);
    return outcome;
}

} // namespace rfpro
