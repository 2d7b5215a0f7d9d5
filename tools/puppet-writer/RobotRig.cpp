/*
 * Expands the compact robots section of a puppet description into ordinary animation sets and
 * component maps. Each robot type supplies sizes and each shared move supplies a few keys; the
 * keys are blended into one pose per frame, and pose and sizes are chained into a matrix per part.
 * Those matrices become keyframes on tracks named after the parts, and the component map built
 * beside each set defines the same names, which ties a track to its picture. Throughout, +x is the
 * front, +y points down and the ground lies at y 0.
 */
#include "RobotRig.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace puppetwriter {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;

// Maps a point by x' = a*x + c*y + tx and y' = b*x + d*y + ty. The aggregate initialisers below
// rely on this field order.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The inner transform acts first, so a chain reads from parent to child: translate(10,
    // 0).then(scale(2, 2)) sends x = 3 to 16, not 26.
    Affine then(const Affine& inner) const // this * inner
    {
        return {a * inner.a + c * inner.b,  b * inner.a + d * inner.b,  a * inner.c + c * inner.d,
                b * inner.c + d * inner.d,  a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    /// Turns a part that hangs down (+y) by `degrees` towards the front (+x).
    static Affine turn(double degrees)
    {
        // The point (0, 1) lands on (sin r, cos r), so at 90 degrees a hanging part points to (1,
        // 0), straight ahead.
        const double r = degrees * kDegrees;
        return {std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0};
    }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    Json json() const { return Json::array({a, b, c, d, tx, ty}); }
};

// This one list drives the rest pose, the reading of keys and the blending. A member missing here
// is rejected in a key and absent from the frame poses, where at() would throw.
const std::vector<std::string> kPoseMembers = {"x",     "y",         "rot",      "sx",     "sy",      "head",
                                               "headY", "front",     "back",     "frontFist", "backFist", "charge",
                                               "chargeX", "chargeY", "flash",    "shadow"};

using Pose = std::map<std::string, double>;

Pose restPose()
{
    Pose pose;
    for (const auto& member : kPoseMembers)
        pose[member] = 0;
    // These are factors, so they rest at 1; 0 would flatten the body and the shadow.
    pose["sx"] = pose["sy"] = pose["shadow"] = 1;
    return pose;
}

// Maps progress from 0 to 1 onto a blend weight that ends at 1. The Back curves leave that range
// on the way: at t = 0.5 easeOutBack gives about 1.088 and easeInBack about -0.088, so a member
// can pass its key values.
double ease(const std::string& name, double t)
{
    constexpr double s = 1.70158;
    if (name == "easeIn")
        return t * t * t;
    if (name == "easeOut")
        return 1 - std::pow(1 - t, 3);
    if (name == "easeInOut")
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    if (name == "easeOutBack")
        return 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2);
    if (name == "easeInBack")
        return (s + 1) * t * t * t - s * t * t;
    if (name == "linear")
        return t;
    throw DescriptionError("unknown easing: " + name);
}

/// The pose of every frame: each key inherits from the one before, and the way into a key
/// follows its easing (easeInOut unless told).
std::vector<Pose> framePoses(const Json& move, int frames)
{
    struct Key {
        int frame;
        std::string ease;
        Pose pose;
    };
    std::vector<Key> keys;
    Pose carried = restPose();
    for (const auto& key : move.at("keys")) {
        for (const auto& member : kPoseMembers)
            if (key.contains(member))
                carried[member] = key.at(member).get<double>();
        // A misspelt member would otherwise be ignored without a word. The names f and ease are
        // the key's own settings, not pose values.
        for (const auto& [name, value] : key.items())
            if (name != "f" && name != "ease" && std::ranges::find(kPoseMembers, name) == kPoseMembers.end())
                throw DescriptionError("unknown pose member: " + name);
        keys.push_back({key.at("f").get<int>(), key.value("ease", std::string("easeInOut")), carried});
    }
    if (keys.empty())
        throw DescriptionError("a move needs keys");
    std::vector<Pose> poses;
    for (int frame = 0; frame < frames; ++frame) {
        std::size_t next = 0;
        // Finds the first key at or after this frame. Nothing sorts the keys, so they must come in
        // rising frame order. Two keys on one frame make a cut: that frame shows the first, and
        // the next frame starts from the second.
        while (next < keys.size() && keys[next].frame < frame)
            ++next;
        // Frames up to the first key hold its pose and frames past the last key hold the last one,
        // so the first key's easing has no effect.
        if (next == 0 || next == keys.size()) {
            poses.push_back(keys[std::min(next, keys.size() - 1)].pose);
            continue;
        }
        const Key& from = keys[next - 1];
        const Key& to = keys[next];
        const double span = std::max(1, to.frame - from.frame);
        // Progress is above 0 here and reaches 1 on the key itself. With keys at 0 and 10, frame 2
        // gives 0.2, which easeInOut turns into 0.032, so a member going from 0 to 100 stands at
        // 3.2.
        const double t = ease(to.ease, (frame - from.frame) / span);
        Pose pose;
        for (const auto& member : kPoseMembers)
            pose[member] = from.pose.at(member) + (to.pose.at(member) - from.pose.at(member)) * t;
        poses.push_back(pose);
    }
    return poses;
}

