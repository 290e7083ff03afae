/*
 * Keeps rendered pictures of a Ring's parts so that later frames can copy pixels instead of
 * running the draw callbacks again. Slices, hubs and glows are drawn at the first miss, while
 * glass waits for a second request and may be reused across nearby swells. The shared counter
 * uses_ stamps these pictures, and a full store overwrites a slot by the oldest stamp. Returned
 * pointers lead into the stores, so a later call that draws or forgets may change or invalidate
 * them.
 */
#include "UI/Ring/RingViewCache.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {

template <typename Key>
RingViewCache::Kept<Key>* RingViewCache::KeptLooks<Key>::find(const Key& key) {
    const auto kept = std::find_if(looks.begin(), looks.end(), [&](const Kept<Key>& look) { return look.key == key; });
    return kept == looks.end() ? nullptr : &*kept;
}

// A reused slot still holds its old key and picture, so the caller must overwrite both. The count
// must be at least one, or there is no oldest look to return.
template <typename Key>
RingViewCache::Kept<Key>& RingViewCache::KeptLooks<Key>::slotFor(const Key& key) {
    if (Kept<Key>* same = find(key)) return *same;
    if (looks.size() < count) return looks.emplace_back();
    return *std::min_element(looks.begin(), looks.end(),
                             [](const Kept<Key>& a, const Kept<Key>& b) { return a.lastUse < b.lastUse; });
}

bool operator==(const RingViewCache::GlassKey& a, const RingViewCache::GlassKey& b) {
    // The tolerance lets a slowly bending rim keep matching one picture. A served picture keeps
    // the key it was drawn with, so drift is measured from that rim and not from the previous
    // frame's.
    const auto sameRim = std::equal(a.rim.begin(), a.rim.end(), b.rim.begin(), [](double x, double y) {
        return std::abs(x - y) <= RingViewCache::GlassKey::rimTolerance;
    });
    return a.style == b.style && sameRim && a.lean == b.lean && a.hubOffset == b.hubOffset && a.plates == b.plates &&
           a.environment == b.environment && a.pixelScale == b.pixelScale && a.frost == b.frost &&
           a.frostArea == b.frostArea && a.pixelPhase == b.pixelPhase && a.frostLeftOut == b.frostLeftOut;
}

RingViewCache::Kept<RingViewCache::GlassKey>& RingViewCache::glassSlotFor(const GlassKey& key) {
    if (Kept<GlassKey>* same = glasses_.find(key)) return *same;
    if (glasses_.looks.size() < glasses_.count) return glasses_.looks.emplace_back();
    // Bent rims give way first, so a run of them cannot push out a plain rim's glass. Only when
    // all the kept glasses are plain does the oldest of those go.
    Kept<GlassKey>* oldest = nullptr;
    for (Kept<GlassKey>& kept : glasses_.looks) {
        if (!kept.key.isPlainRim() && (!oldest || kept.lastUse < oldest->lastUse)) oldest = &kept;
    }
    return oldest ? *oldest : glasses_.slotFor(key);
}

// Returns null when no kept picture serves and the key is not among the last two distinct ones
// asked for, so a rim that changes every frame is not rendered into a picture it would never
// reuse. With a picture drawn at swell 0.04 and a reach that covers 0.05, the first request at
// 0.05 gets the old picture, the second redraws at 0.05, and the third finds an exact match.
const RingViewCache::Picture* RingViewCache::glass(const GlassKey& key, double swell, const QRectF& area,
                                                   const Draw& draw) {
    const auto last = std::find_if(asked_.begin(), asked_.end(), [&](const Asked& a) { return a.key == key; });
    const bool askedBefore = last != asked_.end();
    const bool swellAskedBefore = askedBefore && last->swell == swell;
    if (askedBefore) {
        // Erasing and appending again keeps the list in order of request, so the front is the one
        // to drop. The old swell had to be read before this, as the erase ends the iterator's use.
        asked_.erase(last);
    } else if (asked_.size() == 2) {
        asked_.erase(asked_.begin());
    }
    asked_.push_back({key, swell});
    ++uses_;
    if (Kept<GlassKey>* kept = glasses_.find(key)) {
        // Only a swelling rim takes a picture of another swell: a glass at rest (unswollen, or asked for at the
        // same swell twice in a row) is drawn anew at its own, so the frame the Ring rests on is exact.
        const bool swelling = std::abs(swell) > 1e-3 && !swellAskedBefore;
        const bool serves = kept->picture.swell == swell ||
                            (swelling && std::abs(kept->picture.swell - swell) <= swellReach);
        if (serves) {
            kept->lastUse = uses_;
            ++glassServed_;
            return &kept->picture;
        }
    }
    if (!askedBefore) return nullptr;
    ++glassServed_;
    return &drawGlass(key, swell, area, draw);
}

// Draws without waiting for a second request and leaves the request history alone. Only an exactly
// equal swell counts as kept here, not one within reach.
void RingViewCache::keepGlass(const GlassKey& key, double swell, const QRectF& area, const Draw& draw) {
    if (const Kept<GlassKey>* kept = glasses_.find(key); kept && kept->picture.swell == swell) return;
    ++uses_;
    drawGlass(key, swell, area, draw);
}

