#include "Platform/Sim/SimTouchDevices.hpp"

namespace orvane::sim {

void SimTouchDevice::start(ContactFrameCallback callback) {
    callback_ = std::move(callback);
    ++startCount_;
}

void SimTouchDevice::stop() {
    callback_ = nullptr;
    exclusive_ = false;
}

bool SimTouchDevice::setExclusive(bool exclusive) {
    exclusive_ = exclusive;
    return true;
}

void SimTouchDevice::deliver(std::span<const ContactRecord> records) const {
    if (callback_) callback_(records);
}

SimTouchDevices::SimTouchDevices() {
    devices_.push_back(std::make_shared<SimTouchDevice>(TouchDeviceInfo{"Built-in Trackpad", std::nullopt,
                                                                        TouchDeviceInfo::Surface{13000, 8000}}));
}

TouchDevices::List SimTouchDevices::createList() {
    ++listCount_;
    List list;
    list.devices.assign(devices_.begin(), devices_.end());
    if (list.devices.empty()) list.problem = problem_.empty() ? "no touchpad found" : problem_;
    list.unreadable = unreadable_;
    return list;
}

void SimTouchDevices::setDevices(std::vector<std::shared_ptr<SimTouchDevice>> devices, std::string problem) {
    devices_ = std::move(devices);
    problem_ = std::move(problem);
}

} // namespace orvane::sim
