#include "platform/app/cli.h"

namespace engine {
int runMain(int, char**) { return 0; }
}  // namespace engine
