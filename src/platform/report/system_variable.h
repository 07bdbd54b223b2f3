#pragma once

#include "text_element.h"

namespace report {

class SystemVariable : public TextElement {
public:
    enum class Kind { PageNumber, PrintDateTime, PrintDate, PrintTime };

    explicit SystemVariable(QString name = {}, Kind kind = Kind::PageNumber)
        : TextElement(std::move(name)), kind_(kind) {}

    Kind VariableKind() const { return kind_; }
    void SetKind(Kind kind) { kind_ = kind; }
    // A number format for the page number, a date-time pattern for the others.
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(QString format) { displayFormat_ = std::move(format); }

    QString Text(RenderContext& context) override;

private:
    Kind kind_;
    QString displayFormat_;
};

} // namespace report
