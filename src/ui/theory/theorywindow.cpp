// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/theory/theorywindow.h"

#include "core/messages.h"
#include "db/database.h"
#include "history/historyreport.h"
#include "theory/fit.h"
#include "theory/ownnumbers.h"
#include "theory/theorystore.h"
#include "ui/forms/forms.h"
#include "ui/history/balancechart.h"
#include "ui/history/datefield.h"
#include "ui/history/texttable.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Name and transform cells hold QComboBox widgets set with setCellWidget; filter and weight cells
// hold plain items, so only those two raise cellChanged.
enum TermColumn { ColName = 0, ColTransform = 1, ColFilter = 2, ColWeight = 3 };

QString yyyymmdd(const QDate& date)
{
    return date.toString(u"yyyyMMdd"_s);
}

QString html(const QString& text)
{
    return text.toHtmlEscaped();
}

// Builds the HTML tables of FitReport; every header and cell is escaped before it is inserted.
QString tableHtml(const QStringList& headers, const std::vector<QStringList>& rows)
{
    QString out = u"<table border=1 cellspacing=0 cellpadding=3><tr>"_s;
    for (const QString& h : headers)
        out += u"<th>"_s + html(h) + u"</th>"_s;
    out += u"</tr>"_s;
    for (const QStringList& row : rows) {
        out += u"<tr>"_s;
        // Figures line up on the right, names and words read from the left.
        static const QRegularExpression figure(u"^(-?[\\d,]+(\\.\\d+)?%?|—)$"_s);
        for (const QString& cell : row)
            out += (figure.match(cell).hasMatch() ? u"<td align=right>"_s : u"<td>"_s) + html(cell) + u"</td>"_s;
        out += u"</tr>"_s;
    }
    return out + u"</table>"_s;
}

QString fixed(double value, int decimals)
{
    // A non-finite value shows as "—", which tableHtml then right-aligns like a figure.
    return std::isfinite(value) ? QString::number(value, 'f', decimals) : u"—"_s;
}

QDateEdit* dateEdit(QWidget* parent)
{
    // Typed the way the 成績・収支 window's dates are: the part clicked takes the digits, and the
    // back-test runs once the date is whole, not digit by digit.
    return new DateField(parent);
}

} // namespace

