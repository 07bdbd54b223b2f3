#pragma once

#include "band.h"

namespace report {

// Rows that share the value of a break field. A break field the pipeline lacks makes one group of all
// the rows.
class Group {
public:
    explicit Group(QString name = {}, QString breakField = {})
        : name_(std::move(name)), breakField_(std::move(breakField)), header_(BandKind::GroupHeader),
          footer_(BandKind::GroupFooter) {}

    const QString& Name() const { return name_; }
    const QString& BreakField() const { return breakField_; }
    void SetBreakField(QString field) { breakField_ = std::move(field); }
    // Starts the group on a new page when it would not fit on the rest of the current one.
    bool KeepTogether() const { return keepTogether_; }
    void SetKeepTogether(bool keep) { keepTogether_ = keep; }
    // Prints the header again at the top of every further page the group runs on.
    bool ReprintHeaderOnNewPage() const { return reprintHeader_; }
    void SetReprintHeaderOnNewPage(bool reprint) { reprintHeader_ = reprint; }

    Band& Header() { return header_; }
    Band& Footer() { return footer_; }

private:
    QString name_;
    QString breakField_;
    bool keepTogether_ = false;
    bool reprintHeader_ = false;
    Band header_;
    Band footer_;
};

} // namespace report
