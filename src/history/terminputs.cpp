// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/terminputs.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "rating/breakdown.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Each runner's row of values is indexed by these terms, and the order must match
// InputTermNames(), because ReadDayInputs labels day.values with those names by position; moving
// one without the other mislabels a column.
enum Term {
    Rating, StyleBonus, JockeyFigure, Margin, FavouriteBonus, RatingRank, RatingRate, BaseIndex, Points, Total, Pick,
    PickRank, Weight, Age, Sex, Interval, Frame, Umaban, PredictedOdds, Popularity, Field, LastFinish, LastMargin,
    LastFurlongs, LastDays, TermCount
};

// The last race of a horse before the day.
struct LastRace
{
    // Built in the query as year * 10000 + month * 100 + day, and split back the same way when the
    // days since the last race are counted.
    int date = 0; // yyyymmdd
    double finish = 0;
    double margin = 0;
    double furlongs = 0;
};

// A value the runner does not have becomes kNoInput, so later code can tell a missing input from a
// real zero.
double known(double value, bool has)
{
    return has ? value : kNoInput;
}

// Zero or less is read as no value, so a rank or weight stored as 0 counts as missing rather than
// as a real figure.
double positive(double value)
{
    return value > 0 ? value : kNoInput;
}

// Pads to two digits, so 3 gives "03"; with the year padded to four, the date keys sort as text in
// date order, and the maps below hand the days out in that order.
QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Low byte first, the order DecodeInputRaces rebuilds with p[0] | p[1] << 8.
void putU16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}

} // namespace

const QStringList& InputTermNames()
{
    static const QStringList names = {
        u"RATING"_s,   u"脚質加算"_s, u"騎手万指数"_s, u"前走タイム差"_s, u"人気加算"_s, u"RT順位"_s,  u"RT率"_s,
        u"基準指数"_s, u"印加算"_s,   u"総合率"_s,     u"WP"_s,           u"WP順位"_s,   u"斤量"_s,    u"馬齢"_s,
        u"性別"_s,     u"間隔"_s,     u"枠番"_s,       u"馬番"_s,         u"予想単勝"_s, u"人気順位"_s, u"頭数"_s,
        u"前走着順"_s, u"前走着差"_s, u"前走上がり"_s, u"前走日数"_s,
    };
    return names;
}

const QStringList& KeptTermNames()
{
    // The input terms, in the same order, followed by the real-odds term.
    static const QStringList names = InputTermNames() + QStringList{QString::fromUtf16(kRealOddsTerm)};
    return names;
}

// The number of runners over all races. For a day built by ReadDayInputs, this equals the length
// of each term's column.
std::size_t DayInputs::runnerCount() const
{
    std::size_t n = 0;
    for (const InputRace& race : races)
        n += race.umaban.size();
    return n;
}

// The column whose position in `terms` matches the name, or nullptr when no term has that name.
const std::vector<double>* DayInputs::term(const QString& name) const
{
    const qsizetype at = terms.indexOf(name);
    return at < 0 ? nullptr : &values[std::size_t(at)];
}

