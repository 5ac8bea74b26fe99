// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the supplied working database from the schema and reference scripts kept
// as text in the repository. Usage: rfpro-mkdb OUTPUT SCRIPT...
// The database is encrypted with the default password, given the layout steps of
// db/mainschema.cpp that come after the scripts, and stamped with the resulting version; the
// program upgrades older databases from there but never creates one.

#include "core/settings.h"
#include "db/database.h"
#include "db/mainschema.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: rfpro-mkdb OUTPUT SCRIPT...\n");
        return 2;
    }
    const QString output = args[1];
    const QString building = output + QStringLiteral(".building");
    QFile::remove(building);
    try {
        {
            auto db = rfpro::db::Database::create(building, QString::fromUtf16(rfpro::kDefaultDatabasePassword));
            rfpro::db::Transaction tx(*db);
            for (qsizetype i = 2; i < args.size(); ++i) {
                QFile script(args[i]);
                if (!script.open(QIODevice::ReadOnly))
                    throw rfpro::db::Error(QStringLiteral("cannot read ") + args[i]);
                db->execScript(QString::fromUtf8(script.readAll()));
            }
            // Layouts after the scripts' own come from the same steps that upgrade a user's file.
            const auto& history = rfpro::MainDatabaseSchema();
            for (int version = rfpro::MainDatabaseScriptsVersion(); version < history.current(); ++version)
                db->execScript(history.steps[std::size_t(version)]);
            db->execScript(QStringLiteral("PRAGMA user_version = ") + QString::number(history.current()));
            tx.commit();
        }
        QFile::remove(output);
        if (!QFile::rename(building, output))
            throw rfpro::db::Error(QStringLiteral("cannot write ") + output);
    } catch (const rfpro::db::Error& e) {
        QFile::remove(building);
        std::fprintf(stderr, "rfpro-mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
