#pragma once

#include "platform/reporting/Fonts.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/Printing.h"
#include "platform/reporting/ShapedText.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <memory>
#include <vector>

class QPainter;

namespace rpt {

// What of a page to draw. A PDF written while the report is still being generated draws each
// page without its page variables (the count is not known yet) and adds them, once it is, as
// a layer of their own over the page.
enum class PageLayer { Whole, WithoutPageVariables, PageVariablesOnly };

// Draws pages of a document onto any painter: a widget or image at any zoom, a printer, a
// PDF writer. Text keeps the positions and widths measured at the reference resolution;
// the painter's transform scales it, so line breaks and columns match on every device.
// A viewer keeps one renderer per document and calls draw for the page it shows.
class PageRenderer {
public:
    explicit PageRenderer(const Document& document);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // Draws page `index` (0-based) with the paper's top-left corner at `origin` (device
    // pixels), `pixelsPerMicron` device pixels to the micrometre (dpi / 25400; zoom
    // included). Draws nothing for the paper itself: the caller fills the background.
    // The renderer may draw on another thread than the one generating the document, pages
    // already packed (see Document).
    void draw(QPainter& painter, int index, double pixelsPerMicron, QPointF origin = {},
              PageLayer layer = PageLayer::Whole);
    // The same for a page of the document already in hand.
    void draw(QPainter& painter, const Page& page, double pixelsPerMicron, QPointF origin = {},
              PageLayer layer = PageLayer::Whole);

    static double scaleForDpi(double dpi) { return dpi / 25400.0; }

    // Puts thin rules and box outlines on whole device pixels, so grids stay crisp on a
    // screen. On by default; PDF and printer output turn it off to keep exact vectors.
    void setSnapToPixels(bool snap) { snap_ = snap; }
    bool snapToPixels() const { return snap_; }

    // The lines this renderer draws from kept glyphs (see ShapedTextCache).
    const ShapedTextCache& shapedText() const { return shapes_; }

private:
    const QFont& font(int index);
    // One line in the painter's font (that of `fontIndex`), its baseline starting at origin.
    void drawLine(QPainter& painter, int fontIndex, QPointF origin, const QString& text);
    // A line wider than its box (PageItem::Fitted), condensed into it, and cut at its end
    // when it does not fit even condensed (TextFit.h).
    void drawFitted(QPainter& painter, const PageItem& item, const QString& text);

    const Document& document_;
    // The document's tables as far as this renderer has copied them.
    std::vector<FontSpec> fontTable_;
    std::vector<QImage> imageTable_;
    std::vector<std::unique_ptr<QFont>> fonts_;
    TextMeasurer measurer_;
    ShapedTextCache shapes_;
    bool snap_ = true;
};

// The paper of a document as Qt's page layout (no margins: pages carry their own).
QPageLayout pageLayoutOf(const Document& document);

// A page as an image at the given resolution (96 dpi is the screen's 100 % zoom), white
// paper.
QImage renderPageImage(const Document& document, int index, double dpi);

} // namespace rpt
