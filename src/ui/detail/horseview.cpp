// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/detail/horseview.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "ui/detail/horsegrids.h"
#include "ui/grid/cellmodel.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/cellformat.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Colours of the past-race grid: blue marks a first or second favourite or finish, red odds under
// 10.0 or last three furlongs under 35.0 s, magenta a notable time behind; the venue cell is green
// for turf and grey otherwise.
constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kBlue = RGB(0, 0, 255);
constexpr ColorRef kRed = RGB(255, 0, 0);
constexpr ColorRef kMagenta = RGB(255, 0, 255);
constexpr ColorRef kTurfGreen = RGB(0, 128, 0);
constexpr ColorRef kOtherGrey = RGB(128, 128, 128);

// Short forms for the code-name lookup and the leading-number read that DescribePastRace applies
// to nearly every stored field.
QString code(const QString& kind, const QString& value)
{
    return GetCodeName(kind, value);
}

double number(const QString& text)
{
    return LeadingNumber(text);
}

// A field's value in a digit pattern ("##", "#0.0", ...).
QString formatted(const QString& text, QStringView pattern, double divisor = 1)
{
    // The value is divided before it is formatted, so tenths fields show as units: an odds field
    // reading 52 with divisor 10 in "###0.0" gives 5.2.
    return FormatNumber(number(text) / divisor, pattern);
}

// A number in a pattern whose leading "0"s are digits always shown: "000" gives 005, "00.0"
// gives 05.5.
QString zeroPadded(double value, QStringView pattern)
{
    // Only the "0"s before the decimal point count as wanted integer digits; a shortfall is filled
    // with zeros after a leading minus sign, so -3 in "000" becomes -003, while 57.0 in "00.0" is
    // already wide enough and stays as formatted.
    QString text = FormatNumber(value, pattern);
    const qsizetype point = pattern.indexOf(u'.');
    const qsizetype wanted = (point < 0 ? pattern : pattern.left(point)).count(u'0');
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    const qsizetype dot = text.indexOf(u'.');
    const qsizetype digits = (dot < 0 ? text.size() : dot) - sign;
    if (digits < wanted)
        text.insert(sign, QString(wanted - digits, u'0'));
    return text;
}

// Reads the display text back from the model, which is what lines() prints for each cell.
QString shown(const CellModel& grid, int col, int row)
{
    return grid.data(grid.cellIndex(col, row), Qt::DisplayRole).toString();
}

// Rows and columns count from 1; each grid row becomes one line with its cells joined by tabs, so
// lines() passes the row and column counts of each grid.
void appendRows(QStringList& lines, const CellModel& grid, int rows, int cols)
{
    for (int row = 1; row <= rows; ++row) {
        QStringList cells;
        for (int col = 1; col <= cols; ++col)
            cells << shown(grid, col, row);
        lines << cells.join(u'\t');
    }
}

void writeRace(CellModel& races, int block, const PastRace& r)
{
    // Block k takes rows 4k-3 to 4k, so block 1 fills rows 1 to 4 and block 5 rows 17 to 20, the
    // twenty rows sp_clear empties; column 1 is never written.
    const int line1 = 4 * block - 3;
    const int line2 = line1 + 1;
    const int line3 = line1 + 2;
    const int line4 = line1 + 3;

    SetCellText(races, 2, line1, r.date);
    SetCellText(races, 3, line1, r.raceClass);
    SetCellText(races, 4, line1, r.jockey);
    SetCellText(races, 5, line1, r.runners + u"頭"_s);
    SetCellText(races, 6, line1, r.prediction);
    SetCellText(races, 7, line1, r.popular ? r.popularity + u"番人気"_s : QString());
    races.setForeColor(7, line1, r.popularityColor);
    SetCellText(races, 8, line1, r.rival);

    SetCellText(races, 2, line2, r.venue + u' ' + r.surface + r.distance);
    // This overrides the block colour sp_clear restored on this cell, which is why sp_clear must
    // run before each new horse.
    races.setBackColor(2, line2, r.turf ? kTurfGreen : kOtherGrey);
    SetCellText(races, 3, line2, r.shortName);
    SetCellText(races, 4, line2, r.apprentice);
    SetCellText(races, 5, line2, r.frame + u"枠 "_s + r.number + u"番"_s);
    SetCellText(races, 6, line2, QString());
    // Result parts are written only for a race with a popularity; otherwise their cells keep the
    // empty text sp_clear left.
    if (r.popular) {
        SetCellText(races, 7, line2, r.finish);
        races.setForeColor(7, line2, r.finishColor);
        SetCellText(races, 8, line2, r.pace + u' ' + r.corners + u"  "_s + r.position);
    }

    SetCellText(races, 2, line3, r.course + u"  "_s + r.raceNumber + u'R');
    SetCellText(races, 3, line3, r.weight + u"kg"_s);
    SetCellText(races, 4, line3, r.trainer);
    SetCellText(races, 5, line3, r.condition);
    SetCellText(races, 6, line3, r.training);
    if (r.popular) {
        SetCellText(races, 7, line3, u"着差　"_s + r.margin);
        SetCellText(races, 8, line3, r.time);
    }

    SetCellText(races, 2, line4, r.weather + u"･"_s + r.going);
    SetCellText(races, 3, line4, r.bodyWeight + u"  "_s + r.weightChange);
    SetCellText(races, 4, line4, r.blinkers);
    if (r.popular) {
        SetCellText(races, 5, line4, r.odds + u"倍"_s);
        races.setForeColor(5, line4, r.oddsColor);
        SetCellText(races, 7, line4, u"ﾀｲﾑ差 "_s + r.timeBehind + u"秒"_s);
        races.setForeColor(7, line4, r.timeBehindColor);
        SetCellText(races, 8, line4, r.firstFurlongs + u'-' + r.lastFurlongs);
        races.setForeColor(8, line4, r.lastFurlongsColor);
    }
}

