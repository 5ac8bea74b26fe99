// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/mainwindow.h"

#include "history/historystore.h"
#include "rating/ranking.h"
#include "ui/main/raceoutcome.h"

#include "ui/grid/gridviewhelpers.h"

#include "core/appstate.h"
#include "ui/forms/help.h"
#include "core/messages.h"
#include "core/settings.h"
#include "db/store.h"
#include "ui/custom/custamwindow.h"
#include "ui/service/servicebuttons.h"
#include "ui/detail/detailwindow.h"
#include "ui/grid/gridhelpers.h"
#include "ui/grid/gridview.h"
#include "history/historystore.h"
#include "ui/history/historywindow.h"
#include "ui/theory/theorywindow.h"
#include "ui/main/maingrids.h"
#include "ui/main/navigation.h"
#include "ui/main/payouts.h"
#include "ui/main/racecardtips.h"
#include "ui/main/raceview.h"
#include "ui/settings/settingswindow.h"
#include "ui/value/valuewindow.h"

#include <QApplication>
#include <QHeaderView>

#include <algorithm>
#include <cmath>
#include <QScrollBar>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace rfpro {

// The start time label's caption while no race is shown.
const QString kStartCaption = u"発　走"_s;

namespace {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

void setColors(QWidget* w, const QColor& text, const QColor& background = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Text, text);
    if (background.isValid()) {
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::Button, background);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

QFont boldFont(const QWidget* w, double points)
{
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(points);
    return f;
}

// The text colour of an enabled option; a disabled one keeps the style's greyed text.
void setEnabledTextColor(QWidget* w, const QColor& text)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::ButtonText, text);
    }
    w->setPalette(p);
}

// Runs an event handler; a failing query is reported instead of ending the program.
template <typename Handler>
void guarded(Handler handler)
{
    try {
        handler();
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
    }
}

// The title picture in the top left corner, drawn rather than shipped as an image.
class TitlePicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, QColor(0, 64, 32));
        g.setColorAt(1, QColor(0, 128, 64));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 215, 0));
        p.drawRect(rect().adjusted(2, 2, -3, -3));
        QFont title(u"ＭＳ 明朝"_s);
        title.setPixelSize(height() * 30 / 92);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 8, width(), height() / 2), Qt::AlignCenter, u"ルフェリオ"_s);
        QFont sub(u"ＭＳ Ｐゴシック"_s);
        sub.setPixelSize(height() * 14 / 92);
        sub.setItalic(true);
        p.setFont(sub);
        p.setPen(QColor(255, 215, 0));
        p.drawText(QRect(0, height() / 2 + 4, width(), height() / 2 - 10), Qt::AlignCenter,
                   u"Professional Ver 1.0"_s);
    }
};

} // namespace

MAIN_FRM::MAIN_FRM(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(u"MAIN_FRM"_s);
    setWindowTitle(u"ルフェリオ　Professional Ver 1.0"_s);
    // Fixed single border, minimise but no maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font(u"ＭＳ Ｐゴシック"_s);
    font.setPointSizeF(11.25);
    setFont(font);

    QAction* exitAction = menuBar()->addAction(u"終了(&Q)"_s);
    exitAction->setObjectName(u"syuryo"_s);
    connect(exitAction, &QAction::triggered, this, &MAIN_FRM::syuryo_Click);
    QAction* catalogueAction = menuBar()->addAction(u"出馬表読込(&S)"_s);
    catalogueAction->setObjectName(u"syutuba"_s);
    connect(catalogueAction, &QAction::triggered, this, &MAIN_FRM::syutuba_Click);
    QAction* helpAction = menuBar()->addAction(u"ヘルプ(&H)"_s);
    helpAction->setObjectName(u"HELP"_s);
    connect(helpAction, &QAction::triggered, this, &MAIN_FRM::HELP_Click);
    QAction* historyAction = menuBar()->addAction(u"成績・収支(&R)"_s);
    historyAction->setObjectName(u"seiseki"_s);
    connect(historyAction, &QAction::triggered, this, [this] { ShowHistoryWindow(this); });
    QAction* valueAction = menuBar()->addAction(u"妙味馬一覧(&V)"_s);
    valueAction->setObjectName(u"myomi"_s);
    connect(valueAction, &QAction::triggered, this, &MAIN_FRM::myomi_Click);
    QAction* printAction = menuBar()->addAction(u"印刷(&P)"_s);
    printAction->setObjectName(u"insatsu"_s);
    connect(printAction, &QAction::triggered, this, &MAIN_FRM::insatsu_Click);
    QAction* settingsAction = menuBar()->addAction(u"設定(&O)"_s);
    settingsAction->setObjectName(u"settei"_s);
    connect(settingsAction, &QAction::triggered, this, [this] { ShowSettings(this); });
    QAction* theoryAction = menuBar()->addAction(u"理論(&K)"_s);
    theoryAction->setObjectName(u"riron"_s);
    connect(theoryAction, &QAction::triggered, this, [this] {
        ShowTheoryWindow(this);
        // A theory adopted there changes the race on display: its formations and マイ指数.
        if (m_chosen.number > 0)
            OptRace_Click(m_chosen.number - 1);
        else
            showAdoption();
    });

    m_client = new QWidget(this);
    m_client->setObjectName(u"client"_s);
    m_client->setAutoFillBackground(true);
    QPalette p = m_client->palette();
    p.setColor(QPalette::Window, rgb(224, 224, 224));
    m_client->setPalette(p);
    setCentralWidget(m_client);
    buildControls();
}

