#include "Control/Concurrent/Container.hpp"
