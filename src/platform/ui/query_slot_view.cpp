/*
 * Shows an open query as a grid of column slots, with ordering, check marks and a strip of
 * summaries under the rows. Two row numbers are in use: view rows, which Qt passes in, and result
 * rows, which the query, the marks and the colour handler take; ResultRow and ViewRow translate
 * between them through order_. Reload has to follow a reopening of the query, because loaded_,
 * order_ and the marks describe the rows as they were. The view moves the query's cursor along
 * with its current row, so selecting a row also positions the query.
 */
#include "query_slot_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

#include "platform/db/query.h"
#include "platform/format/float_format.h"
#include "query_table_model.h"

namespace ui {

QuerySlotModel::QuerySlotModel(int slotCount, QObject* parent)
    : QAbstractTableModel(parent), slots_(static_cast<std::size_t>(slotCount)) {}

// Keeps the bare pointer without owning it, so the query must outlive the model or be replaced
// here; null leaves an empty grid.
void QuerySlotModel::SetQuery(db::Query* query) {
    query_ = query;
    Reload();
}

int QuerySlotModel::Total() const {
    return query_ && query_->Active() ? static_cast<int>(query_->RecordCount()) : 0;
}

// With 1000 rows, a query read as needed gets loaded_ = 1000 at once, while a Whole one starts at
// 256 and grows through fetchMore.
void QuerySlotModel::Reload() {
    beginResetModel();
    // Rows read as needed are counted first: the grid spans them all at once and reads only what it
    // shows, down to the last row. A local copy is shown a batch at a time.
    loaded_ = query_ && query_->Active() && query_->GetReading() != db::Query::Reading::Whole
                  ? Total()
                  : std::min(Total(), kBatch);
    // The old permutation may not fit the new rows, so the view falls back to the result's order.
    order_.clear();
    if (!keepMarks_) {
        sortedSlot_ = -1;
        descending_ = false;
        marks_.Clear();
    }
    endResetModel();
}

// While `reopen` runs, a Reload it causes leaves the marks and the sorted slot alone.
void QuerySlotModel::KeepMarksWhile(const std::function<void()>& reopen) {
    // The destructor lowers the flag even when `reopen` throws; otherwise later reloads would
    // carry marks over to unrelated rows.
    struct Keep {
        bool& flag;
        ~Keep() { flag = false; }
    } keep{keepMarks_};
    keepMarks_ = true;
    reopen();
}

// With order_ = {2, 0, 1}, view row 0 is result row 2. An empty order_ means both numbers are the
// same, and a row out of range comes back unchanged.
int QuerySlotModel::ResultRow(int viewRow) const {
    if (order_.empty() || viewRow < 0 || viewRow >= static_cast<int>(order_.size()))
        return viewRow;
    return order_[static_cast<std::size_t>(viewRow)];
}

// The reverse lookup is a linear search, and a row that order_ lacks gives -1.
int QuerySlotModel::ViewRow(int resultRow) const {
    if (order_.empty())
        return resultRow;
    const auto at = std::find(order_.begin(), order_.end(), resultRow);
    return at == order_.end() ? -1 : static_cast<int>(at - order_.begin());
}

namespace {

// Nulls first; numbers and dates by value, texts as text.
bool Before(const db::Value& a, const db::Value& b) {
    // Two nulls are equal, neither before the other, as std::stable_sort needs from a strict
    // ordering.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && !b.IsNull();
    const bool numeric = a.Type() == db::FieldType::Integer || a.Type() == db::FieldType::Float ||
                         a.Type() == db::FieldType::DateTime;
    // Values are compared as numbers when both sides are numeric, a date counting as its days; a
    // mixed pair falls through to the text comparison.
    if (numeric && (b.Type() == db::FieldType::Integer || b.Type() == db::FieldType::Float ||
                    b.Type() == db::FieldType::DateTime))
        return (a.Type() == db::FieldType::DateTime ? a.AsDateTime().days : a.AsFloat()) <
               (b.Type() == db::FieldType::DateTime ? b.AsDateTime().days : b.AsFloat());
    return QString::fromStdString(a.AsString()).localeAwareCompare(QString::fromStdString(b.AsString())) < 0;
}

} // namespace

void QuerySlotModel::SortBySlot(int slot) {
    if (slot < 0 || slot >= columnCount())
        return;
    const Slot& s = slots_.at(static_cast<std::size_t>(slot));
    if (!query_ || !query_->Active() || s.checkBox || s.field < 0 ||
        s.field >= static_cast<int>(query_->FieldCount()))
        return;
    // A first click on a slot gives ascending, a second descending, a third ascending again;
    // another slot starts at ascending. The result stays in a local until the ordering is certain
    // to happen.
    const bool descending = sortedSlot_ == slot && !descending_;
    if (query_->GetReading() != db::Query::Reading::Whole) {
        // Every row would have to be read to order them here: the server orders them.
        if (!reorder_)
            return;
        bool reordered = false;
        // The handler may reload the model, which would normally drop the marks and sortedSlot_,
        // so it runs under KeepMarksWhile. order_ is not filled on this path, since the rows
        // arrive already ordered.
        KeepMarksWhile([&] { reordered = reorder_(s.field, descending); });
        // After a refusal the old slot and direction stand, so the next click asks for the same
        // ordering again.
        if (reordered) {
            sortedSlot_ = slot;
            descending_ = descending;
        }
        return;
    }
    descending_ = descending;
    sortedSlot_ = slot;
    // Covers the whole result and not just the loaded_ rows, so batches fetched later continue the
    // same order.
    std::vector<int> order(static_cast<std::size_t>(Total()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto field = static_cast<std::size_t>(s.field);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const db::Value& x = query_->CellAt(static_cast<std::size_t>(a), field);
        const db::Value& y = query_->CellAt(static_cast<std::size_t>(b), field);
        // Descending swaps the arguments instead of negating the answer: equal values still
        // compare as equal and keep their result order in both directions.
        return descending_ ? Before(y, x) : Before(x, y);
    });
    // The reset makes attached views lose their current index, which is why the view's click
    // handler saves the row beforehand. loaded_ stays as it was.
    beginResetModel();
    order_ = std::move(order);
    endResetModel();
}

// The header is announced as well as the cells, because a slot without its own header takes its
// title from the bound column. A slot number out of range throws from SlotAt.
void QuerySlotModel::BindSlot(int slot, int field) {
    SlotAt(slot).field = field;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
    if (loaded_ > 0)
        emit dataChanged(index(0, slot), index(loaded_ - 1, slot));
}

// `row` is a result row, so callers holding a view row must pass it through ResultRow first.
QString QuerySlotModel::SlotText(int row, int slot) const {
    const Slot& s = slots_.at(static_cast<std::size_t>(slot));
    if (!query_ || !query_->Active() || s.field < 0 || s.field >= static_cast<int>(query_->FieldCount()) ||
        row < 0 || row >= Total())
        return {};
    const db::Value& value = query_->CellAt(static_cast<std::size_t>(row), static_cast<std::size_t>(s.field));
    return CellText(value);
}

int QuerySlotModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : loaded_;
}

int QuerySlotModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(slots_.size());
}

QVariant QuerySlotModel::data(const QModelIndex& index, int role) const {
    // While a run waits for its worker, cells of a query read as needed come back empty instead of
    // being fetched over a connection the worker may be using.
    if (!index.isValid() || index.row() >= loaded_ || (query_ && RowsOutOfReach(*query_)))
        return {};
    const Slot& s = slots_.at(static_cast<std::size_t>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return s.checkBox ? QVariant() : QVariant(SlotText(ResultRow(index.row()), index.column()));
    case Qt::CheckStateRole:
        return s.checkBox
                   ? QVariant(Checked(ResultRow(index.row()), index.column()) ? Qt::Checked : Qt::Unchecked)
                   : QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!colours_)
            return {};
        // Both colours start invalid; one the handler leaves untouched yields an empty answer and
        // the view's own colour. The handler is called separately for text and background.
        QColor text, background;
        colours_(ResultRow(index.row()), index.column(), text, background);
        const QColor& chosen = role == Qt::ForegroundRole ? text : background;
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    default:
        return {};
    }
}

// Leaves out the column the slot is bound to: with three columns and the slot on column 0, the key
// is columns 1 and 2. An unbound slot uses every column. Rows alike in all key columns get equal
// keys.
std::vector<db::Value> QuerySlotModel::MarkKey(int row, int slot) const {
    std::vector<db::Value> key;
    if (!query_ || !query_->Active() || row < 0 || row >= Total())
        return key;
    const int own = slots_.at(static_cast<std::size_t>(slot)).field;
    for (std::size_t column = 0; column < query_->FieldCount(); ++column)
        if (static_cast<int>(column) != own)
            key.push_back(query_->CellAt(static_cast<std::size_t>(row), column));
    return key;
}

