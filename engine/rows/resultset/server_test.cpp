// Result sets sent to the application server: the calls the stand-ins of
// its dispatch and client libraries record, in order and with the values of
// each row sent, the answers of every failure, and the server's date and
// time form against Python's datetime.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "rows/api/rzresultset.h"
#include "rows/api/rzshare.h"
#include "rows_fixture.h"

namespace {

using rowstest::Control;
using rowstest::Source;

const char kColumns[] =
    "column=(type=char(10) name=who dbname=\"who\") column=(type=number name=qty dbname=\"qty\") "
    "column=(type=long name=id dbname=\"id\") column=(type=real name=ratio dbname=\"ratio\") "
    "column=(type=ulong name=big dbname=\"big\") column=(type=decimal(2) name=price dbname=\"price\") "
    "column=(type=datetime name=stamp dbname=\"stamp\")";
const char kData[] =
    "\"Apple\", 12.5, 7, 0.5, 4000, 3.25, 2002-03-04 13:05:09, "
    "null, null, null, null, null, null, null, "
    "\"\", -1, -2, -1.5, 0, -1000.1, 1899-12-31 00:00:01";

const char kDescribed[] =
    "OstBeginResults(7);"
    "OstDescribeCol(1,0,who,0,10,0,0,1);OstBindCol(1,0,0,11);"
    "OstDescribeCol(2,0,qty,10,8,0,0,1);OstBindCol(2,0,10,8);"
    "OstDescribeCol(3,0,id,8,4,0,0,1);OstBindCol(3,0,8,4);"
    "OstDescribeCol(4,0,ratio,9,4,0,0,1);OstBindCol(4,0,9,4);"
    "OstDescribeCol(5,0,big,8,4,0,0,1);OstBindCol(5,0,8,4);"
    "OstDescribeCol(6,0,price,17,35,16,2,1);OstBindCol(6,0,17,35);"
    "OstDescribeCol(7,0,stamp,12,8,0,0,1);OstBindCol(7,0,12,8);";
// The rows; the days of 2002-03-04 and 1899-12-31 from 1900-01-01 as
// Python's datetime counts them.
const char kRows[] =
    "OstSendData('Apple',12.5,7,0.5f,4000,dec:16,2:3.25,37317/14132700);"
    "OstSendData(null,null,null,null,null,null,null);"
    "OstSendData(null,-1,-2,-1.5f,0,dec:16,2:-1000.10,-1/300);";

template <typename Fn>
Fn entry(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Runs before the suite below loads the complete stand-ins: a dispatch
// library that lacks a result call is released again.
TEST(ToServerLibrary, ALibraryWithoutOneOfTheResultCallsAnswersMinus11) {
  Control a(Source(rowstest::kTextNumber, rowstest::Numbered(1)));
  setenv("KVPATH", RZ_PARTIAL_APPSERVER_DIR, 1);
  EXPECT_EQ(rzResultSetToServer(a.window, 0), -11);
  unsetenv("KVPATH");
  EXPECT_EQ(GetModuleHandleA(KV_OST_LIBRARY), nullptr);
}

class ToServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before the stand-ins are found the process is outside the server.
    Control a(Source(rowstest::kTextNumber, rowstest::Numbered(1)));
    outside_ = rzResultSetToServer(a.window, 0);
    setenv("KVPATH", RZ_APPSERVER_DIR, 1);
    dispatch_ = LoadLibraryA(KV_OST_LIBRARY);
    ocs_ = LoadLibraryA(KV_OCS_LIBRARY);
  }
  void SetUp() override {
    ASSERT_NE(dispatch_, nullptr);
    ASSERT_NE(ocs_, nullptr);
    journal();
    ocs_journal();
    entry<void(KVAPI*)(int)>(dispatch_, "odispatch_set_in_server")(1);
    fail(nullptr, 0);
    entry<void(KVAPI*)(int, int)>(ocs_, "ocs_set_answers")(1, 1);
  }
  static std::string journal() { return entry<const char*(KVAPI*)()>(dispatch_, "odispatch_journal")(); }
  static std::string ocs_journal() { return entry<const char*(KVAPI*)()>(ocs_, "ocs_journal")(); }
  static void fail(const char* call, int nth) {
    entry<void(KVAPI*)(const char*, int)>(dispatch_, "odispatch_fail_call")(call, nth);
  }
  static int32_t outside_;
  static HMODULE dispatch_;
  static HMODULE ocs_;
};
int32_t ToServer::outside_ = 0;
HMODULE ToServer::dispatch_ = nullptr;
HMODULE ToServer::ocs_ = nullptr;

