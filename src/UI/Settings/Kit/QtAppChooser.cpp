#include "UI/Settings/Kit/QtAppChooser.hpp"

#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/PixelImageQt.hpp"
#include "UI/Text/PlainText.hpp"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Where a row keeps the name of its app's icon while it shows the generic one.
constexpr int kIconRole = Qt::UserRole + 1;

// Down in the search field moves into the list, onto the highlighted app, so the arrows go on from there.
class SearchIntoList final : public QObject {
public:
    SearchIntoList(QLineEdit* search, QListWidget* list) : QObject(search), list_(list) {
        search->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Down || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        list_->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QListWidget* list_;
};

} // namespace

QIcon QtAppChooser::iconOf(const std::string& icon) {
    // The generic icon comes from the icon theme too, whose folders anyone can add to: it is read the same way.
    for (const std::string& name : {icon, std::string("application-x-executable")}) {
        if (const auto image = AppIconCache::shared().icon(name)) return QIcon(QPixmap::fromImage(toQImage(*image)));
    }
    return {};
}

QtAppChooser::QtAppChooser(std::shared_ptr<const Workspace> workspace, QWidget* parent)
    : workspace_(std::move(workspace)), parent_(parent) {}

std::optional<std::string> QtAppChooser::chooseApp() {
    auto choices = workspace_ ? AppChooserModel::choices(*workspace_) : std::vector<AppChooserModel::Choice>{};
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Choose an App"));
    dialog.resize(420, 480);
    auto* column = new QVBoxLayout(&dialog);
    auto* search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setAccessibleName(QStringLiteral("Search apps"));
    search->setClearButtonEnabled(true);
    column->addWidget(search);
    auto* list = new QListWidget;
    list->setAccessibleName(QStringLiteral("Apps"));
    list->setIconSize(QSize(24, 24));
    column->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    QPushButton* choose = buttons->addButton(QStringLiteral("Choose"), QDialogButtonBox::AcceptRole);
    column->addWidget(buttons);
    // Return chooses the highlighted app wherever the keyboard is: "Choose" is the one default. It is made so once
    // it sits in the dialog: made so before, the dialog never learns of it and takes its first button as the default,
    // Cancel on desktops that put Cancel first. No button becomes the default by taking the focus either.
    for (QPushButton* button : {choose, buttons->button(QDialogButtonBox::Cancel)}) button->setAutoDefault(false);
    choose->setDefault(true);
    new SearchIntoList(search, list);

    const auto fill = [&](const QString& text) {
        list->clear();
        for (const auto& choice : AppChooserModel::matching(choices, text.toStdString())) {
            auto* item = new QListWidgetItem(iconOf(choice.icon), QString::fromStdString(choice.name), list);
            item->setData(Qt::UserRole, QString::fromStdString(choice.bundleID));
            // Kept until the app's own icon is shown.
            if (!AppIconCache::shared().icon(choice.icon)) item->setData(kIconRole, QString::fromStdString(choice.icon));
            item->setToolTip(plainToolTip(QString::fromStdString(choice.bundleID)));
        }
        if (list->count() > 0) list->setCurrentRow(0);
        choose->setEnabled(list->count() > 0);
    };
    fill({});
    // Icons are read away from the main thread and arrive while the dialog is open: a row shows the generic icon
    // until its app's own arrives, and takes that once.
    const Connection iconsLoaded = AppIconCache::shared().observeLoaded([list] {
        const QIcon generic = iconOf({});
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            const QString name = item->data(kIconRole).toString();
            if (name.isEmpty()) continue;
            if (!AppIconCache::shared().icon(name.toStdString())) {
                item->setIcon(generic);
                continue;
            }
            item->setIcon(iconOf(name.toStdString()));
            item->setData(kIconRole, QString());
        }
    });
    // Right after start the installed apps may still be being read: the list fills again once they are, keeping the
    // app selected.
    const Connection installed = workspace_ ? workspace_->observeInstalledApps([&] {
        const QString selected = list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
        choices = AppChooserModel::choices(*workspace_);
        fill(search->text());
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toString() == selected) list->setCurrentRow(row);
        }
    })
                                            : Connection{};
    QObject::connect(search, &QLineEdit::textChanged, &dialog, fill);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    search->setFocus();

    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toString().toStdString();
}

} // namespace orvane
