#include "ui/main/navigation.h"

#include "rating/ranking.h"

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
    // Blue, yellow and magenta as the patterns have always been told apart, each dark enough to
    // read (4.5:1 at least) on the light grey of the buttons: a pale yellow there read as the
    // disabled race beside it.
    switch (pattern.toInt()) {
    case 1:
        return RGB(0, 0, 255);
    case 2:
    case 3:
        return RGB(110, 92, 0);
    case 4:
    case 5:
        return RGB(160, 0, 160);
    default:
        return RGB(0, 0, 0);
    }
}

QString PatternLegend()
{
    return u"レース番号の色はオッズパターン（予想オッズの1番人気から）\n青　パターン1: "_s + OddsPatternMeaning(1)
         + u"\n黄　パターン3: "_s + OddsPatternMeaning(3) + u"\n紫　パターン4: "_s + OddsPatternMeaning(4)
         + u"\n黒　パターンなし: "_s + OddsPatternMeaning(0) + u"\n灰色の番号はその日にないレースです。"_s;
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
        buttons[std::size_t(number - 1)] = {true, PatternColor(races.field(1)), races.field(1).toInt()};
    }
    return buttons;
}

QString RaceNumbersText(const std::array<RaceButtonState, 12>& buttons)
{
    QStringList runs;
    for (int first = 1; first <= 12; ++first) {
        if (!buttons[std::size_t(first - 1)].enabled)
            continue;
        int last = first;
        while (last < 12 && buttons[std::size_t(last)].enabled)
            ++last;
        runs << (last == first ? QString(QString::number(first) + u'R')
                               : QString(QString::number(first) + u"R〜"_s + QString::number(last) + u'R'));
        first = last;
    }
    return runs.join(u"、"_s);
}

bool SelectRace(const QString& venue, int race, QString* why)
{
    GetKaisaibi();
    const QStringList venues = GetKaisaichi();
    const qsizetype index = venues.indexOf(venue);
    if (index < 0) {
        *why = venues.isEmpty() ? u"取り込んだ開催日がありません。先に出馬表読込か rfpro import で取り込んでください。"_s
                                : u"取り込んだ開催日に「"_s + venue + u"」の開催はありません（開催場は "_s
                                      + venues.join(u"、"_s) + u"）。"_s;
        return false;
    }
    gBasyo = venue;
    gRacecd = VenueRacecd[std::size_t(index)];
    const std::array<RaceButtonState, 12> buttons = RaceButtonStates(gBasyo);
    if (race < 1 || race > 12 || !buttons[std::size_t(race - 1)].enabled) {
        const QString held = RaceNumbersText(buttons);
        *why = u"取り込んだ開催日に「"_s + venue + u"」の"_s + QString::number(race) + u"Rはありません（"_s + venue
             + (held.isEmpty() ? u"にはレースがありません）。"_s : u"は "_s + held + u"）。"_s);
        return false;
    }
    gRno = race;
    return true;
}

} // namespace rfpro
