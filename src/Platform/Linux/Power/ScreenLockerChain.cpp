#include "Platform/Linux/Power/ScreenLockerChain.hpp"

#include "Platform/Linux/Power/CommandScreenLocker.hpp"
#include "Platform/Linux/Power/LogindScreenLocker.hpp"
#include "Platform/Linux/Power/ScreenSaverLocker.hpp"

namespace orvane::linux_platform {

std::shared_ptr<ScreenLockerChain> ScreenLockerChain::desktop(std::shared_ptr<Scheduler> main, std::string searchPath,
                                                              std::string systemBusAddress,
                                                              std::string sessionBusAddress) {
    return std::make_shared<ScreenLockerChain>(std::vector<std::shared_ptr<ScreenLocker>>{
        std::make_shared<ScreenSaverLocker>(main, sessionBusAddress),
        std::make_shared<LogindScreenLocker>(main, std::move(systemBusAddress), std::move(sessionBusAddress)),
        std::make_shared<CommandScreenLocker>(main, std::move(searchPath))});
}

} // namespace orvane::linux_platform
