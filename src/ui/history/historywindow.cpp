// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/historywindow.h"

#include "rating/ranking.h"

#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "history/historyreport.h"
#include "ui/forms/forms.h"
#include "ui/history/balancechart.h"
#include "ui/history/datefield.h"
#include "ui/history/racedetail.h"
#include "ui/history/shapeeditor.h"
#include "ui/history/texttable.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <set>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Pink marks the three cells of a bet type that hit in a race.
const QColor kHit(255, 214, 224);
// Background of every cell in the rows for the edited shape in the comparison table.
const QColor kEdited(255, 250, 205);
// Grey for a day with no settled race, and for a race that is neither settled nor cancelled.
const QColor kUnsettled(230, 230, 230);

// A row named by an odds pattern says what the patterns mean.
std::vector<TextRow> withPatternLegend(std::vector<TextRow> rows)
{
    // Only a row's first cell gets the tooltip, and only when its text starts with the pattern
    // word. Empty rows are skipped. The rows come in by value and go back out, so callers move
    // them through.
    for (TextRow& row : rows) {
        if (!row.empty() && row.front().text.startsWith(u"パターン"_s))
            row.front().toolTip = OddsPatternLegend();
    }
    return rows;
}

QTableView* makeTable(QWidget* parent, const QString& name, TextTableModel* model, bool sortable)
{
    // The view is owned by the parent. When it is sortable, the proxy between the model and the
    // view is owned by the view.
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    if (sortable) {
        auto* sorter = new TextTableSorter(view);
        sorter->setSourceModel(model);
        // Behind the proxy, the view's indexes are not the model's. This is why only unsortable
        // tables may be addressed with their model's own index().
        view->setModel(sorter);
        view->setSortingEnabled(true);
        view->sortByColumn(-1, Qt::AscendingOrder); // the groups' own order until a header is clicked
    } else {
        view->setModel(model);
    }
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels, whatever the contents.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    // Column widths from a sample of the rows: the day list of ten years has thousands.
    view->horizontalHeader()->setResizeContentsPrecision(200);
    return view;
}

void fitColumns(QTableView* view)
{
    // Each table is refitted after every setTable, because new contents change the widths.
    view->resizeColumnsToContents();
}

QString yyyymmdd(const QDate& date)
{
    // The same eight-digit form as the store's day keys and the saved range settings.
    return date.toString(u"yyyyMMdd"_s);
}

QString sizesText(int type, const BetShape& bet)
{
    // A first size of 0 means the bet type is not bought at all, whatever the other sizes hold.
    if (bet.sizes[0] == 0)
        return u"買わない"_s;
    QStringList parts;
    // Only the type's own number of lines is shown: sizes 1, 3 and 5 read "1×3×5", with the
    // last-four-races mark appended when it is set.
    for (int line = 0; line < LineCount(type); ++line)
        parts << QString::number(bet.sizes[std::size_t(line)]);
    return parts.join(u'×') + (bet.lastFourOnly ? u"（最終4R）"_s : QString());
}

} // namespace

