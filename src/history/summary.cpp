// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/summary.h"

#include "db/database.h"

#include <limits>



using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Numbers as variable-length integers (seven bits a byte, low bits first; signed ones zigzagged,
// so that small negative numbers stay short), and texts as their length in UTF-16 units
// followed by the units, two bytes each, low byte first.
class Writer
{
public:
    explicit Writer(QByteArray& out)
        : m_out(out)
    {
    }
    void number(quint64 value)
    {
        while (value >= 0x80) {
            m_out.append(char(value | 0x80));
            value >>= 7;
        }
        m_out.append(char(value));
    }
    void signedNumber(qint64 value) { number((quint64(value) << 1) ^ quint64(value >> 63)); }
    void text(const QString& value)
    {
        number(quint64(value.size()));
        for (QChar c : value) {
            m_out.append(char(c.unicode() & 0xff));
            m_out.append(char(c.unicode() >> 8));
        }
    }

private:
    QByteArray& m_out;
};

class Reader
{
public:
    explicit Reader(QByteArrayView in)
        : m_at(reinterpret_cast<const quint8*>(in.data()))
        , m_end(m_at + in.size())
    {
    }
    quint64 number()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            need(1);
            const quint8 byte = *m_at++;
            value |= quint64(byte & 0x7f) << shift;
            if (byte < 0x80)
                return value;
        }
        throw db::Error(u"成績の集計が壊れています（数）。"_s);
    }
    qint64 signedNumber()
    {
        const quint64 value = number();
        return qint64(value >> 1) ^ -qint64(value & 1);
    }
    // Derived data is checked like any other: a number that does not fit its field means the
    // blob is not one this program wrote, and the day is worked out again.
    int integer()
    {
        const qint64 value = signedNumber();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            throw db::Error(u"成績の集計が壊れています（数の大きさ）。"_s);
        return int(value);
    }
    // A horse number, 0 for none.
    int horse()
    {
        const int value = integer();
        if (value < 0 || value > 18)
            throw db::Error(u"成績の集計が壊れています（馬番）。"_s);
        return value;
    }
    // A count of tickets: no formation has more than 18 x 17 x 16.
    int count()
    {
        const int value = integer();
        if (value < 0 || value > 18 * 17 * 16)
            throw db::Error(u"成績の集計が壊れています（点数）。"_s);
        return value;
    }
    // Yen: a race's stake or return, far below what sums of ten years could wrap.
    qint64 amount()
    {
        const qint64 value = signedNumber();
        if (value < 0 || value > 1'000'000'000'000'000)
            throw db::Error(u"成績の集計が壊れています（金額）。"_s);
        return value;
    }
    HorseSet horseSet()
    {
        const quint64 value = number();
        // Bits 1 to 18, one a horse number.
        if (value >= (1u << 19) || (value & 1u) != 0)
            throw db::Error(u"成績の集計が壊れています（馬番）。"_s);
        return HorseSet(value);
    }
    // A text as a string of its own.
    QString text()
    {
        const auto [units, at] = textBytes();
        QString out(qsizetype(units), Qt::Uninitialized);
        char16_t* to = reinterpret_cast<char16_t*>(out.data());
        for (quint64 i = 0; i < units; ++i)
            to[i] = char16_t(at[2 * i] | at[2 * i + 1] << 8);
        return out;
    }
    // A text that many races share: the one kept in `known` when it is there.
    QString text(SummaryStrings& known)
    {
        const auto [units, at] = textBytes();
        return known.get(at, qsizetype(units));
    }
    bool atEnd() const { return m_at == m_end; }

private:
    std::pair<quint64, const quint8*> textBytes()
    {
        const quint64 units = number();
        // Checked as a count of units: twice a stored count near 2^63 wraps to a small number.
        if (units > quint64(m_end - m_at) / 2)
            need(quint64(m_end - m_at) + 1);
        const quint8* at = m_at;
        m_at += units * 2;
        return {units, at};
    }
    void need(quint64 bytes) const
    {
        if (quint64(m_end - m_at) < bytes)
            throw db::Error(u"成績の集計が壊れています（途中で終わっています）。"_s);
    }
    const quint8* m_at;
    const quint8* m_end;
};

} // namespace

