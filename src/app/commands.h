// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands that run the program's work without a window, in one table: each entry declares
// the command's name, its arguments (name, and for numbers their range) and options, a line of
// description, what it needs opened, and the function that runs it. The table reads a command
// line once and hands the command its values by name; `rfpro --help` lists the table, `rfpro
// COMMAND --help` prints one entry's usage, and the manual page rfpro.1 is written from it.
//
// Adding a command: write its function (`int RunX(CommandContext&)`, reading its values from
// `context.values`) and add one entry to the table in commands.cpp.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class QTextStream;

namespace rfpro {

class HistoryStore;

// A positional argument: a text, or a whole number within its range.
struct CommandArgument
{
    QString name;        // as the usage shows it: "RACE"
    bool number = false;
    int min = 0;         // a number's range; max 0: no upper bound
    int max = 0;
    bool optional = false; // may be left out, with those after it
};

// An option: a switch (`--blind`), or one with a value (`--pdf FILE`) when it names one.
struct CommandOption
{
    QString name;        // without the dashes
    QString description;
    QString valueName;   // empty for a switch
};

// A command line read against its entry: the arguments by name, the options that were given.
class CommandValues
{
public:
    QString text(const QString& argument) const { return m_arguments.value(argument); }
    int number(const QString& argument) const { return m_numbers.value(argument); }
    // Whether the arguments were given (a command whose arguments are optional).
    bool hasArguments() const { return !m_arguments.isEmpty(); }
    bool isSet(const QString& option) const { return m_set.contains(option); }
    QString value(const QString& option) const { return m_values.value(option); }

private:
    friend class CommandReader;
    QHash<QString, QString> m_arguments;
    QHash<QString, int> m_numbers;
    QStringList m_set;
    QHash<QString, QString> m_values;
};

// What a command runs with: its values, its output and messages, and what the runner opened.
struct CommandContext
{
    const CommandValues& values;
    QTextStream& out;
    QTextStream& err;
    HistoryStore* history = nullptr; // with CommandStore::WithHistory
};

// What the runner opens before the command runs.
enum class CommandStore {
    // The working database: the runner opens it and reports a store's failure as
    // "rfpro NAME: message" (exit 1), also while the command runs.
    Working,
    // The working database and the history of suggestions, their keys derived at once.
    WithHistory,
    // Nothing: the command changes the application folder, takes the instance lock and opens
    // what it needs itself.
    Own,
};

// What a command line whose arguments cannot be read prints (exit 2).
enum class Misuse {
    UsageLine,  // "使い方: rfpro NAME SYNOPSIS   （the numbers' ranges）"
    FullUsage,  // the command's whole usage, as --help prints it
    Text,       // the entry's own text (commands of several forms)
};

// A command's check of values its declarations cannot check: returns 0 when they are fine,
// kMisuse for a call that fits none of its forms, or an exit code after a message on `err`.
inline constexpr int kMisuse = -1;

struct Command
{
    QString name;
    QList<CommandArgument> arguments;
    QList<CommandOption> options;
    QString description;
    int (*run)(CommandContext& context) = nullptr;
    CommandStore store = CommandStore::Working;
    // Paints pages (fonts, PDF): the program starts the GUI library for it, without a display.
    bool paints = false;
    // The arguments are given all or none (the other form names an option instead).
    bool argumentsOptional = false;
    int (*check)(const CommandValues& values, QTextStream& err) = nullptr;
    Misuse misuse = Misuse::UsageLine;
    QString misuseText;
    // The usage line after the name where the forms are more than the declarations show;
    // empty: the arguments, then each option in brackets.
    QString forms;
};

const QList<Command>& Commands();
const Command* FindCommand(const QString& name);

// The arguments and options after the name, as the usage line shows them.
QString CommandSynopsis(const Command& command);
// "使い方: rfpro NAME SYNOPSIS [--app-dir DIR]" with the description and the options.
QString CommandUsage(const Command& command);
// What the parser could not read, in Japanese: the unknown options, or the option whose value
// is missing or not wanted.
QString OptionErrorText(const QCommandLineParser& parser);
// The program's own usage and the list of commands.
QString ProgramUsage();
// The manual page rfpro(1) in troff, from the table.
QString ManualPage();

// Runs the command named by arguments[1] (arguments[0] is the program). An unknown command
// prints the list and returns 2; options or arguments it cannot read print its usage and
// return 2.
int RunCommandLine(const QStringList& arguments);

} // namespace rfpro
