// Array arguments of remote procedure functions, as the mock driver receives
// them under the capabilities a test gives it: one buffer of all elements,
// string slots one byte longer than the longest text, per-element indicator
// and length arrays of the driver's widths, and the refusals before anything
// is sent.
#include <string.h>

#include <list>
#include <string>
#include <vector>

#include "esql_fixture.h"
#include "core/api/obnarray.h"
#include "core/api/obconpool.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obtypedef.h"
#include "core/api/otrefpak.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"

namespace {

// Runs rpccall against the mock driver and compares what the driver recorded, or the runtime error
// raised, with tables of expected values. A test sets the driver's capability words with caps(),
// builds argument nodes with array_of, blob_of and text, and passes them to call(), which clears
// the previous call's traces first. The recorded parameters are then read from state_, and sent()
// tells whether the procedure call itself went out. Arrays and blobs stay the fixture's own: nodes
// hold bare addresses into arrays_ and blobs_, so both must outlive the calls.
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
    // Array arguments go out as shared data, so the call leaves them alone and they are freed
    // here, through ctx_ and therefore before the base fixture is torn down.
    for (OB_NARRAY* a : arrays_) ob_narray_free(ctx_, a);
    EsqlTest::TearDown();
  }
  // A one-dimensional array of the items (two dimensions when asked), passed
  // as shared data so that the call leaves it to the test.
  OT_DATA_NODE array_of(uint16_t type, std::vector<OT_DATA_NODE> items, bool two_dims = false) {
    const uint32_t n = static_cast<uint32_t>(items.size());
    // Both bounds are inclusive from 1. Three items in one dimension give {1,3}, the second entry
    // being unused; four items in two dimensions give {1,2} and {1,2}. Two dimensions need an even
    // count, as the second bound is n / 2.
    const OB_ARRAY_DIM dims[2] = {{1, two_dims ? 2 : static_cast<int32_t>(n)}, {1, static_cast<int32_t>(n / 2)}};
    // With no items there are no bounds to give a static array, so an empty one is created
    // dynamic, without dimensions.
    OB_NARRAY* a = n ? ob_narray_create_static(ctx_, ctx_->lvalue_subpool, n, type,
                                               sizeof(OT_DATA_NODE), two_dims ? 2 : 1, dims, 0, 0, 0, nullptr)
                     : ob_narray_create_dynamic(ctx_, ctx_->lvalue_subpool, type,
                                                sizeof(OT_DATA_NODE), 0, 0, 0, nullptr);
    arrays_.push_back(a);
    // Only the nodes are copied: a string or decimal element keeps pointing at the block its item
    // was built with.
    for (uint32_t i = 0; i < n; ++i) *static_cast<OT_DATA_NODE*>(ob_narray_existing_item(a, i)) = items[i];
    return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)),
                        static_cast<uint16_t>(OT_FLAG_ARRAY | OT_PASS_SHARED), type};
  }
  // A blob of the bytes, passed as shared data (the test's to free).
  OT_DATA_NODE blob_of(const std::string& bytes) {
    // The body is a four-byte length followed by the bytes, so "abc" takes 7 bytes and an empty
    // blob 4. The node keeps the address of this string's data, and a list never moves its
    // elements, whereas a growing vector could relocate a short string stored inside its object.
    std::string& body = blobs_.emplace_back(4 + bytes.size(), '\0');
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    memcpy(&body[0], &length, 4);
    memcpy(&body[4], bytes.data(), bytes.size());
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(body.data())),
            static_cast<uint16_t>(OT_WITH_STYLE(OT_PASS_SHARED, OT_STYLE_HEAP)), OT_BLOB};
  }
  // A text item owning a copy of the text, as a script's is.
  OT_DATA_NODE text(const char* s) {
    char* copy = ob_dup_string_in_pool(ctx_, s, ctx_->lvalue_subpool);
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), 0x0D00, OT_STRING};
  }
  // Calls the procedure "proc" with the arguments: the call's code and the
  // runtime error it raised.
  int32_t call(std::vector<OT_DATA_NODE> args, int32_t* error, uint16_t byref_array = 0) {
    // Everything the routine refers to lives on this stack frame and is gone after the return.
    // Without byref_array the group is passed as null and no parameter is declared; with it, the
    // descriptor, pool, type table and group are chained together so that the parameter is found
    // as a by-reference array of that type.
    OB_PROTOTYPE proto{};
    OB_PROTO_ENTRY routine{&proto, nullptr};
    // One by-reference array parameter of the type, declared in a group of
    // its own.
    OB_PARAM_DESC desc{OB_NO_INDEX, OB_NO_INDEX, byref_array,
                       static_cast<uint16_t>((OB_PASS_REF << OB_PARM_MODE_SHIFT) | OB_PARM_ARRAY)};
    OB_CONPOOL args_pool{};
    args_pool.data = reinterpret_cast<uint8_t*>(&desc);
    args_pool.data_used = sizeof desc;
    OB_TYPEDEF types{};
    OB_GROUP group{};
    if (byref_array) {
      types.proto_args = &args_pool;
      group.type_table = &types;
      proto.flags = 1;
    }
    // Reset before each call, so that the error and parameters a test reads afterwards come from
    // this call and not from the previous case of its table.
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    state_.nparams = 0;
    forget();
    const int32_t code =
        esql::rpccall(ctx_, trans_, byref_array ? &group : nullptr, "of_proc", args.data(), static_cast<uint16_t>(args.size()), &routine, "proc");
    *error = ctx_->rt_error_id;
    // The error has been copied out by now; a stop left by a refused call must not carry over into
    // what the test does next.
    ctx_->stop = 0;
    return code;
  }
  // Looks for the procedure call itself among the requests recorded, so other requests, such as
  // the one for capabilities, do not count as sending.
  bool sent() {
    for (int code : codes())
      if (code == DBI_REQ_RPC_CALL) return true;
    return false;
  }
  void caps(std::vector<std::pair<int, uint16_t>> words) {
    // Clears the whole table first: a capability that is not named is 0, and none survives from an
    // earlier case. An empty list thus describes a driver that supports nothing optional.
    memset(&state_.caps, 0, sizeof state_.caps);
    for (const auto& [index, value] : words) state_.caps.word[index] = value;
  }

  OB_OBJECT* trans_ = nullptr;
  std::vector<OB_NARRAY*> arrays_;
  std::list<std::string> blobs_;
};

