/*
 * A text element whose Text returns its fixed caption and reads nothing from the context;
 * everything else comes from TextElement.
 */
#pragma once

#include "text_element.h"

namespace report {

class Label : public TextElement {
public:
    explicit Label(QString name = {}, QString caption = {})
        : TextElement(std::move(name)), caption_(std::move(caption)) {}

    const QString& Caption() const { return caption_; }
    void SetCaption(QString caption) { caption_ = std::move(caption); }

    QString Text(RenderContext&) override { return caption_; }

private:
    QString caption_;
};

} // namespace report
