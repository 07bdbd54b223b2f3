#pragma once

#include <QComboBox>
#include <QVariant>

namespace ui {

// A combo box bound to a list of (key, text) rows, like a data-aware lookup combo: it holds a key value
// that need not be in the list (then it shows no text but keeps the key).
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void SetRows(const QList<QPair<QVariant, QString>>& rows);
    void SetKeyValue(const QVariant& key);
    QVariant KeyValue() const { return key_; }
    // Index of the key's row in the list, or -1.
    int RowOfKey() const;

signals:
    // The user picked a row (index into the rows given).
    void RowChosen(int row);

private:
    QVariant key_;
};

} // namespace ui