TEST_F(ToServer, EveryColumnIsDescribedBoundAndEveryRowSent) {
  Control a(Source(kColumns, kData));
  ASSERT_NE(a.window, nullptr) << a.compiled.error;
  EXPECT_EQ(rzResultSetToServer(a.window, 0), 0);
  EXPECT_EQ(journal(), std::string(kDescribed) + kRows + "OstEndResults(3);");
  // One context and conversion per decimal: its text as a null-terminated
  // character value, into a decimal of the column's precision and scale.
  std::string convert = "cs_ctx_global(1100);cs_convert(ctx,0,1,44,0,0,1,3.25,17,0,18,2,16,1,0);";
  EXPECT_EQ(ocs_journal(), convert + "cs_ctx_global(1100);cs_convert(ctx,0,1,44,0,0,1,-1000.10,17,0,18,2,16,1,0);");
  // The empty delete buffer: described and ended without rows.
  EXPECT_EQ(rzResultSetToServer(a.window, 1), 0);
  EXPECT_EQ(journal(), std::string(kDescribed) + "OstEndResults(0);");
  // A control sharing those rows sends its owner's.
  Control sharing(Source(kColumns, ""));
  ASSERT_EQ(rzShareData(a.window, sharing.window), 0);
  EXPECT_EQ(rzResultSetToServer(sharing.window, 0), 0);
  EXPECT_EQ(journal(), std::string(kDescribed) + kRows + "OstEndResults(3);");
}

TEST_F(ToServer, TextsFillTheirBufferWithTheByteAfterThemCleared) {
  // A longer text first, so that a shorter one must clear what it left;
  // a stored length above 255 makes a long character column.
  Control a(Source("column=(type=char(3) name=s dbname=\"s\") column=(type=char(300) name=l dbname=\"l\")",
                   "\"abc\", \"xyz\", \"a\", \"\""));
  ASSERT_NE(a.window, nullptr) << a.compiled.error;
  EXPECT_EQ(rzResultSetToServer(a.window, 0), 0);
  EXPECT_EQ(journal(),
            "OstBeginResults(2);OstDescribeCol(1,0,s,0,3,0,0,1);OstBindCol(1,0,0,4);"
            "OstDescribeCol(2,0,l,2,300,0,0,1);OstBindCol(2,0,2,301);"
            "OstSendData('abc','xyz');OstSendData('a',null);OstEndResults(2);");
}

