// The module is templates only; this unit checks that its header compiles alone.
#include "Audio/Segmentation.hpp"
