// Builds the supplied working database from the schema and reference scripts kept
// as text in the repository. Usage: rfpro-mkdb OUTPUT SCRIPT...
// The database is encrypted with the default password and stamped with the layout version of
// db/mainschema.cpp; the program upgrades older databases from there but never creates one.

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
            db->execScript(QStringLiteral("PRAGMA user_version = ")
                           + QString::number(rfpro::MainDatabaseSchema().current()));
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
