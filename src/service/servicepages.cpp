// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/servicepages.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "history/historystore.h"
#include "history/payoutrow.h"
#include "service/serviceerror.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr QStringView kNotSold = u"発売なし";
constexpr int kMaxHorseNumber = 18; // the largest field of a JRA race

struct Ymd
{
    int year;
    int month;
    int day;
};

Ymd SplitYmd(const QString& ymd)
{
    return {ymd.mid(0, 4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt()};
}

QString TwoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// A flag column of W_DEN1 named by the code; never text from a page or the user.
QString FlagColumn(const QString& name)
{
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!identifier.match(name).hasMatch())
        throw ServiceError(kStoreError, u"フラグ列の名前が正しくありません: "_s + name);
    return u'"' + name + u'"';
}

constexpr double kMaxOdds = 1e6;     // win odds: far above any the service shows
constexpr double kMaxPayout = 1e12; // yen: far above any payout, far below what 64 bits hold

// A payout as the page prints it ("1,230" after "円" is gone). Text without a leading number
// counts as 0, as the page leaves unused entries blank; a number that is not a whole amount of
// a sane size makes the page malformed.
qint64 Amount(const QString& piece, const QString& where)
{
    QString digits = piece;
    digits.remove(u',');
    const double value = LeadingNumber(digits);
    if (!std::isfinite(value) || value < 0 || value > kMaxPayout || value != std::floor(value))
        throw PageLayoutError(where + u"の払戻金が正しくありません: "_s + piece.trimmed().left(20));
    return qint64(value);
}

// A horse number read leniently, as the page's numbers are: text without a leading number
// counts as 0 (no entry), but a number must be one of a real field.
int Number(const QString& piece, const QString& where)
{
    const double value = LeadingNumber(piece);
    if (value == 0)
        return 0;
    if (!std::isfinite(value) || value != std::floor(value) || value < 1 || value > kMaxHorseNumber)
        throw PageLayoutError(where + u"の馬番が正しくありません: "_s + piece.trimmed().left(20));
    return int(value);
}

// The runner count after "出走頭数：", read leniently; anything beyond two digits is no count.
int RunnerCount(const QString& piece)
{
    const double value = LeadingNumber(piece);
    return std::isfinite(value) && value > 0 && value < 100 ? int(value) : 0;
}

// A horse number that must be there: a whole number of a real field.
int StrictHorseNumber(const QString& piece, const QString& where)
{
    double value = 0;
    if (!ReadsAsNumber(piece, &value) || value != std::floor(value) || value < 1 || value > kMaxHorseNumber)
        throw PageLayoutError(where + u"の馬番が数字ではありません: "_s + piece.trimmed().left(20));
    return int(value);
}

// The pieces of one line of a page, split at tabs, with checked access.
class Pieces
{
public:
    Pieces(const QString& line, QString where)
        : m_pieces(line.split(u'\t'))
        , m_where(std::move(where))
    {
    }
    qsizetype upper() const { return m_pieces.size() - 1; }
    const QString& operator[](qsizetype index) const
    {
        if (index < 0 || index >= m_pieces.size())
            throw PageLayoutError(m_where + u"の行が途中で切れています"_s);
        return m_pieces[index];
    }

private:
    QStringList m_pieces;
    QString m_where;
};

// Whether a payout page line is the header of race r: "r" + "R" not preceded by a digit, so
// that "1R" never takes the line of race 11.
bool IsRaceHeader(const QString& line, int r)
{
    const QString mark = QString::number(r) + u'R';
    for (qsizetype at = line.indexOf(mark); at >= 0; at = line.indexOf(mark, at + 1)) {
        if (at == 0 || !line[at - 1].isDigit())
            return true;
    }
    return false;
}

// A race's bet lines on the payout page: the line after the race's header that each bet type
// takes (line 5 is none of them), and the piece of its first entry.
struct BetLine
{
    PayoutType type;
    int line;
    int first;
};
constexpr BetLine kBetLines[] = {
    {PayoutType::Win, 1, 6},      {PayoutType::Place, 2, 1},    {PayoutType::Bracket, 3, 1},
    {PayoutType::Wide, 4, 1},     {PayoutType::Quinella, 6, 5}, {PayoutType::Exacta, 7, 1},
    {PayoutType::Trio, 8, 1},     {PayoutType::Trifecta, 9, 1},
};
constexpr int kBetLineCount = 9; // the lines after the header that a race's bets take