MAIN_FRM::~MAIN_FRM() = default;

void MAIN_FRM::buildControls()
{
    QWidget* c = m_client;

    Picture1 = new TitlePicture(c);
    Picture1->setObjectName(u"Picture1"_s);

    Frame1 = new QGroupBox(c);
    Frame1->setObjectName(u"Frame1"_s);
    for (int i = 0; i < 3; ++i) {
        OptKaisai[std::size_t(i)] = new QRadioButton(Frame1);
        OptKaisai[std::size_t(i)]->setObjectName(u"OptKaisai_"_s + QString::number(i));
        OptKaisai[std::size_t(i)]->hide();
        // clicked, not toggled: a click on the venue already selected selects it again.
        connect(OptKaisai[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { OptKaisai_Click(i); });
    }
    Frame3 = new QGroupBox(c);
    Frame3->setObjectName(u"Frame3"_s);
    static const char16_t* const captions[12] = {u"１", u"２", u"３", u"４", u"５", u"６",
                                                 u"７", u"８", u"９", u"10", u"11", u"12"};
    for (int k = 0; k < 12; ++k) {
        auto* button = new QRadioButton(QString::fromUtf16(captions[k]), Frame3);
        button->setObjectName(u"OptRace_"_s + QString::number(k));
        button->setEnabled(false);
        connect(button, &QRadioButton::clicked, this, [this, k] { OptRace_Click(k); });
        OptRace[std::size_t(k)] = button;
    }

    Lblkaisaibi = new QLabel(c);
    Lblkaisaibi->setObjectName(u"Lblkaisaibi"_s);
    Lblkaisaibi->setFont(boldFont(c, 9.75));
    setColors(Lblkaisaibi, rgb(0, 0, 192));

    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(c);
        label->setObjectName(u"Label1_"_s + QString::number(i));
        label->setFont(boldFont(c, 9.75));
        setColors(label, i == 2 ? rgb(192, 0, 192) : rgb(0, 0, 0));
        Label1[std::size_t(i)] = label;
    }
    Label1[2]->setText(u"予想ペース："_s);
    // Where the race's pattern shows (the numbers' colours) and beside the pace, a legend.
    Label1[2]->setToolTip(u"予想ペース: Ｈ ハイペース、Ｍ ミドルペース、Ｓ スローペース\n\n"_s + PatternLegend());
    Frame3->setToolTip(PatternLegend());

    Label4 = new QLabel(kStartCaption, c);
    Label4->setObjectName(u"Label4"_s);
    QFont mincho(u"ＭＳ 明朝"_s);
    mincho.setPointSizeF(11.25);
    mincho.setBold(true);
    Label4->setFont(mincho);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFrameShape(QFrame::Box);
    setColors(Label4, Qt::white, rgb(255, 0, 0));

    SSCheck1 = new QCheckBox(u"目隠し"_s, c);
    SSCheck1->setObjectName(u"SSCheck1"_s);

    Spread1V2 = new GridView(c);
    Spread1V2->setObjectName(u"Spread1V2"_s);
    Spread3V2 = new GridView(c);
    Spread3V2->setObjectName(u"Spread3V2"_s);
    vaSpread1 = new GridView(c);
    vaSpread1->setObjectName(u"vaSpread1"_s);
    for (GridView* grid : {Spread1V2, Spread3V2, vaSpread1}) {
        grid->setColumnHeaderVisible(false);
        grid->setRowHeaderVisible(false);
    }
    DesignRaceCardGrid(*Spread1V2->cellModel());
    // マイ指数 (the model's column 25, after the keys' place so that no column moves) stands
    // beside 総合計.
    Spread1V2->horizontalHeader()->moveSection(Spread1V2->horizontalHeader()->visualIndex(kMyIndexCol - 1), kTotalCol);
    DesignPayoutGrid(*Spread3V2->cellModel());
    DesignSelectionGrid(*vaSpread1->cellModel());
    m_race = std::make_unique<RaceView>(*Spread1V2->cellModel(), *Spread3V2->cellModel(), *vaSpread1->cellModel());
    connect(Spread1V2, &GridView::buttonClicked, this, &MAIN_FRM::Spread1V2_ButtonClicked);
    connect(Spread1V2, &GridView::cellClicked, this, &MAIN_FRM::Spread1V2_Click);
    InstallRaceCardToolTips(*Spread1V2, [this] { return m_race->shown().race.code(); });
    InstallCellToolTips(*Spread3V2, [this](int col, int) { return payoutsTip(col); });

    Label1_6 = new QLabel(u"INET-ID"_s, c);
    Label1_6->setObjectName(u"Label1_6"_s);
    TextID = new QLineEdit(c);
    TextID->setObjectName(u"TextID"_s);
    TextZID = new QLineEdit(c);
    TextZID->setObjectName(u"TextZID"_s);
    TextZID->hide();
    for (QWidget* w : {static_cast<QWidget*>(Label1_6), static_cast<QWidget*>(TextID)}) {
        QFont f = w->font();
        f.setPointSizeF(9.75);
        w->setFont(f);
    }

    auto button = [c](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, c);
        b->setObjectName(name);
        return b;
    };
    Command5 = button(u"Command5"_s, u"ログイン"_s);
    Command6 = button(u"Command6"_s, u"単勝"_s);
    Cmdmodoshi = button(u"Cmdmodoshi"_s, u"払戻"_s);
    CmdCancel = button(u"CmdCancel"_s, u"キャンセル"_s);
    setColors(CmdCancel, rgb(0, 0, 0), rgb(255, 0, 0));
    CmdCancel->hide();

    lblOutcome = new QLabel(c);
    lblOutcome->setObjectName(u"lblOutcome"_s);
    lblOutcome->setFont(boldFont(c, 9.75));
    lblStatus = new QStatusBar(c);
    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setSizeGripEnabled(false);
    lblTheory = new QLabel(lblStatus);
    lblTheory->setObjectName(u"lblTheory"_s);
    lblStatus->addPermanentWidget(lblTheory);

    // The downloads walk the day as the window loaded it, and end by showing what they
    // brought for the race on display.
    const auto serviceDay = [window = QPointer<MAIN_FRM>(this)] {
        ServiceDay day;
        if (!window)
            return day;
        day.kaisaibi = window->m_day.date;
        for (std::size_t v = 0; v < window->m_day.venues.size() && v < day.venues.size(); ++v) {
            const DayVenue& venue = window->m_day.venues[v];
            day.venues[v] = {venue.name, venue.kai, venue.prefix};
        }
        return day;
    };
    installKeys();

    m_service = ServiceButtons::Connect({this, Command5, Command6, Cmdmodoshi, CmdCancel, lblStatus, TextID, TextZID},
                                        serviceDay, [this] {
                                            if (m_chosen.number > 0)
                                                OptRace_Click(m_chosen.number - 1);
                                        });
}

