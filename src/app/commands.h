#pragma once

// The commands that run the program's work without a window, in one table: each entry names
// the command, its arguments and options, a line of description, and the function that runs
// it. `rfpro --help` lists the table; `rfpro COMMAND --help` prints one entry's usage.

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace rfpro {

struct Command
{
    QString name;
    // The arguments and options after the name, as the usage line shows them.
    QString synopsis;
    QString description;
    QList<QCommandLineOption> options;
    // Runs the command with its positional arguments and parsed options; returns the exit code.
    int (*run)(const QStringList& arguments, const QCommandLineParser& options);
    // Paints pages (fonts, PDF): the program starts the GUI library for it, without a display.
    bool paints = false;
};

const QList<Command>& Commands();
const Command* FindCommand(const QString& name);

// "usage: rfpro NAME SYNOPSIS [--app-dir DIR]" with the description and the options.
QString CommandUsage(const Command& command);
// The program's own usage and the list of commands.
QString ProgramUsage();

// Runs the command named by arguments[1] (arguments[0] is the program). An unknown command
// prints the list and returns 2; options it cannot read print its usage and return 2.
int RunCommandLine(const QStringList& arguments);

} // namespace rfpro
