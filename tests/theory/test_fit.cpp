// SPDX-License-Identifier: GPL-3.0-or-later
// The conditional logit: weights recovered from races whose winners were drawn from a known
// logit, the calibration of its probabilities on later races, and what it says when it cannot
// find weights.

#include "theory/fit.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Qt::StringLiterals;
using namespace rfpro::theory;

namespace {

constexpr double kSpeed = 0.9;  // true weight of "スピード" (standard normal within a race)
constexpr double kWeight = -0.3; // true weight of "馬体" (uniform 0 to 10)

// `days` days of 10 races from 2010-01-01, 8 to 16 runners, the winner drawn from the logit;
// a third column "開催" is the same for every runner of a race. `truth` gets every runner's
// true probability.
Dataset generated(int days, std::vector<double>* truth)
{
    std::mt19937_64 random(20261213);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform(0, 10);
    std::uniform_int_distribution<int> field(8, 16);
    std::vector<rfpro::HistoryRace> races;
    std::vector<rfpro::RaceResult> results;
    std::vector<std::vector<std::array<double, 3>>> values;
    const QDate start(2010, 1, 1);
    for (int d = 0; d < days; ++d) {
        for (int r = 1; r <= 10; ++r) {
            rfpro::HistoryRace& race = races.emplace_back();
            race.ymd = start.addDays(d).toString(u"yyyyMMdd"_s);
            race.basyo = u"中山"_s;
            race.rno = r;
            race.runners = field(random);
            auto& runners = values.emplace_back();
            std::vector<double> p;
            double total = 0;
            const double meeting = uniform(random);
            for (int i = 0; i < race.runners; ++i) {
                runners.push_back({normal(random), uniform(random), meeting});
                p.push_back(std::exp(kSpeed * runners.back()[0] + kWeight * runners.back()[1]));
                total += p.back();
            }
            for (double& q : p)
                truth->push_back(q /= total);
            std::discrete_distribution<int> draw(p.begin(), p.end());
            rfpro::RaceResult& result = results.emplace_back();
            result.settled = true;
            result.winners[0] = draw(random) + 1;
            result.firstThree[0] = result.winners[0];
        }
    }
    rfpro::HistoryData history;
    history.races = std::move(races);
    history.results = std::move(results);
    Dataset data;
    data.begin(history);
    for (std::size_t race = 0; race < values.size(); ++race) {
        std::vector<int> numbers;
        for (std::size_t i = 0; i < values[race].size(); ++i)
            numbers.push_back(int(i) + 1);
        data.addRace({}, numbers);
        for (std::size_t i = 0; i < values[race].size(); ++i) {
            data.set(u"スピード"_s, race, i, values[race][i][0]);
            data.set(u"馬体"_s, race, i, values[race][i][1]);
            data.set(u"開催"_s, race, i, values[race][i][2]);
            data.set(u"総合率"_s, race, i, values[race][i][0]);
            data.set(u"予想単勝"_s, race, i, 1 + double(i));
        }
    }
    return data;
}

TEST(Fit, RecoversTheWeightsOfAKnownLogitAndItsProbabilitiesHoldOnLaterRaces)
{
    std::vector<double> truth;
    const Dataset data = generated(600, &truth);
    Theory theory{u"生成"_s, {{u"スピード"_s, Transform::AsIs, {}, 1}, {u"馬体"_s, Transform::AsIs, {}, 1}, {u"開催"_s, Transform::AsIs, {}, 1}}};
    const rfpro::DateRange train{u"20100101"_s, u"20110415"_s}; // 470 days
    const rfpro::DateRange test{u"20110416"_s, u""_s};           // the last 130
    const FitReport report = FitTheory(theory, data, train, test, rfpro::Shape::Standard());
    ASSERT_TRUE(report.converged) << report.messages.join(u'\n').toStdString();
    EXPECT_EQ(report.trainRaces, 4700);
    EXPECT_EQ(report.testRaces, 1300);
    ASSERT_EQ(report.terms.size(), 3u);
    const double truths[] = {kSpeed, kWeight};
    for (std::size_t t = 0; t < 2; ++t) {
        const FitTerm& term = report.terms[t];
        EXPECT_GT(term.standardError, 0);
        EXPECT_LT(term.standardError, 0.05);
        EXPECT_LE(std::abs(term.term.weight - truths[t]), 3 * term.standardError)
            << term.term.name.toStdString() << " " << term.term.weight << " ± " << term.standardError;
    }
    // The meeting's figure is the same for every runner of a race: no weight can be found.
    EXPECT_TRUE(report.terms[2].constant);
    EXPECT_EQ(report.terms[2].term.weight, 0);
    EXPECT_TRUE(report.messages.join(u'\n').contains(u"「開催」はどのレースでも出走馬の間で差がなく"_s));

    // Fitted on the training races, judged on the later ones: better than every runner alike.
    ASSERT_EQ(report.likelihood.size(), 4u);
    EXPECT_GT(report.likelihood[0].logLikelihood, report.likelihood[3].logLikelihood);
    // The calibration bands of the test races: the observed win frequency within three
    // standard errors of the mean predicted probability, and of the mean true one.
    int runners = 0;
    for (const CalibrationBand& band : report.calibration) {
        runners += band.runners;
        if (band.runners < 100)
            continue;
        const double se = std::sqrt(band.meanPredicted * (1 - band.meanPredicted) / band.runners);
        EXPECT_NEAR(band.observed(), band.meanPredicted, 3 * se) << band.low << "-" << band.high << " n=" << band.runners;
    }
    std::size_t testRunners = 0;
    const auto [first, count] = data.raceSpan(test);
    for (std::size_t r = first; r < first + count; ++r)
        testRunners += data.races()[r].count;
    EXPECT_EQ(std::size_t(runners), testRunners);

    // The true probabilities in the fitted bands: the bands hold them.
    LogitData testData = LogitDataFor({theory.terms[0], theory.terms[1]}, data, first, count);
    const std::vector<double> fitted = Probabilities(testData, {report.terms[0].term.weight, report.terms[1].term.weight});
    const std::size_t offset = data.races()[first].first;
    const auto bands = Calibrate(testData, fitted);
    for (const CalibrationBand& band : bands) {
        if (band.runners < 100)
            continue;
        double trueMean = 0;
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            if (fitted[i] >= band.low && (fitted[i] < band.high || band.high >= 1))
                trueMean += truth[offset + i];
        }
        trueMean /= band.runners;
        EXPECT_NEAR(trueMean, band.meanPredicted, 0.1 * band.meanPredicted + 0.005) << band.low;
    }
}

