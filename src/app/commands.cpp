#include "app/commands.h"

#include "analysis/explain.h"
#include "analysis/oddsgap.h"
#include "app/startup.h"
#include "core/appstate.h"
#include "core/messages.h"
#include "core/progress.h"
#include "db/store.h"
#include "history/historyreport.h"
#include "import/dayimport.h"
#include "rating/ranking.h"
#include "service/servicecommand.h"
#include "theory/theorycommand.h"
// The printers of the race card and the horse detail sit beside the grid models they print.
#include "ui/detail/horsecommand.h"
#include "ui/main/showcommand.h"
#include "ui/print/printcommand.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Messages of a command without a window: the same texts, on standard error.
class StderrSink : public MessageSink
{
public:
    StderrSink()
        : m_previous(SetMessageSink(this))
    {
    }
    ~StderrSink() override { SetMessageSink(m_previous); }
    StderrSink(const StderrSink&) = delete;
    StderrSink& operator=(const StderrSink&) = delete;

    MsgAnswer show(const QString& text, const QString& title, MsgIcon, MsgButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }

private:
    MessageSink* m_previous;
};

// Progress of a command without a window: the step texts on standard error with the time
// since the start, and the record counters and horse names at most twice a second.
class StderrProgress : public ImportProgress
{
public:
    StderrProgress()
    {
        m_start.start();
        m_lastLine.start();
    }
    void setStatus(const QString& text) override
    {
        const bool step = text.endsWith(u"！！"_s) || text == u"ランキング作成中";
        if (!step && m_lastLine.elapsed() < 500)
            return;
        m_lastLine.restart();
        std::fprintf(stderr, "[%6lld ms] %s\n", m_start.elapsed(), text.toUtf8().constData());
    }
    void beginStep(const QString& name) override
    {
        m_lastLine.restart();
        std::fprintf(stderr, "[%6lld ms] %s\n", m_start.elapsed(), name.toUtf8().constData());
    }
    void finish() { std::fprintf(stderr, "[%6lld ms] 完了\n", m_start.elapsed()); }

private:
    QElapsedTimer m_start;
    QElapsedTimer m_lastLine;
};

QString AppDirOf(const QCommandLineParser& options)
{
    return options.value(u"app-dir"_s);
}

void PrintUsage(const Command& command)
{
    std::fprintf(stderr, "%s", CommandUsage(command).toUtf8().constData());
}

int RunImport(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    if (arguments.size() != 1) {
        PrintUsage(*FindCommand(u"import"_s));
        return 2;
    }
    std::unique_ptr<InstanceLock> lock;
    if (auto code = StartInstance(AppDirOf(options), lock))
        return *code;
    const QString name = arguments[0];
    if (!ListRaceArchives().contains(name, Qt::CaseInsensitive)) {
        ShowMessage(u"「"_s + name + u"」が見つかりません。"_s, u"確認"_s, MsgIcon::Information);
        return 1;
    }
    try {
        OpenDb();
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
        return 1;
    }
    if (!AcceptRaceArchive(name))
        return 1;
    gUseMyPoints = options.isSet(u"points"_s);
    StderrProgress progress;
    progress.setStatus(u"解凍中！！"_s);
    QStringList incomplete;
    const DayImportResult result = ImportDay(name, progress, &incomplete);
    if (result == DayImportResult::Failed)
        return 1;
    progress.finish();
    for (const QString& file : incomplete)
        std::fprintf(stderr, "全部は読み込めなかったファイル: %s\n", file.toUtf8().constData());
    return DayImportExitCode(result);
}

int RunShow(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    UseFolders(AppDirOf(options));
    return RunShowCommand(options.isSet(u"blind"_s) ? arguments + QStringList{u"--blind"_s} : arguments);
}

int RunHorse(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    UseFolders(AppDirOf(options));
    return RunHorseCommand(arguments);
}

int RunExplain(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    UseFolders(AppDirOf(options));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunExplainCommand(arguments, out, err);
}

int RunValue(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    UseFolders(AppDirOf(options));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunValueCommand(options.isSet(u"all"_s) ? arguments + QStringList{u"--all"_s} : arguments, out, err);
}

int RunPrint(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    UseFolders(AppDirOf(options));
    QTextStream err(stderr);
    return RunPrintCommand({arguments, options.isSet(u"day"_s), options.value(u"pdf"_s), options.value(u"paper"_s)},
                           err);
}

// login, odds and payouts read their own options from the argument list.
int RunService(const QString& name, QStringList arguments, const QCommandLineParser& options)
{
    std::unique_ptr<InstanceLock> lock;
    if (auto code = StartInstance(AppDirOf(options), lock))
        return *code;
    if (name == u"login") {
        if (options.isSet(u"id"_s))
            arguments << u"--id"_s << options.value(u"id"_s);
    } else if (options.isSet(u"stop-on-error"_s)) {
        arguments << u"--stop-on-error"_s;
    }
    return RunServiceCommand(name, arguments);
}

