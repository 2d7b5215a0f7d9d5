/*
 * Simulates a particle emitter and turns its live particles into textured quads. Setup has two
 * stages, config and then texture; either may arrive late through requestLoad, and frames are
 * skipped until both are in. Each frame, onUpdateAfterChildren calls advanceTime, which ages
 * particles, removes dead ones, emits new ones and refreshes the vertices that render hands over.
 * Live particles fill the first _numParticles slots of _particles, and slot i owns vertices 4i to
 * 4i+3. Once emission has ended and the last particle is removed, complete announces it and
 * disposes the emitter.
 */
#include "tindrel/animation/particle/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/display/Event.hpp"
#include "platform/display/RenderSupport.hpp"
#include "platform/runtime/Error.hpp"
#include "tindrel/core/XmlContent.hpp"
#include "tindrel/ui/IAssetLookup.hpp"
#include "tindrel/utils/Debugger.hpp"

namespace tindrel::animation::particle {

using platform::display::ColorVertex;
using platform::display::Texture;

namespace {

// Emitters share the generator in s_defaultRandom when one is set; otherwise each gets a generator
// of its own.
std::shared_ptr<utils::IRandom> defaultRandom(const std::shared_ptr<utils::IRandom>& shared)
{
    return shared ? shared : std::make_shared<utils::Random>();
}

// Half a quad's size in whole pixels: the size cut to an integer, then halved with the
// remainder dropped (a 64-pixel texture at scale 0.53 gives 16).
double halfExtent(double size)
{
    // An infinite or not-a-number size gives a half extent of 0, so the quad's corners fall
    // together on the particle's position.
    if (!std::isfinite(size))
        return 0;
    return std::trunc(std::trunc(size) / 2);
}

// The asset manager keeps a ".pex" file as its XML; tests and tools may hand over a parsed config.
std::shared_ptr<ParticleConfig> configFrom(const std::shared_ptr<platform::runtime::Object>& held)
{
    if (auto config = std::dynamic_pointer_cast<ParticleConfig>(held))
        return config;
    // Stored XML is parsed again for each emitter, by the lenient reader. Its exceptions pass
    // through to the constructor or the load completion that asked.
    if (const auto xml = std::dynamic_pointer_cast<core::XmlContent>(held))
        return ParticleConfig::parse(xml->text());
    return nullptr;
}

} // namespace

ParticleSystem::ParticleSystem(const std::string& particleSystemName)
    : _name(particleSystemName), _link(std::make_shared<Link>(Link{this})), _random(defaultRandom(s_defaultRandom))
{
    ui::IAssetLookup* assets = ui::IAssetLookup::current();
    // With no lookup installed, or no config held under this name, the emitter is still
    // constructed and waits for particleSystemLoaded.
    const auto config = assets ? configFrom(assets->getParticleSystem(_name)) : nullptr;
    if (config)
        setupFromConfig(*config);
    else
        requestLoad(_name, &ParticleSystem::particleSystemLoaded);
}

ParticleSystem::ParticleSystem(const ParticleConfig& config, std::shared_ptr<Texture> texture)
    : _link(std::make_shared<Link>(Link{this})), _random(defaultRandom(s_defaultRandom))
{
    if (!texture)
        throw platform::runtime::Error(ParticleConfig::NULL_TEXTURE);
    // The texture is given: nothing is looked up or loaded.
    setupFromConfig(config, std::move(texture));
}

ParticleSystem::~ParticleSystem()
{
    // Covers an emitter destroyed without dispose(): a completion that still reaches the link
    // finds no owner.
    _link->owner = nullptr;
}

void ParticleSystem::requestLoad(const std::string& name, void (ParticleSystem::*completion)(const std::string&))
{
    if (!s_requester || name.empty())
        return;
    // The callback may outlive the emitter, so it captures the link weakly and never the emitter
    // itself. It checks owner as well, because a disposed emitter can still be alive and hold its
    // link.
    const std::weak_ptr<Link> link = _link;
    s_requester(name, [link, completion, name] {
        const auto target = link.lock();
        if (target && target->owner)
            (target->owner->*completion)(name);
    });
}

void ParticleSystem::particleSystemLoaded(const std::string& name)
{
    // A repeated notification is ignored; running setup again would drop the live particles and
    // reset the emission.
    if (_configLoaded || isDisposed())
        return;
    ui::IAssetLookup* assets = ui::IAssetLookup::current();
    const auto config = assets ? configFrom(assets->getParticleSystem(name)) : nullptr;
    if (config)
        setupFromConfig(*config);
}

void ParticleSystem::particleTextureLoaded(const std::string& name)
{
    if (_textureLoaded || !_configLoaded || isDisposed())
        return;
    ui::IAssetLookup* assets = ui::IAssetLookup::current();
    // A texture that did not arrive leaves the emitter waiting: it neither advances nor draws.
    if (auto texture = assets ? assets->getTexture(name) : nullptr)
        setupTexture(std::move(texture));
}

void ParticleSystem::setupFromConfig(const ParticleConfig& c, std::shared_ptr<Texture> givenTexture)
{
    _emitterXVariance = c.emitterXVariance;
    _emitterYVariance = c.emitterYVariance;
    _gravityX = c.gravityX;
    _gravityY = c.gravityY;
    _emitterType = c.emitterType;
    _maxNumParticles = c.maxNumParticles;
    // std::max returns its first argument when the comparison fails, so a not-a-number lifespan
    // also becomes 0.01.
    _lifespan = std::max(0.01, c.lifespan);
    _lifespanVariance = c.lifespanVariance;
    _startSize = c.startSize;
    _startSizeVariance = c.startSizeVariance;
    _endSize = c.endSize;
    _endSizeVariance = c.endSizeVariance;
    _emitAngle = c.emitAngle;
    _emitAngleVariance = c.emitAngleVariance;
    _startRotation = c.startRotation;
    _startRotationVariance = c.startRotationVariance;
    _endRotation = c.endRotation;
    _endRotationVariance = c.endRotationVariance;
    _speed = c.speed;
    _speedVariance = c.speedVariance;
    _radialAcceleration = c.radialAcceleration;
    _radialAccelerationVariance = c.radialAccelerationVariance;
    _tangentialAcceleration = c.tangentialAcceleration;
    _tangentialAccelerationVariance = c.tangentialAccelerationVariance;
    _maxRadius = c.maxRadius;
    _maxRadiusVariance = c.maxRadiusVariance;
    _minRadius = c.minRadius;
    _rotatePerSecond = c.rotatePerSecond;
    _rotatePerSecondVariance = c.rotatePerSecondVariance;
    _startColor = c.startColor;
    _startColorVariance = c.startColorVariance;
    _endColor = c.endColor;
    _endColorVariance = c.endColorVariance;
    _blendFactorSource = ParticleConfig::checkBlendFactor(c.blendFactorSource);
    _blendFactorDestination = ParticleConfig::checkBlendFactor(c.blendFactorDestination);

    // Storage is limited by MAX_CAPACITY, while the emission rate below uses the config's count as
    // it stands. For example, 500 particles with a lifespan of 2 seconds give 250 births per
    // second.
    _maxCapacity = std::clamp(_maxNumParticles, 0, MAX_CAPACITY);
    _emissionRate = _maxNumParticles / _lifespan;
    _frameTime = 0;
    _emissionTime = 0;
    _emitterX = 0;
    _emitterY = 0;
    _particles.clear();
    _vertices.clear();
    _numParticles = 0;

    // A config without a texture name is refused even when the caller supplies a texture. The
    // throw comes before _configLoaded is set, so the emitter stays in its unloaded state.
    if (c.textureName.empty())
        throw platform::runtime::Error(ParticleConfig::NULL_TEXTURE);
    _textureName = c.textureName;
    _configLoaded = true;

    // A start made while the config was loading is made now, as its caller meant it.
    if (_pendingStart) {
        // This must follow the setting of _configLoaded, or start() would only queue the request
        // again. It must also follow the computing of _emissionRate and the reset of
        // _emissionTime, which start() reads and overwrites.
        const std::optional<double> duration = *_pendingStart;
        _pendingStart.reset();
        start(duration);
    }

    if (givenTexture) {
        setupTexture(std::move(givenTexture));
        return;
    }
    ui::IAssetLookup* assets = ui::IAssetLookup::current();
    // A texture that is not loaded yet is normal here, so the lookup asks quietly first.
    if (auto texture = assets && assets->hasTexture(_textureName) ? assets->getTexture(_textureName) : nullptr) {
        setupTexture(std::move(texture));
    } else {
        // Cleared before the request, because a requester that answers at once runs
        // particleTextureLoaded, which sets the flag to true.
        _textureLoaded = false;
        requestLoad(_textureName, &ParticleSystem::particleTextureLoaded);
    }
}

void ParticleSystem::setupTexture(std::shared_ptr<Texture> texture)
{
    _texture = std::move(texture);
    _premultipliedAlpha = _texture->premultipliedAlpha();
    // The texture must already be in place, since growing the storage also fills in texture
    // coordinates from it. Asking for _maxCapacity allocates the full allowance at once, so births
    // normally need no further growth.
    raiseCapacity(_maxCapacity);
    _textureLoaded = true;
}

void ParticleSystem::raiseCapacity(int amount)
{
    const int oldCapacity = capacity();
    // Growth stops at _maxCapacity, and a negative amount counts as 0. With 60 slots, a limit of
    // 100 and a request for 60 more, the result is 100.
    const int newCapacity = std::min(_maxCapacity, oldCapacity + std::max(0, amount));
    if (newCapacity > oldCapacity) {
        _particles.resize(static_cast<std::size_t>(newCapacity));
        for (int i = oldCapacity; i < newCapacity; ++i)
            _particles[static_cast<std::size_t>(i)] = createParticle();
        _vertices.resize(static_cast<std::size_t>(newCapacity) * 4);
        // Resizing adds vertices without texture coordinates. Coordinates do not change from frame
        // to frame, so they are written here and on a texture change, not in updateVertices.
        updateTextureCoordinates();
    }
    utils::Debugger::logWarning(this, CAPACITY_WARNING + std::to_string(oldCapacity) + " to " +
                                          std::to_string(std::max(oldCapacity, newCapacity)));
}

void ParticleSystem::updateTextureCoordinates()
{
    if (!_texture)
        return;
    // The quad's corners mapped into the texture's region of its root (an atlas sprite).
    const platform::display::Point corners[4] = {
        _texture->rootTexCoords({0, 0}), _texture->rootTexCoords({1, 0}), _texture->rootTexCoords({0, 1}),
        _texture->rootTexCoords({1, 1})};
    // Corners run top left, top right, bottom left, bottom right, the same order updateVertices
    // uses for positions. Vertex 6 belongs to the second quad and takes corner 6 % 4 = 2, its
    // bottom left.
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        _vertices[i].u = static_cast<float>(corners[i % 4].x);
        _vertices[i].v = static_cast<float>(corners[i % 4].y);
    }
}