// The bet line of a type, split into its pieces.
Pieces BetPieces(const QStringList& lines, qsizetype h, PayoutType type, const QString& where)
{
    for (const BetLine& bet : kBetLines) {
        if (bet.type == type)
            return Pieces(lines[h + bet.line], where + u"（"_s + PayoutTypeName(type) + u"）"_s);
    }
    Q_UNREACHABLE();
}

// The columns of one K_seiseki row being written, so that the finishing order can read the
// place numbers as the row holds them.
class SeisekiRow
{
public:
    explicit SeisekiRow(db::Table& table)
        : m_table(table)
    {
    }
    void set(const QString& column, const QVariant& value)
    {
        m_table.set(column, value);
        m_values[column] = value;
    }
    // The value set by this download, else the stored one (an existing row), else 0.
    int number(const QString& column) const
    {
        if (m_values.contains(column))
            return m_values[column].toInt();
        return m_table.noMatch() ? 0 : m_table.field(column).toInt();
    }

private:
    db::Table& m_table;
    QHash<QString, QVariant> m_values;
};

void WriteSeisekiRace(const QStringList& lines, qsizetype h, int r, const QString& pymd, const QString& pBasyo)
{
    const QString where = pBasyo + QString::number(r) + u"Ｒの払戻"_s;
    // The bet lines follow the header; a page whose race runs into the next race's header is cut.
    if (h + kBetLineCount >= lines.size())
        throw PageLayoutError(where + u"の行が足りません"_s);
    for (qsizetype k = h + 1; k <= h + kBetLineCount; ++k) {
        for (int later = r + 1; later <= 12; ++later) {
            if (IsRaceHeader(lines[k], later))
                throw PageLayoutError(where + u"の行が足りません"_s);
        }
    }
    const Pieces win = BetPieces(lines, h, PayoutType::Win, where);
    const Pieces place = BetPieces(lines, h, PayoutType::Place, where);
    const Pieces bracket = BetPieces(lines, h, PayoutType::Bracket, where);
    const Pieces wide = BetPieces(lines, h, PayoutType::Wide, where);
    const Pieces quinella = BetPieces(lines, h, PayoutType::Quinella, where);
    const Pieces exacta = BetPieces(lines, h, PayoutType::Exacta, where);
    const Pieces trio = BetPieces(lines, h, PayoutType::Trio, where);
    const Pieces trifecta = BetPieces(lines, h, PayoutType::Trifecta, where);

    const QString raceCode = LookupRaceCode(pymd, pBasyo, r);
    db::Transaction tx(*gDb);
    db::Table table(*gDb, u"K_seiseki"_s, u"PKEY"_s);
    if (table.seek({pymd, pBasyo, r}))
        table.edit();
    else
        table.addNew();
    SeisekiRow row(table);
    row.set(u"ymd"_s, pymd);
    row.set(u"basyo"_s, pBasyo);
    row.set(u"rno"_s, r);

    const int first = Number(win[6], where);
    if (first != 0) {
        // Win: up to three entries (dead heats).
        const PayoutRowColumns& winColumns = PayoutRowLayout(PayoutType::Win);
        for (int n = 1; n <= winColumns.entries; ++n) {
            if (n == 1 || win.upper() >= 2 * n + 6) {
                row.set(winColumns.codeColumn(n), Number(win[2 * n + 4], where));
                row.set(winColumns.payoutColumn(n), Amount(win[2 * n + 5], where));
            }
        }
        // Place, in finishing order; the first three are the finishing order of the race.
        const PayoutRowColumns& placeColumns = PayoutRowLayout(PayoutType::Place);
        if (place[1].trimmed() != kNotSold) {
            for (int n = 1; n <= placeColumns.entries; ++n) {
                if (n <= 2 || place.upper() - 1 > 2 * n - 2) {
                    const int number = n == 2 ? StrictHorseNumber(place[3], where) : Number(place[2 * n - 1], where);
                    row.set(placeColumns.codeColumn(n), number);
                    row.set(placeColumns.payoutColumn(n), Amount(place[2 * n], where));
                }
            }
            for (int k = 1; k <= 3; ++k) {
                gDb->execute(u"UPDATE W_DEN2 SET 着順 = ? WHERE RACECD = ? AND umaban = ?"_s,
                             {k, raceCode, row.number(placeColumns.codeColumn(k))});
            }
        }
        // Bracket quinella: the code is the first and last character of the printed pair.
        const PayoutRowColumns& bracketColumns = PayoutRowLayout(PayoutType::Bracket);
        const bool bracketSold = bracket[1].trimmed() != kNotSold;
        for (int n = 1; n <= bracketColumns.entries; ++n) {
            const bool present = n == 1 || bracket.upper() - 1 > 2 * n - 2;
            if (!present || (n <= 2 && !bracketSold))
                continue;
            const QString pair = bracket[2 * n - 1].trimmed();
            row.set(bracketColumns.codeColumn(n), QString(pair.left(1) + pair.right(1)));
            row.set(bracketColumns.payoutColumn(n), Amount(bracket[2 * n], where));
        }
        // Wide, exacta, trio and trifecta: entry k in pieces 2k - 1 and 2k.
        const int entryLimits[] = {1, 2, 4, 6, 8, 10, 12};
        const auto pairs = [&](const Pieces& line, PayoutType type) {
            const PayoutRowColumns& columns = PayoutRowLayout(type);
            for (int k = 1; k <= columns.entries; ++k) {
                if (line.upper() - 1 > entryLimits[k - 1]) {
                    row.set(columns.codeColumn(k), NoHaifun(line[2 * k - 1]));
                    row.set(columns.payoutColumn(k), Amount(line[2 * k], where));
                }
            }
        };
        pairs(wide, PayoutType::Wide);
        // Quinella: its entries start at piece 5.
        const PayoutRowColumns& quinellaColumns = PayoutRowLayout(PayoutType::Quinella);
        const int quinellaLimits[] = {5, 6, 8};
        for (int n = 1; n <= quinellaColumns.entries; ++n) {
            if (quinella.upper() - 1 > quinellaLimits[n - 1]) {
                row.set(quinellaColumns.codeColumn(n), NoHaifun(quinella[2 * n + 3]));
                row.set(quinellaColumns.payoutColumn(n), Amount(quinella[2 * n + 4], where));
            }
        }
        pairs(exacta, PayoutType::Exacta);
        pairs(trio, PayoutType::Trio);
        pairs(trifecta, PayoutType::Trifecta);
    }
    row.set(u"RACECD"_s, raceCode);
    table.update();
    tx.commit();
}

