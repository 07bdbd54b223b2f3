#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "export.h"

namespace db {

// Days since 1899-12-30; the fraction is the time of day (0.125 = three hours).
struct DateTime {
    double days = 0;
    bool operator==(const DateTime&) const = default;
};

using Bytes = std::vector<unsigned char>;

enum class FieldType { Unknown, Integer, Float, String, DateTime, Blob };

CTBDB_EXPORT const char* FieldTypeName(FieldType type);

// A value as bound to a parameter or read from a column. A monostate value is SQL null.
class CTBDB_EXPORT Value {
public:
    using Data = std::variant<std::monostate, std::int64_t, double, std::string, DateTime, Bytes>;

    Value() = default;
    Value(std::int64_t v) : data_(v) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(DateTime v) : data_(v) {}
    Value(Bytes v) : data_(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(data_); }
    FieldType Type() const;
    const Data& data() const { return data_; }

    // Conversions follow the platform's field rules: a null reads as 0 / empty text.
    double AsFloat() const;
    std::int64_t AsInteger() const;
    std::string AsString() const;
    DateTime AsDateTime() const;
    Bytes AsBytes() const;

    bool operator==(const Value&) const = default;

private:
    Data data_;
};

// Calendar conversions of the date-time double (proleptic Gregorian, no time zone).
CTBDB_EXPORT DateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                                     int second = 0, int millisecond = 0);
struct DateTimeParts {
    int year, month, day, hour, minute, second, millisecond;
};
CTBDB_EXPORT DateTimeParts DecodeDateTime(DateTime value);
// "YYYY-MM-DD HH:MM:SS.mmm", the form both engines parse.
CTBDB_EXPORT std::string DateTimeToIso(DateTime value);
// Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.fff]" and the "T" separator; throws db::Error otherwise.
CTBDB_EXPORT DateTime DateTimeFromIso(const std::string& text);

} // namespace db