void ParticleSystem::start(std::optional<double> duration)
{
    if (isDisposed())
        return;
    if (!_configLoaded) {
        // Only the latest early start is kept; stop() and dispose() discard it.
        _pendingStart = duration;
        return;
    }
    // Written as a negated comparison so that a not-a-number rate is refused along with zero and
    // negative ones.
    if (!(_emissionRate > 0))
        return;
    // A negative duration becomes 0, which emits nothing. Without a duration, emission runs until
    // stop() is called.
    _emissionTime = duration ? std::max(0.0, *duration) : UNBOUNDED;
}

void ParticleSystem::stop(bool clearParticles)
{
    _pendingStart.reset();
    // Unless the particles are cleared too, the live ones play out their remaining time, and
    // removing the last one completes the emitter.
    _emissionTime = 0;
    if (clearParticles)
        _numParticles = 0;
}

void ParticleSystem::populate(int count)
{
    if (!_configLoaded || !_textureLoaded || isDisposed())
        return;
    // The difference is negative when the limit was lowered below the live count; the test that
    // follows then ends the call.
    count = std::min(count, _maxCapacity - _numParticles);
    if (count <= 0)
        return;
    if (_numParticles + count > capacity())
        raiseCapacity(_numParticles + count - capacity());
    for (int i = 0; i < count && _numParticles < capacity(); ++i) {
        Particle& particle = _particles[static_cast<std::size_t>(_numParticles)];
        // A refused birth still uses up one of the count attempts, so fewer particles than
        // requested may appear. The slot is reused by the next attempt.
        if (!initParticle(particle))
            continue;
        ++_numParticles;
        // Moves each new particle to a random point in its life, so the emitter looks as if it had
        // been running for a while.
        advanceParticle(particle, _random->nextDouble() * particle.totalTime);
    }
    // Refreshes the quads now, because render may run before the next advanceTime and would draw
    // stale vertices for the new slots.
    updateVertices();
}

