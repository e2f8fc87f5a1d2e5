/*
 * Checks the text that toText gives for floats, doubles, integers and bools. A table pins chosen
 * floats, and a sweep over random bit patterns then checks the general rule that the text parses
 * back to the same float. Plain notation covers magnitudes from 1e-5 up to but not including 1e15;
 * nonzero finite values outside that use an exponent.
 */
#include "platform/core/value_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(ValueText, Floats) {
  struct Case {
    const char* group;
    float value;
    const char* text;
  };
  // Digits stop as soon as they identify the float. 123456789 is stored as 123456792, yet 12345679
  // is enough to find it again, so the last place is filled with a zero. The smallest denormal is
  // about 1.4e-45, but "1e-45" already reads back to it.
  const Case cases[] = {
      {"Examples", 0.7f, "0.7"},
      {"Examples", 1.0f, "1"},
      {"Examples", 0.3019608f, "0.3019608"},
      {"Examples", -1.5f, "-1.5"},
      {"Examples", 100.0f, "100"},
      {"Examples", 0.1f, "0.1"},
      {"Examples", 0.1f + 0.2f, "0.3"},
      {"Examples", 1.0f / 3.0f, "0.33333334"},
      {"Large", 16777216.0f, "16777216"},
      {"Large", 123456789.0f, "123456790"},
      {"Large", 1e14f, "100000000000000"},
      {"Large", 1e15f, "1e+15"},
      {"Large", std::numeric_limits<float>::max(), "3.4028235e+38"},
      {"Small", 1e-5f, "0.00001"},
      {"Small", 0.000123f, "0.000123"},
      {"Small", -2.5e-5f, "-0.000025"},
      {"Small", 1e-6f, "1e-06"},
      {"Small", std::numeric_limits<float>::min(), "1.1754944e-38"},
      {"Small", std::numeric_limits<float>::denorm_min(), "1e-45"},
      {"Special", 0.0f, "0"},
      {"Special", -0.0f, "-0"},
      {"Special", std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {"Special", std::numeric_limits<float>::infinity(), "Infinity"},
      {"Special", -std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + c.text);
    EXPECT_EQ(engine::toText(c.value), c.text);
  }
}

// Every finite float: the text reads back to the same bits, in plain notation inside
// the everyday range, without a trailing zero or point.
TEST(ValueText, FloatTextReadsBackExactly) {
  std::mt19937 rng(7);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    // The generator's result type may be wider than 32 bits, and bit_cast needs equal sizes, hence
    // the cast first.
    const float value = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(value)) continue;
    const std::string text = engine::toText(value);
    const float back = std::strtof(text.c_str(), nullptr);
    // Comparing bits and not values also catches a lost sign on zero, since -0 == 0.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << text;
    const float a = std::fabs(value);
    if (a >= 1e-5f && a < 1e15f) {
      ASSERT_EQ(text.find('e'), std::string::npos) << text;
      // A final zero is only superfluous after a point; "100" must keep its zeros.
      if (text.find('.') != std::string::npos) {
        ASSERT_NE(text.back(), '0') << text;
      }
      ASSERT_NE(text.back(), '.') << text;
    }
    ++checked;
  }
  // About one pattern in 256 is infinite or NaN, so some 199,000 should remain; the bound guards
  // against a loop that skips nearly everything.
  EXPECT_GT(checked, 190000);
}

// A double is rounded to float before printing, so 1/3 shows eight digits and not sixteen.
TEST(ValueText, DoublesShowAsTheFloatTheyRoundTo) {
  EXPECT_EQ(engine::toText(0.7), "0.7");
  EXPECT_EQ(engine::toText(1.0 / 3.0), "0.33333334");
  EXPECT_EQ(engine::toText(2.0), "2");
}

TEST(ValueText, IntegersAndBools) {
  EXPECT_EQ(engine::toText(0), "0");
  EXPECT_EQ(engine::toText(-42), "-42");
  // The magnitude of this minimum does not fit in int32_t, so negating it in that type would
  // overflow.
  EXPECT_EQ(engine::toText(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(engine::toText(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(engine::toText(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(engine::toText(7u), "7");
  EXPECT_EQ(engine::toText(size_t{12}), "12");
  EXPECT_EQ(engine::toText(static_cast<short>(-3)), "-3");
  EXPECT_EQ(engine::toText(123456789LL), "123456789");
  EXPECT_EQ(engine::toText(true), "True");
  EXPECT_EQ(engine::toText(false), "False");
}

}  // namespace