// A runner button's face (background) and caption (text) colours.
struct FrameColors
{
    ColorRef face;
    ColorRef caption;
};

FrameColors frameColors(const QString& wakban)
{
    static const FrameColors frames[8] = {
        {RGB(255, 255, 255), RGB(0, 0, 0)}, {RGB(0, 0, 0), RGB(255, 255, 255)},   {RGB(255, 0, 0), RGB(0, 0, 0)},
        {RGB(0, 0, 255), RGB(255, 255, 255)}, {RGB(255, 255, 0), RGB(0, 0, 0)},   {RGB(0, 255, 0), RGB(0, 0, 0)},
        {RGB(255, 128, 0), RGB(0, 0, 0)},   {RGB(255, 0, 255), RGB(0, 0, 0)},
    };
    double frame = 0;
    // The frame must read as a whole number from 1 to 8 to index the table; a value such as "9" or
    // "1.5" falls back to the plain button background with a black caption.
    if (ReadsAsNumber(wakban, &frame) && frame >= 1 && frame <= 8 && frame == std::floor(frame))
        return frames[int(frame) - 1];
    return {kButtonCellBack, kBlack};
}

} // namespace

QString ChgSei(const QString& record)
{
    // Zero is judged on the leading number of the whole string, so an all-zero record gives the
    // empty text rather than four zeros.
    if (number(record) == 0)
        return {};
    // Two digits per count in 8 characters, three in 12; halves round to even as the
    // classic integer conversion does.
    const int n = int(std::nearbyint(record.size() / 4.0));
    // Trace: "01020304" has n = 2 and gives "  1.  2.  3.  4"; the 12-character "005003002010" has
    // n = 3 and gives "  5.  3.  2. 10".
    QStringList counts;
    for (int k = 0; k < 4; ++k)
        counts << FormatNumber(number(record.mid(n * k, n)), u"0").rightJustified(3, u' ');
    return counts.join(u'.');
}

QString moji_renketsu(const QString& a, const QString& b, const QString& c)
{
    QString joined = a;
    // b and c are skipped only when empty, while the text joined so far counts as blank when it
    // trims to nothing: a blank a is replaced by b instead of joined, so "  ", "X", "Y" gives
    // "X-Y".
    for (const QString* part : {&b, &c}) {
        if (part->isEmpty())
            continue;
        joined = TrimSpaces(joined).isEmpty() ? *part : joined + u'-' + *part;
    }
    return joined;
}