void ParticleSystem::advanceTime(double passedTime)
{
    // Held: "complete" may take the last reference away from the parent.
    const auto keep = self();

    for (int i = 0; i < _numParticles;) {
        Particle& particle = _particles[static_cast<std::size_t>(i)];
        // A particle that reaches its end during this step is still drawn once in its final state
        // and is removed on the next call.
        if (particle.currentTime < particle.totalTime) {
            advanceParticle(particle, passedTime);
            ++i;
            continue;
        }
        // Swapping the dead particle with the last live one keeps the live range unbroken. With
        // four live and slot 1 dead, slot 3 moves into slot 1 and the count drops to 3. The index
        // stays put so that the moved particle is handled too.
        if (i != _numParticles - 1)
            std::swap(particle, _particles[static_cast<std::size_t>(_numParticles - 1)]);
        --_numParticles;
        if (_numParticles == 0 && _emissionTime == 0) {
            // complete() leaves the emitter disposed and its particle storage cleared, so nothing
            // may touch the particles after this call.
            complete();
            return;
        }
    }

    if (_emissionTime > 0 && _emissionRate > 0) {
        const double interval = 1.0 / _emissionRate;
        // _frameTime is the time not yet covered by births. At 10 births per second, a step of
        // 0.25 from 0 gives three births, aged 0.25, 0.15 and 0.05 seconds, and leaves -0.05, so
        // the next is due 0.05 seconds later.
        _frameTime += passedTime;
        // More births than the emitter holds can never be due in one step; the rest are
        // skipped, so a huge rate or step cannot stall the frame.
        int attempts = 0;
        while (_frameTime > 0) {
            if (_numParticles >= _maxCapacity || attempts >= _maxCapacity) {
                // Skips the remaining births in one go yet leaves the remainder the loop would
                // have reached: 0.25 with an interval of 0.1 becomes 0.25 - 3 * 0.1 = -0.05. The
                // extra subtraction handles a remainder that rounding leaves just above zero.
                _frameTime -= std::ceil(_frameTime / interval) * interval;
                if (_frameTime > 0)
                    _frameTime -= interval;
                break;
            }
            ++attempts;
            // Doubles the storage, or adds one slot when there is none. This is reached when
            // _maxCapacity was raised after the texture was set up.
            if (_numParticles == capacity())
                raiseCapacity(std::max(1, capacity()));
            if (_numParticles < capacity()) {
                // The reference is taken after any growth, because resizing may move the particles
                // in memory.
                Particle& particle = _particles[static_cast<std::size_t>(_numParticles)];
                if (initParticle(particle)) {
                    ++_numParticles;
                    // A particle due earlier within this step is moved ahead by the time since its
                    // birth, which spreads births evenly instead of bunching them at the emitter.
                    advanceParticle(particle, _frameTime);
                }
            }
            _frameTime -= interval;
        }
        if (_emissionTime != UNBOUNDED) {
            _emissionTime = std::max(0.0, _emissionTime - passedTime);
            // Every particle died before the emission ran out, and none was born since: the
            // effect is over all the same.
            if (_emissionTime == 0 && _numParticles == 0) {
                complete();
                return;
            }
        }
    }
    updateVertices();
}

