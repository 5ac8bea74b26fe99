// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/historyreport.h"

#include "core/appstate.h"
#include "db/store.h"

#include <QDate>
#include <QLocale>
#include <QTextStream>


using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// With `grouped`, the Japanese locale puts in thousands separators, so 1234567 becomes
// "1,234,567"; without, plain digits for scripts to read.
QString amount(qint64 value, bool grouped)
{
    return grouped ? QLocale(QLocale::Japanese, QLocale::Japan).toString(value) : QString::number(value);
}

// Always one decimal place: 33.333 becomes "33.3" and 0 becomes "0.0".
QString percent(double value)
{
    return QString::number(value, 'f', 1);
}

// A date option: eight digits of a real date.
bool readDate(const QString& text, const QString& option, QTextStream& err)
{
    // An empty option sets no bound on that side, so it is accepted.
    if (text.isEmpty())
        return true;
    // The length check rejects dates with dashes or fewer digits; isValid rejects an impossible
    // month or day.
    if (text.size() == 8 && QDate::fromString(text, u"yyyyMMdd"_s).isValid())
        return true;
    // Only the first 20 characters of the bad text are echoed, so a long argument cannot flood the
    // message.
    err << "rfpro history: " << option << " には YYYYMMDD の日付を指定してください: " << text.left(20) << '\n';
    return false;
}

} // namespace

