#pragma once

#include "platform/reporting/Report.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>

namespace rpt {

class Document;
class PageRenderer;

// Shows the pages of a report one at a time, the page in the window colour on a grey
// ground with dead space around it, scrolled inside the page with the scroll bars.
//
// The viewer draws from the report's page cache: only the page in view is drawn, at the
// zoom in force, when it is first painted (and kept as one image while it stays in view),
// so a report of hundreds of pages pages and scrolls without delay. Generation is the
// report's business (Report::generate); the viewer follows it through the report's
// signals: the first page shows as soon as it exists, the status text follows the
// engine's progress, and page counts ("?" while generating) are filled in at the end.
//
// The page numbers of the navigation (GotoPage, AbsolutePageNo) count from 1 over the
// whole document. Requests beyond the pages there are go to the first or last page.
class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ZoomType { zsWholePage, zsPageWidth, zsPercentage };

    explicit Viewer(QWidget* parent = nullptr, const QString& name = {});
    ~Viewer() override;

    // The report whose pages are shown; it stays the caller's (the viewer lets go of it
    // when it is destroyed). A report already generated shows at once.
    rpt::Report* Report() const { return report_; }
    void SetReport(rpt::Report* report);
    // The generated pages (nullptr before generation or after a failed one).
    const Document* document() const;
    // The pages that can be shown: while the report is generated, those already complete
    // (the one being laid out is not shown half made).
    int pageCount() const;

    ZoomType ZoomSetting() const { return zoomSetting_; }
    void SetZoomSetting(ZoomType setting);
    int ZoomPercentage() const { return zoomPercentage_; }
    // Also switches the zoom setting to zsPercentage. Kept within 10 % and 400 %.
    void SetZoomPercentage(int percentage);
    // Device pixels per micrometre at the zoom in force (0 while nothing is shown).
    double scale() const { return scale_; }
    // Where the paper of the page in view stands, in viewport coordinates (empty while
    // nothing is shown).
    QRect pageRect() const;

    int AbsolutePageNo() const { return current_ + 1; }
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int pageNo);

    // What the engine is doing ("Gerando página 7"), or the page description once the
    // pages are there.
    QString Status() const { return status_; }

    // The report's print: the print dialog (with the page in view as "current page"),
    // then the output of the pages generated; a report not generated yet (or still
    // generating) is generated for the printer. False when the user cancelled. Engine
    // errors (no printer, a file that cannot be written) leave as rpt::Error.
    bool Print();

    // Colours and the dead space around the page (pixels).
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    QColor pageColor() const { return pageColor_; }
    void setPageColor(const QColor& color);
    int deadSpace() const { return deadSpace_; }
    void setDeadSpace(int pixels);

    // Scroll bar steps (pixels), what one arrow key moves.
    static constexpr int kScrollStep = 8;

signals:
    // The page in view changed (or a navigation request ended on another page than asked).
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Past the lower edge of a page the wheel goes on to the top of the next one, past the
    // upper edge back to the bottom of the prior one.
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void showPage(int index, int requested);
    void generationStarted();
    void pageReady(int pageNumber);
    void generationEnded();
    void reportGone();
    void setStatus(const QString& status);
    QString pageDescription() const;
    // Zoom and scroll ranges from the page size and the viewport.
    void relayout();
    void dropPageImage();
    const QImage& pageImage();
    PageRenderer* renderer();

    QPointer<rpt::Report> report_;
    std::unique_ptr<PageRenderer> renderer_;
    QImage pageImage_;
    int imagePage_ = -1;
    ZoomType zoomSetting_ = zsPageWidth;
    int zoomPercentage_ = 100;
    double scale_ = 0;
    QSize pageSize_; // pixels at the zoom in force
    int current_ = 0;
    int readyPages_ = 0; // complete pages of a generation that is still running
    QString status_;
    QColor background_;
    QColor pageColor_;
    int deadSpace_ = 30;
};

} // namespace rpt