void ParticleSystem::updateVertices()
{
    for (int i = 0; i < _numParticles; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        // std::clamp would pass not-a-number through, so it is replaced by 0 first.
        const double alpha = std::clamp(std::isnan(p.alpha) ? 0.0 : p.alpha, 0.0, 1.0);
        const std::uint8_t a = utils::ColorArgb::toByte(alpha);
        // Each channel is unpacked to 0..1 and multiplied by alpha: red 0x80 at alpha 0.5 gives
        // about 0.251 before it is turned into a byte.
        const std::uint8_t rgb[3] = {utils::ColorArgb::toByte(((p.color >> 16) & 0xFF) / 255.0 * alpha),
                                     utils::ColorArgb::toByte(((p.color >> 8) & 0xFF) / 255.0 * alpha),
                                     utils::ColorArgb::toByte((p.color & 0xFF) / 255.0 * alpha)};
        // Whole pixels: the size cut to an integer, then halved without the remainder.
        const double hw = halfExtent(_texture->width() * p.scale);
        const double hh = halfExtent(_texture->height() * p.scale);
        ColorVertex* v = &_vertices[static_cast<std::size_t>(i) * 4];
        double xs[4], ys[4];
        // An unrotated particle skips the sine and cosine; the general formulas below would give
        // the same corners.
        if (p.rotation == 0) {
            xs[0] = p.x - hw, ys[0] = p.y - hh;
            xs[1] = p.x + hw, ys[1] = p.y - hh;
            xs[2] = p.x - hw, ys[2] = p.y + hh;
            xs[3] = p.x + hw, ys[3] = p.y + hh;
        } else {
            const double c = std::cos(p.rotation), s = std::sin(p.rotation);
            // Rotates each corner offset about the particle's centre. For a quarter turn with half
            // extents 16 and 8, the top left corner moves from (-16, -8) to (8, -16).
            xs[0] = p.x - c * hw + s * hh, ys[0] = p.y - s * hw - c * hh;
            xs[1] = p.x + c * hw + s * hh, ys[1] = p.y + s * hw - c * hh;
            xs[2] = p.x - c * hw - s * hh, ys[2] = p.y - s * hw + c * hh;
            xs[3] = p.x + c * hw - s * hh, ys[3] = p.y + s * hw + c * hh;
        }
        for (int k = 0; k < 4; ++k) {
            v[k].x = static_cast<float>(xs[k]);
            v[k].y = static_cast<float>(ys[k]);
            v[k].color[0] = rgb[0];
            v[k].color[1] = rgb[1];
            v[k].color[2] = rgb[2];
            v[k].color[3] = a;
        }
    }
}

