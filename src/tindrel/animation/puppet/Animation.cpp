/*
 * Builds puppet animations from a binary stream and then answers marker, guide, component and
 * keyframe lookups on them. The stream is read strictly in order: name, frame count and loop
 * range, markers, guides (second format only), then tracks. Guides have to precede tracks because
 * each keyframe resolves its guide name to a shared guide while it is being read. Component
 * lookups go from key to track index to keyframe, and each track remembers where its last search
 * ended, so even the const lookups write to it.
 */
#include "tindrel/animation/puppet/Animation.hpp"

#include <fmt/format.h>

#include "tindrel/animation/puppet/AnimationSet.hpp"

namespace tindrel::animation::puppet {

namespace {

constexpr std::uint16_t UNSET_LOOP = 0xFFFF;
// The smallest records each count can stand for, to refuse counts the remaining bytes cannot hold.
constexpr std::size_t MIN_ANIMATION_BYTES_V1 = 11;
// Two bytes more than the first format, for the guide count. The 11 are four 16-bit fields (name
// length, frame count, loop start, loop end), a marker count byte and a 16-bit track count.
constexpr std::size_t MIN_ANIMATION_BYTES_V2 = 13;
constexpr std::size_t MIN_MARKER_BYTES = 4;
constexpr std::size_t MIN_GUIDE_BYTES = 23;
constexpr std::size_t MIN_TRACK_BYTES = 4;
constexpr std::size_t KEYFRAME_BYTES_V1 = 39;
// The fixed 39 bytes plus the length of a guide name that may be empty. These minimums must follow
// any change to the fields read below.
constexpr std::size_t MIN_KEYFRAME_BYTES_V2 = 41;

// Assembles the colour from single bytes, highest first, so 80 FF 00 10 becomes 0x80FF0010.
std::uint32_t readArgb(PuppetByteReader& bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | bytes.readUnsignedByte();
    return value;
}

} // namespace

Animation::Animation(const std::string& version, PuppetByteReader& bytes)
{
    const bool v1 = version == AnimationSet::BINARY_ANIMATION_FORMAT_V1;
    const bool v2 = version == AnimationSet::BINARY_ANIMATION_FORMAT_V2;
    // An unknown version consumes no bytes and leaves the animation at its defaults.
    if (!v1 && !v2)
        return;
    name = bytes.readText();
    frameCount = bytes.readUnsignedShort();
    const std::uint16_t start = bytes.readUnsignedShort();
    const std::uint16_t end = bytes.readUnsignedShort();
    // An unset loop covers the whole animation: with 30 frames it runs from 0 to 29.
    loopStart = start == UNSET_LOOP ? 0 : start;
    loopEnd = end == UNSET_LOOP ? frameCount - 1 : end;
    readMarkers(bytes);
    if (v2)
        readGuides(bytes);
    readTracks(bytes, v2);
}

std::vector<std::shared_ptr<Animation>> Animation::loadAnimationsFromBytes(const std::string& version,
                                                                           PuppetByteReader& bytes)
{
    const std::uint16_t count = bytes.readUnsignedShort();
    const bool known =
        version == AnimationSet::BINARY_ANIMATION_FORMAT_V1 || version == AnimationSet::BINARY_ANIMATION_FORMAT_V2;
    // Checked before the reserve, so a corrupt count is refused before memory is set aside for it.
    // An unknown version skips this, as its animations read nothing.
    if (known)
        bytes.requireRoomFor(count,
                             version == AnimationSet::BINARY_ANIMATION_FORMAT_V1 ? MIN_ANIMATION_BYTES_V1
                                                                                 : MIN_ANIMATION_BYTES_V2,
                             "animations");
    std::vector<std::shared_ptr<Animation>> animations;
    animations.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i)
        animations.push_back(std::make_shared<Animation>(version, bytes));
    return animations;
}

void Animation::readMarkers(PuppetByteReader& bytes)
{
    const std::uint8_t count = bytes.readUnsignedByte();
    bytes.requireRoomFor(count, MIN_MARKER_BYTES, "markers");
    for (std::uint8_t i = 0; i < count; ++i) {
        const int frame = bytes.readUnsignedShort();
        // A second marker on the same frame replaces the first. The stored value may be empty,
        // which getMarkerAtFrame reports as null.
        markers[frame] = AnimationMarker::fromText(bytes.readText());
    }
}

void Animation::readGuides(PuppetByteReader& bytes)
{
    const std::uint16_t count = bytes.readUnsignedShort();
    bytes.requireRoomFor(count, MIN_GUIDE_BYTES, "guides");
    for (std::uint16_t i = 0; i < count; ++i) {
        std::string guideName = bytes.readText();
        const double sx = bytes.readFloat(), sy = bytes.readFloat();
        const double ex = bytes.readFloat(), ey = bytes.readFloat();
        auto guide = std::make_shared<AnimationGuide>(AnimationGuide::Point{sx, sy}, AnimationGuide::Point{ex, ey});
        guide->maintainObjectTranslationX = bytes.readBoolean();
        guide->maintainObjectTranslationY = bytes.readBoolean();
        guide->maintainObjectScaleX = bytes.readBoolean();
        guide->maintainObjectScaleY = bytes.readBoolean();
        guide->maintainObjectRotation = bytes.readBoolean();
        // A repeated name keeps the last guide, and every keyframe using that name gets it, since
        // tracks are read afterwards.
        guides[std::move(guideName)] = std::move(guide);
    }
}

