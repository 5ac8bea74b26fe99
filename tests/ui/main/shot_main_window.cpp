// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the main window with race 11 of the first venue and saves a picture of it:
//   shot_main_window OUTPUT.png [APPDIR [max [THEORY_FILE]]]   (max: the window fills the screen;
//   THEORY_FILE: a theory adopted for the card, with the standard shape)
// The day is the fixture day, or the day imported into APPDIR's database (copied, never
// changed). A few of the user's marks are added so that the level colours show, and for an
// imported day, real odds and payouts of the race as the service downloads would store them
// (there is no service here). Run it under a real X server (xvfb-run) to check fonts, colours
// and alignment by eye.

#include "shotday.h"
#include "support/theoryfile.h"
#include "theory/theorystore.h"
#include "ui/forms/forms.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_main_window OUTPUT.png [APPDIR [max]]\n");
        return 2;
    }
    rfpro::test::AppFolder folder;
    if (!rfpro::test::PrepareShotDay(folder, argc > 2 ? argv[2] : nullptr))
        return 1;

    if (argc > 4) {
        const auto theory = rfpro::test::SaveTheoryFile(argv[4]);
        if (!theory)
            return 1;
        rfpro::theory::Adopt(*theory, rfpro::Shape::Standard());
    }

    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    // "max": the window filling the screen, as maximised (a bare X server has no window manager
    // to maximise it).
    if (argc > 3 && QByteArray(argv[3]) == "max") {
        window.setGeometry(QApplication::primaryScreen()->availableGeometry());
        QTest::qWait(200);
    }
    rfpro::test::ShowFirstVenueRace11(window);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