// The result of race r whose header is line h, as the history keeps it: every entry of every
// bet line as the page lists it (the payout row keeps only the first few of each type).
StoredResult ReadRaceResult(const QStringList& lines, qsizetype h, int r, const QString& pymd, const QString& pBasyo)
{
    const QString where = pBasyo + QString::number(r) + u"Ｒの払戻"_s;
    StoredResult result;
    result.ymd = pymd;
    result.basyo = pBasyo;
    result.rno = r;
    for (const BetLine& bet : kBetLines) {
        const QStringList pieces = lines[h + bet.line].split(u'\t');
        PaidType& paid = result.paid(bet.type);
        if (pieces.size() > bet.first && pieces[bet.first].trimmed() == kNotSold) {
            paid.notSold = true;
            continue;
        }
        const QString what = where + u"（"_s + PayoutTypeName(bet.type) + u"）"_s;
        for (qsizetype k = bet.first; k + 1 < pieces.size(); k += 2) {
            const QString printed = pieces[k].trimmed();
            const qint64 payout = Amount(pieces[k + 1], what);
            // The page leaves unused entries blank.
            if (printed.isEmpty() || payout == 0)
                continue;
            QString code;
            if (bet.type == PayoutType::Win || bet.type == PayoutType::Place) {
                const int horse = Number(printed, what);
                if (horse == 0)
                    continue;
                code = TwoDigits(horse);
                (bet.type == PayoutType::Win ? result.winners : result.finish).push_back(horse);
            } else if (bet.type == PayoutType::Bracket) {
                code = printed.left(1) + printed.right(1);
            } else {
                code = NoHaifun(printed);
            }
            paid.paid.push_back({code, payout});
        }
    }
    result.state = result.winners.empty() ? RaceState::NotRun : RaceState::Settled;
    return result;
}

} // namespace

