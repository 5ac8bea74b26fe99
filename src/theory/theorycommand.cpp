// SPDX-License-Identifier: GPL-3.0-or-later
#include "theory/theorycommand.h"

#include "core/appstate.h"
#include "db/store.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "theory/dataset.h"
#include "theory/evaluate.h"
#include "theory/fit.h"
#include "theory/ownnumbers.h"
#include "theory/theorystore.h"

#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <future>

using namespace Qt::StringLiterals;

namespace rfpro::theory {

namespace {

// Formats with a fixed number of decimals, but gives an empty cell for NaN or infinity, so a
// figure that cannot be worked out prints blank instead of "nan" or "inf".
QString fixed(double value, int decimals)
{
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

// Accepts an empty text, which means an open end, or exactly eight characters that QDate reads as
// yyyyMMdd. An eight-digit day that does not exist is refused by QDate; a text of any other length
// is refused by its size.
bool isDate(const QString& text)
{
    return text.isEmpty() || (text.size() == 8 && QDate::fromString(text, u"yyyyMMdd"_s).isValid());
}

// Splits "FROM:TO" at the first colon. Either side may be empty, but the colon is required.
// Comparing the two ends as strings is enough because both are eight-digit yyyyMMdd, so text order
// equals date order. Only the first 30 characters of a refused text are echoed.
std::optional<DateRange> readRange(const QString& text, const QString& option, QTextStream& err)
{
    const qsizetype colon = text.indexOf(u':');
    // With no colon, left(-1) yields the whole text and the end stays empty. The range is still
    // built here, and the check below refuses it.
    const DateRange range{text.left(colon), colon < 0 ? QString() : text.mid(colon + 1)};
    if (colon < 0 || !isDate(range.from) || !isDate(range.to)
        || (!range.from.isEmpty() && !range.to.isEmpty() && range.from > range.to)) {
        err << "rfpro theory: " << option << " は YYYYMMDD:YYYYMMDD の範囲です（片側は空でも可）: " << text.left(30) << '\n';
        return std::nullopt;
    }
    return range;
}

// Opens the working database and the history as `rfpro history` does, the history's key on a
// second thread.
std::unique_ptr<HistoryStore> openStores()
{
    // The history opens on another thread only when its file exists. Otherwise the future stays
    // invalid and HistoryStore::open() runs afterwards on this thread.
    std::future<std::unique_ptr<HistoryStore>> opening;
    if (QFileInfo::exists(gAppPath + QString::fromUtf16(kHistoryFile)))
        opening = StartOpeningHistory();
    // OpenDb runs while the history is opening, so the two overlap. get() then waits for the
    // history and rethrows anything its thread threw.
    OpenDb();
    return opening.valid() ? opening.get() : HistoryStore::open();
}

// The figures a command reads for a theory: its own terms, and what 標準 and the predicted odds,
// which its figures are set beside, are worked out from.
QStringList termsOf(const Theory& theory)
{
    // The two base figures are always listed first, even when the theory has no term by those
    // names. Each later name is added once, in the theory's order, so LoadDataset is never asked
    // for the same figure twice.
    QStringList terms{u"総合率"_s, u"予想単勝"_s};
    for (const Term& term : theory.terms) {
        if (!terms.contains(term.name))
            terms << term.name;
    }
    return terms;
}

// Only writes warnings. The message reports races that could not be computed as counted without a
// bet, out of the total number of races.
void noteSkipped(const BackTest& test, QTextStream& err)
{
    if (!test.missingTerms.isEmpty())
        err << "注意: 次の項目を持つ記録がありません: " << test.missingTerms.join(u"、"_s) << '\n';
    if (test.notComputable > 0)
        err << "注意: 計算できないレース " << test.notComputable << " / " << test.races
            << "（項目の値がない日やレースです。買わずに数えています）\n";
}

// These nine headers and the nine cells below must stay in the same order. Both rates are printed
// to one decimal.
QStringList firstPickHeaders()
{
    return {u"区分"_s, u"レース数"_s, u"1位勝ち数"_s, u"1位勝率"_s, u"単勝オッズ既知"_s, u"購入額"_s, u"払戻額"_s, u"回収率"_s, u"返還"_s};
}

QStringList firstPickCells(const FirstPickRecord& r)
{
    return {u"1位単勝"_s, QString::number(r.races), QString::number(r.wins), fixed(r.winRate(), 1), QString::number(r.priced),
            QString::number(r.stake), QString::number(r.payback), fixed(r.returnRate(), 1), QString::number(r.refunded)};
}

// Notes about theory files that could not be read go to err. Each theory then gets one row. The
// adopted column is marked when the theory's name equals the adopted name; the adopted shape is
// not compared. The function always returns 0.
int list(QTextStream& out, QTextStream& err, bool csv)
{
    QStringList notes;
    const std::vector<Theory> theories = ListTheories(&notes);
    for (const QString& note : notes)
        err << "注意: " << note << '\n';
    const Adoption adopted = AdoptedTheory();
    PrintReportRow(out, {u"名前"_s, u"項目数"_s, u"採用"_s, u"項目"_s}, csv);
    for (const Theory& theory : theories) {
        QStringList names;
        for (const Term& term : theory.terms)
            names << term.name;
        PrintReportRow(out, {theory.name, QString::number(theory.terms.size()), theory.name == adopted.theory ? u"○"_s : QString(),
                       names.join(u' ')},
                 csv);
    }
    return 0;
}

int test(const Theory& theory, const TheoryCommandOptions& options, const Shape& shape, QTextStream& out, QTextStream& err)
{
    // Every argument check runs before openStores, so a bad argument returns 2 without touching
    // the database or the history.
    if (!isDate(options.from) || !isDate(options.to)) {
        err << "rfpro theory: --from と --to には YYYYMMDD の日付を指定してください。\n";
        return 2;
    }
    // CheckDateRange gives a non-empty refusal text when the range cannot be used.
    if (const QString refused = CheckDateRange(options.from, options.to); !refused.isEmpty()) {
        err << "rfpro theory: " << refused << '\n';
        return 2;
    }
    // An empty --by means grouping by type. An unknown key gives an empty optional and exit code
    // 2.
    const auto grouping = GroupingFromKey(options.by.isEmpty() ? u"type"_s : options.by);
    if (!grouping) {
        err << "rfpro theory: --by は day, month, venue, pattern, class, type のどれかです: " << options.by.left(20) << '\n';
        return 2;
    }
    const auto store = openStores();
    const DateRange range{options.from, options.to};
    QStringList notes;
    const QStringList terms = termsOf(theory);
    // Only the figures named by termsOf are loaded, for this range. The loader's notes and the
    // history's own notes are printed together.
    const Dataset data = LoadDataset(*store, range, &notes, &terms);
    for (const QString& note : notes + data.history().notes)
        err << "注意: " << note << '\n';
    const BackTest result = RunBackTest(theory, data, range, shape, *grouping);
    noteSkipped(result, err);
    // --ranks replaces the grouped table. It prints the rank table, a blank line, then the single
    // first-pick row built from the same back-test.
    if (options.ranks) {
        PrintReportRow(out, RankHeaders(), options.csv);
        for (const RankRecord& record : result.ranks)
            PrintReportRow(out, RankCells(record), options.csv);
        out << '\n';
        PrintReportRow(out, firstPickHeaders(), options.csv);
        PrintReportRow(out, firstPickCells(result.firstPick), options.csv);
        return 0;
    }
    // Without --ranks, each group gets one row, and the first column's header depends on the
    // grouping.
    PrintReportRow(out, QStringList{GroupColumnName(*grouping)} + FigureHeaders(), options.csv);
    for (const FigureRow& row : result.rows)
        PrintReportRow(out, QStringList{row.name} + FigureCells(row.figures), options.csv);
    return 0;
}

int fit(const Theory& theory, const TheoryCommandOptions& options, const Shape& shape, QTextStream& out, QTextStream& err)
{
    const auto train = readRange(options.train, u"--train"_s, err);
    // The test range is parsed only when the training range was read, so at most one range error
    // is printed.
    const auto testRange = train ? readRange(options.test, u"--test"_s, err) : std::nullopt;
    if (!train || !testRange)
        return 2;
    // The training range may be open at its start and the test range open at its end, but they
    // must not touch. The test's first day must come strictly after the training's last day, so no
    // figure is measured on races the weights were fitted to.
    if (train->to.isEmpty() || testRange->from.isEmpty() || testRange->from <= train->to) {
        err << "rfpro theory: 検証の範囲（--test）は学習の範囲（--train）の後の日付にしてください。"
               "推定に使ったレースで測った数字は出しません。\n";
        return 2;
    }
    // The save name is checked before the slow load and fit, so an unusable name fails at once
    // with 2.
    if (!options.save.isEmpty()) {
        QString why;
        if (!IsValidTheoryName(options.save, &why)) {
            err << "rfpro theory: --save: " << why << '\n';
            return 2;
        }
    }
    const auto store = openStores();
    QStringList notes;
    const QStringList terms = termsOf(theory);
    // One load covers the training start through the test end. Both ranges are then passed to
    // FitTheory to separate them.
    const Dataset data = LoadDataset(*store, {train->from, testRange->to}, &notes, &terms);
    for (const QString& note : notes)
        err << "注意: " << note << '\n';
    const FitReport report = FitTheory(theory, data, *train, *testRange, shape);
    for (const QString& message : report.messages)
        err << "注意: " << message << '\n';
    err << "学習: " << report.trainRaces << " レース（使えないレース " << report.trainSkipped << "）、検証: " << report.testRaces
        << " レース（使えないレース " << report.testSkipped << "）、" << (report.converged ? "収束" : "収束せず") << "（"
        << report.iterations << " 回）\n";
    // With no fitted terms, only the summary line above has been printed, and the exit code is 1.
    if (report.terms.empty())
        return 1;

    PrintReportRow(out, {u"項目"_s, u"変換"_s, u"条件"_s, u"重み"_s, u"標準誤差"_s, u"備考"_s}, options.csv);
    for (const FitTerm& term : report.terms) {
        // Weights are printed to six significant digits and standard errors to six decimals. The
        // remark column marks a term whose values do not vary, or one that repeats an earlier
        // term.
        PrintReportRow(out, {term.term.name, TransformName(term.term.transform), term.term.filter.toText(),
                       QString::number(term.term.weight, 'g', 6), fixed(term.standardError, 6),
                       term.constant ? u"差がない"_s : term.duplicate ? u"上の項目と重複"_s : QString()},
                 options.csv);
    }
    out << '\n';
    PrintReportRow(out, {u"モデル"_s, u"検証レース数"_s, u"対数尤度"_s, u"1レースあたり"_s}, options.csv);
    for (const LikelihoodLine& line : report.likelihood)
        PrintReportRow(out, {line.name, QString::number(line.races), fixed(line.logLikelihood, 2), fixed(line.perRace(), 4)}, options.csv);
    out << '\n';
    PrintReportRow(out, {u"予測勝率"_s, u"頭数"_s, u"予測の平均"_s, u"実際の勝率"_s, u"勝ち数"_s}, options.csv);
    for (const CalibrationBand& band : report.calibration) {
        // Each band's label is built from its bounds as percentages. For example, low 0.05 and
        // high 0.10 print as "5-10%".
        PrintReportRow(out, {fixed(100 * band.low, 0) + u"-"_s + fixed(100 * band.high, 0) + u"%"_s, QString::number(band.runners),
                       fixed(100 * band.meanPredicted, 1), fixed(100 * band.observed(), 1), QString::number(band.wins)},
                 options.csv);
    }
    out << '\n';
    PrintReportRow(out, QStringList{u"理論"_s} + FigureHeaders(), options.csv);
    // The fitted theory and 標準 are set side by side, each by the last row of its test report's
    // figures.
    PrintReportRow(out, QStringList{report.fitted.name} + FigureCells(report.test.rows.back().figures), options.csv);
    PrintReportRow(out, QStringList{QString::fromUtf16(kStandardName)} + FigureCells(report.standardTest.rows.back().figures),
             options.csv);
    // Saving happens after every table is printed. A failed save therefore still returns 1, even
    // though the output is complete.
    if (!options.save.isEmpty()) {
        Theory saved = report.fitted;
        saved.name = options.save;
        QString why;
        if (!SaveTheory(saved, &why)) {
            err << "rfpro theory: " << why << '\n';
            return 1;
        }
        err << "理論「" << saved.name << "」として保存しました: " << TheoryFilePath(saved.name) << '\n';
    }
    return 0;
}

} // namespace

int RunTheoryCommand(const TheoryCommandOptions& options, QTextStream& out, QTextStream& err)
{
    // Actions are checked in this order: action, then name (list needs none), then shape, then the
    // theory itself. Argument errors return 2, and a missing theory returns 1.
    static const QStringList actions{u"list"_s, u"show"_s, u"test"_s, u"fit"_s, u"adopt"_s};
    if (!actions.contains(options.action)) {
        err << "rfpro theory: 操作は list, show, test, fit, adopt のどれかです: " << options.action.left(20) << '\n';
        return 2;
    }
    if (options.action == u"list")
        return list(out, err, options.csv);
    if (options.name.isEmpty()) {
        err << "rfpro theory " << options.action << ": 理論の名前を指定してください。\n";
        return 2;
    }
    // The shape defaults to the standard one. test, fit and adopt use it; show ignores it.
    Shape shape = Shape::Standard();
    if (!options.shape.isEmpty()) {
        QString why;
        const auto parsed = Shape::Parse(options.shape, &why);
        if (!parsed) {
            err << "rfpro theory: --shape が読めません。" << why << '\n';
            return 2;
        }
        shape = *parsed;
    }
    QString why;
    const auto theory = FindTheory(options.name, &why);
    if (!theory) {
        err << "rfpro theory: " << why << '\n';
        return 1;
    }
    // A db::Error raised while opening the stores or loading data turns into exit code 1 with its
    // message.
    try {
        if (options.action == u"show") {
            out << TheoryText(*theory);
            return 0;
        }
        if (options.action == u"adopt") {
            // Adopt writes the theory's name as found by FindTheory and the shape's text to the
            // settings.
            Adopt(theory->name, shape);
            out << "採用\t" << theory->name << '\t' << shape.toText() << '\n';
            return 0;
        }
        if (options.action == u"test")
            return test(*theory, options, shape, out, err);
        // Only fit is left here, because the action was checked against the list above.
        return fit(*theory, options, shape, out, err);
    } catch (const db::Error& e) {
        err << "rfpro theory: " << e.message() << '\n';
        return 1;
    }
}

int RunNumbersCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Exactly two arguments are accepted: "import" and the file.
    if (arguments.size() != 2 || arguments[0] != u"import") {
        err << "rfpro numbers: 使い方は rfpro numbers import FILE です。\n";
        return 2;
    }
    try {
        const auto store = openStores();
        const QStringList noTerms;
        // The dataset is loaded with an open range and an empty term list, and with no list for
        // notes.
        const Dataset data = LoadDataset(*store, {}, nullptr, &noTerms);
        QString why;
        if (!ImportOwnNumbers(arguments[1], data, &why)) {
            err << "rfpro numbers: " << why << "\n何も取り込んでいません。\n";
            return 1;
        }
        // Only the file's name, without its folder, is echoed on success.
        out << "取り込み\t" << QFileInfo(arguments[1]).fileName() << '\n';
    } catch (const db::Error& e) {
        err << "rfpro numbers: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace rfpro::theory
