// Ticks as seconds (six decimals, truncated) and the names of SQL statement
// codes.
#include "devsupport/peers/prof_seconds.h"

#include <gtest/gtest.h>

#include <string>

#include "devsupport/peers/trace_esql_names.h"
#include "ob_session.h"
#include "shdec.h"

namespace {

// Checks the tick conversion by value, the scaled quotient at the edge of its range, and the
// statement names by exact text. The first test runs a table through prof_ticks_to_seconds inside
// a session, because the decimals are allocated from that session's pool; the other two tests need
// no session.
std::string text(SH_DEC* d) {
  char buf[SHDEC_TEXT_SIZE];
  return d ? ConvDecimalToAscii(buf, d) : "null";
}

TEST(ProfSeconds, TicksBecomeTruncatedSeconds) {
  obtest::Session s;
  struct Case {
    int64_t ticks, per_second;
    const char* want;
  };
  const Case cases[] = {
      {0, 1000, "0"},
      {12345, 0, "0"},  // no frequency: 0 for any tick count
      {1, 3, "0.333333"},  // truncated, not rounded
      {2, 3, "0.666666"},
      {1500000, 1000000, "1.5"},
      {-1, 3, "-0.333333"},
      {INT64_C(0x7FFFFFFFFFFFFFFF), 10000000, "922337203685.47758"},  // 2^32 seconds and more
      {INT64_C(0x7FFFFFFFFFFFFFFF), INT64_C(0x7FFFFFFFFFFFFFFE), "1.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ticks) + " / " + std::to_string(c.per_second));
    SH_DEC* d = prof_ticks_to_seconds(s.ctx(), c.ticks, c.per_second);
    SH_DEC want;
    ASSERT_TRUE(ConvAsciiToDecimal(&want, c.want));
    ASSERT_TRUE(d);
    // Compared as numbers, so the 1.500000 formed for 1500000 / 1000000 equals the 1.5 of the
    // table.
    EXPECT_EQ(0, CompareDecimal(d, &want)) << text(d);
  }
}

TEST(ProfSeconds, ScaledShareIsExactForAnyDivisor) {
  EXPECT_EQ(333333u, prof_scaled_share(1, 3, 1000000));
  // r · 100000 does not fit 64 bits here. r is one below b, so the exact share lies just under
  // 100000 and truncates to 99999.
  EXPECT_EQ(99999u, prof_scaled_share(UINT64_C(0x7FFFFFFFFFFFFFFF), UINT64_C(0x8000000000000000), 100000));
  EXPECT_EQ(49999u, prof_scaled_share(UINT64_C(0x3FFFFFFFFFFFFFFF), UINT64_C(0x7FFFFFFFFFFFFFFF), 100000));
  EXPECT_EQ(0u, prof_scaled_share(0, 7, 1000000));
}

TEST(TraceEsqlNames, NamesByStatementCode) {
  EXPECT_STREQ("DB Select", trace_esql_name(15));
  EXPECT_STREQ("DB Connect", trace_esql_name(4));
  EXPECT_STREQ("DB Update with Cursor", trace_esql_name(455));
  EXPECT_STREQ("DB Delete with cursor", trace_esql_name(450));
  // 16 lies in the gap between 15 and 20 of the name table.
  EXPECT_STREQ("DM <unknown>", trace_esql_name(16));
  EXPECT_STREQ("DM <unknown>", trace_esql_name(0));
}

}  // namespace
