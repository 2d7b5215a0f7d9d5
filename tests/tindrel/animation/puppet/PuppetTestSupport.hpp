#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PuppetWriter.hpp"
#include "tindrel/animation/puppet/PuppetByteReader.hpp"

namespace tindrel::animation::puppet::fixtures {

using Json = puppetwriter::Json;

/// A keyframe of the description form at a frame, shown, in a layer, at a translation.
inline Json keyframe(int frame, int layer = 0, double tx = 0, double ty = 0)
{
    return Json{{"frame", frame}, {"layer", layer}, {"matrix", {1, 0, 0, 1, tx, ty}}, {"colorMultiplier", 0xFFFFFFFFu}};
}

inline Json track(const std::string& key, std::vector<Json> keyframes)
{
    return Json{{"key", key}, {"keyframes", keyframes}};
}

inline Json animation(const std::string& name, int frameCount, std::vector<Json> tracks = {})
{
    return Json{{"name", name}, {"frameCount", frameCount}, {"tracks", tracks}};
}

inline Json animationSet(const std::string& key, std::vector<Json> animations, int version = 2)
{
    return Json{{"key", key}, {"version", version}, {"animations", animations}};
}

/// A reader over bytes the caller keeps alive.
inline PuppetByteReader readerOf(const std::vector<std::uint8_t>& bytes, const std::string& name = "test.anm")
{
    return PuppetByteReader(name, bytes);
}

} // namespace tindrel::animation::puppet::fixtures
