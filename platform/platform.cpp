// Backend choice at start-up.
#include "platform/platform.h"

#include "platform/clock.h"

namespace platform {

void start() { clock::useReal(); }

}  // namespace platform
