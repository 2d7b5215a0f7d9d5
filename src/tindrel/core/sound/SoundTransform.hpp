#pragma once

namespace tindrel::core::sound {

/// How a channel plays: its volume (0 to 1) and pan (-1 left to 1 right). Passed around as a
/// shared object: the sound groups set the volume of the transform a caller hands them.
struct SoundTransform {
    double volume = 1;
    double pan = 0;
};

} // namespace tindrel::core::sound
