#include "platform/reporting/Band.h"

#include "platform/reporting/Report.h"

namespace rpt {

Band::Band(BandType type, QObject* owner) : QObject(owner), type_(type) {}

std::vector<Component*> Band::components() const {
    const QList<Component*> list = findChildren<Component*>(Qt::FindDirectChildrenOnly);
    return {list.begin(), list.end()};
}

ReportBody* Band::report() const {
    if (auto* g = group())
        return g->report();
    return qobject_cast<ReportBody*>(parent());
}

Group* Band::group() const {
    return qobject_cast<Group*>(parent());
}

Group::Group(const QString& breakField, ReportBody* report)
    : QObject(report), breakField_(breakField), header_(new Band(BandType::GroupHeader, this)),
      footer_(new Band(BandType::GroupFooter, this)) {}

ReportBody* Group::report() const {
    return qobject_cast<ReportBody*>(parent());
}

} // namespace rpt
