// Array arguments of remote procedure functions, as the mock driver receives
// them under the capabilities a test gives it: one buffer of all elements,
// string slots one byte longer than the longest text, per-element indicator
// and length arrays of the driver's widths, and the refusals before anything
// is sent.
#include <string.h>

#include <string>
#include <vector>

#include "esql_fixture.h"
#include "obnarray.h"
#include "obproto.h"
#include "rterror.h"
#include "shdec.h"

namespace {

class EsqlRpc : public EsqlTest {
 protected:
  void SetUp() override {
    EsqlTest::SetUp();
    trans_ = transaction(false);
    ASSERT_NE(trans_, nullptr);
    esql::start(ctx_, trans_);
    answer(DBI_REQ_RPC_CAPABILITIES, 0, 0, 1);
    state_.keepparams = 1;
  }
  void TearDown() override {
    for (OB_NARRAY* a : arrays_) ob_narray_free(ctx_, a);
    EsqlTest::TearDown();
  }
  // A one-dimensional array of the items (two dimensions when asked), passed
  // as shared data so that the call leaves it to the test.
  OT_DATA_NODE array_of(uint16_t type, std::vector<OT_DATA_NODE> items, bool two_dims = false) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    const OB_ARRAY_DIM dims[2] = {{1, two_dims ? 2 : static_cast<int32_t>(n)}, {1, static_cast<int32_t>(n / 2)}};
    OB_NARRAY* a = n ? ob_narray_create_static(ctx_, static_cast<KVSTG_SUBPOOL*>(ctx_->lvalue_subpool), n, type,
                                               sizeof(OT_DATA_NODE), two_dims ? 2 : 1, dims, 0, 0, 0, nullptr)
                     : ob_narray_create_dynamic(ctx_, static_cast<KVSTG_SUBPOOL*>(ctx_->lvalue_subpool), type,
                                                sizeof(OT_DATA_NODE), 0, 0, 0, nullptr);
    arrays_.push_back(a);
    for (uint32_t i = 0; i < n; ++i) *static_cast<OT_DATA_NODE*>(ob_narray_existing_item(a, i)) = items[i];
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)),
                        static_cast<uint16_t>(OT_FLAG_ARRAY | OT_PASS_SHARED), type};
  }
  static OT_DATA_NODE text(const char* s) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s)), 0x0D00, OT_STRING};
  }
  // Calls the procedure "proc" with the arguments: the call's code and the
  // runtime error it raised.
  int32_t call(std::vector<OT_DATA_NODE> args, int32_t* error) {
    OB_PROTOTYPE proto{};
    OB_PROTO_ENTRY routine{&proto, nullptr};
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    state_.nparams = 0;
    forget();
    const int32_t code =
        esql::rpccall(ctx_, trans_, nullptr, "of_proc", args.data(), static_cast<uint16_t>(args.size()), &routine, "proc");
    *error = ctx_->rt_error_id;
    ctx_->stop = 0;
    return code;
  }
  bool sent() {
    for (int code : codes())
      if (code == DBI_REQ_RPC_CALL) return true;
    return false;
  }
  void caps(std::vector<std::pair<int, uint16_t>> words) {
    memset(&state_.caps, 0, sizeof state_.caps);
    for (const auto& [index, value] : words) state_.caps.word[index] = value;
  }

  OB_OBJECT* trans_ = nullptr;
  std::vector<OB_NARRAY*> arrays_;
};

std::string bytes(const BYTE* b, size_t n) { return std::string(reinterpret_cast<const char*>(b), n); }

