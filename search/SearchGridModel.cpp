#include "search/SearchGridModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QStyle>

namespace search {

SearchGridModel::SearchGridModel(db::DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(dataSet) {}

void SearchGridModel::bindColumn(int column, const QString& fieldName) {
    bindings_.at(column) = fieldName;
}

int SearchGridModel::fieldOfColumn(int column) const {
    if (column < 0 || column >= ColumnCount || !dataSet_.active())
        return -1;
    const QString& name = bindings_[column];
    return name.isEmpty() ? -1 : dataSet_.fieldIndex(name);
}

void SearchGridModel::reload() {
    beginResetModel();
    endResetModel();
}

void SearchGridModel::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

QString SearchGridModel::displayText(int row, int column) const {
    const int field = fieldOfColumn(column);
    if (field < 0 || row < 0 || row >= dataSet_.recordCount())
        return {};
    return dataSet_.valueAt(row, field).toString();
}

int SearchGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataSet_.active())
        return 0;
    return dataSet_.recordCount();
}

int SearchGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

namespace {

QVariant sortValue(const db::Value& v) {
    if (v.isNull())
        return {};
    if (v.isNumeric())
        return v.toDouble();
    if (v.isDateTime())
        return v.toDateTime();
    return v.toString();
}

} // namespace

QVariant SearchGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    const int field = fieldOfColumn(column);
    if (role == SortRole)
        return field < 0 ? QVariant() : sortValue(dataSet_.valueAt(index.row(), field));
    if (column == CheckColumn) {
        if (role == Qt::CheckStateRole)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return displayText(index.row(), column);
    return {};
}

bool SearchGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != CheckColumn || role != Qt::CheckStateRole)
        return false;
    if (fieldOfColumn(CheckColumn) < 0)
        return false;
    setTick(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant SearchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (section == CheckColumn)
        return checkCaption_;
    const int field = fieldOfColumn(section);
    return field < 0 ? bindings_[section] : dataSet_.fieldDefs().at(field).name;
}

Qt::ItemFlags SearchGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == CheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

double SearchGridModel::tickValue(int row) const {
    const int field = fieldOfColumn(CheckColumn);
    if (field < 0 || row < 0 || row >= dataSet_.recordCount())
        return 0.0;
    const db::Value& v = dataSet_.valueAt(row, field);
    if (v.isNull())
        return 0.0;
    if (v.isNumeric())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

void SearchGridModel::setTick(int row, bool ticked) {
    const int field = fieldOfColumn(CheckColumn);
    if (field < 0 || row < 0 || row >= dataSet_.recordCount())
        return;
    const auto& def = dataSet_.fieldDefs().at(field);
    dataSet_.setValueAt(
        row, field, db::toFieldValue(db::Value::fromInt32(ticked ? 1 : 0), def.type, def.scale));
    rowChanged(row);
}

SearchSortProxy::SearchSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(SearchGridModel::SortRole);
    setSortLocaleAware(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(false);
}

SearchCellDelegate::SearchCellDelegate(ColourFn colours, QObject* parent)
    : QStyledItemDelegate(parent), colours_(std::move(colours)) {}

void SearchCellDelegate::paintTick(QPainter* painter, const QRect& cell, bool ticked) {
    // Drawn in fixed colours, not the style's: the style takes the mark's colour from the
    // row's text colour, which is white on the highlighted row, so the tick vanished there.
    QRectF box(0, 0, 13, 13);
    box.moveCenter(QRectF(cell).center());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(64, 64, 64), 1));
    painter->setBrush(Qt::white);
    painter->drawRect(box);
    if (!ticked)
        return;
    QPen mark(QColor(0, 0, 0), 2.2);
    mark.setCapStyle(Qt::RoundCap);
    mark.setJoinStyle(Qt::RoundJoin);
    painter->setPen(mark);
    const QPointF o = box.topLeft();
    painter->drawPolyline(
        QPolygonF({o + QPointF(3, 6.5), o + QPointF(5.5, 9.5), o + QPointF(10, 3.5)}));
}

void SearchCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const CellColours colours = colours_(index, selected);

    // The selection is painted here in the dialog's own colours, not the style's.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    // Nor the style's focus frame, which would tint the row's colour.
    opt.state &= ~QStyle::State_HasFocus;
    if (colours.background.isValid())
        opt.backgroundBrush = colours.background;
    opt.palette.setColor(QPalette::Text, colours.text);
    opt.palette.setColor(QPalette::HighlightedText, colours.text);

    const bool check = opt.features.testFlag(QStyleOptionViewItem::HasCheckIndicator);
    const Qt::CheckState checkState = opt.checkState;
    if (check) {
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    if (colours.background.isValid())
        painter->fillRect(opt.rect, colours.background);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (check)
        paintTick(painter, opt.rect, checkState == Qt::Checked);
    painter->restore();
}

bool SearchCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem&, const QModelIndex& index) {
    if (!index.flags().testFlag(Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    default:
        return false;
    }
}

} // namespace search
