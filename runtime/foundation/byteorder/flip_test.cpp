#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "shdec.h"
#include "shdt.h"
#include "shflip.h"

namespace {

using Bytes = std::vector<unsigned char>;
using FlipOne = void* (*)(void*);

struct FlipCase {
  const char* name;
  FlipOne flip;
  Bytes in;
  Bytes out;
};

const FlipCase kFlips[] = {
    {"short", [](void* p) { return shFlipShort(p); }, {1, 2}, {2, 1}},
    {"long", [](void* p) { return shFlipLong(p); }, {1, 2, 3, 4}, {4, 3, 2, 1}},
    {"time_t", [](void* p) { return shFlipTimeT(p, 77); }, {1, 2, 3, 4}, {4, 3, 2, 1}},
    {"double", [](void* p) { return shFlipDouble(p); }, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
    {"SH_DEC",
     [](void* p) { return shFlipSHDEC(p); },
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 14, 15}},
    {"SH_TIME",
     [](void* p) { return shFlipSHTime(p, 77); },
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     {3, 2, 1, 0, 5, 4, 6, 7, 8, 9, 10, 11}},
};

// Each flip turns exactly its bytes, returns the address behind them, and a
// second flip (the way back to the other byte order) restores the input.
TEST(FlipValues, TurnTheirBytesAndReturnTheAddressBehind) {
  for (const FlipCase& c : kFlips) {
    SCOPED_TRACE(c.name);
    unsigned char buf[24];
    memset(buf, 0xEE, sizeof buf);
    memcpy(buf, c.in.data(), c.in.size());
    EXPECT_EQ(c.flip(buf), buf + c.in.size());
    EXPECT_EQ(Bytes(buf, buf + c.out.size()), c.out);
    for (size_t i = c.in.size(); i < sizeof buf; ++i) EXPECT_EQ(buf[i], 0xEE) << i;
    EXPECT_EQ(c.flip(buf), buf + c.in.size());
    EXPECT_EQ(Bytes(buf, buf + c.in.size()), c.in);
  }
}

// Records written on a big-endian machine read back as the same values, and
// native records flipped for writing give the big-endian bytes.
TEST(FlipValues, ConvertBetweenBigEndianAndNativeRecords) {
  const unsigned char big_double[8] = {0x3F, 0xF8, 0, 0, 0, 0, 0, 0};  // 1.5
  double d;
  memcpy(&d, big_double, 8);
  shFlipDouble(&d);
  EXPECT_EQ(d, 1.5);
  shFlipDouble(&d);
  EXPECT_EQ(memcmp(&d, big_double, 8), 0);

  // -123.45 with fill word 0xABCD left as stored.
  const unsigned char big_dec[16] = {0x00, 0x01, 0x00, 0x02, 0x30, 0x39, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCD, 0xAB};
  SH_DEC dec;
  memcpy(&dec, big_dec, 16);
  EXPECT_EQ(shFlipSHDEC(&dec), reinterpret_cast<char*>(&dec) + 16);
  EXPECT_EQ(dec.flags, SHDEC_NEGATIVE);
  EXPECT_EQ(dec.scale, 2);
  EXPECT_EQ(dec.mag[0], 12345);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(dec.mag[i], 0);
  EXPECT_EQ(dec.fill, 0xABCD);
  shFlipSHDEC(&dec);
  EXPECT_EQ(memcmp(&dec, big_dec, 16), 0);

  // 1999-12-31 23:59:58.500000.
  const unsigned char big_time[12] = {0x00, 0x07, 0xA1, 0x20, 0x00, 0x63, 11, 31, 23, 59, 58, 0};
  SH_TIME t;
  memcpy(&t, big_time, 12);
  EXPECT_EQ(shFlipSHTime(&t, 0), reinterpret_cast<char*>(&t) + 12);
  EXPECT_EQ(t.microsecond, 500000);
  EXPECT_EQ(t.year, 99);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
  shFlipSHTime(&t, 0);
  EXPECT_EQ(memcmp(&t, big_time, 12), 0);
}

TEST(FlipNativeFlag, StartsNativeAndKeepsWhatIsSet) {
  EXPECT_EQ(shGetFlipDataNative(), 1);
  EXPECT_EQ(shSetFlipDataNative(0), 0);
  EXPECT_EQ(shGetFlipDataNative(), 0);
  EXPECT_EQ(shSetFlipDataNative(1), 1);
  EXPECT_EQ(shGetFlipDataNative(), 1);
}

// Operations of every calling shape that record what they were given and
// step by three bytes.
struct Call {
  void* address;
  int argument;
};
std::vector<Call> g_calls;

void* KVAPI record_stdcall(void* address, int argument) {
  g_calls.push_back({address, argument});
  return static_cast<char*>(address) + 3;
}

void* record_cdecl(void* address, int argument) {
  g_calls.push_back({address, argument});
  return static_cast<char*>(address) + 3;
}

void* KVAPI record_address_only(void* address) {
  g_calls.push_back({address, 0});
  return static_cast<char*>(address) + 3;
}

TEST(FlipDataLoop, ChainsAddressesAndPassesTheArgument) {
  const SH_FLIP_OP ops[] = {record_stdcall, SH_FLIP_OP_OF(record_cdecl),
                            SH_FLIP_OP_OF(record_address_only)};
  char buf[64];
  for (SH_FLIP_OP op : ops) {
    g_calls.clear();
    // Many calls: a stack pointer not put back after each would show here.
    volatile int guard = 0x5A5A5A5A;
    EXPECT_EQ(shFlipDataLoop(buf, op, 20, 42), buf + 60);
    EXPECT_EQ(guard, 0x5A5A5A5A);
    ASSERT_EQ(g_calls.size(), 20u);
    for (size_t i = 0; i < g_calls.size(); ++i) {
      EXPECT_EQ(g_calls[i].address, buf + 3 * i);
      if (op != ops[2]) {
        EXPECT_EQ(g_calls[i].argument, 42);
      }
    }
  }
}

TEST(FlipDataLoop, FlipsEachItemOfAnArray) {
  unsigned char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(shFlipDataLoop(buf, SH_FLIP_OP_OF(shFlipShort), 3, 0), buf + 6);
  EXPECT_EQ(Bytes(buf, buf + 8), (Bytes{2, 1, 4, 3, 6, 5, 7, 8}));

  SH_TIME times[2] = {};
  times[0].microsecond = 0x01020304;
  times[1].year = 0x0506;
  times[1].month = 7;
  EXPECT_EQ(shFlipDataLoop(times, shFlipSHTime, 2, 0), times + 2);
  EXPECT_EQ(times[0].microsecond, 0x04030201);
  EXPECT_EQ(times[1].year, 0x0605);
  EXPECT_EQ(times[1].month, 7);
}

TEST(FlipDataLoop, DoesNothingWithoutItemsOrAddress) {
  unsigned char buf[4] = {1, 2, 3, 4};
  g_calls.clear();
  EXPECT_EQ(shFlipDataLoop(buf, record_stdcall, 0, 0), buf);
  EXPECT_EQ(shFlipDataLoop(buf, record_stdcall, -1, 0), buf);
  EXPECT_EQ(shFlipDataLoop(nullptr, record_stdcall, 3, 0), nullptr);
  shFlipDataLoopNative(buf, record_stdcall, 3, 0);
  shFlipDataLoopNative(buf, SH_FLIP_OP_OF(shFlipShort), 2, 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{1, 2, 3, 4}));
}

}  // namespace
