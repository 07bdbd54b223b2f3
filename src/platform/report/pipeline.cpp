/*
 * Typed reads built on the virtual FieldValue, so the handling of nulls is the same for every
 * pipeline.
 */
#include "pipeline.h"

namespace report {

double Pipeline::FieldAsFloat(const QString& name) const {
    const QVariant v = FieldValue(name);
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

QString Pipeline::FieldAsString(const QString& name) const {
    const QVariant v = FieldValue(name);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace report
