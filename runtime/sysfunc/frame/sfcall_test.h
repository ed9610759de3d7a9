// Test support of the conversion tests: blob arguments, and the data of
// string and blob results.
#pragma once

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/api/fnrtctx.h"
#include "core/api/obcall.h"
#include "core/api/obfield.h"
#include "core/api/obnarray.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/rtvmstate.h"
#include "sfhandler_testing.h"

class HandlerTest : public HandlerCallTest {
 protected:
  static bool is_null(const OT_STACK_NODE& r) { return (r.item.flags & OT_FLAG_NULL) != 0; }
  // A blob value of the bytes, with a body of its own.
  OT_DATA_NODE blob(const std::string& bytes) {
    const uint32_t n = (uint32_t)bytes.size();
    std::string body(reinterpret_cast<const char*>(&n), sizeof n);
    body += bytes;
    return heap(OT_BLOB, body.data(), body.size());
  }
  OT_DATA_NODE blob(const void* bytes, uint32_t n) { return blob(std::string((const char*)bytes, n)); }
  // A variable, the by-reference argument that leads to it, and its packet.
  struct Ref {
    OT_DATA_NODE var;
    OT_REFPAK* pak = nullptr;
    OT_DATA_NODE arg() const { return OT_DATA_NODE{word(pak), (uint16_t)((var.flags & ~OT_FLAG_NULL) | 0x80), var.type}; }
  };
  Ref ref(OT_DATA_NODE var) {
    Ref r{var};
    r.pak = ot_build_simple_refpak(ctx_, &r.var, 0xFFFF);
    return r;
  }
  // Lets the variable and its data go.
  void drop(Ref& r) {
    ot_release_refpak(ctx_, r.pak);
    if (r.var.flags & OT_FLAG_ARRAY)
      ob_free_array_value(ctx_, at<OB_NARRAY>(r.var.value));
    else if (r.var.value && r.var.type != OT_ULONG)
      kvstg_fee(pool_, at<void>(r.var.value));
  }
  // A new unbounded string array, and the texts of one.
  OT_DATA_NODE string_array() {
    return OT_DATA_NODE{word(ot_array_create_unbounded(ctx_, OB_HNDL(OB_NO_GROUP, OT_STRING), 0)), 0x2D00, OT_STRING};
  }
  std::vector<std::string> texts_of(const OT_DATA_NODE& var) {
    std::vector<std::string> out;
    OB_ARRAY_INFO* info = ob_get_array_info(ctx_, &var);
    if (!info) return {"<no array>"};
    for (int32_t i = 0; i < info->dims[0].upper; ++i) {
      auto* item = (OT_DATA_NODE*)ob_narray_existing_item(info->array, (uint32_t)i);
      out.push_back((const char*)ot_get_valptr(ctx_, item));
    }
    ob_free_memory(ctx_, info);
    return out;
  }
  // A string result's text or a blob result's bytes, freed; "<null>" for a
  // null result, which carries no data.
  std::string text(Handler h, std::vector<OT_DATA_NODE> args) { return result_data(h, std::move(args), OT_STRING); }
  std::string bytes(Handler h, std::vector<OT_DATA_NODE> args) { return result_data(h, std::move(args), OT_BLOB); }

  // An integer result's value; *null (when given) gets its null flag.
  int16_t int_of(Handler h, std::vector<OT_DATA_NODE> args, bool* null = nullptr) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(OT_INTEGER, r.item.type);
    if (null) *null = is_null(r);
    return (int16_t)r.item.value;
  }
  // Each handler called without arguments in a protected session: refused
  // with error 20569 naming its script name, or (name null) not refused.
  struct Refusal {
    Handler h;
    const char* name;
  };
  void expect_refusals(const std::vector<Refusal>& cases) {
    rt_vm_state(ctx_)->errors_absorbed = 1;
    ctx_->protected_session = 1;
    for (const Refusal& c : cases) {
      ctx_->rt_error_id = 0;
      OT_STACK_NODE r = call(c.h, {});
      if (!c.name) {
        EXPECT_EQ(0, +ctx_->rt_error_id);
        if (!is_null(r) && r.item.value && (r.item.flags & 0x0F00) == 0x0D00) kvstg_fee(pool_, at<void>(r.item.value));
        continue;
      }
      EXPECT_EQ(20569, +ctx_->rt_error_id) << c.name;
      const char* message = rt_vm_state(ctx_)->rt_error_text;
      ASSERT_NE(message, nullptr);
      EXPECT_NE(strstr(message, c.name), nullptr) << message;
    }
    ctx_->protected_session = 0;
    rt_vm_state(ctx_)->errors_absorbed = 0;
  }

 private:
  std::string result_data(Handler h, std::vector<OT_DATA_NODE> args, uint16_t type) {
    OT_STACK_NODE r = call(h, std::move(args));
    EXPECT_EQ(type, r.item.type);
    if (is_null(r)) return r.item.value ? "<null with data>" : "<null>";
    char* data = at<char>(r.item.value);
    std::string s = type == OT_STRING ? std::string(data) : std::string(data + 4, *(const uint32_t*)data);
    kvstg_fee(pool_, data);
    return s;
  }
};

// A handler test whose session has a window-layer context of its own.
class RunContextTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    ctx_->window_context = &rt_;
  }
  void TearDown() override {
    ctx_->window_context = nullptr;
    HandlerTest::TearDown();
  }
  FN_RTCONTEXT rt_{};
};
