// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/print/printcommand.h"

#include "db/store.h"
#include "print/cardpdf.h"
#include "print/paper.h"
#include "selection/meetingday.h"
#include "ui/print/cardfill.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

int CheckPrintRequest(const PrintRequest& request, QTextStream& err)
{
    if (!request.paper.isEmpty() && !PaperFromName(request.paper)) {
        err << u"rfpro print: 用紙「"_s << request.paper << u"」は選べません（A4、B4、A3 のどれか）。\n"_s;
        return 2;
    }
    // The file is written beside its target and renamed over it: a device, a FIFO or a folder
    // of that name would be replaced, never written to.
    const QFileInfo target(request.pdf);
    if (request.pdf != u"-" && target.exists() && !target.isFile()) {
        err << u"rfpro print: PDFファイル「"_s << request.pdf
            << u"」は通常のファイルではありません（フォルダ、デバイス、FIFO など）。PDFは通常のファイルか、"
               u"- で標準出力に書き出します。\n"_s;
        return 1;
    }
    return 0;
}

int WriteCardPdfFile(const PrintRequest& request, QTextStream& err)
{
    const PaperSize paper = request.paper.isEmpty() ? ReadPaperSize() : PaperFromName(request.paper).value_or(PaperSize::A4);
    std::vector<ChosenRace> races;
    if (request.day) {
        races = DayRaces();
        if (races.empty()) {
            err << u"rfpro print: 取り込まれた開催日のレースがありません。\n"_s;
            return 1;
        }
    } else {
        QString why;
        const std::optional<ChosenRace> race = FindRace(request.venue, request.race, &why);
        if (!race) {
            err << "rfpro print: " << why << '\n';
            return 1;
        }
        races.push_back(*race);
    }
    const QString title = request.day ? KaisaibiCaption(races.front().date)
                                      : request.venue + u' ' + QString::number(request.race) + u'R';
    QString error;
    // The cards are read in one transaction: the store then locks its file once, not for
    // every query of every card.
    db::Transaction reading(*gDb);
    const auto race = [&races](int k) { return ReadCardRace(races[std::size_t(k)]); };
    bool written = false;
    if (request.pdf == u"-") {
        // Whole or not at all: a reader of the pipe never gets half a PDF.
        const QByteArray pdf = CardPdfBytes(int(races.size()), race, paper, title);
        QFile out;
        written = !pdf.isEmpty() && out.open(stdout, QIODevice::WriteOnly) && out.write(pdf) == pdf.size()
            && out.flush();
        if (!written)
            error = u"PDFを標準出力に書き出せません（"_s + out.errorString() + u"）。"_s;
    } else {
        written = WriteCardPdf(request.pdf, int(races.size()), race, paper, title, &error);
    }
    reading.commit();
    if (!written) {
        err << "rfpro print: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace rfpro