frmRiron::frmRiron(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmRiron"_s);
    setWindowTitle(u"理論"_s);
    resize(1280, 820);

    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    // The theories.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(u"理論"_s, left));
    TheoryList = new QListWidget(left);
    TheoryList->setObjectName(u"TheoryList"_s);
    leftLayout->addWidget(TheoryList);
    auto* newButton = new QPushButton(u"新規(&N)"_s, left);
    newButton->setObjectName(u"NewButton"_s);
    auto* saveButton = new QPushButton(u"保存(&S)"_s, left);
    auto* removeButton = new QPushButton(u"削除"_s, left);
    removeButton->setObjectName(u"RemoveButton"_s);
    for (QPushButton* b : {newButton, saveButton, removeButton})
        leftLayout->addWidget(b);
    connect(newButton, &QPushButton::clicked, this, &frmRiron::newTheory);
    connect(saveButton, &QPushButton::clicked, this, &frmRiron::saveTheory);
    connect(removeButton, &QPushButton::clicked, this, &frmRiron::removeTheory);
    // showTheory may refuse the switch, in which case it puts the selection back on the theory
    // shown.
    connect(TheoryList, &QListWidget::currentRowChanged, this, &frmRiron::showTheory);

    // The terms, the range and the results.
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Terms = new QTableWidget(0, 4, right);
    Terms->setObjectName(u"Terms"_s);
    Terms->setHorizontalHeaderLabels({u"項目"_s, u"変換"_s, u"条件"_s, u"重み"_s});
    Terms->horizontalHeader()->setSectionResizeMode(ColFilter, QHeaderView::Stretch);
    Terms->setColumnWidth(ColName, 160);
    Terms->setColumnWidth(ColTransform, 90);
    Terms->setColumnWidth(ColWeight, 90);
    Terms->verticalHeader()->setDefaultSectionSize(26);
    Terms->setMinimumHeight(120);
    Terms->setMaximumHeight(170);
    Terms->setToolTip(u"条件の例: 馬場=芝 距離=1000-1600 クラス=00003 パターン=3 頭数=8-12 場=中山"_s);
    // m_filling is true while the code itself fills the table, so filling does not set off one
    // recompute per cell.
    connect(Terms, &QTableWidget::cellChanged, this, [this] {
        if (!m_filling)
            recompute();
    });
    rightLayout->addWidget(Terms);
    auto* termButtons = new QHBoxLayout;
    auto* addTerm = new QPushButton(u"項目を追加"_s, right);
    auto* removeTerm = new QPushButton(u"項目を削除"_s, right);
    termButtons->addWidget(addTerm);
    termButtons->addWidget(removeTerm);
    NumbersButton = new QPushButton(u"自分の数値を取り込む…"_s, right);
    NumbersButton->setObjectName(u"NumbersButton"_s);
    NumbersButton->setToolTip(u"出走馬ごとの自分の数値の CSV（日付,場,レース またはレースコード、馬番、名前をつけた数値の列）。"
                              "列の名前が項目になります。"_s);
    termButtons->addWidget(NumbersButton);
    termButtons->addStretch();
    connect(NumbersButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, u"自分の数値を取り込む"_s, QString(),
                                                          u"CSV ファイル (*.csv *.CSV);;すべてのファイル (*)"_s);
        if (!path.isEmpty())
            importNumbers(path);
    });
    rightLayout->addLayout(termButtons);
    connect(addTerm, &QPushButton::clicked, this, [this] {
        // A new term starts as 総合率 with the AsIs transform, no filter and weight 0, so the scores
        // do not change until a weight is typed.
        addTermRow({u"総合率"_s, theory::Transform::AsIs, {}, 0});
        recompute();
    });
    connect(removeTerm, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is selected, and then nothing is removed.
        if (Terms->currentRow() >= 0) {
            Terms->removeRow(Terms->currentRow());
            recompute();
        }
    });

    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(new QLabel(u"期間"_s, right));
    DateFrom = dateEdit(right);
    DateFrom->setObjectName(u"DateFrom"_s);
    DateTo = dateEdit(right);
    DateTo->setObjectName(u"DateTo"_s);
    rangeRow->addWidget(DateFrom);
    rangeRow->addWidget(new QLabel(u"～"_s, right));
    rangeRow->addWidget(DateTo);
    rangeRow->addSpacing(16);
    rangeRow->addWidget(new QLabel(u"買い目の形"_s, right));
    ShapeText = new QLineEdit(Shape::Standard().toText(), right);
    ShapeText->setObjectName(u"ShapeText"_s);
    ShapeText->setToolTip(u"例: quinella=2x5,trio=4x4x7,exacta=4x7,trifecta=1x3x6:all,debut=no"_s);
    rangeRow->addWidget(ShapeText, 1);
    rightLayout->addLayout(rangeRow);
    connect(DateFrom, &QDateEdit::dateChanged, this, &frmRiron::recompute);
    connect(DateTo, &QDateEdit::dateChanged, this, &frmRiron::recompute);
    // editingFinished recomputes once, on Return or on leaving the box, not on every keystroke of
    // the shape.
    connect(ShapeText, &QLineEdit::editingFinished, this, &frmRiron::recompute);

    auto* tabs = new QTabWidget(right);
    rightLayout->addWidget(tabs, 1);
    auto* figuresPage = new QWidget(tabs);
    auto* figuresLayout = new QVBoxLayout(figuresPage);
    m_figures = new TextTableModel(this);
    FiguresTable = new QTableView(figuresPage);
    FiguresTable->setObjectName(u"FiguresTable"_s);
    FiguresTable->setModel(m_figures);
    FiguresTable->verticalHeader()->hide();
    FiguresTable->verticalHeader()->setDefaultSectionSize(22);
    // The figures' ten rows above the chart in the window's size; both give way, the table
    // scrolling, where a laptop's screen has less height to give.
    FiguresTable->setMinimumHeight(120);
    // The table and the chart share the page height in a 6:5 ratio.
    figuresLayout->addWidget(FiguresTable, 6);
    Chart = new BalanceChart(figuresPage);
    Chart->setObjectName(u"Chart"_s);
    Chart->setMinimumHeight(150);
    figuresLayout->addWidget(Chart, 5);
    tabs->addTab(figuresPage, u"成績・収支"_s);

    m_ranks = new TextTableModel(this);
    RanksTable = new QTableView(tabs);
    RanksTable->setObjectName(u"RanksTable"_s);
    RanksTable->setModel(m_ranks);
    RanksTable->verticalHeader()->hide();
    RanksTable->verticalHeader()->setDefaultSectionSize(22);
    tabs->addTab(RanksTable, u"順位の成績"_s);

    auto* fitPage = new QWidget(tabs);
    auto* fitLayout = new QVBoxLayout(fitPage);
    auto* fitRow = new QHBoxLayout;
    TrainFrom = dateEdit(fitPage);
    TrainTo = dateEdit(fitPage);
    TestFrom = dateEdit(fitPage);
    TestTo = dateEdit(fitPage);
    fitRow->addWidget(new QLabel(u"学習"_s, fitPage));
    fitRow->addWidget(TrainFrom);
    fitRow->addWidget(new QLabel(u"～"_s, fitPage));
    fitRow->addWidget(TrainTo);
    fitRow->addSpacing(12);
    fitRow->addWidget(new QLabel(u"検証"_s, fitPage));
    fitRow->addWidget(TestFrom);
    fitRow->addWidget(new QLabel(u"～"_s, fitPage));
    fitRow->addWidget(TestTo);
    FitButton = new QPushButton(u"履歴から重みを推定"_s, fitPage);
    FitButton->setObjectName(u"FitButton"_s);
    fitRow->addWidget(FitButton);
    fitRow->addStretch();
    fitLayout->addLayout(fitRow);
    FitReport = new QTextBrowser(fitPage);
    FitReport->setObjectName(u"FitReport"_s);
    FitReport->setHtml(u"学習の期間で各項目の重みを推定し（条件付きロジット）、その後の検証の期間だけで成績を示します。"_s);
    fitLayout->addWidget(FitReport, 1);
    connect(FitButton, &QPushButton::clicked, this, &frmRiron::fit);
    tabs->addTab(fitPage, u"重みの推定"_s);

    auto* bottom = new QHBoxLayout;
    Notes = new QLabel(right);
    Notes->setObjectName(u"Notes"_s);
    Notes->setWordWrap(true);
    bottom->addWidget(Notes, 1);
    AdoptButton = new QPushButton(u"このレースカードで使う"_s, right);
    AdoptButton->setObjectName(u"AdoptButton"_s);
    auto* closeButton = new QPushButton(u"閉じる"_s, right);
    bottom->addWidget(AdoptButton);
    bottom->addWidget(closeButton);
    rightLayout->addLayout(bottom);
    connect(AdoptButton, &QPushButton::clicked, this, &frmRiron::adopt);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Return finishes what is typed in a date, the shape or a weight; as a dialog's default it
    // would also press the first button and ask for a new theory's name.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The initial widths of the two panes: 200 for the theory list, 1080 for the rest.
    splitter->setSizes({200, 1080});
}