int RunHistory(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    if (!arguments.isEmpty()) {
        PrintUsage(*FindCommand(u"history"_s));
        return 2;
    }
    UseFolders(AppDirOf(options));
    HistoryCommandOptions history;
    history.from = options.value(u"from"_s);
    history.to = options.value(u"to"_s);
    history.by = options.value(u"by"_s);
    history.shape = options.value(u"shape"_s);
    history.races = options.value(u"races"_s);
    history.ranks = options.isSet(u"ranks"_s);
    history.csv = options.isSet(u"csv"_s);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunHistoryCommand(history, out, err);
}

int RunTheory(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    if (arguments.isEmpty() || arguments.size() > 2) {
        PrintUsage(*FindCommand(u"theory"_s));
        return 2;
    }
    UseFolders(AppDirOf(options));
    theory::TheoryCommandOptions theory;
    theory.action = arguments[0];
    theory.name = arguments.value(1);
    theory.from = options.value(u"from"_s);
    theory.to = options.value(u"to"_s);
    theory.by = options.value(u"by"_s);
    theory.shape = options.value(u"shape"_s);
    theory.ranks = options.isSet(u"ranks"_s);
    theory.csv = options.isSet(u"csv"_s);
    theory.train = options.value(u"train"_s);
    theory.test = options.value(u"test"_s);
    theory.save = options.value(u"save"_s);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return theory::RunTheoryCommand(theory, out, err);
}

int RunNumbers(const QStringList& arguments, const QCommandLineParser& options)
{
    StderrSink sink;
    UseFolders(AppDirOf(options));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return theory::RunNumbersCommand(arguments, out, err);
}

const QCommandLineOption kStopOnError{u"stop-on-error"_s, u"answer \"stop\" when a race or venue fails"_s};

} // namespace

const QList<Command>& Commands()
{
    static const QList<Command> commands{
        {u"import"_s, u"NAME [--points]"_s,
         u"imports the purchased day NAME (hbYYMMDD.LZH) as the catalogue does after \"はい\"; exit 0 when every "
         "record file was imported whole, 3 when one was missing, empty or stopped at a bad record, 1 on failure"_s,
         {{u"points"_s, u"add the user's points to the totals"_s}}, RunImport},
        {u"show"_s, u"VENUE RACE [--blind]"_s,
         u"prints what the main window shows for a race: header, card, formations, payouts"_s,
         {{u"blind"_s, u"only the seven best-rated runners"_s}}, RunShow},
        {u"horse"_s, u"VENUE RACE UMABAN"_s, u"prints what the horse detail window shows for a runner"_s, {}, RunHorse},
        {u"login"_s, u"[--id INETID]"_s, u"logs in to the betting information service (\"ログイン\")"_s,
         {{u"id"_s, u"the INET-ID (default: the stored one)"_s, u"INETID"_s}},
         [](const QStringList& a, const QCommandLineParser& o) { return RunService(u"login"_s, a, o); }},
        {u"odds"_s, u"[--stop-on-error]"_s, u"downloads the real win odds of the imported day (\"単勝\")"_s,
         {kStopOnError}, [](const QStringList& a, const QCommandLineParser& o) { return RunService(u"odds"_s, a, o); }},
        {u"payouts"_s, u"[--stop-on-error]"_s, u"downloads the payouts of the imported day (\"払戻\")"_s,
         {kStopOnError},
         [](const QStringList& a, const QCommandLineParser& o) { return RunService(u"payouts"_s, a, o); }},
        {u"explain"_s, u"VENUE RACE UMABAN"_s,
         u"prints a runner's base index, total and pick value as their parts: part, value, source"_s, {}, RunExplain},
        {u"value"_s, u"[--all]"_s,
         u"prints the day's runners flagged 妙味あり or 過剰人気 by the gap between real and predicted win odds"_s,
         {{u"all"_s, u"every runner with its gap"_s}}, RunValue},
        {u"history"_s,
         u"[--from YYYYMMDD] [--to YYYYMMDD] [--by day|month|venue|pattern|class|type] [--shape SHAPE] [--csv] "
         "| --races YYYYMMDD | --ranks"_s,
         u"prints the results and balance of the suggested formations (\"成績・収支\"), one line per group"_s,
         {{u"from"_s, u"first day (default: the first recorded)"_s, u"YYYYMMDD"_s},
          {u"to"_s, u"last day (default: the last recorded)"_s, u"YYYYMMDD"_s},
          {u"by"_s, u"grouping: day, month, venue, pattern, class or type (default)"_s, u"KIND"_s},
          {u"shape"_s, u"back-test another shape, e.g. quinella=2x5,trifecta=1x3x6:all"_s, u"SHAPE"_s},
          {u"races"_s, u"list that day's races with tickets, hits and returns instead"_s, u"YYYYMMDD"_s},
          {u"ranks"_s, u"the ranking's record of its first three instead"_s},
          {u"csv"_s, u"comma-separated values instead of tabs"_s}},
         RunHistory},
        {u"print"_s, u"VENUE RACE --pdf FILE | --day --pdf FILE [--paper SIZE]"_s,
         u"writes the printed race card (馬柱) of a race, or of every race of the day, as a PDF file"_s,
         {{u"pdf"_s, u"the PDF file to write (a regular file; - for standard output)"_s, u"FILE"_s},
          {u"day"_s, u"every race of the imported day, venue by venue"_s},
          {u"paper"_s, u"A4, B4 or A3, landscape (default: the setting [Print] Paper, else A4)"_s, u"SIZE"_s}},
         RunPrint, true},
        {u"theory"_s,
         u"list | show NAME | test NAME [--from YYYYMMDD] [--to YYYYMMDD] [--shape SHAPE] [--by KIND] [--ranks] [--csv] "
         "| fit NAME --train FROM:TO --test FROM:TO [--save NAME] | adopt NAME [--shape SHAPE]"_s,
         u"your own theories (マイ理論): list them, print one, back-test it over the history, fit its weights to the "
         "recorded results (walk-forward: figures on the later range only), or adopt it for the race card"_s,
         {{u"from"_s, u"test: first day (default: the first recorded)"_s, u"YYYYMMDD"_s},
          {u"to"_s, u"test: last day (default: the last recorded)"_s, u"YYYYMMDD"_s},
          {u"shape"_s, u"the formations' shape (default: the standard one)"_s, u"SHAPE"_s},
          {u"by"_s, u"test: grouping: day, month, venue, pattern, class or type (default)"_s, u"KIND"_s},
          {u"ranks"_s, u"test: the theory's record of its first three and its first pick as a win bet"_s},
          {u"csv"_s, u"comma-separated values instead of tabs"_s},
          {u"train"_s, u"fit: the days the weights are fitted on"_s, u"FROM:TO"_s},
          {u"test"_s, u"fit: the later days the fit is judged on"_s, u"FROM:TO"_s},
          {u"save"_s, u"fit: save the fitted weights as this theory"_s, u"NAME"_s}},
         RunTheory},
        {u"numbers"_s, u"import FILE"_s,
         u"imports a CSV of your own numbers per runner (日付,場,レース or レースコード, 馬番, then named number "
         "columns); a file with a bad row is refused whole, naming its line and column"_s,
         {}, RunNumbers},
    };
    return commands;
}

