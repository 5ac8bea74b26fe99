// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/fit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// Log-likelihood, score and information of the races at weights `w` over the active terms.
struct Derivatives
{
    // The sum over races of the log of the winner's probability.
    double logLikelihood = 0;
    // The sum over races of the winner's scaled terms less their probability-weighted mean: the
    // slope of the log-likelihood in the scaled weights.
    Eigen::VectorXd gradient;
    // The sum over races of the covariance of the scaled terms under the probabilities, which is
    // the negative of the log-likelihood's second derivative; filled only when asked for.
    Eigen::MatrixXd information;
};

// Each active term is divided by its scale, so w is in units of the term's spread. Per race the
// runners' totals become probabilities, the winner's log probability is added, and the score and
// information gather the mean and covariance of the terms; rankUpdate fills only the lower
// triangle, which is mirrored at the end.
Derivatives derive(const LogitData& data, const std::vector<int>& active, const Eigen::VectorXd& w, const Eigen::VectorXd& scale,
                   bool withSecond)
{
    const Eigen::Index k = Eigen::Index(active.size());
    Derivatives d;
    d.gradient = Eigen::VectorXd::Zero(k);
    if (withSecond)
        d.information = Eigen::MatrixXd::Zero(k, k);
    std::vector<double> u;
    Eigen::VectorXd mean(k);
    Eigen::MatrixXd second(k, k);
    Eigen::VectorXd xi(k);
    for (std::size_t r = 0; r < data.races(); ++r) {
        const std::uint32_t a = data.start[r];
        const std::uint32_t b = data.start[r + 1];
        u.resize(b - a);
        // Subtracting the race's largest total keeps exp from overflowing without changing the
        // ratios: totals 1000 and 999 become exp(0) = 1 and exp(−1) ≈ 0.37.
        double top = -INFINITY;
        for (std::uint32_t i = a; i < b; ++i) {
            const double* x = data.x.data() + std::size_t(i) * std::size_t(data.terms);
            double sum = 0;
            for (Eigen::Index t = 0; t < k; ++t)
                sum += w[t] * x[active[std::size_t(t)]] / scale[t];
            u[i - a] = sum;
            top = std::max(top, sum);
        }
        double total = 0;
        for (double& value : u) {
            value = std::exp(value - top);
            total += value;
        }
        // data.winner is the winner's place within its race, so this is its index among all
        // runners.
        const std::uint32_t winner = a + data.winner[r];
        d.logLikelihood += std::log(u[winner - a] / total);
        mean.setZero();
        if (withSecond)
            second.setZero();
        for (std::uint32_t i = a; i < b; ++i) {
            const double p = u[i - a] / total;
            const double* x = data.x.data() + std::size_t(i) * std::size_t(data.terms);
            for (Eigen::Index t = 0; t < k; ++t)
                xi[t] = x[active[std::size_t(t)]] / scale[t];
            mean.noalias() += p * xi;
            if (withSecond)
                second.selfadjointView<Eigen::Lower>().rankUpdate(xi, p);
            if (i == winner)
                d.gradient += xi;
        }
        d.gradient -= mean;
        if (withSecond) {
            // Subtracting mean · meanᵀ turns that into the covariance.
            second.selfadjointView<Eigen::Lower>().rankUpdate(mean, -1.0);
            d.information += second;
        }
    }
    if (withSecond)
        d.information = d.information.selfadjointView<Eigen::Lower>();
    return d;
}

} // namespace

// Every term is active with scale 1, so the weights are taken in the terms' own units; weights
// needs one entry per term.
double LogLikelihood(const LogitData& data, const std::vector<double>& weights)
{
    std::vector<int> active;
    Eigen::VectorXd w(data.terms);
    for (int t = 0; t < data.terms; ++t) {
        active.push_back(t);
        w[t] = weights[std::size_t(t)];
    }
    return derive(data, active, w, Eigen::VectorXd::Ones(data.terms), false).logLikelihood;
}

// The same probabilities as derive, on unscaled values with every term; p has one entry per runner
// of all races.
std::vector<double> Probabilities(const LogitData& data, const std::vector<double>& weights)
{
    std::vector<double> p(data.start.back());
    for (std::size_t r = 0; r < data.races(); ++r) {
        const std::uint32_t a = data.start[r];
        const std::uint32_t b = data.start[r + 1];
        double top = -INFINITY;
        for (std::uint32_t i = a; i < b; ++i) {
            double sum = 0;
            for (int t = 0; t < data.terms; ++t)
                sum += weights[std::size_t(t)] * data.x[std::size_t(i) * std::size_t(data.terms) + std::size_t(t)];
            p[i] = sum;
            top = std::max(top, sum);
        }
        double total = 0;
        for (std::uint32_t i = a; i < b; ++i)
            total += p[i] = std::exp(p[i] - top);
        for (std::uint32_t i = a; i < b; ++i)
            p[i] /= total;
    }
    return p;
}

