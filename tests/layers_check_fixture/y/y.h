#pragma once
// y includes x without depending on it.
#include "platform/a/a.h"
#include "x/sub/x.h"