frmRiron::~frmRiron() = default;

// The store is opened once, but each call reloads the whole dataset, which is how newly imported
// numbers reach m_data. On a db::Error the store may stay null, and recompute then does nothing.
bool frmRiron::loadData()
{
    try {
        if (!m_store)
            m_store = HistoryStore::open();
        QStringList notes;
        m_data = theory::LoadDataset(*m_store, {}, &notes);
        if (!notes.isEmpty())
            ShowMessage(u"記録と自分の数値を読んで、次のことがありました（計算は続けます）。\n"_s + notes.join(u'\n'), u"確認"_s,
                        MsgIcon::Warning);
    } catch (const db::Error& e) {
        ShowMessage(u"成績・収支の記録を開けません。\n"_s + e.message(), u"エラー"_s, MsgIcon::Critical);
        return false;
    }
    return true;
}

bool frmRiron::importNumbers(const QString& path)
{
    QString why;
    if (!theory::ImportOwnNumbers(path, m_data, &why)) {
        // When the import fails, the message tells the user nothing was imported and m_data is not
        // reloaded.
        ShowMessage(u"自分の数値を取り込めません。\n"_s + why + u"\n何も取り込んでいません。"_s, u"エラー"_s, MsgIcon::Critical);
        return false;
    }
    // before is taken from m_data before the reload, so added lists only the names the reload
    // brought in.
    const QStringList before = m_data.ownNames();
    if (!loadData())
        return false;
    // The new columns join every row's list of terms.
    for (int row = 0; row < Terms->rowCount(); ++row) {
        if (auto* name = qobject_cast<QComboBox*>(Terms->cellWidget(row, ColName))) {
            // Signals are blocked so adding names does not recompute once per item; one recompute
            // follows below.
            const QSignalBlocker block(name);
            for (const QString& own : m_data.ownNames()) {
                // findText skips names the row already offers, so an import repeated with the same
                // columns adds no duplicates.
                if (name->findText(own) < 0)
                    name->addItem(own);
            }
        }
    }
    QStringList added;
    for (const QString& own : m_data.ownNames()) {
        if (!before.contains(own))
            added << own;
    }
    recompute();
    // The file name is escaped because Notes may render rich text.
    Notes->setText(u"「"_s + html(QFileInfo(path).fileName()) + u"」を取り込みました。"_s
                   + (added.isEmpty() ? QString() : u"新しい項目: "_s + html(added.join(u"、"_s))));
    return true;
}

