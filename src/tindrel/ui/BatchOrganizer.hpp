#pragma once
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/QuadBatch.hpp"

namespace tindrel::ui {

class SpriteBase;
class BatchOrganizer;

/// One quad batch of an organizer. It remembers what went into it so that later quads can be
/// tested against its contents for overlap.
class BatchOrganizerBatch : public platform::display::QuadBatch {
public:
    explicit BatchOrganizerBatch(const BatchOrganizer& owner);

    void addQuad(const platform::display::Quad& quad, double parentAlpha,
                 const std::shared_ptr<platform::display::Texture>& texture,
                 platform::display::TextureSmoothing smoothing, const platform::display::Matrix& matrix,
                 platform::display::BlendMode blendMode, std::shared_ptr<platform::display::DisplayObject> object);
    void addQuadBatch(const platform::display::QuadBatch& batch, double parentAlpha,
                      const platform::display::Matrix& matrix, platform::display::BlendMode blendMode,
                      std::shared_ptr<platform::display::DisplayObject> object);

    /// Everything added, in the order added.
    const std::vector<std::shared_ptr<platform::display::DisplayObject>>& batchedList() const { return _batchedList; }
    /// Whether the object's bounds overlap those of anything in this batch, both taken in the
    /// organizer's sprite's space.
    bool collides(const platform::display::DisplayObject& object) const;

private:
    std::vector<std::shared_ptr<platform::display::DisplayObject>> _batchedList;
    const BatchOrganizer* _batchOrganizer;
};

/// Draws one sprite subtree as few quad batches as the render state allows. The subtree is
/// walked breadth first; a quad joins the last batch that takes its state, unless a later
/// batch holds something it overlaps (it would be drawn below that), and otherwise starts a
/// new batch. The batches are a copy: changes to the subtree show after `refresh`.
/// Objects that are not visible, or have no visible area, are left out with their children.
class BatchOrganizer : public platform::display::DisplayObject {
public:
    /// Organizes `sprite` and attaches the organizer to it: from then on the sprite is drawn
    /// by the organizer (the sprite owns it).
    static std::shared_ptr<BatchOrganizer> create(SpriteBase& sprite);

    explicit BatchOrganizer(SpriteBase& sprite);

    /// Rebuilds the batches from the subtree as it is now.
    void refresh();
    SpriteBase& sprite() const { return *_sprite; }
    const std::vector<std::shared_ptr<BatchOrganizerBatch>>& batches() const { return _batches; }

    /// Draws each batch by a draw call of its own, with the sprite's alpha times
    /// `parentAlpha`, in the normal blend mode.
    void render(platform::display::RenderSupport& support, double parentAlpha) override;
    void dispose() override;

private:
    void place(const std::shared_ptr<platform::display::DisplayObject>& object);

    SpriteBase* _sprite;
    std::vector<std::shared_ptr<BatchOrganizerBatch>> _batches;
};

} // namespace tindrel::ui
