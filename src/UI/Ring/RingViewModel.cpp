#include "UI/Ring/RingViewModel.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

using State = RingSession::State;

constexpr double kSlotRadius = 106;
constexpr double kDimmed = 0.45;
constexpr double kGlowRadius = 100;
constexpr double kFanReachFactor = 1.36;
constexpr double kMarkerGap = 8;

// Each word's first letter up, the rest down.
std::string capitalized(std::string_view text) {
    std::string out(text);
    bool wordStart = true;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            c = static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
            wordStart = false;
        } else {
            wordStart = !std::isdigit(u);
        }
    }
    return out;
}

double unfolded(double reveal, int slot) { return std::clamp(9 * reveal - slot, 0.0, 1.0); }

// What the content members share: the model's state read once.
struct Reading {
    const RingPresentation& model;
    const RingFluid::Frame& frame;
    const RingViewModel::Environment& environment;
    const Ring& ring;
    const State& state;
    const RingSelection& selection;
    std::optional<int> rootFocus;
    std::optional<RingSlice> focused;
    std::optional<RingKnob> shownKnob;
    // Where the view's own motion has got to; none to read the state's targets.
    const RingViewMotion* motion;

    Reading(const RingPresentation& m, const RingFluid::Frame& f, const RingViewModel::Environment& e,
            const RingViewMotion* viewMotion)
        : model(m), frame(f), environment(e), ring(m.ring().get()), state(m.displayState().get()),
          selection(RingPresentation::selectionOf(state)), motion(viewMotion) {
        if (state.isLive()) {
            rootFocus = selection.path.empty() ? selection.focused : std::optional<int>(selection.path.front());
            const auto slices = ring.slices(selection.path);
            if (selection.focused && *selection.focused >= 0 &&
                static_cast<std::size_t>(*selection.focused) < slices.size())
                focused = slices[static_cast<std::size_t>(*selection.focused)];
        }
        if (const RingKnob* knob = state.knob(); knob && (state.is<State::KnobPreview>() || state.is<State::Adjusting>()))
            shownKnob = *knob;
        else if (focused && focused->kind.asLevel())
            shownKnob = *focused->kind.asLevel();
    }

    bool isKnobState() const { return state.is<State::KnobPreview>() || state.is<State::Adjusting>(); }
    bool focusedUnavailable() const { return focused && focused->unavailable; }
    // The value's text while the hub shows a Knob's value.
    std::optional<std::string> shownValue() const {
        if (focusedUnavailable() || !shownKnob) return std::nullopt;
        return RingViewModel::valueText(*shownKnob);
    }
    std::optional<int> openGroup() const { return frame.group; }

    std::string centerKnobTitle() const {
        const auto& center = ring.centerKnob();
        if (!center) return {};
        for (const RingSlice& slot : ring.slots())
            if (const RingKnob* knob = slot.kind.asKnob(); knob && knob->id() == center->id()) return slot.title;
        return capitalized(center->id());
    }

    std::string hint() const {
        if (focusedUnavailable()) return "UNAVAILABLE";
        if (isKnobState()) {
            const RingKnob& knob = *state.knob();
            if (model.isTurning().get()) {
                if (model.session().pressableKnobIDs().contains(knob.id()))
                    return "SPACE TO " + text::uppercased(knob.pressTitle().value_or("press"));
                return "SCROLL OR SPIN";
            }
            return "SCROLL OR PICK";
        }
        const bool click = model.firesOnClick().get();
        if (focused) {
            if (focused->kind.asLevel()) return click ? "CLICK TO SET" : "LET GO TO SET";
            if (focused->kind.asGroup()) return "PICK ONE";
            if (focused->kind.isEmpty()) return "EMPTY";
            return click ? "CLICK TO RUN" : "LET GO TO RUN";
        }
        if (openGroup()) return "PICK ONE";
        if (ring.centerKnob()) return "SCROLL FOR " + text::uppercased(centerKnobTitle());
        return "POINT AT A SLICE";
    }

    bool isLit(const RingSlice& slice, bool child, bool isFocused) const {
        if (slice.unavailable || !isFocused) return false;
        return child || selection.path.empty() || !selection.focused;
    }

