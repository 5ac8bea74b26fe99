// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleday/generator.h"

#include <algorithm>
#include <cmath>

namespace rfpro::sample {

// Predicted odds from each runner's chance of winning, with 20% taken out of the win pool
// and 25% out of the quinella pool; then the race's tweak, if any.
void Generator::priceRace(Race& race)
{
    // The chances need not sum to one on entry; dividing by their sum below turns them into win
    // probabilities. Win odds are kept in tenths: 8.0 / chance returns 80% of the pool, so a
    // chance of 0.25 gives 32, and the clamp keeps every price between 11 and 99999.
    const int n = int(race.runners.size());
    double sum = 0;
    for (const Runner& r : race.runners)
        sum += r.chance;
    for (Runner& r : race.runners) {
        r.chance /= sum;
        r.winOdds = std::clamp(int(std::lround(8.0 / r.chance)), 11, 99999);
    }
    // Runner indexes ordered by price, the shortest first; the stable sort keeps the lower index
    // first on equal odds. Reading byOdds[1] needs at least two runners.
    std::vector<int> byOdds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byOdds[size_t(i)] = i;
    auto sortByOdds = [&] {
        std::stable_sort(byOdds.begin(), byOdds.end(), [&](int a, int b) {
            return race.runners[size_t(a)].winOdds < race.runners[size_t(b)].winOdds;
        });
    };
    sortByOdds();
    Runner& favourite = race.runners[size_t(byOdds[0])];
    Runner& second = race.runners[size_t(byOdds[1])];
    switch (race.plan.tweak) {
    case Tweak::ClearFavourite:
        favourite.winOdds = std::min(favourite.winOdds, 16);
        break;
    case Tweak::EqualFavourites:
        second.winOdds = favourite.winOdds;
        break;
    case Tweak::Favourite36:
        favourite.winOdds = 36;
        for (Runner& r : race.runners) {
            if (&r != &favourite)
                r.winOdds = std::max(r.winOdds, 37);
        }
        break;
    default:
        break;
    }
    // Sorted again because the tweak can change the order: Favourite36 lifts every other runner to
    // at least 37, and EqualFavourites makes a tie.
    sortByOdds();
    static constexpr int kMarks[] = {0, 1, 2, 3, 3};
    // Ranks 0 to 4 get marks 0, 1, 2, 3, 3, rank 7 gets 4, and every other rank gets -1, which
    // RunnerRecord leaves blank.
    for (int rank = 0; rank < n; ++rank)
        race.runners[size_t(byOdds[size_t(rank)])].mark = rank < 5 ? kMarks[rank] : (rank == 7 ? 4 : -1);

    const QByteArray dash = QByteArrayLiteral("    -");
    // All 18 win fields are filled by horse number, and a runner's index is its number minus one;
    // numbers with no runner are blank, or "    -" in a DashAbsent race.
    for (int h = 1; h <= 18; ++h) {
        QByteArray& field = race.winFields[size_t(h - 1)];
        if (h <= n)
            field = QByteArray::number(race.runners[size_t(h - 1)].winOdds).rightJustified(5, '0');
        else
            field = race.plan.tweak == Tweak::DashAbsent ? dash : QByteArray(5, ' ');
    }
    auto quinella = [&](int i, int j) {
        const double a = race.runners[size_t(i - 1)].chance;
        const double b = race.runners[size_t(j - 1)].chance;
        // The chance that one horse wins and the other runs second, taken both ways round. With a
        // = 0.25 and b = 0.2, p = 0.0667 + 0.0625 = 0.129, and 7.5 / p returns 75% in tenths: 58.
        const double p = a * b / (1 - a) + b * a / (1 - b);
        return int(std::lround(7.5 / p));
    };
    // Up to eight runners, the 36 frame pairs (i <= j over 8 frames) are written as 5-byte fields,
    // and the function returns early, so LongShotStar and ZeroPair apply only to bigger fields.
    if (n <= 8) {
        // Pairs of frames; with one horse a frame, a frame paired with itself cannot happen.
        for (int i = 1; i <= 8; ++i) {
            for (int j = i; j <= 8; ++j) {
                if (i == j)
                    race.pairFields.push_back(dash);
                else if (j > n)
                    race.pairFields.push_back(QByteArray(5, ' '));
                else
                    race.pairFields.push_back(
                        QByteArray::number(std::clamp(quinella(i, j), 10, 99999)).rightJustified(5, '0'));
            }
        }
        return;
    }
    // Otherwise all 153 horse pairs are written as 7-byte fields, i < j over 18 numbers; longest
    // holds the field index of the largest price, and the first one found wins a tie.
    int longest = 0, longestValue = 0;
    for (int i = 1; i <= 17; ++i) {
        for (int j = i + 1; j <= 18; ++j) {
            if (j > n) {
                race.pairFields.push_back(QByteArray(7, ' '));
                continue;
            }
            const int value = std::clamp(quinella(i, j), 10, 9999999);
            if (value > longestValue) {
                longestValue = value;
                longest = int(race.pairFields.size());
            }
            race.pairFields.push_back(QByteArray::number(value).rightJustified(7, '0'));
        }
    }
    if (race.plan.tweak == Tweak::LongShotStar) {
        // byOdds.back() is the longest-priced runner's index, which is also its win-field index.
        race.winFields[size_t(byOdds.back())] = QByteArrayLiteral("    *");
        race.pairFields[size_t(longest)] = QByteArrayLiteral("      *");
    }
    if (race.plan.tweak == Tweak::ZeroPair) {
        // a and b are the horse numbers of the two longest-priced runners, a < b.
        const int a = std::min(byOdds[size_t(n - 1)], byOdds[size_t(n - 2)]) + 1;
        const int b = std::max(byOdds[size_t(n - 1)], byOdds[size_t(n - 2)]) + 1;
        // Pairs (i, j) before (a, b): all pairs of smaller i, then j from i + 1 to b - 1.
        int k = 0;
        // Every row i has 18 - i fields, even past the last runner, because blanks are pushed for
        // them too. For a = 3 and b = 7: k = 17 + 16 + 3 = 36.
        for (int i = 1; i < a; ++i)
            k += 18 - i;
        k += b - a - 1;
        race.pairFields[size_t(k)] = QByteArrayLiteral("0000000");
    }
}

} // namespace rfpro::sample
