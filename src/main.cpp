// Entry point of the offroad executable: the engine's runner with the game's scenes.
// SDL_main.h renames main where the platform starts the program itself (on Android,
// SDL's activity calls it from Java); on desktop it changes nothing.
#include <SDL_hints.h>
#include <SDL_main.h>

#include "content/demo_script.h"
#include "content/game.h"
#include "platform/app/cli.h"

int main(int argc, char** argv) {
  // A phone's back button arrives as a key, the game's back key, instead of ending the
  // activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  engine::GameHooks hooks;
  hooks.registerScenes = offroad::registerGame;
  hooks.checkData = offroad::checkGameData;
  hooks.demoScript = offroad::demoScript();
  return engine::runMain(argc, argv, hooks);
}
