/*
 * Converts between JSON descriptions and the binary puppet formats, in both directions. On the way
 * out, the write functions check each value and append it to a `Bytes` buffer in file order; on
 * the way back, library readers parse the bytes and the describe functions rebuild JSON with the
 * same member names. The layout has no field names or offsets, so order and width are the format,
 * and a change to a writer needs its match in the reading side. A set's version decides whether
 * guides are present, and writer and describer must agree on that. Bad descriptions end in a
 * DescriptionError.
 */
#include "PuppetWriter.hpp"

#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

#include "tindrel/animation/puppet/AnimationComponentMap.hpp"
#include "tindrel/animation/puppet/AnimationSet.hpp"
#include "tindrel/animation/puppet/PuppetByteReader.hpp"

namespace puppetwriter {

namespace {

using namespace tindrel::animation::puppet;

// A growing buffer that stores numbers high byte first. The integer methods take 64 bits and keep
// just the low ones that fit, without complaint, so range checks belong to the callers, which use
// `whole` and `count` for them.
class Bytes {
public:
    void u8(std::uint64_t value) { _out.push_back(static_cast<std::uint8_t>(value)); }
    // Writes 0x1234 as 12 34; the cast in `u8` drops the higher bits.
    void u16(std::uint64_t value)
    {
        u8(value >> 8);
        u8(value);
    }
    // The lower half is passed on uncut, since the bytes are masked off one by one in `u8`.
    void u32(std::uint64_t value)
    {
        u16(value >> 16);
        u16(value);
    }
    // Narrows to single precision, then copies the bit pattern into an integer so that it gets the
    // same byte order as the other numbers: 1.0 is 0x3F800000 and becomes 3F 80 00 00.
    void f32(double value)
    {
        const float f = static_cast<float>(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    void boolean(bool value) { u8(value ? 1 : 0); }
    // Writes a two-byte length and then the bytes, with no terminator: "ab" becomes 00 02 61 62.
    // The length counts bytes, not characters, so accented text reaches the limit sooner.
    void text(const std::string& value)
    {
        if (value.size() > 0xFFFF)
            throw DescriptionError("a text is longer than 65535 bytes: " + value.substr(0, 40));
        u16(value.size());
        _out.insert(_out.end(), value.begin(), value.end());
    }
    // Gives a mutable reference so that a finished buffer can be moved out instead of copied.
    std::vector<std::uint8_t>& out() { return _out; }

private:
    std::vector<std::uint8_t> _out;
};

// Reads an optional member, treating null like an absent one. The JSON library converts freely
// between number types, which would cut 1.5 to 1, so integers bound for a fixed-width field go
// through `whole` instead.
template <class T>
T member(const Json& object, const char* name, T fallback)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return fallback;
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        // Turns the library's exception into the error type used for bad descriptions, with the
        // member's name and value.
        throw DescriptionError(std::string("member \"") + name + "\" has the wrong type: " + it->dump());
    }
}

// Extends the location used in error messages; an empty path adds no leading dot.
std::string at(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "." + name;
}

// Names a list item: from an empty path, "animationSets" and 1 give "animationSets[1]", and
// nesting leads to "animationSets[1].animations[0].tracks[2]".
std::string at(const std::string& path, const char* list, std::size_t index)
{
    return at(path, list) + "[" + std::to_string(index) + "]";
}

/// A whole number that the file's field of type T holds; anything else (a fraction, a negative
/// number, one past the field's largest value) is refused with the member's path and value
/// instead of being cut to the field.
template <class T>
T whole(const Json& object, const char* name, T fallback, const std::string& path)
{
    // The fallback is returned unchecked, as it already has the field's type.
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return fallback;
    constexpr std::uint64_t largest = std::numeric_limits<T>::max();
    // The library stores whole numbers as signed or unsigned, so both forms are tested, and the
    // sign is settled before the cast to unsigned. For a 16-bit field 65535 passes, while 65536,
    // -1 and 3.0 (stored as a float) are refused.
    const bool fits = (it->is_number_unsigned() && it->template get<std::uint64_t>() <= largest) ||
                      (it->is_number_integer() && it->template get<std::int64_t>() >= 0 &&
                       static_cast<std::uint64_t>(it->template get<std::int64_t>()) <= largest);
    if (!fits)
        throw DescriptionError(at(path, name) + " must be a whole number from 0 to " + std::to_string(largest) + ": " +
                               it->dump());
    return static_cast<T>(it->template get<std::uint64_t>());
}

// Gives the length to write ahead of a list. The limit has to match the width of the count field,
// 255 for `u8` and 0xFFFF for `u16`; otherwise a cut count would be followed by more items than it
// announces.
std::uint64_t count(const Json& object, const char* name, std::uint64_t limit)
{
    const auto it = object.find(name);
    // An absent list counts as 0 and so does null, in step with `list`, whose result then has
    // nothing to loop over.
    const std::uint64_t size = it == object.end() ? 0 : it->size();
    if (size > limit)
        throw DescriptionError(std::string("too many ") + name + ": " + std::to_string(size));
    return size;
}

// Returns a reference into `object`, which must stay alive while it is used.
const Json& list(const Json& object, const char* name)
{
    // Static, so that the reference returned for an absent list stays valid after the call.
    static const Json empty = Json::array();
    const auto it = object.find(name);
    return it == object.end() ? empty : *it;
}

// Maps the description's version number to the text stored in the file; a set that names none gets
// version 2.
std::string versionText(const Json& set)
{
    const int version = member<int>(set, "version", 2);
    if (version == 1)
        return AnimationSet::BINARY_ANIMATION_FORMAT_V1;
    if (version == 2)
        return AnimationSet::BINARY_ANIMATION_FORMAT_V2;
    throw DescriptionError("animation set version must be 1 or 2: " + std::to_string(version));
}

// Appends one animation: name, frame numbers, markers, guides (version 2 only), then tracks with
// their keyframes. `path` is the animation's place in the description and serves the error
// messages alone.
void writeAnimation(Bytes& out, const Json& animation, bool v2, const std::string& path)
{
    out.text(member<std::string>(animation, "name", ""));
    out.u16(whole<std::uint16_t>(animation, "frameCount", 0, path));
    // An absent loop bound is written as 0xFFFF, the largest value the field holds.
    out.u16(whole<std::uint16_t>(animation, "loopStart", 0xFFFF, path));
    out.u16(whole<std::uint16_t>(animation, "loopEnd", 0xFFFF, path));
    out.u8(count(animation, "markers", 255));
    const Json& markers = list(animation, "markers");
    for (std::size_t m = 0; m < markers.size(); ++m) {
        const Json& marker = markers[m];
        out.u16(whole<std::uint16_t>(marker, "frame", 0, at(path, "markers", m)));
        out.text(member<std::string>(marker, "text", ""));
    }
    // Version 1 has no guide section, not even a zero count, so guides in a version 1 description
    // are passed over without an error.
    if (v2) {
        out.u16(count(animation, "guides", 0xFFFF));
        for (const Json& guide : list(animation, "guides")) {
            out.text(member<std::string>(guide, "name", ""));
            const auto start = member<std::vector<double>>(guide, "start", {0, 0});
            const auto end = member<std::vector<double>>(guide, "end", {0, 0});
            if (start.size() != 2 || end.size() != 2)
                throw DescriptionError("a guide's start and end are [x, y]");
            out.f32(start[0]);
            out.f32(start[1]);
            out.f32(end[0]);
            out.f32(end[1]);
            // The defaults differ: the two translation flags are off when absent, while scale and
            // rotation are on.
            out.boolean(member<bool>(guide, "maintainTranslationX", false));
            out.boolean(member<bool>(guide, "maintainTranslationY", false));
            out.boolean(member<bool>(guide, "maintainScaleX", true));
            out.boolean(member<bool>(guide, "maintainScaleY", true));
            out.boolean(member<bool>(guide, "maintainRotation", true));
        }
    }
    out.u16(count(animation, "tracks", 0xFFFF));
    const Json& tracks = list(animation, "tracks");
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Json& track = tracks[t];
        out.text(member<std::string>(track, "key", ""));
        out.u16(count(track, "keyframes", 0xFFFF));
        const Json& keyframes = list(track, "keyframes");
        // Declared inside the track loop, so the order check starts afresh for each track. It is
        // empty rather than 0 at first, which lets the first keyframe sit on frame 0. Frames 0, 5,
        // 9 pass; 0, 5, 5 are refused.
        std::optional<std::uint16_t> previousFrame;
        for (std::size_t k = 0; k < keyframes.size(); ++k) {
            const Json& keyframe = keyframes[k];
            const std::string keyframePath = at(at(path, "tracks", t), "keyframes", k);
            const auto frame = whole<std::uint16_t>(keyframe, "frame", 0, keyframePath);
            // The player looks a frame's keyframe up in a track in ascending frame order.
            if (previousFrame && frame <= *previousFrame)
                throw DescriptionError(at(keyframePath, "frame") + " must come after the keyframe before it (frame " +
                                       std::to_string(*previousFrame) + "): " + std::to_string(frame));
            previousFrame = frame;
            out.u16(frame);
            out.u16(whole<std::uint16_t>(keyframe, "layer", 0, keyframePath));
            out.boolean(member<bool>(keyframe, "hidden", false));
            // The default is the identity matrix: no scaling, rotation or shift.
            const auto matrix = member<std::vector<double>>(keyframe, "matrix", {1, 0, 0, 1, 0, 0});
            if (matrix.size() != 6)
                throw DescriptionError("a keyframe's matrix is [a, b, c, d, tx, ty]");
            for (double value : matrix)
                out.f32(value);
            // The default sets all 32 bits, whereas the offset below defaults to 0.
            out.u32(whole<std::uint32_t>(keyframe, "colorMultiplier", 0xFFFFFFFF, keyframePath));
            out.u32(whole<std::uint32_t>(keyframe, "colorOffset", 0, keyframePath));
            out.u16(whole<std::uint16_t>(keyframe, "userData", 0, keyframePath));
            // Version 2 stores this text for each keyframe, with a zero length when no guide is
            // named; version 1 has no such field. The condition must stay in step with the guide
            // section above.
            if (v2)
                out.text(member<std::string>(keyframe, "guide", ""));
        }
    }
}

// Appends a set: a zero byte, the version text, the key and the animations. `writeMap` opens the
// same way, which lets `peekVersion` tell the two apart in a puppet file.
void writeSet(Bytes& out, const Json& set, const std::string& path = "")
{
    // The same text is written to the file and compared below to choose the animation layout, so
    // the two cannot disagree.
    const std::string version = versionText(set);
    out.u8(0);
    out.text(version);
    out.text(member<std::string>(set, "key", ""));
    out.u16(count(set, "animations", 0xFFFF));
    const Json& animations = list(set, "animations");
    for (std::size_t i = 0; i < animations.size(); ++i)
        writeAnimation(out, animations[i], version == AnimationSet::BINARY_ANIMATION_FORMAT_V2,
                       at(path, "animations", i));
}

// The enumerator's number goes into the file, so the numbering of ComponentClass is part of the
// format. These kind names must also match the ones `describeMap` gives.
std::uint8_t kindCode(const std::string& kind)
{
    static const std::map<std::string, ComponentClass> kinds = {{"sprite", ComponentClass::Sprite},
                                                                {"slave", ComponentClass::SlavePuppet},
                                                                {"pixel", ComponentClass::Pixel},
                                                                {"tint", ComponentClass::ScreenTint},
                                                                {"container", ComponentClass::Container}};
    const auto it = kinds.find(kind);
    if (it == kinds.end())
        throw DescriptionError("unknown part kind: " + kind);
    return static_cast<std::uint8_t>(it->second);
}

// Appends a component map: header, key, required files, definitions, then the entries that tie
// component keys to definition names.
void writeMap(Bytes& out, const Json& map, const std::string& path = "")
{
    out.u8(0);
    out.text(AnimationComponentMap::BINARY_COMPONENT_MAP_FORMAT_V1);
    out.text(member<std::string>(map, "key", ""));
    // One byte holds this count, hence the limit of 255; definitions and entries have two.
    out.u8(count(map, "requiredFiles", 255));
    for (const Json& file : list(map, "requiredFiles"))
        out.text(file.get<std::string>());
    out.u16(count(map, "definitions", 0xFFFF));
    const Json& definitions = list(map, "definitions");
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const Json& definition = definitions[i];
        out.text(member<std::string>(definition, "name", ""));
        const std::uint8_t code = kindCode(member<std::string>(definition, "kind", "container"));
        out.u8(code);
        // What follows the kind byte depends on the kind. `kindCode` has already refused unknown
        // names, so the five cases cover each code that arrives here.
        switch (static_cast<ComponentClass>(code)) {
        case ComponentClass::Sprite: {
            out.text(member<std::string>(definition, "texture", ""));
            const auto offset = member<std::vector<double>>(definition, "offset", {0, 0});
            if (offset.size() != 2)
                throw DescriptionError("a sprite's offset is [x, y]");
            out.f32(offset[0]);
            out.f32(offset[1]);
            break;
        }
        case ComponentClass::SlavePuppet:
            out.text(member<std::string>(definition, "puppet", ""));
            break;
        case ComponentClass::Pixel: {
            const auto color = whole<std::uint32_t>(definition, "color", 0, at(path, "definitions", i));
            // The top byte goes last, unlike in `u32`: 0x80112233 is written as 11 22 33 80.
            out.u8(color >> 16);
            out.u8(color >> 8);
            out.u8(color);
            out.u8(color >> 24);
            out.f32(member<double>(definition, "scale", 1));
            break;
        }
        // These kinds are complete with their name and code.
        case ComponentClass::ScreenTint:
        case ComponentClass::Container:
            break;
        }
    }
    // The reference keeps the temporary made here alive until the end of the function.
    const Json& entries = map.contains("entries") ? map["entries"] : Json::object();
    if (entries.size() > 0xFFFF)
        throw DescriptionError("too many entries");
    out.u16(entries.size());
    for (const auto& [key, name] : entries.items()) {
        out.text(key);
        // A null entry, which `describeMap` gives for a component without a definition, is written
        // as an empty text.
        out.text(name.is_null() ? std::string() : name.get<std::string>());
    }
}


