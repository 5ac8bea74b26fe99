// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/racecard.h"

#include "codes/codenames.h"
#include "db/store.h"
#include "rating/custom.h"
#include "selection/meetingday.h"
#include "theory/adopted.h"
#include "theory/theorystore.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/cellformat.h"

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

constexpr ColorRef kBlack = RGB(0, 0, 0);
constexpr ColorRef kWhite = RGB(255, 255, 255);
// NameColumnShowsSires compares the title against this text, so any other title, including an
// empty one, counts as showing sires.
const QString kHorseTitle = u"馬名"_s;
const QString kSireTitle = u"種牡馬"_s;

QString text(const db::Snapshot& row, const QString& column)
{
    return row.field(column).toString();
}

QString trimmed(const db::Snapshot& row, const QString& column)
{
    return TrimSpaces(text(row, column));
}

// A small code such as a bracket or a sex as a number; -1 when it is not one.
int codeNumber(const QString& code)
{
    // ReadsAsNumber fills value, and the cast drops any fraction, so "3.7" gives 3.
    double value = 0;
    return ReadsAsNumber(code, &value) ? int(value) : -1;
}

struct CellColors
{
    ColorRef back;
    ColorRef fore;
};

// Brackets 1 to 8 index the table at n - 1, so bracket "4" gives white text on blue. Any other
// code, including an empty or non-numeric one (-1), gives black on the neutral background.
CellColors bracketColors(const QString& wakban)
{
    static const CellColors brackets[8] = {
        {kWhite, kBlack},           {kBlack, kWhite},           {RGB(255, 0, 0), kBlack}, {RGB(0, 0, 255), kWhite},
        {RGB(255, 255, 0), kBlack}, {RGB(0, 255, 0), kBlack},   {RGB(255, 128, 0), kBlack},
        {RGB(255, 0, 255), kBlack},
    };
    const int n = codeNumber(wakban);
    return n >= 1 && n <= 8 ? brackets[n - 1] : CellColors{kNeutralBack, kBlack};
}

// Codes 0, 1 and 2 colour the age cell blue, red or yellow. RaceCardToolTip reads these exact
// colours back to name the sex, so a colour changed here must change there too. Other codes leave
// the cell as ClearRaceCard coloured it.
void paintSex(CellModel& card, int row, const QString& seibet)
{
    switch (codeNumber(seibet)) {
    case 0:
        card.setBackColor(kAgeCol, row, RGB(0, 0, 255));
        card.setForeColor(kAgeCol, row, kWhite);
        break;
    case 1:
        card.setBackColor(kAgeCol, row, RGB(255, 0, 0));
        card.setForeColor(kAgeCol, row, kWhite);
        break;
    case 2:
        card.setBackColor(kAgeCol, row, RGB(255, 255, 0));
        card.setForeColor(kAgeCol, row, kBlack);
        break;
    default:
        break;
    }
}

// The style is compared after trimming. An unknown or empty style gets the neutral background, so
// the style cell is recoloured on every fill.
ColorRef runningStyleColor(const QString& style)
{
    if (style == u"逃")
        return RGB(0, 255, 255);
    if (style == u"先")
        return RGB(128, 255, 128);
    if (style == u"差")
        return RGB(255, 255, 128);
    if (style == u"追")
        return RGB(255, 0, 0);
    return kNeutralBack;
}

// The user's level of an entry as the colour of its name cell; levels outside 1 to 4 leave it.
void paintLevel(CellModel& card, int col, int row, int kind, const QString& code)
{
    // kKeepColor leaves the colour that ClearRaceCard gave the row.
    const ColorRef color = LevelColor(Get_Kisyu_Level(kind, code));
    if (color != kKeepColor)
        card.setBackColor(col, row, color);
}

// Takes the first non-empty code of TKYAJIR3, then TKYAJIR2, then TKYAJIR1, and names it through
// the CHOKYOU code table. When all three are empty, it asks GetCodeName with an empty code.
QString trainingEvaluation(const db::Snapshot& runner)
{
    for (const QString& column : {u"TKYAJIR3"_s, u"TKYAJIR2"_s, u"TKYAJIR1"_s}) {
        const QString code = trimmed(runner, column);
        if (!code.isEmpty())
            return GetCodeName(u"CHOKYOU"_s, code);
    }
    return GetCodeName(u"CHOKYOU"_s, QString());
}

