// Pagination of a report run. A generation walks the report's data once, top to bottom,
// and appends pages of drawing items to the document as it goes; how a band is laid out
// (BandLayouter) and how a placed component becomes items (ItemOutput) live apart.
//
// A Run is one pass of a report body: the main report once per generation, a child report
// each time its sub-report prints. Runs nest; a child asks its host for room, and only the
// main run starts pages.
//
// A band holding sub-reports stays open while they print and may run over several pages:
// each page holds one segment of it. Components that stretch with such a band are not known
// in height until the segment closes, so their page items are reserved as empty slots and
// filled in when the page breaks or the band ends.
//
// Two conditions unwind through many nested runs at once and are exceptions for that reason:
// a cancel request seen when a page would start, and a keep-together block that does not fit
// where it began, which is caught by the sub-report that armed it, taken back from the page
// and printed again after a break.
//
// The file stays whole at some 650 lines: the breaks of columns, pages and segments call one
// another over one cursor, and reading them apart would hide that.

#include "platform/reporting/Generator.h"

#include "platform/reporting/BandLayouter.h"
#include "platform/reporting/Error.h"
#include "platform/reporting/GenerationState.h"
#include "platform/reporting/ItemOutput.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"

#include <QtGlobal>
#include <algorithm>

namespace rpt {

namespace detail {

// A band holding sub-reports while it prints; it may run over several pages (segments).
struct OpenBand {
    const Band* band = nullptr;
    const BandLayout* layout = nullptr;
    int x0 = 0;
    int bandTop = 0;
    int segTop = 0;
    bool firstSegment = true;
    Page* page = nullptr;
    std::vector<std::pair<size_t, int>> stretchSlots; // page item index, layout item index
};

// One run of a report body: the main report over the whole generation, or a child report
// each time its sub-report prints.
class Run {
public:
    Run(Generation& gen, ReportBody& body, Run* host, int originX, int hostWidth);

    void execute();
    int endY() const { return maxY_; }
    int y() const { return y_; }
    const Run* host() const { return host_; }

    // Moves to the next column, or asks the host for more room, or starts a new page (the
    // main report skips its remaining columns when asked for a new page).
    void breakArea(bool newPage = false);

private:
    bool isMain() const { return host_ == nullptr; }
    int limit() const { return host_ ? host_->limit() : footerTop_; }
    int columnLeft(int column) const;
    int fullLeft() const { return originX_ + setup_.marginLeft; }
    bool freshAt(int y) const;
    void advance(int to) {
        y_ = to;
        maxY_ = std::max(maxY_, y_);
    }

    void startPage(bool withTitle);
    void finishPage();
    void beginChildArea(bool withTitle);
    void printAreaHeaders(bool withTitle);
    void reprintGroupHeaders();
    void processRecords();
    void startGroup(int index);
    void endGroup(int index);
    int breakLevel() const;
    void accumulateCalcs();
    void resetCalcs(const Group* group);

    // Flow bands go where the cursor is, breaking first when they do not fit.
    void printFlowBand(Band* band, bool isDetail, int keepWithNext = 0);
    void printFixedBand(Band* band, int top);
    void placeAcross(Band* band, BandLayout& layout);
    void finishRow();
    void printBandWithSubs(Band* band, BandLayout& layout, int x0);
    int runSubReport(SubReport* sub, int x0, int segTop);
    void closeSegments();
    void reopenSegments();
    void fillSlots(OpenBand& ob, int bottom, bool final);

    // Throws for the outermost armed keep-together block this run prints inside.
    void checkKeepTogether() const;

    BandLayout layoutBand(Band* band) { return layouter_.layout(band); }
    void emitLayout(const BandLayout& layout, int x0, int y0, OpenBand* open);

