#pragma once
// What an SQLite failure means for a store of ours, and how it reads in a log line.

#include <string>

struct sqlite3;

namespace engine::sqlite {

// True for result codes that say the file is not something we can read (garbage, a
// damaged page, another format), as opposed to a file that cannot be reached
// (permissions, I/O, a busy lock). Extended codes count by their primary code.
bool isUnreadableFile(int code);

// The code's text, followed by the connection's own message when it says more
// ("disk I/O error: ..."); `db` may be null.
std::string errorText(sqlite3* db, int code);

}  // namespace engine::sqlite
