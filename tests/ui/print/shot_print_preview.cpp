// Shows the print preview of race 11 of the first venue over the main window and saves a
// picture of the screen, and writes the race's printed card as a PDF:
//   shot_print_preview OUTPUT_DIR [APPDIR]     (writes preview.png and card.pdf)
// The day is the fixture day, or the day imported into APPDIR's database (copied, never
// changed), with a few of the user's marks and, for an imported day, real odds as the service
// would store them. Run it under a real X server (xvfb-run); `pdftoppm -png card.pdf` gives the
// printed page as an image.

#include "core/appstate.h"
#include "db/store.h"
#include "print/cardpdf.h"
#include "print/paper.h"
#include "support/appfolder.h"
#include "ui/forms/desktop.h"
#include "ui/forms/forms.h"
#include "ui/main/fixtureday.h"
#include "ui/main/mainwindow.h"
#include "ui/main/navigation.h"
#include "ui/main/shotday.h"
#include "ui/print/cardfill.h"
#include "ui/print/printpreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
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

    const std::vector<rfpro::DayRace> races = rfpro::DayRaces();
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

    rfpro::gShowPrintPreview = rfpro::ShowPrintPreview;
    rfpro::MAIN_FRM window;
    if (!rfpro::ShowForm(&window))
        return 1;
    QTest::qWait(200);
    QTest::mouseClick(window.OptKaisai[0], Qt::LeftButton);
    QTest::mouseClick(window.OptRace[10], Qt::LeftButton);
    QTest::qWait(200);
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