PastRace DescribePastRace(const KAKOREC& r)
{
    PastRace d;
    // A popularity reading 0 means the horse had none; writeRace then leaves all result parts out.
    d.popular = number(r.ninki) != 0;
    const double finish = number(r.CYAKJUN);
    const double timesa = number(r.timesa);

    // The stored yyyymmdd is cut into three parts: "20011222" becomes "2001.12.22".
    d.date = r.date.mid(0, 4) + u'.' + r.date.mid(4, 2) + u'.' + r.date.mid(6, 2);
    d.raceClass = code(u"GRADE"_s, r.grade) + code(u"UJYOKEN"_s, r.JYOKEN1) + r.BEBAHN;
    d.jockey = r.BKISYU;
    d.runners = r.TOSU;
    d.prediction = code(u"YOSOU"_s, r.BYOSO);
    d.popularity = formatted(r.ninki, u"##");
    // Below 3 means the first or second favourite.
    d.popularityColor = number(r.ninki) < 3 ? kBlue : kBlack;
    // The winner's line names the runner-up, in brackets; any other line the winner.
    const QString rival = TrimSpaces(r.BM1OR2);
    d.rival = finish == 1 ? u"（"_s + rival + u"）"_s : rival;

    d.venue = code(u"BASYO"_s, r.RACECD.left(2));
    d.surface = code(u"SIBADA"_s, r.SHIBADA);
    d.distance = r.KYORI;
    d.turf = r.SHIBADA == u"1";
    d.shortName = r.TOKU7;
    d.apprentice = code(u"MINARAI"_s, r.MINARAI);
    d.frame = r.WAKBAN;
    d.number = formatted(r.umaban, u"##");
    d.finish = code(u"KAKUJYUN"_s, r.CYAKJUN) + code(u"CYAKUFUKA"_s, r.CYAKFUK);
    // Finishing positions 1 and 2 show in blue.
    d.finishColor = finish < 3 ? kBlue : kBlack;
    d.pace = code(u"PACE"_s, r.pace);
    d.corners = QStringList{code(u"TJ1"_s, r.TUKA1), code(u"TJ1"_s, r.TUKA2), code(u"TJ1"_s, r.TUKA3),
                            code(u"TJ1"_s, r.TUKA4)}
                    .join(u'-');
    d.position = code(u"ICHI4"_s, r.ITID4);

    d.course = moji_renketsu(code(u"SAYUU"_s, r.USA), code(u"CORCE"_s, r.COUrsE), code(u"NAIGAI"_s, r.UTISOTO));
    // Characters 11 and 12 of the race code hold the race number, so "05" shows as 5.
    d.raceNumber = FormatNumber(number(r.RACECD.mid(10, 2)), u"0");
    // kinryo is in tenths of a kilogram: "570" gives 57.0, and "095" gives 09.5 because the
    // pattern keeps two integer digits.
    d.weight = zeroPadded(number(r.kinryo) / 10, u"00.0");
    d.trainer = r.BKYUSYA;
    d.condition = code(u"JFUKA1"_s, r.JYOHUK1);
    d.training = code(u"CHOKYOU"_s, r.TKYAJIR);
    d.margin = moji_renketsu(formatted(r.CYAKUS1, u"##"), code(u"CYAKUSA2"_s, r.CYAKUS2), QString());
    // KTIME is minutes, seconds and tenths by position: "1345" becomes 1分34秒5.
    d.time = r.KTIME.mid(0, 1) + u"分"_s + r.KTIME.mid(1, 2) + u"秒"_s + r.KTIME.mid(3, 1);

    d.weather = code(u"TENKI"_s, r.TENKI);
    d.going = code(u"BABA"_s, r.baba);
    d.bodyWeight = r.BATAI;
    d.weightChange = r.ZOUGEN;
    d.blinkers = code(u"BRINKER"_s, r.BLINK);
    d.odds = formatted(r.odds, u"###0.0", 10);
    // Odds are in tenths, so under 100 means odds under 10.0; a stored 99999 (no odds) stays
    // black.
    d.oddsColor = number(r.odds) < 100 ? kRed : kBlack;
    d.timeBehind = formatted(r.timesa, u"#0.0", 10);
    // A clear win (more than 0.4 s) or a close defeat (less than 0.3 s) stands out.
    const bool notable = (finish == 1 && timesa > 4) || (finish > 1 && timesa < 3);
    d.timeBehindColor = notable ? kMagenta : kBlack;
    d.firstFurlongs = formatted(r.UZENH3, u"#0.0", 10);
    d.lastFurlongs = formatted(r.UKOUH3, u"#0.0", 10);
    // In tenths of a second: last three furlongs under 35.0 s show in red.
    d.lastFurlongsColor = number(r.UKOUH3) < 350 ? kRed : kBlack;
    return d;
}