frmSeiseki::frmSeiseki(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmSeiseki"_s);
    setWindowTitle(u"成績・収支"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Each table has its own model, owned by the dialog. The two race-count header tooltips
    // explain why their counts may differ.
    m_figures = new TextTableModel(this);
    m_figures->setHeaderToolTip(u"レース数"_s, u"買い目を買って払戻の確定したレースの数。払戻を待つレースは「未確定」、"
                                               "中止のレースは「中止」に数えます。"_s);
    m_ranks = new TextTableModel(this);
    m_ranks->setHeaderToolTip(u"レース数"_s, u"総合順位のある、払戻の確定したレースの数。新馬戦など買い目のないレースも"
                                             "数えます。"_s);
    m_compare = new TextTableModel(this);
    m_days = new TextTableModel(this);
    m_races = new TextTableModel(this);

    // The range and the grouping.
    DateFrom = new DateField(this);
    DateFrom->setObjectName(u"DateFrom"_s);
    DateTo = new DateField(this);
    DateTo->setObjectName(u"DateTo"_s);
    // Any date change refreshes everything. The date fields commit only finished typing, so a
    // half-typed date does not trigger a refresh.
    for (QDateEdit* edit : {DateFrom, DateTo})
        connect(edit, &QDateEdit::dateChanged, this, [this] { refresh(); });
    GroupBy = new QComboBox(this);
    GroupBy->setObjectName(u"GroupBy"_s);
    for (rfpro::Grouping g : kGroupings)
        GroupBy->addItem(GroupingLabel(g), GroupingKey(g));
    // The enum's value is used as the combo index, so the items added above must be in the enum's
    // order. An unknown or missing key falls back to grouping by type.
    const auto savedGrouping = GroupingFromKey(ReadSetting(u"History"_s, u"By"_s, QString()));
    GroupBy->setCurrentIndex(int(savedGrouping.value_or(rfpro::Grouping::Type)));
    // Connected after the saved index is set, so restoring the grouping does not regroup data that
    // has not been loaded yet.
    connect(GroupBy, &QComboBox::currentIndexChanged, this, [this] { regroup(); });
    auto* allDays = new QPushButton(u"全期間"_s, this);
    allDays->setObjectName(u"AllDays"_s);
    // Return in a date field takes the date typed; it must not press this button instead.
    allDays->setAutoDefault(false);
    connect(allDays, &QPushButton::clicked, this, [this] {
        // Does nothing before the store is open or when no day is recorded. The first and last
        // recorded days are taken as the earliest and latest.
        if (!m_store || m_recorded.isEmpty())
            return;
        // Both fields are silenced, so the two dates give a single refresh. A refresh between the
        // two setDate calls would check a half-changed range, which could be refused as backwards.
        const QSignalBlocker blockFrom(DateFrom);
        const QSignalBlocker blockTo(DateTo);
        DateFrom->setDate(QDate::fromString(m_recorded.first(), u"yyyyMMdd"_s));
        DateTo->setDate(QDate::fromString(m_recorded.last(), u"yyyyMMdd"_s));
        refresh();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"期間"_s, this));
    top->addWidget(DateFrom);
    top->addWidget(new QLabel(u"〜"_s, this));
    top->addWidget(DateTo);
    top->addWidget(allDays);
    top->addSpacing(24);
    top->addWidget(new QLabel(u"集計"_s, this));
    top->addWidget(GroupBy);
    top->addStretch(1);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(u"Tabs"_s);

    // Figures and the balance chart.
    auto* figuresPage = new QWidget(Tabs);
    auto* figuresSplitter = new QSplitter(Qt::Vertical, figuresPage);
    FiguresTable = makeTable(figuresSplitter, u"FiguresTable"_s, m_figures, true);
    Chart = new BalanceChart(figuresSplitter);
    Chart->setObjectName(u"Chart"_s);
    figuresSplitter->addWidget(FiguresTable);
    figuresSplitter->addWidget(Chart);
    // The figures table starts at 260 pixels and the chart at 400. The user can drag the split
    // afterwards.
    figuresSplitter->setSizes({260, 400});
    FiguresCount = new QLabel(figuresPage);
    FiguresCount->setObjectName(u"FiguresCount"_s);
    FiguresCount->setWordWrap(true);
    // Hidden until showCounts finds that the two race counts differ.
    FiguresCount->hide();
    auto* figuresLayout = new QVBoxLayout(figuresPage);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->addWidget(FiguresCount);
    figuresLayout->addWidget(figuresSplitter, 1);
    Tabs->addTab(figuresPage, u"集計"_s);

    // The ranking's own record.
    auto* ranksPage = new QWidget(Tabs);
    RanksTable = makeTable(ranksPage, u"RanksTable"_s, m_ranks, false);
    auto* ranksLayout = new QVBoxLayout(ranksPage);
    ranksLayout->addWidget(new QLabel(u"総合順位1位・2位・3位の馬が、払戻のあるレースで1着（勝率）、2着以内（連対率）、"
                                      "3着以内（複勝率）に入った割合（%）。全体とオッズパターン別。"_s,
                                      ranksPage));
    RanksCount = new QLabel(ranksPage);
    RanksCount->setObjectName(u"RanksCount"_s);
    RanksCount->setWordWrap(true);
    RanksCount->hide();
    ranksLayout->addWidget(RanksCount);
    ranksLayout->addWidget(RanksTable, 1);
    Tabs->addTab(ranksPage, u"ランキング成績"_s);

    // Other shapes beside the standard.
    auto* shapePage = new QWidget(Tabs);
    Shapes = new ShapeEditor(shapePage);
    Shapes->setObjectName(u"Shapes"_s);
    QString why;
    // A saved shape that does not parse is ignored, and the editor keeps its own default shape.
    if (const auto saved = Shape::Parse(ReadSetting(u"History"_s, u"Shape"_s, QString()), &why))
        Shapes->setShape(*saved);
    connect(Shapes, &ShapeEditor::shapeChanged, this, [this](const Shape& shape) {
        // Every change is written to the settings at once and the comparison is recomputed from
        // the data already sliced.
        WriteSetting(u"History"_s, u"Shape"_s, shape.toText());
        compareShapes();
    });
    CompareTable = makeTable(shapePage, u"CompareTable"_s, m_compare, false);
    auto* shapeLayout = new QVBoxLayout(shapePage);
    auto* shapeHint = new QLabel(u"各列に総合順位の上位から何頭を入れるかを変えると、記録した日のランキングで買った場合の"
                                 "成績を標準の買い目と並べて表示します。"_s,
                                 shapePage);
    shapeHint->setWordWrap(true);
    shapeLayout->addWidget(shapeHint);
    shapeLayout->addWidget(Shapes);
    shapeLayout->addWidget(CompareTable, 1);
    Tabs->addTab(shapePage, u"買い目の形"_s);

    // The days, a day's races, a race.
    auto* dayPage = new QSplitter(Qt::Horizontal, Tabs);
    DaysTable = makeTable(dayPage, u"DaysTable"_s, m_days, false);
    auto* raceSide = new QSplitter(Qt::Vertical, dayPage);
    RacesTable = makeTable(raceSide, u"RacesTable"_s, m_races, false);
    RaceDetail = new QTextBrowser(raceSide);
    RaceDetail->setObjectName(u"RaceDetail"_s);
    raceSide->addWidget(RacesTable);
    raceSide->addWidget(RaceDetail);
    dayPage->addWidget(DaysTable);
    dayPage->addWidget(raceSide);
    dayPage->setStretchFactor(1, 1);
    // Kept so that showDays can divide the page between the day list and the race side.
    m_daySplitter = dayPage;
    // Current-row changes drive the chain: choosing a day fills its races, and that selects the
    // first race, whose detail is then shown.
    connect(DaysTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showDay(current); });
    connect(RacesTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showRace(current); });
    Tabs->addTab(dayPage, u"日別一覧"_s);

    Notes = new QLabel(this);
    Notes->setObjectName(u"Notes"_s);
    Notes->setWordWrap(true);
    QPalette notePalette = Notes->palette();
    // Notes and errors are shown in dark red under the tabs.
    notePalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    Notes->setPalette(notePalette);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Tabs, 1);
    layout->addWidget(Notes);

    // The default size stays when no geometry is saved; otherwise the saved geometry replaces it.
    resize(1120, 720);
    const QByteArray geometry = QByteArray::fromBase64(ReadSetting(objectName(), u"Geometry"_s, QString()).toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
}