// Rebuilds the members that `writeAnimation` reads. `v2` has to come from the file's version, as
// it decides whether guides appear in the result.
Json describeAnimation(const Animation& animation, bool v2)
{
    Json markers = Json::array();
    for (const auto& [frame, marker] : animation.markers) {
        std::string text;
        // Folds a marker back into one text: a hold of length -1 becomes "hold", one of length 12
        // becomes "hold:12", and another type gives its name. A null marker leaves the text empty.
        if (marker)
            text = marker->type == AnimationMarker::MARKER_HOLD
                       ? (marker->length == -1 ? "hold" : "hold:" + std::to_string(marker->length))
                       : marker->name;
        markers.push_back(Json{{"frame", frame}, {"text", text}});
    }
    Json guides = Json::array();
    // Keyframes point at guide objects while the description refers to guides by name, so this
    // finds a name by address. It must be filled before the tracks are described.
    std::map<const AnimationGuide*, std::string> guideNames;
    for (const auto& [name, guide] : animation.guides) {
        guideNames[guide.get()] = name;
        // In the JSON library's braces, pairs that start with a string form an object, while a
        // list of two numbers stays an array, as the writer expects for start and end.
        guides.push_back(Json{{"name", name},
                              {"start", {guide->authoredStart().x, guide->authoredStart().y}},
                              {"end", {guide->authoredEnd().x, guide->authoredEnd().y}},
                              {"maintainTranslationX", guide->maintainObjectTranslationX},
                              {"maintainTranslationY", guide->maintainObjectTranslationY},
                              {"maintainScaleX", guide->maintainObjectScaleX},
                              {"maintainScaleY", guide->maintainObjectScaleY},
                              {"maintainRotation", guide->maintainObjectRotation}});
    }
    Json tracks = Json::array();
    for (const auto& track : animation.framesForComponents) {
        Json keyframes = Json::array();
        for (const AnimationFrame& frame : track.frames) {
            const auto& m = frame.matrix;
            Json keyframe{{"frame", frame.frameIndex},
                          {"layer", frame.layer},
                          {"hidden", frame.hidden},
                          {"matrix", {m.a, m.b, m.c, m.d, m.tx, m.ty}},
                          {"colorMultiplier", frame.colorMultiplier},
                          {"colorOffset", frame.colorOffset},
                          {"userData", frame.userData}};
            // A keyframe without a guide gets an empty text, the same value the writer takes for
            // an absent member.
            if (v2)
                keyframe["guide"] = frame.guide ? guideNames[frame.guide.get()] : std::string();
            keyframes.push_back(std::move(keyframe));
        }
        tracks.push_back(Json{{"key", track.componentKey}, {"keyframes", std::move(keyframes)}});
    }
    Json out{{"name", animation.name},
             {"frameCount", animation.frameCount},
             {"loopStart", animation.loopStart},
             {"loopEnd", animation.loopEnd},
             {"markers", std::move(markers)}};
    if (v2)
        out["guides"] = std::move(guides);
    out["tracks"] = std::move(tracks);
    return out;
}