TEST_F(ToServer, FailuresAndTheirAnswers) {
  Control a(Source(kColumns, kData));
  ASSERT_NE(a.window, nullptr);
  const std::string described(kDescribed);
  const std::string begin = "OstBeginResults(7);";
  const std::string first_two = begin + described.substr(begin.size(), described.find("OstDescribeCol(3") - begin.size());
  struct Case {
    const char* call;  // the result call that fails, or null
    int nth;
    int16_t buffer;
    int32_t result;
    std::string journal;
  } cases[] = {
      // Before the rows are sent a failure ends the work at once.
      {"OstBeginResults", 1, 0, -12, begin},
      {"OstDescribeCol", 3, 0, -12, first_two + "OstDescribeCol(3,0,id,8,4,0,0,1);"},
      {"OstBindCol", 1, 0, -12, begin + "OstDescribeCol(1,0,who,0,10,0,0,1);OstBindCol(1,0,0,11);"},
      // Once rows are sent the result set is still ended.
      {"OstSendData", 2, 0, -12,
       described + "OstSendData('Apple',12.5,7,0.5f,4000,dec:16,2:3.25,37317/14132700);"
                   "OstSendData(null,null,null,null,null,null,null);OstEndResults(1);"},
      {"OstEndResults", 1, 0, -12, described + kRows + "OstEndResults(3);"},
      // A buffer number 3 ends an empty result set.
      {nullptr, 0, 3, -5, described + "OstEndResults(0);"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.call ? k.call : "buffer 3");
    fail(k.call, k.nth);
    EXPECT_EQ(rzResultSetToServer(a.window, k.buffer), k.result);
    EXPECT_EQ(journal(), k.journal);
  }
  fail(nullptr, 0);
  // The client library gives no context: its code, no rows.
  entry<void(KVAPI*)(int, int)>(ocs_, "ocs_set_answers")(0, 1);
  EXPECT_EQ(rzResultSetToServer(a.window, 0), -10);
  EXPECT_EQ(journal(), described + "OstEndResults(0);");
  // A decimal the library does not convert is sent as null.
  entry<void(KVAPI*)(int, int)>(ocs_, "ocs_set_answers")(1, 0);
  EXPECT_EQ(rzResultSetToServer(a.window, 0), 0);
  EXPECT_NE(journal().find("OstSendData('Apple',12.5,7,0.5f,4000,null,37317/14132700);"), std::string::npos);
  // Outside the server nothing is sent; no control: -5.
  EXPECT_EQ(outside_, -10);
  entry<void(KVAPI*)(int)>(dispatch_, "odispatch_set_in_server")(0);
  EXPECT_EQ(rzResultSetToServer(a.window, 0), -10);
  EXPECT_EQ(journal(), "");
  EXPECT_EQ(rzResultSetToServer(nullptr, 0), -5);
}

TEST_F(ToServer, DatesAndTimesInTheServersFormAgreeWithPython) {
  // Dates from 1601 to 2099, every 97th day, with Python's count of days
  // from 1900-01-01.
  std::string dates, want;
  for (int y = 1601; y < 2100; y += 7)
    for (int m = 0; m < 12; m += 5) dates += std::to_string(y) + " " + std::to_string(m + 1) + " 28\n";
  dates += "1899 12 31\n1900 1 1\n1900 3 1\n2000 2 29\n1896 2 29\n";
  std::string command = "/usr/bin/python3 -c \"import sys,datetime\nfor l in sys.stdin:\n y,m,d=map(int,l.split())\n"
                        " print((datetime.date(y,m,d)-datetime.date(1900,1,1)).days)\"";
  FILE* p = popen(("printf '" + dates + "' | " + command).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[64];
  std::string got;
  while (fgets(line, sizeof line, p)) want += line;
  pclose(p);
  for (size_t at = 0; at < dates.size();) {
    int y, m, d;
    sscanf(dates.c_str() + at, "%d %d %d", &y, &m, &d);
    got += std::to_string(rzDaysSince1900(y - 1900, m - 1, d)) + "\n";
    at = dates.find('\n', at) + 1;
  }
  EXPECT_EQ(got, want);
  struct Case {
    SH_TIME value;
    int32_t days, ticks;
  } cases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 0}, 0, 0},                 // 1900-01-01 00:00:00.000
      {{0, -1, 11, 31, 0, 0, 0, 0}, -1, 0},             // 1899-12-31
      {{0, SH_NO_DATE, 0, 0, 0, 0, 1, 0}, 0, 300},      // 00:00:01 without date
      {{500000, 102, 2, 4, 13, 5, 9, 0}, 37317, 14132850},  // 13:05:09.5
      {{1000, 0, 0, 1, 0, 0, 0, 0}, 0, 0},              // 1 ms: (3 + 5) / 10
      {{2000, 0, 0, 1, SH_NO_TIME, 0, 0, 0}, 0, 0},     // no time
  };
  for (const Case& k : cases) {
    KV_OST_DATETIME_VALUE v;
    rzResultDateTimeConvert(&k.value, &v);
    EXPECT_EQ(v.days, k.days);
    EXPECT_EQ(v.ticks, k.ticks);
  }
}

}  // namespace
