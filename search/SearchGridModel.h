#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStyledItemDelegate>
#include <array>
#include <functional>

namespace db {
class DataSet;
class Value;
} // namespace db

namespace search {

// The search grid's eleven columns over the dialog's client data set: position 0 is the tick
// column, 1 to 9 the display columns, 10 the hidden flag column. Each column is bound to a
// field by name, as a data-aware grid column is; a name the data set does not have leaves
// the column empty.
class SearchGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 11;
    static constexpr int CheckColumn = 0;
    static constexpr int FlagColumn = 10;
    // Role that sorts by the field's value (numbers as numbers, dates as dates).
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit SearchGridModel(db::DataSet& dataSet, QObject* parent = nullptr);

    void bindColumn(int column, const QString& fieldName);
    QString boundField(int column) const { return bindings_.at(column); }
    // Field index of a column in the open data set, or -1.
    int fieldOfColumn(int column) const;
    void setCheckColumnCaption(const QString& caption) { checkCaption_ = caption; }

    // The data set was opened, closed or its field list changed.
    void reload();
    // A row's values changed in the data set.
    void rowChanged(int row);
    // The display text of a cell, as the grid shows it.
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Ticks: the tick column's field holds 1 or 0, stored in the field's own type. A value
    // that is not a number counts as 0.
    double tickValue(int row) const;
    bool isTicked(int row) const { return tickValue(row) == 1.0; }
    void setTick(int row, bool ticked);

private:
    db::DataSet& dataSet_;
    std::array<QString, ColumnCount> bindings_;
    QString checkCaption_;
};

// Header sorting: changes the order the grid shows, never the data set's order.
class SearchSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit SearchSortProxy(QObject* parent = nullptr);
};

// Colours of one cell, decided by the dialog's cell painting handler.
struct CellColours {
    QColor text;
    QColor background; // invalid: leave the grid's own background
};

// Paints every cell with the colours the dialog decides, the tick centred in its cell. The
// space bar toggles the tick of the focused tick cell; mouse clicks are the dialog's (a
// click anywhere in a tick cell toggles it, a double click does not toggle it twice).
class SearchCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Receives the view's index (a sorted row) and whether the row is the selected one.
    using ColourFn = std::function<CellColours(const QModelIndex& index, bool selected)>;
    SearchCellDelegate(ColourFn colours, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The tick box of one cell: a white box with a black mark, on any row colour.
    static void paintTick(QPainter* painter, const QRect& cell, bool ticked);

private:
    ColourFn colours_;
};

} // namespace search
