// SPDX-License-Identifier: GPL-3.0-or-later
// Times a theory of eight terms over an application folder's history (bench_theory.sh makes
// ten years of it with bench_history): the first reading of every runner's figures, the
// back-test over every day after it (what the window recomputes at each change), and the fit
// of the eight weights over five years with the following year to test on. Prints medians.
//
// Usage: bench_theory APP_FOLDER CONFIG_FOLDER [RUNS]

#include "core/appstate.h"
#include "db/store.h"
#include "history/historystore.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/fit.h"

#include "support/median.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

using namespace Qt::StringLiterals;
using rfpro::test::CpuMillis;
using rfpro::test::Median;
using rfpro::test::Millis;
using namespace rfpro::theory;

// Eight terms of the figures every recorded day keeps, with every transform.
Theory EightTerms()
{
    Theory theory{u"八項目"_s, {}};
    theory.terms = {
        {u"総合率"_s, Transform::ZScore, {}, 1.0},    {u"WP"_s, Transform::Rank, {}, 0.3},
        {u"人気順位"_s, Transform::AsIs, {}, -0.2},   {u"予想単勝"_s, Transform::Log, {}, -0.8},
        {u"馬番"_s, Transform::DiffMean, {}, -0.05},  {u"WP順位"_s, Transform::Rank, {}, -0.1},
        {u"総合率"_s, Transform::DiffMean, {}, 0.01}, {u"予想単勝"_s, Transform::Rank, {}, -0.1},
    };
    theory.terms[6].filter.pattern = 3;
    return theory;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_theory APP_FOLDER CONFIG_FOLDER [RUNS]\n");
        return 2;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, args[1]);
    rfpro::gAppPath = rfpro::withTrailingSeparator(args[0]);
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 9;

    rfpro::OpenDb();
    const auto store = rfpro::HistoryStore::open();
    Dataset data;
    double cpu = CpuMillis();
    const double reading = Millis([&] { data = LoadDataset(*store, {}); });
    cpu = CpuMillis() - cpu;
    std::printf("first reading: %zu races, %zu runners, %lld columns: %.0f ms (processor %.0f ms)\n", data.races().size(),
                data.runnerCount(), static_cast<long long>(data.columnNames().size()), reading, cpu);

    const Theory theory = EightTerms();
    std::vector<double> wall, processor;
    BackTest test;
    for (int run = 0; run < runs; ++run) {
        const double before = CpuMillis();
        wall.push_back(Millis([&] { test = RunBackTest(theory, data, {}, rfpro::Shape::Standard()); }));
        processor.push_back(CpuMillis() - before);
    }
    std::printf("back-test of 8 terms over %d races (%d not computable): median %.1f ms (processor %.1f ms), %d runs\n",
                test.races, test.notComputable, Median(wall), Median(processor), runs);

    const QString first = data.history().races.front().ymd;
    const QString trainTo = QString::number(first.left(4).toInt() + 5) + u"0101"_s;
    const rfpro::DateRange train{first, QString::number(trainTo.toInt() - 1)};
    const rfpro::DateRange later{trainTo, QString::number(first.left(4).toInt() + 6) + u"0101"_s};
    wall.clear();
    processor.clear();
    FitReport report;
    for (int run = 0; run < std::max(3, runs / 3); ++run) {
        const double before = CpuMillis();
        wall.push_back(Millis([&] { report = FitTheory(theory, data, train, later, rfpro::Shape::Standard()); }));
        processor.push_back(CpuMillis() - before);
    }
    std::printf("fit of 8 terms over %d races (%s, %d steps), tested on %d: median %.0f ms (processor %.0f ms)\n",
                report.trainRaces, report.converged ? "converged" : "not converged", report.iterations, report.testRaces,
                Median(wall), Median(processor));
    return 0;
}
