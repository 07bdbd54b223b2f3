/*
 * Converts between day-count doubles, QDateTime values and text. Decode splits a number once into
 * calendar and clock fields, and DateTimeWriter then walks a pattern from left to right and
 * appends to one output string, calling itself where a letter stands for a format held in the
 * settings. The encoders and the typed-date reader count days from the same epoch as Decode, so
 * their results can be formatted again without any shift. Overloads that take no settings fetch
 * ModuleSettings() on each call.
 */
#include "date_time_format.h"

#include <QDate>
#include <QStringList>

#include <cmath>

namespace format {

namespace {

// Day 0 of the count, so 1900-01-01 is day 2. Every conversion here must go through it, or encoded
// and decoded dates drift apart.
QDate Epoch() {
    static const QDate epoch(1899, 12, 30);
    return epoch;
}
constexpr qint64 kMsPerDay = 86'400'000;

struct Parts {
    QDate date;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Rounding down rather than toward zero keeps the time of day counting forward from midnight for
// negative values too: -1.25 becomes day -2 with 0.75 left, which is 1899-12-28 18:00.
Parts Decode(double dateTime) {
    double days = std::floor(dateTime);
    qint64 ms = std::llround((dateTime - days) * kMsPerDay);
    // Rounding to the nearest millisecond can fill the whole day: 0.999999999 gives 86,400,000 ms.
    // Without the carry the hour would be 24; with it the result is midnight of the next day.
    if (ms >= kMsPerDay) {
        days += 1;
        ms -= kMsPerDay;
    }
    Parts p;
    p.date = Epoch().addDays(static_cast<qint64>(days));
    p.hour = static_cast<int>(ms / 3'600'000);
    p.minute = static_cast<int>(ms / 60'000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

// The width is a minimum: 7 at width 2 gives "07", while a longer number is written whole.
QString Padded(int value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

bool StartsWithNoCase(QStringView text, qsizetype at, QStringView word) {
    return text.mid(at).startsWith(word, Qt::CaseInsensitive);
}

// Decodes the value once and then serves any nested patterns from the same fields. The raw number
// is kept beside them only to tell whether a time of day is present.
class DateTimeWriter {
public:
    DateTimeWriter(double value, const FormatSettings& settings)
        : parts_(Decode(value)), value_(value), settings_(settings) {}

    // `depth` bounds the nesting, since a format from the settings may itself contain c, t or
    // ddddd. A short date format containing "c" would otherwise call itself without end; at depth
    // 2 such letters write nothing. The twelve-hour choice and the hour context belong to one
    // call, so a nested pattern does not inherit them.
    void Write(QStringView pattern, QString& out, int depth = 0) {
        // Settled before the walk because the marker normally comes after the hour that it
        // affects.
        const bool twelveHour = HasAmPm(pattern);
        bool lastWasHour = false;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar c = pattern[i];
            const QChar lower = c.toLower();
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run].toLower() == lower) {
                ++run;
            }
            // Quoted text is copied without its quotes, and an unclosed quote takes the rest of
            // the pattern. The hour context is left as it was, so in "h'h'mm" the mm still means
            // minutes.
            if (c == u'"' || c == u'\'') {
                qsizetype end = pattern.indexOf(c, i + 1);
                if (end < 0) {
                    end = pattern.size();
                }
                out.append(pattern.mid(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            // Tried before the switch because a marker spans different letters and a run does not.
            // On success WriteAmPm has already moved `i`; an 'a' that starts no marker is copied
            // as literal text.
            if (lower == u'a' && WriteAmPm(pattern, i, out)) {
                continue;
            }
            bool hour = false;
            switch (lower.unicode()) {
            case u'd':
                WriteDay(static_cast<int>(run), out, depth);
                break;
            case u'm':
                // Only one or two letters can mean minutes, so "hh mmm" still writes a month name.
                // Any other field in between ends the context: in "hh:ss mm" the mm is the month.
                if (lastWasHour && run <= 2) {
                    out.append(run == 1 ? QString::number(parts_.minute) : Padded(parts_.minute, 2));
                } else {
                    WriteMonth(static_cast<int>(run), out);
                }
                break;
            case u'y':
                // One or two letters give the last two digits of the year, three or more give at
                // least four digits.
                out.append(run <= 2 ? Padded(parts_.date.year() % 100, 2) : Padded(parts_.date.year(), 4));
                break;
            case u'h': {
                int h = parts_.hour;
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                if (twelveHour) {
                    h = h % 12 == 0 ? 12 : h % 12;
                }
                out.append(run == 1 ? QString::number(h) : Padded(h, 2));
                hour = true;
                break;
            }
            case u'n':
                out.append(run == 1 ? QString::number(parts_.minute) : Padded(parts_.minute, 2));
                break;
            case u's':
                out.append(run == 1 ? QString::number(parts_.second) : Padded(parts_.second, 2));
                break;
            case u'z':
                // Fewer than three letters write the plain number, so 7 ms is "7" with z and "007"
                // with zzz.
                out.append(run < 3 ? QString::number(parts_.millisecond) : Padded(parts_.millisecond, 3));
                break;
            case u't':
                if (depth < 2) {
                    Write(run == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, out, depth + 1);
                }
                break;
            case u'c':
                if (depth < 2) {
                    Write(settings_.shortDateFormat, out, depth + 1);
                    if (HasTime()) {
                        out.append(u' ');
                        Write(settings_.longTimeFormat, out, depth + 1);
                    }
                }
                break;
            case u'/':
                out.append(QString(settings_.dateSeparator).repeated(run));
                i += run;
                continue;
            case u':':
                out.append(QString(settings_.timeSeparator).repeated(run));
                i += run;
                continue; // "hh:mm" still means minutes
            default:
                out.append(pattern.mid(i, run));
                i += run;
                continue; // literal text does not end the hour context of a following 'm'
            }
            lastWasHour = hour;
            i += run;
        }
    }

private:
    // Tests the raw number, not the decoded fields, so a fraction too small to round to one
    // millisecond still counts as a time.
    bool HasTime() const { return value_ != std::floor(value_); }

    static bool HasAmPm(QStringView pattern) {
        return pattern.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive) ||
               pattern.contains(QStringLiteral("a/p"), Qt::CaseInsensitive) ||
               pattern.contains(QStringLiteral("ampm"), Qt::CaseInsensitive);
    }

    // On a match, appends the text and moves `i` past the marker; otherwise both stay unchanged.
    // The case of the marker's first letter sets the case of the whole text, so "AM/PM" writes
    // "PM" in the afternoon. The "ampm" form takes the settings' strings as they are.
    bool WriteAmPm(QStringView pattern, qsizetype& i, QString& out) const {
        const bool pm = parts_.hour >= 12;
        if (StartsWithNoCase(pattern, i, u"am/pm")) {
            QString text = pm ? QStringLiteral("pm") : QStringLiteral("am");
            out.append(pattern[i].isUpper() ? text.toUpper() : text);
            i += 5;
            return true;
        }
        if (StartsWithNoCase(pattern, i, u"a/p")) {
            QString text = pm ? QStringLiteral("p") : QStringLiteral("a");
            out.append(pattern[i].isUpper() ? text.toUpper() : text);
            i += 3;
            return true;
        }
        if (StartsWithNoCase(pattern, i, u"ampm")) {
            out.append(pm ? settings_.timePmString : settings_.timeAmString);
            i += 4;
            return true;
        }
        return false;
    }

    void WriteDay(int run, QString& out, int depth) {
        // Qt numbers Monday 1 to Sunday 7, and the remainder turns 7 into 0. The day name lists
        // must therefore start with Sunday.
        const int weekday = parts_.date.dayOfWeek() % 7; // Sunday = 0
        switch (run) {
        case 1:
            out.append(QString::number(parts_.date.day()));
            break;
        case 2:
            out.append(Padded(parts_.date.day(), 2));
            break;
        case 3:
            out.append(settings_.shortDayNames.value(weekday));
            break;
        case 4:
            out.append(settings_.longDayNames.value(weekday));
            break;
        case 5:
            if (depth < 2) {
                Write(settings_.shortDateFormat, out, depth + 1);
            }
            break;
        default:
            if (depth < 2) {
                Write(settings_.longDateFormat, out, depth + 1);
            }
            break;
        }
    }

    void WriteMonth(int run, QString& out) const {
        const int month = parts_.date.month();
        switch (run) {
        case 1:
            out.append(QString::number(month));
            break;
        case 2:
            out.append(Padded(month, 2));
            break;
        case 3:
            // Months count from 1 and the name lists from 0, so March is entry 2.
            out.append(settings_.shortMonthNames.value(month - 1));
            break;
        default:
            out.append(settings_.longMonthNames.value(month - 1));
            break;
        }
    }

    Parts parts_;
    double value_;
    // Held by reference, so the settings must outlive the writer.
    const FormatSettings& settings_;
};

} // namespace

// An invalid date gives 0, since Qt's daysTo returns 0 for one. That is also the epoch's own
// number, so validity has to be checked beforehand, as TextToDate does.
double EncodeDate(int year, int month, int day) {
    return static_cast<double>(Epoch().daysTo(QDate(year, month, day)));
}

// Ranges are not checked: 18 hours give 0.75 and 24 hours give 1.0, a whole day. The 60.0 factor
// makes the sum a double from the first step.
double EncodeTime(int hour, int minute, int second, int millisecond) {
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
}

// The time is added even to negative day numbers, which mirrors Decode: 1899-12-28 18:00 is -2 +
// 0.75 = -1.25.
double DateTimeFromQDateTime(const QDateTime& dateTime) {
    const QTime t = dateTime.time();
    return static_cast<double>(Epoch().daysTo(dateTime.date())) +
           EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime DateTimeToQDateTime(double dateTime) {
    const Parts p = Decode(dateTime);
    return QDateTime(p.date, QTime(p.hour, p.minute, p.second, p.millisecond));
}

QString FormatDateTime(QStringView pattern, double dateTime, const FormatSettings& settings) {
    QString out;
    DateTimeWriter writer(dateTime, settings);
    // An empty pattern is treated as "c".
    writer.Write(pattern.isEmpty() ? QStringView(u"c") : pattern, out);
    return out;
}

QString FormatDateTime(QStringView pattern, double dateTime) {
    return FormatDateTime(pattern, dateTime, ModuleSettings());
}

QString DateTimeToStr(double dateTime, const FormatSettings& settings) {
    return FormatDateTime(u"c", dateTime, settings);
}

QString DateTimeToStr(double dateTime) {
    return DateTimeToStr(dateTime, ModuleSettings());
}

// `value` is written only on success, so a caller keeps its old value when the text is refused.
bool TextToDate(QStringView text, double& value, const FormatSettings& settings) {
    const QStringList parts = text.trimmed().toString().split(settings.dateSeparator);
    if (parts.size() != 3)
        return false;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts[i];
        // At most four characters, all plain digits, so toInt cannot overflow and signs or inner
        // spaces are refused.
        if (p.isEmpty() || p.size() > 4)
            return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        numbers[i] = p.toInt();
    }
    // The order of day, month and year as the short date format writes them.
    const QString order = settings.shortDateFormat.toLower();
    const qsizetype d = order.indexOf(u'd'), m = order.indexOf(u'm'), y = order.indexOf(u'y');
    if (d < 0 || m < 0 || y < 0)
        return false;
    // Counts how many of the three letters stand before the given one, which is the index of its
    // number. For "mm/dd/yyyy" the positions are d=3, m=0, y=6, so the day is number 1, the month
    // number 0 and the year number 2.
    auto rank = [&](qsizetype at) { return int(at > d) + int(at > m) + int(at > y); };
    int day = numbers[rank(d)], month = numbers[rank(m)], year = numbers[rank(y)];
    // The typed length decides, not the number: "49" becomes 2049 and "50" becomes 1950, but
    // "0049" stays the year 49.
    if (parts[rank(y)].size() <= 2)
        year += year < 50 ? 2000 : 1900;
    if (!QDate::isValid(year, month, day) || year < 1)
        return false;
    value = EncodeDate(year, month, day);
    return true;
}

} // namespace format
