// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/printpreview.h"

#include "rating/ranking.h"

#include "core/messages.h"
#include "db/store.h"
#include "print/cardpainter.h"
#include "selection/meetingday.h"
#include "ui/forms/forms.h"
#include "ui/print/cardfill.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardItemModel>
#include <QToolBar>


using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// The cursor shows the wait while the day's cards are read.
class WaitCursor
{
public:
    // The override cursor is set on construction and restored on destruction, so a db::Error
    // thrown while reading still restores it; copying is deleted so the cursor is never restored
    // twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Venue 東京 with number 11 gives "東京11R".
QString raceName(const CardRace& race)
{
    return race.venue + QString::number(race.number) + u'R';
}

} // namespace

CardPreview_frm::CardPreview_frm(const ChosenRace& race, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_race(race)
{
    setObjectName(u"CardPreview_frm"_s);
    setWindowTitle(u"印刷プレビュー"_s);
    // The preview widget is looked up among the dialog's own children.
    m_preview = findChild<QPrintPreviewWidget*>();

    RangeBox = new QComboBox(this);
    RangeBox->setObjectName(u"RangeBox"_s);
    // range() reads the chosen item's index as a Range value, so these items must keep that order.
    RangeBox->addItems({u"このレース"_s, u"全レース（場ごと）"_s});
    RangeBox->setToolTip(u"表示中のレースだけか、開催日の全レースを場ごとに順に印刷するか"_s);
    PaperBox = new QComboBox(this);
    PaperBox->setObjectName(u"PaperBox"_s);
    // Each item carries its PaperSize as data, which paper() and setPaper() read back.
    for (PaperSize paper : kPaperSizes)
        PaperBox->addItem(PaperName(paper) + u" 横"_s, int(paper));
    PaperBox->setToolTip(u"用紙の大きさ（いつも横向き）。選んだ用紙は次回も使います。"_s);
    // The page's header names the race's odds pattern; the preview says what it means.
    if (m_preview)
        m_preview->setToolTip(u"見出しの「オッズパターン」の意味\n"_s + OddsPatternLegend());
    // The card's own choices after the dialog's tools.
    if (QToolBar* tools = findChild<QToolBar*>()) {
        tools->addSeparator();
        tools->addWidget(new QLabel(u" 印刷範囲 "_s, tools));
        tools->addWidget(RangeBox);
        tools->addWidget(new QLabel(u" 用紙 "_s, tools));
        tools->addWidget(PaperBox);
    }

    QPrinter* device = printer();
    device->setResolution(600);
    device->setDocName(u"出馬表"_s);
    // The stored paper is applied to the printer and shown in the box before any page is painted.
    const PaperSize paper = ReadPaperSize();
    usePaper(paper);
    PaperBox->setCurrentIndex(PaperBox->findData(int(paper)));

    // The dialog asks for pages on every preview update and on printing; each request paints the
    // current range on the current paper.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &CardPreview_frm::paintPages);
    connect(RangeBox, &QComboBox::activated, this, &CardPreview_frm::setRange);
    connect(PaperBox, &QComboBox::activated, this, &CardPreview_frm::setPaper);
}

CardPreview_frm::~CardPreview_frm() = default;

// With a race on display, only its card is read; a store error shows a message and returns false,
// so ShowPrintPreview never opens the dialog.
bool CardPreview_frm::Form_Load()
{
    try {
        if (m_race.isRace()) {
            m_raceCards.push_back(ReadCardRace(m_race));
            printer()->setDocName(u"出馬表 "_s + raceName(m_raceCards.front()));
            return true;
        }
    } catch (const db::Error& e) {
        ShowMessage(u"出馬表を読めません。\n"_s + e.message(), u"印刷"_s, MsgIcon::Critical);
        return false;
    }
    // No race on display: the whole day, if there is one.
    auto* model = qobject_cast<QStandardItemModel*>(RangeBox->model());
    // With no race on display, "このレース" is disabled so only the day can be chosen.
    if (QStandardItem* item = model ? model->item(0) : nullptr)
        item->setEnabled(false);
    if (!readDay())
        return false;
    RangeBox->setCurrentIndex(int(Range::Day));
    return true;
}

CardPreview_frm::Range CardPreview_frm::range() const
{
    // Any index other than the day's maps to the single race.
    return RangeBox->currentIndex() == int(Range::Day) ? Range::Day : Range::Race;
}

PaperSize CardPreview_frm::paper() const
{
    return PaperSize(PaperBox->currentData().toInt());
}

const std::vector<CardRace>& CardPreview_frm::cards() const
{
    return range() == Range::Day ? m_dayCards : m_raceCards;
}

// Choosing the day reads it on first use; if that fails, the box returns to the race and the
// preview is not redrawn.
void CardPreview_frm::setRange(int index)
{
    if (index == int(Range::Day) && !readDay()) {
        RangeBox->setCurrentIndex(int(Range::Race));
        return;
    }
    m_preview->updatePreview();
}

void CardPreview_frm::setPaper(int index)
{
    // The choice is saved, so the next preview opens on this paper.
    const PaperSize paper = PaperSize(PaperBox->itemData(index).toInt());
    SavePaperSize(paper);
    usePaper(paper);
    m_preview->updatePreview();
}

void CardPreview_frm::usePaper(PaperSize paper)
{
    QPrinter* device = printer();
    // Landscape with zero margins; PaintCard places its contents itself.
    device->setPageLayout(QPageLayout(PageSizeOf(paper), QPageLayout::Landscape, QMarginsF()));
    // The card keeps its own margins: the painter starts at the paper's corner.
    device->setFullPage(true);
}

// A successful read is cached through m_dayRead. A failed or empty read leaves it false, so
// choosing the day again retries. Cards go into m_dayCards only when there are some.
bool CardPreview_frm::readDay()
{
    if (m_dayRead)
        return true;
    try {
        WaitCursor wait;
        // One transaction: the store locks its file once, not for every query of every card.
        db::Transaction reading(*gDb);
        std::vector<CardRace> cards;
        for (const ChosenRace& race : DayRaces())
            cards.push_back(ReadCardRace(race));
        // The transaction is committed before the empty check, so an empty day still ends its
        // reading normally.
        reading.commit();
        if (cards.empty()) {
            ShowMessage(u"印刷するレースがありません。出馬表読込で開催日を取り込んでください。"_s, u"印刷"_s,
                        MsgIcon::Information);
            return false;
        }
        m_dayCards = std::move(cards);
    } catch (const db::Error& e) {
        ShowMessage(u"開催日の出馬表を読めません。\n"_s + e.message(), u"印刷"_s, MsgIcon::Critical);
        return false;
    }
    m_dayRead = true;
    return true;
}

// One page per card, with a new page before each but the first. Nothing is painted when there are
// no cards or the painter cannot start. Each card fills the whole paper from its corner, which
// full-page mode allows.
void CardPreview_frm::paintPages(QPrinter* device)
{
    const std::vector<CardRace>& pages = cards();
    if (pages.empty())
        return;
    QPainter painter;
    if (!painter.begin(device))
        return;
    const QRectF sheet = device->paperRect(QPrinter::DevicePixel);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0)
            device->newPage();
        PaintCard(painter, QRectF(QPointF(0, 0), sheet.size()), pages[k]);
    }
    painter.end();
}

// The dialog is modal; a failed load returns before it is shown, and its position is saved once it
// closes.
void ShowPrintPreview(const ChosenRace& race, QWidget* parent)
{
    CardPreview_frm preview(race, parent);
    if (!preview.Form_Load())
        return;
    // Over the main window, wholly on its screen, or where the user left it on that screen.
    preview.adjustSize();
    PlaceFormWindow(&preview, Opening::Over);
    preview.exec();
    SaveFormPosition(&preview);
}

} // namespace rfpro
