#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/ColorVertex.hpp"
#include "platform/display/Texture.hpp"
#include "tindrel/animation/particle/Particle.hpp"
#include "tindrel/animation/particle/ParticleConfig.hpp"
#include "tindrel/ui/SpriteBase.hpp"
#include "tindrel/utils/ColorArgb.hpp"
#include "tindrel/utils/Random.hpp"

namespace tindrel::animation::particle {

/// A particle effect: a display object that emits, moves and draws particles as a particle
/// config describes them, in gravity or radial mode, all of them with one draw call. Made by
/// the config's asset name, it sets itself up from the config and its texture once the assets
/// hold both (at once when they are loaded already) and is advanced by the sprite update walk.
/// When emission has ended and its last particle has died it dispatches "complete" (not
/// bubbling) and removes itself from its parent with disposal.
///
/// Ownership: the emitter owns its particle records and its vertex store, all allocated when
/// its texture is set up, and shares its texture with whoever loaded it. Load completions it
/// asks for reach it through a link it owns, so a completion after its disposal does nothing.
class ParticleSystem : public ui::SpriteBase {
public:
    static inline const std::string PACKAGE = "com.quorvane.tindrel.animation.particle";
    static constexpr int EMITTER_TYPE_GRAVITY = 0;
    static constexpr int EMITTER_TYPE_RADIAL = 1;
    /// The most particles one emitter holds.
    static constexpr int MAX_CAPACITY = 8192;
    /// The emission time of an emitter started without a duration; it never runs down.
    static constexpr double UNBOUNDED = std::numeric_limits<double>::max();
    static inline const std::string CAPACITY_WARNING = "Increasing particle capacity from ";

    /// Asks for one asset to be loaded and calls `onLoaded` when the load has finished
    /// (whether or not the asset arrived). The asset manager installs one; with none installed
    /// an emitter whose config or texture is not loaded waits.
    using AssetRequester = std::function<void(const std::string& name, std::function<void()> onLoaded)>;
    static void setAssetRequester(AssetRequester requester) { s_requester = std::move(requester); }
    /// The cosmetic random stream new emitters draw from (none: a seeded stream of their own).
    static void setDefaultRandom(std::shared_ptr<utils::IRandom> random) { s_defaultRandom = std::move(random); }

    /// The emitter of the config of that asset name, set up at once when the assets hold the
    /// config (throws what set-up throws), otherwise when its load completes.
    explicit ParticleSystem(const std::string& particleSystemName = "");
    /// An emitter set up from a config read already and its texture (the asset conversion and
    /// tests use it). Throws runtime::Error ParticleConfig::NULL_TEXTURE for a config without a
    /// texture name and for a null texture.
    ParticleSystem(const ParticleConfig& config, std::shared_ptr<platform::display::Texture> texture);
    ~ParticleSystem() override;

    std::string qualifiedClassName() const override { return PACKAGE + "::ParticleSystem"; }

    const std::string& particleSystemName() const { return _name; }

    /// Emits for `duration` seconds of update time (without one, until stop). Nothing when the
    /// emission rate is not above 0. Before the config has been set up, the start is kept and
    /// made as soon as it is.
    void start(std::optional<double> duration = std::nullopt);
    /// Ends emission so the live particles die out; with clearParticles they go at once and no
    /// "complete" follows.
    void stop(bool clearParticles = false);
    /// Adds up to `count` particles at once (within the maximum capacity), each aged by a
    /// random share of its lifespan.
    void populate(int count);
    /// Ages, emits and refills the vertex store; seconds.
    void advanceTime(double passedTime);

    bool isEmitting() const { return _emissionTime > 0 && _emissionRate > 0; }
    int capacity() const { return static_cast<int>(_particles.size()); }
    int numParticles() const { return _numParticles; }
    int maxCapacity() const { return _maxCapacity; }
    /// Stores the smaller of the value and MAX_CAPACITY (not below 0); it applies at the next
    /// growth.
    void setMaxCapacity(int value);
    double emissionTime() const { return _emissionTime; }
    bool configLoaded() const { return _configLoaded; }
    bool textureLoaded() const { return _textureLoaded; }

