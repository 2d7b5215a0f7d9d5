#pragma once
#include "PuppetWriter.hpp"

namespace puppetwriter {

/// Expands the robots' rig source into a puppet description. The source names each robot type's
/// proportions (body, head, arms, fists, weapon, where the neck and shoulders sit) and, once for
/// all types, the moves: per animation its frame count, its markers and a few key poses with the
/// easing into each. Every type gets every move, posed for its own proportions: the parts hang
/// on one another (body, then head and arms, then fists and weapons) and every frame of an
/// animation is written as a keyframe. A source without "robots" is returned as it is.
///
///   { "robots": { "folder", "atlas", "types": [TYPE...], "moves": {name: MOVE}, "equipment": EQUIP } }
///   TYPE:  { "name", "element", "body": [w, h], "head": [w, h], "arm": [w, length], "fist": [w, h],
///            "weapon": [w, h] (optional), "neck": y below the body's top, "shoulders": [front x,
///            back x, y below the body's top] }
///   MOVE:  { "frames", "markers": [[frame, text]...], "keys": [{"f", "ease", pose members...}] }
///   EQUIP: { "file", "key", "parts": [{"name", "sprite", "kind": head|body|arm|fist|weapon}] }
///
/// Pose members (a key inherits what it leaves out from the key before): "x", "y", "rot" (the
/// whole robot about its feet, degrees), "sx", "sy", "head" (degrees), "headY", "front" and
/// "back" (arm angles from hanging down towards the front, degrees), "frontFist", "backFist",
/// "charge" (the element orb's scale, 0 hidden), "chargeX", "chargeY" (from the front fist),
/// "flash" (0 to 1 towards white), "shadow" (its scale).
class RobotRig {
public:
    static Json expand(const Json& source);
};

} // namespace puppetwriter
