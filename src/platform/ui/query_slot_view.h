#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>

#include <functional>
#include <vector>

#include "row_marks.h"

class QLabel;

namespace db {
class Query;
class Value;
} // namespace db

namespace ui {

// A table view over an open query with a fixed number of column slots, each bound to a result column or
// to none: a slot may be a check box edited into the query's local copy of the rows (the marks never
// reach the database), may be hidden, and takes its header from the bound column. A handler may choose
// each cell's text and background colours. Rows reach the view in batches as it scrolls. A click on a
// column's title orders the view by it (again: the other way), as the grid pack's views do; the query's
// own rows keep their order, so rows are always named by their place in the result (row), never by
// their place on the screen. A query that reads its rows as needed is ordered by the server instead (see
// SetReorder). The marks of check-box slots belong to the rows' contents (see RowMarks), so that they
// survive scrolling, rows read again and a new ordering.
class QuerySlotModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Slot {
        int field = -1; // result column, or -1 for none
        bool checkBox = false;
        QString header; // empty: the bound column's name
        bool ownHeader = false;
    };
    // Text and background of a cell (row, slot); leave them as they are for the view's own.
    using CellColours = std::function<void(int row, int slot, QColor& text, QColor& background)>;

    QuerySlotModel(int slotCount, QObject* parent = nullptr);

    void SetQuery(db::Query* query);
    db::Query* Query() const { return query_; }
    void Reload();
    Slot& SlotAt(int slot) { return slots_.at(static_cast<std::size_t>(slot)); }
    void BindSlot(int slot, int field);
    void SetCellColours(CellColours colours) { colours_ = std::move(colours); }
    // The text a slot shows for a row ("" for an unbound slot).
    QString SlotText(int row, int slot) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // A check-box slot's mark on a row: the row's own value ("1") until the person changes it.
    void SetChecked(int row, int slot, bool checked);
    bool Checked(int row, int slot) const;
    void SetAllChecked(bool checked);
    void InvertChecked();
    // Orders the view by a bound slot's values, ascending, or descending when it is ordered by that slot
    // already. Unbound and check-box slots do not order.
    void SortBySlot(int slot);
    // How a query read as needed is ordered: the statement is opened again by the server's ordering of
    // a result column; returns false when it was not (cancelled, failed), and the view stays as it was.
    // The marks stay with their rows.
    using Reorder = std::function<bool(int field, bool descending)>;
    void SetReorder(Reorder reorder) { reorder_ = std::move(reorder); }
    // Runs `reopen`, which opens the query again on the same rows (another order), keeping the marks.
    void KeepMarksWhile(const std::function<void()>& reopen);
    // The result row shown at a place of the view, and back.
    int ResultRow(int viewRow) const;
    int ViewRow(int resultRow) const;

    static constexpr int kBatch = 256;

private:
    int Total() const;
    // The row's values but the slot's own, which name the row to the marks.
    std::vector<db::Value> MarkKey(int row, int slot) const;
    void AllRowsChanged();

    db::Query* query_ = nullptr;
    std::vector<Slot> slots_;
    int loaded_ = 0;
    CellColours colours_;
    // The result rows in the view's order; empty while the view keeps the result's order.
    std::vector<int> order_;
    int sortedSlot_ = -1;
    bool descending_ = false;
    RowMarks marks_;
    Reorder reorder_;
    bool keepMarks_ = false;
};

class QuerySlotView : public QTableView {
    Q_OBJECT
public:
    QuerySlotView(int slotCount, QWidget* parent = nullptr);

    QuerySlotModel& Model() { return *model_; }
    void SetQuery(db::Query* query);
    void Reload();
    void SetSlotVisible(int slot, bool visible);
    // On: the columns share the view's width; off: each column as wide as its contents.
    void SetAutoWidth(bool on);
    // The view's current row, as its place in the result; -1 when none.
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // A footer under a slot that summarises its column over every row of the result, in a display
    // format such as "Total:,0"; a count of the rows, or the sum of the bound column's values.
    enum class Summary { Count, Sum };
    void SetFooterSummary(int slot, Summary kind, const QString& displayFormat);
    // The footer's text under a slot as it shows ("" when the slot has none or it is out of sight).
    QString FooterText(int slot) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Footer {
        int slot;
        Summary kind;
        QString format;
        QLabel* label;
    };
    void UpdateFooters();
    void PlaceFooters();

    QuerySlotModel* model_;
    QWidget* footerBar_ = nullptr;
    std::vector<Footer> footers_;
};

} // namespace ui