bool QuerySlotModel::Checked(int row, int slot) const {
    if (!query_ || !query_->Active() || row < 0 || row >= Total())
        return false;
    // The row's own state is handed over beside the key, and it counts as marked just when the
    // slot's text is exactly "1".
    return marks_.Marked(MarkKey(row, slot), SlotText(row, slot) == QStringLiteral("1"));
}

void QuerySlotModel::SetChecked(int row, int slot, bool checked) {
    if (!query_ || !query_->Active() || row < 0 || row >= Total())
        return;
    marks_.Set(MarkKey(row, slot), SlotText(row, slot) == QStringLiteral("1"), checked);
    // The mark is stored even for a row not yet loaded; there is then no cell to announce.
    // Otherwise the whole row is repainted, so that colours depending on the mark follow it.
    const int shown = ViewRow(row);
    if (shown >= 0 && shown < loaded_)
        emit dataChanged(index(shown, 0), index(shown, columnCount() - 1));
}

void QuerySlotModel::SetAllChecked(bool checked) {
    marks_.SetAll(checked);
    AllRowsChanged();
}

void QuerySlotModel::InvertChecked() {
    marks_.InvertAll();
    AllRowsChanged();
}

void QuerySlotModel::AllRowsChanged() {
    if (loaded_ > 0)
        emit dataChanged(index(0, 0), index(loaded_ - 1, columnCount() - 1));
}

bool QuerySlotModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole ||
        !slots_.at(static_cast<std::size_t>(index.column())).checkBox)
        return false;
    // Qt passes a view row, whereas SetChecked wants a result row. Anything but Qt::Checked, a
    // partial state included, clears the mark.
    SetChecked(ResultRow(index.row()), index.column(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags QuerySlotModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (slots_.at(static_cast<std::size_t>(index.column())).checkBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QuerySlotModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Slot& s = slots_.at(static_cast<std::size_t>(section));
    // An own header wins even while no query is open.
    if (s.ownHeader)
        return s.header;
    if (!query_ || !query_->Active() || s.field < 0 || s.field >= static_cast<int>(query_->FieldCount()))
        return {};
    return QString::fromStdString(query_->DisplayNameAt(static_cast<std::size_t>(s.field)));
}

bool QuerySlotModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && loaded_ < Total();
}

void QuerySlotModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // With 600 rows and 256 loaded, the first call adds rows 256 to 511 and the next the remaining
    // 88.
    const int more = std::min(kBatch, Total() - loaded_);
    if (more <= 0)
        return;
    beginInsertRows({}, loaded_, loaded_ + more - 1);
    // loaded_ has to change between the begin and end calls, since rowCount reports it. The last
    // row given above is inclusive.
    loaded_ += more;
    endInsertRows();
}

QuerySlotView::QuerySlotView(int slotCount, QWidget* parent)
    : QTableView(parent), model_(new QuerySlotModel(slotCount, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Check boxes still toggle: the delegate handles their clicks through the ItemIsUserCheckable
    // flag without opening an editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Must come after setModel, which gives the view a new selection model. The query is moved by
    // result row, so under a local order it lands on the row the user sees selected.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                db::Query* query = model_->Query();
                if (query && query->Active() && current.isValid() && current.row() < query->RecordCount())
                    query->MoveTo(static_cast<std::size_t>(model_->ResultRow(current.row())));
            });
    // The current row stays the same result row, wherever the new order shows it.
    // Ordered by the server, the rows are read again and the view starts at the first.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int slot) {
        // Read before sorting, because the model's reset clears the current index.
        const int current = CurrentRow();
        const db::Query* query = model_->Query();
        const bool here = query && query->GetReading() == db::Query::Reading::Whole;
        model_->SortBySlot(slot);
        if (current >= 0 && here)
            SetCurrentRow(current);
    });
}

void QuerySlotView::SetQuery(db::Query* query) {
    model_->SetQuery(query);
}

void QuerySlotView::Reload() {
    // The model goes first, as the steps after it rely on the new rows. Its reset leaves no
    // current row, so choosing row 0 counts as a change and positions the query.
    model_->Reload();
    UpdateFooters();
    if (model_->rowCount() > 0)
        SetCurrentRow(0);
}

void QuerySlotView::SetSlotVisible(int slot, bool visible) {
    setColumnHidden(slot, !visible);
}

