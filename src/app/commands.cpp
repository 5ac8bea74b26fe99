// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commands.h"

#include "analysis/explain.h"
#include "analysis/oddsgap.h"
#include "app/startup.h"
#include "core/appstate.h"
#include "core/messages.h"
#include "core/progress.h"
#include "db/database.h"
#include "db/store.h"
#include "history/historyreport.h"
#include "history/historystore.h"
#include "import/dayimport.h"
#include "rating/ranking.h"
#include "service/servicecommand.h"
#include "theory/theorycommand.h"
// The printers of the race card and the horse detail sit beside the grid models they print.
#include "ui/detail/horsecommand.h"
#include "ui/main/showcommand.h"
#include "ui/print/printcommand.h"

#include <QCommandLineOption>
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
    // The constructor installs this object as the message sink and keeps the sink that
    // SetMessageSink hands back, so the destructor can put it back; each sink therefore covers one
    // scope, and nested sinks restore in reverse order.
    StderrSink()
        : m_previous(SetMessageSink(this))
    {
    }
    // Puts back the sink that was active before construction; this is why copying is deleted,
    // since two copies would both restore it when destroyed.
    ~StderrSink() override { SetMessageSink(m_previous); }
    StderrSink(const StderrSink&) = delete;
    StderrSink& operator=(const StderrSink&) = delete;

    // Writes "title: text" on one line of standard error and answers without asking: a Yes/No
    // question gets Yes and anything else gets Ok, so a windowless run goes on as if the user had
    // accepted. The icon is ignored.
    MsgAnswer show(const QString& text, const QString& title, MsgIcon, MsgButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }

private:
    // The sink that was active when this one was installed, restored by the destructor.
    MessageSink* m_previous;
};

// Progress of a command without a window: the step texts on standard error with the time
// since the start, and the record counters and horse names at most twice a second.
class StderrProgress : public ImportProgress
{
public:
    // Both timers start together: m_start times every printed line from the start of the run, and
    // m_lastLine measures the time since the last printed line for throttling.
    StderrProgress()
    {
        m_start.start();
        m_lastLine.start();
    }
    void setStatus(const QString& text) override
    {
        // A step is a text ending in "！！" or the ranking text, and it always prints. Any other
        // text prints only once 500 ms have passed since the last printed line: lines offered at
        // 0, 200 and 600 ms print the first and the third, and the one at 200 ms is dropped.
        const bool step = text.endsWith(u"！！"_s) || text == u"ランキング作成中";
        if (!step && m_lastLine.elapsed() < 500)
            return;
        // Restarting here makes the next 500 ms count from this printed line rather than from the
        // last one offered.
        m_lastLine.restart();
        std::fprintf(stderr, "[%6lld ms] %s\n", m_start.elapsed(), text.toUtf8().constData());
    }
    // A step always prints and restarts the throttle, so a counter offered right after a step
    // waits 500 ms.
    void beginStep(const QString& name) override
    {
        m_lastLine.restart();
        std::fprintf(stderr, "[%6lld ms] %s\n", m_start.elapsed(), name.toUtf8().constData());
    }
    // RunImport calls this only when the import did not fail, so a failed run prints no closing
    // line.
    void finish() { std::fprintf(stderr, "[%6lld ms] 完了\n", m_start.elapsed()); }

private:
    // Time since construction, printed in milliseconds before every line.
    QElapsedTimer m_start;
    // Time since the last printed line, compared against 500 ms in setStatus.
    QElapsedTimer m_lastLine;
};

// Prints the full usage, as --help would, to standard error; used after the parser rejects the
// command line.
void PrintUsage(const Command& command)
{
    std::fprintf(stderr, "%s", CommandUsage(command).toUtf8().constData());
}

// The arguments every reading command takes.
const CommandArgument kVenue{u"VENUE"_s};
// RACE must parse as a whole number from 1 to 12; UMABAN below has max 0, so it is any whole
// number of at least 1.
const CommandArgument kRace{u"RACE"_s, true, 1, 12};
const CommandArgument kUmaban{u"UMABAN"_s, true, 1};
// No table entry lists this option. RunCommandLine adds it to every parser, CommandUsage appends
// it to every option list, and CommandReader always stores its value, so every command accepts it.
const CommandOption kAppDir{u"app-dir"_s, u"アプリケーションフォルダ（データベース、購入データ、作業ファイル）"_s, u"DIR"_s};
// Shared by the odds and payouts entries; RunService passes it on as stopOnError.
const CommandOption kStopOnError{u"stop-on-error"_s, u"レースや開催場の取得に失敗したら「いいえ」（中止）と答える"_s};

