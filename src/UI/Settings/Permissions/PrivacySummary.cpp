#include "UI/Settings/Permissions/PrivacySummary.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/WrappingLabel.hpp"
#include "UI/Settings/Model/PrivacySummaryLines.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kSymbolColumn = 16;

} // namespace

PrivacySummary::PrivacySummary(const std::filesystem::path& dataFolder, const std::filesystem::path& homeFolder,
                               QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(QStringLiteral("Privacy"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(9);
    for (const auto& line : PrivacySummaryLines::lines(dataFolder, homeFolder)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new PlainLabel(KitSymbol::text(line.symbol));
        TextStyle{11.5, QFont::Medium, true}.apply(*symbol);
        symbol->setFont(KitSymbol::font(13));
        symbol->setFixedWidth(kSymbolColumn);
        symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto* text = new WrappingLabel(QString::fromStdString(line.text));
        TextStyle{12}.apply(*text);
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
}

} // namespace orvane