// Works in steps: drop terms with no spread within races, drop terms the earlier kept ones already
// explain, run Newton steps with halving on the rest in units of their spread, then convert
// weights and standard errors back to the terms' units. Dropped terms keep weight 0 and a NaN
// standard error.
LogitFit FitLogit(const LogitData& data, int maxIterations)
{
    LogitFit fit;
    const int terms = data.terms;
    fit.weights.assign(std::size_t(terms), 0.0);
    fit.standardErrors.assign(std::size_t(terms), std::nan(""));
    fit.constant.assign(std::size_t(terms), 1);

    // A term with no spread within any race adds the same to every runner of a race, which the
    // probabilities cannot see: it is left at 0 and said so. The others are fitted in units of
    // their spread, so that the information matrix is well scaled whatever the figures' units.
    std::vector<double> spread(std::size_t(terms), 0.0);
    // Spread is pooled over races: squares of differences from each race's own mean, summed, over
    // all runners. A race of values 1 and 3 gives mean 2, squares 2, runners 2, so sd 1.
    std::size_t runners = 0;
    for (std::size_t r = 0; r < data.races(); ++r) {
        const std::uint32_t a = data.start[r];
        const std::uint32_t b = data.start[r + 1];
        for (int t = 0; t < terms; ++t) {
            double mean = 0;
            for (std::uint32_t i = a; i < b; ++i)
                mean += data.x[std::size_t(i) * std::size_t(terms) + std::size_t(t)];
            mean /= double(b - a);
            for (std::uint32_t i = a; i < b; ++i) {
                const double diff = data.x[std::size_t(i) * std::size_t(terms) + std::size_t(t)] - mean;
                spread[std::size_t(t)] += diff * diff;
            }
        }
        runners += b - a;
    }
    std::vector<int> spreading;
    for (int t = 0; t < terms; ++t) {
        const double sd = runners ? std::sqrt(spread[std::size_t(t)] / double(runners)) : 0.0;
        // Every term starts flagged constant; only those whose spread clears 1e-9 are unflagged
        // and keep their sd in spread.
        if (sd > 1e-9) {
            spreading.push_back(t);
            fit.constant[std::size_t(t)] = 0;
            spread[std::size_t(t)] = sd;
        }
    }
    // Terms that say nothing the ones before them do not say within the races leave the
    // information singular at every step. Each is kept only if its part beyond the kept ones
    // (the residual of its least-squares projection on them, over the runners' differences
    // from their race's mean) still has some spread.
    fit.duplicate.assign(std::size_t(terms), 0);
    std::vector<int> active;
    {
        const Eigen::Index n = Eigen::Index(spreading.size());
        // gram sums, over runners, the outer product of the terms centred on their race's mean and
        // divided by their spread, so each diagonal entry equals the number of runners.
        Eigen::MatrixXd gram = Eigen::MatrixXd::Zero(n, n);
        Eigen::VectorXd centred(n);
        Eigen::VectorXd mean(n);
        for (std::size_t r = 0; r < data.races(); ++r) {
            const std::uint32_t a = data.start[r];
            const std::uint32_t b = data.start[r + 1];
            mean.setZero();
            for (std::uint32_t i = a; i < b; ++i) {
                for (Eigen::Index t = 0; t < n; ++t)
                    mean[t] += data.x[std::size_t(i) * std::size_t(terms) + std::size_t(spreading[std::size_t(t)])];
            }
            mean /= double(b - a);
            for (std::uint32_t i = a; i < b; ++i) {
                for (Eigen::Index t = 0; t < n; ++t)
                    centred[t] = (data.x[std::size_t(i) * std::size_t(terms) + std::size_t(spreading[std::size_t(t)])] - mean[t])
                               / spread[std::size_t(spreading[std::size_t(t)])];
                gram.selfadjointView<Eigen::Lower>().rankUpdate(centred);
            }
        }
        gram = gram.selfadjointView<Eigen::Lower>();
        std::vector<Eigen::Index> kept;
        // Terms are tried in order, so of two that say the same thing the earlier is kept and the
        // later marked duplicate.
        for (Eigen::Index t = 0; t < n; ++t) {
            double residual = gram(t, t);
            if (!kept.empty()) {
                const Eigen::Index m = Eigen::Index(kept.size());
                Eigen::MatrixXd keptGram(m, m);
                Eigen::VectorXd cross(m);
                for (Eigen::Index i = 0; i < m; ++i) {
                    cross[i] = gram(kept[std::size_t(i)], t);
                    for (Eigen::Index j = 0; j < m; ++j)
                        keptGram(i, j) = gram(kept[std::size_t(i)], kept[std::size_t(j)]);
                }
                // The residual is what is left of the term after its least-squares projection on
                // the kept ones. A term twice a kept one is, once each is divided by its spread,
                // the same vector, so cross is g against keptGram g and the residual g − g·g/g is
                // 0.
                residual -= cross.dot(keptGram.ldlt().solve(cross));
            }
            // In units of the term's spread: below a millionth of it, it is rounding.
            if (residual > 1e-6 * gram(t, t)) {
                kept.push_back(t);
                active.push_back(spreading[std::size_t(t)]);
            } else {
                fit.duplicate[std::size_t(spreading[std::size_t(t)])] = 1;
            }
        }
    }
    const Eigen::Index k = Eigen::Index(active.size());
    Eigen::VectorXd scale(k);
    for (Eigen::Index t = 0; t < k; ++t)
        scale[t] = spread[std::size_t(active[std::size_t(t)])];
    Eigen::VectorXd w = Eigen::VectorXd::Zero(k);
    // With no races every term is constant, since there are no runners and so no spread; the
    // weights stay 0 and converged stays false.
    if (data.races() == 0)
        return fit;

    Derivatives d = derive(data, active, w, scale, true);
    for (fit.iterations = 0; fit.iterations < maxIterations; ++fit.iterations) {
        // With no active term there is nothing to fit, and this counts as converged after 0
        // iterations.
        if (k == 0) {
            fit.converged = true;
            break;
        }
        // Stops, unconverged, when the LDLT fails or reports the matrix not positive, or when its
        // smallest pivot in absolute value is below 1e-10 of its largest.
        Eigen::LDLT<Eigen::MatrixXd> solver(d.information);
        // Terms that say the same thing leave the information singular: no one weight is best.
        if (solver.info() != Eigen::Success || !solver.isPositive()
            || solver.vectorD().cwiseAbs().minCoeff() < 1e-10 * solver.vectorD().cwiseAbs().maxCoeff())
            break;
        const Eigen::VectorXd step = solver.solve(d.gradient);
        // The Newton decrement: half of it is how much the log-likelihood can still grow.
        const double decrement = d.gradient.dot(step);
        if (!std::isfinite(decrement))
            break;
        if (decrement < 1e-10) {
            fit.converged = true;
            break;
        }
        double length = 1;
        Derivatives next;
        bool better = false;
        // Tries lengths 1, 1/2, 1/4 and so on for up to 40 halvings, taking the first at which the
        // log-likelihood is finite and has not fallen by more than 1e-12; if none does, the loop
        // stops unconverged.
        for (int halving = 0; halving < 40; ++halving, length /= 2) {
            next = derive(data, active, w + length * step, scale, false);
            if (std::isfinite(next.logLikelihood) && next.logLikelihood >= d.logLikelihood - 1e-12) {
                better = true;
                break;
            }
        }
        if (!better)
            break;
        // Only an accepted step moves w; the information is then worked out anew for the next
        // step.
        w += length * step;
        d = derive(data, active, w, scale, true);
    }
    fit.logLikelihood = d.logLikelihood;
    // A weight of more than some fifteen spreads makes one runner's chance e^15 times
    // another's a spread behind: the figures part winners from losers completely and the
    // likelihood only grows as the weight does, whatever the steps found.
    if ((w.array().abs() > 15).any())
        fit.converged = false;
    // The inverse information is the covariance of the scaled weights; if it cannot be inverted,
    // the standard errors stay NaN.
    Eigen::MatrixXd covariance;
    if (k > 0) {
        Eigen::LDLT<Eigen::MatrixXd> solver(d.information);
        if (solver.info() == Eigen::Success && solver.isPositive())
            covariance = solver.solve(Eigen::MatrixXd::Identity(k, k));
    }
    for (Eigen::Index t = 0; t < k; ++t) {
        const std::size_t term = std::size_t(active[std::size_t(t)]);
        // Back to the term's units: a scaled weight of 0.5 for a term of spread 2 is 0.25 per unit
        // of the figure, and its standard error is divided the same way.
        fit.weights[term] = w[t] / scale[t];
        if (covariance.size() && covariance(t, t) >= 0)
            fit.standardErrors[term] = std::sqrt(covariance(t, t)) / scale[t];
    }
    return fit;
}