    Generation& gen_;
    ReportBody& body_;
    Run* host_;
    const PageSetup& setup_;
    Pipeline* pipeline_;
    BandLayouter layouter_;
    int originX_;
    int fullWidth_;
    int columns_;
    int columnWidth_;
    ColumnTraversal traversal_;
    int footerTop_ = 0;

    int column_ = 0;
    int y_ = 0;
    int maxY_ = 0;
    int areaTop_ = 0;
    int contentTop_ = 0;
    int rowHeight_ = 0;
    int detailsInArea_ = 0;
    int breakLevel_ = 0;
    bool settingUp_ = false;
    std::vector<Group*> openGroups_;
    std::vector<OpenBand*> openBands_;
};

void Run::checkKeepTogether() const {
    // The outermost armed block whose host is this run or lies inside it is taken back.
    for (const Generation::Block& b : gen_.blocks)
        for (const Run* r = b.host; r; r = r->host())
            if (r == this)
                throw KeepTogetherRetry{b.id};
}

Run::Run(Generation& gen, ReportBody& body, Run* host, int originX, int hostWidth)
    : gen_(gen), body_(body), host_(host), setup_(body.pageSetup()), pipeline_(body.dataPipeline()),
      layouter_(gen, pipeline_), originX_(originX), traversal_(setup_.columnTraversal) {
    columns_ = setup_.columnCount();
    fullWidth_ = setup_.paperWidth > 0 ? setup_.printableWidth()
                                       : hostWidth - setup_.marginLeft - setup_.marginRight;
    columnWidth_ = setup_.columnWidth > 0 ? setup_.columnWidth : fullWidth_ / columns_;
    if (isMain()) {
        const Band* footer = body.pageFooter();
        footerTop_ = setup_.paperHeight - setup_.marginBottom - (footer ? footer->height() : 0);
    }
}

int Run::columnLeft(int column) const {
    if (column < static_cast<int>(setup_.columnPositions.size()))
        return originX_ + setup_.columnPositions[column];
    return originX_ + setup_.marginLeft + column * columnWidth_;
}

bool Run::freshAt(int y) const {
    if (y > contentTop_)
        return false;
    if (traversal_ == ColumnTraversal::TopToBottom && column_ + 1 < columns_)
        return true;
    if (!host_)
        return true;
    const OpenBand* hostBand = host_->openBands_.empty() ? nullptr : host_->openBands_.back();
    return host_->freshAt(hostBand ? hostBand->segTop : y);
}

void Run::execute() {
    if (host_) {
        if (const auto& h = body_.beforePrint())
            h(&body_);
    }
    resetCalcs(nullptr);
    if (pipeline_)
        pipeline_->first();
    if (isMain()) {
        startPage(true);
    } else {
        beginChildArea(true);
    }
    processRecords();
    finishRow();
    printFlowBand(body_.summary(), false);
    if (Band* cf = body_.columnFooter())
        printFlowBand(cf, false);
    if (isMain())
        finishPage();
    if (host_) {
        if (const auto& h = body_.afterPrint())
            h(&body_);
    }
}

void Run::startPage(bool withTitle) {
    gen_.newPage();
    column_ = 0;
    detailsInArea_ = 0;
    rowHeight_ = 0;
    settingUp_ = true;
    y_ = maxY_ = setup_.marginTop;
    if (Band* header = body_.pageHeader()) {
        if (const auto& h = header->beforePrint())
            h(header);
        if (header->isVisible()) {
            BandLayout layout = layoutBand(header);
            if (layout.subs.empty()) {
                emitLayout(layout, fullLeft(), y_, nullptr);
                advance(y_ + layout.height);
            } else {
                printBandWithSubs(header, layout, fullLeft());
            }
            if (const auto& h = header->afterPrint())
                h(header);
        }
    }
    printAreaHeaders(withTitle);
    settingUp_ = false;
}

void Run::finishPage() {
    finishRow();
    settingUp_ = true;
    if (Band* footer = body_.pageFooter())
        printFixedBand(footer, footerTop_);
    settingUp_ = false;
    gen_.pageDone();
}

void Run::beginChildArea(bool withTitle) {
    if (withTitle && !host_->openBands_.empty()) {
        // Title, column header and one record must fit, or the child starts after a break.
        int need = 0;
        for (Band* b : {body_.title(), body_.columnHeader(), body_.detail()})
            if (b && b->isVisible())
                need += b->height();
        const int top = host_->y();
        if (top + need > host_->limit() && !host_->freshAt(host_->openBands_.back()->segTop))
            host_->breakArea();
    }
    column_ = 0;
    detailsInArea_ = 0;
    rowHeight_ = 0;
    y_ = maxY_ = host_->y();
    settingUp_ = true;
    printAreaHeaders(withTitle);
    settingUp_ = false;
}

void Run::printAreaHeaders(bool withTitle) {
    if (withTitle) {
        if (Band* title = body_.title()) {
            if (const auto& h = title->beforePrint())
                h(title);
            if (title->isVisible()) {
                BandLayout layout = layoutBand(title);
                if (layout.subs.empty()) {
                    emitLayout(layout, fullLeft(), y_, nullptr);
                    advance(y_ + layout.height);
                } else {
                    printBandWithSubs(title, layout, fullLeft());
                }
                if (const auto& h = title->afterPrint())
                    h(title);
            }
        }
    }
    areaTop_ = y_;
    if (Band* ch = body_.columnHeader()) {
        if (traversal_ == ColumnTraversal::LeftToRight) {
            if (const auto& h = ch->beforePrint())
                h(ch);
            if (ch->isVisible()) {
                BandLayout layout = layoutBand(ch);
                for (int c = 0; c < columns_; ++c)
                    emitLayout(layout, columnLeft(c), y_, nullptr);
                advance(y_ + layout.height);
            }
        } else {
            printFlowBand(ch, false);
        }
    }
    reprintGroupHeaders();
    contentTop_ = y_;
}

void Run::reprintGroupHeaders() {
    for (Group* g : openGroups_)
        if (g->reprintOnSubsequentPage())
            printFlowBand(g->header(), false);
}

void Run::breakArea(bool newPage) {
    if (settingUp_)
        return; // headers of a fresh area never push it further
    const bool nextColumn = traversal_ == ColumnTraversal::TopToBottom && column_ + 1 < columns_ &&
                            !(newPage && isMain());
    if (!nextColumn && host_ && host_->settingUp_) {
        // The host is laying out its own headers and cannot break: flow on below.
        finishRow();
        return;
    }
    checkKeepTogether();
    finishRow();
    closeSegments();
    if (Band* cf = body_.columnFooter()) {
        settingUp_ = true;
        printFlowBand(cf, false);
        settingUp_ = false;
    }
    if (nextColumn) {
        ++column_;
        detailsInArea_ = 0;
        y_ = areaTop_;
        settingUp_ = true;
        if (Band* ch = body_.columnHeader())
            printFlowBand(ch, false);
        settingUp_ = false;
        contentTop_ = y_;
    } else if (isMain()) {
        finishPage();
        startPage(false);
    } else {
        host_->breakArea();
        beginChildArea(false);
    }
    reopenSegments();
}

void Run::processRecords() {
    const auto& groups = body_.groups();
    if (!pipeline_) {
        printFlowBand(body_.detail(), true);
        return;
    }
    bool firstRecord = true;
    while (!pipeline_->eof()) {
        const int from = firstRecord ? 0 : breakLevel_;
        for (int g = from; g < static_cast<int>(groups.size()); ++g)
            startGroup(g);
        firstRecord = false;
        printFlowBand(body_.detail(), true);
        accumulateCalcs();
        const int level = breakLevel();
        for (int g = static_cast<int>(groups.size()) - 1; g >= level; --g)
            endGroup(g);
        breakLevel_ = level;
        pipeline_->next();
    }
}

int Run::breakLevel() const {
    const auto& groups = body_.groups();
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const QString field = groups[g]->breakField();
        const std::optional<QVariant> next = pipeline_->lookAhead(field);
        if (!next)
            return 0;
        if (*next != pipeline_->value(field))
            return g;
    }
    return static_cast<int>(groups.size());
}

void Run::startGroup(int index) {
    Group* group = body_.groups()[index];
    const bool used = y_ > contentTop_ || column_ > 0 || rowHeight_ > 0;
    if (group->newPage() && used) {
        if (group->resetPageNo())
            gen_.pendingNewSet = true;
        breakArea(true);
    }
    resetCalcs(group);
    Band* detail = body_.detail();
    const int keep = detail && detail->isVisible() ? detail->height() : 0;
    printFlowBand(group->header(), false, keep);
    openGroups_.push_back(group);
}

void Run::endGroup(int index) {
    Group* group = body_.groups()[index];
    printFlowBand(group->footer(), false);
    openGroups_.erase(std::remove(openGroups_.begin(), openGroups_.end(), group),
                      openGroups_.end());
}

void Run::accumulateCalcs() {
    for (DBCalc* calc : gen_.calcs(&body_)) {
        Pipeline* p = calc->dataPipeline() ? calc->dataPipeline() : pipeline_;
        const QString field = calc->dataField();
        calc->accumulate(p && !field.isEmpty() ? p->value(field) : QVariant());
    }
}

void Run::resetCalcs(const Group* group) {
    for (DBCalc* calc : gen_.calcs(&body_))
        if (calc->resetGroup() == group)
            calc->reset();
}

void Run::printFlowBand(Band* band, bool isDetail, int keepWithNext) {
    if (!band)
        return;
    gen_.interleave();
    if (const auto& h = band->beforePrint())
        h(band);
    if (!band->isVisible())
        return;
    BandLayout layout = layoutBand(band);
    const bool across = traversal_ == ColumnTraversal::LeftToRight && isDetail && columns_ > 1 &&
                        layout.subs.empty();
    if (across) {
        placeAcross(band, layout);
    } else {
        finishRow();
        if (isDetail && band->printCount() > 0 && detailsInArea_ >= band->printCount())
            breakArea();
        const int need = layout.subs.empty() ? layout.height + keepWithNext : band->height();
        if (y_ + need > limit() && !freshAt(y_))
            breakArea();
        const int x =
            traversal_ == ColumnTraversal::TopToBottom ? columnLeft(column_) : columnLeft(0);
        if (layout.subs.empty()) {
            emitLayout(layout, x, y_, nullptr);
            advance(y_ + layout.height);
        } else {
            printBandWithSubs(band, layout, x);
        }
    }
    if (isDetail)
        ++detailsInArea_;
    if (const auto& h = band->afterPrint())
        h(band);
}

void Run::placeAcross(Band* band, BandLayout& layout) {
    const int h = layout.height;
    if (column_ > 0 && y_ + h > limit())
        finishRow();
    if (column_ == 0) {
        if (band->printCount() > 0 && detailsInArea_ >= band->printCount())
            breakArea();
        if (y_ + h > limit() && !freshAt(y_))
            breakArea();
    }
    emitLayout(layout, columnLeft(column_), y_, nullptr);
    rowHeight_ = std::max(rowHeight_, h);
    maxY_ = std::max(maxY_, y_ + rowHeight_);
    if (++column_ == columns_)
        finishRow();
}

void Run::finishRow() {
    if (traversal_ != ColumnTraversal::LeftToRight)
        return;
    if (column_ > 0 || rowHeight_ > 0)
        advance(y_ + rowHeight_);
    column_ = 0;
    rowHeight_ = 0;
}

void Run::printFixedBand(Band* band, int top) {
    if (const auto& h = band->beforePrint())
        h(band);
    if (!band->isVisible())
        return;
    BandLayout layout = layoutBand(band);
    if (layout.subs.empty()) {
        emitLayout(layout, fullLeft(), top, nullptr);
    } else {
        const int saved = y_;
        y_ = top;
        printBandWithSubs(band, layout, fullLeft());
        y_ = saved;
    }
    if (const auto& h = band->afterPrint())
        h(band);
}

void Run::printBandWithSubs(Band* band, BandLayout& layout, int x0) {
    OpenBand ob;
    ob.band = band;
    ob.layout = &layout;
    ob.x0 = x0;
    ob.bandTop = ob.segTop = y_;
    ob.page = gen_.page;
    openBands_.push_back(&ob);
    struct Pop {
        std::vector<OpenBand*>& v;
        ~Pop() { v.pop_back(); }
    } pop{openBands_};

    emitLayout(layout, x0, y_, &ob);
    const int staticBottom = ob.bandTop + layout.height;

    // Sub-reports print in order; one placed below another prints after it.
    struct Done {
        SubReport* sub;
        int end;
    };
    std::vector<Done> done;
    std::stable_sort(layout.subs.begin(), layout.subs.end(),
                     [](const SubReport* a, const SubReport* b) { return a->top() < b->top(); });
    for (SubReport* sub : layout.subs) {
        const Done* above = nullptr;
        for (const Done& d : done)
            if (d.sub == sub->shiftRelativeTo() || d.sub->bottom() <= sub->top())
                above = &d;
        int start;
        if (above)
            start = above->end + std::max(0, sub->top() - above->sub->bottom());
        else if (ob.firstSegment)
            start = ob.bandTop + sub->top();
        else
            start = y_;
        y_ = start;
        const int end = runSubReport(sub, x0 + sub->left(), ob.segTop);
        done.push_back({sub, end});
        y_ = end;
    }

    int end = y_;
    if (ob.firstSegment)
        end = std::max(end, staticBottom);
    if (!done.empty()) {
        const Done& last = done.back();
        end = std::max(end, last.end + std::max(0, band->height() - last.sub->bottom()));
    }
    // Components that follow a sub-report or the band's bottom print where it ended.
    const int growth = end - (ob.firstSegment ? ob.bandTop : ob.segTop) - band->height();
    for (const Placed& p : layout.items) {
        if (p.parent != -1)
            continue;
        const Component* rel = p.c->shiftRelativeTo();
        int top = -1;
        if (rel && rel->kind() == ComponentKind::SubReport) {
            for (const Done& d : done)
                if (d.sub == rel)
                    top = d.end + (p.c->top() - rel->bottom());
        } else if (p.c->shiftWithParent()) {
            top = (ob.firstSegment ? ob.bandTop : ob.segTop) + p.top + std::max(0, growth);
        }
        if (top < 0)
            continue;
        emitItem(gen_, p, x0 + p.left, top);
        end = std::max(end, top + p.height);
    }
    fillSlots(ob, end, true);
    advance(end);
}

int Run::runSubReport(SubReport* sub, int x0, int segTop) {
    ChildReport* child = sub->report();
    const bool arm = sub->keepTogether() && !freshAt(segTop);
    if (!arm) {
        Run run(gen_, *child, this, x0, sub->width());
        run.execute();
        return run.endY();
    }
    const int id = gen_.nextBlockId++;
    const size_t mark = gen_.page->items.size();
    Page* markPage = gen_.page;
    gen_.blocks.push_back({id, this});
    try {
        Run run(gen_, *child, this, x0, sub->width());
        run.execute();
        gen_.blocks.pop_back();
        return run.endY();
    } catch (const KeepTogetherRetry& retry) {
        gen_.blocks.erase(std::remove_if(gen_.blocks.begin(), gen_.blocks.end(),
                                         [id](const Generation::Block& b) { return b.id == id; }),
                          gen_.blocks.end());
        if (retry.blockId != id)
            throw;
        // Nothing has left this page yet: take the block back and start it after a break.
        // (A finished page is packed and can no longer be written: see PageStore.)
        Q_ASSERT(markPage == gen_.page);
        markPage->items.resize(mark);
        breakArea();
        Run run(gen_, *child, this, x0, sub->width());
        run.execute();
        return run.endY();
    } catch (...) {
        gen_.blocks.erase(std::remove_if(gen_.blocks.begin(), gen_.blocks.end(),
                                         [id](const Generation::Block& b) { return b.id == id; }),
                          gen_.blocks.end());
        throw;
    }
}

void Run::closeSegments() {
    for (OpenBand* ob : openBands_)
        fillSlots(*ob, limit(), false);
}

void Run::reopenSegments() {
    for (OpenBand* ob : openBands_) {
        ob->firstSegment = false;
        ob->segTop = y_;
        ob->page = gen_.page;
        ob->stretchSlots.clear();
        const auto& items = ob->layout->items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].parent == -1 && items[i].c->stretchWithParent()) {
                ob->stretchSlots.push_back({gen_.page->items.size(), static_cast<int>(i)});
                gen_.page->items.push_back(PageItem{});
            }
    }
}