    RingViewModel::Slice sliceIcon(const RingSlice& slice, bool child, bool isFocused) const {
        const RingAppearance& look = environment.appearance;
        RingViewModel::Slice out;
        out.id = slice.id;
        const bool labelShown = !child && !slice.title.empty() &&
                                (look.labels == RingLabelPosition::under ||
                                 (look.labels == RingLabelPosition::inPlate && isFocused));
        const bool compact = labelShown && look.style == RingStyle::floatingPlates;
        out.spacing = compact ? 1 : 4;

        using Glyph = RingViewModel::Glyph;
        if (slice.kind.isEmpty()) {
            out.glyph = {Glyph::Kind::space, {}, nullptr, 24};
        } else if (slice.badge) {
            out.glyph = {Glyph::Kind::badge, *slice.badge, nullptr, compact ? 16.0 : 19.0};
        } else if (auto icon = environment.appIcons.find(slice.id); icon != environment.appIcons.end()) {
            out.glyph = {Glyph::Kind::appIcon, {}, icon->second, 26};
        } else {
            out.glyph = {Glyph::Kind::symbol, slice.symbol, nullptr, compact ? 19.0 : 24.0};
        }
        out.lit = isLit(slice, child, isFocused);
        out.focused = isFocused;
        // Lit and focused looks fade in and out with the view's motion.
        const std::string key = RingViewModel::sliceKey(slice.id, child);
        out.litAmount = motion ? motion->lit(key, out.lit) : (out.lit ? 1 : 0);
        const Rgb accent = rgb(slice.tint.value_or(look.palette));
        const auto mixed = [&](double white, double lit) { return white + (lit - white) * out.litAmount; };
        out.glyphColor = {mixed(1, accent.red), mixed(1, accent.green), mixed(1, accent.blue)};
        out.glyphOpacity = mixed(0.92, 1);

        if (!child) {
            if (slice.kind.asKnob())
                out.kindMark = RingViewModel::KindMark::knob;
            else if (slice.kind.asGroup())
                out.kindMark = RingViewModel::KindMark::group;
        }
        if (labelShown) out.label = slice.title;
        out.labelWidth = compact ? 56 : 64;
        out.width = compact ? 56 : labelShown ? 64 : 42;
        out.height = child ? 36 : labelShown ? 62 : 48;
        const double focus = motion ? motion->focused(key, isFocused) : (isFocused ? 1 : 0);
        out.opacity = slice.unavailable ? 0.4 : 0.92 + 0.08 * focus;
        return out;
    }
};

std::vector<RingViewModel::TextLine> mainBlock(const Reading& r) {
    using Line = RingViewModel::TextLine;
    std::vector<Line> lines;
    const bool turning = r.model.isTurning().get();
    if (r.focusedUnavailable()) {
        lines.push_back({r.focused->title, 13, true, false, 1, 98, 1});
        lines.push_back({*r.focused->unavailable, 9, false, false, 1, 96, 2});
    } else if (r.shownKnob) {
        const RingKnob& knob = *r.shownKnob;
        lines.push_back({RingViewModel::valueText(knob), turning ? 25.0 : 21.0, true, true, 1, 98, 1});
        const std::optional<std::string> detail = r.focused ? r.focused->detail : std::nullopt;
        const std::string title = r.focused ? r.focused->title : r.centerKnobTitle();
        lines.push_back({title + RingViewModel::unitLabel(knob, detail), 10, true, false, 1, 98, 1});
    } else if (r.focused) {
        if (r.environment.appearance.labels != RingLabelPosition::hidden) {
            lines.push_back({r.focused->title, 14, true, false, 1, 102, 2});
            if (r.focused->detail) lines.push_back({*r.focused->detail, 9, false, false, 0.8, 96, 1});
        }
    } else if (const auto group = r.openGroup();
               group && *group >= 0 && static_cast<std::size_t>(*group) < r.ring.slots().size()) {
        lines.push_back({r.ring.slots()[static_cast<std::size_t>(*group)].title, 11, true, false, 1, 98, 1});
    } else if (const auto& hub = r.model.hub().get()) {
        lines.push_back({hub->title, 12, true, false, 1, 98, 1});
        if (hub->subtitle) lines.push_back({*hub->subtitle, 9, false, false, 0.8, 92, 1});
    } else {
        lines.push_back({r.ring.name(), 12, true, false, 1, 98, 1});
    }
    return lines;
}

// A Ring shown small (on a stage in a window) would draw its hub's smaller lines too small to read. Each line is
// drawn at least this many points tall on screen, or at its full size when that is smaller, so the live Ring is
// drawn as it always is; a raised line may take the hub's whole width inside its padding, and still shrink to fit
// down to what it would have been.
constexpr double kLegibleHubText = 8;
constexpr double kHubTextWidth = 120 - 2 * 6;

void keepLegible(std::vector<RingViewModel::TextLine>& lines, double viewScale) {
    if (!(viewScale > 0) || viewScale >= 1) return;
    for (auto& line : lines) {
        const double least = std::min(line.size, kLegibleHubText) / viewScale;
        if (line.size >= least) continue;
        line.minimumScale *= line.size / least;
        line.size = least;
        line.maxWidth = std::max(line.maxWidth, kHubTextWidth);
    }
}

