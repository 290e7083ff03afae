#pragma once

#include "UI/Settings/Kit/PressDownButton.hpp"

#include <QColor>

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// The capsule button of the settings kit: a title with an optional symbol, plain or prominent (filled with its
// tint, the accent colour by default), in a regular or a large size. Eases to its hover fill under the pointer,
// shrinks and dims a little while pressed (it only dims under Reduce Motion) and fades when disabled.
class PillButton final : public PressDownButton {
public:
    struct Options {
        std::optional<std::string> symbol; // a symbol name, drawn through the one symbol table
        bool prominent = false;
        std::optional<QColor> tint;
        bool large = false;
    };

    // `title` is shown and read out as written, "&" included: it marks no accelerator.
    PillButton(const std::string& title, Options options, std::function<void()> action, QWidget* parent = nullptr);

    bool isProminent() const { return options_.prominent; }
    void setProminent(bool prominent);

    QSize sizeHint() const override;

    static constexpr double kDisabledOpacity = 0.42;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    double titleWidth(const QFont& font) const;
    double height() const { return options_.large ? 34 : 26; }
    // The soft shadow under the capsule, in the colours of the present scheme.
    void updateShadow();

    Options options_;
};

} // namespace orvane