frmSeiseki::~frmSeiseki() = default;

bool frmSeiseki::Form_Load()
{
    try {
        // A store that cannot be opened is the only failure that keeps the window from opening.
        // Read errors below leave it open with empty data and a note.
        m_store = HistoryStore::open();
    } catch (const db::Error& e) {
        ShowMessage(u"成績・収支の記録を開けません。\n"_s + e.message(), u"エラー"_s, MsgIcon::Critical);
        return false;
    }
    QStringList recorded;
    try {
        // If days() succeeds and LoadHistory then throws, recorded keeps the days while m_all is
        // emptied.
        recorded = m_store->days();
        m_all = LoadHistory(*m_store, {});
    } catch (const db::Error& e) {
        m_all = HistoryData{};
        m_loadError = u"成績を読めません: "_s + e.message();
    }
    m_recorded = recorded;
    {
        // Silenced so that setting both dates does not refresh twice. The single refresh follows
        // after the block.
        const QSignalBlocker blockFrom(DateFrom);
        const QSignalBlocker blockTo(DateTo);
        if (recorded.isEmpty()) {
            DateFrom->setDate(QDate::currentDate());
            DateTo->setDate(QDate::currentDate());
        } else {
            restoreRange(recorded);
        }
    }
    refresh();
    // Set after refresh, because refresh replaces the notes' text with its own list.
    if (recorded.isEmpty())
        Notes->setText(u"まだ記録がありません。出馬表を読み込むと、その日の買い目が記録されます。"_s);
    return true;
}