double at(const Json& pair, int i)
{
    return pair.at(i).get<double>();
}

// Sizes of one robot type in rig units. The shoulders' x values count from the body's middle;
// shoulderY and neck count down from its top edge, so a larger neck sinks the head further into
// the body.
struct Rig {
    double bodyW, bodyH, headW, headH, armW, armLength, fistW, fistH, neck, frontX, backX, shoulderY;
    bool weapon;
    double weaponH;
    /// The weapon's turn from the fist's line (degrees), so a held weapon clears the ground.
    double grip;
    /// Pixels of the parts' pictures per unit of the rig's sizes and moves.
    double scale;
};

Rig rigOf(const Json& type)
{
    // The scale stays 0 here, and the caller must set it before keyframe() divides by it.
    Rig rig{};
    rig.bodyW = at(type.at("body"), 0);
    rig.bodyH = at(type.at("body"), 1);
    rig.headW = at(type.at("head"), 0);
    rig.headH = at(type.at("head"), 1);
    rig.armW = at(type.at("arm"), 0);
    rig.armLength = at(type.at("arm"), 1);
    rig.fistW = at(type.at("fist"), 0);
    rig.fistH = at(type.at("fist"), 1);
    rig.neck = type.value("neck", 0.0);
    rig.frontX = at(type.at("shoulders"), 0);
    rig.backX = at(type.at("shoulders"), 1);
    rig.shoulderY = at(type.at("shoulders"), 2);
    rig.weapon = type.contains("weapon");
    rig.weaponH = rig.weapon ? at(type.at("weapon"), 1) : 0;
    rig.grip = type.value("grip", 0.0);
    return rig;
}

// With scale 2 an offset of 10 becomes 20, while a, b, c and d keep their values because the two
// factors cancel there.
Json keyframe(int frame, int layer, const Affine& m, double flash, bool hidden = false, double scale = 1)
{
    // The pictures are drawn `scale` times larger: the moves' offsets grow with them, the turns
    // and stretches stay.
    const Affine scaled = Affine::scale(scale, scale).then(m).then(Affine::scale(1 / scale, 1 / scale));
    Json k{{"frame", frame}, {"layer", layer}, {"matrix", scaled.json()}, {"colorMultiplier", 0xFFFFFFFFu}};
    if (hidden)
        k["hidden"] = true;
    // Overshooting easings can push flash outside 0 to 1, hence the clamp. A flash of 0.5 gives
    // 95, stored in red, green and blue as 0x5F5F5F; a result of 0 leaves the member at its
    // default.
    const auto white = static_cast<std::uint32_t>(std::clamp(flash, 0.0, 1.0) * 190.0);
    if (white > 0)
        k["colorOffset"] = (white << 16) | (white << 8) | white;
    return k;
}

