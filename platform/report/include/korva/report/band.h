// A horizontal strip of a report printed at one moment of the page (title, page header, column
// header, each detail row, summary, page footer), holding its printables.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>

#include "korva/report/printable.h"

namespace korva::report {

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };

class Band {
  public:
    Band(BandKind kind, QString object_name, int height);

    BandKind kind() const { return kind_; }
    const QString& objectName() const { return object_name_; }
    int height() const { return height_; }
    void setHeight(int height) { height_ = height; }
    // Invalid: no background.
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto printable = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *printable;
        printables_.push_back(std::move(printable));
        return added;
    }
    // Throws std::invalid_argument when `printable` is not on this band.
    void remove(const Printable& printable);
    Printable* find(const QString& object_name) const;

    const std::vector<std::unique_ptr<Printable>>& printables() const { return printables_; }
    // The right edge of the rightmost printable; empty for an empty band.
    std::optional<int> rightmostEdge() const;

  private:
    BandKind kind_;
    QString object_name_;
    int height_;  // report pixels
    QColor color_;
    bool enabled_ = true;
    std::vector<std::unique_ptr<Printable>> printables_;  // in the order added
};

}  // namespace korva::report
