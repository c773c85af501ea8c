#pragma once

#include "platform/reporting/Components.h"

#include <QObject>
#include <QString>
#include <vector>

namespace rpt {

class ReportBody;

enum class BandType {
    Title,        // once, before everything else (a child's heading)
    PageHeader,   // top of every page (main report)
    ColumnHeader, // top of every column
    GroupHeader,
    Detail, // once per record
    GroupFooter,
    ColumnFooter, // bottom of every column
    PageFooter,   // bottom of every page (main report)
    Summary,      // once, after the last record
};

class Band : public QObject {
    Q_OBJECT
public:
    Band(BandType type, QObject* owner);

    BandType type() const { return type_; }
    int height() const { return height_; }
    void setHeight(int microns) { height_ = microns; }
    // Grows to hold components that grow (word-wrapped texts, regions, sub-reports).
    bool stretch() const { return stretch_; }
    void setStretch(bool v) { stretch_ = v; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // Detail band: at most this many per column of a page (0: no limit).
    int printCount() const { return printCount_; }
    void setPrintCount(int count) { printCount_ = count; }

    // Runs before the band prints, each time it prints; the handler may change captions,
    // colours, visibility (of the band too) and re-open the pipelines of sub-reports.
    const Handler& beforePrint() const { return beforePrint_; }
    void setBeforePrint(Handler handler) { beforePrint_ = std::move(handler); }
    const Handler& afterPrint() const { return afterPrint_; }
    void setAfterPrint(Handler handler) { afterPrint_ = std::move(handler); }

    template <class T> T* add(const QString& name) {
        auto* c = new T(this);
        c->setObjectName(name);
        return c;
    }
    std::vector<Component*> components() const;

    ReportBody* report() const;
    class Group* group() const;

private:
    BandType type_;
    int height_ = 0;
    bool stretch_ = false;
    bool visible_ = true;
    int printCount_ = 0;
    Handler beforePrint_;
    Handler afterPrint_;
};

// Breaks the records of its report where the break field (of the report's pipeline)
// changes value.
class Group : public QObject {
    Q_OBJECT
public:
    Group(const QString& breakField, ReportBody* report);

    QString breakField() const { return breakField_; }
    void setBreakField(const QString& field) { breakField_ = field; }
    // Each group after the first starts on a new page.
    bool newPage() const { return newPage_; }
    void setNewPage(bool v) { newPage_ = v; }
    // The header prints again at the top of every page the group continues on.
    bool reprintOnSubsequentPage() const { return reprint_; }
    void setReprintOnSubsequentPage(bool v) { reprint_ = v; }
    // Page numbers (and page counts) start again with each group.
    bool resetPageNo() const { return resetPageNo_; }
    void setResetPageNo(bool v) { resetPageNo_ = v; }

    Band* header() const { return header_; }
    Band* footer() const { return footer_; }
    ReportBody* report() const;

private:
    QString breakField_;
    bool newPage_ = false;
    bool reprint_ = false;
    bool resetPageNo_ = false;
    Band* header_;
    Band* footer_;
};

} // namespace rpt