/// One animation of the move for the rig: a track per component key, a keyframe per frame.
Json animationFor(const std::string& name, const Json& move, const Rig& rig)
{
    const int frames = move.at("frames").get<int>();
    const auto poses = framePoses(move, frames);
    std::map<std::string, Json> tracks;
    for (int frame = 0; frame < frames; ++frame) {
        const Pose& p = poses[static_cast<std::size_t>(frame)];
        const double flash = p.at("flash");
        // The body turns about its bottom's middle; it rises by what its lower corner would sink,
        // so a leaning robot stays standing on the ground.
        const double lift = rig.bodyW / 2 * std::abs(std::sin(p.at("rot") * kDegrees)) * p.at("sx");
        // The turn is negated because the body stands up from its pivot while turn() is defined
        // for hanging parts; a positive rot thus leans the top forward. Head and limbs inherit the
        // stretch through root. A body 40 wide leaning 30 degrees is raised by 10.
        const Affine root = Affine::translate(p.at("x"), p.at("y") - lift)
                                .then(Affine::turn(-p.at("rot")).then(Affine::scale(p.at("sx"), p.at("sy"))));
        const double top = -rig.bodyH;
        const Affine head = root.then(Affine::translate(rig.headW * 0.04, top + rig.neck + p.at("headY")))
                                .then(Affine::turn(-p.at("head")));
        // Chains shoulder, fist and weapon, so each angle adds to those of its parents and turning
        // the arm carries the rest along. An arm angle of 90 puts the fist armLength ahead of the
        // shoulder.
        const auto limb = [&](double shoulderX, double armAngle, double fistAngle, Affine& arm, Affine& fist,
                              Affine& tip) {
            arm = root.then(Affine::translate(shoulderX, top + rig.shoulderY)).then(Affine::turn(armAngle));
            fist = arm.then(Affine::translate(0, rig.armLength)).then(Affine::turn(fistAngle));
            tip = fist.then(Affine::translate(0, rig.fistH * 0.1)).then(Affine::turn(rig.grip));
        };
        Affine frontArm, frontFist, frontTip, backArm, backFist, backTip;
        limb(rig.frontX, p.at("front"), p.at("frontFist"), frontArm, frontFist, frontTip);
        limb(rig.backX, p.at("back"), p.at("backFist"), backArm, backFist, backTip);
        const double charge = p.at("charge");
        // Takes only the fist's position, so the orb neither turns with the arm nor stretches with
        // the body. The floor of 0.01 keeps the matrix from collapsing when charge is 0; that
        // keyframe is hidden anyway.
        const Affine orb = Affine::translate(frontFist.tx + p.at("chargeX"), frontFist.ty + p.at("chargeY"))
                               .then(Affine::scale(std::max(charge, 0.01), std::max(charge, 0.01)));
        // Ignores y and rot, so the shadow stays on the ground while the body jumps or leans.
        const Affine shadow = Affine::translate(p.at("x"), 0).then(Affine::scale(p.at("shadow"), p.at("shadow")));

        // The Left keys carry the back limb and the Right keys the front one, matching the
        // textures chosen in expand(). Each part keeps its own layer in all frames.
        tracks["shadow"].push_back(keyframe(frame, 0, shadow, 0, false, rig.scale));
        tracks["weaponLeft"].push_back(keyframe(frame, 1, backTip, flash, false, rig.scale));
        tracks["armLeft"].push_back(keyframe(frame, 2, backArm, flash, false, rig.scale));
        tracks["fistLeft"].push_back(keyframe(frame, 3, backFist, flash, false, rig.scale));
        tracks["body"].push_back(keyframe(frame, 4, root, flash, false, rig.scale));
        tracks["head"].push_back(keyframe(frame, 5, head, flash, false, rig.scale));
        tracks["weaponRight"].push_back(keyframe(frame, 6, frontTip, flash, false, rig.scale));
        tracks["armRight"].push_back(keyframe(frame, 7, frontArm, flash, false, rig.scale));
        tracks["fistRight"].push_back(keyframe(frame, 8, frontFist, flash, false, rig.scale));
        tracks["charge"].push_back(keyframe(frame, 9, orb, 0, charge <= 0.001, rig.scale));
    }
    Json animation{{"name", name}, {"frameCount", frames}, {"markers", Json::array()}, {"tracks", Json::array()}};
    // The loop's end is a frame index, so 30 frames give 0 to 29. Other moves leave both members
    // out, which stands for the whole animation.
    if (move.value("once", false)) {
        // Plays through once and holds its last frame when asked to complete.
        animation["loopStart"] = 0;
        animation["loopEnd"] = frames - 1;
    }
    for (const auto& marker : move.value("markers", Json::array()))
        animation["markers"].push_back(Json{{"frame", marker.at(0)}, {"text", marker.at(1)}});
    // The map sorts its keys by name, so this list sets the track order instead. Its names must
    // match those filled above, since tracks[key] would quietly create an empty entry for a new
    // one.
    for (const char* key : {"shadow", "weaponLeft", "armLeft", "fistLeft", "body", "head", "weaponRight", "armRight",
                            "fistRight", "charge"})
        animation["tracks"].push_back(Json{{"key", key}, {"keyframes", tracks[key]}});
    return animation;
}