QString CsvField(const QString& field)
{
    // Only a comma, a double quote or a line feed forces quoting. For example, a"b becomes "a""b"
    // with the quotes doubled.
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n'))
        return field;
    QString quoted = field;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

void PrintReportRow(QTextStream& out, const QStringList& cells, bool csv)
{
    if (!csv) {
        out << cells.join(u'\t') << '\n';
        return;
    }
    QStringList fields;
    for (const QString& cell : cells)
        fields << CsvField(cell);
    out << fields.join(u',') << '\n';
}

QString GroupColumnName(Grouping grouping)
{
    // Indexed by the enum's value, so this order must follow Grouping's declaration from Day to
    // Type.
    static const char16_t* const names[] = {u"日付", u"月", u"場所", u"パターン", u"クラス", u"券種"};
    return QString::fromUtf16(names[int(grouping)]);
}

QStringList FigureHeaders()
{
    // These 13 headers pair one to one with FigureCells; adding a column means changing both in
    // the same order.
    return {u"レース数"_s, u"点数"_s,   u"購入額"_s,   u"払戻額"_s,   u"収支"_s,
            u"的中数"_s,   u"的中率"_s, u"回収率"_s, u"最大連敗"_s, u"最高払戻"_s,
            u"未確定"_s,   u"返還点数"_s, u"中止"_s};
}

QStringList FigureCells(const Figures& f, bool grouped)
{
    return {QString::number(f.races),    amount(f.tickets, grouped), amount(f.stake, grouped),
            amount(f.payback, grouped),  amount(f.balance(), grouped), QString::number(f.hits),
            percent(f.hitRate()),        percent(f.returnRate()),    QString::number(f.longestLosingRun),
            amount(f.best, grouped),     QString::number(f.unsettled), amount(f.refunded, grouped),
            QString::number(f.cancelled)};
}

QStringList RankHeaders()
{
    QStringList headers{u"区分"_s, u"レース数"_s};
    // Each rank gets three columns (won, first two, first three), in the rank-then-k order that
    // RankCells fills.
    for (int rank = 1; rank <= 3; ++rank) {
        const QString r = QString::number(rank) + u"位"_s;
        headers << r + u"勝率"_s << r + u"連対率"_s << r + u"複勝率"_s;
    }
    return headers;
}

QStringList RankCells(const RankRecord& record)
{
    // The race count shown is races[0], where first place is known. The k = 2 and 3 rates divide
    // by their own counts inside rate().
    QStringList cells{record.name, QString::number(record.races[0])};
    for (int rank = 1; rank <= 3; ++rank) {
        for (int k = 1; k <= 3; ++k)
            cells << percent(record.rate(rank, k));
    }
    return cells;
}

QString FinishText(const RaceResult& result)
{
    // Cancellation is checked first, so a cancelled race never shows as unsettled.
    if (result.cancelled)
        return u"中止"_s;
    if (!result.settled)
        return u"未確定"_s;
    QStringList parts;
    if (result.deadHeat > 1) {
        // Every horse paid for a win, then the places after them as far as known.
        QStringList first;
        for (int horse = 1; horse <= 18; ++horse) {
            if (result.winnerSet >> horse & 1u)
                first << QString::number(horse);
        }
        parts << first.join(u'・') + u"同着"_s;
        for (int horse : result.firstThree) {
            if (horse == 0)
                break;
            // Tied winners take up places. With 3 and 12 tied and firstThree {3, 12, 5}: 5 is
            // added because 1 + 2 - 1 < 3, giving "3・12同着-5". With three tied, nothing follows.
            if (!(result.winnerSet >> horse & 1u) && int(parts.size()) + result.deadHeat - 1 < 3)
                parts << QString::number(horse);
        }
        return parts.join(u'-');
    }
    for (int horse : result.firstThree) {
        // A 0 marks the first unknown place, so later slots are ignored.
        if (horse == 0)
            break;
        parts << QString::number(horse);
    }
    if (parts.isEmpty())
        parts << QString::number(result.winners[0]);
    return parts.join(u'-');
}

QString RefundText(const RaceResult& result, const RaceOutcome& outcome)
{
    int refunded = 0;
    int bought = 0;
    for (const BetOutcome& bet : outcome) {
        refunded += bet.refunded;
        // Bought counts the tickets kept plus those refunded, so a race whose tickets were all
        // refunded still counts as bought.
        bought += bet.tickets + bet.refunded;
    }
    // When the non-starters are unknown, a settled race with tickets cannot show a trustworthy
    // refund count.
    if (result.settled && bought > 0 && !result.scratchedKnown)
        return u"返還不明"_s;
    return refunded > 0 ? QString::number(refunded) : QString();
}

QStringList RaceListHeaders()
{
    QStringList headers{u"場所"_s, u"R"_s, u"レース名"_s, u"着順"_s};
    for (int type = 0; type < kBetTypes; ++type)
        headers << BetTypeName(type) + u"点数"_s << BetTypeName(type) + u"的中"_s << BetTypeName(type) + u"払戻"_s;
    return headers << u"返還点数"_s;
}

QStringList RaceListCells(const HistoryRace& race, const RaceResult& result, const RaceOutcome& outcome)
{
    QStringList cells{race.basyo, QString::number(race.rno), race.name, FinishText(result)};
    for (const BetOutcome& bet : outcome) {
        if (!bet.counted) {
            // A type not counted still fills its three columns, so the later columns stay under
            // their headers.
            cells << QString() << QString() << QString();
            continue;
        }
        cells << QString::number(bet.tickets) << (bet.winningTickets > 0 ? u"○"_s : QString())
              << QString::number(bet.payback);
    }
    return cells << RefundText(result, outcome);
}

QString CheckDateRange(const QString& from, const QString& to)
{
    // Same-length yyyymmdd strings compare as dates. An empty side is open and never refused.
    if (!from.isEmpty() && !to.isEmpty() && from > to)
        return u"開始日（--from）が終了日（--to）より後です。"_s;
    return QString();
}

int CheckHistoryOptions(const HistoryCommandOptions& options, QTextStream& err)
{
    // Each failing readDate writes its own message; every refusal returns 2.
    if (!readDate(options.from, u"--from"_s, err) || !readDate(options.to, u"--to"_s, err)
        || !readDate(options.races, u"--races"_s, err))
        return 2;
    if (const QString refused = CheckDateRange(options.from, options.to); !refused.isEmpty()) {
        err << "rfpro history: " << refused << '\n';
        return 2;
    }
    // An empty --by means "type", the same default PrintHistory applies.
    if (!GroupingFromKey(options.by.isEmpty() ? u"type"_s : options.by)) {
        err << "rfpro history: --by は day, month, venue, pattern, class, type のどれかです: " << options.by.left(20)
            << '\n';
        return 2;
    }
    if (!options.shape.isEmpty()) {
        QString why;
        if (!Shape::Parse(options.shape, &why)) {
            err << "rfpro history: --shape が読めません。" << why << '\n';
            return 2;
        }
    }
    return 0;
}

int PrintHistory(const HistoryCommandOptions& options, HistoryStore& store, QTextStream& out, QTextStream& err)
{
    // The options were checked beforehand, so value_or and the unchecked Parse below only repeat
    // defaults that already hold.
    const Grouping grouping = GroupingFromKey(options.by.isEmpty() ? u"type"_s : options.by).value_or(Grouping::Type);
    std::optional<Shape> shape;
    if (!options.shape.isEmpty())
        shape = Shape::Parse(options.shape, nullptr);
    // --races narrows the range to that single day, and --from and --to are ignored.
    const DateRange range = options.races.isEmpty() ? DateRange{options.from, options.to}
                                                    : DateRange{options.races, options.races};
    const HistoryData data = LoadHistory(store, range);
    for (const QString& note : data.notes)
        err << "注意: " << note << '\n';
    // outcomes[i] belongs to data.races[i] and data.results[i].
    const SharedRun<RaceOutcome> outcomes = ScoreRaces(data, shape);

    // The modes exclude each other: a race list takes precedence over --ranks, and both take
    // precedence over the grouped figures.
    if (!options.races.isEmpty()) {
        if (data.races.empty()) {
            err << "rfpro history: " << options.races << " の記録がありません。\n";
            return 1;
        }
        PrintReportRow(out, RaceListHeaders(), options.csv);
        // RacesOfDay returns indexes into data, venue by venue in the window's order.
        for (std::size_t i : RacesOfDay(data, options.races))
            PrintReportRow(out, RaceListCells(data.races[i], data.results[i], outcomes[i]), options.csv);
        return 0;
    }
    if (options.ranks) {
        PrintReportRow(out, RankHeaders(), options.csv);
        for (const RankRecord& record : RankingRecord(data))
            PrintReportRow(out, RankCells(record), options.csv);
        return 0;
    }
    // What was tested, in full: bet types the option left out keep their standard shape.
    if (shape)
        PrintReportRow(out, {u"形"_s, shape->toText()}, options.csv);
    PrintReportRow(out, QStringList{GroupColumnName(grouping)} + FigureHeaders(), options.csv);
    // Summarize ends with the 合計 row, so the totals print last.
    for (const FigureRow& row : Summarize(data, outcomes, grouping))
        PrintReportRow(out, QStringList{row.name} + FigureCells(row.figures), options.csv);
    return 0;
}

} // namespace rfpro
