// os_callc against the fixture library: both calling conventions, 0 to 8
// parameters of every width, every result size, and a stack that stays put.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "foundation/callc/fixture/callc_fixture.h"
#include "oscallc.h"

namespace {

// Calls functions of a fixture library by address through os_callc and checks three things: the
// answer that tells whether the callee removed its arguments, the stored result, and the arguments
// the callee recorded. The library is opened once for the suite, while each test gets its own pool
// for the blocks it builds. fn looks up an exported name, block_of turns the first entries of
// kParams into an argument block, and seen reaches the record that the called functions fill in.
const std::string kFixturePath = std::string(KV_BIN_DIR) + "/callc_fixture.so";

class CallC : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int ok = 0, loaded = 0;
    lib_ = os_openlib(kFixturePath.c_str(), &ok, &loaded);
    ASSERT_NE(lib_, nullptr) << kFixturePath;
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(loaded, 1);
  }
  static void TearDownTestSuite() { os_closelib(lib_); }
  void SetUp() override { pool_ = kvstg_begin(0); }
  void TearDown() override { kvstg_end(pool_); }

  // A failed lookup is reported here, but the null address is still returned: ASSERT_NE can only
  // be used in functions that return void.
  static const void* fn(const std::string& name) {
    const void* f = os_get_funcptr(name.c_str(), lib_);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Called directly through a cast and not through os_callc, so that reading the record does not
  // depend on the code under test.
  static KVCF_SEEN* seen() {
    typedef KVCF_SEEN* (*SeenFn)(void);
    return reinterpret_cast<SeenFn>(const_cast<void*>(fn("kvcf_seen")))();
  }

  // The block of the first n parameters of the kvcf_*_N functions.
  std::vector<BYTE> block_of(int n) {
    OS_VABUILD b;
    EXPECT_EQ(os_vabuild_start(pool_, &b, nullptr), 1);
    for (int k = 0; k < n; ++k) {
      const Param& p = kParams[k];
      EXPECT_EQ(os_vabuild_add(pool_, &b, p.size, p.bytes), 1);
    }
    DWORD len = 0;
    BYTE* data = static_cast<BYTE*>(os_vabuild_end(pool_, &b, &len));
    std::vector<BYTE> block(data, data + len);
    // The vector holds its own copy by now, so callers never have to release pool memory.
    kvstg_fee(pool_, data);
    return block;
  }

  // One argument in two forms: the raw bytes that go into the block, and the value the callee
  // should have recorded, widened to long long or double.
  struct Param {
    DWORD size;
    const void* bytes;
    long long int_value;  // for integer parameters
    double float_value;   // for floating ones
    bool is_float;
  };
  static const signed char kI8;
  static const short kI16;
  static const int kI32;
  static const long long kI64;
  static const float kF32;
  static const double kF64;
  static const unsigned char kU8;
  static const unsigned short kU16;
  static const Param kParams[8];

  static HMODULE lib_;
  KVSTG_POOL* pool_ = nullptr;
};

HMODULE CallC::lib_ = nullptr;
const signed char CallC::kI8 = -5;
const short CallC::kI16 = -12345;
const int CallC::kI32 = -0x7EDCBA98;
const long long CallC::kI64 = -0x0123456789ABCDEFLL;
const float CallC::kF32 = -3.25f;
const double CallC::kF64 = 1e300;
const unsigned char CallC::kU8 = 0xFE;
const unsigned short CallC::kU16 = 0xFEDC;
// Entry k is parameter k of the numbered functions, so the order must match their signatures, and
// slot_bytes below depends on the sizes. Negative and high-bit values show how a narrow argument
// was widened: kI8 goes in as the byte FB and must be recorded as -5, kU8 goes in as FE and must
// be recorded as 254.
const CallC::Param CallC::kParams[8] = {
    {1, &kI8, kI8, 0, false},  {2, &kI16, kI16, 0, false}, {4, &kI32, kI32, 0, false},
    {8, &kI64, kI64, 0, false}, {4, &kF32, 0, kF32, true},  {8, &kF64, 0, kF64, true},
    {1, &kU8, kU8, 0, false},  {2, &kU16, kU16, 0, false},
};