// The steps run in a fixed order: sink, instance lock, archive name check, database, acceptance,
// import. Any failure before the import returns 1, as does a Failed import result.
int RunImport(CommandContext& context)
{
    // The sink is created first and lives to the end, so every message of this run, including
    // those shown by StartInstance, goes to standard error.
    StderrSink sink;
    std::unique_ptr<InstanceLock> lock;
    // A code from StartInstance ends the command with that code; otherwise the lock is held until
    // this function returns.
    if (auto code = StartInstance(context.values.value(u"app-dir"_s), lock))
        return *code;
    const QString name = context.values.text(u"NAME"_s);
    // The name must match an archive from ListRaceArchives, ignoring case.
    if (!ListRaceArchives().contains(name, Qt::CaseInsensitive)) {
        ShowMessage(u"「"_s + name + u"」が見つかりません。"_s, u"確認"_s, MsgIcon::Information);
        return 1;
    }
    // The entry's store is Own, so the runner does not catch database errors here; this catch
    // shows the message and returns 1 instead.
    try {
        OpenDb();
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
        return 1;
    }
    // Any Yes/No question shown through the sink here is answered Yes by StderrSink.
    if (!AcceptRaceArchive(name))
        return 1;
    // Sets the global flag from --points before the import reads it.
    gUseMyPoints = context.values.isSet(u"points"_s);
    StderrProgress progress;
    // The text ends in "！！", so it prints at once, whatever the throttle.
    progress.setStatus(u"解凍中！！"_s);
    QStringList incomplete;
    // Files that could not be read completely are collected by name and listed after the closing
    // line.
    const DayImportResult result = ImportDay(name, progress, &incomplete);
    if (result == DayImportResult::Failed)
        return 1;
    progress.finish();
    for (const QString& file : incomplete)
        std::fprintf(stderr, "全部は読み込めなかったファイル: %s\n", file.toUtf8().constData());
    // Any result other than Failed is turned into an exit code here; the import entry's
    // description names 0 and 3.
    return DayImportExitCode(result);
}

// CommandReader has already checked that RACE is in 1 to 12, so the number passed on is in range.
// The printer's return value is the exit code.
int RunShow(CommandContext& context)
{
    const CommandValues& v = context.values;
    return PrintShownRace(v.text(u"VENUE"_s), v.number(u"RACE"_s), v.isSet(u"blind"_s), context.out, context.err);
}

// VENUE is passed on as text; RACE and UMABAN have already been checked against their ranges.
int RunHorse(CommandContext& context)
{
    const CommandValues& v = context.values;
    return PrintShownHorse(v.text(u"VENUE"_s), v.number(u"RACE"_s), v.number(u"UMABAN"_s), context.out,
                           context.err);
}

// Reads the same three arguments as horse; the printer's return value is the exit code.
int RunExplain(CommandContext& context)
{
    const CommandValues& v = context.values;
    return PrintExplainedRunner(v.text(u"VENUE"_s), v.number(u"RACE"_s), v.number(u"UMABAN"_s), context.out,
                                context.err);
}

// Always exits 0, whatever PrintValueList writes to err.
int RunValue(CommandContext& context)
{
    PrintValueList(context.values.isSet(u"all"_s), context.out, context.err);
    return 0;
}

// Both CheckPrint and RunPrint build the request here, so the check sees the same request that
// runs. With --day and no arguments, venue is empty and race is 0, because the hashes return
// default values for missing keys.
PrintRequest PrintRequestOf(const CommandValues& v)
{
    PrintRequest request;
    request.day = v.isSet(u"day"_s);
    request.venue = v.text(u"VENUE"_s);
    request.race = v.number(u"RACE"_s);
    request.pdf = v.value(u"pdf"_s);
    request.paper = v.value(u"paper"_s);
    return request;
}

int CheckPrint(const CommandValues& v, QTextStream& err)
{
    // Exactly one form must be given. Both --day and VENUE RACE make isSet equal hasArguments
    // (true == true); neither makes false == false. Either case, or a missing --pdf, is misuse.
    if (v.isSet(u"day"_s) == v.hasArguments() || v.value(u"pdf"_s).isEmpty())
        return kMisuse;
    return CheckPrintRequest(PrintRequestOf(v), err);
}

// Runs only after CheckPrint has returned 0.
int RunPrint(CommandContext& context)
{
    return WriteCardPdfFile(PrintRequestOf(context.values), context.err);
}

