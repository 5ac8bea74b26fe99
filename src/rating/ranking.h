#pragma once

#include "app/progress.h"

namespace rfpro {

// Computes every runner's figures and every race's odds pattern from the imported day.
// The predicted-odds import runs it as its last step.
void BuildRanking(ImportProgress& progress = NoProgress());

} // namespace rfpro
