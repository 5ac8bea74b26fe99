// Shows the main window with race 11 of the first venue and saves a picture of it:
//   shot_main_window OUTPUT.png [APPDIR]
// The day is the fixture day, or the day imported into APPDIR's database (copied, never
// changed). A few of the user's marks are added so that the level colours show, and for an
// imported day, real odds and payouts of the race as the service downloads would store them
// (there is no service here). Run it under a real X server (xvfb-run) to check fonts, colours
// and alignment by eye.

#include "core/appstate.h"
#include "ui/forms/forms.h"
#include "ui/forms/desktop.h"
#include "db/store.h"
#include "fixtureday.h"
#include "shotday.h"
#include "rating/custom.h"
#include "support/appfolder.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_main_window OUTPUT.png [APPDIR]\n");
        return 2;
    }
    rfpro::PrepareDesktop();
    rfpro::gTwipsPerPixelX = rfpro::twipsPerPixelForDpi(QApplication::primaryScreen()->logicalDotsPerInchX());

    rfpro::test::AppFolder folder;
    const bool imported = argc > 2;
    const QString database = imported ? QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("rfioPro.mdb"))
                                      : QStringLiteral(RFPRO_SUPPLIED_DB);
    if (!folder.supplyDatabase(database)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        return 1;
    }
    rfpro::OpenDb();
    if (!imported)
        rfpro::test::FixtureDay(*rfpro::gDb).insertDay();
    rfpro::GetKaisaibi();
    if (imported)
        rfpro::test::StoreDownloads();
    rfpro::test::MarkSomeRunners();

    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    QTest::qWait(200);
    QTest::mouseClick(window.OptKaisai[0], Qt::LeftButton);
    QTest::mouseClick(window.OptRace[10], Qt::LeftButton);
    QTest::qWait(200);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