void QuerySlotView::SetAutoWidth(bool on) {
    if (on) {
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        // The widths are measured once here; later rows do not widen the columns.
        resizeColumnsToContents();
    }
}

int QuerySlotView::CurrentRow() const {
    return currentIndex().isValid() ? model_->ResultRow(currentIndex().row()) : -1;
}

void QuerySlotView::SetCurrentRow(int row) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    int shown = model_->ViewRow(row);
    // Fetches batches until the wanted row exists: view row 700 with 256 loaded out of 1000 takes
    // two, to 512 and 768. For a row that ViewRow answers with -1, the index below is invalid and
    // the current row is cleared.
    while (shown >= model_->rowCount() && model_->canFetchMore({}))
        model_->fetchMore({});
    setCurrentIndex(model_->index(shown, column));
}

void QuerySlotView::SetFooterSummary(int slot, Summary kind, const QString& displayFormat) {
    // The strip is built with the first footer; the bottom margin keeps room for it beneath the
    // viewport.
    if (!footerBar_) {
        footerBar_ = new QWidget(this);
        footerBar_->setObjectName("FooterBar");
        footerBar_->setAutoFillBackground(true);
        const int height = fontMetrics().height() + 6;
        setViewportMargins(0, 0, 0, height);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceFooters(); });
        connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { PlaceFooters(); });
    }
    // The strip owns the label as its Qt parent; footers_ just points to it.
    auto* label = new QLabel(footerBar_);
    label->setAlignment(Qt::AlignCenter);
    footers_.push_back({slot, kind, displayFormat, label});
    UpdateFooters();
    PlaceFooters();
}

QString QuerySlotView::FooterText(int slot) const {
    // What the user reads: nothing when the strip or the label lies outside the view.
    if (!footerBar_ || !rect().contains(footerBar_->geometry()))
        return {};
    // isVisibleTo looks at whether the label is hidden within the strip, so a hidden slot gives ""
    // while a view not yet on screen still gives its text.
    for (const Footer& f : footers_)
        if (f.slot == slot && f.label->isVisibleTo(footerBar_))
            return f.label->text();
    return {};
}

void QuerySlotView::UpdateFooters() {
    db::Query* query = model_->Query();
    const bool open = query && query->Active();
    for (Footer& f : footers_) {
        double value = 0;
        const int field = model_->SlotAt(f.slot).field;
        if (open && f.kind == Summary::Count) {
            value = static_cast<double>(query->RecordCount());
        } else if (open && field >= 0 && field < static_cast<int>(query->FieldCount())) {
            // The sum reads every row of the result, including those the view has not loaded. A
            // closed query or an unbound slot shows a formatted zero.
            for (std::int64_t row = 0; row < query->RecordCount(); ++row)
                value +=
                    query->CellAt(static_cast<std::size_t>(row), static_cast<std::size_t>(field)).AsFloat();
        }
        f.label->setText(format::FormatFloat(f.format, value));
    }
}

void QuerySlotView::PlaceFooters() {
    if (!footerBar_)
        return;
    const QRect area = viewport()->geometry();
    const int height = fontMetrics().height() + 6;
    // QRect::bottom() is the last row of pixels inside: a viewport at top 20 and 100 high ends at
    // 119, so the strip starts at 120.
    footerBar_->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    for (Footer& f : footers_) {
        // The strip shares the viewport's left edge, so column positions serve unchanged as label
        // positions. They turn negative for columns scrolled off to the left, and the strip clips
        // those labels.
        const int x = columnViewportPosition(f.slot);
        f.label->setGeometry(x, 0, columnWidth(f.slot), height);
        f.label->setVisible(!isColumnHidden(f.slot));
    }
}

void QuerySlotView::updateGeometries() {
    QTableView::updateGeometries();
    // The table sets the margins for its headers each time; the footer's strip goes back under the rows.
    if (footerBar_) {
        const QMargins m = viewportMargins();
        const int height = fontMetrics().height() + 6;
        // Set only when it differs, since changing the margins lays the viewport out again and can
        // lead back into this method.
        if (m.bottom() != height)
            setViewportMargins(m.left(), m.top(), m.right(), height);
        PlaceFooters();
    }
}

void QuerySlotView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    PlaceFooters();
}

void QuerySlotView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Vertical scrolling leaves the columns where they are, and the strip is no child of the
    // viewport, so it stays put.
    if (dx != 0)
        PlaceFooters();
}

} // namespace ui
