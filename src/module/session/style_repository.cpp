/*
 * Builds a fixed table of grid styles and two style sheets that refer to them by name. Everything
 * is filled in the constructor, and Style turns a sheet's name into its entry.
 */
#include "style_repository.h"

namespace session {

namespace {

QFont Font(const char* family, int points, bool bold = false) {
    QFont f(family, points);
    f.setBold(bold);
    return f;
}

} // namespace

StyleRepository::StyleRepository() {
    const QColor white(Qt::white), grey(0x80, 0x80, 0x80), face(0xD4, 0xD0, 0xC8), navy(0x0A, 0x24, 0x6A),
        blue(0x3A, 0x6E, 0xA5), black(Qt::black);
    auto verdana = Font("Verdana", 8);
    auto tahoma = Font("Tahoma", 10);
    auto tahomaBold = Font("Tahoma", 10, true);
    // Each row gives name, background, font and text colour. A nullopt leaves that part to the
    // grid: cxStyle7 sets no text colour, cxStyle14 no font.
    styles_ = {
        {"cxStyle1", white, verdana, black},
        {"cxStyle2", QColor(0xF1, 0xF0, 0xED), verdana, black},
        {"cxStyle3", white, verdana, black},
        {"cxStyle4", face, verdana, black},
        {"cxStyle5", grey, verdana, face},
        {"cxStyle6", blue, verdana, white},
        {"cxStyle7", QColor(0xDE, 0xDE, 0xBC), verdana, std::nullopt},
        {"cxStyle8", navy, verdana, white},
        {"cxStyle9", face, verdana, black},
        {"cxStyle10", white, verdana, navy},
        {"cxStyle11", navy, verdana, white},
        {"cxStyle12", face, tahoma, black},
        {"cxStyle13", white, tahoma, black},
        {"cxStyle14", face, std::nullopt, black},
        {"cxStyle15", white, std::nullopt, black},
        {"cxStyle16", face, tahoma, black},
        {"cxStyle17", grey, tahoma, face},
        {"cxStyle18", blue, tahomaBold, white},
        {"cxStyle19", face, tahomaBold, black},
        {"cxStyle20", navy, tahoma, white},
        {"cxStyle21", face, tahomaBold, black},
        {"cxStyle22", white, tahoma, navy},
        {"cxStyle23", navy, tahoma, white},
    };
    // Values follow the field order of GridStyleSheet, so inactive takes cxStyle8 and header
    // cxStyle7. Since all fields are strings, reordering them would shift the styles without a
    // compile error.
    default_ = {"Default",  "Windows Standard", "cxStyle1", "cxStyle2", "cxStyle3", "cxStyle8",  "cxStyle11",
                "cxStyle4", "cxStyle5",         "cxStyle6", "cxStyle7", "cxStyle9", "cxStyle10", {}};
    // The copy keeps the caption and the other styles; just the name and bandHeader differ.
    default2_ = default_;
    default2_.name = "Default2";
    default2_.bandHeader = "cxStyle12";
}

const GridStyle* StyleRepository::Style(const QString& name) const {
    // The match is exact and case-sensitive. An unknown name gives null, so callers must test the
    // result; the pointer refers into styles_ and must not outlive the repository.
    for (const GridStyle& s : styles_)
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace session
