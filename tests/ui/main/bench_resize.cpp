// SPDX-License-Identifier: GPL-3.0-or-later
// Resizing the main window with race 11 on display, offscreen: prints the median time of the
// relayout alone (and of its steps that change the grids' zoom) and of the relayout with the
// repaint that follows it, over sizes from the designed 960×600 to 1600×1000 and back.
//
// bench_resize [STEPS]   (default 200)

#include "core/appstate.h"
#include "db/store.h"
#include "fixtureday.h"
#include "support/appfolder.h"
#include "support/median.h"
#include "ui/forms/desktop.h"
#include "ui/forms/forms.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rfpro::InstallFontSubstitutions();
    const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;

    rfpro::test::AppFolder folder;
    if (!rfpro::test::SupplyFixtureDay(folder, QStringLiteral(RFPRO_SUPPLIED_DB))) {
        std::fprintf(stderr, "cannot copy the supplied database\n");
        return 1;
    }
    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    QApplication::processEvents();
    window.OptRace[10]->click();
    QApplication::processEvents();

    std::vector<double> layout;
    std::vector<double> painted;
    std::vector<double> rezoomed;
    for (int i = 0; i < steps; ++i) {
        // A drag of the window's corner: one step of a walk from 960×600 to 1600×1000 and back.
        const int t = i % 40 < 20 ? i % 20 : 20 - i % 20;
        const QSize size(960 + t * 32, 600 + t * 20);
        const double zoom = window.zoom();
        QElapsedTimer timer;
        timer.start();
        window.relayout(size);
        layout.push_back(timer.nsecsElapsed() / 1e6);
        // The steps where the grids' zoom changes set their fonts and lay them out again.
        if (window.zoom() != zoom)
            rezoomed.push_back(layout.back());
        window.resize(window.size() - window.clientArea()->size() + size);
        window.repaint();
        QApplication::processEvents();
        painted.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("main window resize, race 11 shown, %d steps: median relayout %.3f ms (%zu steps with a new zoom: "
                "%.3f ms), with resize and repaint %.2f ms\n",
                steps, rfpro::test::Median(layout), rezoomed.size(),
                rezoomed.empty() ? 0.0 : rfpro::test::Median(rezoomed), rfpro::test::Median(painted));
    return 0;
}
