// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace rfpro {

// Opens the user guide (HelpFilePath(): "RuferioPro.html") in a help window of its own,
// not owned by any program window. A missing guide is reported in a message box.
void ShowHelp();

} // namespace rfpro
