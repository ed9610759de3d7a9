// Test support of the push, copy and control handlers: routines written in
// the assembler's text, assembled into one group of the session and run in
// the real execution loop; the nodes they leave on the stack stay there for
// the test to read. Data the tests give variables lives in the session's
// lvalue sub-pool, so that pool accounting shows what the handlers own.
#pragma once

#include <string.h>

#include <string>

#include "core/loop/loop_fixture.h"
#include "kvstg.h"
#include "core/api/obmgr.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"
#include "runtime_group.h"
#include "shdec.h"

namespace asmtest {

inline uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
template <typename T = void>
inline T* pointer_of(uint32_t word) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// Over the system type group the runtime library carries.
class AsmRun : public looptest::LoopTest {
 protected:
  AsmRun() : LoopTest(kvtest::kRuntimeLibrary) {}
  void SetUp() override {
    LoopTest::SetUp();
    ASSERT_NE(kvtest::open_runtime_group(ctx_), nullptr);
    rt_vm_state(ctx_)->error_no_box = 1;
  }
  void TearDown() override {
    ctx_->current_routine = nullptr;
    ctx_->curr_rtinst = nullptr;
    ctx_->stop = 0;
    rt_vm_state(ctx_)->errors_absorbed = 0;
    LoopTest::TearDown();
  }

  // Assembles the class text (from "class ..." to "endclass") as the group
  // "push.udo" and makes it the current group.
  void assemble(const std::string& classes) {
    std::string error;
    asm_ = pasm_assemble(ctx_, "group \"" + scratch_.file("push.kvl") + "\" \"push.udo\"\n" + classes, &error);
    ASSERT_TRUE(asm_.ok) << error;
    ctx_->current_group = asm_.group;
    ctx_->run_group = asm_.group_id;
  }
  const obtest::AsmRoutine& routine(const std::string& name) {
    const obtest::AsmRoutine* r = asm_.find(name);
    EXPECT_NE(r, nullptr) << name;
    return *r;
  }
  // The routine's local entry (arguments first).
  OT_DATA_NODE& local(const std::string& name, uint16_t index) {
    return routine(name).routine->locals.lookup->entries[index].value;
  }
  // Runs the routine's block with its record as the running instance and
  // its class as the running class.
  int32_t run(const std::string& name) {
    const obtest::AsmRoutine& r = routine(name);
    ctx_->current_routine = r.routine;
    ctx_->run_group = asm_.group_id;
    ctx_->run_class = r.class_id;
    return rt_run_pcode_block(ctx_, nullptr, r.code);
  }
  void clear_stack() { ctx_->expr_top = ctx_->expr_base; }

  DWORD bytes_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(session_.pool(), &stat);
    return stat.bytes_in_use;
  }
  void* lvalue_block(const void* data, uint32_t size) {
    void* p = kvstg_alc(session_.pool(), size, ctx_->lvalue_subpool);
    memcpy(p, data, size);
    return p;
  }
  // Heap items of the lvalue sub-pool (flags 0x0D00, NULL flag when asked).
  OT_DATA_NODE text_item(const char* text) { return {word_of(lvalue_block(text, strlen(text) + 1)), 0x0D00, OT_STRING}; }
  OT_DATA_NODE double_item(double d) { return {word_of(lvalue_block(&d, sizeof d)), 0x0D00, OT_DOUBLE}; }
  OT_DATA_NODE dec_item(const char* text) {
    SH_DEC d{};
    EXPECT_NE(ConvAsciiToDecimal(&d, text), nullptr) << text;
    return {word_of(lvalue_block(&d, sizeof d)), 0x0D00, OT_DECIMAL};
  }
  // A blob body: length word, the bytes, a closing zero byte.
  OT_DATA_NODE blob_item(const std::string& bytes) {
    std::string body(4 + bytes.size() + 1, '\0');
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    memcpy(&body[0], &length, 4);
    memcpy(&body[4], bytes.data(), bytes.size());
    return {word_of(lvalue_block(body.data(), static_cast<uint32_t>(body.size()))), 0x0D00, OT_BLOB};
  }
  OT_DATA_NODE time_item(uint16_t type, uint8_t seed) {
    uint8_t bytes[12];
    for (int i = 0; i < 12; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
    return {word_of(lvalue_block(bytes, sizeof bytes)), 0x0D00, type};
  }
  static OT_DATA_NODE null_of(uint16_t type) { return {0, 0x0D01, type}; }

  obtest::Scratch scratch_;
  obtest::Assembly asm_;
};

}  // namespace asmtest
