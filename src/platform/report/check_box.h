#pragma once

#include "element.h"

namespace report {

// A printed check box: a square with a check mark when checked.
class CheckBox : public Element {
public:
    using Element::Element;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }

    double Render(RenderContext& context, Block& block, double shift) override;

private:
    bool checked_ = false;
};

} // namespace report