// Called only when recorded is not empty, since first() and last() are read without checking.
void frmSeiseki::restoreRange(const QStringList& recorded)
{
    const auto saved = [](const QString& key, const QString& recordedDay) {
        const QString text = ReadSetting(u"History"_s, key, QString());
        const QDate date = QDate::fromString(text, u"yyyyMMdd"_s);
        // A saved bound counts only as exactly eight characters forming a valid date; a
        // seven-character text or an impossible date falls back to the recorded bound.
        return text.size() == 8 && date.isValid() ? date : QDate::fromString(recordedDay, u"yyyyMMdd"_s);
    };
    QDate from = saved(u"From"_s, recorded.first());
    QDate to = saved(u"To"_s, recorded.last());
    // A range the settings file was edited into is not held against the user: the whole history.
    if (from > to) {
        from = QDate::fromString(recorded.first(), u"yyyyMMdd"_s);
        to = QDate::fromString(recorded.last(), u"yyyyMMdd"_s);
    }
    DateFrom->setDate(from);
    DateTo->setDate(to);
}

void frmSeiseki::saveRange() const
{
    // With nothing recorded, the dates on show are just today's and are not saved.
    if (m_recorded.isEmpty())
        return;
    const QString from = yyyymmdd(DateFrom->date());
    const QString to = yyyymmdd(DateTo->date());
    // A bound equal to the first or last recorded day is saved empty. restoreRange then falls back
    // to whatever the first or last day is at the next opening, so the range follows newly
    // recorded days.
    WriteSetting(u"History"_s, u"From"_s, from == m_recorded.first() ? QString() : from);
    WriteSetting(u"History"_s, u"To"_s, to == m_recorded.last() ? QString() : to);
}

void frmSeiseki::showRefused(const QString& why)
{
    m_refused = true;
    // Data and outcomes are emptied before the tables are rebuilt, so every tab shows empty tables
    // under the refusal note instead of the previous range's figures.
    m_data = HistoryData{};
    m_outcomes = {};
    Notes->setText(why);
    Notes->setToolTip(QString());
    regroup();
    Chart->setPoints({});
    m_ranks->setTable(RankHeaders(), {});
    compareShapes();
    showDays();
    showCounts();
}