// Takes the instance lock the same way RunImport does, and holds it until the service command
// returns.
int RunService(CommandContext& context, ServiceCommand command)
{
    std::unique_ptr<InstanceLock> lock;
    if (auto code = StartInstance(context.values.value(u"app-dir"_s), lock))
        return *code;
    ServiceCommandOptions options;
    options.inetId = context.values.value(u"id"_s);
    // haveId is separate because value() is empty both when --id is absent and when it is given an
    // empty value.
    options.haveId = context.values.isSet(u"id"_s);
    options.stopOnError = context.values.isSet(u"stop-on-error"_s);
    return RunServiceCommand(command, options, context.err);
}

// Shared by CheckHistory and RunHistory, so the check and the run see the same options.
HistoryCommandOptions HistoryOptionsOf(const CommandValues& v)
{
    HistoryCommandOptions history;
    history.from = v.value(u"from"_s);
    history.to = v.value(u"to"_s);
    history.by = v.value(u"by"_s);
    history.shape = v.value(u"shape"_s);
    history.races = v.value(u"races"_s);
    history.ranks = v.isSet(u"ranks"_s);
    history.csv = v.isSet(u"csv"_s);
    return history;
}

// `rfpro theory` and `rfpro numbers` open the stores they need themselves.
int RunTheory(CommandContext& context)
{
    // The sink lasts until the theory command returns; UseFolders must run before it opens its
    // stores.
    StderrSink sink;
    const CommandValues& v = context.values;
    // The value is empty when --app-dir was not given, because CommandReader always stores
    // whatever the parser holds for it.
    UseFolders(v.value(kAppDir.name));
    theory::TheoryCommandOptions theory;
    theory.action = v.text(u"ACTION"_s);
    theory.name = v.text(u"NAME"_s);
    theory.from = v.value(u"from"_s);
    theory.to = v.value(u"to"_s);
    theory.by = v.value(u"by"_s);
    theory.shape = v.value(u"shape"_s);
    theory.ranks = v.isSet(u"ranks"_s);
    theory.csv = v.isSet(u"csv"_s);
    theory.train = v.value(u"train"_s);
    theory.test = v.value(u"test"_s);
    theory.save = v.value(u"save"_s);
    return theory::RunTheoryCommand(theory, context.out, context.err);
}

int RunNumbers(CommandContext& context)
{
    StderrSink sink;
    UseFolders(context.values.value(kAppDir.name));
    // The braces fill the options in declaration order, first ACTION and then FILE.
    return theory::RunNumbersCommand({context.values.text(u"ACTION"_s), context.values.text(u"FILE"_s)}, context.out,
                                     context.err);
}

// Runs before any store is opened; RunReadCommand prints the usage on kMisuse.
int CheckHistory(const CommandValues& v, QTextStream& err)
{
    return CheckHistoryOptions(HistoryOptionsOf(v), err);
}

int RunHistory(CommandContext& context)
{
    // context.history is set by RunReadCommand, which opens the history because this entry
    // declares CommandStore::WithHistory.
    return PrintHistory(HistoryOptionsOf(context.values), *context.history, context.out, context.err);
}

// A command of the betting service: it takes the instance lock and opens the store itself, and
// any misuse shows the three service commands' usage.
Command ServiceEntry(Command command)
{
    // Overrides the store and misuse fields of the entry written by the caller; the entry's other
    // fields stay as given.
    command.store = CommandStore::Own;
    command.misuse = Misuse::Text;
    command.misuseText = ServiceCommandsUsage();
    return command;
}

} // namespace