bool ParticleSystem::initParticle(Particle& p)
{
    const double lifespan = _lifespan + _lifespanVariance * random();
    // A large negative variance term can use up the whole lifespan: 1 plus a term of -1.5 gives
    // -0.5. Such a particle is not born, which also keeps the divisions by lifespan below valid.
    if (!(lifespan > 0))
        return false;
    p.currentTime = 0;
    p.totalTime = lifespan;

    p.x = _emitterX + _emitterXVariance * random();
    p.y = _emitterY + _emitterYVariance * random();
    // The start is the emitter's position, not the scattered birth position, so radial and
    // tangential forces are measured from the emitter as it stood at birth.
    p.startX = _emitterX;
    p.startY = _emitterY;

    const double angle = _emitAngle + _emitAngleVariance * random();
    const double speed = _speed + _speedVariance * random();
    p.velocityX = speed * std::cos(angle);
    p.velocityY = speed * std::sin(angle);

    p.emitRadius = _maxRadius + _maxRadiusVariance * random();
    // The radius shrinks at a rate taken from _maxRadius without the variance. A radius of 100
    // over 2 seconds loses 50 per second and reaches 0 at death; a particle born 10 further out
    // still has 10 left.
    p.emitRadiusDelta = _maxRadius / lifespan;
    p.emitRotation = _emitAngle + _emitAngleVariance * random();
    p.emitRotationDelta = _rotatePerSecond + _rotatePerSecondVariance * random();
    p.radialAcceleration = _radialAcceleration + _radialAccelerationVariance * random();
    p.tangentialAcceleration = _tangentialAcceleration + _tangentialAccelerationVariance * random();

    // The floor of 0.1 also replaces not-a-number, because std::max keeps its first argument when
    // the comparison fails.
    const double startSize = std::max(0.1, _startSize + _startSizeVariance * random());
    const double endSize = std::max(0.1, _endSize + _endSizeVariance * random());
    const double width = _texture ? _texture->width() : 1.0;
    p.scale = startSize / width;
    // Sizes are in pixels and scales are relative to the texture width. Growing from 32 to 64 over
    // 2 seconds on a 64-pixel texture starts at 0.5 and adds 0.25 per second, ending at 1.
    p.scaleDelta = (endSize - startSize) / lifespan / width;

    utils::ColorArgb& start = p.colorArgb;
    start.red = _startColor.red + _startColorVariance.red * random();
    start.green = _startColor.green + _startColorVariance.green * random();
    start.blue = _startColor.blue + _startColorVariance.blue * random();
    start.alpha = _startColor.alpha + _startColorVariance.alpha * random();
    utils::ColorArgb end;
    end.red = _endColor.red + _endColorVariance.red * random();
    end.green = _endColor.green + _endColorVariance.green * random();
    end.blue = _endColor.blue + _endColorVariance.blue * random();
    end.alpha = _endColor.alpha + _endColorVariance.alpha * random();
    p.colorArgbDelta.red = (end.red - start.red) / lifespan;
    p.colorArgbDelta.green = (end.green - start.green) / lifespan;
    p.colorArgbDelta.blue = (end.blue - start.blue) / lifespan;
    p.colorArgbDelta.alpha = (end.alpha - start.alpha) / lifespan;
    p.color = start.toRgb();
    p.alpha = start.alpha;

    const double startRotation = _startRotation + _startRotationVariance * random();
    const double endRotation = _endRotation + _endRotationVariance * random();
    p.rotation = startRotation;
    p.rotationDelta = (endRotation - startRotation) / lifespan;
    return true;
}

