#pragma once

#include <QPointer>

#include "pesquisa_global5.h"

namespace lookup {

// The second generation of the general lookup, kept for callers written against it. It is the general
// lookup but for: no initial ordering; "Contendo" first among the operators (shown in bold); a
// "&Pesquisar" button on a two-row search line, always enabled; Enter anywhere on the search line
// searches; ROWID shown and offered like any other column; a search of one row leaves the window open;
// showing focuses the search box when there is one. F_PesquisaGlobal2.
class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    QVariant Open(const std::string& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style);
    Q_INVOKABLE QVariant OpenFromHost(const QString& sql, int resultField, int defaultField,
                                      int defaultOperator, int style);

    QToolButton* B_Pesquisa;

    void B_PesquisaClick();
    void FormShow() override;

protected:
    bool TreatsRowIdApart() const override { return false; }
    bool PicksSingleRow() const override { return false; }
    QToolButton* SearchButton() const override { return B_Pesquisa; }
    bool EnterSearches(const QWidget* focused) const override;
};

extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

} // namespace lookup