TEST_F(CallC, EveryParameterCountWidthAndConvention) {
  // Running sum of the padded sizes: the first four parameters of 1, 2, 4 and 8 bytes take 4 + 4 +
  // 4 + 8 = 20.
  const DWORD slot_bytes[9] = {0, 4, 8, 12, 20, 24, 32, 36, 40};
  for (int n = 0; n <= 8; ++n) {
    std::vector<BYTE> block = block_of(n);
    ASSERT_EQ(block.size(), slot_bytes[n]);
    for (bool stdcall : {true, false}) {
      std::string name = std::string(stdcall ? "kvcf_std_" : "kvcf_cdecl_") + std::to_string(n);
      SCOPED_TRACE(name);
      memset(seen(), 0, sizeof(KVCF_SEEN));
      // A cleared count of 0 would pass for a completed call of the function without parameters;
      // -1 cannot.
      seen()->count = -1;
      int result = 0;
      int answer = os_callc(fn(name), block.data(), block.size(), &result, 4);
      // Without parameters both conventions leave the stack as they found it.
      EXPECT_EQ(answer, stdcall || n == 0 ? 1 : 0);
      EXPECT_EQ(result, KVCF_RESULT(n));
      ASSERT_EQ(seen()->count, n);
      for (int k = 0; k < n; ++k) {
        if (kParams[k].is_float)
          EXPECT_EQ(seen()->f[k], kParams[k].float_value) << "parameter " << k;
        else
          EXPECT_EQ(seen()->i[k], kParams[k].int_value) << "parameter " << k;
      }
    }
  }
}

TEST_F(CallC, ResultsAreStoredBySize) {
  // All four bytes differ, so storing the wrong one shows up.
  const int x = 0x12345685;
  struct Case {
    const char* function;
    int size;
    std::vector<BYTE> expect;  // then sentinel bytes up to 12
  };
  auto le = [](const void* v, int n) {
    const BYTE* p = static_cast<const BYTE*>(v);
    return std::vector<BYTE>(p, p + n);
  };
  const short i16 = (short)x;
  // Puts x into both halves, so size 6 must give 85 56 34 12 85 56.
  const long long i64 = (long long)x * 0x100000001LL;
  // Expected as a double, because a floating-point result is stored in that format even when the
  // function returns float.
  const double f32 = (double)((float)x + 0.5f);
  const double f64 = (double)x + 0.25;
  const Case cases[] = {
      {"ret_i8", 1, {0x85}},
      {"ret_i16", 2, le(&i16, 2)},
      {"ret_i32", 4, le(&x, 4)},
      {"ret_i32", 2, le(&x, 2)},
      {"ret_i32", 1, {0x85}},
      {"ret_i32", 3, {0x85}},
      {"ret_i32", 0, {}},
      {"ret_i64", 8, le(&i64, 8)},
      {"ret_i64", 6, le(&i64, 6)},
      {"ret_i64", 12, le(&i64, 8)},
      {"ret_f32", 8, le(&f32, 8)},
      {"ret_f64", 8, le(&f64, 8)},
  };
  OS_VABUILD b;
  ASSERT_EQ(os_vabuild_start(pool_, &b, nullptr), 1);
  ASSERT_EQ(os_vabuild_add(pool_, &b, 4, &x), 1);
  DWORD len = 0;
  void* block = os_vabuild_end(pool_, &b, &len);
  for (const Case& c : cases) {
    for (bool stdcall : {true, false}) {
      std::string name = std::string(stdcall ? "kvcf_std_" : "kvcf_cdecl_") + c.function;
      SCOPED_TRACE(name + " size " + std::to_string(c.size));
      std::vector<BYTE> out(12, 0xEE);
      EXPECT_EQ(os_callc(fn(name), block, len, out.data(), c.size), stdcall ? 1 : 0);
      std::vector<BYTE> expect = c.expect;
      // Bytes that must stay untouched are compared too: size 3 changes one byte and leaves eleven
      // at EE, size 12 changes eight and leaves four.
      expect.resize(12, 0xEE);
      EXPECT_EQ(out, expect);
    }
  }
}

