// Entry point of the offroad executable.
#include "platform/app/cli.h"

int main(int argc, char** argv) { return engine::runMain(argc, argv); }
