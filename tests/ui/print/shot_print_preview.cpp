// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the print preview of race 11 of the first venue over the main window and saves a
// picture of the screen, and writes the race's printed card as a PDF:
//   shot_print_preview OUTPUT_DIR [APPDIR]     (writes preview.png and card.pdf)
// The day is the fixture day, or the day imported into APPDIR's database (copied, never
// changed), with a few of the user's marks and, for an imported day, real odds as the service
// would store them. Run it under a real X server (xvfb-run); `pdftoppm -png card.pdf` gives the
// printed page as an image.

#include "print/cardpdf.h"
#include "print/paper.h"
#include "ui/forms/forms.h"
#include "ui/main/mainwindow.h"
#include "selection/meetingday.h"
#include "ui/main/shotday.h"
#include "ui/print/cardfill.h"
#include "ui/print/printpreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_print_preview OUTPUT_DIR [APPDIR]\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    rfpro::test::AppFolder folder;
    if (!rfpro::test::PrepareShotDay(folder, argc > 2 ? argv[2] : nullptr))
        return 1;

    const std::vector<rfpro::ChosenRace> races = rfpro::DayRaces();
    if (races.size() < 11) {
        std::fprintf(stderr, "the day has no race 11 at its first venue\n");
        return 1;
    }
    QString error;
    if (!rfpro::WriteCardPdf(output.filePath(QStringLiteral("card.pdf")), 1,
                             [&races](int) { return rfpro::ReadCardRace(races[10]); }, rfpro::PaperSize::A4,
                             QStringLiteral("card"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    // The print preview wired to the main window as the program does it.
    struct : rfpro::MainWindowHost
    {
        void showCatalogue(QWidget*) override {}
        void showPrintPreview(const rfpro::ChosenRace& race, QWidget* parent) override
        {
            rfpro::ShowPrintPreview(race, parent);
        }
    } host;
    rfpro::MAIN_FRM window;
    window.setHost(&host);
    if (!rfpro::ShowForm(&window))
        return 1;
    rfpro::test::ShowFirstVenueRace11(window);
    bool saved = false;
    QTimer::singleShot(1000, [&] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            saved = QApplication::primaryScreen()->grabWindow(0).save(output.filePath(QStringLiteral("preview.png")));
            preview->close();
        }
    });
    QTimer::singleShot(0, [&] {
        if (QWidget* preview = QApplication::activeModalWidget())
            preview->resize(1180, 860);
    });
    window.findChild<QAction*>(QStringLiteral("insatsu"))->trigger();
    if (!saved) {
        std::fprintf(stderr, "no preview to take a picture of\n");
        return 1;
    }
    return 0;
}
