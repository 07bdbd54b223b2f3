#pragma once

#include "page.h"
#include "text_metrics.h"
#include "units.h"

namespace report {

class Pipeline;

// What an element may read while its band is laid out.
struct RenderContext {
    Pipeline* pipeline = nullptr; // the current report's main data
    int pageNumber = 0;
    double printDateTime = 0; // days since 1899-12-30
    Units units = Units::Millimetres;
    TextMetrics* metrics = nullptr;
    FontTable* fonts = nullptr;
    DrillTable* drills = nullptr;

    double Pt(double value) const { return ToPoints(value, units); }
};

} // namespace report
