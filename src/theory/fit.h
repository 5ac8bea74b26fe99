// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Weights from the history: a conditional logit, one multinomial choice per race,
// P(runner i wins) = exp(w·x_i) / Σ_j exp(w·x_j), fitted by maximum likelihood with Newton
// steps on a training range, and judged on a later test range only.

#include "theory/evaluate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace rfpro::theory {

// The races a logit sees: per race its runners' term values (k a runner) and its winner.
struct LogitData
{
    int terms = 0;
    std::vector<std::uint32_t> start{0}; // race r's runners are [start[r], start[r + 1])
    std::vector<double> x;               // runner-major, `terms` values a runner
    std::vector<std::uint32_t> winner;   // the winner's place among its race's runners
    std::size_t races() const { return winner.size(); }
};

struct LogitFit
{
    std::vector<double> weights;
    std::vector<double> standardErrors; // from the inverse of the information; NaN for a dropped term
    std::vector<std::uint8_t> constant; // terms without any spread within a race: no weight to find
    // Terms that, within every race, are a combination of the terms before them (a rank and the
    // rank of the reverse order, a figure and its copy): no one weight is best, so they are left
    // at 0 and the others fitted.
    std::vector<std::uint8_t> duplicate;
    bool converged = false;
    int iterations = 0;
    double logLikelihood = 0;
};
LogitFit FitLogit(const LogitData& data, int maxIterations = 100);
// The log-likelihood of the winners under the weights.
double LogLikelihood(const LogitData& data, const std::vector<double>& weights);
// Each runner's win probability under the weights, in the runners' order.
std::vector<double> Probabilities(const LogitData& data, const std::vector<double>& weights);

// Predicted probability bands against the observed win frequency.
struct CalibrationBand
{
    double low = 0;
    double high = 0;
    int runners = 0;
    double meanPredicted = 0;
    int wins = 0;
    double observed() const { return runners ? double(wins) / runners : 0.0; }
};
std::vector<CalibrationBand> Calibrate(const LogitData& data, const std::vector<double>& probabilities);

// The terms' values of the races [first, first + count) whose winner is known and that every
// theory of `theories` can order (all its terms have their figures); the races' indexes go to
// `used` when given.
LogitData LogitDataFor(const std::vector<Term>& terms, const Dataset& data, std::size_t first, std::size_t count,
                       const std::vector<std::vector<Term>>& alsoNeeded = {},
                       std::vector<std::size_t>* used = nullptr);

struct FitTerm
{
    Term term; // its weight the fitted one
    double standardError = 0;
    bool constant = false;
    bool duplicate = false;
};

struct LikelihoodLine
{
    QString name;
    double logLikelihood = 0; // over the test races
    double perRace() const { return races ? logLikelihood / races : 0.0; }
    int races = 0;
};

struct FitReport
{
    Theory fitted;
    std::vector<FitTerm> terms;
    bool converged = false;
    int iterations = 0;
    int trainRaces = 0;
    int trainSkipped = 0; // races of the training range without a winner or not computable
    double trainLogLikelihood = 0;
    int testRaces = 0;
    int testSkipped = 0;
    // The fitted theory, 標準's total fitted alone on the same training races, the predicted
    // odds (probability in proportion to 1 / odds) and every runner alike, over the test races.
    std::vector<LikelihoodLine> likelihood;
    std::vector<CalibrationBand> calibration;
    BackTest test;          // the fitted theory's back-test over the test range
    BackTest standardTest;  // 標準's over the same range
    QStringList messages;   // non-convergence, constant terms, missing figures
};

FitReport FitTheory(const Theory& theory, const Dataset& data, const DateRange& train, const DateRange& test,
                    const Shape& shape);

} // namespace rfpro::theory