void ParticleSystem::advanceParticle(Particle& p, double passedTime)
{
    // The step is cut to the time left, so sizes, colours and rotation stop at their end values
    // instead of overshooting.
    const double step = std::min(passedTime, p.totalTime - p.currentTime);
    p.currentTime += step;

    if (_emitterType == EMITTER_TYPE_RADIAL) {
        p.emitRotation += p.emitRotationDelta * step;
        p.emitRadius -= p.emitRadiusDelta * step;
        p.x = _emitterX - std::cos(p.emitRotation) * p.emitRadius;
        p.y = _emitterY - std::sin(p.emitRotation) * p.emitRadius;
        // Passing the inner radius ends the particle's life early; advanceTime removes it on its
        // next call.
        if (p.emitRadius < _minRadius)
            p.currentTime = p.totalTime;
    } else {
        const double dx = p.x - p.startX, dy = p.y - p.startY;
        // The lower bound avoids dividing by zero while a particle sits on its start point. There
        // the direction is (0, 0), so only gravity acts on it.
        const double length = std::max(0.01, std::hypot(dx, dy));
        const double ux = dx / length, uy = dy / length;
        const double radialX = ux * p.radialAcceleration, radialY = uy * p.radialAcceleration;
        // The tangential direction is the radial one turned by a quarter: (1, 0) becomes (0, 1).
        const double tangentialX = -uy * p.tangentialAcceleration, tangentialY = ux * p.tangentialAcceleration;
        p.velocityX += step * (_gravityX + radialX + tangentialX);
        p.velocityY += step * (_gravityY + radialY + tangentialY);
        // Position uses the velocity just updated. From rest, a gravity of 100 over a step of 0.1
        // gives a velocity of 10 and a move of 1 in that same step.
        p.x += p.velocityX * step;
        p.y += p.velocityY * step;
    }

    p.scale += p.scaleDelta * step;
    p.rotation += p.rotationDelta * step;
    p.colorArgb.red += p.colorArgbDelta.red * step;
    p.colorArgb.green += p.colorArgbDelta.green * step;
    p.colorArgb.blue += p.colorArgbDelta.blue * step;
    p.colorArgb.alpha += p.colorArgbDelta.alpha * step;
    p.color = p.colorArgb.toRgb();
    p.alpha = p.colorArgb.alpha;
}

void ParticleSystem::complete()
{
    // Listeners are told first, while the emitter has not yet been removed or disposed.
    dispatchEventWith(platform::display::Event::COMPLETE);
    removeFromParent(true);
    // An emitter without a parent disposes itself all the same.
    if (!isDisposed())
        dispose();
}

