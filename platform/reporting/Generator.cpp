#include "platform/reporting/Generator.h"

#include "platform/reporting/Error.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace rpt {

namespace {

// Thrown at a page boundary when the report was asked to stop.
struct Cancelled {};

// Thrown when content of a keep-together block needs its host to break the page (or
// column): the block is taken back and printed again after the break.
struct KeepTogetherRetry {
    int blockId;
};

// One visible component as it prints this time: position relative to the band, final
// size and, for texts, the lines.
struct Placed {
    Component* c = nullptr;
    ComponentKind kind = ComponentKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int parent = -1; // index of the region holding it, -1 for the band
    int font = -1;
    bool pageVariable = false;
    QStringList lines;
    std::vector<double> lineWidths; // reference dots
};

struct BandLayout {
    std::vector<Placed> items;
    std::vector<SubReport*> subs;
    int height = 0;
};

class Run;

// State of one generation.
class Gen {
public:
    Gen(Report& r, Document& d) : report(r), doc(d), measurer(&d.fonts()), fs(r.formatSettings()) {}

    Report& report;
    Document& doc;
    TextMeasurer measurer;
    FormatSettings fs;
    QDateTime printDateTime;
    Page* page = nullptr;
    int pageSet = 0;
    int setNumber = 0;
    bool pendingNewSet = false;

    struct Block {
        int id;
        const Run* host;
    };
    std::vector<Block> blocks;
    int nextBlockId = 1;

    const std::vector<Component*>& components(const QObject* container);
    const std::vector<DBCalc*>& calcs(const ReportBody* body);
    int fontFor(const TextComponent* t);
    void checkKeepTogether(const Run* run) const;

    Page& newPage() {
        if (report.isCancelRequested())
            throw Cancelled{};
        if (pendingNewSet && doc.pageCount() > 0) {
            ++pageSet;
            setNumber = 0;
        }
        pendingNewSet = false;
        ++setNumber;
        page = &doc.appendPage(pageSet, setNumber);
        emit report.statusChanged(QStringLiteral("Gerando página %1").arg(page->number));
        return *page;
    }

    void pageDone() { emit report.pageGenerated(page->number); }

    void interleave() {
        report.interleave();
        if (report.isCancelRequested())
            throw Cancelled{};
    }

private:
    QHash<const QObject*, std::vector<Component*>> components_;
    QHash<const ReportBody*, std::vector<DBCalc*>> calcs_;
    std::unordered_map<const TextComponent*, std::pair<FontSpec, int>> fonts_;
};

const std::vector<Component*>& Gen::components(const QObject* container) {
    auto it = components_.find(container);
    if (it == components_.end()) {
        std::vector<Component*> list;
        if (auto* band = qobject_cast<const Band*>(container))
            list = band->components();
        else if (auto* region = qobject_cast<const Region*>(container))
            list = region->components();
        it = components_.insert(container, std::move(list));
    }
    return *it;
}

const std::vector<DBCalc*>& Gen::calcs(const ReportBody* body) {
    auto it = calcs_.find(body);
    if (it == calcs_.end()) {
        std::vector<DBCalc*> list;
        std::vector<const QObject*> containers;
        for (int t = 0; t <= static_cast<int>(BandType::Summary); ++t)
            if (Band* b = body->band(static_cast<BandType>(t)))
                containers.push_back(b);
        for (Group* g : body->groups()) {
            containers.push_back(g->header());
            containers.push_back(g->footer());
        }
        while (!containers.empty()) {
            const QObject* c = containers.back();
            containers.pop_back();
            for (Component* comp : components(c)) {
                if (comp->kind() == ComponentKind::DBCalc)
                    list.push_back(static_cast<DBCalc*>(comp));
                else if (comp->kind() == ComponentKind::Region)
                    containers.push_back(comp);
            }
        }
        it = calcs_.insert(body, std::move(list));
    }
    return *it;
}

int Gen::fontFor(const TextComponent* t) {
    auto it = fonts_.find(t);
    if (it != fonts_.end() && it->second.first == t->font())
        return it->second.second;
    const int index = doc.fontIndex(t->font());
    fonts_[t] = {t->font(), index};
    return index;
}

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
    Run(Gen& gen, ReportBody& body, Run* host, int originX, int hostWidth);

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

