// SPDX-License-Identifier: GPL-3.0-or-later
// Times the printed race card on the largest meeting day (3 venues x 12 races x 18 runners,
// every horse with five past races): reading the day's 36 cards from the store, painting them
// into a PDF, and both together as `rfpro print --day` does; then one race read and painted on
// a page image at screen resolution, and one race in Qt's print preview widget as the preview of
// "印刷(&P)" shows it (read, painted into the preview's page and drawn on the widget). Prints
// the medians of several runs, in wall-clock time and in the processor time the program used: on
// a shared machine the second shows what the work costs with a core to itself.
//
// Usage: bench_print SUPPLIED_DB [RUNS]   (offscreen; a Release build gives the real figures)

#include "core/appstate.h"
#include "db/store.h"
#include "import/importers.h"
#include "print/cardpainter.h"
#include "print/cardpdf.h"
#include "print/paper.h"
#include "selection/meetingday.h"
#include "ui/print/cardfill.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "support/maximalday.h"
#include "support/median.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

namespace {

double processorMillis()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_print SUPPLIED_DB [RUNS]\n");
        return 2;
    }
    const QString supplied = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    rfpro::test::MaximalDayFolder folder;
    if (!QFile::copy(supplied, rfpro::gAppPath + QStringLiteral("rfioPro.mdb"))) {
        std::fprintf(stderr, "cannot copy the supplied database\n");
        return 1;
    }
    rfpro::OpenDb();
    rfpro::LoadDen1File();
    rfpro::LoadDen2File();
    rfpro::LoadUmaFile();
    rfpro::LoadOddsFile();

    const std::vector<rfpro::ChosenRace> races = rfpro::DayRaces();
    const QString pdf = folder.filePath(QStringLiteral("day.pdf"));
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, std::vector<double>> processor;
    // Times a step both ways.
    const auto time = [&times, &processor](const std::string& step, const std::function<void()>& work) {
        const double before = processorMillis();
        times[step].push_back(rfpro::test::Millis(work));
        processor[step].push_back(processorMillis() - before);
    };
    for (int run = 0; run < runs; ++run) {
        std::vector<rfpro::CardRace> cards;
        // In one transaction each, as the program reads them.
        time("1 read the 36 cards", [&] {
            rfpro::db::Transaction reading(*rfpro::gDb);
            for (const rfpro::ChosenRace& race : races)
                cards.push_back(rfpro::ReadCardRace(race));
            reading.commit();
        });
        QString error;
        time("2 paint them into a PDF", [&] {
            rfpro::WriteCardPdf(pdf, int(cards.size()), [&cards](int k) { return cards[std::size_t(k)]; },
                                rfpro::PaperSize::A4, QStringLiteral("day"), &error);
        });
        time("3 the day's PDF (read and paint)", [&] {
            rfpro::db::Transaction reading(*rfpro::gDb);
            rfpro::WriteCardPdf(pdf, int(races.size()),
                                [&races](int k) { return rfpro::ReadCardRace(races[std::size_t(k)]); },
                                rfpro::PaperSize::A4, QStringLiteral("day"), &error);
            reading.commit();
        });
        // A preview page: A4 at 96 dpi, as the preview shows it at full size.
        QImage page(1123, 794, QImage::Format_ARGB32_Premultiplied);
        time("4 one race on a preview page", [&] {
            const rfpro::CardRace card = rfpro::ReadCardRace(races[10]);
            page.fill(Qt::white);
            QPainter painter(&page);
            rfpro::PaintCard(painter, QRectF(page.rect()), card);
        });
        // The preview: its printer as the dialog sets it, the widget at the dialog's size.
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(rfpro::PageSizeOf(rfpro::PaperSize::A4), QPageLayout::Landscape, QMarginsF()));
        printer.setFullPage(true);
        QPrintPreviewWidget preview(&printer);
        preview.resize(1180, 820);
        rfpro::CardRace shown;
        QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&shown](QPrinter* device) {
            QPainter painter(device);
            rfpro::PaintCard(painter, QRectF(QPointF(0, 0), device->paperRect(QPrinter::DevicePixel).size()), shown);
        });
        time("5 one race in the print preview", [&] {
            shown = rfpro::ReadCardRace(races[10]);
            preview.updatePreview();
            preview.grab();
        });
    }
    std::printf("maximal day: %zu races, PDF %lld bytes\n", races.size(), QFile(pdf).size());
    std::printf("median of %d runs (ms)                   wall  processor\n", runs);
    for (const auto& [step, values] : times)
        std::printf("  %-36s %8.1f %8.1f\n", step.c_str(), rfpro::test::Median(values),
                    rfpro::test::Median(processor[step]));
    return 0;
}
