#include "ui/print/printcommand.h"

#include "db/store.h"
#include "print/cardpdf.h"
#include "print/paper.h"
#include "ui/main/navigation.h"
#include "ui/print/cardfill.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

const char kUsage[] = "usage: rfpro print VENUE RACE --pdf FILE [--paper A4|B4|A3]   (RACE 1 to 12)\n"
                      "       rfpro print --day --pdf FILE [--paper A4|B4|A3]\n"
                      "       FILE - writes the PDF to standard output\n";

} // namespace

int RunPrintCommand(const PrintRequest& request, QTextStream& err)
{
    bool numeric = false;
    const int number = request.arguments.size() == 2 ? request.arguments[1].toInt(&numeric) : 0;
    const bool oneRace = !request.day && request.arguments.size() == 2 && numeric && number >= 1 && number <= 12;
    const bool wholeDay = request.day && request.arguments.isEmpty();
    if ((!oneRace && !wholeDay) || request.pdf.isEmpty()) {
        err << kUsage;
        return 2;
    }
    PaperSize paper = ReadPaperSize();
    if (!request.paper.isEmpty()) {
        const auto chosen = PaperFromName(request.paper);
        if (!chosen) {
            err << u"rfpro print: 用紙「"_s << request.paper << u"」は選べません（A4、B4、A3 のどれか）。\n"_s;
            return 2;
        }
        paper = *chosen;
    }

    // The file is written beside its target and renamed over it: a device, a FIFO or a folder
    // of that name would be replaced, never written to.
    const bool toStandardOutput = request.pdf == u"-";
    const QFileInfo target(request.pdf);
    if (!toStandardOutput && target.exists() && !target.isFile()) {
        err << u"rfpro print: PDFファイル「"_s << request.pdf
            << u"」は通常のファイルではありません（フォルダ、デバイス、FIFO など）。PDFは通常のファイルか、"
               u"- で標準出力に書き出します。\n"_s;
        return 1;
    }

    try {
        OpenDb();
        std::vector<DayRace> races;
        if (wholeDay) {
            races = DayRaces();
            if (races.empty()) {
                err << u"rfpro print: 取り込まれた開催日のレースがありません。\n"_s;
                return 1;
            }
        } else {
            QString why;
            if (!SelectRace(request.arguments[0], number, &why)) {
                err << "rfpro print: " << why << '\n';
                return 1;
            }
            races.push_back({request.arguments[0], number});
        }
        const QString title = wholeDay ? KaisaibiCaption(gKaisaibi)
                                       : request.arguments[0] + u' ' + QString::number(number) + u'R';
        QString error;
        // The cards are read in one transaction: the store then locks its file once, not for
        // every query of every card.
        db::Transaction reading(*gDb);
        const auto race = [&races](int k) { return ReadCardRace(races[std::size_t(k)]); };
        bool written = false;
        if (toStandardOutput) {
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
    } catch (const db::Error& e) {
        err << "rfpro print: " << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace rfpro
