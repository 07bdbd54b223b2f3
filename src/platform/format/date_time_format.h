#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include "format_settings.h"

namespace format {

// Date-times are doubles: days since 1899-12-30, the fraction being the time of day.
double DateTimeFromQDateTime(const QDateTime& dateTime);
QDateTime DateTimeToQDateTime(double dateTime);
double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int millisecond = 0);

// The platform's date-time patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after
// an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, '/' and ':' as the settings'
// separators, quoted literals. Letters are matched without regard to case.
QString FormatDateTime(QStringView pattern, double dateTime, const FormatSettings& settings);
QString FormatDateTime(QStringView pattern, double dateTime);

// Short date, followed by the long time when the value has a time of day.
QString DateTimeToStr(double dateTime, const FormatSettings& settings);
QString DateTimeToStr(double dateTime);

// A date typed in the order of the settings' short date format (day, month, year for "dd/mm/yyyy") with
// the date separator; a two-digit year falls between 1950 and 2049. No time of day. False when the text
// is not a valid date.
bool TextToDate(QStringView text, double& value, const FormatSettings& settings);

} // namespace format
