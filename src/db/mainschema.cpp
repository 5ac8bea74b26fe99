#include "db/mainschema.h"

using namespace Qt::StringLiterals;

namespace rfpro {

const db::SchemaHistory& MainDatabaseSchema()
{
    static const db::SchemaHistory history{{
        // 0 to 1: databases made before the version was stored already have every table of
        // version 1; they only get the version.
        QString(),
    }};
    return history;
}

} // namespace rfpro