const Command* FindCommand(const QString& name)
{
    for (const Command& command : Commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QString CommandUsage(const Command& command)
{
    QString text = u"usage: rfpro "_s + command.name;
    if (!command.synopsis.isEmpty())
        text += u' ' + command.synopsis;
    text += u" [--app-dir DIR]\n  "_s + command.description + u'\n';
    QList<QCommandLineOption> options = command.options;
    options << QCommandLineOption{u"app-dir"_s, u"application folder (database, archives, working files)"_s,
                                  u"DIR"_s};
    for (const QCommandLineOption& option : options) {
        QString name = u"--"_s + option.names().constFirst();
        if (!option.valueName().isEmpty())
            name += u' ' + option.valueName();
        text += u"    "_s + name.leftJustified(22) + option.description() + u'\n';
    }
    return text;
}

QString ProgramUsage()
{
    QString text = u"usage: rfpro [--app-dir DIR]          the program\n"
                   "       rfpro COMMAND ... [--app-dir DIR]\n"
                   "       rfpro COMMAND --help           the command's usage\n\ncommands:\n"_s;
    for (const Command& command : Commands()) {
        // A long synopsis puts its description on a line of its own, in the same column.
        const QString head = command.name + u' ' + command.synopsis;
        text += u"  "_s + (head.size() < 28 ? head.leftJustified(28) : head + u'\n' + QString(30, u' '))
              + command.description + u'\n';
    }
    return text;
}

int RunCommandLine(const QStringList& arguments)
{
    const QString name = arguments.value(1);
    const Command* command = FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "rfpro: unknown command %s\n\n%s", name.toUtf8().constData(),
                     ProgramUsage().toUtf8().constData());
        return 2;
    }
    QCommandLineParser parser;
    parser.addOptions(command->options);
    parser.addOption({u"app-dir"_s, u"application folder"_s, u"DIR"_s});
    const QCommandLineOption help{{u"h"_s, u"help"_s}, u"this usage"_s};
    parser.addOption(help);
    QStringList commandLine = arguments;
    commandLine.removeAt(1);
    if (!parser.parse(commandLine)) {
        std::fprintf(stderr, "rfpro %s: %s\n", name.toUtf8().constData(), parser.errorText().toUtf8().constData());
        PrintUsage(*command);
        return 2;
    }
    if (parser.isSet(help)) {
        std::printf("%s", CommandUsage(*command).toUtf8().constData());
        return 0;
    }
    return command->run(parser.positionalArguments(), parser);
}

} // namespace rfpro
