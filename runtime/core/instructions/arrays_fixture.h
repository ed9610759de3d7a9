// Test support for the array instructions: arrays of longs, doubles and
// strings made through the value layer, programs written as word lists and
// run through the execution loop with array variables as locals.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/loop/loop_fixture.h"
#include "kvstg.h"
#include "otarray.h"
#include "core/api/rterror.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"

namespace arraytest {

using Words = std::vector<uint16_t>;

inline Words operator+(Words a, const Words& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Words push_long(int32_t v) {
  return {SM_PUSH_CONST_LONG, static_cast<uint16_t>(v), static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16)};
}
inline Words push_null() { return {SM_PUSH_NULL, OT_LONG}; }
inline Words local(uint16_t index) { return {SM_PUSH_LOCAL_VAR, index}; }
inline Words ret() { return {SM_RETURN, 1, 0}; }
// A 32-bit operand as its two words, low half first.
inline Words w32(int32_t v) {
  return {static_cast<uint16_t>(v), static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16)};
}

// The flag word of an array variable whose elements have these flags.
inline uint16_t array_flags(uint16_t element_flags) {
  return static_cast<uint16_t>((element_flags & ~0x1000u) | 0x2C00u);
}

class ArrayTest : public looptest::HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;  // errors are looked at by id and text
  }
  void TearDown() override {
    for (uint32_t& word : owned_) ot_free_array(ctx_, &word);
    HandlerTest::TearDown();
  }

  // Element types of simple type: group 0xFFFF.
  static OB_CLASS_HNDL simple(uint16_t type) { return OB_HNDL(OB_NO_GROUP, type); }

  // A bounded array of that shape; the test frees it unless release() is
  // called.
  OB_NARRAY* bounded(uint16_t type, std::vector<OB_ARRAY_DIM> dims) {
    uint32_t count = 1;
    for (const auto& d : dims) count *= static_cast<uint32_t>(d.upper - d.lower + 1);
    return keep(ot_array_create_bounded(ctx_, count, simple(type), 0, static_cast<uint16_t>(dims.size()), dims.data()));
  }
  OB_NARRAY* unbounded(uint16_t type, uint32_t length) {
    OB_NARRAY* array = keep(ot_array_create_unbounded(ctx_, simple(type), 0));
    if (length) {
      EXPECT_NE(ot_array_index(ctx_, array, length - 1), nullptr);
    }
    return array;
  }
  OB_NARRAY* keep(OB_NARRAY* array) {
    EXPECT_NE(array, nullptr);
    owned_.push_back(address_of(array));
    return array;
  }
  // Gives up freeing the array (an instruction freed it or took it over).
  void release(OB_NARRAY* array) {
    for (uint32_t& word : owned_)
      if (word == address_of(array)) word = 0;
  }

  // Element values by linear index.
  void set_longs(OB_NARRAY* array, std::initializer_list<int32_t> values) {
    uint32_t i = 0;
    for (int32_t v : values) ot_array_index(ctx_, array, i++)->value = static_cast<uint32_t>(v);
  }
  void set_doubles(OB_NARRAY* array, std::initializer_list<double> values) {
    uint32_t i = 0;
    for (double v : values) {
      OT_DATA_NODE* e = ot_array_index(ctx_, array, i++);
      void* block = alloc(sizeof v);
      std::memcpy(block, &v, sizeof v);
      ot_free_val_ptr(ctx_, e);
      e->value = address_of(block);
      e->flags = static_cast<uint16_t>(OT_WITH_STYLE(e->flags, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
    }
  }
  void set_strings(OB_NARRAY* array, std::initializer_list<const char*> values) {
    uint32_t i = 0;
    for (const char* v : values) {
      OT_DATA_NODE* e = ot_array_index(ctx_, array, i++);
      char* text = static_cast<char*>(alloc(static_cast<uint32_t>(std::strlen(v) + 1)));
      std::strcpy(text, v);
      ot_free_val_ptr(ctx_, e);
      e->value = address_of(text);
      e->flags = static_cast<uint16_t>(OT_WITH_STYLE(e->flags, OT_STYLE_HEAP) & ~OT_FLAG_NULL);
    }
  }
  int32_t long_at(OB_NARRAY* array, uint32_t i) { return static_cast<int32_t>(ot_array_index(ctx_, array, i)->value); }
  double double_at(OB_NARRAY* array, uint32_t i) {
    double v = 0;
    std::memcpy(&v, ot_get_valptr(ctx_, ot_array_index(ctx_, array, i)), sizeof v);
    return v;
  }
  uint32_t bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(ctx_->pool, &stat);
    return stat.bytes_in_use;
  }
  void* alloc(uint32_t size) {
    return kvstg_alc(ctx_->pool, size, ctx_->lvalue_subpool);
  }

  // The value item of an array variable.
  static OT_DATA_NODE array_item(OB_NARRAY* array, uint16_t type = OT_LONG) {
    return OT_DATA_NODE{address_of(array), array ? array_flags(array->item_flags) : array_flags(RT_FLAGS_WORD32), type};
  }

  // Runs the words as a code block; the loop's answer.
  int32_t run_words(Words words, uint16_t max_stack = 12) {
    obtest::HandBlock block;
    slot_ = OT_STACK_NODE{};
    ctx_->rt_error_id = 0;
    const int32_t answer = rt_run_pcode_block(ctx_, nullptr, block.make(words, max_stack));
    ctx_->stop = 0;
    return answer;
  }

  // Index node of a linear index (NULL when index is OT_NO_ELEMENT).
  static OT_DATA_NODE index_item(uint32_t index) {
    return OT_DATA_NODE{index, static_cast<uint16_t>(RT_FLAGS_WORD32 | (index == OT_NO_ELEMENT ? OT_FLAG_NULL : 0)),
                        OT_ULONG};
  }

  std::vector<uint32_t> owned_;
};

}  // namespace arraytest
