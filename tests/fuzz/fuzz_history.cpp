// SPDX-License-Identifier: GPL-3.0-or-later
// What the history file keeps and reads back as it stands, which a damaged file or a database
// tool may have changed:
//   byte 0 'K'  the rest is a race's formations' text rows (sixteen, one a line), read into
//               sets of horse numbers as the history's upgrade and the scoring do;
//   otherwise   the rest is a worked-out day's blob, read back as the figures read it.
// A blob it cannot read is refused (db::Error); one it reads writes back to a blob that reads
// and writes the same again. Horse numbers are 1 to 18. Nothing may crash or read out of bounds.

#include "fuzzsupport.h"

#include "history/summary.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace rfpro;
using fuzz::FuzzCheck;

namespace {

QByteArray Reencoded(QByteArrayView blob, const QString& ymd)
{
    SharedStrings strings;
    std::vector<HistoryRace> races;
    std::vector<RaceResult> results;
    std::vector<RaceOutcome> outcomes;
    QStringList notes;
    DecodeDay(blob, ymd, strings, races, results, outcomes, notes);
    FuzzCheck(races.size() == results.size() && races.size() == outcomes.size(),
              "a day read with races, results and outcomes of different counts");
    const auto horse = [](int n) { return n >= 0 && n <= 18; };
    for (std::size_t i = 0; i < races.size(); ++i) {
        const HistoryRace& race = races[i];
        FuzzCheck(race.ymd == ymd, "a race read under another day", race.ymd);
        FuzzCheck(std::all_of(race.ranked.begin(), race.ranked.end(), horse), "a ranked horse number outside 0 to 18");
        FuzzCheck(std::all_of(results[i].winners.begin(), results[i].winners.end(), horse)
                      && std::all_of(results[i].firstThree.begin(), results[i].firstThree.end(), horse),
                  "a finishing horse number outside 0 to 18");
        for (const auto& lines : race.lines)
            for (HorseSet set : lines)
                FuzzCheck((set & ~HorseSet(0x7FFFE)) == 0, "a line with a horse number outside 1 to 18",
                          QString::number(set, 16));
    }
    return EncodeDay(races.data(), results.data(), outcomes.data(), races.size(), notes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] == 'K') {
        const QStringList given = QString::fromUtf8(rest).split(u'\n');
        FormationRows::Rows rows;
        for (std::size_t i = 0; i < rows.size() && qsizetype(i) < given.size(); ++i)
            rows[i] = given[qsizetype(i)];
        const BetLines lines = LinesFromKaime(rows);
        for (const auto& typeLines : lines)
            for (HorseSet set : typeLines)
                FuzzCheck((set & ~HorseSet(0x7FFFE)) == 0, "formation rows read as a horse number outside 1 to 18",
                          QString::number(set, 16));
        return 0;
    }
    const QString ymd = u"20020105"_s;
    QByteArray once;
    try {
        once = Reencoded(rest, ymd);
    } catch (const db::Error&) {
        return 0; // refused, as a damaged blob must be
    }
    QByteArray twice;
    try {
        twice = Reencoded(once, ymd);
    } catch (const db::Error& e) {
        fuzz::FuzzFailure("a day's own blob is refused", e.message());
    }
    FuzzCheck(twice == once, "a day's blob does not write back the same");
    return 0;
}