QString instrFunc(const QString& pData)
{
    QString out;
    out.reserve(pData.size());
    const qsizetype size = pData.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype open = pData.indexOf(u'<', pos);
        if (open < 0) {
            out += QStringView(pData).mid(pos);
            break;
        }
        out += QStringView(pData).mid(pos, open - pos);
        const qsizetype close = pData.indexOf(u'>', open + 1);
        if (close < 0) {
            // A tag cut off at the end of the page: it ends the text like any other tag.
            out += u'\t';
            break;
        }
        // A run of adjacent tags gives one tab: only the last of them writes it.
        if (close + 1 >= size || pData[close + 1] != u'<')
            out += u'\t';
        pos = close + 1;
    }
    return out;
}

std::optional<QString> FindWValue(const QString& page)
{
    static const QString marker = u"name=\"w\" value=\""_s;
    const qsizetype at = page.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + marker.size();
    const qsizetype end = page.indexOf(u"\">"_s, start);
    if (end < 0)
        return std::nullopt;
    return page.mid(start, end - start);
}

QString RaceSelector(int rno)
{
    if (rno >= 10 && rno <= 12)
        return QString(QChar(u'a' + (rno - 10)));
    return QString::number(rno);
}

bool GetRno(const QString& pymd, const QString& pBasyo, int prno, const QString& pType)
{
    const Ymd date = SplitYmd(pymd);
    const QString sql = u"SELECT TOSU, "_s + FlagColumn(pType)
        + u" FROM W_DEN1 WHERE ne = ? AND ga = ? AND hi = ? AND basyo = ? AND RACE = ?"_s;
    db::Snapshot race = gDb->snapshot(sql, {date.year, date.month, date.day, pBasyo, TwoDigits(prno)});
    if (race.eof() || race.field(0).toInt() == 0)
        return false;
    const QVariant flag = race.field(1);
    return flag.isNull() || LeadingNumber(flag.toString()) == 0;
}

void SetRnoIpat(const QString& pymd, const QString& pRacecd, int prno, const QString& pType)
{
    Q_UNUSED(pymd)
    gDb->execute(u"UPDATE W_DEN1 SET "_s + FlagColumn(pType) + u" = 1 WHERE RACECD = ?"_s,
                 {QString(pRacecd + TwoDigits(prno))});
}

QString LookupRaceCode(const QString& pymd, const QString& pBasyo, int prno)
{
    const Ymd date = SplitYmd(pymd);
    db::Snapshot race = gDb->snapshot(
        u"SELECT RACECD FROM W_DEN1 WHERE ne = ? AND ga = ? AND hi = ? AND basyo = ? AND RACE = ?"_s,
        {date.year, date.month, date.day, pBasyo, TwoDigits(prno)});
    return race.eof() ? QString() : race.field(0).toString();
}

int odds_tan0517(const QString& pData, const QString& pymd, const QString& pBasyo, int prno)
{
    const QString where = pBasyo + QString::number(prno) + u"Ｒのオッズ"_s;
    static const QString countMark = u"出走頭数："_s;
    const qsizetype countAt = pData.indexOf(countMark);
    if (countAt < 0)
        throw PageLayoutError(where + u"に出走頭数がありません"_s);
    const int runners = RunnerCount(pData.mid(countAt + countMark.size(), 2));
    const QStringList pieces = pData.split(u'\t');

    // Every runner is read before anything is deleted: a page outside the layout must not cost
    // the race the odds stored before.
    struct Odds
    {
        int umaban;
        double odds;
    };
    std::vector<Odds> rows;
    if (runners > 4) {
        qsizetype k = -1;
        for (qsizetype i = 0; i < pieces.size() && k < 0; ++i) {
            if (pieces[i].trimmed() == u"複勝")
                k = i;
        }
        if (k < 0)
            throw PageLayoutError(where + u"に複勝の見出しがありません"_s);
        for (int j = 1; j <= runners; ++j) {
            const qsizetype numberAt = k + 2 + 7 * (j - 1);
            const qsizetype oddsAt = k + 4 + 7 * (j - 1);
            if (oddsAt >= pieces.size())
                throw PageLayoutError(where + u"が途中で切れています（"_s + QString::number(j) + u"頭目）"_s);
            const int umaban = StrictHorseNumber(pieces[numberAt], where);
            QString text = pieces[oddsAt].trimmed();
            double odds = 0;
            if (text != u"取消") {
                text.remove(u',');
                if (!ReadsAsNumber(text, &odds) || odds < 0 || odds > kMaxOdds)
                    throw PageLayoutError(where + u"の単勝オッズが数字ではありません: "_s + text.left(20));
            }
            rows.push_back({umaban, odds});
        }
    }

    const QString raceCode = LookupRaceCode(pymd, pBasyo, prno);
    db::Transaction tx(*gDb);
    gDb->execute(u"DELETE FROM K_odds WHERE kaisu = 1 AND ymd = ? AND basyo = ? AND rno = ?"_s, {pymd, pBasyo, prno});
    db::Table table(*gDb, u"K_odds"_s, u"PKEY"_s);
    for (const Odds& row : rows) {
        if (table.seek({pymd, pBasyo, prno, row.umaban, 1}))
            table.edit();
        else
            table.addNew();
        table.set(u"ymd"_s, pymd);
        table.set(u"basyo"_s, pBasyo);
        table.set(u"rno"_s, prno);
        table.set(u"umaban"_s, row.umaban);
        table.set(u"kaisu"_s, 1);
        table.set(u"RACECD"_s, raceCode);
        table.set(u"odds"_s, row.odds);
        table.update();
    }
    tx.commit();
    return int(rows.size());
}