// Takes the length explicitly, because the buffers compared contain zero bytes that would end a C
// string.
std::string bytes(const BYTE* b, size_t n) { return std::string(reinterpret_cast<const char*>(b), n); }

TEST_F(EsqlRpc, ArraysGoInOneBufferWithTheIndicatorsAndLengthsTheDriverTakes) {
  caps({{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_INDICATOR_ARRAYS, 1}, {DBI_RPC_CAP_LENGTH_ARRAYS, 1},
        {DBI_RPC_CAP_INDICATOR_SIZE, 2}, {DBI_RPC_CAP_LENGTH_SIZE, 4}});
  SH_DEC half{};
  ConvAsciiToDecimal(&half, "0.5");
  OT_DATA_NODE dec{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&half)), 0x0D00, OT_DECIMAL};
  // The longest of "ab" and "abcd" has 4 characters, so each slot is 5 bytes and the buffer 10;
  // both length entries say 5, the slot and not the text. A decimal travels as text in a 44-byte
  // slot: "0.5" and 41 zeros, with length 0x2C. A NULL long still takes its 4 zero bytes, marked
  // by an indicator of -1 (FF FF).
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
    // Asserted rather than expected, since the lines below read the first recorded parameter.
    ASSERT_EQ(state_.nparams, 1) << c.what;
    const MOCK_PARAM& p = state_.params[0];
    EXPECT_EQ(p.record.array, 1) << c.what;
    EXPECT_EQ(p.record.type, c.type) << c.what;
    EXPECT_EQ(p.record.length, c.length) << c.what;
    EXPECT_EQ(p.record.count, c.count) << c.what;
    EXPECT_EQ(p.record.dectext, c.dectext) << c.what;
    // Compared over the expected size only; bytes beyond it are not looked at.
    EXPECT_EQ(bytes(p.value, c.value.size()), c.value) << c.what;
    EXPECT_EQ(bytes(p.indicators, c.indicators.size()), c.indicators) << c.what;
    EXPECT_EQ(bytes(p.lengths, c.lengths.size()), c.lengths) << c.what;
  }
  // Without indicator and length arrays the buffer goes alone.
  caps({{DBI_RPC_CAP_ARRAYS, 1}});
  int32_t error = -1;
  EXPECT_EQ(call({array_of(OT_INTEGER, {{5, 0x0500, OT_INTEGER}})}, &error), 1);
  ASSERT_EQ(state_.nparams, 1);
  // A driver without these capabilities must see null pointers, not arrays it could mistake for
  // filled ones.
  EXPECT_EQ(state_.params[0].record.indicators, nullptr);
  EXPECT_EQ(state_.params[0].record.lengths, nullptr);
}

