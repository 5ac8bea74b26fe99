// SPDX-License-Identifier: GPL-3.0-or-later
// The service's pages as the client reads them, on the sample day's database: the body is
// decoded as the service's Shift-JIS, then given to the parser its first byte names.
//   byte 0   'L' login page (the w value), 'O' a race's win odds page, anything else the
//            payout page of a venue
//   byte 1   odds: venue (byte / 12 % 3) and race (byte % 12 + 1); payout: venue (byte % 3)
//   rest     the page as sent
// A page outside the layout is refused (PageLayoutError); any other exception, a crash or a
// stored value out of range is a finding.

#include "fuzzsupport.h"

#include "import/importers.h"
#include "sampleday/sampleday.h"
#include "service/serviceerror.h"
#include "service/servicehttp.h"
#include "service/servicepages.h"

using namespace Qt::StringLiterals;
using namespace rfpro;
using fuzz::CheckNone;
using fuzz::FuzzCheck;

namespace {

const QString kDay = u"20020105"_s;
const QString kVenues[] = {u"中山"_s, u"京都"_s, u"小倉"_s};

struct Day
{
    Day()
    {
        fuzz::QuietSink* sink = new fuzz::QuietSink; // lives as long as the process
        SetMessageSink(sink);
        sample::WriteSampleDay(gAppPath + u"dat"_s, sample::SampleOptions());
        FuzzCheck(LoadDen1File() == ImportOutcome::Imported, "sample races");
        FuzzCheck(LoadDen2File() == ImportOutcome::Imported, "sample runners");
    }
    fuzz::FuzzAppFolder folder;
    fuzz::StoredValueCheck stored{{u"K_odds"_s, u"K_seiseki"_s, u"W_DEN2"_s}};
};

} // namespace

Day& TheDay()
{
    static Day day;
    return day;
}

// Made before the first input, so that its time counts in no input's time-out.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    TheDay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Day& day = TheDay();
    if (size < 2)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);
    const QString page = DecodeServiceBody(body, "text/html; charset=Shift_JIS");
    try {
        if (data[0] == 'L') {
            const std::optional<QString> w = FindWValue(page);
            FuzzCheck(!w || !w->contains(u"\">"_s), "the w value runs past its end", *w);
        } else if (data[0] == 'O') {
            const QString& venue = kVenues[data[1] / 12 % 3];
            const int rno = data[1] % 12 + 1;
            const int stored = odds_tan0517(instrFunc(page), kDay, venue, rno);
            FuzzCheck(stored >= 0 && stored <= 18, "more odds rows than runners", QString::number(stored));
        } else {
            const int races = odds_SeisekiNew(CleanPayoutPage(page), kDay, kVenues[data[1] % 3]);
            FuzzCheck(races >= 0 && races <= 12, "more payout races than a venue runs", QString::number(races));
        }
    } catch (const PageLayoutError&) {
        // refused with a reason, as a malformed page must be
    }
    day.stored.run();
    CheckNone(u"K_odds"_s, u"kaisu = 1 AND (odds < 0 OR odds > 1e6 OR umaban NOT BETWEEN 1 AND 18)"_s,
              "win odds out of range stored");
    QStringList payouts;
    for (const auto& [column, count] : {std::pair{u"tanhaito"_s, 3}, {u"fukhaito"_s, 5}, {u"wakhaito"_s, 3},
                                        {u"widhaito"_s, 7}, {u"umahaito"_s, 3}, {u"uthaito"_s, 6},
                                        {u"f3haito"_s, 3}, {u"t3haito"_s, 3}}) {
        for (int n = 1; n <= count; ++n)
            payouts << column + QString::number(n) + u" NOT BETWEEN 0 AND 1e12"_s;
    }
    for (const auto& [column, count] : {std::pair{u"tanno"_s, 3}, {u"fukno"_s, 5}}) {
        for (int n = 1; n <= count; ++n)
            payouts << column + QString::number(n) + u" NOT BETWEEN 0 AND 18"_s;
    }
    static const QString payoutCheck = payouts.join(u" OR "_s);
    CheckNone(u"K_seiseki"_s, payoutCheck, "payout or horse number out of range stored");
    // A combination code is two digits per horse; a sign in it is what an amount beyond 64
    // bits turned into.
    static const QString combinationCheck = [] {
        QStringList terms;
        for (const auto& [column, count] : {std::pair{u"widno"_s, 7}, {u"umano"_s, 3}, {u"ut"_s, 6}, {u"f3"_s, 3},
                                            {u"t3"_s, 3}}) {
            for (int n = 1; n <= count; ++n)
                terms << u"instr("_s + column + QString::number(n) + u", '-') > 0"_s;
        }
        return terms.join(u" OR "_s);
    }();
    CheckNone(u"K_seiseki"_s, combinationCheck, "a combination code with a sign stored");
    CheckNone(u"W_DEN2"_s, u"着順 IS NOT NULL AND 着順 NOT BETWEEN 0 AND 18"_s,
              "finishing place out of range stored");
    return 0;
}