void Animation::readTracks(PuppetByteReader& bytes, bool withGuides)
{
    const std::uint16_t count = bytes.readUnsignedShort();
    bytes.requireRoomFor(count, MIN_TRACK_BYTES, "tracks");
    framesForComponents.resize(count);
    for (std::uint16_t index = 0; index < count; ++index) {
        Track& track = framesForComponents[index];
        track.componentKey = bytes.readText();
        // When a key repeats, it leads to the later track; the earlier one stays reachable by
        // index only.
        componentNameIndices[track.componentKey] = index;
        const std::uint16_t keyframes = bytes.readUnsignedShort();
        bytes.requireRoomFor(keyframes, withGuides ? MIN_KEYFRAME_BYTES_V2 : KEYFRAME_BYTES_V1, "keyframes");
        track.frames.resize(keyframes);
        for (AnimationFrame& frame : track.frames) {
            frame.frameIndex = bytes.readUnsignedShort();
            frame.layer = bytes.readUnsignedShort();
            frame.hidden = bytes.readBoolean();
            frame.matrix.a = bytes.readFloat();
            frame.matrix.b = bytes.readFloat();
            frame.matrix.c = bytes.readFloat();
            frame.matrix.d = bytes.readFloat();
            frame.matrix.tx = bytes.readFloat();
            frame.matrix.ty = bytes.readFloat();
            frame.colorMultiplier = readArgb(bytes);
            frame.colorOffset = readArgb(bytes);
            frame.userData = bytes.readUnsignedShort();
            frame.hasUserData = true;
            if (withGuides) {
                const std::string guideName = bytes.readText();
                // An empty name means the keyframe has no guide; a name not in the table also
                // leaves it null.
                if (!guideName.empty())
                    frame.guide = getGuide(guideName);
            }
        }
    }
}

std::shared_ptr<AnimationGuide> Animation::getGuide(const std::string& guideName) const
{
    const auto it = guides.find(guideName);
    return it == guides.end() ? nullptr : it->second;
}

const AnimationMarker* Animation::getMarkerAtFrame(int frame) const
{
    const auto it = markers.find(frame);
    return it == markers.end() || !it->second ? nullptr : &*it->second;
}

int Animation::getComponentIndex(const std::string& componentKey) const
{
    const auto it = componentNameIndices.find(componentKey);
    return it == componentNameIndices.end() ? COMPONENT_INDEX_NONE : it->second;
}

// Searches the key table backwards by value, so an index whose key was taken over by a later track
// yields nothing.
std::optional<std::string> Animation::getComponentName(int index) const
{
    for (const auto& [key, trackIndex] : componentNameIndices)
        if (trackIndex == index)
            return key;
    return std::nullopt;
}

// Returns the keyframe in force at a frame: the exact one, or else the last before it. Relies on
// keyframes being in ascending frame order. With keyframes at 0, 5 and 10, frame 7 gives the one
// at 5, and frame 12 the one at 10. The pointer refers into the track's own storage.
const AnimationFrame* Animation::getFrameForComponentIndex(int frame, int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= framesForComponents.size())
        return nullptr;
    const Track& track = framesForComponents[static_cast<std::size_t>(index)];
    const std::vector<AnimationFrame>& frames = track.frames;
    if (frames.empty())
        return nullptr;
    // Rewinds the search; the first keyframe is returned even if it starts after frame 0.
    if (frame == 0) {
        track.rememberedPosition = 0;
        return &frames[0];
    }
    std::size_t position = track.rememberedPosition < frames.size() ? track.rememberedPosition : 0;
    if (frames[position].frameIndex == frame)
        return &frames[position];
    // Playing forwards continues from the remembered keyframe, so it usually steps little; going
    // backwards restarts at the beginning.
    std::size_t i = frames[position].frameIndex < frame ? position + 1 : 0;
    while (i < frames.size() && frames[i].frameIndex < frame)
        ++i;
    if (i < frames.size() && frames[i].frameIndex == frame)
        position = i;
    else
        position = i > 0 ? i - 1 : 0;
    // Without an exact match, i is one past the wanted keyframe; at 0 the frame lies before the
    // first keyframe, which is then used.
    track.rememberedPosition = position;
    return &frames[position];
}

const AnimationFrame* Animation::getFrameForComponentName(int frame, const std::string& componentKey) const
{
    const int index = getComponentIndex(componentKey);
    return index == COMPONENT_INDEX_NONE ? nullptr : getFrameForComponentIndex(frame, index);
}

} // namespace tindrel::animation::puppet