// Each refusal raises its error with its text, naming the routine.
TEST_F(EsqlRpc, WhatIsRefusedBeforeTheProcedureIsCalled) {
  const std::vector<OT_DATA_NODE> three{{1, 0x0500, OT_INTEGER}, {2, 0x0500, OT_INTEGER}, {3, 0x0500, OT_INTEGER}};
  // The maximum is counted in bytes: three two-byte integers make 6, over a maximum of 4, which
  // the text reports as "4 (6)". For a blob only the content counts, so "abc" is 3 against 2,
  // without its length prefix. An array with no elements is turned away silently, with error 0.
  struct Case {
    const char* what;
    std::vector<std::pair<int, uint16_t>> caps;
    OT_DATA_NODE arg;
    int32_t error;
    const char* text;  // UTF-8, null: not looked at
  } cases[] = {
      {"no arrays", {}, array_of(OT_INTEGER, three), 25007,
       "DB インタフェースが配列変数をサポートしていません。(関数 of_proc)"},
      {"larger than the maximum",
       {{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_ARRAY_LIMIT, 1}, {DBI_RPC_CAP_MAX_ARRAY, 4}},
       array_of(OT_INTEGER, three), 25009, "配列 array の最大サイズ 4 (6) を超えています (of_proc 関数)。"},
      {"empty blob", {{DBI_RPC_CAP_BLOBS, 1}}, blob_of(""), 25008, "of_proc の Blob 型変数を空にすることはできません。"},
      {"blob over the maximum", {{DBI_RPC_CAP_BLOBS, 1}, {DBI_RPC_CAP_BLOB_LIMIT, 1}, {DBI_RPC_CAP_MAX_BLOB, 2}},
       blob_of("abc"), 25009, "配列 blob の最大サイズ 2 (3) を超えています (of_proc 関数)。"},
      {"two dimensions", {{DBI_RPC_CAP_ARRAYS, 1}}, array_of(OT_INTEGER, {three[0], three[1], three[2], three[0]}, true),
       RT_ERR_DLL_ARG_TYPE, nullptr},
      {"characters", {{DBI_RPC_CAP_ARRAYS, 1}}, array_of(OT_CHARACTER, {{'a', 0x0500, OT_CHARACTER}}),
       RT_ERR_DLL_ARG_TYPE, nullptr},
      {"no elements", {{DBI_RPC_CAP_ARRAYS, 1}}, array_of(OT_INTEGER, {}), 0, nullptr},
  };
  for (const Case& c : cases) {
    caps(c.caps);
    int32_t error = -1;
    // The code is 0 for a raised error and for the silent case alike; only the error id tells them
    // apart.
    EXPECT_EQ(call({c.arg}, &error), 0) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_FALSE(sent()) << c.what;
    if (c.text) {
      // A missing text becomes an empty string, so the comparison fails instead of reading through
      // null. The expected text is converted to code page 932, in which the runtime holds its own.
      const char* raised = rt_vm_state(ctx_)->rt_error_text;
      EXPECT_EQ(raised ? std::string(raised) : std::string(), cp932(c.text)) << c.what;
    }
  }
  // Within the maximum the call goes out.
  caps({{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_ARRAY_LIMIT, 1}, {DBI_RPC_CAP_MAX_ARRAY, 6}});
  int32_t error = -1;
  // Three integers are exactly 6 bytes, equal to the maximum given, so the limit is inclusive.
  EXPECT_EQ(call({array_of(OT_INTEGER, three)}, &error), 1);
  EXPECT_TRUE(sent());
}

