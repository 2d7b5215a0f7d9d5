#include "rivetfall/ui/widget/world/MapNodeButton.hpp"

// The class is whole in its header; this source files it with the game library.
