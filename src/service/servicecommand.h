#pragma once

// The service commands without a window:
//   rfpro login [--id INETID]     logs in (the stored INET-ID when --id is not given)
//   rfpro odds [--stop-on-error]  downloads the real win odds of the imported day
//   rfpro payouts [--stop-on-error]
// They do what the buttons do, with the same texts on standard error: status texts as they
// change, message boxes as "title: text". A question about going on after a failure is
// answered "continue", or "stop" with --stop-on-error.

#include <QString>
#include <QStringList>

class QTextStream;

namespace rfpro {

// `command` is "login", "odds" or "payouts"; `arguments` are those after it. gAppPath must
// name the application folder. Returns 0 when the command went through without a failure,
// 1 when it failed or the service refused, 2 for arguments it cannot read.
int RunServiceCommand(const QString& command, const QStringList& arguments);
// The same, writing to the stream given.
int RunServiceCommand(const QString& command, const QStringList& arguments, QTextStream& err);

} // namespace rfpro