QString NoHaifun(const QString& pStr)
{
    if (pStr == kNotSold)
        return {};
    QStringList parts(1);
    for (const QChar c : pStr) {
        if (c == u'－' || c == u'→') {
            if (parts.size() == 3)
                throw PageLayoutError(u"組番の数が多すぎます: "_s + pStr.left(20));
            parts << QString();
        } else {
            parts.last() += c;
        }
    }
    QString code;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        double value = 0;
        if (ReadsAsNumber(part, &value)) {
            if (value != std::floor(value) || value < 1 || value > kMaxHorseNumber)
                throw PageLayoutError(u"組番の馬番が正しくありません: "_s + pStr.left(20));
            code += QString::number(int(value)).rightJustified(2, u'0');
        }
        else {
            code += part;
        }
    }
    return code;
}

int odds_SeisekiNew(const QString& pData, const QString& pymd, const QString& pBasyo, std::vector<StoredResult>* results)
{
    const QStringList lines = pData.split(u'\n');
    int written = 0;
    // Each race's block is found by its own number, so a race missing from the page (cancelled)
    // costs only itself. Lines 0 to 3 are the page's head, never a race.
    for (int r = 1; r <= 12; ++r) {
        for (qsizetype i = 4; i < lines.size(); ++i) {
            if (IsRaceHeader(lines[i], r)) {
                WriteSeisekiRace(lines, i, r, pymd, pBasyo);
                ++written;
                if (results)
                    results->push_back(ReadRaceResult(lines, i, r, pymd, pBasyo));
                break;
            }
        }
    }
    return written;
}

void CompleteVenueResults(std::vector<StoredResult>& results, const QString& pymd, const QString& pBasyo)
{
    int lastListed = 0;
    for (const StoredResult& result : results)
        lastListed = std::max(lastListed, result.rno);
    const Ymd date = SplitYmd(pymd);
    db::Snapshot races = gDb->snapshot(u"SELECT RACE FROM W_DEN1 WHERE ne = ? AND ga = ? AND hi = ? AND basyo = ?"_s,
                                       {date.year, date.month, date.day, pBasyo});
    for (; !races.eof(); races.moveNext()) {
        const int rno = int(LeadingNumber(races.field(0).toString()));
        const bool listed = std::any_of(results.begin(), results.end(), [rno](const StoredResult& r) { return r.rno == rno; });
        if (listed || rno < 1 || rno >= lastListed)
            continue;
        StoredResult cancelled;
        cancelled.ymd = pymd;
        cancelled.basyo = pBasyo;
        cancelled.rno = rno;
        cancelled.state = RaceState::Cancelled;
        results.push_back(cancelled);
    }
    std::sort(results.begin(), results.end(), [](const StoredResult& a, const StoredResult& b) { return a.rno < b.rno; });
    for (StoredResult& result : results) {
        if (result.state == RaceState::Settled)
            result.scratched = ReadScratched(pymd, pBasyo, result.rno);
    }
}

QString CleanPayoutPage(const QString& reply)
{
    QString page = reply;
    page.remove(u'円');
    page.replace(u"</TABLE>"_s, u"\n"_s);
    page = instrFunc(page);
    page.remove(u"&nbsp;"_s);
    return page;
}

} // namespace rfpro