void MAIN_FRM::installKeys()
{
    // The captions stay as designed; the buttons' keys are named in their tooltips and the guide.
    const struct
    {
        QPushButton* button;
        Qt::Key key;
        const char16_t* tip;
    } buttons[] = {
        {Command5, Qt::Key_L, u"INET-ID でログインします（Alt+L、INET-ID の欄では Enter）"},
        {Command6, Qt::Key_T, u"今日の単勝オッズを取り込みます（Alt+T）"},
        {Cmdmodoshi, Qt::Key_M, u"払戻金を取り込みます（Alt+M）"},
    };
    for (const auto& b : buttons) {
        b.button->setShortcut(QKeySequence(Qt::ALT | b.key));
        b.button->setToolTip(QString::fromUtf16(b.tip));
    }
    connect(TextID, &QLineEdit::returnPressed, Command5, &QPushButton::click);

    // PageUp and PageDown step through the venue's races from anywhere in the window.
    auto* previous = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(previous, &QShortcut::activated, this, [this] { stepRace(-1); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(next, &QShortcut::activated, this, [this] { stepRace(1); });

    // On the card: Return opens the runner's 詳細, F2 the customisation of the cell (as a click).
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* detail = new QShortcut(key, Spread1V2, nullptr, nullptr, Qt::WidgetShortcut);
        connect(detail, &QShortcut::activated, this, [this] {
            const QModelIndex current = Spread1V2->currentIndex();
            if (current.isValid())
                Spread1V2_ButtonClicked(kDetailCol, CellModel::rowOf(current));
        });
    }
    auto* customise = new QShortcut(QKeySequence(Qt::Key_F2), Spread1V2, nullptr, nullptr, Qt::WidgetShortcut);
    connect(customise, &QShortcut::activated, this, [this] {
        const QModelIndex current = Spread1V2->currentIndex();
        if (current.isValid())
            Spread1V2_Click(CellModel::colOf(current), CellModel::rowOf(current));
    });
}

void MAIN_FRM::stepRace(int step)
{
    if (m_day.venues.empty() || m_day.venues[0].name.isEmpty())
        return;
    // From no race, PageDown starts at the first race and PageUp at the last.
    int k = m_chosen.number > 0 ? m_chosen.number - 1 + step : (step > 0 ? 0 : int(OptRace.size()) - 1);
    for (; k >= 0 && k < int(OptRace.size()); k += step) {
        if (OptRace[std::size_t(k)]->isEnabled()) {
            OptRace[std::size_t(k)]->setChecked(true);
            OptRace_Click(k);
            return;
        }
    }
}

void MAIN_FRM::placeControls()
{
    // Fixed geometry from the window's design, in layout units (1/15 pixel).
    PlaceControl(Label1[0], 3840, 240, 7650, 405, 0);
    PlaceControl(Label1[1], 3480, 240, 7650, 675, 0);
    PlaceControl(Label1[2], 3480, 240, 7650, 945, 0);
    PlaceControl(Lblkaisaibi, 2535, 240, 7650, 180, 0);
    PlaceControl(Label4, 960, 300, 6525, 225, 0);
    PlaceControl(SSCheck1, 1005, 330, 7605, 1170, 0);
    PlaceControl(Label1_6, 735, 240, 11115, 6750, 0);
    PlaceControl(TextID, 1230, 330, 11880, 6705, 0);
    PlaceControl(lblOutcome, 3270, 570, 11040, 5925, 0);
    PlaceControl(Command5, 1050, 375, 13230, 6705, 0);
    PlaceControl(Command6, 600, 375, 11880, 7110, 0);
    PlaceControl(Cmdmodoshi, 600, 375, 12555, 7110, 0);
    PlaceControl(CmdCancel, 1050, 375, 13230, 7110, 0);
    lblStatus->setGeometry(0, 600 - 330 / 15, 960, 330 / 15);

    // Placement of the Load event, with the font sizes that shrink on denser screens.
    PlaceControl(Picture1, 3450, 1380, 90, 90, 0);
    PlaceControl(Frame1, 2820, 570, 3645, 45, 10);
    PlaceControl(Frame3, 3855, 855, 3645, 630, 10);
    PlaceControl(Spread1V2, 10425, 4770, 135, 1575, 10);
    PlaceControl(Spread3V2, 8295, 1935, 135, 6540, 10);
    PlaceControl(vaSpread1, 3270, 4335, 11040, 1560, 11);
    fitRunnerColumns();
    const qint32 venueLeft[3] = {135, 1080, 1980};
    for (int i = 0; i < 3; ++i)
        PlaceControlInFrame(OptKaisai[std::size_t(i)], 765, 330, venueLeft[i], 180, 9);
    for (int k = 0; k < 12; ++k)
        PlaceControlInFrame(OptRace[std::size_t(k)], 555, 285, 135 + 612 * (k % 6), k < 6 ? 180 : 495, 9);
    for (auto* b : OptKaisai)
        b->setFont(boldFont(b, b->font().pointSizeF()));
    for (auto* b : OptRace)
        b->setFont(boldFont(b, b->font().pointSizeF()));
}

void MAIN_FRM::showAdoption()
{
    QString caption;
    guarded([&caption] { caption = AdoptionCardCaption(); });
    lblTheory->setText(caption);
    lblTheory->setVisible(!caption.isEmpty());
}

void MAIN_FRM::fitRunnerColumns()
{
    // The runner columns (1 to 18, and マイ指数 while it shows) must stay in view within the card's
    // designed width. In a font with wider digits than the designer's, the real odds would be
    // pushed out of sight.
    if (m_cardDesignedWidth == 0)
        m_cardDesignedWidth = Spread1V2->width();
    m_fittedWithMyIndex = !Spread1V2->cellModel()->isColumnHidden(kMyIndexCol);
    // Zoomed, the designed width grows with the card.
    Spread1V2->fitColumns(kDetailCol, kRealOddsCol,
                          (m_cardDesignedWidth - 2 * Spread1V2->frameWidth()) * Spread1V2->zoom(), {kMyIndexCol});
}

bool MAIN_FRM::Form_Load()
{
    try {
        OpenDb();
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
        return false;
    }
    // An import whose recording in the history failed or was cut off: its day goes in now.
    RecordPendingDay();
    placeControls();
    SetSpreadLayout(u"MAIN_FRM"_s, *Spread3V2, true);
    LockRaceCardGrid(*Spread1V2);
    // 詳細, 馬番 and 馬名 stay in view however far the card scrolls sideways, and Tab walks the
    // cells as the arrows do.
    Spread1V2->setFrozenColumns(kNameCol);
    GridView::EditBehaviour cardKeys = Spread1V2->editBehaviour();
    cardKeys.tabMovesBetweenCells = true;
    Spread1V2->setEditBehaviour(cardKeys);
    SetSpreadLocked(*Spread3V2, 1, 16, 1, 8);
    SetSpreadLocked(*vaSpread1, 1, 1, 1, 16);
    TextID->setText(ReadInetId());
    TextZID->setText(ReadZid());
    showAdoption();
    gNeedReload = true;
    return true;
}

void MAIN_FRM::Form_Activate()
{
    if (!gNeedReload)
        return;
    try {
        OpenDb();
    } catch (const db::Error& e) {
        ShowMessage(e.message(), u"エラー"_s, MsgIcon::Critical);
        gNeedReload = false;
        return;
    }
    QApplication::processEvents();
    reloadDay();
    gNeedReload = false;
}

void MAIN_FRM::reloadDay()
{
    guarded([this] {
        // Without a stored date the day's date stays as it was.
        if (const std::optional<QString> date = ReadMeetingDate())
            m_day.date = *date;
        Lblkaisaibi->setText(KaisaibiCaption(m_day.date));
        m_day.venues = ReadVenues();
        for (std::size_t i = 0; i < OptKaisai.size(); ++i) {
            const bool used = i < m_day.venues.size();
            const QString name = used ? m_day.venues[i].name : QString();
            // A caption takes "&" as a mnemonic mark; a venue name is shown as it is.
            OptKaisai[i]->setText(QString(name).replace(u'&', u"&&"_s));
            OptKaisai[i]->setVisible(used);
        }
    });
    OptKaisai[0]->setChecked(true);
    OptKaisai_Click(0);
}

void MAIN_FRM::OptKaisai_Click(int index)
{
    m_chosen = index < int(m_day.venues.size()) ? m_day.race(index, 0) : ChosenRace{m_day.date, {}, {}, 0};
    SetRno(m_chosen.venue);
    ClearRno();
    for (QLabel* label : Label1)
        label->clear();
    // The previous venue's race would otherwise stay on screen under the new venue's name.
    m_race->clearRace();
    Label4->setText(kStartCaption);
    lblOutcome->clear();
}

void MAIN_FRM::SetRno(const QString& venue)
{
    guarded([&] {
        const auto states = RaceButtonStates(venue);
        for (std::size_t k = 0; k < OptRace.size(); ++k) {
            setEnabledTextColor(OptRace[k], ToQColor(states[k].textColor));
            OptRace[k]->setEnabled(states[k].enabled);
            const QString meaning = OddsPatternMeaning(states[k].pattern);
            OptRace[k]->setToolTip(states[k].enabled && !meaning.isEmpty()
                                       ? QString::number(k + 1) + u"R: "_s
                                             + (states[k].pattern ? u"パターン"_s + QString::number(states[k].pattern)
                                                                  : u"パターンなし"_s)
                                             + u"　"_s + meaning + u"\n\n"_s + PatternLegend()
                                       : PatternLegend());
        }
    });
}

void MAIN_FRM::ClearRno()
{
    m_chosen.number = 0;
    for (QRadioButton* button : OptRace) {
        // An exclusive option cannot be unset on its own.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void MAIN_FRM::OptRace_Click(int index)
{
    m_chosen.number = index + 1;
    guarded([this] { m_race->showRace(m_chosen, SSCheck1->isChecked()); });
    // Adopting a theory in 理論 shows マイ指数, which the card's width must make room for.
    if (Spread1V2->cellModel()->isColumnHidden(kMyIndexCol) == m_fittedWithMyIndex)
        fitRunnerColumns();
    showAdoption();
    // Each race starts at its first runner and first column.
    Spread1V2->horizontalScrollBar()->setValue(0);
    Spread1V2->verticalScrollBar()->setValue(0);
    showOutcome();
    const RaceHeader& header = m_race->header();
    Label4->setText(header.start);
    for (std::size_t i = 0; i < Label1.size(); ++i)
        Label1[i]->setText(header.lines[i]);
}

void MAIN_FRM::Spread1V2_ButtonClicked(int col, int row)
{
    if (col != kDetailCol || row < kCardFirstRunnerRow)
        return;
    const int umaban = GetCellText(*Spread1V2->cellModel(), kUmabanCol, row).toInt();
    // A row without a runner (Return below the field) opens nothing.
    if (umaban <= 0)
        return;
    showHorseDetail(umaban);
}

void MAIN_FRM::showOutcome()
{
    lblOutcome->clear();
    if (m_chosen.number <= 0)
        return;
    try {
        if (!m_history)
            m_history = HistoryStore::open();
        const ShownOutcome shown = ShowRaceOutcome(*m_history, m_chosen.date, m_chosen.venue, m_chosen.number,
                                                   *Spread1V2->cellModel(), *vaSpread1->cellModel());
        lblOutcome->setText(shown.balance);
    } catch (const db::Error&) {
        // The race is shown all the same; 成績・収支 says what is wrong with the history.
        m_history.reset();
    }
}

QString MAIN_FRM::payoutsTip(int col)
{
    // Nothing opens a history that is not there yet: the import makes it.
    if (!m_history && !QFileInfo::exists(gAppPath + QString::fromUtf16(kHistoryFile)))
        return {};
    if (!m_history)
        m_history = HistoryStore::open();
    return PayoutsToolTip(*m_history, m_chosen, int(m_race->shown().horses.size()), col);
}

void MAIN_FRM::showHorseDetail(int umaban)
{
    RaceSelection runner = m_race->shown();
    runner.umaban = umaban;
    UMADTL_frm detail(runner, this);
    ShowForm(&detail);
}

void MAIN_FRM::Spread1V2_Click(int col, int row)
{
    CellModel& card = *Spread1V2->cellModel();
    guarded([&] {
        if (row == 1) {
            if (col == kNameCol)
                SwitchNameColumn(card);
            return;
        }
        const std::optional<MarkTarget> target = CustomisationTarget(card, col, row);
        if (!target)
            return;
        const int level = ShowCustomisation(*target, this);
        ApplyCustomisedLevel(card, col, row, level);
    });
}

void MAIN_FRM::syutuba_Click()
{
    // An import compacts and reopens the database; a download waiting for its reply would
    // then go on writing into the day being replaced.
    if (m_service && m_service->isBusy()) {
        lblStatus->showMessage(u"通信中は出馬表読込みができません。終わるまでお待ちください。"_s);
        return;
    }
    if (m_host)
        m_host->showCatalogue(this);
    Form_Activate();
}

void MAIN_FRM::myomi_Click()
{
    if (!m_valueList) {
        m_valueList = new ValueList_frm(this);
        connect(m_valueList, &ValueList_frm::raceChosen, this, &MAIN_FRM::ShowRaceOf);
        // Beside the main window, where both can be seen, wholly on its screen; or where the
        // user left it on that screen.
        PlaceFormWindow(m_valueList, Opening::Beside);
    }
    m_valueList->refresh();
    m_valueList->show();
    m_valueList->raise();
    m_valueList->activateWindow();
}

void MAIN_FRM::insatsu_Click()
{
    if (m_host)
        guarded([this] { m_host->showPrintPreview(m_chosen, this); });
}

void MAIN_FRM::ShowRaceOf(const QString& venue, int race)
{
    for (std::size_t i = 0; i < m_day.venues.size() && i < OptKaisai.size(); ++i) {
        if (m_day.venues[i].name.isEmpty() || m_day.venues[i].name != venue)
            continue;
        OptKaisai[i]->setChecked(true);
        OptKaisai_Click(int(i));
        if (race >= 1 && race <= int(OptRace.size()) && OptRace[std::size_t(race - 1)]->isEnabled()) {
            OptRace[std::size_t(race - 1)]->setChecked(true);
            OptRace_Click(race - 1);
        }
        return;
    }
}

void MAIN_FRM::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_designed.empty()) {
        // The window opens at its designed size and may then grow with the screen.
        m_designedClient = m_client->size();
        for (QWidget* child : m_client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            m_designed.push_back({child, child->geometry()});
        m_outcomeFont = lblOutcome->font();
        m_cardWhole = Spread1V2->wholeSize();
        m_cardCells = m_cardWhole - QSize(2 * Spread1V2->frameWidth(), 2 * Spread1V2->frameWidth());
        m_client->setMinimumSize(m_designedClient);
        m_client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(size());
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_client->installEventFilter(this);
    }
    // The first showing activates the window even where the window manager never reports
    // an activation (a bare X server); the reload flag keeps a second call harmless.
    QTimer::singleShot(0, this, &MAIN_FRM::Form_Activate);
}

bool MAIN_FRM::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        relayout(m_client->size());
    return QMainWindow::eventFilter(watched, event);
}

double MAIN_FRM::zoomFor(QSize client) const
{
    // The card with every column and row, the right-hand column beside it and the payouts below
    // it, each grown by the same zoom, must fit the client area; the header keeps its size.
    const QRect card = designedRect(Spread1V2);
    const QRect side = designedRect(vaSpread1);
    const QRect outcome = designedRect(lblOutcome);
    const QRect payouts = designedRect(Spread3V2);
    const QRect service = designedServiceRect();
    const QSize frame = m_cardWhole - m_cardCells;
    // Each column may round up half a pixel.
    const double slack = 0.5 * kFinishCol + 1;
    const double rightMargin = m_designedClient.width() - side.x() - side.width();
    const double sideGap = side.x() - card.x() - card.width();
    const double byWidth = (client.width() - card.x() - frame.width() - sideGap - rightMargin - slack)
                           / (m_cardCells.width() + side.width());
    const double bottomMargin = m_designedClient.height() - payouts.y() - payouts.height();
    const double payoutsGap = payouts.y() - card.y() - card.height();
    const double byHeight = (client.height() - card.y() - frame.height() - payoutsGap - bottomMargin - slack)
                            / (m_cardCells.height() + payouts.height());
    // The formations, the balance under them and the service controls under that keep above
    // the payouts' bottom margin.
    const double bySide = (client.height() - bottomMargin - service.height() - (service.y() - outcome.y() - outcome.height())
                           - (outcome.y() - side.y() - side.height()) - side.y())
                          / (side.height() + outcome.height());
    const double zoom = std::min({byWidth, byHeight, bySide, 3.0});
    // In steps, so that a drag of the window's corner changes the fonts only now and then.
    return std::max(1.0, std::floor(zoom * 20) / 20);
}

std::array<QWidget*, 6> MAIN_FRM::serviceControls() const
{
    return {Label1_6, TextID, Command5, Command6, Cmdmodoshi, CmdCancel};
}

QRect MAIN_FRM::designedServiceRect() const
{
    QRect block;
    for (const QWidget* w : serviceControls())
        block |= designedRect(w);
    return block;
}

QRect MAIN_FRM::designedRect(const QWidget* widget) const
{
    for (const Designed& d : m_designed) {
        if (d.widget == widget)
            return d.rect;
    }
    return widget->geometry();
}

void MAIN_FRM::relayout(QSize client)
{
    if (m_designed.empty())
        return;
    const double zoom = zoomFor(client);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        for (GridView* grid : {Spread1V2, vaSpread1, Spread3V2})
            grid->setZoom(zoom);
        QFont outcomeFont = m_outcomeFont;
        outcomeFont.setPointSizeF(m_outcomeFont.pointSizeF() * zoom);
        lblOutcome->setFont(zoom == 1 ? m_outcomeFont : outcomeFont);
    }
    const auto scaled = [zoom](QSize size) { return zoom == 1 ? size : (QSizeF(size) * zoom).toSize(); };

    // The card takes the width left of the right-hand column at the right edge, and the height
    // of its rows: never a grid of empty cells under the last runner. Zoomed, it is exactly as
    // high as its rows; at zoom 1 it keeps at least its designed height.
    const QRect card0 = designedRect(Spread1V2);
    const QRect side0 = designedRect(vaSpread1);
    const QRect outcome0 = designedRect(lblOutcome);
    const int rightMargin = m_designedClient.width() - side0.x() - side0.width();
    const int sideGap = side0.x() - card0.x() - card0.width();
    const QSize sideSize = scaled(side0.size());
    const int room = client.width() - rightMargin - sideSize.width() - sideGap - card0.x();
    const QSize whole = Spread1V2->wholeSize();
    const int cardWidth = std::min(room, whole.width());
    const int scrollBar = whole.width() > cardWidth ? Spread1V2->horizontalScrollBar()->sizeHint().height() : 0;
    const int rowsHeight = whole.height() + scrollBar;
    const QRect card(card0.topLeft(), QSize(cardWidth, zoom == 1 ? std::max(card0.height(), rowsHeight) : rowsHeight));

    // The formations follow the card at the designed gap, the outcome under them: where the
    // whole card is narrower than the room (the zoom limited by the height, or by its steps),
    // what is over stays at the right, not between the card and its formations.
    const QRect side(card.x() + card.width() + sideGap, side0.y(), sideSize.width(), sideSize.height());
    const QSize outcomeSize = scaled(outcome0.size());
    const QRect outcome(side.x() + side.width() - outcomeSize.width(),
                        side.bottom() + 1 + outcome0.y() - side0.y() - side0.height(), outcomeSize.width(),
                        outcomeSize.height());

    // The payouts follow the card at the designed gap, whatever the zoom: the race reads as one
    // piece from the top, and what the screen has over stays below it, not between the two.
    const QRect payouts0 = designedRect(Spread3V2);
    const QSize payoutsSize = zoom == 1 ? payouts0.size() : Spread3V2->cellModel()->sizeToFit()
                                                                ? Spread3V2->fittedSize()
                                                                : scaled(payouts0.size());
    const QRect payouts(QPoint(payouts0.x(), card.y() + card.height() + payouts0.y() - card0.y() - card0.height()),
                        payoutsSize);

    // The service controls keep to the formations' right edge, beside the payouts' top and under
    // the balance as designed; whichever of the two is lower places them.
    const QRect service0 = designedServiceRect();
    const int serviceTop = std::max(payouts.y() + service0.y() - payouts0.y(),
                                    outcome.y() + outcome.height() + service0.y() - outcome0.y() - outcome0.height());
    const QPoint serviceShift(side.right() - side0.right(), serviceTop - service0.y());
    const std::array<QWidget*, 6> services = serviceControls();

    for (const Designed& d : m_designed) {
        QRect r = d.rect;
        QWidget* w = d.widget;
        if (w == Spread1V2) {
            r = card;
        } else if (w == vaSpread1) {
            r = side;
        } else if (w == lblOutcome) {
            r = outcome;
        } else if (std::ranges::find(services, w) != services.end()) {
            r.translate(serviceShift);
        } else if (w == Spread3V2) {
            r = payouts;
        } else if (w == lblStatus) {
            r = QRect(0, client.height() - r.height(), client.width(), r.height());
        }
        if (w->geometry() != r)
            w->setGeometry(r);
    }
}

void MAIN_FRM::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void MAIN_FRM::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    SaveInetId(TextID->text());
    // A request in progress is dropped: its command returns without showing anything more.
    if (m_service)
        m_service->dropPending();
}

void MAIN_FRM::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QMainWindow::closeEvent(event);
}

void MAIN_FRM::syuryo_Click()
{
    SaveFormPosition(this);
    close();
    QApplication::exit(0);
}

void MAIN_FRM::HELP_Click()
{
    ShowHelp();
}

} // namespace rfpro