void frmSeiseki::showCounts()
{
    // m_figureRaces comes from regroup and m_rankRaces from refresh, so this must run after both
    // have set them.
    const bool differ = !m_refused && m_figureRaces != m_rankRaces;
    FiguresCount->setVisible(differ);
    RanksCount->setVisible(differ);
    if (!differ)
        return;
    FiguresCount->setText(u"レース数は買い目を買って払戻の確定したレースの数です（合計 %1）。ランキング成績は"
                          "買い目のないレースも数えます（%2）。"_s.arg(m_figureRaces).arg(m_rankRaces));
    RanksCount->setText(u"レース数は総合順位のある払戻の確定したレースの数で、新馬戦など買い目のないレースも"
                        "数えます（全体 %1）。集計は買い目を買ったレースだけです（%2）。"_s.arg(m_rankRaces)
                            .arg(m_figureRaces));
}

void frmSeiseki::refresh()
{
    // Nothing happens before Form_Load has opened the store. This also covers date signals fired
    // while the window is being built.
    if (!m_store)
        return;
    const DateRange range{yyyymmdd(DateFrom->date()), yyyymmdd(DateTo->date())};
    if (const QString refused = CheckDateRange(range.from, range.to); !refused.isEmpty()) {
        showRefused(refused);
        return;
    }
    m_refused = false;
    // The range is cut from the history loaded once in Form_Load, so changing the dates never
    // rereads the store.
    m_data = SliceHistory(m_all, range);
    // The outcomes stand index by index with m_data.races and m_data.results; showDays and showDay
    // rely on that alignment.
    m_outcomes = ScoreRaces(m_data);

    QStringList notes;
    if (!m_loadError.isEmpty())
        notes << m_loadError;
    const int settled = int(std::count_if(m_data.results.begin(), m_data.results.end(),
                                          [](const RaceResult& r) { return r.settled; }));
    // The note appears only when the range has races but none of them has a settled payout.
    if (!m_data.races.empty() && settled == 0)
        notes << u"この期間には払戻のあるレースがありません。「払戻」で払戻を取得すると集計できます。"_s;
    if (!m_data.notes.isEmpty()) {
        notes << u"払戻の組番が読めないため集計に入れていない券種が "_s + QString::number(m_data.notes.size())
                     + u" 件あります（ポインタを重ねると一覧）。"_s;
    }
    Notes->setText(notes.join(u'\n'));
    // The tooltip lists each bet type left out, one per line.
    Notes->setToolTip(m_data.notes.join(u'\n'));

    regroup();
    Chart->setPoints(CumulativeBalance(m_data, m_outcomes));

    std::vector<TextRow> rankRows;
    const std::vector<RankRecord> record = RankingRecord(m_data);
    // The first record's first count is taken as the overall race count, so RankingRecord must
    // return at least one row.
    m_rankRaces = record.front().races[0];
    for (const RankRecord& row : record)
        rankRows.push_back(TextTableModel::figureRow(RankCells(row), 1));
    m_ranks->setTable(RankHeaders(), withPatternLegend(std::move(rankRows)));
    fitColumns(RanksTable);

    compareShapes();
    showDays();
    showCounts();
}

void frmSeiseki::regroup()
{
    const auto grouping = GroupingFromKey(GroupBy->currentData().toString()).value_or(rfpro::Grouping::Type);
    std::vector<TextRow> rows;
    if (!m_refused) {
        const std::vector<FigureRow> figures = Summarize(m_data, m_outcomes, grouping);
        // The last row is taken as the total, and its race count is compared with the ranking's in
        // showCounts.
        m_figureRaces = figures.back().figures.races;
        for (const FigureRow& row : figures)
            rows.push_back(TextTableModel::figureRow(QStringList{row.name} + FigureCells(row.figures, true), 1));
    }
    m_figures->setTable(QStringList{GroupColumnName(grouping)} + FigureHeaders(), withPatternLegend(std::move(rows)), true);
    fitColumns(FiguresTable);
}