// An empty race code reads every race on record. Otherwise only that race is read, together with
// the last races of its horses.
std::vector<DayInputs> ReadDayInputs(const QString& raceCode)
{
    // The horses' last races, latest first: the first row of a horse is its last race.
    QHash<QString, LastRace> lastRaces;
    {
        const QString where = raceCode.isEmpty() ? QString()
                                                 : u" WHERE UMACD IN (SELECT UMACD FROM W_DEN2 WHERE RACECD = ?)"_s;
        std::vector<QVariant> params;
        if (!raceCode.isEmpty())
            params.push_back(raceCode);
        // Rows come sorted by horse and then by the computed date, latest first, so the first row
        // met for each horse is its most recent race.
        db::Statement select(*gDb, u"SELECT UMACD, CAST(ne AS INTEGER) * 10000 + CAST(ga AS INTEGER) * 100 + CAST(hi AS INTEGER), "
                                    "CYAKJUN, timesa, UKOUH3 FROM W_SEI2"_s
                                        + where + u" ORDER BY UMACD, 2 DESC"_s);
        select.bindAll(params);
        while (select.step()) {
            const QString horse = select.text(0);
            // Any later row for a horse is an older race and is skipped.
            if (lastRaces.contains(horse))
                continue;
            // The margin and the last-furlong time are stored in tenths, so a stored 5 becomes
            // 0.5.
            lastRaces.insert(horse, {int(select.integer(1)), double(LeadingNumber(select.text(2))),
                                     double(LeadingNumber(select.text(3))) / 10, double(LeadingNumber(select.text(4))) / 10});
        }
    }

    // The column positions of this select are used by number, both in the table inside `field` and
    // in the literal indexes from 22 to 33. Changing the select list means changing those too.
    db::Statement select(
        *gDb, u"SELECT d.RACECD, r.basyo, r.RACE, r.ne, r.ga, r.hi, r.TOSU, d.umaban, d.UMACD, d.RATING, o.odds, "
              "COALESCE(u.TNIGE, 0), COALESCE(u.TSENKO, 0), COALESCE(u.前走タイム差, 0), d.騎手万指数, d.RT順位, d.人気順位, "
              "d.加算1, d.加算2, d.加算3, d.加算4, d.加算5, d.RT率, d.基準指数, d.総合率, d.WP, d.WP順位, d.kinryo, "
              "d.NENREI, d.SEIBET, u.ROTE, d.WAKBAN, r.SHIBADA, r.KYORI "
              "FROM W_DEN2 AS d JOIN W_DEN1 AS r ON r.RACECD = d.RACECD "
              "LEFT JOIN W_UMA AS u ON u.UMACD = d.UMACD "
              "LEFT JOIN K_odds AS o ON o.RACECD = d.RACECD AND o.umaban = d.umaban AND o.kaisu = 0"_s
                  + (raceCode.isEmpty() ? QString() : u" WHERE d.RACECD = ?"_s) + u" ORDER BY d.RACECD, d.umaban"_s);
    if (!raceCode.isEmpty())
        select.bindAll({raceCode});

    std::map<QString, DayInputs> days;
    // Races by date, venue and number, whatever their codes.
    std::map<QString, std::map<std::pair<QString, int>, std::vector<std::array<double, TermCount>>>> rows;
    std::map<QString, std::map<std::pair<QString, int>, std::vector<int>>> numbers;
    std::map<QString, std::map<std::pair<QString, int>, std::pair<int, int>>> courses;
    while (select.step()) {
        const int rno = int(LeadingNumber(select.text(2)));
        // Only race numbers from 1 to 12 are kept, the same range DecodeInputRaces accepts.
        if (rno < 1 || rno > 12)
            continue;
        const int year = int(select.integer(3));
        const QString ymd = QString::number(year).rightJustified(4, u'0') + twoDigits(int(select.integer(4)))
                          + twoDigits(int(select.integer(5)));
        const std::pair<QString, int> key{select.text(1), rno};
        const int umaban = int(select.integer(7));
        const int surface = int(LeadingNumber(select.text(32)));
        // A surface outside 1 to 3 becomes 0, and the distance is clamped so it fits the two bytes
        // EncodeInputRaces writes for it.
        courses[ymd][key] = {surface >= 1 && surface <= 3 ? surface : 0, int(std::clamp<qint64>(select.integer(33), 0, 65535))};

        // Maps the column names RunnerInputsFrom asks for to their positions in the select.
        const auto field = [&](const QString& name) -> QVariant {
            static const QHash<QString, int> at = {
                {u"RATING"_s, 9},   {u"odds"_s, 10},  {u"TNIGE"_s, 11}, {u"TSENKO"_s, 12}, {u"前走タイム差"_s, 13},
                {u"騎手万指数"_s, 14}, {u"RT順位"_s, 15}, {u"人気順位"_s, 16}, {u"加算1"_s, 17}, {u"加算2"_s, 18},
                {u"加算3"_s, 19},  {u"加算4"_s, 20}, {u"加算5"_s, 21},
            };
            return select.column(at.value(name));
        };
        const RunnerInputs in = RunnerInputsFrom(field);
        const IndexParts index = ComputeIndex(in);
        std::array<double, TermCount> v;
        // Every term left unset below stays missing. For example, a horse with no earlier race
        // keeps no interval and no last-race figures.
        v.fill(kNoInput);
        v[Rating] = known(in.rating, in.rated);
        v[StyleBonus] = index.styleBonus;
        v[JockeyFigure] = known(in.jockeyFigure, in.jockeyFigure >= 0);
        v[Margin] = in.margin;
        v[FavouriteBonus] = index.favouriteBonus;
        v[RatingRank] = positive(in.ratingRank);
        v[RatingRate] = select.column(22).toDouble();
        v[BaseIndex] = select.column(23).toDouble();
        v[Points] = in.points[0] + in.points[1] + in.points[2] + in.points[3] + in.points[4];
        v[Total] = select.column(24).toDouble();
        v[Pick] = double(select.integer(25));
        v[PickRank] = positive(double(select.integer(26)));
        // Stored in tenths, so a stored 550 becomes 55.
        v[Weight] = positive(double(LeadingNumber(select.text(27))) / 10);
        v[Age] = positive(double(LeadingNumber(select.text(28))));
        v[Sex] = positive(double(LeadingNumber(select.text(29))));
        v[Frame] = positive(double(LeadingNumber(select.text(31))));
        v[Umaban] = umaban;
        v[PredictedOdds] = positive(in.odds);
        v[Popularity] = positive(in.popularity);
        const int runners = int(select.integer(6));
        v[Field] = runners > 0 ? runners : kNoInput; // made good below from the runners read
        const auto last = lastRaces.constFind(select.text(8));
        if (last != lastRaces.constEnd()) {
            v[Interval] = select.column(30).isNull() ? kNoInput : select.column(30).toDouble();
            v[LastFinish] = positive(last->finish);
            v[LastMargin] = last->margin;
            v[LastFurlongs] = positive(last->furlongs);
            const QDate then(last->date / 10000, last->date / 100 % 100, last->date % 100);
            const QDate day(year, int(select.integer(4)), int(select.integer(5)));
            // Days are counted only when both dates are valid and the last race came strictly
            // before this one; otherwise the term stays missing.
            if (then.isValid() && day.isValid() && then < day)
                v[LastDays] = double(then.daysTo(day));
        }
        // Two runners under one number keep the first, as the history's runners do.
        std::vector<int>& horses = numbers[ymd][key];
        // A second runner under a number already seen is dropped after its values are computed, so
        // each race's numbers and rows stay one to one.
        if (std::find(horses.begin(), horses.end(), umaban) != horses.end())
            continue;
        horses.push_back(umaban);
        rows[ymd][key].push_back(v);
    }

    std::vector<DayInputs> result;
    // Days come out in date order. Each term's column holds the runners race by race in the same
    // order as day.races, which makes index i of every column the same runner.
    for (auto& [ymd, races] : rows) {
        DayInputs& day = result.emplace_back();
        day.ymd = ymd;
        day.terms = InputTermNames();
        day.values.assign(TermCount, {});
        for (auto& [key, runners] : races) {
            const auto [surface, distance] = courses[ymd][key];
            day.races.push_back({key.first, key.second, surface, distance, numbers[ymd][key]});
            for (const auto& v : runners) {
                for (int t = 0; t < TermCount; ++t) {
                    double value = v[std::size_t(t)];
                    // A race with no field size on record takes the number of runners kept for it.
                    // For example, 14 distinct horse numbers give 14.
                    if (t == Field && std::isnan(value))
                        value = double(runners.size());
                    day.values[std::size_t(t)].push_back(value);
                }
            }
        }
    }
    return result;
}

