#include "UI/Settings/SliceEditor/MenuCommandBrowser.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kMenuRowSubmenuRole = Qt::UserRole + 1;

// A row of the menu list: the item's title, and a chevron at the trailing edge when it opens a submenu.
class MenuRowChevronDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(kMenuRowSubmenuRole).toBool()) return;
        const QRectF box = option.rect;
        const double x = box.right() - 12;
        const double y = box.center().y();
        QPainterPath chevron;
        chevron.moveTo(x - 2.5, y - 4.5);
        chevron.lineTo(x + 2, y);
        chevron.lineTo(x - 2.5, y + 4.5);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected) ink.setAlphaF(0.55f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(chevron);
        painter->restore();
    }
};

} // namespace

MenuCommandBrowser::MenuCommandBrowser(MenuWalk::Reader reader, std::shared_ptr<Scheduler> scheduler,
                                       std::shared_ptr<const Workspace> workspace,
                                       std::function<void(const RingAction::Menu&)> save, QWidget* parent)
    : QDialog(parent),
      walk_(std::make_shared<MenuWalk>(std::move(reader), std::move(scheduler))),
      workspace_(std::move(workspace)),
      save_(std::move(save)) {
    setWindowTitle(QStringLiteral("Choose a menu command"));
    setAccessibleName(QStringLiteral("Choose a menu command"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(400, 420);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(styledLabel("Choose a menu command", TextStyle{17, QFont::Bold}));

    // The running apps are listed afresh each time the pop-up opens.
    appButton_ = new QPushButton;
    appButton_->setAccessibleName(QStringLiteral("Running app"));
    // Return belongs to the list's rows: no button of the sheet is its default.
    appButton_->setAutoDefault(false);
    appMenu_ = new QMenu(appButton_);
    appButton_->setMenu(appMenu_);
    QObject::connect(appMenu_, &QMenu::aboutToShow, this, [this] { fillApps(); });
    column->addWidget(appButton_, 0, Qt::AlignLeft);

    backButton_ = new QPushButton;
    backButton_->setFlat(true);
    backButton_->setAutoDefault(false);
    backButton_->setAccessibleName(QStringLiteral("Back"));
    QObject::connect(backButton_, &QPushButton::clicked, this, [this] { walk_->back(); });
    column->addWidget(backButton_, 0, Qt::AlignLeft);

    list_ = new QListWidget;
    list_->setAccessibleName(QStringLiteral("Menu items"));
    list_->setItemDelegate(new MenuRowChevronDelegate(list_));
    list_->setUniformItemSizes(true);
    // A click, or Return, Enter or Space on the current row. A row that is both clicked and activated (a double
    // click, or styles that activate on one click) is picked once: the second pick finds the level being read or
    // the sheet closed.
    const auto pickItem = [this](QListWidgetItem* item) {
        if (item) pickLater(item->text());
    };
    QObject::connect(list_, &QListWidget::itemClicked, this, pickItem);
    QObject::connect(list_, &QListWidget::itemActivated, this, pickItem);
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), list_, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(space, &QShortcut::activated, this, [this, pickItem] { pickItem(list_->currentItem()); });
    column->addWidget(list_, 1);

    emptyLine_ = styledLabel("", TextStyle{13, QFont::Normal, true}, true);
    emptyLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(emptyLine_, 1);

    // Esc rejects the dialog too: both close it without saving.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(cancel, 0, Qt::AlignRight);

    walk_->setOnChange([this] { refresh(); });
    refresh();
}

void MenuCommandBrowser::fillApps() {
    appMenu_->clear();
    if (!workspace_) return;
    for (const auto& app : MenuWalk::offeredApps(*workspace_)) {
        auto* item = appMenu_->addAction(menuText(MenuWalk::appTitle(app)));
        QObject::connect(item, &QAction::triggered, this, [this, app] { walk_->chooseApp(app); });
    }
}

void MenuCommandBrowser::refresh() {
    const auto& app = walk_->app();
    appButton_->setText(app && !app->name.empty() ? menuText(app->name)
                                                  : QStringLiteral("Select a running app"));

    const auto& trail = walk_->trail();
    backButton_->setVisible(!trail.empty());
    backButton_->setText(QStringLiteral("‹  ") + menuText(MenuWalk::pathText(trail)));

    list_->clear();
    for (const auto& choice : walk_->choices()) {
        auto* row = new QListWidgetItem(QString::fromStdString(choice.title), list_);
        row->setData(kMenuRowSubmenuRole, choice.submenu);
        row->setSizeHint(QSize(0, 26));
    }
    list_->setVisible(!walk_->choices().empty());

    const auto line = walk_->emptyText();
    emptyLine_->setText(QString::fromStdString(line.value_or("")));
    emptyLine_->setVisible(walk_->choices().empty());
}

void MenuCommandBrowser::pickLater(const QString& title) {
    // After the click has been handled: a pick refills the list that sent it.
    QMetaObject::invokeMethod(this, [this, title] { pickRow(title); }, Qt::QueuedConnection);
}

void MenuCommandBrowser::pickRow(const QString& title) {
    if (!isVisible()) return; // already saved or cancelled
    if (walk_->pick(title.toStdString()) != MenuWalk::Pick::saved) return;
    const auto command = *walk_->command();
    // Closed first: saving rebuilds the editor that opened the sheet.
    accept();
    if (save_) save_(command);
}

} // namespace orvane
