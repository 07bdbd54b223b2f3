#pragma once

#include <QString>
#include <QStringView>

#include "format_settings.h"

namespace format {

enum class FloatFormat {
    General,  // shortest text up to `precision` significant digits; scientific when too large or small
    Exponent, // d.dddE+ddd with `precision` digits and at least `digits` exponent digits
    Fixed,    // `digits` decimals, no thousands separators
    Number,   // as Fixed with thousands separators
};

// Float formatting with a display format: up to three sections (positive;negative;zero), '0' and '#'
// digit placeholders, '.' the decimal point, ',' anywhere turning on thousands separators, literal text
// (quoted or not). An empty format gives the general format.
QString FormatFloat(QStringView displayFormat, double value, const FormatSettings& settings);
QString FormatFloat(QStringView displayFormat, double value);

QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings& settings);
QString FloatToStrF(double value, FloatFormat format, int precision, int digits);

// General format, 15 significant digits.
QString FloatToStr(double value, const FormatSettings& settings);
QString FloatToStr(double value);

// Text to float with the settings' decimal separator (thousands separators are not accepted; an
// exponent is). Returns false when the text is not a number.
bool TextToFloat(QStringView text, double& value, const FormatSettings& settings);

} // namespace format
