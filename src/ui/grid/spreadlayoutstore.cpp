// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/appstate.h"
#include "db/store.h"
#include "ui/grid/spreadlayout.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// The stored sizes are single-precision numbers; read them as such so that a value
// such as 19.6 scales the way it always has.
double single(const db::Snapshot& row, const QString& column)
{
    return double(float(row.field(column).toDouble()));
}

} // namespace

void SetSpreadLayout(const QString& formName, const QString& gridName, CellModel& grid, bool sizeToFit)
{
    db::Snapshot row = gDb->snapshot(u"SELECT * FROM spread25 WHERE fname = ? AND sname = ?"_s, {formName, gridName});
    if (row.eof())
        return;
    SpreadLayout layout;
    layout.loopcol = single(row, u"loopcol"_s);
    layout.Hcol = single(row, u"Hcol"_s);
    layout.Hrow = single(row, u"Hrow"_s);
    layout.Gtakasa = single(row, u"Gtakasa"_s);
    layout.MaxRow = single(row, u"MaxRow"_s);
    // All 37 widths are read whatever loopcol says, so a missing column fails every layout alike.
    for (int c = 1; c <= kSpreadLayoutWidths; ++c)
        layout.widths[std::size_t(c - 1)] = single(row, c <= 2 ? u"Col"_s + QString::number(c) : u"col"_s + QString::number(c));
    applySpreadLayout(grid, layout, gTwipsPerPixelX, sizeToFit);
}

} // namespace rfpro