TEST(Fit, SaysWhenWeightsCannotBeFound)
{
    // The winner always has the largest figure: the weight would grow without end.
    LogitData separated;
    separated.terms = 1;
    for (int race = 0; race < 50; ++race) {
        for (int i = 0; i < 6; ++i)
            separated.x.push_back(i == race % 6 ? 1.0 + race % 3 : 0.0);
        separated.start.push_back(separated.start.back() + 6);
        separated.winner.push_back(std::uint32_t(race % 6));
    }
    const LogitFit apart = FitLogit(separated);
    EXPECT_FALSE(apart.converged) << apart.weights[0] << " after " << apart.iterations;

    // A figure, a copy of it, and its rank within the race against the rank of the reverse
    // order (their sum is the same for every runner of a race): the copies say nothing more, are
    // left at 0 and said so, and the rest is fitted as if they were not there.
    LogitData twins;
    twins.terms = 4;
    LogitData single;
    single.terms = 2;
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    for (int race = 0; race < 400; ++race) {
        const int n = 6 + race % 5;
        std::vector<double> x(static_cast<std::size_t>(n));
        for (double& v : x)
            v = normal(random);
        for (int i = 0; i < n; ++i) {
            const double rank = double(std::count_if(x.begin(), x.end(), [&](double v) { return v < x[std::size_t(i)]; }) + 1);
            twins.x.insert(twins.x.end(), {x[std::size_t(i)], rank, 2 * x[std::size_t(i)] + race, n + 1 - rank});
            single.x.insert(single.x.end(), {x[std::size_t(i)], rank});
        }
        twins.start.push_back(twins.start.back() + std::uint32_t(n));
        single.start.push_back(single.start.back() + std::uint32_t(n));
        const auto winner = std::uint32_t(random() % std::uint32_t(n));
        twins.winner.push_back(winner);
        single.winner.push_back(winner);
    }
    const LogitFit withCopies = FitLogit(twins);
    const LogitFit alone = FitLogit(single);
    EXPECT_TRUE(withCopies.converged);
    EXPECT_EQ(withCopies.duplicate, (std::vector<std::uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(withCopies.weights[2], 0);
    EXPECT_EQ(withCopies.weights[3], 0);
    EXPECT_TRUE(std::isnan(withCopies.standardErrors[3]));
    EXPECT_NEAR(withCopies.weights[0], alone.weights[0], 1e-9);
    EXPECT_NEAR(withCopies.weights[1], alone.weights[1], 1e-9);
    EXPECT_NEAR(withCopies.logLikelihood, alone.logLikelihood, 1e-6);

    // Nothing to fit on: said, not thrown.
    Theory theory{u"t"_s, {{u"RATING"_s, Transform::AsIs, {}, 1}}};
    std::vector<double> truth;
    const FitReport report = FitTheory(theory, generated(3, &truth), {}, {}, rfpro::Shape::Standard());
    EXPECT_FALSE(report.converged);
    EXPECT_TRUE(report.messages.join(u'\n').contains(u"「RATING」を持つ記録がありません"_s));
    EXPECT_TRUE(report.messages.join(u'\n').contains(u"学習の範囲に"_s));
}

} // namespace