    BandLayout layoutBand(Band* band);
    void layoutList(const std::vector<Component*>& comps, int parent, BandLayout& layout);
    void layoutText(Placed& p);
    QString textOf(TextComponent* t, bool* pageVariable);
    void emitLayout(const BandLayout& layout, int x0, int y0, OpenBand* open);
    void emitItem(const Placed& p, int x, int y);
    PageItem boxItem(const Placed& p, int x, int y, int height) const;

    Gen& gen_;
    ReportBody& body_;
    Run* host_;
    const PageSetup& setup_;
    Pipeline* pipeline_;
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

void Gen::checkKeepTogether(const Run* run) const {
    // The outermost armed block whose host is this run or lies inside it is taken back.
    for (const Block& b : blocks)
        for (const Run* r = b.host; r; r = r->host())
            if (r == run)
                throw KeepTogetherRetry{b.id};
}

Run::Run(Gen& gen, ReportBody& body, Run* host, int originX, int hostWidth)
    : gen_(gen), body_(body), host_(host), setup_(body.pageSetup()), pipeline_(body.dataPipeline()),
      originX_(originX), traversal_(setup_.columnTraversal) {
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
    gen_.checkKeepTogether(this);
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
        emitItem(p, x0 + p.left, top);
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
                                         [id](const Gen::Block& b) { return b.id == id; }),
                          gen_.blocks.end());
        if (retry.blockId != id)
            throw;
        // Nothing has left this page yet: take the block back and start it after a break.
        markPage->items.resize(mark);
        breakArea();
        Run run(gen_, *child, this, x0, sub->width());
        run.execute();
        return run.endY();
    } catch (...) {
        gen_.blocks.erase(std::remove_if(gen_.blocks.begin(), gen_.blocks.end(),
                                         [id](const Gen::Block& b) { return b.id == id; }),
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

BandLayout Run::layoutBand(Band* band) {
    BandLayout layout;
    layoutList(gen_.components(band), -1, layout);
    int h = band->height();
    if (band->stretch())
        for (const Placed& p : layout.items)
            h = std::max(h, p.top + p.height);
    layout.height = h;
    const int growth = h - band->height();
    if (growth > 0 && layout.subs.empty()) {
        std::vector<bool> shifted(layout.items.size(), false);
        for (size_t i = 0; i < layout.items.size(); ++i) {
            Placed& p = layout.items[i];
            const bool parentShifted = p.parent >= 0 && shifted[p.parent];
            if (p.parent == -1 && p.c->stretchWithParent())
                p.height += growth;
            if ((p.parent == -1 && p.c->shiftWithParent()) || parentShifted) {
                p.top += growth;
                shifted[i] = true;
            }
        }
    }
    return layout;
}

void Run::layoutList(const std::vector<Component*>& comps, int parent, BandLayout& layout) {
    for (Component* c : comps) {
        if (const auto& h = c->beforePrint())
            h(c);
        if (!c->isVisible())
            continue;
        if (c->kind() == ComponentKind::SubReport) {
            layout.subs.push_back(static_cast<SubReport*>(c));
            continue;
        }
        Placed p;
        p.c = c;
        p.kind = c->kind();
        p.left = c->left();
        p.top = c->top();
        p.width = c->width();
        p.height = c->height();
        p.parent = parent;
        if (const Component* rel = c->shiftRelativeTo()) {
            for (const Placed& q : layout.items)
                if (q.c == rel)
                    p.top = q.top + q.height + (c->top() - rel->bottom());
        }
        switch (p.kind) {
        case ComponentKind::Label:
        case ComponentKind::DBText:
        case ComponentKind::SystemVariable:
        case ComponentKind::DBCalc:
            layoutText(p);
            break;
        default:
            break;
        }
        layout.items.push_back(std::move(p));
        if (c->kind() == ComponentKind::Region) {
            const int index = static_cast<int>(layout.items.size()) - 1;
            const size_t first = layout.items.size();
            auto* region = static_cast<Region*>(c);
            layoutList(gen_.components(region), index, layout);
            if (region->stretch()) {
                const int bottom = layout.items[index].top + layout.items[index].height;
                int needed = bottom;
                for (size_t i = first; i < layout.items.size(); ++i)
                    if (layout.items[i].parent == index)
                        needed = std::max(needed, layout.items[i].top + layout.items[i].height);
                const int growth = needed - bottom;
                if (growth > 0) {
                    layout.items[index].height += growth;
                    for (size_t i = first; i < layout.items.size(); ++i) {
                        Placed& q = layout.items[i];
                        if (q.parent != index)
                            continue;
                        if (q.c->stretchWithParent())
                            q.height += growth;
                        if (q.c->shiftWithParent())
                            q.top += growth;
                    }
                }
            }
        }
    }
}

QString Run::textOf(TextComponent* t, bool* pageVariable) {
    *pageVariable = false;
    switch (t->kind()) {
    case ComponentKind::Label:
        return static_cast<Label*>(t)->caption();
    case ComponentKind::DBText: {
        auto* d = static_cast<DBText*>(t);
        Pipeline* p = d->dataPipeline() ? d->dataPipeline() : pipeline_;
        if (!p || d->dataField().isEmpty())
            return {};
        const QVariant v = p->value(d->dataField());
        if (d->blankWhenZero() && isZero(v))
            return {};
        return formatValue(v, d->displayFormat(), gen_.fs);
    }
    case ComponentKind::DBCalc: {
        auto* d = static_cast<DBCalc*>(t);
        const double v = d->value();
        if (d->blankWhenZero() && v == 0.0)
            return {};
        if (d->displayFormat().isEmpty())
            return floatToStr(v, gen_.fs);
        return formatFloat(d->displayFormat(), v, gen_.fs);
    }
    case ComponentKind::SystemVariable: {
        auto* s = static_cast<SystemVariable*>(t);
        const QString format = s->displayFormat();
        const QDateTime& when = gen_.printDateTime;
        switch (s->varType()) {
        case SystemVariableType::PrintDateTime:
            return formatDateTime(format, when, gen_.fs);
        case SystemVariableType::Date:
            return formatDateTime(format.isEmpty() ? gen_.fs.shortDateFormat : format, when,
                                  gen_.fs);
        case SystemVariableType::Time:
            return formatDateTime(format.isEmpty() ? gen_.fs.longTimeFormat : format, when,
                                  gen_.fs);
        case SystemVariableType::PageNo:
            return QString::number(gen_.setNumber);
        case SystemVariableType::PageNoDesc:
            return gen_.report.pageNoDescPattern().arg(gen_.setNumber);
        case SystemVariableType::PageCount:
            *pageVariable = true;
            return QString(kPageCountMarker);
        case SystemVariableType::PageSetDesc:
            *pageVariable = true;
            return gen_.report.pageSetDescPattern().arg(QString(kPageNumberMarker),
                                                        QString(kPageCountMarker));
        }
        return {};
    }
    default:
        return {};
    }
}

void Run::layoutText(Placed& p) {
    auto* t = static_cast<TextComponent*>(p.c);
    const QString text = textOf(t, &p.pageVariable);
    p.font = gen_.fontFor(t);
    TextMeasurer& m = gen_.measurer;
    if (!text.isEmpty()) {
        if (t->wordWrap() && !p.pageVariable) {
            p.lines = m.wrap(p.font, text, toDots(p.width));
        } else if (text.contains(QLatin1Char('\n'))) {
            QString s = text;
            s.remove(QLatin1Char('\r'));
            p.lines = s.split(QLatin1Char('\n'));
        } else {
            p.lines = QStringList{text};
        }
    }
    double widest = 0;
    p.lineWidths.reserve(p.lines.size());
    for (const QString& line : p.lines) {
        // A page variable is sized for a two-digit page number and count.
        QString measured = line;
        if (p.pageVariable) {
            measured.replace(kPageNumberMarker, QStringLiteral("99"));
            measured.replace(kPageCountMarker, QStringLiteral("99"));
        }
        const double w = m.width(p.font, measured);
        p.lineWidths.push_back(w);
        widest = std::max(widest, w);
    }
    if (t->autoSize() && !t->wordWrap()) {
        const int w = fromDots(widest);
        if (t->alignment() == HAlign::Right)
            p.left += p.width - w;
        else if (t->alignment() == HAlign::Center)
            p.left += (p.width - w) / 2;
        p.width = w;
    }
    if (t->stretch() && !p.lines.isEmpty()) {
        const int natural = fromDots(m.metrics(p.font).lineSpacing * p.lines.size());
        p.height = std::max(p.height, natural);
    }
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
        emitItem(p, x0 + p.left, y0 + p.top);
    }
}

PageItem Run::boxItem(const Placed& p, int x, int y, int height) const {
    PageItem item;
    item.x = x;
    item.y = y;
    item.w = p.width;
    item.h = height;
    switch (p.kind) {
    case ComponentKind::Shape: {
        auto* s = static_cast<Shape*>(p.c);
        item.kind = ItemKind::Rect;
        if (s->brushColor().isValid()) {
            item.flags |= PageItem::HasFill;
            item.fill = s->brushColor().rgba();
        }
        if (s->shapeType() == ShapeType::Ellipse)
            item.flags |= PageItem::Ellipse;
        if (s->shapeType() == ShapeType::RoundRect)
            item.flags |= PageItem::RoundRect;
        item.color = s->penColor().rgba();
        item.penWidth = s->penColor().isValid() ? s->penWidth() : 0;
        break;
    }
    case ComponentKind::Region: {
        auto* r = static_cast<Region*>(p.c);
        item.kind = ItemKind::Rect;
        if (r->brushColor().isValid()) {
            item.flags |= PageItem::HasFill;
            item.fill = r->brushColor().rgba();
        }
        item.color = r->penColor().isValid() ? r->penColor().rgba() : 0xff000000;
        item.penWidth = r->penColor().isValid() ? r->penWidth() : 0;
        break;
    }
    case ComponentKind::Line: {
        auto* l = static_cast<Line*>(p.c);
        item.kind = ItemKind::Line;
        item.color = l->penColor().rgba();
        item.penWidth = l->weight();
        switch (l->position()) {
        case LinePosition::Top:
            item.h = 0;
            break;
        case LinePosition::Bottom:
            item.y = y + height;
            item.h = 0;
            break;
        case LinePosition::Left:
            item.w = 0;
            break;
        case LinePosition::Right:
            item.x = x + p.width;
            item.w = 0;
            break;
        }
        break;
    }
    default:
        break;
    }
    return item;
}

void Run::emitItem(const Placed& p, int x, int y) {
    std::vector<PageItem>& items = gen_.page->items;
    switch (p.kind) {
    case ComponentKind::Shape:
    case ComponentKind::Line:
        items.push_back(boxItem(p, x, y, p.height));
        return;
    case ComponentKind::Region: {
        auto* r = static_cast<Region*>(p.c);
        if (r->brushColor().isValid() || (r->penColor().isValid() && r->penWidth() > 0))
            items.push_back(boxItem(p, x, y, p.height));
        return;
    }
    case ComponentKind::Image: {
        auto* img = static_cast<Image*>(p.c);
        const QImage picture = img->picture();
        if (picture.isNull() || p.width <= 0 || p.height <= 0)
            return;
        double w;
        double h;
        if (img->stretch()) {
            w = p.width;
            h = p.height;
            if (img->maintainAspectRatio()) {
                const double scale = std::min(double(p.width) / picture.width(),
                                              double(p.height) / picture.height());
                w = picture.width() * scale;
                h = picture.height() * scale;
            }
        } else {
            const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
            const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
            w = std::min<double>(p.width, picture.width() / dpmX * 1e6);
            h = std::min<double>(p.height, picture.height() / dpmY * 1e6);
        }
        PageItem item;
        item.kind = ItemKind::Image;
        item.w = static_cast<int>(std::lround(w));
        item.h = static_cast<int>(std::lround(h));
        item.x = img->center() ? x + (p.width - item.w) / 2 : x;
        item.y = img->center() ? y + (p.height - item.h) / 2 : y;
        item.ref = gen_.doc.imageIndex(picture);
        items.push_back(item);
        return;
    }
    case ComponentKind::Label:
    case ComponentKind::DBText:
    case ComponentKind::SystemVariable:
    case ComponentKind::DBCalc:
        break;
    default:
        return;
    }
    auto* t = static_cast<TextComponent*>(p.c);
    if (t->background().isValid()) {
        PageItem bg;
        bg.kind = ItemKind::Rect;
        bg.flags = PageItem::HasFill;
        bg.fill = t->background().rgba();
        bg.x = x;
        bg.y = y;
        bg.w = p.width;
        bg.h = p.height;
        items.push_back(bg);
    }
    if (p.lines.isEmpty())
        return;
    const TextMeasurer::Metrics& metrics = gen_.measurer.metrics(p.font);
    const double total = metrics.lineSpacing * p.lines.size();
    double offset = 0; // reference dots below the box's top
    if (t->verticalAlignment() == VAlign::Center)
        offset = (toDots(p.height) - total) / 2;
    else if (t->verticalAlignment() == VAlign::Bottom)
        offset = toDots(p.height) - total;
    const QRgb color = t->fontColor().rgba();
    const int ascent = fromDots(metrics.ascent);
    for (int i = 0; i < p.lines.size(); ++i) {
        if (p.lines[i].isEmpty())
            continue;
        PageItem item;
        item.kind = ItemKind::Text;
        item.y = y + fromDots(offset + metrics.ascent + metrics.lineSpacing * i);
        item.h = ascent;
        item.ref = p.font;
        item.color = color;
        item.text = p.lines[i];
        if (p.pageVariable) {
            item.flags = PageItem::PageVariable;
            if (t->alignment() == HAlign::Center)
                item.flags |= PageItem::AlignCenter;
            if (t->alignment() == HAlign::Right)
                item.flags |= PageItem::AlignRight;
            item.x = x;
            item.w = p.width;
        } else {
            const int w = fromDots(p.lineWidths[i]);
            item.w = w;
            switch (t->alignment()) {
            case HAlign::Left:
                item.x = x;
                break;
            case HAlign::Center:
                item.x = x + (p.width - w) / 2;
                break;
            case HAlign::Right:
                item.x = x + p.width - w;
                break;
            }
        }
        items.push_back(std::move(item));
    }
}

} // namespace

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

    Gen gen(report, document);
    gen.printDateTime = report.printDateTime();
    Run main(gen, report, nullptr, 0, setup.paperWidth);
    try {
        if (const auto& h = report.beforePrint())
            h(&report);
        main.execute();
        if (const auto& h = report.afterPrint())
            h(&report);
        document.setComplete(true);
    } catch (const Cancelled&) {
        document.setCancelled(true);
    } catch (const KeepTogetherRetry&) {
        throw Error(QStringLiteral("Keep-together block escaped its report"));
    }
}

} // namespace rpt