std::vector<CalibrationBand> Calibrate(const LogitData& data, const std::vector<double>& probabilities)
{
    // Six bands: 0–5%, 5–10%, 10–20%, 20–30%, 30–50% and 50–100%. The last edge is just above 1 so
    // that a probability of exactly 1 falls in the last band, whose high is still reported as 1.
    static const double edges[] = {0.0, 0.05, 0.10, 0.20, 0.30, 0.50, 1.0000001};
    std::vector<CalibrationBand> bands;
    for (std::size_t b = 0; b + 1 < std::size(edges); ++b)
        bands.push_back({edges[b], std::min(edges[b + 1], 1.0), 0, 0.0, 0});
    for (std::size_t r = 0; r < data.races(); ++r) {
        for (std::uint32_t i = data.start[r]; i < data.start[r + 1]; ++i) {
            const double p = probabilities[i];
            for (std::size_t b = 0; b < bands.size(); ++b) {
                if (p < edges[b + 1]) {
                    CalibrationBand& band = bands[b];
                    ++band.runners;
                    band.meanPredicted += p;
                    band.wins += i == data.start[r] + data.winner[r];
                    break;
                }
            }
        }
    }
    // Until here meanPredicted held the sum; a band with no runners keeps 0.
    for (CalibrationBand& band : bands) {
        if (band.runners)
            band.meanPredicted /= band.runners;
    }
    return bands;
}