// The caller supplies the version text, read with `peekVersion` before the set itself is parsed. A
// text other than the two known ones is reported as 0, a number `versionText` refuses.
Json describeSet(const AnimationSet& set, const std::string& version)
{
    const bool v2 = version == AnimationSet::BINARY_ANIMATION_FORMAT_V2;
    Json animations = Json::array();
    for (const auto& animation : set.animations())
        animations.push_back(describeAnimation(*animation, v2));
    return Json{{"key", set.key()},
                {"version", v2 ? 2 : version == AnimationSet::BINARY_ANIMATION_FORMAT_V1 ? 1 : 0},
                {"animations", std::move(animations)}};
}

// Rebuilds the description that `writeMap` takes, giving each definition just the members its kind
// stores.
Json describeMap(const AnimationComponentMap& map)
{
    Json definitions = Json::array();
    for (const auto& [name, definition] : map.definitions()) {
        Json out{{"name", name}};
        switch (definition->compClass) {
        case ComponentClass::Sprite:
            out["kind"] = "sprite";
            out["texture"] = definition->textureName;
            out["offset"] = {definition->offset.x, definition->offset.y};
            break;
        case ComponentClass::SlavePuppet:
            out["kind"] = "slave";
            out["puppet"] = definition->puppetFileKey;
            break;
        case ComponentClass::Pixel:
            out["kind"] = "pixel";
            out["color"] = definition->color;
            out["scale"] = definition->scale;
            break;
        case ComponentClass::ScreenTint:
            out["kind"] = "tint";
            break;
        case ComponentClass::Container:
            out["kind"] = "container";
            break;
        }
        definitions.push_back(std::move(out));
    }
    Json entries = Json::object();
    // A component without a definition keeps its key and gets null, so it is not lost from the
    // list.
    for (const auto& [key, definition] : map.componentList())
        entries[key] = definition ? Json(definition->name) : Json();
    return Json{{"key", map.key()},
                {"requiredFiles", map.requiredFiles()},
                {"definitions", std::move(definitions)},
                {"entries", std::move(entries)}};
}

