#pragma once

namespace tindrel::ui {

class SpriteBase;

/// What a sprite needs of the layout that built it: its align pass, its resize and its disposal. The
/// layout builder implements it. A built sprite points to its layout weakly (`topLayout`);
/// only the root of a built tree owns its layout (`layout`) and disposes it with itself.
class ISpriteLayout {
  public:
    virtual ~ISpriteLayout() = default;

    /// Appends the sprite to the align pass (an earlier entry is not looked for).
    virtual void addItemToAlign(SpriteBase& sprite) = 0;
    virtual void removeItemToAlign(SpriteBase& sprite) = 0;
    /// Runs the whole align pass.
    virtual void alignItems() = 0;
    /// Runs the size and align passes again (the stage size has changed).
    virtual void resize() = 0;
    /// Takes every object the layout built, other than the root, out of its parent and disposes it.
    virtual void dispose() = 0;
};

} // namespace tindrel::ui