RingViewModel::Hub hubContent(const Reading& r) {
    RingViewModel::Hub hub;
    const RingFluid::Frame& f = r.frame;
    hub.offset = {0.55 * f.lean.width, 0.55 * f.lean.height};
    hub.tilt = f.hubTilt;
    hub.lines = mainBlock(r);
    if (r.shownValue() && r.motion) hub.valueRoll = r.motion->roll();
    const auto& appHub = r.model.hub().get();
    if (appHub && !appHub->fillsHub && !r.focused && !r.shownKnob && !r.openGroup())
        hub.icon = appHub->image ? appHub->image : r.environment.hubIcon;
    hub.lines.push_back({r.hint(), 8, false, true, 0.75, 98, 1});
    const auto next = r.model.nextRingName();
    if (next && !r.openGroup() && !r.focused && !r.state.is<State::Adjusting>())
        hub.lines.push_back({"⇥ " + text::uppercased(*next), 7, true, true, 0.6, 98, 1});
    keepLegible(hub.lines, r.environment.viewScale);

    if (appHub && appHub->fillsHub) {
        hub.artwork = appHub->image;
        hub.artworkPlaceholder = !appHub->image;
        const bool resting = r.selection.path.empty() && !r.selection.focused && !r.state.is<State::Adjusting>();
        hub.artworkVeil = resting ? 0.35 : 0.62;
        // A change of the shown selection eases the veil with the view's motion.
        if (r.motion) hub.artworkVeil = r.motion->hubVeil(hub.artworkVeil);
    }
    hub.arcAngle = f.arcAngle;
    hub.innerArcOpacity = f.glow;
    hub.outerArcOpacity = f.glow * f.flash;

    if (r.shownKnob && !r.focusedUnavailable() && !r.shownKnob->shortcuts() && r.shownKnob->unit() != "steps") {
        const RingKnob& knob = *r.shownKnob;
        const double span = knob.range().upper - knob.range().lower;
        RingViewModel::ValueArc arc;
        arc.fraction = std::isfinite(span) && span > 0
                           ? std::clamp((knob.value() - knob.range().lower) / span, 0.0, 1.0)
                           : 0.0;
        if (r.motion) arc.fraction = r.motion->arcFraction(arc.fraction);
        const bool turning = r.model.isTurning().get();
        arc.lineWidth = turning ? 3 : 2;
        arc.opacity = turning ? 0.8 : 0.5;
        arc.rotation = f.hubTilt - 90;
        hub.valueArc = arc;
    }
    return hub;
}

std::optional<RingViewModel::Marker> markerContent(const Reading& r) {
    if (!r.model.flickMarkerOffset()) return std::nullopt;
    const Point d = r.model.pointerPosition().get() - r.model.anchor();
    const double a = std::atan2(d.x, d.y);
    const double distance = std::hypot(d.x, d.y);
    const auto& config = RingPresentation::configuration();
    const double outer = config.outerRadius();
    const std::size_t n = r.frame.droplets.size();
    double reach = std::max(outer, outer + r.frame.rimAt(a) - 9);
    if (n >= 1) {
        reach = outer * kFanReachFactor;
        if (n >= 2) {
            const double spacing = RingResolverConfiguration::childDiameter * RingResolverConfiguration::childHoverScale +
                                   kMarkerGap;
            reach = std::max(reach, spacing / (2 * std::sin(config.fanAngle() / static_cast<double>(n) / 2)));
        }
    }
    RingViewModel::Marker m;
    m.reach = reach;
    const double radius = std::min(reach, distance);
    m.center = {std::sin(a) * radius, -std::cos(a) * radius};
    const bool focusedState = (r.state.is<State::Selecting>() || r.state.is<State::KnobPreview>() ||
                               r.state.is<State::Adjusting>()) &&
                              r.selection.focused;
    m.opacity = focusedState || r.state.is<State::Adjusting>() ? 1 : 0.3;
    return m;
}

std::string labelContent(const Reading& r) {
    std::string title = r.focused ? r.focused->title : "8 slices";
    std::string status = "Select a direction";
    if (r.focused && r.focused->unavailable)
        status = *r.focused->unavailable;
    else if (r.isKnobState()) {
        const RingKnob& knob = *r.state.knob();
        status = RingViewModel::valueText(knob) +
                 RingViewModel::unitLabel(knob, r.focused ? r.focused->detail : std::nullopt);
    } else if (r.focused && r.focused->detail)
        status = *r.focused->detail;
    return r.ring.name() + " Ring. " + title + ". " + status;
}

RingViewModel compose(const Reading& r);

} // namespace

Point RingViewModel::slotPosition(int slot, double radius) {
    const double angle = slot * std::numbers::pi / 4;
    return {std::sin(angle) * radius, -std::cos(angle) * radius};
}

std::string RingViewModel::valueText(const RingKnob& knob) {
    return knob.text(knob.value()) + (knob.unit() == "%" ? "%" : "");
}

