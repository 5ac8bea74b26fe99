// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The print preview of the main window's entry "印刷(&P)": Qt's print preview dialog showing the
// printed card of the race on display, or of every race of the day venue by venue, on the paper
// of the setting. From it the user prints, or writes a PDF through the print dialog.

#include "print/cardrace.h"
#include "print/paper.h"
#include "selection/selection.h"

#include <QPrintPreviewDialog>

#include <vector>

class QComboBox;
class QPrintPreviewWidget;
class QPrinter;

namespace rfpro {

class CardPreview_frm : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    // What the pages show: the race on display, or every race of the imported day.
    enum class Range { Race, Day };

    // For the race on display; without one (race number 0), the whole day.
    explicit CardPreview_frm(const ChosenRace& race, QWidget* parent = nullptr);
    ~CardPreview_frm() override;

    // Reads the card of the race on display; with no race on display, the whole day. False
    // when the day has no race or the store fails (the user has been told why).
    bool Form_Load();

    // "このレース" or "全レース（場ごと）", and the paper: A4, B4, A3.
    QComboBox* RangeBox = nullptr;
    QComboBox* PaperBox = nullptr;

    Range range() const;
    PaperSize paper() const;
    QPrintPreviewWidget* preview() const { return m_preview; }
    // The races of the pages, in their order.
    const std::vector<CardRace>& cards() const;

private:
    void setRange(int index);
    void setPaper(int index);
    void usePaper(PaperSize paper);
    // Reads the day's cards the first time they are asked for; false when that failed.
    bool readDay();
    void paintPages(QPrinter* printer);

    QPrintPreviewWidget* m_preview = nullptr;
    ChosenRace m_race;
    // The race on display (none when no race is shown) and the day, read once each.
    std::vector<CardRace> m_raceCards;
    std::vector<CardRace> m_dayCards;
    bool m_dayRead = false;
};

// Opens the preview of the race (none: the whole day) modally over `parent`.
void ShowPrintPreview(const ChosenRace& race, QWidget* parent);

} // namespace rfpro
