#include "platform/reporting/BandLayouter.h"

#include "platform/reporting/Band.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/Pipeline.h"
#include "platform/reporting/Report.h"
#include "platform/reporting/Units.h"

#include <algorithm>

namespace rpt::detail {

BandLayout BandLayouter::layout(Band* band) {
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

void BandLayouter::layoutList(const std::vector<Component*>& comps, int parent,
                              BandLayout& layout) {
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

QString BandLayouter::textOf(TextComponent* t, bool* pageVariable) {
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

void BandLayouter::layoutText(Placed& p) {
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

} // namespace rpt::detail