void ParticleSystem::setMaxCapacity(int value)
{
    // Lowering the limit neither frees storage nor removes live particles; it only stops births
    // until enough have died.
    _maxCapacity = std::clamp(value, 0, MAX_CAPACITY);
}

void ParticleSystem::setMaxNumParticles(int value)
{
    setMaxCapacity(value);
    _maxNumParticles = _maxCapacity;
    // The rate is derived from count and lifespan, so both setters must recompute it. Raising the
    // count from 100 to 200 at a lifespan of 2 doubles it from 50 to 100 births per second.
    updateEmissionRate();
}

void ParticleSystem::setLifespan(double value)
{
    _lifespan = value >= 0.01 ? value : 0.01;
    updateEmissionRate();
}

void ParticleSystem::updateEmissionRate()
{
    _emissionRate = _maxNumParticles / _lifespan;
}

void ParticleSystem::setBlendFactorSource(std::uint32_t code)
{
    // The check throws before the assignment, so a refused code leaves the previous one in place.
    _blendFactorSource = ParticleConfig::checkBlendFactor(code);
}

void ParticleSystem::setBlendFactorDestination(std::uint32_t code)
{
    _blendFactorDestination = ParticleConfig::checkBlendFactor(code);
}

void ParticleSystem::setTexture(std::shared_ptr<Texture> texture)
{
    if (!texture)
        throw platform::runtime::Error(ParticleConfig::NULL_TEXTURE);
    _texture = std::move(texture);
    _premultipliedAlpha = _texture->premultipliedAlpha();
    // The new texture may cover a different region of its root, so existing vertices need new
    // coordinates. Storage, live particles and the loading state are left alone.
    updateTextureCoordinates();
}

void ParticleSystem::setRandom(std::shared_ptr<utils::IRandom> random)
{
    if (random)
        _random = std::move(random);
}

// deltaTime is in milliseconds and advanceTime works in seconds, so 16 becomes 0.016. Time that
// passes while the config or texture is missing is not made up later, so a timed emission starts
// counting only once both are there.
void ParticleSystem::onUpdateAfterChildren(double deltaTime)
{
    // In place of the sprite's own step: an emitter runs no tweens or extra updatables.
    if (_configLoaded && _textureLoaded && !isDisposed())
        advanceTime(deltaTime / 1000.0);
}

void ParticleSystem::render(platform::display::RenderSupport& support, double parentAlpha)
{
    if (_numParticles == 0 || !_textureLoaded || !_texture)
        return;
    // Particle alpha is already in the vertices, so only the display tree's alpha is added here. A
    // parent alpha of 0.5 and an own alpha of 0.8 give 0.4.
    const auto a = static_cast<float>(parentAlpha * alpha());
    platform::display::BlendedQuads quads;
    quads.texture = _texture.get();
    // The quads borrow the vertex storage rather than copying it here, and only those of the live
    // particles are counted.
    quads.vertices = _vertices.data();
    quads.numQuads = _numParticles;
    quads.sourceFactor = _blendFactorSource;
    quads.destinationFactor = _blendFactorDestination;
    // The vertex colours are premultiplied already; a straight texture keeps its colours.
    const float rgb = _premultipliedAlpha ? a : 1.0f;
    quads.colorConstant[0] = rgb;
    quads.colorConstant[1] = rgb;
    quads.colorConstant[2] = rgb;
    quads.colorConstant[3] = a;
    support.drawBlendedQuads(quads);
}

ParticleSystem::Rectangle ParticleSystem::getBounds(const platform::display::DisplayObject* targetSpace) const
{
    // Particles do not count towards the bounds: the result is an empty rectangle at the emitter's
    // origin in the target space.
    const Point origin = getTransformationMatrix(targetSpace).transformPoint(0, 0);
    return {origin.x, origin.y, 0, 0};
}

void ParticleSystem::dispose()
{
    // Cut first, so that a load finishing from here on no longer reaches this emitter.
    _link->owner = nullptr;
    _pendingStart.reset();
    _numParticles = 0;
    _emissionTime = 0;
    _particles.clear();
    _particles.shrink_to_fit();
    _vertices.clear();
    _vertices.shrink_to_fit();
    SpriteBase::dispose();
}

} // namespace tindrel::animation::particle
