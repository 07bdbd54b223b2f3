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

void QuerySlotModel::SetQuery(db::Query* query) {
    query_ = query;
    Reload();
}

int QuerySlotModel::Total() const {
    return query_ && query_->Active() ? static_cast<int>(query_->RecordCount()) : 0;
}

void QuerySlotModel::Reload() {
    beginResetModel();
    loaded_ = std::min(Total(), kBatch);
    endResetModel();
}

void QuerySlotModel::BindSlot(int slot, int field) {
    SlotAt(slot).field = field;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
    if (loaded_ > 0)
        emit dataChanged(index(0, slot), index(loaded_ - 1, slot));
}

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
    if (!index.isValid() || index.row() >= loaded_)
        return {};
    const Slot& s = slots_.at(static_cast<std::size_t>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return s.checkBox ? QVariant() : QVariant(SlotText(index.row(), index.column()));
    case Qt::CheckStateRole:
        return s.checkBox ? QVariant(Checked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked)
                          : QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        if (!colours_)
            return {};
        QColor text, background;
        colours_(index.row(), index.column(), text, background);
        const QColor& chosen = role == Qt::ForegroundRole ? text : background;
        return chosen.isValid() ? QVariant(chosen) : QVariant();
    }
    default:
        return {};
    }
}

bool QuerySlotModel::Checked(int row, int slot) const {
    return SlotText(row, slot) == QStringLiteral("1");
}

void QuerySlotModel::SetChecked(int row, int slot, bool checked) {
    const Slot& s = slots_.at(static_cast<std::size_t>(slot));
    query_->MoveTo(static_cast<std::size_t>(row));
    query_->Edit();
    query_->Fields(static_cast<std::size_t>(s.field))
        .SetValue(db::Value(static_cast<std::int64_t>(checked ? 1 : 0)));
    query_->Post();
    if (row < loaded_)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool QuerySlotModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole ||
        !slots_.at(static_cast<std::size_t>(index.column())).checkBox)
        return false;
    SetChecked(index.row(), index.column(), value.toInt() == Qt::Checked);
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
    const int more = std::min(kBatch, Total() - loaded_);
    if (more <= 0)
        return;
    beginInsertRows({}, loaded_, loaded_ + more - 1);
    loaded_ += more;
    endInsertRows();
}

QuerySlotView::QuerySlotView(int slotCount, QWidget* parent)
    : QTableView(parent), model_(new QuerySlotModel(slotCount, this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                db::Query* query = model_->Query();
                if (query && query->Active() && current.isValid() && current.row() < query->RecordCount())
                    query->MoveTo(static_cast<std::size_t>(current.row()));
            });
}

void QuerySlotView::SetQuery(db::Query* query) {
    model_->SetQuery(query);
}

void QuerySlotView::Reload() {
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
        resizeColumnsToContents();
    }
}

int QuerySlotView::CurrentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void QuerySlotView::SetCurrentRow(int row) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_->index(row, column));
}

void QuerySlotView::SetFooterSummary(int slot, Summary kind, const QString& displayFormat) {
    if (!footerBar_) {
        footerBar_ = new QWidget(this);
        footerBar_->setObjectName("FooterBar");
        footerBar_->setAutoFillBackground(true);
        const int height = fontMetrics().height() + 6;
        setViewportMargins(0, 0, 0, height);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceFooters(); });
        connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { PlaceFooters(); });
    }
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
    footerBar_->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    for (Footer& f : footers_) {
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
    if (dx != 0)
        PlaceFooters();
}

} // namespace ui