// The table. A command's values reach its function by the names declared here.
const QList<Command>& Commands()
{
    // The static local is built once, on the first call. FindCommand returns pointers into it, and
    // they stay valid until the program ends. The designated initializers must follow the field
    // order declared in Command.
    static const QList<Command> commands{
        {.name = u"import"_s,
         .arguments = {{u"NAME"_s}},
         .options = {{u"points"_s, u"自分の加算ポイントを総合に加える（加算処理をする）"_s}},
         .description = u"購入した開催日 NAME（hbYYMMDD.LZH）を出馬表読込で「はい」と答えたときと同じに取り込む。終了コードは"
                        "全ファイルを取り込めたら 0、欠けた・空の・途中で読めなくなったファイルがあったか成績・収支に"
                        "記録できなかったら 3、失敗したら 1"_s,
         .run = RunImport,
         .store = CommandStore::Own,
         .misuse = Misuse::FullUsage},
        {.name = u"show"_s,
         .arguments = {kVenue, kRace},
         .options = {{u"blind"_s, u"評価の高い7頭だけ"_s}},
         .description = u"メイン画面がレースについて表示するもの（レース情報、出馬表、買い目、払戻）をタブ区切りで出力する"_s,
         .run = RunShow},
        {.name = u"horse"_s,
         .arguments = {kVenue, kRace, kUmaban},
         .description = u"競走馬詳細情報の画面が出走馬について表示するものを出力する"_s,
         .run = RunHorse},
        ServiceEntry({.name = u"login"_s,
                      .options = {{u"id"_s, u"INET-ID（省略時は保存されたもの）"_s, u"INETID"_s}},
                      .description = u"投票情報サービスにログインする（「ログイン」）"_s,
                      .run = [](CommandContext& c) { return RunService(c, ServiceCommand::Login); }}),
        ServiceEntry({.name = u"odds"_s,
                      .options = {kStopOnError},
                      .description = u"取り込んだ開催日のリアル単勝オッズを取得する（「単勝」）"_s,
                      .run = [](CommandContext& c) { return RunService(c, ServiceCommand::Odds); }}),
        ServiceEntry({.name = u"payouts"_s,
                      .options = {kStopOnError},
                      .description = u"取り込んだ開催日の払戻を取得する（「払戻」）"_s,
                      .run = [](CommandContext& c) { return RunService(c, ServiceCommand::Payouts); }}),
        {.name = u"explain"_s,
         .arguments = {kVenue, kRace, kUmaban},
         .description = u"出走馬の基準指数・総合・WP を内訳ごとに出力する（項目、値、出どころ）"_s,
         .run = RunExplain},
        {.name = u"value"_s,
         .options = {{u"all"_s, u"全出走馬を乖離つきで"_s}},
         .description =
             u"リアル単勝と予想単勝の乖離で「妙味あり」「過剰人気」となった開催日の出走馬を出力する（先に「単勝」か rfpro odds）"_s,
         .run = RunValue},
        {.name = u"history"_s,
         .options = {{u"from"_s, u"最初の日（省略時は記録の最初の日）"_s, u"YYYYMMDD"_s},
                     {u"to"_s, u"最後の日（省略時は記録の最後の日）"_s, u"YYYYMMDD"_s},
                     {u"by"_s, u"集計の単位: day（日）、month（月）、venue（場所）、pattern（オッズパターン）、class（クラス）、type（券種、省略時）"_s, u"KIND"_s},
                     {u"shape"_s,
                      u"別の買い目の形で検証する（例 quinella=2x5,trifecta=1x3x6:all）。書かない券種は標準の点数と"
                      "レースのまま（外すなら =none）。出力の1行目は検証した形の全体"_s,
                      u"SHAPE"_s},
                     {u"races"_s, u"代わりにその日のレースを点数・的中・払戻つきで一覧する"_s, u"YYYYMMDD"_s},
                     {u"ranks"_s, u"代わりに総合上位3頭の成績を出力する"_s},
                     {u"csv"_s, u"タブ区切りの代わりにカンマ区切り（CSV）"_s}},
         .description = u"推奨買い目の成績と収支を集計の単位ごとに1行で出力する（「成績・収支」）"_s,
         .run = RunHistory,
         .store = CommandStore::WithHistory,
         .check = CheckHistory,
         .misuse = Misuse::FullUsage,
         .forms = u"[--from YYYYMMDD] [--to YYYYMMDD] [--by day|month|venue|pattern|class|type] [--shape SHAPE] "
                  "[--csv] | --races YYYYMMDD | --ranks"_s},
        {.name = u"print"_s,
         .arguments = {kVenue, kRace},
         .options = {{u"pdf"_s, u"書き出す PDF ファイル（通常のファイル。- で標準出力）"_s, u"FILE"_s},
                     {u"day"_s, u"取り込んだ開催日の全レースを開催場ごとに"_s},
                     {u"paper"_s, u"A4、B4、A3 のどれか、横向き（省略時は設定 [Print] Paper、なければ A4）"_s,
                      u"SIZE"_s}},
         .description =
             u"レースの、または開催日の全レースの印刷用出馬表（馬柱）を PDF ファイルに書き出す"_s,
         .run = RunPrint,
         .paints = true,
         .argumentsOptional = true,
         .check = CheckPrint,
         .misuse = Misuse::Text,
         .misuseText = u"使い方: rfpro print VENUE RACE --pdf FILE [--paper A4|B4|A3]   （RACE は 1〜12）\n"
                       "        rfpro print --day --pdf FILE [--paper A4|B4|A3]\n"
                       "        FILE を - にすると PDF を標準出力に書き出します\n"_s,
         .forms = u"VENUE RACE --pdf FILE | --day --pdf FILE [--paper SIZE]"_s},
        {.name = u"theory"_s,
         .arguments = {{u"ACTION"_s}, {u"NAME"_s, false, 0, 0, true}},
         .options = {{u"from"_s, u"test: 最初の日（省略時は記録の最初の日）"_s, u"YYYYMMDD"_s},
                     {u"to"_s, u"test: 最後の日（省略時は記録の最後の日）"_s, u"YYYYMMDD"_s},
                     {u"shape"_s, u"買い目の形（省略時は標準）"_s, u"SHAPE"_s},
                     {u"by"_s, u"test: 集計の単位: day、month、venue、pattern、class、type（省略時）"_s, u"KIND"_s},
                     {u"ranks"_s, u"test: 理論の上位3頭の成績と1位を単勝で買った成績"_s},
                     {u"csv"_s, u"タブ区切りの代わりにカンマ区切り（CSV）"_s},
                     {u"train"_s, u"fit: 重みを推定する日の範囲"_s, u"FROM:TO"_s},
                     {u"test"_s, u"fit: 推定を検証する、それより後の日の範囲"_s, u"FROM:TO"_s},
                     {u"save"_s, u"fit: 推定した重みをこの名前の理論として保存する"_s, u"NAME"_s}},
         .description = u"自分の理論（マイ理論）: 一覧、表示、履歴での検証、記録された結果への重みの推定（成績は後の範囲"
                        "だけで判定）、出馬表での採用"_s,
         .run = RunTheory,
         .store = CommandStore::Own,
         .misuse = Misuse::FullUsage,
         .forms = u"list | show NAME | test NAME [--from YYYYMMDD] [--to YYYYMMDD] [--shape SHAPE] [--by KIND] "
                  "[--ranks] [--csv] | fit NAME --train FROM:TO --test FROM:TO [--save NAME] | adopt NAME "
                  "[--shape SHAPE]"_s},
        {.name = u"numbers"_s,
         .arguments = {{u"ACTION"_s}, {u"FILE"_s}},
         .description = u"出走馬ごとの自分の数値の CSV（日付,場,レース またはレースコード、馬番、続いて名前つきの数値の列）を"
                        "取り込む。読めない行があるファイルは、その行と列を示して丸ごと取り込まない"_s,
         .run = RunNumbers,
         .store = CommandStore::Own,
         .misuse = Misuse::Text,
         .misuseText = u"rfpro numbers: 使い方は rfpro numbers import FILE です。\n"_s,
         .forms = u"import FILE"_s},
    };
    // The order of this list is the order in which ProgramUsage and ManualPage list the commands.
    return commands;
}

