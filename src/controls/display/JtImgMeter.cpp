/*
 * Picks one frame of an image strip from a feature's value and draws it. The base class owns the
 * whole paint cycle and asks the derived class only for a frame number, through currentFrame,
 * which reads the feature and passes the value to the public frameFor. The create functions check
 * the feature and image beforehand, so draw relies on a valid image and allows only the value
 * location to be null.
 */
#include "controls/display/JtImgMeter.h"

#include <cmath>
#include <new>

#include "controls/display/FeatureRead.h"
#include "params/JtFeature.h"
#include "shell/JtPlugin.h"
#include "skin/JtControlFactory.h"
#include "skin/JtResource.h"
#include "skin/JtSkinReporter.h"

namespace {

// Truncation toward zero for what fits an int32; NaN and anything beyond the range
// read as the most negative integer, which every caller turns into frame 0.
int32_t truncateToFrame(double value) {
    // Converting an out-of-range double to an integer is undefined, so the range is tested first.
    // The test is negated so that NaN, which fails both comparisons, is caught too.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

const JtImageResource* findImage(JtSkin* skin, const char* name) {
    return static_cast<const JtImageResource*>(
        JtControl::findResourceOfType(skin, name, JtImageResource::kTypeName));
}

}  // namespace

JtFrameMeter::JtFrameMeter(JtPlugin* plugin, const JtImageResource* image, const void* value)
    : JtControl(plugin), image_(image), value_(value) {}

void JtFrameMeter::reset() { markDirty(); }

void JtFrameMeter::prepare(JtSurface& surface) { takeSnapshot(surface); }

// Gives -1 for a strip without frames.
int32_t JtFrameMeter::lastFrameOfStrip() const { return image_->frameCount() - 1; }

void JtFrameMeter::draw(JtSurface& surface) {
    int32_t frame = 0;
    if (value_) {
        frame = currentFrame(value_);
    } else {
        // A strip without frames has no frame 0 either.
        const int32_t last = lastFrameOfStrip();
        if (frame > last) frame = last;
    }
    // lastFrame_ starts at -1, so frame 0 already counts as a change on the first draw.
    if (!beginPaint(surface, frame != lastFrame_)) return;
    image_->drawFrame(surface, frame);
    lastFrame_ = frame;
    endPaint();
}

JtImgMeter::JtImgMeter(JtPlugin* plugin, const JtImageResource* image, const void* value, double scale,
                       double offset)
    : JtFrameMeter(plugin, image, value), scale_(scale), offset_(offset) {}

JtControl* JtImgMeter::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    // The plugin is checked here because findFeature is called on it directly below.
    if (!JtControlFactory::hasArgumentCount(args, 4) || !plugin) return nullptr;
    // A feature without a value location is allowed: the meter then rests on frame 0.
    const JtFeature* feature = plugin->findFeature(args[0]);
    if (!feature) return jtRefuse("unknown feature \"%s\"", args[0]);
    if (!feature->hasType(JtFeature::kTypeLong))
        return jtRefuse("feature \"%s\" is a %s, not a %s", args[0], feature->typeName(),
                        JtFeature::kTypeLong);
    const double scale = parseRealArgument(args[1]);
    const double offset = parseRealArgument(args[2]);
    // Written as a negation so that a NaN scale is refused as well.
    if (!(scale > 0.0)) return jtRefuse("scale \"%s\" is not above 0", args[1]);
    const JtImageResource* image = findImage(skin, args[3]);
    if (!image) return nullptr;
    return new (std::nothrow) JtImgMeter(plugin, image, feature->value(), scale, offset);
}

int32_t JtImgMeter::frameFor(int32_t value) const {
    // With scale 1 and offset 1, -1 gives 0.5 and so frame 0, and 0 gives 1.5 and so frame 1. The
    // product is formed in double, so a large value cannot overflow an integer.
    const int32_t f = truncateToFrame(static_cast<double>(value) * scale_ + offset_ + 0.5);
    if (f < 0) return 0;
    const int32_t last = lastFrameOfStrip();
    return f > last ? last : f;
}

int32_t JtImgMeter::currentFrame(const void* value) const { return frameFor(jt::feature::readLong(value)); }

JtImgFracMeter::JtImgFracMeter(JtPlugin* plugin, const JtImageResource* image, const void* value)
    : JtFrameMeter(plugin, image, value) {}

JtControl* JtImgFracMeter::create(JtPlugin* plugin, JtSkin* skin, const JtArray<const char*>& args) {
    if (!JtControlFactory::hasArgumentCount(args, 2) || !plugin) return nullptr;
    const JtFeature* feature = plugin->findFeature(args[0]);
    if (!feature) return jtRefuse("unknown feature \"%s\"", args[0]);
    if (!feature->hasType(JtFeature::kTypeDouble))
        return jtRefuse("feature \"%s\" is a %s, not a %s", args[0], feature->typeName(),
                        JtFeature::kTypeDouble);
    const JtImageResource* image = findImage(skin, args[1]);
    if (!image) return nullptr;
    return new (std::nothrow) JtImgFracMeter(plugin, image, feature->value());
}

int32_t JtImgFracMeter::frameFor(double value) const {
    const int32_t last = lastFrameOfStrip();
    // Scaling by the last index keeps the last frame for full scale: with 11 frames, 0.55 gives
    // 5.5 and so frame 5, 0.99 gives frame 9 and 1.0 gives frame 10.
    const double product = static_cast<double>(last) * value;
    // A product too large for an integer (+inf included) still lies above every frame.
    if (product >= 2147483648.0) return last;
    const int32_t f = truncateToFrame(product);
    // NaN lands here as the most negative integer. An infinite value on a one-frame strip does
    // too, since 0 times infinity is NaN, and frame 0 is then the right one.
    if (f < 0) return 0;
    return f > last ? last : f;
}

int32_t JtImgFracMeter::currentFrame(const void* value) const {
    return frameFor(jt::feature::readDouble(value));
}