// Date, venue and race number under which the odds download stores a race's real odds.
struct OddsKeys
{
    QString ymd;
    QString basyo;
    int rno = 0;
};

// Writes the runner at the snapshot's current record into ROW. This covers the visible columns 2
// to 18 with their colours, and the hidden key columns 41 to 49 that SwitchNameColumn,
// CustomisationTarget and the tooltips read back.
void writeRunner(CellModel& card, int row, const db::Snapshot& runner, const OddsKeys& keys, bool sires)
{
    const int umaban = runner.field(u"umaban"_s).toInt();
    const CellColors bracket = bracketColors(trimmed(runner, u"WAKBAN"_s));
    ColorCells(card, kUmabanCol, kUmabanCol, row, row, bracket.fore, bracket.back);
    SetCellText(card, kUmabanCol, row, FormatNumber(umaban, u"#0"));

    const QString horseCode = trimmed(runner, u"UMACD"_s);
    const QString sireCode = trimmed(runner, u"SYUBOCD"_s);
    // The sire's name and code are kept in the hidden columns whichever names column 3 shows, so
    // SwitchNameColumn can flip without reading the store again.
    const QString sireName = TrimSpaces(NullToSpace(runner.field(u"fname"_s)));
    // Level kinds: 1 horse, 2 jockey, 3 trainer, 4 sire. These are the same numbers that
    // SwitchNameColumn and CustomisationTarget pass.
    if (sires) {
        SetCellText(card, kNameCol, row, sireName);
        paintLevel(card, kNameCol, row, 4, sireCode);
    } else {
        SetCellText(card, kNameCol, row, trimmed(runner, u"KBAMEI"_s));
        paintLevel(card, kNameCol, row, 1, horseCode);
    }

    // The weight is kinryo's leading number divided by 10, so a stored "570" shows as "57.0".
    SetCellText(card, kWeightCol, row, FormatNumber(LeadingNumber(text(runner, u"kinryo"_s)) / 10, u"#0.0"));
    const QString jockeyCode = trimmed(runner, u"BKISYCD"_s);
    SetCellText(card, kJockeyCol, row, trimmed(runner, u"BKISYU"_s));
    paintLevel(card, kJockeyCol, row, 2, jockeyCode);
    const QString trainerCode = trimmed(runner, u"BKYUSCD"_s);
    SetCellText(card, kTrainerCol, row, trimmed(runner, u"BKYUSYA"_s));
    paintLevel(card, kTrainerCol, row, 3, trainerCode);

    SetCellText(card, kAgeCol, row, trimmed(runner, u"NENREI"_s));
    paintSex(card, row, trimmed(runner, u"SEIBET"_s));
    SetCellText(card, kRotationCol, row, FormatNumber(runner.field(u"ROTE"_s).toDouble(), u"#"));
    SetCellText(card, kTrainingCol, row, trainingEvaluation(runner));
    const QString style = NullToSpace(runner.field(u"kyakusitsu"_s));
    SetCellText(card, kStyleCol, row, style);
    card.setBackColor(kStyleCol, row, runningStyleColor(TrimSpaces(style)));

    SetCellText(card, kBaseIndexCol, row, FormatNumber(runner.field(u"基準指数"_s).toDouble(), u"0.0"));
    // Fields 加算1 to 加算4 go to columns 12 to 15 (kFirstAdditionCol - 1 + n).
    for (int n = 1; n <= 4; ++n)
        SetCellText(card, kFirstAdditionCol - 1 + n, row, FormatNumber(runner.field(u"加算"_s + QString::number(n)).toDouble(), u"#"));
    // Written with 15 significant digits rather than a format pattern, so a total of 12.5 shows as
    // "12.5".
    SetCellText(card, kTotalCol, row, QString::number(runner.field(u"総合率"_s).toDouble(), 'g', 15));

    // The predicted odds are written twice: visibly in column 17 and as a key in column 46.
    const auto predicted = float(runner.field(u"odds"_s).toDouble());
    SetCellText(card, kPredictedCol, row, FormatNumber(predicted, u"0.0"));
    SpreadCellsColorOdds(card, kPredictedCol, row, predicted);
    // With no stored odds GetTanOdds gives 0, which OddsBandColor paints neutral.
    const float real = GetTanOdds(keys.ymd, keys.basyo, keys.rno, umaban);
    SetCellText(card, kRealOddsCol, row, FormatNumber(real, u"0.0"));
    SpreadCellsColorOdds(card, kRealOddsCol, row, real);

    SetCellText(card, kHorseCodeCol, row, horseCode);
    SetCellText(card, kHorseNameCol, row, trimmed(runner, u"KBAMEI"_s));
    SetCellText(card, kSireNameCol, row, sireName);
    SetCellText(card, kJockeyNameCol, row, trimmed(runner, u"BKISYU"_s));
    SetCellText(card, kTrainerNameCol, row, trimmed(runner, u"BKYUSYA"_s));
    SetCellText(card, kPredictedOddsCol, row, FormatNumber(predicted, u"0.0"));
    SetCellText(card, kJockeyCodeCol, row, jockeyCode);
    SetCellText(card, kTrainerCodeCol, row, trainerCode);
    SetCellText(card, kSireCodeCol, row, sireCode);
}