// Layout: a two-byte race count, then for each race a length byte and up to 255 bytes of UTF-8
// venue, then a number byte, a surface byte, a two-byte distance, a runner count byte and one byte
// per horse number.
QByteArray EncodeInputRaces(const std::vector<InputRace>& races)
{
    QByteArray out;
    putU16(out, quint16(races.size()));
    for (const InputRace& race : races) {
        const QByteArray venue = race.basyo.toUtf8().left(255);
        out.append(char(venue.size())).append(venue);
        out.append(char(race.rno)).append(char(race.surface));
        putU16(out, quint16(race.distance));
        out.append(char(std::min<std::size_t>(race.umaban.size(), 255)));
        for (std::size_t i = 0; i < race.umaban.size() && i < 255; ++i)
            out.append(char(race.umaban[i]));
    }
    return out;
}

// Any short blob, out-of-range value or leftover bytes gives nullopt instead of partial races.
std::optional<std::vector<InputRace>> DecodeInputRaces(QByteArrayView blob)
{
    const auto* p = reinterpret_cast<const unsigned char*>(blob.data());
    const std::size_t size = std::size_t(blob.size());
    if (size < 2)
        return std::nullopt;
    std::size_t at = 2;
    const std::size_t count = std::size_t(p[0] | p[1] << 8);
    std::vector<InputRace> races;
    races.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (at >= size)
            return std::nullopt;
        const std::size_t length = p[at++];
        // The 5 covers the bytes that follow the venue: number, surface, two of distance and the
        // runner count.
        if (size - at < length + 5)
            return std::nullopt;
        InputRace& race = races.emplace_back();
        race.basyo = QString::fromUtf8(blob.data() + at, qsizetype(length));
        at += length;
        race.rno = p[at++];
        race.surface = p[at++];
        race.distance = p[at] | p[at + 1] << 8;
        at += 2;
        const std::size_t runners = p[at++];
        // The same ranges ReadDayInputs produces: race numbers 1 to 12 and surfaces 0 to 3.
        if (size - at < runners || race.rno < 1 || race.rno > 12 || race.surface > 3)
            return std::nullopt;
        for (std::size_t j = 0; j < runners; ++j)
            race.umaban.push_back(p[at++]);
    }
    if (at != size)
        return std::nullopt;
    return races;
}

