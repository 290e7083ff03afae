#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QGridLayout;
class QLineEdit;
class QScrollArea;

namespace orvane {

class SymbolPickerCell;

// The icon picker: a filter field over a scrolling grid of the catalog's symbols in their sections, the slice's
// symbol marked. A click (or Space or Return) on a symbol reports it; storing it and closing are the opener's.
// The arrow keys move between the symbols, Down goes from the field to the first one, Esc closes.
class SymbolPickerPopover final : public QWidget {
public:
    SymbolPickerPopover(std::string selected, std::function<void(const std::string&)> onPick,
                        QWidget* parent = nullptr);

    QLineEdit* filterField() const { return filter_; }
    // The symbols shown, in order.
    const std::vector<SymbolPickerCell*>& cells() const { return cells_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Shows the sections and symbols the filter's text keeps, placed in order.
    void showFiltered();
    // Moves the focus from a cell by an arrow key; false when the key is not an arrow.
    bool step(SymbolPickerCell* from, int key);

    std::string selected_;
    std::function<void(const std::string&)> onPick_;
    QWidget* filterBox_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QScrollArea* grid_ = nullptr;
    // One catalog section: its title and grid, and its twelve cells in catalog order.
    struct Section {
        QWidget* box = nullptr;
        QGridLayout* grid = nullptr;
        std::vector<SymbolPickerCell*> cells;
        // Where each cell sits in the grid, counted row by row; -1 while it is hidden.
        std::vector<int> slots;
    };
    std::vector<Section> sections_;
    // The cells shown, in order.
    std::vector<SymbolPickerCell*> cells_;
    // The cells by row of the grid, across sections, for Up and Down.
    std::vector<std::vector<SymbolPickerCell*>> rows_;
};

} // namespace orvane
