// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the main window with race 11 of the first venue and saves a picture of it:
//   shot_main_window OUTPUT.png [APPDIR]
// The day is the fixture day, or the day imported into APPDIR's database (copied, never
// changed). A few of the user's marks are added so that the level colours show, and for an
// imported day, real odds and payouts of the race as the service downloads would store them
// (there is no service here). Run it under a real X server (xvfb-run) to check fonts, colours
// and alignment by eye.

#include "shotday.h"
#include "ui/forms/forms.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_main_window OUTPUT.png [APPDIR]\n");
        return 2;
    }
    rfpro::test::AppFolder folder;
    if (!rfpro::test::PrepareShotDay(folder, argc > 2 ? argv[2] : nullptr))
        return 1;

    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    rfpro::test::ShowFirstVenueRace11(window);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
