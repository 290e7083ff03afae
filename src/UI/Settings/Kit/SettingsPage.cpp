/*
 * Assembles a settings page from a heading, a scrolling body and an optional accessory.
 * SettingsPageLayout decides from the accessory's width and position where each part goes; the
 * constructor follows its flags and insets. The parts above and inside the scroll area both pass
 * through the same column helper, which gives them the same width limit and centring. All the work
 * happens in the constructor, and the page keeps no pointers to its parts.
 */
#include "UI/Settings/Kit/SettingsPage.hpp"

#include "UI/Settings/Kit/KitScrollBar.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Settings/Model/SettingsPageLayout.hpp"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvane {

namespace {

QWidget* heading(const std::string& title, const std::optional<std::string>& subtitle) {
    auto* block = new PaneHeading(title, subtitle, kPageHeading);
    block->setContentsMargins(4, 0, 4, 0);
    return block;
}

// `inner` with insets, at most the page column's width, centred in whatever width it is given.
QWidget* column(QWidget* inner, const SettingsPageLayout::Insets& insets) {
    // The framed widget has the only stretch factor, so it takes all the width up to its maximum;
    // what is left is split evenly between the two empty stretches. With a limit of 780, a width
    // of 1000 leaves 110 on each side. The insets lie inside the limit, so the inner widget gets
    // less than that.
    auto* outer = new QWidget;
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    auto* framed = new QWidget;
    framed->setMaximumWidth(static_cast<int>(SettingsPageLayout::maxColumnWidth));
    auto* layout = new QVBoxLayout(framed);
    layout->setContentsMargins(static_cast<int>(insets.left), static_cast<int>(insets.top),
                               static_cast<int>(insets.right), static_cast<int>(insets.bottom));
    layout->addWidget(inner);
    row->addStretch(0);
    row->addWidget(framed, 1);
    row->addStretch(0);
    return outer;
}

} // namespace

SettingsPage::SettingsPage(const std::string& title, const std::optional<std::string>& subtitle, QWidget* content,
                           SettingsPageAccessory accessory, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QString::fromStdString(title));
    const SettingsPageLayout layout = SettingsPageLayout::make(accessory.width, accessory.onTop);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* main = new QVBoxLayout;
    main->setSpacing(0);
    row->addLayout(main, 1);

    // This block goes into the main column before the scroll area, so heading and accessory stay
    // in place while the content scrolls.
    if (layout.accessoryOnTop) {
        auto* top = new QWidget;
        auto* stack = new QVBoxLayout(top);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(14);
        stack->addWidget(heading(title, subtitle));
        if (accessory.view) stack->addWidget(accessory.view);
        main->addWidget(column(top, layout.topBlock));
    }

    auto* scrolled = new QWidget;
    auto* stack = new QVBoxLayout(scrolled);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBar(new KitScrollBar(Qt::Vertical));
    scroll->viewport()->setAutoFillBackground(false);
    QWidget* body = column(scrolled, layout.scrolling);
    body->setAutoFillBackground(false);
    // The scroll area measures its widget as it takes it: given before the content, it measures the content once,
    // when the page is laid out at its width, rather than here at a width it never shows.
    scroll->setWidget(body);
    // The stack already sits inside the scroll area, so widgets added from here on become part of
    // the scrolled body.
    if (layout.headingScrolls) stack->addWidget(heading(title, subtitle));
    if (content) stack->addWidget(content);
    // Takes the spare height when the content is shorter than the view, which keeps the content at
    // the top.
    stack->addStretch(1);
    main->addWidget(scroll, 1);

    // The side column is a sibling of the main one, outside the scroll area, so it does not move
    // with the content. Its fixed width is the accessory's width plus both side insets, which
    // leaves the accessory exactly the width it asked for.
    if (layout.accessoryBeside && accessory.view) {
        auto* side = new QWidget;
        side->setFixedWidth(
            static_cast<int>(layout.accessoryColumn.left + accessory.width + layout.accessoryColumn.right));
        auto* sideLayout = new QVBoxLayout(side);
        sideLayout->setContentsMargins(static_cast<int>(layout.accessoryColumn.left),
                                       static_cast<int>(layout.accessoryColumn.top),
                                       static_cast<int>(layout.accessoryColumn.right), 0);
        sideLayout->addWidget(accessory.view, 0, Qt::AlignTop);
        sideLayout->addStretch(1);
        row->addWidget(side);
    } else if (accessory.view && !layout.accessoryOnTop) {
        // Without a width and not on top the accessory is not shown at all.
        accessory.view->setParent(this);
        // The page still becomes its parent, so the unused view is deleted with the page.
        accessory.view->hide();
    }
}

} // namespace orvane