// Callers advance uses_ first, so the new picture carries the latest stamp. A key has one picture,
// so a new swell replaces the old one.
RingViewCache::Picture& RingViewCache::drawGlass(const GlassKey& key, double swell, const QRectF& area,
                                                 const Draw& draw) {
    Kept<GlassKey>& kept = glassSlotFor(key);
    kept.key = key;
    kept.lastUse = uses_;
    kept.picture.swell = swell;
    render(kept.picture, pixelAligned(area, key.pixelScale, key.pixelPhase), key.pixelScale, draw);
    return kept.picture;
}

void RingViewCache::forgetFrostedGlass() {
    const auto frosted = [](const auto& entry) { return entry.key.frost != 0; };
    std::erase_if(glasses_.looks, frosted);
    std::erase_if(asked_, frosted);
}

void RingViewCache::forgetPictures() {
    asked_.clear();
    glasses_.looks.clear();
    slices_.clear();
    hubs_.looks.clear();
    glows_.looks.clear();
    artwork_.reset();
}

// The area callback runs only on a miss. A change of area alone does not redraw a kept picture, so
// the key must differ whenever the area does.
template <typename Key>
RingViewCache::Picture& RingViewCache::look(KeptLooks<Key>& looks, Key key, const std::function<QRectF()>& area,
                                           const Draw& draw) {
    ++uses_;
    Kept<Key>* kept = looks.find(key);
    if (!kept) {
        kept = &looks.slotFor(key);
        kept->key = std::move(key);
        render(kept->picture, area(), kept->key.pixelScale, draw);
    }
    kept->lastUse = uses_;
    return kept->picture;
}

const QImage* RingViewCache::slice(const std::string& id, SliceKey key, const QRectF& area, const Draw& draw) {
    // Two looks per id: a third key overwrites the one used longer ago.
    KeptLooks<SliceKey>& looks = slices_.try_emplace(id, KeptLooks<SliceKey>{2, {}}).first->second;
    return &look(looks, std::move(key), [&] { return area; }, draw).image;
}

const RingViewCache::Picture* RingViewCache::hub(HubKey key, const std::function<QRectF()>& area,
                                                 const Draw& draw) {
    // Copied out because the key is moved away before the area callback runs.
    const double pixelScale = key.pixelScale;
    return &look(hubs_, std::move(key), [&] { return pixelAligned(area(), pixelScale); }, draw);
}

const QImage* RingViewCache::glow(GlowKey key, const QRectF& area, const Draw& draw) {
    return &look(glows_, key, [&] { return area; }, draw).image;
}

const QImage& RingViewCache::artwork(const std::shared_ptr<const PixelImage>& artwork, int pixels,
                                    const std::function<QImage()>& make) {
    // The cover is held weakly, so the cache does not keep it alive.
    if (!artwork_ || artwork_->cover.lock() != artwork || artwork_->pixels != pixels) {
        artwork_ = KeptArtwork{artwork, pixels, make()};
        ++drawCount_;
    }
    return artwork_->image;
}

void RingViewCache::render(Picture& picture, const QRectF& area, double pixelScale, const Draw& draw) {
    // The small subtraction absorbs rounding error: 100 points at scale 1.1 give
    // 110.00000000000001, which would otherwise round up to 111 pixels.
    const QSize pixels(static_cast<int>(std::ceil(area.width() * pixelScale - 1e-6)),
                       static_cast<int>(std::ceil(area.height() * pixelScale - 1e-6)));
    if (picture.image.size() != pixels) picture.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    picture.area = area;
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelScale, pixelScale);
    painter.translate(-area.topLeft());
    draw(painter);
    painter.end();
    ++drawCount_;
}

// Grows the area outwards until its edges fall on whole device pixels. At scale 2 and phase 0.25,
// a left edge of 10.3 becomes 9.875, since 9.875 * 2 + 0.25 is exactly 20.
QRectF RingViewCache::pixelAligned(const QRectF& area, double pixelScale, QPointF phase) {
    const double left = (std::floor(area.left() * pixelScale + phase.x()) - phase.x()) / pixelScale;
    const double top = (std::floor(area.top() * pixelScale + phase.y()) - phase.y()) / pixelScale;
    const double right = (std::ceil(area.right() * pixelScale + phase.x()) - phase.x()) / pixelScale;
    const double bottom = (std::ceil(area.bottom() * pixelScale + phase.y()) - phase.y()) / pixelScale;
    return {left, top, right - left, bottom - top};
}

void RingViewCache::drawPicture(QPainter& painter, const QImage& picture, QPointF topLeft, double pixelScale) {
    painter.save();
    const QTransform device = painter.deviceTransform();
    if (device.type() <= QTransform::TxScale && std::abs(device.m11() - pixelScale) < 1e-6 &&
        std::abs(device.m22() - pixelScale) < 1e-6) {
        // The picture's pixels are the device's: copied to the nearest whole pixel rather than resampled.
        const QPointF origin = device.map(topLeft);
        // Qt applies the left factor first, so this is the part of the device transform that
        // follows the world transform. Cancelling it below leaves a plain whole-pixel shift.
        const QTransform beyondWorld = painter.worldTransform().inverted() * device;
        painter.setWorldTransform(QTransform::fromTranslate(std::round(origin.x()), std::round(origin.y())) *
                                  beyondWorld.inverted());
        painter.drawImage(QPointF(0, 0), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(topLeft, QSizeF(picture.width() / pixelScale, picture.height() / pixelScale)),
                          picture);
    }
    painter.restore();
}

} // namespace orvane
