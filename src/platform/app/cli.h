#pragma once
// The offroad command line: options, the run loop and exit codes.

namespace engine {

// Exit codes: 0 success, 2 bad command line or malformed script, 3 failed expectation.
int runMain(int argc, char** argv);

}  // namespace engine
