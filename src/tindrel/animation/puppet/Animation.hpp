#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tindrel/animation/puppet/AnimationFrame.hpp"
#include "tindrel/animation/puppet/AnimationGuide.hpp"
#include "tindrel/animation/puppet/AnimationMarker.hpp"
#include "tindrel/animation/puppet/PuppetByteReader.hpp"

namespace tindrel::animation::puppet {

/// One named animation of a puppet: its frame count, loop range, markers, guides and one sparse
/// keyframe track per part, each track at its own index. Animations are static data shared by
/// every puppet that plays them; the only state that changes is each track's remembered lookup
/// position, which only shortens the next search, and the guides when a puppet moves them.
class Animation {
public:
    static constexpr int COMPONENT_INDEX_NONE = -1;
    static constexpr int MARKER_HOLD = AnimationMarker::MARKER_HOLD;
    static constexpr int MARKER_EVENT = AnimationMarker::MARKER_EVENT;

    /// A part's keyframes, in file order.
    struct Track {
        std::string componentKey;
        std::vector<AnimationFrame> frames;
        mutable std::size_t rememberedPosition = 0;
    };

    Animation() = default;
    /// Reads one animation record of that version ("tndAnimV1" or "tndAnimV2"); any other version
    /// reads nothing and gives the empty animation.
    Animation(const std::string& version, PuppetByteReader& bytes);
    /// Reads a u16 count and that many animation records of that version.
    static std::vector<std::shared_ptr<Animation>> loadAnimationsFromBytes(const std::string& version,
                                                                          PuppetByteReader& bytes);

    std::string name;
    int frameCount = 0;
    int loopStart = 0;
    int loopEnd = 0;
    /// Frame to marker; an empty entry (a marker text whose word is empty) never fires.
    std::map<int, std::optional<AnimationMarker>> markers;
    std::map<std::string, std::shared_ptr<AnimationGuide>> guides;
    std::unordered_map<std::string, int> componentNameIndices;
    std::vector<Track> framesForComponents;

    std::shared_ptr<AnimationGuide> getGuide(const std::string& guideName) const;
    /// The marker that acts on that frame, or null.
    const AnimationMarker* getMarkerAtFrame(int frame) const;
    int getComponentIndex(const std::string& componentKey) const;
    /// A key that has this index, or none.
    std::optional<std::string> getComponentName(int index) const;
    /// The keyframe in effect at the frame: the last one at or before it, or the first when all
    /// lie after it; null for a track without keyframes or an index without a track.
    const AnimationFrame* getFrameForComponentIndex(int frame, int index) const;
    const AnimationFrame* getFrameForComponentName(int frame, const std::string& componentKey) const;

private:
    void readMarkers(PuppetByteReader& bytes);
    void readGuides(PuppetByteReader& bytes);
    void readTracks(PuppetByteReader& bytes, bool withGuides);
};

} // namespace tindrel::animation::puppet