void frmSeiseki::compareShapes()
{
    const Shape standard = Shape::Standard();
    const Shape edited = Shapes->shape();
    // The standard figures reuse the outcomes refresh already scored. Only the edited shape is
    // scored again, on every change.
    const auto standardRows = Summarize(m_data, m_outcomes, rfpro::Grouping::Type);
    const auto editedRows = Summarize(m_data, ScoreRaces(m_data, edited), rfpro::Grouping::Type);
    // A name missing from the rows gives empty figures, so the row still appears with blank or
    // zero cells.
    auto find = [](const std::vector<FigureRow>& rows, const QString& name) {
        for (const FigureRow& row : rows) {
            if (row.name == name)
                return row.figures;
        }
        return Figures{};
    };
    std::vector<TextRow> rows;
    // For each bet type and the total there are two rows, standard and edited: 2 × (kBetTypes + 1)
    // rows in all, and none while the range is refused.
    for (int type = 0; type <= kBetTypes && !m_refused; ++type) {
        const QString name = type < kBetTypes ? BetTypeName(type) : u"合計"_s;
        for (int which = 0; which < 2; ++which) {
            const Shape& shape = which == 0 ? standard : edited;
            // The total row has no shape of its own, so its shape cell stays empty.
            const QString form = type < kBetTypes ? sizesText(type, shape.bets[std::size_t(type)]) : QString();
            const Figures figures = find(which == 0 ? standardRows : editedRows, name);
            TextRow row = TextTableModel::figureRow(
                QStringList{name, which == 0 ? u"標準"_s : u"変更後"_s, form} + FigureCells(figures, true), 3);
            if (which == 1) {
                for (TextCell& cell : row)
                    cell.background = kEdited;
            }
            rows.push_back(std::move(row));
        }
    }
    m_compare->setTable(QStringList{u"券種"_s, u"買い目"_s, u"形"_s} + FigureHeaders(), std::move(rows));
    fitColumns(CompareTable);
}

void frmSeiseki::showDays()
{
    struct Day
    {
        int races = 0;
        int settled = 0;
        qint64 stake = 0;
        qint64 payback = 0;
    };
    // Keyed by the eight-digit date, so the map yields days in date order and the last row is the
    // latest day.
    std::map<QString, Day> days;
    for (std::size_t i = 0; i < m_data.races.size(); ++i) {
        const HistoryRace& race = m_data.races[i];
        Day& day = days[race.ymd];
        ++day.races;
        // results and outcomes are read at the race's index, which keeps the day's totals matched
        // to its races.
        if (m_data.results[i].settled)
            ++day.settled;
        for (const BetOutcome& bet : m_outcomes[i]) {
            day.stake += bet.stake;
            day.payback += bet.payback;
        }
    }
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    std::vector<TextRow> rows;
    m_dayKeys.clear();
    for (const auto& [ymd, day] : days) {
        m_dayKeys.push_back(ymd);
        const QString date = ymd.left(4) + u'/' + ymd.mid(4, 2) + u'/' + ymd.mid(6, 2);
        // The rate is payback over stake, with one decimal: a stake of 1000 and a payback of 1250
        // read 125.0. It is blank when nothing was staked.
        const QString rate = day.stake ? QString::number(100.0 * double(day.payback) / double(day.stake), 'f', 1)
                                       : QString();
        TextRow row = TextTableModel::figureRow(
            {date, DayVenues(m_data, ymd).join(u'・'), QString::number(day.races), QString::number(day.settled),
             japanese.toString(day.stake), japanese.toString(day.payback), japanese.toString(day.payback - day.stake),
             rate},
            2);
        if (day.settled == 0) {
            for (TextCell& cell : row)
                cell.background = kUnsettled;
        }
        rows.push_back(std::move(row));
    }
    m_days->setTable({u"日付"_s, u"場所"_s, u"レース"_s, u"確定"_s, u"購入額"_s, u"払戻額"_s, u"収支"_s, u"回収率"_s},
                     std::move(rows));
    fitColumns(DaysTable);
    // The day list as wide as its columns, the races and the race beside it taking the rest.
    int dayWidth = 2 * DaysTable->frameWidth() + DaysTable->verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < m_days->columnCount(); ++col)
        dayWidth += DaysTable->columnWidth(col);
    // The splitter may not be laid out yet, so the window's width less 40 is the floor. The race
    // side never gets less than 200 pixels.
    const int total = std::max(m_daySplitter->width(), width() - 40);
    m_daySplitter->setSizes({dayWidth, std::max(total - dayWidth, 200)});
    // The race list and detail are emptied first. A day with no matching current row then shows
    // nothing stale.
    m_races->setTable(RaceListHeaders(), {});
    m_dayRaces.clear();
    RaceDetail->clear();
    if (!m_dayKeys.empty())
        DaysTable->setCurrentIndex(m_days->index(int(m_dayKeys.size()) - 1, 0));
}

