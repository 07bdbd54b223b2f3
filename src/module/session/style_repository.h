#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

#include <optional>

namespace session {

// A grid style: background, font and text colour; unset parts come from the grid's defaults.
struct GridStyle {
    QString name;
    QColor color;
    std::optional<QFont> font;
    std::optional<QColor> textColor;
};

// Which style each grid element takes.
struct GridStyleSheet {
    QString name;
    QString caption;
    QString content, contentEven, contentOdd, inactive, selection, footer, group, groupByBox, header,
        indicator, preview, bandHeader;
};

// The shared style repository of the module's grids.
class StyleRepository {
public:
    StyleRepository();
    const QVector<GridStyle>& Styles() const { return styles_; }
    const GridStyle* Style(const QString& name) const;
    const GridStyleSheet& Default() const { return default_; }
    const GridStyleSheet& Default2() const { return default2_; }

private:
    QVector<GridStyle> styles_;
    GridStyleSheet default_;
    GridStyleSheet default2_;
};

} // namespace session