    int emitterType() const { return _emitterType; }
    void setEmitterType(int value) { _emitterType = value; }
    int maxNumParticles() const { return _maxNumParticles; }
    /// Sets the maximum capacity too and recomputes the emission rate.
    void setMaxNumParticles(int value);
    double lifespan() const { return _lifespan; }
    /// Stores at least 0.01 and recomputes the emission rate.
    void setLifespan(double value);
    std::uint32_t blendFactorSource() const { return _blendFactorSource; }
    /// Throws runtime::Error ParticleConfig::UNSUPPORTED_BLEND and the code for another code.
    void setBlendFactorSource(std::uint32_t code);
    std::uint32_t blendFactorDestination() const { return _blendFactorDestination; }
    void setBlendFactorDestination(std::uint32_t code);
    const std::shared_ptr<platform::display::Texture>& texture() const { return _texture; }
    /// Throws runtime::Error ParticleConfig::NULL_TEXTURE for null.
    void setTexture(std::shared_ptr<platform::display::Texture> texture);

    double emitterXVariance() const { return _emitterXVariance; }
    void setEmitterXVariance(double value) { _emitterXVariance = value; }
    double emitterYVariance() const { return _emitterYVariance; }
    void setEmitterYVariance(double value) { _emitterYVariance = value; }
    double gravityX() const { return _gravityX; }
    void setGravityX(double value) { _gravityX = value; }
    double gravityY() const { return _gravityY; }
    void setGravityY(double value) { _gravityY = value; }
    double lifespanVariance() const { return _lifespanVariance; }
    void setLifespanVariance(double value) { _lifespanVariance = value; }
    double startSize() const { return _startSize; }
    void setStartSize(double value) { _startSize = value; }
    double startSizeVariance() const { return _startSizeVariance; }
    void setStartSizeVariance(double value) { _startSizeVariance = value; }
    double endSize() const { return _endSize; }
    void setEndSize(double value) { _endSize = value; }
    double endSizeVariance() const { return _endSizeVariance; }
    void setEndSizeVariance(double value) { _endSizeVariance = value; }
    double emitAngle() const { return _emitAngle; }
    void setEmitAngle(double value) { _emitAngle = value; }
    double emitAngleVariance() const { return _emitAngleVariance; }
    void setEmitAngleVariance(double value) { _emitAngleVariance = value; }
    double startRotation() const { return _startRotation; }
    void setStartRotation(double value) { _startRotation = value; }
    double startRotationVariance() const { return _startRotationVariance; }
    void setStartRotationVariance(double value) { _startRotationVariance = value; }
    double endRotation() const { return _endRotation; }
    void setEndRotation(double value) { _endRotation = value; }
    double endRotationVariance() const { return _endRotationVariance; }
    void setEndRotationVariance(double value) { _endRotationVariance = value; }
    double speed() const { return _speed; }
    void setSpeed(double value) { _speed = value; }
    double speedVariance() const { return _speedVariance; }
    void setSpeedVariance(double value) { _speedVariance = value; }
    double radialAcceleration() const { return _radialAcceleration; }
    void setRadialAcceleration(double value) { _radialAcceleration = value; }
    double radialAccelerationVariance() const { return _radialAccelerationVariance; }
    void setRadialAccelerationVariance(double value) { _radialAccelerationVariance = value; }
    double tangentialAcceleration() const { return _tangentialAcceleration; }
    void setTangentialAcceleration(double value) { _tangentialAcceleration = value; }
    double tangentialAccelerationVariance() const { return _tangentialAccelerationVariance; }
    void setTangentialAccelerationVariance(double value) { _tangentialAccelerationVariance = value; }
    double maxRadius() const { return _maxRadius; }
    void setMaxRadius(double value) { _maxRadius = value; }
    double maxRadiusVariance() const { return _maxRadiusVariance; }
    void setMaxRadiusVariance(double value) { _maxRadiusVariance = value; }
    double minRadius() const { return _minRadius; }
    void setMinRadius(double value) { _minRadius = value; }
    double rotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(double value) { _rotatePerSecond = value; }
    double rotatePerSecondVariance() const { return _rotatePerSecondVariance; }
    void setRotatePerSecondVariance(double value) { _rotatePerSecondVariance = value; }
    double emitterX() const { return _emitterX; }
    void setEmitterX(double value) { _emitterX = value; }
    double emitterY() const { return _emitterY; }
    void setEmitterY(double value) { _emitterY = value; }
    double emissionRate() const { return _emissionRate; }
    void setEmissionRate(double value) { _emissionRate = value; }
    const utils::ColorArgb& startColor() const { return _startColor; }
    void setStartColor(const utils::ColorArgb& value) { _startColor = value; }
    const utils::ColorArgb& startColorVariance() const { return _startColorVariance; }
    void setStartColorVariance(const utils::ColorArgb& value) { _startColorVariance = value; }
    const utils::ColorArgb& endColor() const { return _endColor; }
    void setEndColor(const utils::ColorArgb& value) { _endColor = value; }
    const utils::ColorArgb& endColorVariance() const { return _endColorVariance; }
    void setEndColorVariance(const utils::ColorArgb& value) { _endColorVariance = value; }