bool frmRiron::Form_Load()
{
    if (!loadData())
        return false;
    const auto& races = m_data.history().races;
    // Takes the ymd of the first and last entries in the history's race list; with no races, both
    // dates are today.
    const QDate first = races.empty() ? QDate::currentDate() : QDate::fromString(races.front().ymd, u"yyyyMMdd"_s);
    const QDate last = races.empty() ? QDate::currentDate() : QDate::fromString(races.back().ymd, u"yyyyMMdd"_s);
    for (QDateEdit* edit : {DateFrom, DateTo, TrainFrom, TrainTo, TestFrom, TestTo}) {
        // Signals are blocked so setting six dates runs no back-test before a theory is shown.
        const QSignalBlocker block(edit);
        edit->setDate(first);
    }
    {
        const QSignalBlocker block(DateTo);
        DateTo->setDate(last);
    }
    // By default the first two thirds train and the last third tests.
    const qint64 days = first.daysTo(last);
    // Example: with 300 days between first and last, training covers days 0 to 200, testing days
    // 201 to 300. When first equals last, TestFrom falls one day after TestTo, and fit() refuses
    // to run until the dates are changed.
    TrainTo->setDate(first.addDays(days * 2 / 3));
    TestFrom->setDate(first.addDays(days * 2 / 3 + 1));
    TestTo->setDate(last);
    const theory::Adoption adopted = theory::AdoptedTheory();
    {
        const QSignalBlocker block(ShapeText);
        ShapeText->setText(adopted.shape.toText());
    }
    // Selects the theory in use, which fills the table and runs the first recompute.
    loadTheories(adopted.theory);
    return true;
}

void frmRiron::loadTheories(const QString& select)
{
    QStringList notes;
    m_theories = theory::ListTheories(&notes);
    if (!notes.isEmpty())
        Notes->setText(notes.join(u'\n'));
    // The list is rebuilt with its signals blocked; items carry a "（使用中）" suffix, so rows are
    // matched to m_theories by index, not by text.
    const QSignalBlocker block(TheoryList);
    TheoryList->clear();
    const QString adopted = theory::AdoptedTheory().theory;
    for (const theory::Theory& t : m_theories)
        TheoryList->addItem(t.name + (t.name == adopted ? u"（使用中）"_s : QString()));
    selectTheory(select);
}

void frmRiron::selectTheory(const QString& name)
{
    // Falls back to row 0 when the name is not found; when a name appears twice, the last match
    // wins.
    int row = 0;
    for (std::size_t i = 0; i < m_theories.size(); ++i) {
        if (m_theories[i].name == name)
            row = int(i);
    }
    TheoryList->setCurrentRow(row);
    // Called directly because the list's signals may be blocked; it does nothing when row is
    // already m_shown.
    showTheory(row);
}

void frmRiron::addTermRow(const theory::Term& term)
{
    // The previous value is restored rather than cleared, so calls from showTheory leave m_filling
    // true until showTheory itself clears it.
    const bool filling = m_filling;
    m_filling = true;
    const int row = Terms->rowCount();
    Terms->insertRow(row);
    auto* name = new QComboBox(Terms);
    // The box is editable, so a name outside the catalogue and the user's own numbers can be
    // typed; currentTheory reads the typed text.
    name->setEditable(true);
    for (const theory::TermInfo& info : theory::TermCatalogue())
        name->addItem(info.name);
    for (const QString& own : m_data.ownNames())
        name->addItem(own);
    name->setCurrentText(term.name);
    auto* transform = new QComboBox(Terms);
    for (theory::Transform t : {theory::Transform::AsIs, theory::Transform::Rank, theory::Transform::DiffMean,
                                theory::Transform::ZScore, theory::Transform::Log})
        transform->addItem(theory::TransformName(t));
    transform->setCurrentText(theory::TransformName(term.transform));
    Terms->setCellWidget(row, ColName, name);
    Terms->setCellWidget(row, ColTransform, transform);
    Terms->setItem(row, ColFilter, new QTableWidgetItem(term.filter.toText()));
    // Six significant digits: a weight of 0.123456789 shows as 0.123457, and currentTheory's
    // tolerance allows for that rounding.
    Terms->setItem(row, ColWeight, new QTableWidgetItem(QString::number(term.weight, 'g', 6)));
    // These signals arrive even while filling, but recompute returns early while m_filling is set.
    connect(name, &QComboBox::currentTextChanged, this, &frmRiron::recompute);
    connect(transform, &QComboBox::currentTextChanged, this, &frmRiron::recompute);
    m_filling = filling;
}

