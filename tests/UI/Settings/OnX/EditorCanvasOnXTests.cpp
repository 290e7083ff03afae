// Qt and the test framework before the X headers: X11 defines names (None, Bool, Status) that they use.
#include "UI/Settings/Editor/Canvas/EditorCanvas.hpp"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "UI/Panels/QtDesktopTest.hpp"
#include "UI/Panels/XTestUser.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {
namespace {

// Another widget of the program that drags the canvas's own type, naming plate 3.
class ForeignDragSource final : public QWidget {
public:
    std::optional<Qt::DropAction> outcome;

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || outcome) return;
        auto* data = new QMimeData;
        data->setData(QStringLiteral("application/x-orvane-editor-slot"), "3");
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        outcome = drag->exec(Qt::MoveAction);
    }
};

// The canvas beside a foreign drag source in a real window; the user drags with the X server's pointer.
class EditorCanvasOnX : public QtDesktopTest {
protected:
    void SetUp() override {
        QtDesktopTest::SetUp();
        if (IsSkipped()) return;
        auto* layout = new QHBoxLayout(&window_);
        layout->setContentsMargins(0, 0, 0, 0);
        source_ = new ForeignDragSource;
        source_->setFixedWidth(80);
        layout->addWidget(source_);
        EditorCanvas::Actions actions;
        actions.swap = [this](int from, int to) {
            heard_.push_back("swap " + std::to_string(from) + " " + std::to_string(to));
        };
        canvas_ = new EditorCanvas(std::move(actions), clock_, [] { return true; });
        canvas_->setRing(Ring::practice(), true);
        layout->addWidget(canvas_, 1);
        window_.resize(580, 500);
        window_.show();
        ASSERT_TRUE(eventually([&] { return window_.isActiveWindow(); }));
    }

    QPoint plate(int k) const {
        return canvas_->mapToGlobal(canvas_->fromCanvas(EditorCanvasGeometry::plateCenter(k))).toPoint();
    }

    // Presses at `from`, drags to `to` and lets go there; whether a drag ran. The drag starts on the way and runs an
    // event loop of its own: a timer carries the pointer on and lets go once that loop runs. The drop is handed to
    // the widget under the pointer before that loop ends.
    bool drag(QPoint from, QPoint to) {
        XTestUser user(*clients_);
        user.moveTo(from.x(), from.y());
        user.button(true);
        bool letGo = false;
        QTimer carryOn;
        QObject::connect(&carryOn, &QTimer::timeout, [&] {
            if (QThread::currentThread()->loopLevel() == 0) return;
            carryOn.stop();
            constexpr int kSteps = 8;
            const QPoint start(from.x() + 12, from.y());
            for (int i = 1; i <= kSteps; ++i) {
                const QPoint at = start + (to - start) * i / kSteps;
                user.moveTo(at.x(), at.y());
            }
            user.button(false);
            letGo = true;
        });
        carryOn.start(10);
        // Past the distance at which a press becomes a drag.
        for (int step = 1; step <= 4; ++step) user.moveTo(from.x() + 3 * step, from.y());
        return eventually([&] { return letGo && QThread::currentThread()->loopLevel() == 0; });
    }

    QWidget window_;
    ForeignDragSource* source_ = nullptr;
    EditorCanvas* canvas_ = nullptr;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::vector<std::string> heard_;
};

TEST_F(EditorCanvasOnX, APlateDraggedOntoAnotherSwapsAndADropFromAnotherSourceIsRefused) {
    ASSERT_TRUE(drag(plate(3), plate(5)));
    EXPECT_EQ(heard_, std::vector<std::string>{"swap 3 5"});
    ASSERT_TRUE(drag(plate(5), plate(5)));
    ASSERT_TRUE(drag(plate(2), canvas_->mapToGlobal(canvas_->canvasCenter()).toPoint()));
    EXPECT_EQ(heard_, std::vector<std::string>{"swap 3 5"}) << "back onto itself, or not onto a plate";
    EXPECT_EQ(canvas_->model().activeSlot, std::nullopt) << "the drop highlight is gone";

    const QPoint inSource = source_->mapToGlobal(source_->rect().center());
    ASSERT_TRUE(drag(inSource, plate(5)));
    ASSERT_TRUE(source_->outcome.has_value()) << "the foreign drag ran";
    EXPECT_EQ(*source_->outcome, Qt::IgnoreAction);
    EXPECT_EQ(heard_, std::vector<std::string>{"swap 3 5"});
}

} // namespace
} // namespace orvane::testing
