#include "Audio/Audio.hpp"