// Reads an item's version without consuming it: skips the leading byte, reads the text and moves
// back, because the library's read functions start from the beginning of the item.
std::string peekVersion(PuppetByteReader& reader)
{
    const std::size_t start = reader.position();
    reader.readUnsignedByte();
    std::string version = reader.readText();
    reader.setPosition(start);
    return version;
}

// Replaces an existing file and creates missing folders on the way.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // A bare file name has no parent folder to create.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps bytes equal to a newline from being translated on platforms that do so.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Writing to a stream that failed to open fails too, so this one test covers both cases.
    if (!out)
        throw DescriptionError("cannot write " + path.string());
}

} // namespace

// Encodes a single set. With no outer path, locations in its errors start at the set itself, such
// as "animations[0].frameCount".
std::vector<std::uint8_t> PuppetWriter::writeAnimationSet(const Json& set)
{
    Bytes out;
    writeSet(out, set);
    return std::move(out.out());
}

std::vector<std::uint8_t> PuppetWriter::writeComponentMap(const Json& map)
{
    Bytes out;
    writeMap(out, map);
    return std::move(out.out());
}

// Joins the items in the given order, with no count or index in front; a reader goes on until the
// bytes run out.
std::vector<std::uint8_t> PuppetWriter::writePuppetFile(const std::vector<Json>& items)
{
    Bytes out;
    for (const Json& item : items) {
        // The "animations" member alone marks an item as a set, even when its list is empty; an
        // item without it is written as a component map.
        if (item.contains("animations")) {
            writeSet(out, item);
            // In a puppet file a set is followed by one extra byte, absent from a standalone set
            // file. `describeFile` reads it back.
            out.boolean(false);
        } else {
            writeMap(out, item);
        }
    }
    return std::move(out.out());
}

