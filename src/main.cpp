// Entry point of the offroad executable: the engine's runner with the game's scenes.
#include "content/demo_script.h"
#include "content/game.h"
#include "platform/app/cli.h"
#include "platform/app/entry_point.h"

int main(int argc, char** argv) {
  engine::GameHooks hooks;
  hooks.registerScenes = offroad::registerGame;
  hooks.checkData = offroad::checkGameData;
  hooks.demoScript = offroad::demoScript();
  return engine::runMain(argc, argv, hooks);
}
