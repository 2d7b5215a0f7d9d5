#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

namespace puppetwriter {

using Json = nlohmann::ordered_json;

/// Bad puppet descriptions: the text says which member is wrong.
class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes the three puppet file kinds from a readable description, and describes what a puppet
/// file holds in the same form. A description is JSON:
///
///   { "animationSets": [SET...], "componentMaps": [MAP...], "puppets": [PUPPET...] }
///   SET:     { "file": "robot.anm" (optional), "key": K, "version": 1|2, "animations": [ANIMATION...] }
///   ANIMATION: { "name", "frameCount", "loopStart" and "loopEnd" (65535 or absent: the whole
///            animation), "markers": [{"frame", "text"}], "guides" (version 2): [{"name",
///            "start": [x, y], "end": [x, y], "maintainTranslationX", "maintainTranslationY",
///            "maintainScaleX", "maintainScaleY", "maintainRotation"}], "tracks": [{"key",
///            "keyframes": [KEYFRAME...]}] }
///   KEYFRAME: { "frame", "layer", "hidden", "matrix": [a, b, c, d, tx, ty], "colorMultiplier"
///            and "colorOffset" (ARGB numbers), "userData", "guide" (version 2, "" for none) }
///   MAP:     { "file" (optional), "key", "requiredFiles": [path...], "definitions": [{"name",
///            "kind": "sprite" | "slave" | "pixel" | "tint" | "container", and by kind "texture"
///            with "offset": [x, y], "puppet", or "color" (ARGB) with "scale"}],
///            "entries": {componentKey: definitionName} }
///   PUPPET:  { "file", "items": [set or map key...] }
///
/// Members left out take the defaults of a fresh record (0, false, identity, "").
class PuppetWriter {
public:
    static std::vector<std::uint8_t> writeAnimationSet(const Json& set);
    static std::vector<std::uint8_t> writeComponentMap(const Json& map);
    /// The items in order, each set followed by its unused flag byte.
    static std::vector<std::uint8_t> writePuppetFile(const std::vector<Json>& items);

    /// Writes every file the description names into the folder; returns the paths written.
    static std::vector<std::filesystem::path> writeFiles(const Json& description, const std::filesystem::path& folder);

    /// What a puppet file holds (chosen by the name's extension), in the description's form:
    /// {"animationSets": [...], "componentMaps": [...]} in file order. Throws the readers' errors.
    static Json describeFile(const std::string& name, std::span<const std::uint8_t> bytes);
};

} // namespace puppetwriter
