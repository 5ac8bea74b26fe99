#include "rating/ranking.h"

namespace rfpro {

void BuildRanking(ImportProgress& progress)
{
    // The figures come with the ranking builder; until then the imported day has none.
    Q_UNUSED(progress)
}

} // namespace rfpro