void sp_clear(CellModel& profile, CellModel& races)
{
    // Row 4k-2, column 2 is block k's venue cell, which writeRace recolours by surface; restoring
    // it here keeps a block without a race from showing the previous horse's surface colour.
    for (int block = 1; block <= kPastRaces; ++block)
        races.setBackColor(2, 4 * block - 2, BlockColor(block));
    // Only the even columns of rows 1 to 3 are emptied: those are the value cells spset1 fills.
    for (int col = 2; col <= 8; col += 2) {
        for (int row = 1; row <= 3; ++row)
            SetCellText(profile, col, row, QString());
    }
    ClearCells(races, 2, 8, 1, 20);
}

void spset1(CellModel& profile, const UREC& horse)
{
    SetCellText(profile, 2, 1,
                formatted(horse.NENREI, u"##") + u"歳　"_s + GetCodeName(u"SEIBETSU"_s, horse.SEIBET));
    SetCellText(profile, 2, 2, horse.SEINEN);
    SetCellText(profile, 2, 3, GetCodeName(u"KECODE"_s, horse.KEIROCD));
    // Prize money in units of ten thousand yen.
    SetCellText(profile, 4, 1, formatted(horse.SYOKIN, u"###,###,##0", 10000));
    // A stored 15000000 yen shows as 1,500.
    SetCellText(profile, 4, 2, formatted(horse.SSYOKIN, u"###,###,##0", 10000));
    SetCellText(profile, 4, 3, formatted(horse.HUKASYO, u"###,###,##0", 10000));
    SetCellText(profile, 6, 1, horse.MNAME);
    SetCellText(profile, 6, 2, horse.MFNAME);
    SetCellText(profile, 6, 3, horse.MMNAME);
    SetCellText(profile, 8, 1, horse.fname);
    SetCellText(profile, 8, 2, horse.banusi);
    SetCellText(profile, 8, 3, horse.SEISAN);
}

void spset_total(CellModel& totals, const UREC& horse)
{
    // Each count is padded to three digits, so the four make a 12-character record that ChgSei
    // splits with n = 3: 5, 3, 2, 10 give "005003002010".
    const auto counts = [](int a, int b, int c, int d) {
        QString text;
        for (int n : {a, b, c, d})
            text += zeroPadded(n, u"000");
        return text;
    };
    SetCellText(totals, 2, 1, ChgSei(counts(horse.STOTAL1, horse.STOTAL2, horse.STOTAL3, horse.STOTAL4)));
    SetCellText(totals, 2, 2, ChgSei(counts(horse.TNIGE, horse.TSENKO, horse.TSASI, horse.TOIKOM)));
    // Rows 3 to 20: turf (or the single value) and dirt, by row; an empty dirt entry is a "－" row.
    const struct
    {
        const QString* turf;
        const QString* dirt;
    } rows[18] = {
        {&horse.SRTOTAL, &horse.DRTOTAL}, {&horse.SLTOTAL, &horse.DLTOTAL}, {&horse.TTOTAL, nullptr},
        {&horse.HTOTAL, nullptr},         {&horse.MARUTIT, nullptr},        {&horse.KORYUT, nullptr},
        {&horse.SRYO, &horse.DRYO},       {&horse.SYAYA, &horse.DYAYA},     {&horse.SOMO, &horse.DOMO},
        {&horse.SHURYO, &horse.DHURYO},   {&horse.SK10, &horse.DK10},       {&horse.SK12, &horse.DK12},
        {&horse.SK14, &horse.DK14},       {&horse.SK16, &horse.DK16},       {&horse.SK18, &horse.DK18},
        {&horse.SK20, &horse.DK20},       {&horse.SK22, &horse.DK22},       {&horse.SK36, &horse.DK36},
    };
    for (int row = 3; row <= 20; ++row) {
        // The table is indexed by row - 3, so its order is the grid's row order from 3 to 20; rows
        // without a dirt entry leave column 3 unwritten.
        const auto& r = rows[row - 3];
        SetCellText(totals, 2, row, ChgSei(*r.turf));
        if (r.dirt)
            SetCellText(totals, 3, row, ChgSei(*r.dirt));
    }
}

void spset2(CellModel& races, const UREC& horse)
{
    for (int block = 1; block <= kPastRaces; ++block) {
        const KAKOREC& race = horse.KAKO[std::size_t(block - 1)];
        // A race code that trims to nothing marks an unused slot, whose block keeps the empty
        // cells sp_clear left; KAKO[0], the newest race, goes to block 1.
        if (!TrimSpaces(race.RACECD).isEmpty())
            writeRace(races, block, DescribePastRace(race));
    }
}

