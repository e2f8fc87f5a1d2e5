/*
 * Pins which SQLite result codes mean that the file itself cannot be read, and how error text is
 * put together from a connection and a code.
 */
#include "platform/sqlite/sqlite_errors.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(SqliteErrors, ExtendedCodesCountByTheirPrimaryCode) {
  // An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779
  // & 0xff is 11, SQLITE_CORRUPT.
  const struct {
    int code;
    bool unreadable;
  } cases[] = {
      {SQLITE_NOTADB, true},       {SQLITE_CORRUPT, true},     {SQLITE_CORRUPT_INDEX, true},
      {SQLITE_FORMAT, true},       {SQLITE_IOERR_FSYNC, false}, {SQLITE_CANTOPEN, false},
      {SQLITE_BUSY_SNAPSHOT, false}, {SQLITE_READONLY, false},  {SQLITE_FULL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sqlite3_errstr(c.code));
    EXPECT_EQ(engine::sqlite::isUnreadableFile(c.code), c.unreadable);
  }
}

TEST(SqliteErrors, TextNamesTheCodeThenTheConnectionsMessage) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db, "SELECT * FROM missing;", -1, &stmt, nullptr);
  EXPECT_EQ(engine::sqlite::errorText(db, rc), "SQL logic error: no such table: missing");
  // With no connection there is no message to add, so the code's own text stands alone.
  EXPECT_EQ(engine::sqlite::errorText(nullptr, SQLITE_FULL), "database or disk is full");
  sqlite3_close(db);
}

}  // namespace
