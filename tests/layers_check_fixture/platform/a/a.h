#pragma once
// Engine code that reaches into the game.
#include "y/y.h"
