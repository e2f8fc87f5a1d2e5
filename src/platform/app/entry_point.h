#pragma once
// Included by the one file that defines main(). Where the platform starts the program
// itself (on Android, SDL's activity calls it from Java) SDL renames main to its own
// entry point; on desktop it changes nothing.
#include <SDL_main.h>
