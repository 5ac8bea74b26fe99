// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `rfpro theory` and `rfpro numbers`: the theories, their back-tests and fits, and the user's
// own numbers from the command line, printed tab-separated like `rfpro history`.

#include <QString>
#include <QStringList>

class QTextStream;

namespace rfpro::theory {

struct TheoryCommandOptions
{
    QString action; // list, show, test, fit, adopt
    QString name;
    QString from;   // test: yyyymmdd, empty for open
    QString to;
    QString by;     // test: grouping key, empty: type
    QString shape;  // a shape's text; empty: the standard one
    bool ranks = false;
    bool csv = false;
    QString train;  // fit: FROM:TO
    QString test;   // fit: FROM:TO
    QString save;   // fit: save the fitted weights as this theory
};

// Runs with the database and the history of gAppPath: 0 done, 1 the store or a file failed,
// 2 arguments that cannot be read (said on `err`).
int RunTheoryCommand(const TheoryCommandOptions& options, QTextStream& out, QTextStream& err);

// `rfpro numbers import FILE`.
int RunNumbersCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace rfpro::theory
