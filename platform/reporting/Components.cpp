#include "platform/reporting/Components.h"

#include "platform/reporting/Band.h"
#include "platform/reporting/Report.h"

#include <algorithm>

namespace rpt {

Component::Component(Band* band) : QObject(band) {}

Component::Component(Region* region) : QObject(region) {}

void Component::setBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

Band* Component::band() const {
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* b = qobject_cast<Band*>(p))
            return b;
    return nullptr;
}

Region* Component::region() const {
    return qobject_cast<Region*>(parent());
}

void TextComponent::setFont(const QString& family, double size, bool bold, bool italic) {
    font_.family = family;
    font_.size = size;
    font_.bold = bold;
    font_.italic = italic;
}

double DBCalc::value() const {
    switch (calcType_) {
    case CalcType::Sum:
        return sum_;
    case CalcType::Count:
        return static_cast<double>(count_);
    case CalcType::Min:
        return valueCount_ ? min_ : 0.0;
    case CalcType::Max:
        return valueCount_ ? max_ : 0.0;
    case CalcType::Average:
        return valueCount_ ? sum_ / static_cast<double>(valueCount_) : 0.0;
    }
    return 0.0;
}

void DBCalc::reset() {
    sum_ = min_ = max_ = 0;
    count_ = valueCount_ = 0;
}

void DBCalc::accumulate(const QVariant& fieldValue) {
    ++count_;
    if (fieldValue.isNull() || !fieldValue.isValid())
        return;
    bool ok = false;
    const double v = fieldValue.toDouble(&ok);
    if (!ok)
        return;
    sum_ += v;
    min_ = valueCount_ ? std::min(min_, v) : v;
    max_ = valueCount_ ? std::max(max_, v) : v;
    ++valueCount_;
}

std::vector<Component*> Region::components() const {
    const QList<Component*> list = findChildren<Component*>(Qt::FindDirectChildrenOnly);
    return {list.begin(), list.end()};
}

SubReport::SubReport(Band* band) : Component(band) {
    createReport();
}

void SubReport::createReport() {
    report_ = new ChildReport(this);
    report_->setObjectName(QStringLiteral("ChildReport"));
}

} // namespace rpt
