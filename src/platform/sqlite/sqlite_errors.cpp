/*
 * Judges SQLite result codes by their low byte and joins the library's text for a code with the
 * connection's own message.
 */
#include "platform/sqlite/sqlite_errors.h"

#include <sqlite3.h>

namespace engine::sqlite {

bool isUnreadableFile(int code) {
  // Extended codes keep the primary in the low byte: 267 (0x10B) gives 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string errorText(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  if (db) {
    const char* message = sqlite3_errmsg(db);
    if (message && text != message) text += std::string(": ") + message;
  }
  return text;
}

}  // namespace engine::sqlite