QString titleOf(const CellModel& card)
{
    // The title cell may be a button or plain text; either way its text decides which names column
    // 3 shows.
    return card.isButton(kNameCol, 1) ? card.buttonText(kNameCol, 1) : card.text(kNameCol, 1);
}

} // namespace

RaceHeader Read_DEN1(const ChosenRace& chosen)
{
    RaceHeader header;
    db::Snapshot race = gDb->snapshot(u"SELECT * FROM W_DEN1 WHERE RACECD = ?"_s, {chosen.code()});
    if (!race.eof()) {
        header.start = text(race, u"HASOU"_s);
        const QString gradeCode = text(race, u"grade"_s);
        // Grade codes 0, 1 and 2 become ＧⅠ, ＧⅡ and ＧⅢ. Any other code adds no grade, which leaves
        // two spaces between the distance and TOKU15 in the first line.
        const QString grade = gradeCode == u"0" ? u"ＧⅠ"_s
                            : gradeCode == u"1" ? u"ＧⅡ"_s
                            : gradeCode == u"2" ? u"ＧⅢ"_s
                                                : QString();
        header.lines[0] = GetCodeName(u"SIBADA"_s, text(race, u"SHIBADA"_s)) + text(race, u"KYORI"_s) + u' ' + grade
                        + u' ' + text(race, u"TOKU15"_s);
        header.lines[1] = GetCodeName(u"JYOKEN1"_s, text(race, u"JYONS"_s)) + u' '
                        + GetCodeName(u"JYOKEN2"_s, text(race, u"JYOKEN1"_s)) + u' ' + text(race, u"BEBAHN"_s);
        header.lines[2] = u"予想ペース　"_s + GetCodeName(u"YPACE"_s, text(race, u"pace"_s));
        header.classCode = text(race, u"JYOKEN1"_s);
        header.pattern = text(race, u"パターン"_s);
    }
    // Without a prefix there is no venue to count, and venueRaceCountLess3 stays 0.
    if (chosen.prefix.isEmpty())
        return header;
    // Counts the venue's races by the code range prefix + "01" to prefix + "12", compared as text.
    // With 12 races stored, the field becomes 9.
    db::Snapshot count = gDb->snapshot(u"SELECT count(*) AS cnt FROM W_DEN1 WHERE RACECD >= ? AND RACECD <= ?"_s,
                                       {QString(chosen.prefix + u"01"_s), QString(chosen.prefix + u"12"_s)});
    if (!count.eof())
        header.venueRaceCountLess3 = count.field(u"cnt"_s).toInt() - 3;
    return header;
}

void ClearRaceCard(CellModel& card)
{
    RedrawSuspender quiet(card);
    // Every cell read-only and every detail button dead until its runner is written.
    LockCells(card, 1, 50, 1, 50);
    // Columns 2 to 10 become black on neutral, 11 to 15 white on dark blue, and 16 to 50 black on
    // neutral. Rows left without a runner keep these colours.
    ColorCells(card, kUmabanCol, kStyleCol, kCardFirstRunnerRow, kCardLastRunnerRow, kBlack, kNeutralBack);
    ColorCells(card, kBaseIndexCol, kFirstAdditionCol + 3, kCardFirstRunnerRow, kCardLastRunnerRow, kWhite, RGB(0, 0, 64));
    ColorCells(card, kTotalCol, 50, kCardFirstRunnerRow, kCardLastRunnerRow, kBlack, kNeutralBack);
}

