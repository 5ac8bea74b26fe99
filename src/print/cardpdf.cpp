// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/cardpdf.h"

#include "print/cardpainter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace rfpro {

namespace {

// Paints the pages into the device; false when the painter cannot start.
bool paintPdf(QIODevice& device, int count, const std::function<CardRace(int)>& race, PaperSize paper,
              const QString& title)
{
    QPdfWriter writer(&device);
    writer.setTitle(title);
    writer.setCreator(u"rfpro"_s);
    // Landscape with zero margins, so that the writer's width and height cover the whole paper.
    writer.setPageLayout(QPageLayout(PageSizeOf(paper), QPageLayout::Landscape, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Every page is painted onto the full paper, in the writer's device pixels.
    const QRectF sheet(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    for (int k = 0; k < count; ++k) {
        // A page is started before every race except the first, so `count` races give `count`
        // pages.
        if (k > 0)
            writer.newPage();
        PaintCard(painter, sheet, race(k));
    }
    painter.end();
    return true;
}

} // namespace

bool WriteCardPdf(const QString& path, int count, const std::function<CardRace(int)>& race, PaperSize paper,
                  const QString& title, QString* error)
{
    // QSaveFile writes to a temporary file; `path` is replaced only by commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"PDFファイル「"_s + path + u"」を作成できません（"_s + file.errorString() + u"）。"_s;
        return false;
    }
    if (!paintPdf(file, count, race, paper, title)) {
        // Drops the partly written temporary file and leaves `path` as it was.
        file.cancelWriting();
        *error = u"PDFファイル「"_s + path + u"」を書き出せません。"_s;
        return false;
    }
    if (!file.commit()) {
        *error = u"PDFファイル「"_s + path + u"」に書き込めません（"_s + file.errorString() + u"）。"_s;
        return false;
    }
    return true;
}

QByteArray CardPdfBytes(int count, const std::function<CardRace(int)>& race, PaperSize paper, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // On failure the caller gets an empty array rather than a partial PDF.
    if (!paintPdf(buffer, count, race, paper, title))
        return {};
    return buffer.data();
}

} // namespace rfpro