// A linear search for an exact, case-sensitive name. An unknown name returns nullptr, and so does
// an empty one, which RunCommandLine passes when no command was given.
const Command* FindCommand(const QString& name)
{
    for (const Command& command : Commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

namespace {

// "--pdf FILE" for an option with a value name, "--blind" for a switch.
QString OptionSynopsis(const CommandOption& option)
{
    return u"--"_s + option.name + (option.valueName.isEmpty() ? QString() : u' ' + option.valueName);
}

// "RACE は 1〜12、UMABAN は 1 以上": what the usage line adds for numbers.
QString NumberRanges(const Command& command)
{
    // For horse, VENUE is skipped, RACE gives "RACE は 1〜12" and UMABAN gives "UMABAN は 1 以上",
    // joined with "、". A command with no numeric arguments gives an empty string.
    QStringList ranges;
    for (const CommandArgument& argument : command.arguments) {
        if (argument.number) {
            // max 0 means no upper bound, so an argument always uses one of these two forms.
            const QString range = argument.max ? QString(QString::number(argument.min) + u"〜"_s
                                                         + QString::number(argument.max))
                                               : QString(QString::number(argument.min) + u" 以上"_s);
            ranges << argument.name + u" は "_s + range;
        }
    }
    return ranges.join(u"、"_s);
}

QString MisuseText(const Command& command)
{
    // For horse, UsageLine gives "使い方: rfpro horse VENUE RACE UMABAN   （RACE は 1〜12、UMABAN は 1
    // 以上）".
    switch (command.misuse) {
    case Misuse::UsageLine: {
        QString line = u"使い方: rfpro "_s + command.name + u' ' + CommandSynopsis(command);
        const QString ranges = NumberRanges(command);
        if (!ranges.isEmpty())
            line += u"   （"_s + ranges + u'）';
        return line + u'\n';
    }
    case Misuse::FullUsage:
        return CommandUsage(command);
    case Misuse::Text:
        break;
    }
    // Reached for Misuse::Text, and for any value the switch does not return from.
    return command.misuseText;
}

} // namespace

// Reads a command line against its entry.
class CommandReader
{
public:
    // False when the arguments are not what the entry declares.
    static bool read(const Command& command, const QStringList& positional, const QCommandLineParser& parser,
                     CommandValues& values)
    {
        // A command whose arguments are optional may be given none at all; then the count check is
        // skipped.
        const bool none = command.argumentsOptional && positional.isEmpty();
        qsizetype required = 0;
        // Counts the arguments that are not optional. For theory, ACTION is required and NAME is
        // optional, so one or two positionals are accepted.
        for (const CommandArgument& argument : command.arguments)
            required += argument.optional ? 0 : 1;
        // For horse with two positionals, 2 < 3 fails. For print with one positional, none is
        // false and at least two are required, so it fails too.
        if (!none && (positional.size() < required || positional.size() > command.arguments.size()))
            return false;
        // Each positional goes to the declared argument at the same index, which exists because
        // the count check limits positionals to the declared number. The text is stored for
        // numeric arguments as well.
        for (qsizetype i = 0; i < positional.size(); ++i) {
            const CommandArgument& argument = command.arguments[i];
            values.m_arguments.insert(argument.name, positional[i]);
            if (!argument.number)
                continue;
            bool read = false;
            // toInt fails on anything that is not a whole number. RACE "13" fails because 13 > 12,
            // RACE "0" fails the minimum of 1, and UMABAN "18" passes because its max is 0.
            const int number = positional[i].toInt(&read);
            if (!read || number < argument.min || (argument.max && number > argument.max))
                return false;
            values.m_numbers.insert(argument.name, number);
        }
        // Only the entry's own options are looked at. A switch only records its name; an option
        // with a value name also stores its value.
        for (const CommandOption& option : command.options) {
            if (parser.isSet(option.name)) {
                values.m_set << option.name;
                if (!option.valueName.isEmpty())
                    values.m_values.insert(option.name, parser.value(option.name));
            }
        }
        // Stored in every case, so value(app-dir) is empty rather than missing when the option was
        // not given.
        values.m_values.insert(kAppDir.name, parser.value(kAppDir.name));
        return true;
    }
};

namespace {

void PrintMisuse(const Command& command)
{
    std::fprintf(stderr, "%s", MisuseText(command).toUtf8().constData());
}

// Runs a command whose values have been read: opens what its entry asks for, and reports a
// store's failure the same way for every command.
int RunReadCommand(const Command& command, const CommandValues& values)
{
    {
        // This stream has its own scope and is flushed before PrintMisuse writes with fprintf, so
        // the check's message comes before the usage. It is destroyed before the run's streams are
        // created.
        QTextStream err(stderr);
        if (command.check) {
            const int code = command.check(values, err);
            // kMisuse becomes exit 2 with the entry's misuse text. Any other nonzero code is
            // returned as it is, and 0 goes on to run the command.
            if (code == kMisuse) {
                err.flush();
                PrintMisuse(command);
                return 2;
            }
            if (code != 0)
                return code;
        }
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandContext context{values, out, err};
    // Own commands run without a sink, without folders and without an open database; they set all
    // of these up themselves.
    if (command.store == CommandStore::Own)
        return command.run(context);

    // The sink and the folders are set up before the database opens, so messages from opening it
    // go to standard error.
    StderrSink sink;
    UseFolders(values.value(kAppDir.name));
    // The try also covers run(), so a db::Error thrown while the command runs is reported the same
    // way, with exit 1.
    try {
        std::unique_ptr<HistoryStore> history;
        if (command.store == CommandStore::WithHistory) {
            history = OpenDbAndHistory();
            // The store belongs to the unique_ptr and lives until run() returns; the context only
            // borrows it.
            context.history = history.get();
        } else {
            OpenDb();
        }
        return command.run(context);
    } catch (const db::Error& e) {
        err << "rfpro " << command.name << ": " << e.message() << '\n';
        return 1;
    }
}

} // namespace

// Unknown options come first, and all of them are named in one message. The lambda gives a
// one-letter name one dash ("h" becomes "-h") and any longer name two ("pdf" becomes "--pdf").
QString OptionErrorText(const QCommandLineParser& parser)
{
    const auto dashed = [](const QString& name) -> QString { return (name.size() == 1 ? u"-"_s : u"--"_s) + name; };
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList names;
        for (const QString& name : unknown)
            names << u"「"_s + dashed(name) + u"」"_s;
        return names.join(u""_s) + u"というオプションはありません。"_s;
    }
    // The parser's other complaints name the option in quotes; its texts are not translated.
    const QString error = parser.errorText();
    // The option is the text between the first and the last single quote. With no such pair,
    // option stays empty and the message falls through to the generic one.
    const qsizetype open = error.indexOf(u'\'');
    const qsizetype close = error.lastIndexOf(u'\'');
    const QString option = open >= 0 && close > open ? error.mid(open + 1, close - open - 1) : QString();
    if (error.startsWith(u"Missing value"_s) && !option.isEmpty())
        return u"「"_s + option + u"」の後に値がありません。"_s;
    if (error.startsWith(u"Unexpected value"_s) && !option.isEmpty())
        return u"「"_s + option + u"」には値をつけられません。"_s;
    // The generic message includes the parser's own untranslated text.
    return u"コマンドラインが読めません（"_s + error + u"）。"_s;
}

// forms, when set, replaces the generated synopsis. For show, the generated synopsis is "VENUE
// RACE [--blind]".
QString CommandSynopsis(const Command& command)
{
    if (!command.forms.isEmpty())
        return command.forms;
    QStringList parts;
    for (const CommandArgument& argument : command.arguments)
        parts << argument.name;
    for (const CommandOption& option : command.options)
        parts << u'[' + OptionSynopsis(option) + u']';
    return parts.join(u' ');
}

QString CommandUsage(const Command& command)
{
    // For show, this gives "使い方: rfpro show VENUE RACE [--blind] [--app-dir DIR]", then the
    // description and the option lines.
    QString text = u"使い方: rfpro "_s + command.name;
    const QString synopsis = CommandSynopsis(command);
    if (!synopsis.isEmpty())
        text += u' ' + synopsis;
    // --app-dir is added to the synopsis and to the option list for every command, because every
    // parser accepts it.
    text += u" [--app-dir DIR]\n  "_s + command.description + u'\n';
    QList<CommandOption> options = command.options;
    options << kAppDir;
    for (const CommandOption& option : options)
        text += u"    "_s + OptionSynopsis(option).leftJustified(22) + option.description + u'\n';
    return text;
}

QString ProgramUsage()
{
    QString text = u"使い方: rfpro [--app-dir DIR]          プログラム（ウィンドウ）を起動する\n"
                   "        rfpro COMMAND ... [--app-dir DIR]\n"
                   "        rfpro COMMAND --help           コマンドの使い方\n"
                   "        rfpro --version                バージョン\n\nコマンド:\n"_s;
    for (const Command& command : Commands()) {
        // A long synopsis puts its description on a line of its own, in the same column.
        const QString head = command.name + u' ' + CommandSynopsis(command);
        // "show VENUE RACE [--blind]" is 25 characters, so it is padded to 28 with the description
        // on the same line. A longer head, such as history's forms, puts the description on the
        // next line after 30 spaces, which is the 2 of indent plus 28, the same column.
        text += u"  "_s + (head.size() < 28 ? head.leftJustified(28) : head + u'\n' + QString(30, u' '))
              + command.description + u'\n';
    }
    return text;
}

QString ManualPage()
{
    // troff: a line starting with a dot or a quote would be read as a request, and a backslash
    // as an escape.
    const auto escaped = [](QString text) {
        // Backslashes are replaced before hyphens. Done the other way round, the backslash added
        // before each hyphen would become "\e" as well.
        text.replace(u'\\', u"\\e"_s).replace(u'-', u"\\-"_s);
        // "\&" is a zero-width character, so the line no longer starts with the dot or quote.
        if (text.startsWith(u'.') || text.startsWith(u'\''))
            text.prepend(u"\\&"_s);
        return text;
    };
    // The option's description comes from the same kAppDir used in the usage, so both texts stay
    // alike.
    QString page = u".\\\" -*- coding: UTF-8 -*-\n.TH RFPRO 1 \"\" \"rfpro\" \"User Commands\"\n"
                   ".SH NAME\nrfpro \\- 中央競馬（JRA）の予想支援ツール ルフェリオPro\n"
                   ".SH SYNOPSIS\n.B rfpro\n[\\fB\\-\\-app\\-dir\\fR \\fIDIR\\fR]\n.br\n.B rfpro\n"
                   "\\fICOMMAND\\fR ... [\\fB\\-\\-app\\-dir\\fR \\fIDIR\\fR]\n"
                   ".SH DESCRIPTION\nコマンドなしで起動するとメイン画面を開きます。コマンドは同じ処理をウィンドウなしで行い、"
                   "結果を標準出力に、メッセージを標準エラー出力に書きます。\n"
                   ".SH OPTIONS\n.TP\n\\fB\\-\\-app\\-dir\\fR \\fIDIR\\fR\n"_s
                 + escaped(kAppDir.description) + u"。省略時はビルドツリーのプログラムなら app/、インストールしたものなら "
                   "\\fI$XDG_DATA_HOME/rfpro\\fR。\n.TP\n\\fB\\-\\-help\\fR\n使い方。コマンドの後なら、そのコマンドの"
                   "使い方。\n.TP\n\\fB\\-\\-version\\fR\nバージョン。\n.SH COMMANDS\n"_s;
    // Each command gets a .SS heading with its synopsis, its description, one .TP paragraph per
    // option, and a paragraph with its number ranges when it has any.
    for (const Command& command : Commands()) {
        page += u".SS \""_s + command.name + u' ' + escaped(CommandSynopsis(command)) + u"\"\n"_s
              + escaped(command.description) + u"。\n"_s;
        for (const CommandOption& option : command.options) {
            page += u".TP\n\\fB\\-\\-"_s + escaped(option.name) + u"\\fR"_s
                  + (option.valueName.isEmpty() ? QString() : u" \\fI"_s + option.valueName + u"\\fR"_s) + u'\n'
                  + escaped(option.description) + u'\n';
        }
        const QString ranges = NumberRanges(command);
        if (!ranges.isEmpty())
            page += u".PP\n"_s + escaped(ranges) + u"。\n"_s;
    }
    // The exit codes described here match the code: 2 for an unknown command or for arguments that
    // cannot be read, and 1 for a store's failure.
    page += u".SH EXIT STATUS\nコマンドが処理を終えたら 0、失敗したら 1（理由は標準エラー出力に）、読めない引数やオプションには "
            "2。import が 3 を返す場合はその説明のとおり。\n"
            ".SH FILES\n.TP\n\\fI~/.config/rfpro/rfpro.ini\\fR\n設定ファイル\n.TP\n"
            "\\fI$XDG_DATA_HOME/rfpro/rfioPro.mdb\\fR\nインストールしたプログラムのデータベース\n"_s;
    return page;
}

// arguments[1] names the command; when it is absent, value() gives an empty name, which no entry
// has, so the list is printed.
int RunCommandLine(const QStringList& arguments)
{
    const QString name = arguments.value(1);
    const Command* command = FindCommand(name);
    if (!command) {
        std::fprintf(stderr, "rfpro: 「%s」というコマンドはありません。\n\n%s", name.toUtf8().constData(),
                     ProgramUsage().toUtf8().constData());
        return 2;
    }
    QCommandLineParser parser;
    // The parser knows only this command's options, plus --app-dir and --help, so any other option
    // makes the parse fail as unknown.
    for (const CommandOption& option : command->options)
        parser.addOption({option.name, option.description, option.valueName});
    parser.addOption({kAppDir.name, kAppDir.description, kAppDir.valueName});
    const QCommandLineOption help{{u"h"_s, u"help"_s}, u"この使い方"_s};
    parser.addOption(help);
    QStringList commandLine = arguments;
    // The command name is removed, so the parser sees the program name followed by the command's
    // own arguments and options.
    commandLine.removeAt(1);
    // A parse failure prints the translated error and then the full usage, and returns 2.
    if (!parser.parse(commandLine)) {
        std::fprintf(stderr, "rfpro %s: %s\n", name.toUtf8().constData(), OptionErrorText(parser).toUtf8().constData());
        PrintUsage(*command);
        return 2;
    }
    // Help goes to standard output and returns 0 before the arguments are checked, so "rfpro horse
    // --help" works without VENUE RACE UMABAN.
    if (parser.isSet(help)) {
        std::printf("%s", CommandUsage(*command).toUtf8().constData());
        return 0;
    }
    CommandValues values;
    // Arguments that do not fit the entry print its misuse text, chosen by its Misuse value, and
    // return 2.
    if (!CommandReader::read(*command, parser.positionalArguments(), parser, values)) {
        PrintMisuse(*command);
        return 2;
    }
    return RunReadCommand(*command, values);
}

} // namespace rfpro
