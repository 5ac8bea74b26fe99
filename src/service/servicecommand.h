// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The service commands without a window:
//   rfpro login [--id INETID]     logs in (the stored INET-ID when --id is not given)
//   rfpro odds [--stop-on-error]  downloads the real win odds of the imported day
//   rfpro payouts [--stop-on-error]
// They do what the buttons do, with the same texts on standard error: status texts as they
// change, message boxes as "title: text". A question about going on after a failure is
// answered "continue", or "stop" with --stop-on-error.

#include <QString>

class QTextStream;

namespace rfpro {

enum class ServiceCommand { Login, Odds, Payouts };

struct ServiceCommandOptions
{
    QString inetId;           // login: the INET-ID given
    bool haveId = false;      // login: an INET-ID was given, else the stored one
    bool stopOnError = false; // odds, payouts: answer "stop" where the window asks
};

// The three commands' usage, printed for arguments they cannot read.
QString ServiceCommandsUsage();

// gAppPath must name the application folder. Returns 0 when the command went through without a
// failure, 1 when it failed or the service refused; messages and status texts go to `err`.
int RunServiceCommand(ServiceCommand command, const ServiceCommandOptions& options, QTextStream& err);

} // namespace rfpro