void Run::fillSlots(OpenBand& ob, int bottom, bool final) {
    // Slots are filled before their page is finished: a finished page is packed.
    Q_ASSERT(ob.stretchSlots.empty() || ob.page == gen_.page);
    const int bandHeight = ob.band->height();
    for (const auto& [slot, index] : ob.stretchSlots) {
        const Placed& p = ob.layout->items[index];
        const int top = ob.firstSegment ? ob.bandTop + p.top : ob.segTop;
        const int gap = final ? std::max(0, bandHeight - p.c->bottom()) : 0;
        const int height = std::max(0, bottom - gap - top);
        ob.page->items[slot] = boxItem(p, ob.x0 + p.left, top, height);
    }
    ob.stretchSlots.clear();
}

void Run::emitLayout(const BandLayout& layout, int x0, int y0, OpenBand* open) {
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const Placed& p = layout.items[i];
        if (open && p.parent == -1) {
            const Component* rel = p.c->shiftRelativeTo();
            if (p.c->shiftWithParent() || (rel && rel->kind() == ComponentKind::SubReport))
                continue; // printed where the band ends
            if (p.c->stretchWithParent()) {
                open->stretchSlots.push_back({gen_.page->items.size(), static_cast<int>(i)});
                gen_.page->items.push_back(PageItem{});
                continue;
            }
        }
        emitItem(gen_, p, x0 + p.left, y0 + p.top);
    }
}

} // namespace detail

void Generator::run(Report& report, Document& document) {
    const PageSetup& setup = report.pageSetup();
    document.pageWidth = setup.paperWidth;
    document.pageHeight = setup.paperHeight;
    document.orientation = setup.orientation;
    document.paperSize = setup.paperSize;
    document.documentName = setup.documentName;
    if (setup.paperWidth <= setup.marginLeft + setup.marginRight ||
        setup.paperHeight <= setup.marginTop + setup.marginBottom)
        throw Error(QStringLiteral("The page has no printable area"));

    detail::Generation gen(report, document);
    gen.printDateTime = report.printDateTime();
    detail::Run main(gen, report, nullptr, 0, setup.paperWidth);
    try {
        if (const auto& h = report.beforePrint())
            h(&report);
        main.execute();
        if (const auto& h = report.afterPrint())
            h(&report);
        document.setComplete(true);
    } catch (const detail::Cancelled&) {
        document.setCancelled(true);
    } catch (const detail::KeepTogetherRetry&) {
        // The sub-report that armed a block always catches its retry; one getting here is a
        // fault of the generator, not something to show a user.
        Q_ASSERT_X(false, "rpt::Generator::run", "keep-together retry escaped its block");
        throw;
    }
}

} // namespace rpt
