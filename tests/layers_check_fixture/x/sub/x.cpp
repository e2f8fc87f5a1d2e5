// Game code that includes a windowing header, and depends on y without using it.
#include "platform/a/a.h"

#include <SDL.h>
#include <vector>