// Asks for 4 and 2 bytes from functions that return floating-point values, so the value is not
// stored but still has to come off the x87 stack. The int x serves as the block itself, being
// exactly one slot.
TEST_F(CallC, FloatingResultTakenAsIntegerLeavesTheFpuStackEmpty) {
  const int x = 7;
  double later = 0;
  // Sixteen times the x87 register file: a value left on it each time would
  // overflow it and turn the next floating-point result into a NaN.
  for (int i = 0; i < 128; ++i) {
    int eax = 0;
    os_callc(fn("kvcf_cdecl_ret_f64"), &x, 4, &eax, 4);
    os_callc(fn("kvcf_std_ret_f32"), &x, 4, &eax, 2);
  }
  EXPECT_EQ(os_callc(fn("kvcf_std_ret_f64"), &x, 4, &later, 8), 1);
  EXPECT_EQ(later, 7.25);
  // volatile keeps the compiler from working out the product in advance, so the multiplication
  // really runs on the FPU state the calls left behind.
  volatile double a = 1.5, b = 2.25;
  EXPECT_EQ(a * b, 3.375);
}

TEST_F(CallC, StackStaysPutOverAMillionCalls) {
  std::vector<BYTE> block = block_of(8);
  const int ab[2] = {3, 3};
  // Frame positions before the loop, compared with those after it: a few bytes lost per call would
  // add up and move the later frames.
  int frame_std = 0, frame_cdecl = 0;
  ASSERT_EQ(os_callc(fn("kvcf_std_frame"), ab, 8, &frame_std, 4), 1);
  ASSERT_EQ(os_callc(fn("kvcf_cdecl_frame"), ab, 8, &frame_cdecl, 4), 0);
  // The callee's frame starts 16-byte aligned below the return address.
  EXPECT_EQ((frame_std + 8) % 16, 0);
  EXPECT_EQ((frame_cdecl + 8) % 16, 0);

  const void* std8 = fn("kvcf_std_8");
  const void* cdecl8 = fn("kvcf_cdecl_8");
  int wrong = 0;
  for (int i = 0; i < 500000; ++i) {
    int r1 = 0, r2 = 0;
    // Adds 1 for a bad call and 0 for a good one. os_callc stands on the left of || so that r1 is
    // written before it is compared.
    wrong += os_callc(std8, block.data(), block.size(), &r1, 4) != 1 || r1 != KVCF_RESULT(8);
    wrong += os_callc(cdecl8, block.data(), block.size(), &r2, 4) != 0 || r2 != KVCF_RESULT(8);
  }
  EXPECT_EQ(wrong, 0);
  int after_std = 0, after_cdecl = 0;
  EXPECT_EQ(os_callc(fn("kvcf_std_frame"), ab, 8, &after_std, 4), 1);
  EXPECT_EQ(os_callc(fn("kvcf_cdecl_frame"), ab, 8, &after_cdecl, 4), 0);
  EXPECT_EQ(after_std, frame_std);
  EXPECT_EQ(after_cdecl, frame_cdecl);
}

// The bytes are -5 as an int and CFC7, which is -12345 as a short: the first two values of
// kParams. The answer is 1 although only 6 bytes are passed, because the callee removes two whole
// slots.
TEST_F(CallC, BlockOfPartialSlotReachesTheCallee) {
  // A block written by hand, not by the builder: its last slot is incomplete
  // and is completed with zero bytes.
  const BYTE raw[6] = {0xFB, 0xFF, 0xFF, 0xFF, 0xC7, 0xCF};
  int result = 0;
  EXPECT_EQ(os_callc(fn("kvcf_std_2"), raw, sizeof raw, &result, 4), 1);
  EXPECT_EQ(result, KVCF_RESULT(2));
  EXPECT_EQ(seen()->i[0], -5);
  EXPECT_EQ(seen()->i[1], (short)0xCFC7);
}

// The answer 0 alone would also fit a completed cdecl call; the untouched 0x55 shows that no
// result was stored.
TEST_F(CallC, NullFunctionIsNotCalled) {
  int result = 0x55;
  EXPECT_EQ(os_callc(nullptr, nullptr, 0, &result, 4), 0);
  EXPECT_EQ(result, 0x55);
}

TEST_F(CallC, LookupsThatFindNothing) {
  EXPECT_EQ(os_get_funcptr("kvcf_no_such_function", lib_), nullptr);
  EXPECT_EQ(os_get_funcptr("kvcf_std_0", nullptr), nullptr);
  EXPECT_EQ(os_get_funcptr(nullptr, lib_), nullptr);
  for (const char* name : {"kv_no_such_library.so", "/nonexistent/dir/callc_fixture.so", ""}) {
    // 7 is neither possible flag value, so a failed open must write both outputs.
    int ok = 7, loaded = 7;
    EXPECT_EQ(os_openlib(name, &ok, &loaded), nullptr) << name;
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(loaded, 0);
  }
}

}  // namespace
