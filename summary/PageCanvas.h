#pragma once

#include "platform/reporting/Fonts.h"
#include "platform/reporting/Page.h"

#include <QRgb>
#include <QString>

namespace summary {

enum class Align { Left, Center, Right };

// Draws into the pages of a report document with the engine's own primitives, measuring
// text as the engine does (at the reference resolution), so a page looks the same on the
// screen, on paper and in a PDF. Every measure is in micrometres from the paper's corner.
class PageCanvas {
public:
    explicit PageCanvas(rpt::Document& document);

    rpt::Document& document() { return document_; }
    rpt::Page& page() { return *page_; }
    // Starts a new page of the document's one page set.
    void newPage();

    int font(double points, bool bold = false);
    int textWidth(int font, const QString& text);
    int ascent(int font);
    int lineHeight(int font);

    // One line of text with its top at `top`, aligned in the box [x, x + width]; a text
    // wider than its box is condensed into it.
    void text(int font, const QString& text, int x, int top, int width, Align align = Align::Left,
              QRgb color = 0xff000000);
    // "Página n de m", resolved when the page is drawn.
    void pageNumber(int font, int x, int top, int width);
    void rect(int x, int y, int w, int h, QRgb fill, int penWidth = 0, QRgb pen = 0xff000000);
    void frame(int x, int y, int w, int h, int penWidth, QRgb pen = 0xff000000);
    void ellipse(int x, int y, int w, int h, QRgb fill);
    void line(int x1, int y1, int x2, int y2, int penWidth, QRgb color = 0xff000000);

private:
    rpt::Document& document_;
    rpt::TextMeasurer measurer_;
    rpt::Page* page_ = nullptr;
    int pages_ = 0;
};

} // namespace summary
