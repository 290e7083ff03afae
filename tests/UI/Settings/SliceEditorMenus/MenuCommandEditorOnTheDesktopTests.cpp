// The X headers come last (through AccessibleDesktop): their macros would rewrite Qt's and Google Test's names.
#include "MenuCommandEditorBed.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Platform/Linux/Accessibility/AtspiMenuAccessibility.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/AccessibleDesktop.hpp"
#include "Support/TestXServer.hpp"

#include <fstream>
#include <sstream>

namespace orvane {
namespace {

// A small Qt app with File (New, Open Recent ▸ Clear, Close) and Edit menus on a private X server, showing its
// controls on a private accessibility bus, whose chosen items print "pressed <title>" to its log.
class MenuCommandEditorOnTheDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!server_->problem().empty() || !desktop_->problem().empty()) return;
        desktop_->start(server_->display(), folder_->path() / "registry.log");
        auto environment = desktop_->environment();
        environment["DISPLAY"] = server_->display();
        environment["QT_QPA_PLATFORM"] = "xcb";
        window_ = std::make_unique<testing::ChildProgram>(MENU_WINDOW, std::vector<std::string>{}, environment,
                                                          log());
        // The app shows its menu bar on the bus once its event loop runs.
        AppMenus menus(accessibility(), std::make_shared<SteadyClock>());
        ready_ = testing::eventually([&] { return !menus.choices({}, window_->pid()).empty(); },
                                     std::chrono::seconds(30));
    }
    static void TearDownTestSuite() { window_.reset(); }
    void SetUp() override {
        if (!server_->problem().empty()) GTEST_SKIP() << server_->problem();
        if (!desktop_->problem().empty()) GTEST_SKIP() << desktop_->problem();
        ASSERT_TRUE(ready_) << "the test app's menu bar never showed on the accessibility bus";
    }

    static std::filesystem::path log() { return folder_->path() / "menu-window.log"; }
    static std::string printed() {
        std::ifstream in(log());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The app answers at once, but on a loaded machine "at once" can take longer than the program gives a real app:
    // the Ring's press is tried once, so a question waits up to a second here.
    static std::shared_ptr<MenuAccessibility> accessibility() {
        static auto shared = std::make_shared<linux_platform::AtspiMenuAccessibility>(std::chrono::seconds(1));
        return shared;
    }

    static inline std::unique_ptr<testing::TestXServer> server_ = std::make_unique<testing::TestXServer>();
    static inline std::unique_ptr<testing::AccessibleDesktop> desktop_ =
        std::make_unique<testing::AccessibleDesktop>();
    static inline std::unique_ptr<testing::TempFolder> folder_ = std::make_unique<testing::TempFolder>();
    static inline std::unique_ptr<testing::ChildProgram> window_;
    static inline bool ready_ = false;
};

TEST_F(MenuCommandEditorOnTheDesktop, WalksARealAppsMenusAndTheSavedCommandRunsFromTheRing) {
    testing::MenuCommandEditorBed bed;
    auto& sim = bed.store.bed.sim;
    const auto app = testing::MenuTreeBed::runningApp(window_->pid(), "org.orvane.MenuWindow", "Menu Window");
    sim.workspace->addApp(app);
    // The editor reads the real app's menus over the bus, on the menu queue, as the program does.
    sim.platform.menus = accessibility();
    sim.platform.clock = std::make_shared<SteadyClock>();
    sim.platform.menuQueue = std::make_shared<ThreadSerialQueue>("app.orvane.menus");
    bed.rebuild({});
    const auto listed = [&](const std::vector<std::string>& rows) {
        return testing::eventually([&] {
            bed.settle();
            return bed.rows() == rows;
        }, std::chrono::seconds(10));
    };

    ASSERT_NE(bed.browse(), nullptr);
    bed.chooseApp(QStringLiteral("Menu Window"));
    ASSERT_TRUE(listed({"File", "Edit"})) << bed.sheetTexts();
    bed.click(QStringLiteral("File"));
    ASSERT_TRUE(listed({"New", "Open Recent", "Close"})) << bed.sheetTexts();
    bed.click(QStringLiteral("New"));
    ASSERT_EQ(bed.browser(), nullptr);

    const auto stored = bed.slice();
    EXPECT_EQ(stored.title, "New");
    const auto* action = stored.content.asAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(*action, RingAction::menu("org.orvane.MenuWindow", {"File", "New"}));

    // The Ring opens over the app and the slice's Action runs through the Action back-end.
    SystemActions::Services services;
    services.workspace = sim.workspace;
    services.scheduler = sim.scheduler;
    services.menus = std::make_shared<AppMenus>(accessibility(), sim.platform.clock);
    services.menuQueue = sim.platform.menuQueue;
    SystemActions actions(services);
    sim.workspace->bringToFront(app.pid);
    EXPECT_EQ(actions.unavailableReason(*action), std::nullopt);
    EXPECT_FALSE(actions.perform(*action).isFailed());
    EXPECT_TRUE(testing::eventually([] { return printed().find("pressed New") != std::string::npos; }))
        << printed();
}

} // namespace
} // namespace orvane
