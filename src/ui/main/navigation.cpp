// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/navigation.h"

#include "db/store.h"
#include "ui/grid/gridhelpers.h"

using namespace Qt::StringLiterals;

namespace rfpro {

QString gKaisaibi;
QString gBasyo;
QString gRacecd;
int gRno = 0;
std::array<QString, 3> VenueRacecd;
std::array<IpatVenueEntry, 3> IpatVenue;

QString RaceCode(const QString& prefix, int rno)
{
    return prefix + QString::number(rno).rightJustified(2, u'0');
}

void GetKaisaibi()
{
    db::Snapshot day = gDb->snapshot(u"SELECT * FROM T_kaisaibiM"_s);
    if (!day.eof())
        gKaisaibi = day.field(u"kaisaibi"_s).toString();
}

QString KaisaibiCaption(const QString& ymd)
{
    return u"開催日："_s + ymd.mid(0, 4) + u"年"_s + ymd.mid(4, 2) + u"月"_s + ymd.mid(6, 2) + u"日"_s;
}

QStringList GetKaisaichi()
{
    VenueRacecd = {};
    QStringList venues;
    // The window has three venue buttons; a day never has more venues.
    for (db::Snapshot rows = gDb->snapshot(u"SELECT * FROM T_kaisaiti ORDER BY kno"_s);
         !rows.eof() && venues.size() < 3; rows.moveNext()) {
        VenueRacecd[std::size_t(venues.size())] = NullToSpace(rows.field(u"RACECD"_s));
        venues << rows.field(u"kaisaiti"_s).toString();
    }
    return venues;
}

void GetKaisaichiIpat()
{
    IpatVenue = {};
    std::size_t v = 0;
    for (db::Snapshot rows = gDb->snapshot(u"SELECT * FROM T_kaisaiti ORDER BY kno"_s);
         !rows.eof() && v < IpatVenue.size(); rows.moveNext(), ++v) {
        IpatVenue[v] = {rows.field(u"kaisaiti"_s).toString(), NullToSpace(rows.field(u"kai"_s)),
                        NullToSpace(rows.field(u"RACECD"_s))};
    }
}

ColorRef PatternColor(const QVariant& pattern)
{
    if (pattern.isNull())
        return RGB(0, 0, 0);
    switch (pattern.toInt()) {
    case 1:
        return RGB(0, 0, 255);
    case 2:
    case 3:
        return RGB(255, 255, 128);
    case 4:
    case 5:
        return RGB(255, 0, 255);
    default:
        return RGB(0, 0, 0);
    }
}

std::array<RaceButtonState, 12> RaceButtonStates(const QString& venue)
{
    std::array<RaceButtonState, 12> buttons{};
    db::Snapshot races = gDb->snapshot(u"SELECT RACECD, パターン FROM W_DEN1 WHERE basyo = ? ORDER BY RACECD"_s, {venue});
    for (; !races.eof(); races.moveNext()) {
        const int number = races.field(0).toString().right(2).toInt();
        // A race number outside the twelve buttons has no button to light.
        if (number < 1 || number > 12)
            continue;
        buttons[std::size_t(number - 1)] = {true, PatternColor(races.field(1))};
    }
    return buttons;
}

bool SelectRace(const QString& venue, int race, QString* why)
{
    GetKaisaibi();
    const QStringList venues = GetKaisaichi();
    const qsizetype index = venues.indexOf(venue);
    if (index < 0) {
        *why = venue + u" is not a venue of the imported day ("_s
            + (venues.isEmpty() ? u"no venues"_s : venues.join(u", "_s)) + u')';
        return false;
    }
    gBasyo = venue;
    gRacecd = VenueRacecd[std::size_t(index)];
    if (race < 1 || race > 12 || !RaceButtonStates(gBasyo)[std::size_t(race - 1)].enabled) {
        *why = venue + u" has no race "_s + QString::number(race);
        return false;
    }
    gRno = race;
    return true;
}

} // namespace rfpro