// A race is used only if it is settled, has two or more runners, has its first listed winner among
// the runners, and every term of alsoNeeded and of terms can be computed for it. Requiring the
// other models' terms makes fits and comparisons of different models run on the same races.
LogitData LogitDataFor(const std::vector<Term>& terms, const Dataset& data, std::size_t first, std::size_t count,
                       const std::vector<std::vector<Term>>& alsoNeeded, std::vector<std::size_t>* used)
{
    LogitData out;
    out.terms = int(terms.size());
    std::vector<const double*> columns;
    for (const Term& term : terms)
        columns.push_back(data.column(term.name));
    std::vector<std::vector<const double*>> otherColumns;
    for (const auto& other : alsoNeeded) {
        auto& list = otherColumns.emplace_back();
        for (const Term& term : other)
            list.push_back(data.column(term.name));
    }
    std::array<double, 256> values{};
    std::vector<double> block;
    const auto& races = data.races();
    const std::size_t end = std::min(first + count, races.size());
    for (std::size_t race = first; race < end; ++race) {
        const RaceResult& result = data.history().results[race];
        const DataRace& facts = races[race];
        const std::size_t n = facts.count;
        if (!result.settled || n < 2)
            continue;
        // Only the first listed winner is used, so a dead heat counts one winner.
        const int winner = data.runnerOf(race, result.winners[0]);
        if (winner < 0)
            continue;
        bool ok = true;
        for (std::size_t o = 0; ok && o < alsoNeeded.size(); ++o) {
            // These values are thrown away; only whether each term can be computed matters.
            for (std::size_t t = 0; ok && t < alsoNeeded[o].size(); ++t)
                ok = TermValues(alsoNeeded[o][t], otherColumns[o][t], data, race, values.data());
        }
        // The race's values are gathered apart and appended only when every term works, so x,
        // start and winner stay aligned race by race.
        block.assign(n * terms.size(), 0.0);
        for (std::size_t t = 0; ok && t < terms.size(); ++t) {
            ok = TermValues(terms[t], columns[t], data, race, values.data());
            for (std::size_t i = 0; ok && i < n; ++i)
                block[i * terms.size() + t] = values[i];
        }
        if (!ok)
            continue;
        out.x.insert(out.x.end(), block.begin(), block.end());
        out.start.push_back(out.start.back() + std::uint32_t(n));
        out.winner.push_back(std::uint32_t(winner));
        if (used)
            used->push_back(race);
    }
    return out;
}

