// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Application state shared by every window: the application folder, the screen
// factor and the reload flag of the main window.

#include <QString>

namespace rfpro {

// The application folder, always ending in the platform's separator: the --app-dir option, else
// build/app in the build tree, else (installed) the user's data folder.
extern QString gAppPath;
// Folder of the program's read-only parts (the supplied database, the user guide), ending in the
// separator: build/share/rfpro in the build tree, <prefix>/share/rfpro when installed. Empty
// when unknown, which reads as gAppPath.
extern QString gSharePath;
// The screen's horizontal twips per pixel, rounded: 15 at 96 dpi, 12 at 120 dpi.
extern int gTwipsPerPixelX;
// The main window must reload date, venues and races at its next activation.
extern bool gNeedReload;

// Names of the folders and files below gAppPath.
inline constexpr char16_t kArchiveFolder[] = u"翠馬路データ";
inline constexpr char16_t kWorkFolder[] = u"dat";
inline constexpr char16_t kDatabaseFile[] = u"rfioPro.mdb";
inline constexpr char16_t kCompactFile[] = u"rfioTMP.mdb";
inline constexpr char16_t kHelpFile[] = u"RuferioPro.html";

// The user guide: the one in the application folder when there is one, else the program's own.
QString HelpFilePath();
// Appends the separator when the folder does not end in one (a root such as "/" keeps a single one).
QString withTrailingSeparator(const QString& folder);
// The twips per pixel for a logical dpi: 1440 twips make an inch.
int twipsPerPixelForDpi(double logicalDpi);

} // namespace rfpro
