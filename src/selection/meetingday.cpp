// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/meetingday.h"

#include "db/store.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// A Null text column reads as the full-width space the grids show for it.
QString textOrSpace(const QVariant& value)
{
    return value.isNull() ? u"\u3000"_s : value.toString();
}

} // namespace

int MeetingDay::indexOf(const QString& venue) const
{
    // Linear scan by exact name; with duplicate names the first venue wins.
    for (std::size_t i = 0; i < venues.size(); ++i) {
        if (venues[i].name == venue)
            return int(i);
    }
    return -1;
}

ChosenRace MeetingDay::race(int index, int number) const
{
    // at() throws std::out_of_range for an index outside the venues, including the -1 that indexOf
    // returns for an unknown name.
    const DayVenue& venue = venues.at(std::size_t(index));
    return {date, venue.name, venue.prefix, number};
}

std::optional<QString> ReadMeetingDate()
{
    // Only the first row counts; the date text is returned as stored, without checking its form.
    db::Snapshot day = gDb->snapshot(u"SELECT * FROM T_kaisaibiM"_s);
    if (day.eof())
        return std::nullopt;
    return day.field(u"kaisaibi"_s).toString();
}

std::vector<DayVenue> ReadVenues()
{
    std::vector<DayVenue> venues;
    // The window has three venue buttons; a day never has more venues.
    for (db::Snapshot rows = gDb->snapshot(u"SELECT * FROM T_kaisaiti ORDER BY kno"_s);
         !rows.eof() && venues.size() < 3; rows.moveNext()) {
        // Only kai and RACECD pass through textOrSpace; a Null venue name reads as an empty
        // string.
        venues.push_back({rows.field(u"kaisaiti"_s).toString(), textOrSpace(rows.field(u"kai"_s)),
                          textOrSpace(rows.field(u"RACECD"_s))});
    }
    return venues;
}

MeetingDay ReadMeetingDay()
{
    return {ReadMeetingDate().value_or(QString()), ReadVenues()};
}

QString KaisaibiCaption(const QString& ymd)
{
    // mid cuts by position, so a short input gives short parts: an empty ymd yields "開催日：年月日".
    return u"開催日："_s + ymd.mid(0, 4) + u"年"_s + ymd.mid(4, 2) + u"月"_s + ymd.mid(6, 2) + u"日"_s;
}

std::array<std::optional<QVariant>, 12> VenueRaces(const QString& venue)
{
    std::array<std::optional<QVariant>, 12> races;
    db::Snapshot rows = gDb->snapshot(u"SELECT RACECD, パターン FROM W_DEN1 WHERE basyo = ? ORDER BY RACECD"_s, {venue});
    for (; !rows.eof(); rows.moveNext()) {
        // The race number is the last two characters of RACECD, so a code ending in "11" gives 11;
        // non-digits give 0 and are skipped.
        const int number = rows.field(0).toString().right(2).toInt();
        // A race number outside the twelve buttons has no button.
        if (number < 1 || number > 12)
            continue;
        // A Null pattern still fills the slot, so the race counts as run; a second row with the
        // same number overwrites the first.
        races[std::size_t(number - 1)] = rows.field(1);
    }
    return races;
}

QString RaceNumbersText(const std::array<bool, 12>& runs)
{
    QStringList parts;
    for (int first = 1; first <= 12; ++first) {
        if (!runs[std::size_t(first - 1)])
            continue;
        int last = first;
        // runs[last] is race last + 1, so the loop extends the run while the next race is held;
        // true for 1–5 and 7–12 stops at 5 and writes "1R〜5R".
        while (last < 12 && runs[std::size_t(last)])
            ++last;
        parts << (last == first ? QString(QString::number(first) + u'R')
                                : QString(QString::number(first) + u"R〜"_s + QString::number(last) + u'R'));
        // Setting first to last lets the ++ resume just past the run, at 6 in that example, which
        // is false and skipped.
        first = last;
    }
    return parts.join(u"、"_s);
}

std::optional<ChosenRace> FindRace(const QString& venue, int number, QString* why)
{
    // The day is read fresh on each call, so it reflects the latest import.
    const MeetingDay day = ReadMeetingDay();
    const int index = day.indexOf(venue);
    if (index < 0) {
        QStringList names;
        for (const DayVenue& v : day.venues)
            names << v.name;
        if (why)
            *why = names.isEmpty() ? u"取り込んだ開催日がありません。先に出馬表読込か rfpro import で取り込んでください。"_s
                                   : u"取り込んだ開催日に「"_s + venue + u"」の開催はありません（開催場は "_s
                                         + names.join(u"、"_s) + u"）。"_s;
        return std::nullopt;
    }
    const auto races = VenueRaces(venue);
    // The range check comes first so the array is never indexed out of bounds.
    if (number < 1 || number > 12 || !races[std::size_t(number - 1)]) {
        std::array<bool, 12> runs{};
        for (std::size_t k = 0; k < races.size(); ++k)
            runs[k] = races[k].has_value();
        const QString held = RaceNumbersText(runs);
        if (why)
            *why = u"取り込んだ開催日に「"_s + venue + u"」の"_s + QString::number(number) + u"Rはありません（"_s + venue
                 + (held.isEmpty() ? u"にはレースがありません）。"_s : u"は "_s + held + u"）。"_s);
        return std::nullopt;
    }
    return day.race(index, number);
}

std::vector<ChosenRace> DayRaces()
{
    std::vector<ChosenRace> races;
    const MeetingDay day = ReadMeetingDay();
    for (int v = 0; v < int(day.venues.size()); ++v) {
        const auto numbers = VenueRaces(day.venues[std::size_t(v)].name);
        for (int k = 0; k < int(numbers.size()); ++k) {
            if (numbers[std::size_t(k)])
                races.push_back(day.race(v, k + 1));
        }
    }
    return races;
}

QStringList ReadHorseCodes(const QString& raceCode)
{
    QStringList horses;
    for (db::Snapshot rows = gDb->snapshot(u"SELECT UMACD FROM Q_出馬表 WHERE RACECD = ? ORDER BY umaban"_s, {raceCode});
         !rows.eof(); rows.moveNext())
        horses << rows.field(0).toString();
    return horses;
}

RaceSelection SelectRunners(const ChosenRace& race, int umaban)
{
    RaceSelection selection{race, ReadHorseCodes(race.code()), 0, umaban};
    // The card has eighteen runner rows.
    selection.shownRunners = std::min(int(selection.horses.size()), 18);
    return selection;
}

} // namespace rfpro
