// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What poppler's pdftotext reads from a PDF of printed cards: the words of each page with their
// boxes (pdftotext -bbox), or a page area as laid-out text (pdftotext -layout), so that a test
// can ask what text stands in a part of the card.

#include "print/cardlayout.h"

#include <QProcess>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace rfpro::test {

struct PdfWord
{
    QRectF box; // points, from the top left
    QString text;
};

struct PdfPage
{
    QSizeF size; // points
    std::vector<PdfWord> words;

    // Points per millimetre of the A4 design sheet, and where the sheet starts, as PaintCard
    // scales and centres it on the paper.
    double scale() const { return std::min(size.width() / kSheetWidth, size.height() / kSheetHeight); }
    QRectF toPoints(const QRectF& mm) const
    {
        const double s = scale();
        const QPointF origin((size.width() - kSheetWidth * s) / 2, (size.height() - kSheetHeight * s) / 2);
        return QRectF(origin + mm.topLeft() * s, mm.size() * s);
    }

    // The words whose centre lies in a box given in sheet millimetres, top to bottom and then
    // left to right, joined without spaces.
    std::vector<const PdfWord*> wordsIn(const QRectF& mm) const
    {
        const QRectF area = toPoints(mm);
        std::vector<const PdfWord*> found;
        for (const PdfWord& w : words) {
            if (area.contains(w.box.center()))
                found.push_back(&w);
        }
        std::sort(found.begin(), found.end(), [](const PdfWord* a, const PdfWord* b) {
            const double ay = a->box.center().y();
            const double by = b->box.center().y();
            // Words of one line share their height within a fraction of a point.
            if (std::abs(ay - by) > 0.5)
                return ay < by;
            return a->box.left() < b->box.left();
        });
        return found;
    }
    QString textIn(const QRectF& mm) const
    {
        QString text;
        for (const PdfWord* w : wordsIn(mm))
            text += w->text;
        return text;
    }
};

// Runs a program to its end and returns its standard output; empty when it failed.
inline QByteArray RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

inline std::vector<PdfPage> ReadPdfWords(const QString& pdf)
{
    std::vector<PdfPage> pages;
    QXmlStreamReader xml(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"page") {
            pages.push_back({QSizeF(a.value(QStringLiteral("width")).toDouble(), a.value(QStringLiteral("height")).toDouble()), {}});
        } else if (xml.name() == u"word" && !pages.empty()) {
            const QRectF box(QPointF(a.value(QStringLiteral("xMin")).toDouble(), a.value(QStringLiteral("yMin")).toDouble()),
                             QPointF(a.value(QStringLiteral("xMax")).toDouble(), a.value(QStringLiteral("yMax")).toDouble()));
            pages.back().words.push_back({box, xml.readElementText()});
        }
    }
    return pages;
}

// pdftotext -layout of an area given in points, on every page; the pages' texts in order.
inline QStringList LayoutText(const QString& pdf, const QRectF& points)
{
    const QString text = QString::fromUtf8(RunTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-x"), QString::number(int(points.x())), QStringLiteral("-y"),
         QString::number(int(points.y())), QStringLiteral("-W"), QString::number(int(points.width() + 0.5)),
         QStringLiteral("-H"), QString::number(int(points.height() + 0.5)), pdf, QStringLiteral("-")}));
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace rfpro::test
