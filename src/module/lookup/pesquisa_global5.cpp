/*
 * Runs a modal lookup in which one query is opened, filtered, reordered and finally read for a
 * single value. Open wraps the caller's statement, fills the column list and blocks in exec;
 * meanwhile the handlers edit the lines Query holds and open it again, and an opening comes back
 * through QueryAfterOpen, which refreshes the grid. The value is read after exec returns and
 * before the query is closed. Tag carries the display style from Open to FormShow, and
 * filterValue_ carries the search value to the next opening.
 */
#include "pesquisa_global5.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>

#include <stdexcept>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/exception_routing.h"
#include "platform/ui/silent_abort.h"
#include "search_filter.h"
#include "sql_markers.h"

namespace lookup {

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

namespace {

bool IsRowId(const std::string& name) {
    return UpperAscii(QString::fromStdString(name)) == "ROWID";
}

QVariant AsVariant(const db::Value& value) {
    switch (value.Type()) {
    case db::FieldType::Unknown:
        return {};
    case db::FieldType::Integer:
        return QVariant::fromValue(static_cast<qlonglong>(value.AsInteger()));
    case db::FieldType::Float:
        return value.AsFloat();
    case db::FieldType::DateTime: {
        db::DateTimeParts p = db::DecodeDateTime(value.AsDateTime());
        return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
    }
    case db::FieldType::String:
        return QString::fromStdString(value.AsString());
    // QByteArray copies the bytes here, so the variant stays valid after the local buffer is gone.
    case db::FieldType::Blob: {
        db::Bytes bytes = value.AsBytes();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    }
    return {};
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner) : LookupWindow(owner, "F_PesquisaGlobal5", 540, 438) {
    DBGrid1 = new ui::DataGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setGeometry(0, 91, 540, 438 - 91);
    DBGrid1->SetQuery(&Query);
    AttachMenus(DBGrid1);

    // Turns a member function into a slot that runs through ui::Guarded, since Qt does not support
    // exceptions leaving a slot. The inner lambda copies the handler pointer because it runs long
    // after this call has returned.
    auto guarded = [this](void (TF_PesquisaGlobal5::*handler)()) {
        return ui::Guarded(this, [this, handler] { (this->*handler)(); });
    };
    connect(B_OK, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal5::B_OKClick));
    connect(B_Cancela, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal5::B_CancelaClick));
    connect(B_Localiza, &QToolButton::clicked, this, guarded(&TF_PesquisaGlobal5::B_LocalizaClick));
    connect(Pesquisar1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5::Pesquisar1Click));
    connect(OK1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5::OK1Click));
    connect(Cancela1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5::Cancela1Click));
    connect(Localizar1, &QAction::triggered, this, guarded(&TF_PesquisaGlobal5::Localizar1Click));
    connect(Word_Search, &QLineEdit::textChanged, this, guarded(&TF_PesquisaGlobal5::Word_SearchChange));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guarded(&TF_PesquisaGlobal5::DBGrid1DblClick));
    connect(DBGrid1, &ui::DataGrid::TitleClicked, this,
            [this](int column) { ui::RunGuarded(this, [this, column] { DBGrid1TitleClick(column); }); });
    Query.AfterOpen = [this](db::Query&) { QueryAfterOpen(); };
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const std::string& sql, int resultField, int defaultField,
                                  int defaultOperator, pgStyle style, const std::string& orderField) {
    Query.Close();
    Query.ClearSQL();
    // The instance is reused, so a search value left by the caller before must not be bound to the
    // new statement.
    filterValue_.reset();
    Query.SetSQL(WrappedStatement(sql, orderField, DialectOf(Query)));
    Query.Open();
    if (style == pgWordSearch) {
        SearchButton()->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int rowId = -1;
        for (std::size_t i = 0; i < Query.FieldCount(); ++i) {
            const std::string& name = Query.ColumnAt(i).name;
            ComboBox1->addItem(QString::fromStdString(name));
            if (IsRowId(name) && TreatsRowIdApart())
                rowId = static_cast<int>(i);
        }
        // The default counts every column from 1, ROWID included, so it is applied before ROWID
        // leaves the list. With ROWID, CODIGO, NOME and a default of 2, index 1 is CODIGO, which
        // stays chosen when index 0 is removed. A number outside the list leaves nothing chosen.
        ComboBox1->setCurrentIndex(defaultField >= 1 && defaultField <= ComboBox1->count() ? defaultField - 1
                                                                                           : -1);
        if (rowId >= 0) {
            // Removing the current entry makes QComboBox choose a neighbour, so the choice is
            // checked first and cleared afterwards.
            const bool rowIdChosen = ComboBox1->currentIndex() == rowId;
            ComboBox1->removeItem(rowId);
            if (rowIdChosen)
                ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->setCurrentIndex(
            defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1 : -1);
        Tag = 1;
    } else {
        SearchButton()->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    QVariant result;
    QPointer<TF_PesquisaGlobal5> self(this);
    try {
        const int closed = exec();
        // The module went away (LibExit) while the dialog was open, and the dialog with it: as a cancel,
        // touching nothing of it.
        if (!self)
            return {};
        if (closed == QDialog::Accepted)
            result = ResultValue(resultField);
    } catch (...) {
        Query.Close();
        DBGrid1->Reload();
        throw;
    }
    Query.Close();
    DBGrid1->Reload();
    return result;
}

// Any style other than pgSingle opens the search style. After a guarded error the result is still
// null, the same as after a cancel.
QVariant TF_PesquisaGlobal5::OpenFromHost(const QString& sql, int resultField, int defaultField,
                                          int defaultOperator, int style, const QString& orderField) {
    QVariant result;
    ui::RunGuarded(this, [&] {
        result = Open(sql.toStdString(), resultField, defaultField, defaultOperator,
                      style == pgSingle ? pgSingle : pgWordSearch, orderField.toStdString());
    });
    return result;
}

// Checks the range before looking for rows, so a wrong number is an error even on an empty result.
// The message gives the index from 0: column 3 of a two-column statement reports 2.
QVariant TF_PesquisaGlobal5::ResultValue(int resultField) {
    if (!Query.Active() || resultField < 1 || resultField > static_cast<int>(Query.FieldCount()))
        throw std::out_of_range("List index out of bounds (" + std::to_string(resultField - 1) + ")");
    if (Query.IsEmpty())
        return {};
    return AsVariant(Query.ValueAt(static_cast<std::size_t>(resultField - 1)));
}

// The value is bound between setting the lines and opening them; when FindParam finds no such
// parameter, the statement is opened as it is.
void TF_PesquisaGlobal5::Reopen(std::vector<std::string> lines) {
    Query.SetSQL(std::move(lines));
    if (filterValue_)
        if (db::Param* value = Query.FindParam(kSearchParameter))
            value->SetValue(*filterValue_);
    try {
        Query.Open();
    } catch (...) {
        // The lines keep the new filter or order; the grid shows the closed query as empty.
        DBGrid1->Reload();
        throw;
    }
}

void TF_PesquisaGlobal5::B_OKClick() {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5::B_CancelaClick() {
    done(QDialog::Rejected);
}

// Edits the lines the query has now instead of wrapping the statement anew. filterValue_ is set
// before Reopen because Reopen binds it, and the inner block ends the wait cursor before the
// dialog may close on a single row.
void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        WaitCursor wait;
        const CaseOption option = searchLine_.Option();
        const Filter filter =
            SearchFilter(DialectOf(Query), ComboBox1->currentText().toStdString(),
                         ComboBox2->currentText().toStdString(), Word_Search->text().toStdString(), option);
        std::vector<std::string> lines = Query.SQL();
        ReplaceFilter(lines, filter.line);
        filterValue_ = filter.value;
        Reopen(std::move(lines));
    }
    if (PicksSingleRow() && SingleRowPicked(Query))
        B_OKClick();
}

void TF_PesquisaGlobal5::DBGrid1DblClick() {
    B_OKClick();
}

void TF_PesquisaGlobal5::OK1Click() {
    B_OKClick();
}

void TF_PesquisaGlobal5::Cancela1Click() {
    B_CancelaClick();
}

void TF_PesquisaGlobal5::Pesquisar1Click() {
    B_LocalizaClick();
}

// Differs from Pesquisar1Click in leaving the keyboard in the grid, ready to move through the rows
// found.
void TF_PesquisaGlobal5::Localizar1Click() {
    B_LocalizaClick();
    DBGrid1->setFocus();
}

// Governs the button alone: the menu entries still search with an empty box.
void TF_PesquisaGlobal5::Word_SearchChange() {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    const std::string field = DBGrid1->FieldName(column).toStdString();
    std::vector<std::string> lines = Query.SQL();
    ReplaceOrder(lines, field);
    OpenOrdered(this, Query, std::move(lines));
}

// Hiding follows Reload on every opening. The column stays in the query, so it still counts for
// resultField.
void TF_PesquisaGlobal5::QueryAfterOpen() {
    DBGrid1->Reload();
    for (std::size_t i = 0; i < Query.FieldCount(); ++i)
        if (TreatsRowIdApart() && IsRowId(Query.ColumnAt(i).name))
            DBGrid1->setColumnHidden(static_cast<int>(i), true);
}

QToolButton* TF_PesquisaGlobal5::SearchButton() const {
    return B_Localiza;
}

// Open sets Tag to 1 for the search style. Selecting the text lets the next keystroke replace it.
void TF_PesquisaGlobal5::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TF_PesquisaGlobal5::Shown() {
    ui::RunGuarded(this, [this] { FormShow(); });
}

} // namespace lookup
