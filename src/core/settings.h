// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few values kept between runs, in the user's settings store: an INI file in
// the user's configuration folder, organisation and application "rfpro". Values
// are text addressed by section and key. The file is kept readable by its user only,
// as it holds the service's login value and may hold the database password.

#include <QString>

namespace rfpro {

QString ReadSetting(const QString& section, const QString& key, const QString& fallback);
void WriteSetting(const QString& section, const QString& key, const QString& value);
// Full path of the settings file (for messages and tests).
QString SettingsFilePath();

// The INET-ID shown in the main window's ID box ("0" when never stored).
QString ReadInetId();
void SaveInetId(const QString& id);
// The value the betting service handed back at the last login ("" when absent).
QString ReadZid();
void SaveZid(const QString& zid);

// Password of the working database; the supplied database uses the default.
QString DatabasePassword();
inline constexpr char16_t kDefaultDatabasePassword[] = u"tavira3";

} // namespace rfpro
