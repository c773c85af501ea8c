#include "platform/reporting/Report.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Generator.h"
#include "platform/reporting/PrintDialog.h"

namespace rpt {

PageSetup PageSetup::a4(Orientation orientation) {
    PageSetup s;
    s.paperSize = 9;
    s.orientation = orientation;
    s.paperWidth = orientation == Orientation::Landscape ? 297000 : 210000;
    s.paperHeight = orientation == Orientation::Landscape ? 210000 : 297000;
    return s;
}

int PageSetup::columnCount() const {
    return std::max(1, columns);
}

int PageSetup::effectiveColumnWidth() const {
    return columnWidth > 0 ? columnWidth : printableWidth() / columnCount();
}

int PageSetup::columnLeft(int column) const {
    if (column < static_cast<int>(columnPositions.size()))
        return columnPositions[column];
    return marginLeft + column * effectiveColumnWidth();
}

ReportBody::ReportBody(QObject* parent) : QObject(parent) {}

ReportBody::~ReportBody() = default;

Band* ReportBody::addBand(BandType type) {
    if (type == BandType::GroupHeader || type == BandType::GroupFooter)
        throw Error(QStringLiteral("Group bands belong to a group: use addGroup"));
    if (Band* existing = band(type))
        return existing;
    auto* b = new Band(type, this);
    bands_.push_back(b);
    return b;
}

Band* ReportBody::band(BandType type) const {
    for (Band* b : bands_)
        if (b->type() == type)
            return b;
    return nullptr;
}

Group* ReportBody::addGroup(const QString& breakField) {
    auto* g = new Group(breakField, this);
    groups_.push_back(g);
    return g;
}

ChildReport::ChildReport(SubReport* owner) : ReportBody(owner) {
    // A child prints in the width of its sub-report until it is given a paper of its own.
    PageSetup setup;
    setup.paperWidth = 0;
    setup.paperHeight = 0;
    setup.marginLeft = setup.marginRight = setup.marginTop = setup.marginBottom = 0;
    setPageSetup(setup);
}

SubReport* ChildReport::subReport() const {
    return qobject_cast<SubReport*>(parent());
}

Report* ChildReport::mainReport() {
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* r = qobject_cast<Report*>(p))
            return r;
    return nullptr;
}

Report::Report(QObject* parent) : ReportBody(parent) {
    setPageSetup(PageSetup::a4(Orientation::Portrait));
    formatSettings_ = FormatSettings::fromLocale(QLocale());
}

Report::~Report() = default;

Document& Report::generate() {
    if (generating_)
        throw Error(QStringLiteral("The report is already being generated"));
    generating_ = true;
    cancelRequested_ = false;
    printDateTime_ = QDateTime::currentDateTime();
    emit generationStarted();
    document_ = std::make_unique<Document>();
    struct Done {
        Report* r;
        ~Done() {
            r->generating_ = false;
            emit r->statusChanged(QString());
        }
    } done{this};
    try {
        Generator::run(*this, *document_);
    } catch (...) {
        emit generationFailed();
        document_.reset();
        throw;
    }
    emit generationFinished();
    return *document_;
}

bool Report::print(QWidget* parent) {
    PrintSettings settings = defaultPrintSettings(output_);
    if (output_.showPrintDialog) {
        const std::optional<PrintSettings> chosen =
            PrintDialog::ask(parent, settings, output_, 0, 0);
        if (!chosen)
            return false;
        settings = *chosen;
    }
    print(settings);
    return true;
}

void Report::print(const PrintSettings& settings) {
    Document& doc = generate();
    if (doc.isCancelled())
        return;
    outputDocument(
        doc, settings, [this](const QString& s) { emit statusChanged(s); }, output_);
    emit statusChanged(settings.toFile ? fileWrittenNotice(expandFileName(settings.fileName))
                                       : QString());
}

} // namespace rpt