TEST_F(EsqlRpc, ArraysGoInOneBufferWithTheIndicatorsAndLengthsTheDriverTakes) {
  caps({{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_INDICATOR_ARRAYS, 1}, {DBI_RPC_CAP_LENGTH_ARRAYS, 1},
        {DBI_RPC_CAP_INDICATOR_SIZE, 2}, {DBI_RPC_CAP_LENGTH_SIZE, 4}});
  SH_DEC half{};
  ConvAsciiToDecimal(&half, "0.5");
  OT_DATA_NODE dec{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&half)), 0x0D00, OT_DECIMAL};
  struct Case {
    const char* what;
    OT_DATA_NODE arg;
    DWORD type, length, count, dectext;
    std::string value, indicators, lengths;
  } cases[] = {
      {"integers", array_of(OT_INTEGER, {{1, 0x0500, OT_INTEGER}, {2, 0x0500, OT_INTEGER}, {3, 0x0500, OT_INTEGER}}),
       DBI_TYPE_INT, 0, 3, 0, std::string("\1\0\2\0\3\0", 6), std::string(6, '\0'),
       std::string("\2\0\0\0\2\0\0\0\2\0\0\0", 12)},
      {"strings", array_of(OT_STRING, {text("ab"), text("abcd")}), DBI_TYPE_VARCHAR, 5, 2, 0,
       std::string("ab\0\0\0abcd\0", 10), std::string(4, '\0'), std::string("\5\0\0\0\5\0\0\0", 8)},
      {"a NULL long", array_of(OT_LONG, {{7, 0x1D00, OT_LONG}, {0, 0x1D01, OT_LONG}}), DBI_TYPE_LONG, 0, 2, 0,
       std::string("\7\0\0\0\0\0\0\0", 8), std::string("\0\0\xFF\xFF", 4), std::string("\4\0\0\0\4\0\0\0", 8)},
      {"decimals", array_of(OT_DECIMAL, {dec}), DBI_TYPE_VARCHAR, 44, 1, 1, "0.5" + std::string(41, '\0'),
       std::string(2, '\0'), std::string("\x2C\0\0\0", 4)},
  };
  for (const Case& c : cases) {
    int32_t error = -1;
    EXPECT_EQ(call({c.arg}, &error), 1) << c.what;
    EXPECT_EQ(error, 0) << c.what;
    ASSERT_EQ(state_.nparams, 1) << c.what;
    const MOCK_PARAM& p = state_.params[0];
    EXPECT_EQ(p.record.array, 1) << c.what;
    EXPECT_EQ(p.record.type, c.type) << c.what;
    EXPECT_EQ(p.record.length, c.length) << c.what;
    EXPECT_EQ(p.record.count, c.count) << c.what;
    EXPECT_EQ(p.record.dectext, c.dectext) << c.what;
    EXPECT_EQ(bytes(p.value, c.value.size()), c.value) << c.what;
    EXPECT_EQ(bytes(p.indicators, c.indicators.size()), c.indicators) << c.what;
    EXPECT_EQ(bytes(p.lengths, c.lengths.size()), c.lengths) << c.what;
  }
  // Without indicator and length arrays the buffer goes alone.
  caps({{DBI_RPC_CAP_ARRAYS, 1}});
  int32_t error = -1;
  EXPECT_EQ(call({array_of(OT_INTEGER, {{5, 0x0500, OT_INTEGER}})}, &error), 1);
  ASSERT_EQ(state_.nparams, 1);
  EXPECT_EQ(state_.params[0].record.indicators, nullptr);
  EXPECT_EQ(state_.params[0].record.lengths, nullptr);
}

TEST_F(EsqlRpc, WhatIsRefusedBeforeTheProcedureIsCalled) {
  const std::vector<OT_DATA_NODE> three{{1, 0x0500, OT_INTEGER}, {2, 0x0500, OT_INTEGER}, {3, 0x0500, OT_INTEGER}};
  struct Case {
    const char* what;
    std::vector<std::pair<int, uint16_t>> caps;
    OT_DATA_NODE arg;
    int32_t error;
  } cases[] = {
      {"no arrays", {}, array_of(OT_INTEGER, three), 25007},
      {"larger than the maximum",
       {{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_ARRAY_LIMIT, 1}, {DBI_RPC_CAP_MAX_ARRAY, 4}},
       array_of(OT_INTEGER, three), 25009},
      {"two dimensions", {{DBI_RPC_CAP_ARRAYS, 1}}, array_of(OT_INTEGER, {three[0], three[1], three[2], three[0]}, true),
       RT_ERR_DLL_ARG_TYPE},
      {"characters", {{DBI_RPC_CAP_ARRAYS, 1}}, array_of(OT_CHARACTER, {{'a', 0x0500, OT_CHARACTER}}),
       RT_ERR_DLL_ARG_TYPE},
      {"no elements", {{DBI_RPC_CAP_ARRAYS, 1}}, array_of(OT_INTEGER, {}), 0},
  };
  for (const Case& c : cases) {
    caps(c.caps);
    int32_t error = -1;
    EXPECT_EQ(call({c.arg}, &error), 0) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_FALSE(sent()) << c.what;
  }
  // Within the maximum the call goes out.
  caps({{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_ARRAY_LIMIT, 1}, {DBI_RPC_CAP_MAX_ARRAY, 6}});
  int32_t error = -1;
  EXPECT_EQ(call({array_of(OT_INTEGER, three)}, &error), 1);
  EXPECT_TRUE(sent());
}

// A NULL scalar reaches the driver with indicator -1 and a buffer of its
// type's size.
TEST_F(EsqlRpc, ANullIntegerIsSentWithItsBuffer) {
  caps({});
  int32_t error = -1;
  EXPECT_EQ(call({OT_DATA_NODE{0, 0x0501, OT_INTEGER}}, &error), 1);
  ASSERT_EQ(state_.nparams, 1);
  EXPECT_EQ(state_.params[0].record.indicator, -1);
  EXPECT_NE(state_.params[0].record.value, nullptr);
  EXPECT_EQ(state_.params[0].record.type, DBI_TYPE_INT);
}

}  // namespace
