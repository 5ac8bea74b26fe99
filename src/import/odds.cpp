// SPDX-License-Identifier: GPL-3.0-or-later
// The predicted-odds file: one record per race, win odds of every horse number and
// quinella odds of every pair; the ranking runs over them at the end.

#include "codes/codenames.h"
#include "db/store.h"
#include "import/importcommon.h"
#include "rating/ranking.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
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

// The places of both tables' columns in their rows: the race's keys first, then the horse or
// the pair, kaisu and the odds.
enum RaceKeyColumn { kRaceColumn, kYmdColumn, kVenueColumn, kRnoColumn, kRaceKeyColumns };
enum WinColumn { kHorseColumn = kRaceKeyColumns, kWinKaisuColumn, kWinOddsColumn };
enum PairColumn { kFirstColumn = kRaceKeyColumns, kSecondColumn, kPairKaisuColumn, kPairOddsColumn };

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
    emptyTables(db, {u"K_odds", u"K_oddsUmaYoso"});
    progress.setRange(0, 100);

    const RecordFile file(WorkFilePath(u"QDR_ODS.rx2"_s), kOddsRecordSize);
    ImportOutcome outcome = ImportOutcome::Missing;
    if (!file.exists()) {
        tellMissing(u"予想オッズ"_s, u"QDR_ODS.rx2"_s);
    } else if (file.length() == 0) {
        tellEmpty(u"予想オッズ"_s, file.fileName());
        outcome = ImportOutcome::Empty;
    } else {
        const int expected = file.expectedCount();
        // Both tables' columns in the places above. A key already stored keeps its row (the first record with a key wins); every value
        // given is a checked key or a number, never Null, so nothing else is skipped.
        constexpr auto keepFirst = db::Inserter::OnDuplicateKey::KeepStored;
        db::Inserter win(db, u"K_odds"_s,
                         {u"RACECD"_s, u"ymd"_s, u"basyo"_s, u"rno"_s, u"umaban"_s, u"kaisu"_s, u"odds"_s}, keepFirst);
        db::Inserter pairs(
            db, u"K_oddsUmaYoso"_s,
            {u"RACECD"_s, u"ymd"_s, u"basyo"_s, u"rno"_s, u"umaban1"_s, u"umaban2"_s, u"kaisu"_s, u"odds"_s},
            keepFirst);
        db::InsertRow winRow;
        db::InsertRow pairRow;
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

            const QByteArray raceUtf8 = raceCode.toUtf8();
            const QByteArray ymdUtf8 = ymd.toUtf8();
            const QByteArray venueUtf8 = venue.toUtf8();
            const QByteArray rnoUtf8 = rno.toUtf8();
            auto startRow = [&](db::InsertRow& row) {
                row.clear();
                row.setText(kRaceColumn, viewOf(raceUtf8));
                row.setText(kYmdColumn, viewOf(ymdUtf8));
                row.setText(kVenueColumn, viewOf(venueUtf8));
                row.setText(kRnoColumn, viewOf(rnoUtf8));
            };
            for (int h = 1; h <= 18; ++h) {
                const auto& odds = winOdds[std::size_t(h - 1)];
                if (!odds)
                    continue;
                startRow(winRow);
                winRow.setInteger(kHorseColumn, h);
                winRow.setInteger(kWinKaisuColumn, 0);
                winRow.setReal(kWinOddsColumn, *odds);
                win.insert(winRow);
            }
            for (const PairOdds& pair : pairOdds) {
                const char first[2] = {char('0' + pair.first / 10), char('0' + pair.first % 10)};
                const char second[2] = {char('0' + pair.second / 10), char('0' + pair.second % 10)};
                startRow(pairRow);
                pairRow.setText(kFirstColumn, {first, 2});
                pairRow.setText(kSecondColumn, {second, 2});
                pairRow.setInteger(kPairKaisuColumn, 9);
                pairRow.setReal(kPairOddsColumn, pair.odds);
                pairs.insert(pairRow);
            }
        });
    }
    BuildRanking(progress);
    return outcome;
}

} // namespace rfpro