std::string RingViewModel::unitLabel(const RingKnob& knob, const std::optional<std::string>& detail) {
    if (knob.shortcuts() || knob.unit() == "steps") return " · sent";
    if (detail) return " · " + *detail;
    if (knob.unit() == "%" && knob.value() < 0) return " · Sub-Zero";
    if (knob.unit().empty() || knob.unit() == "%" || knob.unit() == "s") return {};
    return " · " + knob.unit();
}

std::string RingViewModel::sliceKey(const std::string& id, bool child) { return (child ? "child/" : "slot/") + id; }

RingViewMotion::Targets RingViewModel::targets(const RingPresentation& model) {
    const Environment environment{};
    const Reading r(model, model.motion().frame(), environment, nullptr);
    const RingViewModel vm = compose(r);
    RingViewMotion::Targets targets;
    for (const Slice& slice : vm.slots) targets.slices[sliceKey(slice.id, false)] = {slice.lit, slice.focused};
    for (const Slice& slice : vm.fan) targets.slices[sliceKey(slice.id, true)] = {slice.lit, slice.focused};
    if (vm.hub.valueArc) targets.arcFraction = vm.hub.valueArc->fraction;
    targets.valueText = r.shownValue();
    if (vm.hub.artwork || vm.hub.artworkPlaceholder) targets.hubVeil = vm.hub.artworkVeil;
    return targets;
}

RingViewModel RingViewModel::make(const RingPresentation& model, const RingFluid::Frame& frame,
                                  const Environment& environment) {
    return compose(Reading(model, frame, environment, &model.motion().view()));
}

namespace {

RingViewModel compose(const Reading& r) {
    using Slice = RingViewModel::Slice;
    const RingFluid::Frame& frame = r.frame;
    const RingViewModel::Environment& environment = r.environment;
    RingViewModel vm;
    vm.scale = frame.scale;
    vm.lift = frame.lift;
    vm.opacity = frame.opacity;
    vm.lean = frame.lean;
    vm.style = environment.appearance.style;
    vm.palette = rgb(environment.appearance.palette);
    vm.rim = frame.rim;
    vm.aimAngle = frame.aimAngle;
    const Point lean{frame.lean.width, frame.lean.height};

    for (int i = 0; i < frame.pool; ++i) {
        RingFluidDroplet droplet{i, {0, 0}, 24, 0, 0, 0};
        if (static_cast<std::size_t>(i) < frame.droplets.size()) droplet = frame.droplets[static_cast<std::size_t>(i)];
        vm.droplets.push_back({droplet.center + lean, 1, droplet.opacity, droplet});
    }

    const auto& slots = r.ring.slots();
    for (std::size_t s = 0; s < slots.size() && s < 8; ++s) {
        const int i = static_cast<int>(s);
        const Point place = RingViewModel::slotPosition(i, kSlotRadius + frame.push[s]) + lean;
        const double reveal = unfolded(frame.reveal, i);
        if (vm.style == RingStyle::floatingPlates) vm.plates.push_back({place, frame.grow[s], reveal, std::nullopt});
        Slice slice = r.sliceIcon(slots[s], false, r.rootFocus == i);
        slice.center = place;
        slice.scale = frame.grow[s];
        // Beside an open Group the slot dims, eased by the view's motion.
        const double dimmed =
            r.motion ? r.motion->dimmed(i, frame.group) : RingViewMotion::dimmedBeside(frame.group, i);
        slice.opacity *= (1 - (1 - kDimmed) * dimmed) * reveal;
        vm.slots.push_back(std::move(slice));
    }

    const double glowRadius = kGlowRadius + 0.5 * frame.rimAt(frame.aimAngle);
    vm.glowCenter = Point{std::sin(frame.aimAngle) * glowRadius, -std::cos(frame.aimAngle) * glowRadius} + lean;
    vm.glowOpacity = frame.glow;

    if (frame.group) {
        const auto children = r.ring.slices({*frame.group});
        const bool inGroup = !r.selection.path.empty() && r.selection.path.front() == *frame.group;
        for (const RingFluidDroplet& droplet : frame.droplets) {
            if (droplet.index < 0 || static_cast<std::size_t>(droplet.index) >= children.size()) continue;
            Slice child = r.sliceIcon(children[static_cast<std::size_t>(droplet.index)], true,
                                      inGroup && r.selection.focused == droplet.index);
            child.center = droplet.center + lean;
            child.scale = droplet.diameter / RingResolverConfiguration::childDiameter;
            child.opacity *= droplet.opacity;
            vm.fan.push_back(std::move(child));
        }
    }

    vm.hub = hubContent(r);
    vm.marker = markerContent(r);
    vm.accessibilityLabel = labelContent(r);
    return vm;
}

} // namespace

} // namespace orvane
