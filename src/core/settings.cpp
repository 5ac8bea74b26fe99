// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <QFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"rfpro"_s, u"rfpro"_s);
}

QString keyOf(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

} // namespace

QString SettingsFilePath()
{
    return store().fileName();
}

QString ReadSetting(const QString& section, const QString& key, const QString& fallback)
{
    const QVariant value = store().value(keyOf(section, key), fallback);
    // The file's format reads an unquoted comma as a list ("1,5", "quinella=2x5,trio=4x4x7"):
    // the value as the user wrote it, so that it is read, or refused with a word, like any other.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

void WriteSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings settings = store();
    settings.setValue(keyOf(section, key), value);
    settings.sync();
    QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

QString ReadInetId()
{
    return ReadSetting(u"ID"_s, u"ID"_s, u"0"_s);
}

void SaveInetId(const QString& id)
{
    WriteSetting(u"ID"_s, u"ID"_s, id);
}

QString ReadZid()
{
    return ReadSetting(u"ID"_s, u"ZID"_s, QString());
}

void SaveZid(const QString& zid)
{
    WriteSetting(u"ID"_s, u"ZID"_s, zid);
}

QString DatabasePassword()
{
    return ReadSetting(u"DB"_s, u"Password"_s, QString::fromUtf16(kDefaultDatabasePassword));
}

} // namespace rfpro