// A NULL scalar reaches the driver with indicator -1 and a buffer of its
// type's size.
TEST_F(EsqlRpc, ANullIntegerIsSentWithItsBuffer) {
  // A scalar needs none of the array or blob capabilities.
  caps({});
  int32_t error = -1;
  EXPECT_EQ(call({OT_DATA_NODE{0, 0x0501, OT_INTEGER}}, &error), 1);
  ASSERT_EQ(state_.nparams, 1);
  EXPECT_EQ(state_.params[0].record.indicator, -1);
  EXPECT_NE(state_.params[0].record.value, nullptr);
  EXPECT_EQ(state_.params[0].record.type, DBI_TYPE_INT);
}

// A by-reference array takes the output elements, a NULL indicator making
// its element NULL.
TEST_F(EsqlRpc, ByReferenceArraysTakeTheOutputElements) {
  caps({{DBI_RPC_CAP_ARRAYS, 1}, {DBI_RPC_CAP_INDICATOR_ARRAYS, 1}, {DBI_RPC_CAP_INDICATOR_SIZE, 2}});
  // The integers come back as 9, 8 and 7, but the third indicator is -1, so the 7 is dropped for
  // NULL. The string output is cut by the slot width of the input, 4 + 1 = 5 bytes: "xy" starts at
  // offset 0 and "z" at offset 5.
  struct Case {
    const char* what;
    OT_DATA_NODE array;
    std::string output, indicators, after;
  } cases[] = {
      {"integers", array_of(OT_INTEGER, {{1, 0x0500, OT_INTEGER}, {2, 0x0500, OT_INTEGER}, {3, 0x0500, OT_INTEGER}}),
       std::string("\x09\0\x08\0\x07\0", 6), std::string("\0\0\0\0\xFF\xFF", 6), "9,8,<null>"},
      {"strings", array_of(OT_STRING, {text("ab"), text("abcd")}), std::string("xy\0\0\0z\0\0\0\0", 10),
       std::string(4, '\0'), "xy,z"},
  };
  for (Case& c : cases) {
    // The assignment inside the argument both records the output's size for the mock and gives
    // memcpy its count. The output has to be in place before the call that delivers it.
    memcpy(state_.output, c.output.data(), state_.outputsize = (DWORD)c.output.size());
    memcpy(state_.outputindicators, c.indicators.data(), state_.outputindicatorsize = (DWORD)c.indicators.size());
    // Plays the script's variable: the packet refers to this node, so it must stay alive until the
    // packet is released.
    OT_DATA_NODE variable{c.array.value, OT_FLAG_ARRAY, c.array.type};
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &variable, OB_NO_GROUP);
    int32_t error = -1;
    // The argument carries the packet's address, not the array's, and the nonzero type passed last
    // makes call() declare the matching by-reference parameter.
    EXPECT_EQ(call({OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)),
                                 static_cast<uint16_t>(OT_FLAG_ARRAY | OT_PASS_REFPAK), c.array.type}},
                   &error, c.array.type),
              1)
        << c.what;
    EXPECT_EQ(error, 0) << c.what;
    std::string after;
    // Read back through the variable instead of c.array, so the check follows whatever array the
    // variable holds after the call.
    auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(variable.value));
    for (uint32_t i = 0; i < ob_narray_element_count(ctx_, array); ++i) {
      const auto* e = static_cast<const OT_DATA_NODE*>(ob_narray_existing_item(array, i));
      after += after.empty() ? "" : ",";
      // NULL is tested first, because a NULL element still has its type and would otherwise be
      // read as a value.
      if (e->flags & OT_FLAG_NULL) after += "<null>";
      else if (e->type == OT_STRING) after += static_cast<const char*>(ot_get_valptr(ctx_, e));
      else after += std::to_string(ot_get_int_value(ctx_, e));
    }
    EXPECT_EQ(after, c.after) << c.what;
    ot_release_refpak(ctx_, packet);
  }
}

}  // namespace
