#pragma once

#include "platform/reporting/Band.h"
#include "platform/reporting/DisplayFormat.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/Printing.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace rpt {

class Pipeline;
class Report;
class SubReport;

enum class ColumnTraversal {
    TopToBottom, // fill a column down, then the next one
    LeftToRight, // fill a row across the columns, then the next row
};

// Paper, margins and columns, in micrometres. The paper's width and height are given as
// the page is printed (a landscape A4 is 297 mm wide). For a child report only the width,
// the side margins and the columns count: it prints in the space of its parent's band.
struct PageSetup {
    int paperSize = 9; // the original platform's paper code; 9 is A4
    int paperWidth = 210000;
    int paperHeight = 297000;
    Orientation orientation = Orientation::Portrait;
    int marginLeft = 6350;
    int marginTop = 6350;
    int marginRight = 6350;
    int marginBottom = 6350;
    int columns = 1;
    int columnWidth = 0;              // 0: the printable width shared by the columns
    std::vector<int> columnPositions; // left edge of each column from the paper's left
    ColumnTraversal columnTraversal = ColumnTraversal::TopToBottom;
    QString printerName = QStringLiteral("Default");
    QString documentName = QStringLiteral("Report");

    static PageSetup a4(Orientation orientation);
    int printableWidth() const { return paperWidth - marginLeft - marginRight; }
    int columnCount() const;
    int effectiveColumnWidth() const;
    // Left edge of column i, from the paper's left edge.
    int columnLeft(int column) const;
};

// What a main report and a child report share: page set-up, pipeline, bands and groups.
class ReportBody : public QObject {
    Q_OBJECT
public:
    explicit ReportBody(QObject* parent = nullptr);
    ~ReportBody() override;

    const PageSetup& pageSetup() const { return pageSetup_; }
    PageSetup& pageSetup() { return pageSetup_; }
    void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }

    // The records the detail band prints once each; without one the detail prints once.
    // The report runs until the pipeline is exhausted.
    Pipeline* dataPipeline() const { return pipeline_; }
    void setDataPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }

    // The band of a type, created on first request (group bands belong to groups).
    Band* addBand(BandType type);
    Band* band(BandType type) const;
    Band* title() const { return band(BandType::Title); }
    Band* pageHeader() const { return band(BandType::PageHeader); }
    Band* columnHeader() const { return band(BandType::ColumnHeader); }
    Band* detail() const { return band(BandType::Detail); }
    Band* columnFooter() const { return band(BandType::ColumnFooter); }
    Band* pageFooter() const { return band(BandType::PageFooter); }
    Band* summary() const { return band(BandType::Summary); }

    // Groups nest in the order they are added: the first is the outermost.
    Group* addGroup(const QString& breakField);
    const std::vector<Group*>& groups() const { return groups_; }

    // Runs when this report starts printing (for a child, each time it prints).
    const Handler& beforePrint() const { return beforePrint_; }
    void setBeforePrint(Handler handler) { beforePrint_ = std::move(handler); }
    const Handler& afterPrint() const { return afterPrint_; }
    void setAfterPrint(Handler handler) { afterPrint_ = std::move(handler); }

    virtual Report* mainReport() = 0;

private:
    PageSetup pageSetup_;
    Pipeline* pipeline_ = nullptr;
    std::vector<Band*> bands_;
    std::vector<Group*> groups_;
    Handler beforePrint_;
    Handler afterPrint_;
};

// The report of a sub-report component.
class ChildReport : public ReportBody {
    Q_OBJECT
public:
    explicit ChildReport(SubReport* owner);
    SubReport* subReport() const;
    Report* mainReport() override;
};

// The main report: generates pages into its page cache (the document) and prints them.
class Report : public ReportBody {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    Report* mainReport() override { return this; }

    const FormatSettings& formatSettings() const { return formatSettings_; }
    void setFormatSettings(const FormatSettings& settings) { formatSettings_ = settings; }
    // Patterns of the page descriptions; %1 is the page number, %2 the page count.
    QString pageNoDescPattern() const { return pageNoDesc_; }
    void setPageNoDescPattern(const QString& pattern) { pageNoDesc_ = pattern; }
    QString pageSetDescPattern() const { return pageSetDesc_; }
    void setPageSetDescPattern(const QString& pattern) { pageSetDesc_ = pattern; }

    // Defaults of the print dialog: file output, file names, whether it is shown at all.
    const OutputOptions& outputOptions() const { return output_; }
    OutputOptions& outputOptions() { return output_; }

    // Generates every page into a new document, running every event handler. Progress goes
    // out through statusChanged ("Gerando página 7") and pageGenerated as each page is
    // complete, so a viewer can show the first pages while the rest is generated; a slot
    // may call cancel() to stop early (the document then holds the pages made so far and
    // says isCancelled()). A handler's exception ends the generation and reaches the
    // caller. generationStarted is emitted just before the previous document is dropped;
    // generationFailed just before a failed generation's document is dropped (whoever still
    // reads its pages, on another thread, stops there).
    Document& generate();
    // The document of the last generation (nullptr before the first); it lives until the
    // next generation starts or takeDocument() hands it over.
    Document* document() const { return document_.get(); }
    std::unique_ptr<Document> takeDocument() { return std::move(document_); }
    void cancel() { cancelRequested_ = true; }
    bool isCancelRequested() const { return cancelRequested_; }
    bool isGenerating() const { return generating_; }
    // Called by the engine between bands while it generates, so that a caller on the
    // user-interface thread can let its event loop run (paint, page, close) while later pages
    // are made. Whatever it does must not touch the report's data; after it returns the
    // engine stops if cancel() was asked for. Empty: the engine runs straight through.
    void setInterleave(std::function<void()> interleave) { interleave_ = std::move(interleave); }
    void interleave() const {
        if (interleave_)
            interleave_();
    }
    // The date-time the last generation started (what PrintDateTime prints).
    QDateTime printDateTime() const { return printDateTime_; }

    // Direct print: asks the print dialog (unless the output options say not to show it),
    // generates the report and sends it to the printer or file chosen. False when the user
    // cancelled the dialog.
    bool print(QWidget* parent = nullptr);
    // Generates and outputs with the given settings, without a dialog (headless runs).
    void print(const PrintSettings& settings);

signals:
    void generationStarted();
    void statusChanged(const QString& status);
    void pageGenerated(int pageNumber);
    void generationFinished();
    void generationFailed();

private:
    friend class Generator;
    FormatSettings formatSettings_;
    QString pageNoDesc_ = QStringLiteral("Página %1");
    QString pageSetDesc_ = QStringLiteral("Página %1 de %2");
    OutputOptions output_;
    std::unique_ptr<Document> document_;
    QDateTime printDateTime_;
    std::function<void()> interleave_;
    bool cancelRequested_ = false;
    bool generating_ = false;
};

} // namespace rpt