Json sprite(const std::string& name, const std::string& texture, double ox, double oy)
{
    return Json{{"name", name}, {"kind", "sprite"}, {"texture", texture}, {"offset", {ox, oy}}};
}

/// Where each kind of part hangs from, as a fraction of its picture.
std::pair<double, double> pivotOf(const std::string& kind)
{
    // These pivots must agree with the joints in animationFor(): the body turns about its bottom
    // edge, the head near its lower end, and arms and weapons near their upper end.
    if (kind == "head")
        return {0.5, 0.92};
    if (kind == "body")
        return {0.5, 1.0};
    if (kind == "arm")
        return {0.5, 0.12};
    if (kind == "weapon")
        return {0.5, 0.08};
    // Fists, orbs and unknown kinds are centred.
    return {0.5, 0.5};
}

} // namespace

Json RobotRig::expand(const Json& source)
{
    if (!source.contains("robots"))
        return source;
    const Json& robots = source.at("robots");
    const std::string folder = robots.at("folder").get<std::string>();
    const std::string atlas = robots.at("atlas").get<std::string>();
    Json out = source;
    // Safe for the reference above, which points into source and not into this copy.
    out.erase("robots");
    for (const char* list : {"animationSets", "componentMaps", "puppets"})
        if (!out.contains(list))
            out[list] = Json::array();

    for (const auto& type : robots.at("types")) {
        const std::string name = type.at("name").get<std::string>();
        const std::string element = type.at("element").get<std::string>();
        Rig rig = rigOf(type);
        rig.scale = robots.value("scale", 1.0);
        Json set{{"file", folder + "/" + name + ".anm"}, {"key", name + "_moves"}, {"version", 1},
                 {"animations", Json::array()}};
        // Each type gets all the moves, worked out anew because the matrices depend on its sizes.
        for (const auto& [moveName, move] : robots.at("moves").items())
            set["animations"].push_back(animationFor(moveName, move, rig));
        out["animationSets"].push_back(set);

        const auto part = [&](const std::string& key, const std::string& texture, const std::string& kind) {
            const auto [ox, oy] = pivotOf(kind);
            return sprite(key, atlas + ":" + texture, ox, oy);
        };
        Json definitions = Json::array({part("head", name + "_head", "head"), part("body", name + "_body", "body"),
                                        part("armRight", name + "_arm_front", "arm"),
                                        part("armLeft", name + "_arm_back", "arm"),
                                        part("fistRight", name + "_fist_front", "fist"),
                                        part("fistLeft", name + "_fist_back", "fist"),
                                        part("charge", "orb_" + element, "orb"), part("shadow", "robot_shadow", "orb")});
        if (rig.weapon) {
            definitions.push_back(part("weaponRight", name + "_weapon_front", "weapon"));
            definitions.push_back(part("weaponLeft", name + "_weapon_back", "weapon"));
        } else {
            // An empty container stands in for the missing weapon, so the weapon tracks still find
            // a definition.
            definitions.push_back(Json{{"name", "weaponRight"}, {"kind", "container"}});
            definitions.push_back(Json{{"name", "weaponLeft"}, {"kind", "container"}});
        }
        // Component keys equal definition names here, so the track keys of the set resolve
        // directly.
        Json entries = Json::object();
        for (const auto& definition : definitions)
            entries[definition.at("name").get<std::string>()] = definition.at("name");
        out["componentMaps"].push_back(Json{{"file", folder + "/" + name + ".cmp"},
                                            {"key", name + "_parts"},
                                            {"requiredFiles", {atlas}},
                                            {"definitions", definitions},
                                            {"entries", entries}});
    }

    if (robots.contains("equipment")) {
        const Json& equipment = robots.at("equipment");
        Json definitions = Json::array();
        for (const auto& item : equipment.at("parts")) {
            const auto [ox, oy] = pivotOf(item.at("kind").get<std::string>());
            definitions.push_back(sprite(item.at("name").get<std::string>(),
                                         atlas + ":" + item.at("sprite").get<std::string>(), ox, oy));
        }
        // The entries stay empty: this map only offers definitions, and no track key is bound to
        // them here.
        out["componentMaps"].push_back(Json{{"file", folder + "/" + equipment.at("file").get<std::string>()},
                                            {"key", equipment.at("key")},
                                            {"requiredFiles", {atlas}},
                                            {"definitions", definitions},
                                            {"entries", Json::object()}});
    }
    return out;
}

} // namespace puppetwriter
