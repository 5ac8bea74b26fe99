// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `rfpro history` as the command table runs it, on the streams given: the options checked, the
// working database and the history opened, the figures printed, a failing store said.

#include "db/database.h"
#include "history/historyreport.h"
#include "history/historystore.h"

#include <QTextStream>

namespace rfpro::test {

inline int RunHistoryCommand(const HistoryCommandOptions& options, QTextStream& out, QTextStream& err)
{
    if (const int code = CheckHistoryOptions(options, err))
        return code;
    try {
        return PrintHistory(options, *OpenDbAndHistory(), out, err);
    } catch (const db::Error& e) {
        err << "rfpro history: " << e.message() << '\n';
        return 1;
    }
}

} // namespace rfpro::test