bool frmRiron::settleEdits()
{
    // There is nothing to ask about when no theory is shown or when it is built in; the built-in
    // table is disabled.
    if (m_shown < 0 || m_shown >= int(m_theories.size()) || m_theories[std::size_t(m_shown)].builtin)
        return true;
    const theory::Theory t = currentTheory();
    // Both sides are read back from the table, so an unedited table compares equal even when its
    // text form differs from the file.
    if (theory::TheoryText(t) == m_shownAs)
        return true;
    const QString name = m_theories[std::size_t(m_shown)].name;
    switch (ShowMessage(u"理論「"_s + name + u"」の変更を保存しますか？"_s, u"確認"_s, MsgIcon::Question,
                        MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: {
        QString why;
        if (t.terms.empty()) {
            // An empty term list means the table could not be parsed, and currentTheory put the
            // parser's message in the name.
            ShowMessage(t.name, u"確認"_s, MsgIcon::Information); // the table cannot be read: said why
            return false;
        }
        if (!theory::SaveTheory(t, &why)) {
            ShowMessage(why, u"エラー"_s, MsgIcon::Critical);
            return false;
        }
        m_theories[std::size_t(m_shown)] = t;
        m_shownAs = theory::TheoryText(t);
        return true;
    }
    case MsgAnswer::No:
        return true;
    default:
        // Cancel, or dismissing the question, returns false, so the caller keeps the current
        // theory and the window.
        return false;
    }
}

// done() is reached by accept, reject and closing the window alike, so each of them asks about
// unsaved changes first.
void frmRiron::done(int result)
{
    if (!settleEdits())
        return;
    QDialog::done(result);
}

void frmRiron::showTheory(int row)
{
    // The theory on display already: its table, changed or not, stays as it is.
    if (row < 0 || row >= int(m_theories.size()) || row == m_shown)
        return;
    if (!settleEdits()) {
        const QSignalBlocker block(TheoryList);
        // The selection goes back with signals blocked, so this does not call showTheory again.
        TheoryList->setCurrentRow(m_shown);
        return;
    }
    const theory::Theory& t = m_theories[std::size_t(row)];
    // A theory saved with a fit date has its saved weights recorded as the fitted ones, so it
    // keeps fittedOn while its table is unchanged.
    if (!t.fittedOn.isEmpty()) {
        FittedWeights& fitted = m_fitted[t.name];
        fitted.on = t.fittedOn;
        fitted.weights.clear();
        for (const theory::Term& term : t.terms)
            fitted.weights.push_back(term.weight);
    }
    m_filling = true;
    Terms->setRowCount(0);
    for (const theory::Term& term : t.terms)
        addTermRow(term);
    Terms->setEnabled(!t.builtin);
    m_filling = false;
    m_shown = row;
    // Recorded from the table as shown, which settleEdits later compares against.
    m_shownAs = theory::TheoryText(currentTheory());
    recompute();
}

theory::Theory frmRiron::currentTheory() const
{
    const int row = m_shown;
    // With no theory shown, the standard theory is used.
    theory::Theory t = row >= 0 && row < int(m_theories.size()) ? m_theories[std::size_t(row)] : theory::StandardTheory();
    if (t.builtin)
        return t;
    // The table's lines, read as the text format reads a theory's lines.
    QString text = u"理論 "_s + t.name + u'\n';
    for (int r = 0; r < Terms->rowCount(); ++r) {
        const auto* name = qobject_cast<QComboBox*>(Terms->cellWidget(r, ColName));
        const auto* transform = qobject_cast<QComboBox*>(Terms->cellWidget(r, ColTransform));
        const QString weight = Terms->item(r, ColWeight) ? Terms->item(r, ColWeight)->text().trimmed() : QString();
        const QString filter = Terms->item(r, ColFilter) ? Terms->item(r, ColFilter)->text().trimmed() : QString();
        // Each row becomes one line: weight, name, transform, filter. A blank weight is written as
        // 0.
        text += (weight.isEmpty() ? u"0"_s : weight) + u' ' + (name ? name->currentText().trimmed() : QString()) + u' '
              + (transform ? transform->currentText() : QString()) + u' ' + filter + u'\n';
    }
    QString error;
    if (auto read = theory::ParseTheory(text, t.name, &error)) {
        // Fitted while every weight is the fit's, as the table shows it (six digits).
        const auto fitted = m_fitted.find(t.name);
        if (fitted != m_fitted.end() && fitted->second.weights.size() == read->terms.size()) {
            bool same = true;
            for (std::size_t i = 0; i < read->terms.size(); ++i) {
                const double a = read->terms[i].weight;
                const double b = fitted->second.weights[i];
                // The tolerance is relative. The shown 0.123457 against a fitted 0.123456789
                // differs by about 1.7e-6 of the value, so it counts as the same. A hand-typed
                // 0.12 does not, and then fittedOn is dropped.
                same = same && std::abs(a - b) <= 1e-5 * std::max(std::abs(a), std::abs(b));
            }
            if (same)
                read->fittedOn = fitted->second.on;
        }
        return *read;
    }
    // Callers detect failure by the empty term list; the parser's message travels in the name.
    t.terms.clear();
    t.name = error; // said by recompute()
    return t;
}

void frmRiron::recompute()
{
    // m_store stays null until loadData succeeds, so no back-test runs before Form_Load.
    if (m_filling || !m_store)
        return;
    QElapsedTimer timer;
    timer.start();
    const theory::Theory t = currentTheory();
    QStringList notes;
    if (t.terms.empty()) {
        // The error text is escaped and each "理論 " in it is removed before it is shown in red.
        Notes->setText(u"<font color=red>"_s + html(t.name).replace(u"理論 "_s, QString()) + u"</font>"_s);
        return;
    }
    QString why;
    const auto shape = Shape::Parse(ShapeText->text(), &why);
    if (!shape) {
        Notes->setText(u"<font color=red>買い目の形が読めません。"_s + html(why) + u"</font>"_s);
        return;
    }
    const DateRange range{yyyymmdd(DateFrom->date()), yyyymmdd(DateTo->date())};
    // Refused as 成績・収支 refuses it: nothing is shown that the range did not ask for.
    if (const QString refused = CheckDateRange(range.from, range.to); !refused.isEmpty()) {
        Notes->setText(u"<font color=red>"_s + html(refused) + u"</font>"_s);
        // Headers are kept but the rows and the chart are emptied, so no figures from an earlier
        // range remain on screen.
        m_figures->setTable(QStringList{u"理論"_s, u"券種"_s} + FigureHeaders(), {});
        m_ranks->setTable(QStringList{u"理論"_s} + RankHeaders(), {});
        Chart->setLines({});
        return;
    }
    const theory::BackTest mine = theory::RunBackTest(t, m_data, range, *shape);
    // Both back-tests use the same dataset, range and shape, so their rows can be compared line by
    // line.
    const theory::BackTest standard = theory::RunBackTest(theory::StandardTheory(), m_data, range, *shape);

    std::vector<TextRow> rows;
    auto addRows = [&](const QString& who, const theory::BackTest& test) {
        for (const FigureRow& row : test.rows)
            rows.push_back(TextTableModel::figureRow(QStringList{who, row.name} + FigureCells(row.figures, true), 2));
    };
    addRows(t.name, mine);
    // When the shown theory is the built-in one, its rows appear only once.
    if (!t.builtin)
        addRows(QString::fromUtf16(theory::kStandardName), standard);
    m_figures->setTable(QStringList{u"理論"_s, u"券種"_s} + FigureHeaders(), std::move(rows));
    FiguresTable->resizeColumnsToContents();

    std::vector<TextRow> rankRows;
    auto addRanks = [&](const QString& who, const theory::BackTest& test) {
        for (const RankRecord& record : test.ranks)
            rankRows.push_back(TextTableModel::figureRow(QStringList{who} + RankCells(record), 2));
        const theory::FirstPickRecord& p = test.firstPick;
        // Shows race count and win rate. Then comes the return rate, with the number of priced
        // races in brackets, or "単勝オッズなし" when none were priced; a refund count is appended when
        // there is one.
        QStringList cells{who, u"1位単勝"_s, QString::number(p.races), fixed(p.winRate(), 1)};
        cells << (p.priced ? u"回収率 "_s + fixed(p.returnRate(), 1) + u"%（"_s + QString::number(p.priced) + u"）"_s
                           : u"単勝オッズなし"_s)
              + (p.refunded ? u"・返還 "_s + QString::number(p.refunded) : QString());
        // Padded with empty cells to the width of the rank headers plus the theory column.
        while (cells.size() < RankHeaders().size() + 1)
            cells << QString();
        rankRows.push_back(TextTableModel::figureRow(cells, 2));
    };
    addRanks(t.name, mine);
    if (!t.builtin)
        addRanks(QString::fromUtf16(theory::kStandardName), standard);
    m_ranks->setTable(QStringList{u"理論"_s} + RankHeaders(), std::move(rankRows));
    RanksTable->resizeColumnsToContents();

    // The cumulative balance of both, drawn as 成績・収支 draws it.
    std::vector<BalanceLine> lines;
    // The standard theory gets a grey line, and the shown theory gets the first series colour.
    if (!t.builtin)
        lines.push_back({QString::fromUtf16(theory::kStandardName), QColor(128, 128, 128), false, standard.balance});
    lines.push_back({t.name, BalanceChart::seriesColour(1), true, mine.balance});
    Chart->setLines(lines);

    if (!mine.missingTerms.isEmpty())
        notes << u"記録にない項目: "_s + mine.missingTerms.join(u"、"_s);
    notes << u"レース "_s + QString::number(mine.races) + u"、計算できないレース "_s + QString::number(mine.notComputable)
                 + u"（買わずに数えています）"_s;
    // The time covers parsing, both back-tests and filling the tables; it is kept in m_lastMillis
    // as well as shown.
    m_lastMillis = double(timer.nsecsElapsed()) / 1e6;
    notes << u"再計算 "_s + QString::number(m_lastMillis, 'f', 0) + u" ms"_s;
    Notes->setText(html(notes.join(u"　"_s)));
}

void frmRiron::fit()
{
    const theory::Theory t = currentTheory();
    if (t.terms.empty()) {
        ShowMessage(t.name, u"確認"_s, MsgIcon::Information);
        return;
    }
    QString why;
    const auto shape = Shape::Parse(ShapeText->text(), &why);
    const DateRange train{yyyymmdd(TrainFrom->date()), yyyymmdd(TrainTo->date())};
    const DateRange test{yyyymmdd(TestFrom->date()), yyyymmdd(TestTo->date())};
    // yyyyMMdd strings compare in date order. Each range must be in order, and testing must start
    // after training ends: a test starting on training's last day is refused.
    if (train.from > train.to || test.from > test.to || test.from <= train.to) {
        ShowMessage(u"検証の期間は学習の期間より後にしてください。推定に使ったレースで測った数字は出しません。"_s, u"確認"_s,
                    MsgIcon::Information);
        return;
    }
    // A shape that cannot be read falls back to the standard shape here, whereas recompute and
    // adopt refuse it.
    const theory::FitReport report = theory::FitTheory(t, m_data, train, test, shape ? *shape : Shape::Standard());
    QString out;
    for (const QString& message : report.messages)
        out += u"<p><font color=red>"_s + html(message) + u"</font></p>"_s;
    out += u"<p>学習 "_s + QString::number(report.trainRaces) + u" レース（使えないレース "_s + QString::number(report.trainSkipped)
         + u"）、検証 "_s + QString::number(report.testRaces) + u" レース（使えないレース "_s + QString::number(report.testSkipped)
         + u"）、"_s + (report.converged ? u"収束しました"_s : u"<font color=red>収束しませんでした</font>"_s) + u"（"_s
         + QString::number(report.iterations) + u" 回）。</p>"_s;
    std::vector<QStringList> rows;
    for (const theory::FitTerm& term : report.terms)
        rows.push_back({term.term.name, theory::TransformName(term.term.transform), term.term.filter.toText(),
                        QString::number(term.term.weight, 'g', 6), fixed(term.standardError, 6),
                        term.constant ? u"差がない"_s : term.duplicate ? u"上の項目と重複"_s : QString()});
    out += u"<h3>推定した重み</h3>"_s + tableHtml({u"項目"_s, u"変換"_s, u"条件"_s, u"重み"_s, u"標準誤差"_s, u"備考"_s}, rows);
    rows.clear();
    for (const theory::LikelihoodLine& line : report.likelihood)
        rows.push_back({line.name, QString::number(line.races), fixed(line.logLikelihood, 2), fixed(line.perRace(), 4)});
    out += u"<h3>検証の期間の対数尤度（大きいほどよく当てています）</h3>"_s
         + tableHtml({u"モデル"_s, u"レース数"_s, u"対数尤度"_s, u"1レースあたり"_s}, rows);
    rows.clear();
    for (const theory::CalibrationBand& band : report.calibration)
        rows.push_back({fixed(100 * band.low, 0) + u"～"_s + fixed(100 * band.high, 0) + u"%"_s, QString::number(band.runners),
                        fixed(100 * band.meanPredicted, 1) + u"%"_s, fixed(100 * band.observed(), 1) + u"%"_s,
                        QString::number(band.wins)});
    out += u"<h3>予測勝率と実際の勝率</h3>"_s + tableHtml({u"予測勝率"_s, u"頭数"_s, u"予測の平均"_s, u"実際の勝率"_s, u"勝ち数"_s}, rows);
    // The fit results are filled in only when the fit produced terms; the last row of each
    // back-test is the one compared.
    if (!report.terms.empty()) {
        rows = {QStringList{report.fitted.name} + FigureCells(report.test.rows.back().figures, true),
                QStringList{QString::fromUtf16(theory::kStandardName)} + FigureCells(report.standardTest.rows.back().figures, true)};
        out += u"<h3>検証の期間の成績・収支</h3>"_s + tableHtml(QStringList{u"理論"_s} + FigureHeaders(), rows);
        // The fitted weights go into the table, to be looked at and saved.
        if (!t.builtin) {
            FittedWeights& fitted = m_fitted[t.name];
            fitted.on = report.fitted.fittedOn;
            fitted.weights.clear();
            for (const theory::FitTerm& term : report.terms)
                fitted.weights.push_back(term.term.weight);
            m_filling = true;
            // Row r gets the weight of the fit's term r, stopping at whichever list is shorter.
            for (int r = 0; r < Terms->rowCount() && r < int(report.terms.size()); ++r)
                Terms->item(r, ColWeight)->setText(QString::number(report.terms[std::size_t(r)].term.weight, 'g', 6));
            m_filling = false;
            // Because m_fitted now holds these exact weights, currentTheory carries the fit date
            // until a weight is edited.
            recompute();
            out += u"<p>推定した重みを表に入れました。よければ「保存」してください。</p>"_s;
        }
    }
    FitReport->setHtml(out);
}

void frmRiron::adopt()
{
    // The card uses the theory as saved: changes in the table are saved first, or left out.
    if (!settleEdits())
        return;
    const theory::Theory t = currentTheory();
    QString why;
    const auto shape = Shape::Parse(ShapeText->text(), &why);
    if (!shape) {
        ShowMessage(u"買い目の形が読めません。"_s + why, u"確認"_s, MsgIcon::Information);
        return;
    }
    // A built-in theory has no file, so it can be adopted without saving.
    if (!t.builtin && !QFile::exists(theory::TheoryFilePath(t.name))) {
        ShowMessage(u"先に理論を保存してください。"_s, u"確認"_s, MsgIcon::Information);
        return;
    }
    theory::Adopt(t.name, *shape);
    markClean();
    loadTheories(t.name);
}

void frmRiron::saveTheory()
{
    const theory::Theory t = currentTheory();
    if (t.builtin) {
        ShowMessage(u"「標準」は組み込みの理論で、変更できません。「新規」で名前を付けてください。"_s, u"確認"_s, MsgIcon::Information);
        return;
    }
    if (t.terms.empty()) {
        ShowMessage(t.name, u"確認"_s, MsgIcon::Information);
        return;
    }
    QString why;
    if (!theory::SaveTheory(t, &why)) {
        ShowMessage(why, u"エラー"_s, MsgIcon::Critical);
        return;
    }
    markClean();
    loadTheories(t.name);
}

void frmRiron::newTheory()
{
    bool ok = false;
    // ok is false when the input dialog is cancelled.
    const QString name = QInputDialog::getText(this, u"新規"_s, u"理論の名前"_s, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    QString why;
    if (!theory::IsValidTheoryName(name, &why)) {
        ShowMessage(why, u"確認"_s, MsgIcon::Information);
        return;
    }
    // A name in use would write over that theory.
    if (QFile::exists(theory::TheoryFilePath(name))) {
        ShowMessage(u"理論「"_s + name + u"」はもうあります。別の名前を付けてください。"_s, u"確認"_s, MsgIcon::Information);
        return;
    }
    // A new theory starts as a copy of the one on display.
    theory::Theory t = currentTheory();
    // When the table cannot be parsed, the copy starts from the standard theory instead.
    if (t.terms.empty())
        t = theory::StandardTheory();
    t.name = name;
    t.builtin = false;
    if (!theory::SaveTheory(t, &why)) {
        ShowMessage(why, u"エラー"_s, MsgIcon::Critical);
        return;
    }
    // The changes went into the new theory; the one they were made to stays as saved.
    markClean();
    loadTheories(name);
}

void frmRiron::removeTheory()
{
    const theory::Theory t = currentTheory();
    if (t.builtin)
        return;
    const theory::Adoption adopted = theory::AdoptedTheory();
    // When the theory being removed is in use, the card falls back to 標準 below, keeping the
    // adopted shape.
    const bool inUse = adopted.theory == t.name;
    const QString question = inUse ? u"理論「"_s + t.name + u"」は出馬表で使っています。削除すると出馬表は「標準」の順に戻ります。削除しますか？"_s
                                   : u"理論「"_s + t.name + u"」を削除しますか？"_s;
    if (ShowMessage(question, u"確認"_s, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // If the file cannot be removed, nothing else changes, not even the adoption.
    if (!QFile::remove(theory::TheoryFilePath(t.name))) {
        ShowMessage(theory::TheoryFilePath(t.name) + u": 削除できません。"_s, u"エラー"_s, MsgIcon::Critical);
        return;
    }
    // The card goes back to 標準's order; the shape in use stays.
    if (inUse)
        theory::Adopt(QString::fromUtf16(theory::kStandardName), adopted.shape);
    markClean();
    loadTheories(QString::fromUtf16(theory::kStandardName));
}

void ShowTheoryWindow(QWidget* parent)
{
    frmRiron window(parent);
    // The window is shown only when the history store opened; otherwise the user has already been
    // told why.
    if (window.Form_Load())
        ExecPlaced(&window);
}

} // namespace rfpro