// Writes sets, then maps, then puppets, and returns the paths in that order. An error stops the
// work where it occurs, with the files before it already written.
std::vector<std::filesystem::path> PuppetWriter::writeFiles(const Json& description,
                                                            const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> written;
    // Sets and maps share these keys, so a later item with the same key replaces an earlier one,
    // and a map can replace a set.
    std::map<std::string, Json> itemsByKey;
    // Each set and map is written here, file or not, so that a bad one is named by its path in
    // the description rather than inside a puppet that takes it.
    const Json& sets = list(description, "animationSets");
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const Json& set = sets[i];
        itemsByKey[member<std::string>(set, "key", "")] = set;
        Bytes bytes;
        writeSet(bytes, set, at("", "animationSets", i));
        // Without a "file" member the bytes are dropped; encoding them has served as the check.
        if (set.contains("file")) {
            written.push_back(folder / set["file"].get<std::string>());
            writeFile(written.back(), bytes.out());
        }
    }
    const Json& maps = list(description, "componentMaps");
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const Json& map = maps[i];
        itemsByKey[member<std::string>(map, "key", "")] = map;
        Bytes bytes;
        writeMap(bytes, map, at("", "componentMaps", i));
        if (map.contains("file")) {
            written.push_back(folder / map["file"].get<std::string>());
            writeFile(written.back(), bytes.out());
        }
    }
    // Puppets come last because they refer to items by key, and the order of those keys is the
    // order in the file.
    for (const Json& puppet : list(description, "puppets")) {
        std::vector<Json> items;
        for (const Json& key : list(puppet, "items")) {
            const auto it = itemsByKey.find(key.get<std::string>());
            if (it == itemsByKey.end())
                throw DescriptionError("a puppet names an unknown item: " + key.get<std::string>());
            items.push_back(it->second);
        }
        written.push_back(folder / member<std::string>(puppet, "file", ""));
        // The items are encoded again from their descriptions, since a set inside a puppet carries
        // the extra byte.
        writeFile(written.back(), writePuppetFile(items));
    }
    return written;
}

