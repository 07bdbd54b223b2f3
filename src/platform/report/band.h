#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "element.h"

namespace report {

enum class BandKind { PageHeader, Title, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

// A horizontal strip of the page printed as a whole. Its height grows with memos and subreports.
class Band {
public:
    explicit Band(BandKind kind, QString name = {}) : kind_(kind), name_(std::move(name)) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind Kind() const { return kind_; }
    const QString& Name() const { return name_; }
    void SetName(QString name) { name_ = std::move(name); }
    // In the report's units.
    double Height() const { return height_; }
    void SetHeight(double height) { height_ = height; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    // The band begins a page of its own (unless nothing of the body is on the current page yet).
    bool StartsNewPage() const { return startsNewPage_; }
    void SetStartsNewPage(bool starts) { startsNewPage_ = starts; }
    // The entry of the preview's outline that points to where the band first prints in a production
    // (empty: none).
    const QString& OutlineCaption() const { return outlineCaption_; }
    void SetOutlineCaption(QString caption) { outlineCaption_ = std::move(caption); }

    template <class T, class... Args> T& Add(Args&&... args) {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *element;
        elements_.push_back(std::move(element));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }
    Element* FindElement(const QString& name) const;

    // Runs each time the band is about to print, before its elements are read.
    std::function<void(Band&)> beforePrint;

private:
    BandKind kind_;
    QString name_;
    double height_ = 0;
    bool visible_ = true;
    bool startsNewPage_ = false;
    QString outlineCaption_;
    std::vector<std::unique_ptr<Element>> elements_;
};

} // namespace report