QString SummaryStrings::get(const quint8* bytes, qsizetype units)
{
    // Units low byte first, as the x86 and ARM processors this runs on hold them.
    const auto same = [&](const QString& known) {
        if (known.size() != units)
            return false;
        const char16_t* k = reinterpret_cast<const char16_t*>(known.utf16());
        for (qsizetype i = 0; i < units; ++i) {
            if (k[i] != char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8))
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < m_known.size(); ++i) {
        if (same(m_known[i])) {
            // The ones met most often move to the front.
            if (i > 0)
                std::swap(m_known[i], m_known[i - 1]);
            return m_known[i > 0 ? i - 1 : 0];
        }
    }
    QString text(units, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i)
        to[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    // A new spelling; a few dozen at most are shared (venues, classes, post times).
    if (m_known.size() < 128)
        m_known.push_back(text);
    return text;
}

QByteArray EncodeDay(const HistoryRace* races, const RaceResult* results, const RaceOutcome* outcomes,
                     std::size_t count, const QStringList& notes)
{
    QByteArray out;
    out.reserve(qsizetype(count) * 160);
    Writer w(out);
    w.number(count);
    for (std::size_t i = 0; i < count; ++i) {
        const HistoryRace& race = races[i];
        w.text(race.basyo);
        w.signedNumber(race.rno);
        w.text(race.raceCode);
        w.text(race.name);
        w.text(race.raceClass);
        w.signedNumber(race.runners);
        w.signedNumber(race.pattern);
        w.text(race.start);
        w.signedNumber(race.venueRaces);
        std::size_t ranked = 0;
        while (ranked < race.ranked.size() && race.ranked[ranked] != 0)
            ++ranked;
        w.number(ranked);
        for (std::size_t k = 0; k < ranked; ++k)
            w.signedNumber(race.ranked[k]);
        for (const auto& lines : race.lines) {
            for (HorseSet set : lines)
                w.number(set);
        }

        const RaceResult& result = results[i];
        w.number((result.settled ? 1 : 0) | (result.cancelled ? 2 : 0) | (result.scratchedKnown ? 4 : 0));
        w.number(result.winnerSet);
        w.signedNumber(result.deadHeat);
        w.number(result.scratched);
        for (int horse : result.winners)
            w.signedNumber(horse);
        for (int horse : result.firstThree)
            w.signedNumber(horse);
        for (const BetResult& bet : result.bets) {
            w.number((bet.sold ? 1 : 0) | (bet.malformed ? 2 : 0));
            w.number(bet.winning.size());
            for (const Combination& c : bet.winning) {
                for (int horse : c.horses)
                    w.signedNumber(horse);
                w.signedNumber(c.payout);
            }
        }

        for (const BetOutcome& o : outcomes[i]) {
            // 0: not bought (nothing follows), 1: counted, 2: not counted but with figures.
            const bool nothing = !o.counted && o.tickets == 0 && o.stake == 0 && o.payback == 0 && o.winningTickets == 0
                              && o.best == 0 && o.refunded == 0 && o.pending == 0;
            w.number(nothing ? 0 : o.counted ? 1 : 2);
            if (nothing)
                continue;
            w.signedNumber(o.tickets);
            w.signedNumber(o.stake);
            w.signedNumber(o.payback);
            w.signedNumber(o.winningTickets);
            w.signedNumber(o.best);
            w.signedNumber(o.refunded);
            w.signedNumber(o.pending);
        }
    }
    w.number(quint64(notes.size()));
    for (const QString& note : notes)
        w.text(note);
    return out;
}

void DecodeDay(QByteArrayView blob, const QString& ymd, SharedStrings& strings, std::vector<HistoryRace>& races,
               std::vector<RaceResult>& results, std::vector<RaceOutcome>& outcomes, QStringList& notes)
{
    Reader r(blob);
    const quint64 count = r.number();
    for (quint64 i = 0; i < count; ++i) {
        HistoryRace& race = races.emplace_back();
        race.ymd = ymd;
        race.basyo = r.text(strings.venues);
        race.rno = r.integer();
        race.raceCode = r.text();
        race.name = r.text();
        race.raceClass = r.text(strings.classes);
        race.runners = r.integer();
        race.pattern = r.integer();
        race.start = r.text(strings.starts);
        race.venueRaces = r.integer();
        const quint64 ranked = r.number();
        if (ranked > race.ranked.size())
            throw db::Error(u"成績の集計が壊れています（順位の数）。"_s);
        for (quint64 k = 0; k < ranked; ++k)
            race.ranked[k] = r.horse();
        for (auto& lines : race.lines) {
            for (HorseSet& set : lines)
                set = r.horseSet();
        }

        RaceResult& result = results.emplace_back();
        const quint64 state = r.number();
        result.settled = (state & 1) != 0;
        result.cancelled = (state & 2) != 0;
        result.scratchedKnown = (state & 4) != 0;
        result.winnerSet = r.horseSet();
        result.deadHeat = r.integer();
        result.scratched = r.horseSet();
        for (int& horse : result.winners)
            horse = r.horse();
        for (int& horse : result.firstThree)
            horse = r.horse();
        for (BetResult& bet : result.bets) {
            const quint64 flags = r.number();
            bet.sold = (flags & 1) != 0;
            bet.malformed = (flags & 2) != 0;
            const quint64 winning = r.number();
            if (winning > 64)
                throw db::Error(u"成績の集計が壊れています（組番の数）。"_s);
            bet.winning.resize(winning);
            for (Combination& c : bet.winning) {
                for (int& horse : c.horses)
                    horse = r.horse();
                c.payout = r.amount();
            }
        }

        RaceOutcome& outcome = outcomes.emplace_back();
        for (BetOutcome& o : outcome) {
            const quint64 counted = r.number();
            o.counted = counted == 1;
            if (counted == 0)
                continue;
            o.tickets = r.count();
            o.stake = r.amount();
            o.payback = r.amount();
            o.winningTickets = r.count();
            o.best = r.amount();
            o.refunded = r.count();
            o.pending = r.count();
        }
    }
    const quint64 noteCount = r.number();
    for (quint64 i = 0; i < noteCount; ++i)
        notes << r.text();
    if (!r.atEnd())
        throw db::Error(u"成績の集計が壊れています（余分なデータ）。"_s);
}

} // namespace rfpro