QString spset3(CellModel& training, const QString& horseCode)
{
    db::Snapshot entry;
    // An empty code runs no query.
    if (!horseCode.isEmpty())
        entry = gDb->snapshot(u"SELECT * FROM W_DEN2 WHERE UMACD = ?"_s, {horseCode});
    if (entry.eof()) {
        ClearCells(training, 1, 16, 1, 3);
        return {};
    }
    const auto text = [&entry](const QString& column, int line) {
        return entry.field(column + QString::number(line)).toString();
    };
    // The array order is the grid's column order: its 13 names fill columns 3 to 15, leaving
    // column 16 for the training arrow.
    static const char16_t* const trimmedColumns[] = {u"TKNEGAHI", u"TKBASYO", u"TKCOURSE", u"TKBABA", u"TK8F",
                                                     u"TK7F",     u"TK6F",    u"TK5F",     u"TK4F",   u"TK3F",
                                                     u"TK1F",     u"TKNANBU", u"TKASIRO"};
    for (int line = 1; line <= 3; ++line) {
        SetCellText(training, 1, line, TrimSpaces(text(u"TKKSKYCD"_s, line)));
        const QString mark = text(u"tkkflg"_s, line);
        SetCellText(training, 2, line, mark == u"0" ? u"前回"_s : mark == u"1" ? u"追切"_s : QString());
        int col = 3;
        for (const char16_t* column : trimmedColumns)
            SetCellText(training, col++, line, TrimSpaces(text(QString::fromUtf16(column), line)));
        SetCellText(training, 16, line, GetCodeName(u"CHOKYOU"_s, text(u"TKYAJIR"_s, line)));
    }
    // The comment is read from the same single row as the training lines.
    return entry.field(u"TKA"_s).toString();
}

void SetRunnerButtons(CellModel& buttons, const RaceSelection& race)
{
    RedrawSuspender quiet(buttons);
    // Captions stop at kRunnerButtons even when the card shows more runners; buttons past the
    // count keep their locked, uncaptioned state.
    for (int n = 1; n <= std::min(race.shownRunners, kRunnerButtons); ++n) {
        buttons.setButtonText(n, 1, QString::number(n));
        UnlockCells(buttons, n, n, 1, 1);
    }
    sp_set_siji(buttons, race.race.code());
}

void sp_set_siji(CellModel& buttons, const QString& raceCode)
{
    RedrawSuspender quiet(buttons);
    db::Snapshot runners = gDb->snapshot(u"SELECT WAKBAN FROM Q_出馬表 WHERE RACECD = ? ORDER BY umaban"_s, {raceCode});
    // The k-th row by horse number colours button k, up to kRunnerButtons and independent of how
    // many buttons SetRunnerButtons captioned; a race with fewer rows leaves the remaining
    // buttons' colours as they were.
    for (int k = 1; !runners.eof() && k <= kRunnerButtons; runners.moveNext(), ++k) {
        const FrameColors colors = frameColors(runners.field(0).toString());
        buttons.setButtonColor(k, 1, colors.face);
        buttons.setButtonTextColor(k, 1, colors.caption);
    }
}

HorseView::HorseView(CellModel& profile, CellModel& training, CellModel& races, CellModel& totals)
    : m_profile(profile)
    , m_training(training)
    , m_races(races)
    , m_totals(totals)
{
}

void HorseView::read_uma(const RaceSelection& runner)
{
    const QString horseCode = runner.chosenHorse();
    // READ_UREC runs before any grid is touched, so if it throws db::Error the grids still show
    // the previous horse.
    m_name = READ_UREC(m_record, horseCode);
    RedrawSuspender quietProfile(m_profile);
    RedrawSuspender quietRaces(m_races);
    RedrawSuspender quietTotals(m_totals);
    RedrawSuspender quietTraining(m_training);
    // Clearing first is required: spset2 writes only blocks that have a race, and the venue cells
    // need their block colours back.
    sp_clear(m_profile, m_races);
    spset1(m_profile, m_record);
    spset_total(m_totals, m_record);
    spset2(m_races, m_record);
    m_comment = spset3(m_training, horseCode);
}

QStringList HorseView::lines() const
{
    // The name, then an empty line before each grid; the comment follows the training rows
    // directly, without an empty line.
    QStringList lines{m_name, QString()};
    appendRows(lines, m_profile, 3, 8);
    lines << QString();
    appendRows(lines, m_totals, 20, 3);
    lines << QString();
    appendRows(lines, m_races, 20, 8);
    lines << QString();
    appendRows(lines, m_training, 3, 16);
    lines << m_comment;
    return lines;
}

} // namespace rfpro
