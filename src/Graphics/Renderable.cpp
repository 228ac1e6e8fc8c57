#include "Graphics/Renderable.hpp"