RaceSelection sp_set(CellModel& card, const ChosenRace& chosen, bool blind)
{
    // The suspender covers the clear and the fill together, so the card is redrawn once, after the
    // fill.
    RedrawSuspender quiet(card);
    ClearRaceCard(card);

    RaceSelection shown{chosen, {}, 0, 0};
    const QString code = chosen.code();
    OddsKeys keys;
    db::Snapshot race = gDb->snapshot(u"SELECT ne, ga, hi, basyo, RACE FROM W_DEN1 WHERE RACECD = ?"_s, {code});
    if (!race.eof()) {
        // yyyymmdd from ne, ga and hi, zero-padded to 4, 2 and 2 digits, so month 3 becomes "03".
        // It must match the ymd key the odds download stored.
        keys.ymd = QString::number(race.field(u"ne"_s).toInt()).rightJustified(4, u'0')
                 + QString::number(race.field(u"ga"_s).toInt()).rightJustified(2, u'0')
                 + QString::number(race.field(u"hi"_s).toInt()).rightJustified(2, u'0');
        keys.basyo = text(race, u"basyo"_s);
        keys.rno = int(LeadingNumber(text(race, u"RACE"_s)));
    }

    // The horse codes come from ReadHorseCodes, not from the rows written, so they do not shrink
    // when blind limits the rows.
    shown.horses = ReadHorseCodes(code);

    const bool sires = NameColumnShowsSires(card);
    db::Snapshot runners =
        gDb->snapshot(u"SELECT * FROM Q_出馬表 WHERE RACECD = ? ORDER BY 総合率 DESC, umaban"_s, {code});
    // Stops at row 19 as well as at the last runner, so at most 18 runners show. While blind, the
    // break stops the fill after seven.
    for (int row = kCardFirstRunnerRow; !runners.eof() && row <= kCardLastRunnerRow; runners.moveNext(), ++row) {
        if (blind && shown.shownRunners >= kBlindRunners)
            break;
        // Only rows with a runner get a live detail button; the others stay locked from
        // ClearRaceCard.
        UnlockCells(card, kDetailCol, kDetailCol, row, row);
        writeRunner(card, row, runners, keys, sires);
        ++shown.shownRunners;
    }
    // Must follow the fill: WriteMyIndex reads each shown row's horse number back from column 2.
    WriteMyIndex(card, code, shown.shownRunners);
    return shown;
}

void WriteMyIndex(CellModel& card, const QString& raceCode, int shownRunners)
{
    // The column is hidden while the standard theory is adopted. Otherwise each shown row looks up
    // its horse number in the theory's values.
    const theory::AdoptedRace adopted = theory::ReadAdoptedRace(raceCode);
    const bool show = adopted.theory != QStringView(theory::kStandardName);
    card.setColumnHidden(kMyIndexCol, !show);
    if (!show)
        return;
    for (int row = kCardFirstRunnerRow; row < kCardFirstRunnerRow + shownRunners; ++row) {
        const int umaban = card.text(kUmabanCol, row).toInt();
        const auto value = adopted.values.find(umaban);
        // Values of very different sizes come from the user's weights: four significant digits
        // read at a glance in the column's width.
        SetCellText(card, kMyIndexCol, row,
                    value == adopted.values.end() ? u"計算不可"_s : QString::number(value->second, 'g', 4));
    }
}

QString AdoptionCardCaption()
{
    const theory::Adoption adopted = theory::AdoptedTheory();
    return theory::AdoptionCaption(adopted.theory, adopted.shape);
}

float GetTanOdds(const QString& ymd, const QString& basyo, int rno, int umaban)
{
    // Only odds with kaisu = 1 are read, matched by date text, venue, race number and horse
    // number.
    db::Snapshot odds = gDb->snapshot(
        u"SELECT odds FROM K_odds WHERE kaisu = 1 AND ymd = ? AND basyo = ? AND rno = ? AND umaban = ?"_s,
        {ymd, basyo, rno, umaban});
    return odds.eof() ? 0.0f : float(odds.field(0).toDouble());
}

