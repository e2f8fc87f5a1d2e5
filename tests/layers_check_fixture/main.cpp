// The executable: clean.
#include <cstdio>