namespace {

constexpr char kSmall = 1; // whole numbers, two bytes each; kSmallUnknown for no value
constexpr char kWide = 2;  // doubles, eight bytes each
// The lowest 16-bit value is kept back to mean "no value", so stored whole numbers run from -32767
// to 32767.
constexpr qint16 kSmallUnknown = std::numeric_limits<qint16>::min();

} // namespace

// Two bytes per value when every value is missing or a whole number in range. For example, {3,
// NaN, 12} takes 1 + 3 * 2 = 7 bytes, while a single 0.5 forces eight bytes each, giving 9. An
// empty list gives the one tag byte.
QByteArray EncodeInputValues(const std::vector<double>& values)
{
    const bool small = std::all_of(values.begin(), values.end(), [](double v) {
        return std::isnan(v) || (v == std::floor(v) && v > kSmallUnknown && v <= std::numeric_limits<qint16>::max());
    });
    QByteArray out;
    out.reserve(1 + qsizetype(values.size()) * (small ? 2 : 8));
    out.append(small ? kSmall : kWide);
    for (double v : values) {
        if (small) {
            // A negative value goes out as its 16-bit two's complement, which the decoder turns
            // back through qint16.
            putU16(out, quint16(std::isnan(v) ? kSmallUnknown : qint16(v)));
        } else {
            char bytes[8];
            // The double's bytes go out in the processor's own order, and DecodeInputValues copies
            // them back the same way.
            std::memcpy(bytes, &v, 8);
            out.append(bytes, 8);
        }
    }
    return out;
}

// The caller supplies the count, and the blob must be exactly one tag byte plus count values of
// the tag's width. For example, 3 small values need 7 bytes, and anything else gives nullopt.
std::optional<std::vector<double>> DecodeInputValues(QByteArrayView blob, std::size_t count)
{
    if (blob.isEmpty())
        return std::nullopt;
    const char kind = blob[0];
    const std::size_t width = kind == kSmall ? 2 : kind == kWide ? 8 : 0;
    if (width == 0 || std::size_t(blob.size()) != 1 + width * count)
        return std::nullopt;
    std::vector<double> values(count);
    const auto* p = reinterpret_cast<const unsigned char*>(blob.data()) + 1;
    for (std::size_t i = 0; i < count; ++i, p += width) {
        if (kind == kSmall) {
            const auto v = qint16(quint16(p[0] | p[1] << 8));
            // The reserved lowest value reads back as kNoInput.
            values[i] = v == kSmallUnknown ? kNoInput : double(v);
        } else {
            double v;
            std::memcpy(&v, p, 8);
            // A stored infinity would make every sum over it meaningless.
            values[i] = std::isfinite(v) ? v : kNoInput;
        }
    }
    return values;
}

} // namespace rfpro