// Chooses the layout by the extension of `name`, matched in lower case; the contents come from
// `bytes` and no file is opened. The result lists sets and maps without "file" members or puppets,
// so passing it unchanged to `writeFiles` writes nothing.
Json PuppetWriter::describeFile(const std::string& name, std::span<const std::uint8_t> bytes)
{
    PuppetByteReader reader(name, bytes);
    Json sets = Json::array();
    Json maps = Json::array();
    const std::string extension = std::filesystem::path(name).extension().string();
    if (extension == ".anm") {
        // The version has to be taken first, since reading the set moves the reader past it.
        const std::string version = peekVersion(reader);
        sets.push_back(describeSet(*AnimationSet::read(reader), version));
    } else if (extension == ".cmp") {
        maps.push_back(describeMap(*AnimationComponentMap::read(reader)));
    } else if (extension == ".pup") {
        // Each pass takes one whole item and must leave the reader exactly at the start of the
        // next.
        while (reader.bytesAvailable() > 0) {
            const std::size_t start = reader.position();
            const std::string version = peekVersion(reader);
            if (version == AnimationSet::BINARY_ANIMATION_FORMAT_V1 ||
                version == AnimationSet::BINARY_ANIMATION_FORMAT_V2) {
                sets.push_back(describeSet(*AnimationSet::read(reader), version));
                // Consumes the byte that `writePuppetFile` puts after a set; left unread, it would
                // shift the next item's header by one byte.
                reader.readBoolean();
            } else if (version == AnimationComponentMap::BINARY_COMPONENT_MAP_FORMAT_V1) {
                maps.push_back(describeMap(*AnimationComponentMap::read(reader)));
            } else {
                reader.fail("unknown item version \"" + version + "\"", start);
            }
        }
    } else {
        throw DescriptionError("Not a puppet file: " + name);
    }
    return Json{{"animationSets", std::move(sets)}, {"componentMaps", std::move(maps)}};
}

} // namespace puppetwriter
