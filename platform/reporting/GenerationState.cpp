#include "platform/reporting/GenerationState.h"

#include "platform/reporting/Report.h"

namespace rpt::detail {

Generation::Generation(Report& r, Document& d)
    : report(r), doc(d), measurer(&d.fonts()), fs(r.formatSettings()) {}

const std::vector<Component*>& Generation::components(const QObject* container) {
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

const std::vector<DBCalc*>& Generation::calcs(const ReportBody* body) {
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

int Generation::fontFor(const TextComponent* t) {
    auto it = fonts_.find(t);
    if (it != fonts_.end() && it->second.first == t->font())
        return it->second.second;
    const int index = doc.fontIndex(t->font());
    fonts_[t] = {t->font(), index};
    return index;
}

Page& Generation::newPage() {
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

void Generation::pageDone() {
    emit report.pageGenerated(page->number);
}

} // namespace rpt::detail
