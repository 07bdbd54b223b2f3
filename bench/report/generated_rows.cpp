/*
 * Maps one-based field names to zero-based indexes and back, and computes each cell without stored
 * state.
 */
#include "generated_rows.h"

QString GeneratedRows::FieldName(int index) {
    return QStringLiteral("F%1").arg(index + 1);
}

int GeneratedRows::FieldIndex(const QString& name) {
    if (name.size() != 2 || name[0] != u'F') {
        return -1;
    }
    // "F8" gives 7; a non-digit has digitValue -1, so it gives -2 and is rejected below.
    const int index = name[1].digitValue() - 1;
    return index >= 0 && index < kFields ? index : -1;
}

QVariant GeneratedRows::Value(int row, int field) {
    switch (field) {
    case 0:
        return QString::number(100000 + row);
    case 1:
        return QStringLiteral("Item %1 of the list").arg(row);
    default:
        // Row 7, field 2: 87.5 + 2000.5 + 1 = 2089.
        return (row % 997) * 12.5 + field * 1000.25 + row / 7.0;
    }
}