// Fits the theory's weights on the training range and 標準's on the same training races. On the test
// range it compares the fitted theory, the refitted 標準, the predicted odds and a uniform chance,
// over races where all of them can be computed, and back-tests the fitted theory and 標準 with the
// shape.
FitReport FitTheory(const Theory& theory, const Dataset& data, const DateRange& train, const DateRange& test,
                    const Shape& shape)
{
    FitReport report;
    const std::vector<Term> standardTerms = StandardTheory().terms;
    // One term: the log of the predicted win odds with weight −1, so each runner's chance is in
    // proportion to 1 / odds; odds of 2 and 4 give 2/3 and 1/3.
    const std::vector<Term> oddsTerms{{u"予想単勝"_s, Transform::Log, {}, -1.0}};

    const auto [trainFirst, trainCount] = data.raceSpan(train);
    const LogitData trainData = LogitDataFor(theory.terms, data, trainFirst, trainCount, {standardTerms});
    // Requiring each other's terms makes trainData and standardTrain hold the same races.
    const LogitData standardTrain = LogitDataFor(standardTerms, data, trainFirst, trainCount, {theory.terms});
    report.trainRaces = int(trainData.races());
    report.trainSkipped = int(trainCount) - report.trainRaces;
    for (const Term& term : theory.terms) {
        if (!data.column(term.name))
            report.messages << u"「"_s + term.name + u"」を持つ記録がありません（計算できない日の記録です）。"_s;
    }
    // Nothing is fitted or tested; the report carries only the messages.
    if (trainData.races() == 0) {
        report.messages << u"学習の範囲に、勝ち馬が分かり全ての項目を計算できるレースがありません。"_s;
        return report;
    }

    const LogitFit fit = FitLogit(trainData);
    report.converged = fit.converged;
    report.iterations = fit.iterations;
    report.trainLogLikelihood = fit.logLikelihood;
    report.fitted = theory;
    report.fitted.builtin = false;
    // The dates of the races the weights were fitted to, which the theory's text keeps.
    if (trainCount > 0) {
        const auto& races = data.history().races;
        report.fitted.fittedOn = races[trainFirst].ymd + u'-' + races[trainFirst + trainCount - 1].ymd;
    }
    for (std::size_t t = 0; t < theory.terms.size(); ++t) {
        // The fitted weights are indexed like theory.terms; a constant or duplicate term has
        // weight 0.
        FitTerm term{theory.terms[t], fit.standardErrors[t], fit.constant[t] != 0, fit.duplicate[t] != 0};
        term.term.weight = fit.weights[t];
        report.fitted.terms[t].weight = fit.weights[t];
        report.terms.push_back(term);
        if (term.constant)
            report.messages << u"「"_s + term.term.name + u"」はどのレースでも出走馬の間で差がなく、重みを決められません（0 にしました）。"_s;
        if (term.duplicate)
            report.messages << u"「"_s + term.term.name + u"（"_s + TransformName(term.term.transform)
                                   + u"）」は、レースの中では上の項目と同じことを表しています（上の項目の組み合わせで決まります）。重みは 0 にしました。"_s;
    }
    if (!fit.converged)
        report.messages << u"推定が収束しませんでした（"_s + QString::number(fit.iterations)
                               + u" 回）。項目の組み合わせが結果を完全に分けているか、同じ情報の項目が重なっています。"_s;
    // Renamed so that its likelihood line can be told apart from 標準's.
    if (report.fitted.name == QStringView(kStandardName))
        report.fitted.name = u"標準の推定"_s;

    // The test races: the later range, where every model can be worked out.
    const auto [testFirst, testCount] = data.raceSpan(test);
    const LogitData testData = LogitDataFor(theory.terms, data, testFirst, testCount, {standardTerms, oddsTerms});
    const LogitData standardTest = LogitDataFor(standardTerms, data, testFirst, testCount, {theory.terms, oddsTerms});
    const LogitData oddsTest = LogitDataFor(oddsTerms, data, testFirst, testCount, {theory.terms, standardTerms});
    report.testRaces = int(testData.races());
    report.testSkipped = int(testCount) - report.testRaces;
    if (testData.races() == 0)
        report.messages << u"検証の範囲に、勝ち馬が分かり全ての項目と予想単勝がそろうレースがありません。"_s;

    const LogitFit standardFit = FitLogit(standardTrain);
    // Every runner of a race has the same chance 1/n, so a race of 10 adds −log 10 ≈ −2.30.
    double uniform = 0;
    for (std::size_t r = 0; r < testData.races(); ++r)
        uniform -= std::log(double(testData.start[r + 1] - testData.start[r]));
    const int races = int(testData.races());
    report.likelihood = {
        {report.fitted.name, LogLikelihood(testData, fit.weights), races},
        {QString::fromUtf16(kStandardName), LogLikelihood(standardTest, standardFit.weights), races},
        {u"予想単勝"_s, LogLikelihood(oddsTest, {-1.0}), races},
        {u"一様"_s, uniform, races},
    };
    report.calibration = Calibrate(testData, Probabilities(testData, fit.weights));
    // Both back-tests run over the whole test range, not only the races the likelihood comparison
    // used.
    report.test = RunBackTest(report.fitted, data, test, shape);
    report.standardTest = RunBackTest(StandardTheory(), data, test, shape);
    return report;
}

} // namespace rfpro::theory