    /// The random stream the emitter draws from; not null.
    void setRandom(std::shared_ptr<utils::IRandom> random);

    /// The live particles (the first numParticles() records) and the vertex store, four
    /// vertices per particle in particle order.
    const std::vector<Particle>& particles() const { return _particles; }
    const std::vector<platform::display::ColorVertex>& vertices() const { return _vertices; }

    /// Load completions; they look the asset up again and do nothing when it is still missing.
    void particleSystemLoaded(const std::string& name);
    void particleTextureLoaded(const std::string& name);

    void onUpdateAfterChildren(double deltaTime) override;
    void render(platform::display::RenderSupport& support, double parentAlpha) override;
    /// A rectangle of size 0 at the emitter's origin: an emitter adds nothing to its parent's size.
    Rectangle getBounds(const platform::display::DisplayObject* targetSpace) const override;
    void dispose() override;

protected:
    virtual Particle createParticle() { return Particle(); }
    /// Sets a particle up for its birth; false (the particle is not born) when its drawn
    /// lifespan is 0 or less.
    virtual bool initParticle(Particle& particle);
    virtual void advanceParticle(Particle& particle, double passedTime);

private:
    /// What a pending load completion reaches; the emitter clears it when it goes.
    struct Link {
        ParticleSystem* owner = nullptr;
    };

    /// With a texture given, that one is used; otherwise the assets' one, loaded when missing.
    void setupFromConfig(const ParticleConfig& config, std::shared_ptr<platform::display::Texture> givenTexture = nullptr);
    void setupTexture(std::shared_ptr<platform::display::Texture> texture);
    void requestLoad(const std::string& name, void (ParticleSystem::*completion)(const std::string&));
    void raiseCapacity(int amount);
    void updateTextureCoordinates();
    /// Places the quads of the live particles and gives them their colours.
    void updateVertices();
    void updateEmissionRate();
    /// A uniform random number in [-1, 1).
    double random() { return _random->nextDouble() * 2.0 - 1.0; }
    /// "complete", then out of the parent and disposed.
    void complete();

    static inline AssetRequester s_requester;
    static inline std::shared_ptr<utils::IRandom> s_defaultRandom;

    std::string _name;
    std::shared_ptr<Link> _link;
    std::shared_ptr<utils::IRandom> _random;
    std::shared_ptr<platform::display::Texture> _texture;
    std::string _textureName;
    bool _premultipliedAlpha = true;
    bool _configLoaded = false;
    bool _textureLoaded = false;
    std::optional<std::optional<double>> _pendingStart;

    std::vector<Particle> _particles;
    std::vector<platform::display::ColorVertex> _vertices;
    int _numParticles = 0;
    int _maxCapacity = 0;
    double _emissionTime = 0;
    double _frameTime = 0;

    int _emitterType = EMITTER_TYPE_GRAVITY;
    int _maxNumParticles = 0;
    double _lifespan = 0.01;
    std::uint32_t _blendFactorSource = 1;
    std::uint32_t _blendFactorDestination = 771;
    double _emitterXVariance = 0;
    double _emitterYVariance = 0;
    double _gravityX = 0;
    double _gravityY = 0;
    double _lifespanVariance = 0;
    double _startSize = 0;
    double _startSizeVariance = 0;
    double _endSize = 0;
    double _endSizeVariance = 0;
    double _emitAngle = 0;
    double _emitAngleVariance = 0;
    double _startRotation = 0;
    double _startRotationVariance = 0;
    double _endRotation = 0;
    double _endRotationVariance = 0;
    double _speed = 0;
    double _speedVariance = 0;
    double _radialAcceleration = 0;
    double _radialAccelerationVariance = 0;
    double _tangentialAcceleration = 0;
    double _tangentialAccelerationVariance = 0;
    double _maxRadius = 0;
    double _maxRadiusVariance = 0;
    double _minRadius = 0;
    double _rotatePerSecond = 0;
    double _rotatePerSecondVariance = 0;
    double _emitterX = 0;
    double _emitterY = 0;
    double _emissionRate = 0;
    utils::ColorArgb _startColor;
    utils::ColorArgb _startColorVariance;
    utils::ColorArgb _endColor;
    utils::ColorArgb _endColorVariance;
};

} // namespace tindrel::animation::particle