void frmSeiseki::showDay(const QModelIndex& index)
{
    m_dayRaces.clear();
    RaceDetail->clear();
    // A stale or invalid row leaves an empty race list with its headers.
    if (!index.isValid() || std::size_t(index.row()) >= m_dayKeys.size()) {
        m_races->setTable(RaceListHeaders(), {});
        return;
    }
    // Indexes into m_data.races: row r of the race table is race m_dayRaces[r].
    m_dayRaces = RacesOfDay(m_data, m_dayKeys[std::size_t(index.row())]);
    std::vector<TextRow> rows;
    for (std::size_t i : m_dayRaces) {
        TextRow row = TextTableModel::figureRow(RaceListCells(m_data.races[i], m_data.results[i], m_outcomes[i]), 4);
        if (!m_data.results[i].settled && !m_data.results[i].cancelled) {
            for (TextCell& cell : row)
                cell.background = kUnsettled;
        }
        // A hit colours its bet type's three cells.
        for (int type = 0; type < kBetTypes; ++type) {
            if (m_outcomes[i][std::size_t(type)].winningTickets > 0) {
                for (int c = 0; c < 3; ++c)
                    row[std::size_t(4 + type * 3 + c)].background = kHit;
            }
        }
        rows.push_back(std::move(row));
    }
    m_races->setTable(RaceListHeaders(), std::move(rows));
    fitColumns(RacesTable);
    if (!m_dayRaces.empty())
        RacesTable->setCurrentIndex(m_races->index(0, 0));
}

void frmSeiseki::showRace(const QModelIndex& index)
{
    if (!index.isValid() || std::size_t(index.row()) >= m_dayRaces.size() || !m_store) {
        RaceDetail->clear();
        return;
    }
    const std::size_t i = m_dayRaces[std::size_t(index.row())];
    // The figures were read without the formations' text rows; the race shown reads its own.
    HistoryRace race = m_data.races[i];
    std::vector<HistoryRunner> runners;
    try {
        race.kaime = m_store->formationRows(race.ymd, race.basyo, race.rno);
        runners = m_store->runners(race.ymd, race.basyo, race.rno);
    } catch (const db::Error& e) {
        // The detail is still drawn, with whatever was read before the error and empty lists for
        // the rest.
        Notes->setText(u"出走馬を読めません: "_s + e.message());
    }
    RaceDetail->setHtml(RaceDetailHtml(race, runners, m_data.results[i], m_outcomes[i]));
}

void frmSeiseki::done(int result)
{
    // Kept when the window closes, as its place is: every write waits for the disk.
    WriteSetting(objectName(), u"Geometry"_s, QString::fromLatin1(saveGeometry().toBase64()));
    WriteSetting(u"History"_s, u"By"_s, GroupBy->currentData().toString());
    // A refused range is not saved, so the previous valid range is offered next time.
    if (!m_refused)
        saveRange();
    QDialog::done(result);
}

void ShowHistoryWindow(QWidget* parent)
{
    // The dialog lives on this stack frame and is gone when the function returns. When the store
    // cannot be opened, it is never shown.
    frmSeiseki window(parent);
    if (window.Form_Load())
        ExecPlaced(&window);
}

} // namespace rfpro
