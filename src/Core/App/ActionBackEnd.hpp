#pragma once

#include "Core/Actions/CleanMode.hpp"
#include "Core/Actions/RecentClips.hpp"
#include "Core/Actions/SystemActions.hpp"
#include "Core/Actions/Utility/UtilityActions.hpp"
#include "Core/Actions/UtilityNotice.hpp"
#include "Core/Actions/WindowSnap.hpp"
#include "Core/Audio/Microphone.hpp"
#include "Core/Knob/System/SystemKnobs.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Platform/Platform.hpp"

#include <functional>
#include <memory>

namespace orvane {

// The running program's Action back-end put together: the system Actions, with the utility tools, window snapping,
// Recent Clips, Clean Mode and the notice behind them, all over one platform and the shared Knob objects. Main
// thread only.
class ActionBackEnd {
public:
    // The current settings, read at each Action and each opening.
    using Settings = std::function<OrvaneSettings()>;

    // `knobs` outlives the back-end: scenes set their levels through controllers made from it.
    ActionBackEnd(const Platform& platform, const SystemKnobs& knobs, Settings settings);
    ActionBackEnd(const ActionBackEnd&) = delete;
    ActionBackEnd& operator=(const ActionBackEnd&) = delete;

    // The system Actions the live Ring's session is aimed with.
    const std::shared_ptr<SystemActions>& actions() const { return actions_; }
    // System Actions with a session and a media controller of their own, over the same tools: what they look at
    // and run never re-aims the live Ring's session. `settings` is read at each Action, like the shared one's.
    std::shared_ptr<SystemActions> makeActions(Settings settings) const;
    UtilityActions& utility() { return *utility_; }
    RecentClips& clips() { return *clips_; }
    CleanMode& cleanMode() { return *cleanMode_; }
    // The one Clean Mode, for the application state to share.
    const std::shared_ptr<CleanMode>& sharedCleanMode() const { return cleanMode_; }
    UtilityNotice& notice() { return *notice_; }

private:
    SystemActions::Services services(Settings settings, std::shared_ptr<MediaController> media) const;

    Platform platform_;
    const SystemKnobs& knobs_;
    std::shared_ptr<UtilityNotice> notice_;
    std::shared_ptr<CleanMode> cleanMode_;
    std::shared_ptr<Microphone> microphone_;
    std::shared_ptr<UtilityActions> utility_;
    std::shared_ptr<WindowSnap> snap_;
    std::shared_ptr<RecentClips> clips_;
    std::shared_ptr<KeyPosting> keys_;
    std::shared_ptr<const AppMenus> menus_;
    std::shared_ptr<SystemActions> actions_;
};

} // namespace orvane