// Bands by exclusive upper bound: below 3 cyan, 3 to under 5 light green, 5 to under 10 light
// yellow, 10 to under 20 orange, 20 and above red. Zero or negative (no odds) gives neutral.
ColorRef OddsBandColor(float odds)
{
    if (odds <= 0)
        return kNeutralBack;
    if (odds < 3)
        return RGB(0, 255, 255);
    if (odds < 5)
        return RGB(128, 255, 128);
    if (odds < 10)
        return RGB(255, 255, 128);
    if (odds < 20)
        return RGB(255, 128, 0);
    return RGB(255, 0, 0);
}

void SpreadCellsColorOdds(CellModel& card, int col, int row, float odds)
{
    // The current cell ends on the last odds cell painted.
    card.setCurrentCell(col, row);
    card.setBackColor(col, row, OddsBandColor(odds));
}

ColorRef LevelColor(int level)
{
    switch (level) {
    case 1:
        return RGB(0, 255, 255);
    case 2:
        return RGB(128, 255, 128);
    case 3:
        return RGB(255, 255, 128);
    case 4:
        return RGB(255, 0, 255);
    default:
        return kKeepColor;
    }
}

bool NameColumnShowsSires(const CellModel& card)
{
    return titleOf(card) != kHorseTitle;
}

// Rewrites column 3 from the hidden name and code columns rather than the store, so it relies on a
// card that sp_set filled. Unlike paintLevel, a row without a code or a level without a colour is
// reset to neutral, not left as it was.
void SwitchNameColumn(CellModel& card)
{
    RedrawSuspender quiet(card);
    const bool toSires = !NameColumnShowsSires(card);
    const QString title = toSires ? kSireTitle : kHorseTitle;
    // Both the cell text and the button text change, because titleOf reads the button text
    // whenever the cell is a button.
    SetCellText(card, kNameCol, 1, title);
    card.setButtonText(kNameCol, 1, title);
    const int nameCol = toSires ? kSireNameCol : kHorseNameCol;
    const int codeCol = toSires ? kSireCodeCol : kHorseCodeCol;
    for (int row = kCardFirstRunnerRow; row <= kCardLastRunnerRow; ++row) {
        SetCellText(card, kNameCol, row, TrimSpaces(card.text(nameCol, row)));
        const QString code = card.text(codeCol, row);
        // A row without a runner has no code to look up.
        const ColorRef color = code.isEmpty() ? kKeepColor : LevelColor(Get_Kisyu_Level(toSires ? 4 : 1, code));
        card.setBackColor(kNameCol, row, color == kKeepColor ? kNeutralBack : color);
    }
}

std::optional<MarkTarget> CustomisationTarget(CellModel& card, int col, int row)
{
    if (row < kCardFirstRunnerRow)
        return std::nullopt;
    MarkTarget target;
    int codeCol = 0;
    switch (col) {
    case kJockeyCol:
        target.kind = 2;
        codeCol = kJockeyCodeCol;
        break;
    case kTrainerCol:
        target.kind = 3;
        codeCol = kTrainerCodeCol;
        break;
    case kNameCol:
        // Uses the same kind numbers as writeRunner, following whatever column 3 currently shows.
        target.kind = NameColumnShowsSires(card) ? 4 : 1;
        codeCol = NameColumnShowsSires(card) ? kSireCodeCol : kHorseCodeCol;
        break;
    default:
        return std::nullopt;
    }
    target.code = card.text(codeCol, row);
    target.name = GetCellText(card, col, row);
    // An empty visible name means the row has no runner (or the sire has no name), so nothing
    // opens.
    if (target.name.isEmpty())
        return std::nullopt;
    return target;
}

void ApplyCustomisedLevel(CellModel& card, int col, int row, int level)
{
    // Level 0 resets the cell to neutral, and levels 1 to 4 paint their colour. Any other level
    // leaves the cell as it is.
    if (level == 0)
        card.setBackColor(col, row, kNeutralBack);
    else if (const ColorRef color = LevelColor(level); color != kKeepColor)
        card.setBackColor(col, row, color);
}

} // namespace rfpro
