// Test support of the call and local-session tests: one session with the
// system type group the runtime library carries, an application group and
// two classes, n_calc (an object with a text field and events whose scripts
// run in the execution loop: each calls the probe and returns what the probe
// answers) and s_point (an auto-instantiated class with two long fields),
// both found by name through the session's library list.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lmi.h"
#include "ob_session.h"
#include "core/api/obclass.h"
#include "core/api/obevent.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/oblocalsession.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/obroutlist.h"
#include "core/api/obtypedef.h"
#include "core/api/otvalue.h"
#include "pcode_probe.h"
#include "runtime_group.h"

struct WorldParam {
  const char* type;
  const char* name;
  int32_t mode;  // OB_PASS_*
};

class SessionWorld {
 public:
  // Field numbers: the inherited proxyname comes first.
  enum : uint32_t { kCalcText = 1, kCalcAmount = 2, kCalcBytes = 3 };
  enum : uint32_t { kPointX = 1, kPointY = 2 };

  SessionWorld(const std::string& dir, const std::string& name) : dir_(dir), session_(std::make_unique<obtest::Session>(kvtest::kRuntimeLibrary)) {
    ctx = session_->ctx();
    lib_ = dir_ + "/" + name + ".kvl";
    EXPECT_EQ(LMI_CreateLibrary(session_->pool(), lib_.c_str(), "test"), 0);
    sys = kvtest::open_runtime_group(ctx);
    app = ob_new_group(ctx, lib_.c_str(), "app.pbg", OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    if (!sys || !app) return;
    point = declare("s_point");
    ob_type_field_add(ctx, app, OB_HNDL_CLASS(point), "x", OT_LONG);
    ob_type_field_add(ctx, app, OB_HNDL_CLASS(point), "y", OT_LONG);
    def(point)->record->flags |= OB_TREC_AUTOINST;
    calc = declare("n_calc");
    ob_type_field_add(ctx, app, OB_HNDL_CLASS(calc), "text", OT_STRING);
    ob_type_field_add(ctx, app, OB_HNDL_CLASS(calc), "amount", OT_DOUBLE);
    ob_type_field_add(ctx, app, OB_HNDL_CLASS(calc), "bytes", OT_BLOB);
    echo = event("ue_echo", "string", {{"string", "s", OB_PASS_VALUE}}, {OT_STRING});
    append = event("ue_append", "long", {{"string", "s", OB_PASS_REF}}, {OT_STRING});
    measure = event("ue_measure", "long", {{"s_point", "p", OB_PASS_VALUE}}, {OB_HNDL_CLASS(point)});
    ping = event("ue_ping", "long", {{"long", "n", OB_PASS_VALUE}}, {OT_LONG});
    EXPECT_EQ(ob_build_instance_image(ctx, app, OB_HNDL_CLASS(point)), 0);
    EXPECT_EQ(ob_build_instance_image(ctx, app, OB_HNDL_CLASS(calc)), 0);
    EXPECT_EQ(ob_group_save(ctx, app->group_id, lib_.c_str(), 0), 1);
    // The probe and the scripts live in this session only: sessions that
    // load the library find events without code.
    probe = obtest::ProbeRecorder::declare(ctx, calc);
    EXPECT_NE(probe, OB_NO_INDEX);
    for (uint16_t slot : {echo, append, measure, ping}) {
      std::vector<uint16_t> code = obtest::ProbeRecorder::call_op(probe, OB_HNDL_CLASS(calc));
      code.insert(code.end(), {SM_PUSH_RESULT, SM_RETURN, 1, 0});
      OB_CLASS_DEF* d = def(calc);
      EXPECT_TRUE(obtest::set_routine_code(ctx, app, &d->routlist->records[OB_ROUTINE_INDEX(proto(calc, slot)->code)],
                                           code));
    }
    const char* libs[] = {lib_.c_str()};
    EXPECT_EQ(ob_set_liblist(ctx, libs, 1), 1);
    ctx->appl_library = kvstg_strdup(session_->pool(), lib_.c_str(), nullptr);
    ctx->appl_entry = kvstg_strdup(session_->pool(), "app.pbg", nullptr);
  }

  // The runtime's end detaches its local session.
  ~SessionWorld() { session_.reset(); }

  OB_LOCAL_SESSION* local() { return ob_get_local_session(ctx); }
  KVSTG_POOL* pool() { return session_->pool(); }
  OB_OBJECT* create(OB_CLASS_HNDL cls) { return ob_create_obinst(ctx, cls); }
  // Exports the instance; the handle number (the export keeps one
  // reference of the handle).
  uint32_t exported(OB_OBJECT* inst) {
    OB_INSTANCE_HANDLE* handle = nullptr;
    EXPECT_EQ(local()->GetInstanceHandle(inst, &handle, OB_HANDLE_KIND_PLAIN), 0);
    return handle ? handle->GetNumber() : 0;
  }
  OB_CLASS_DEF* def(OB_CLASS_HNDL h) {
    OB_GROUP* g = ob_group_data_srch(ctx, OB_HNDL_GROUP(h));
    return g ? ob_get_class_entry(ctx, &g, OB_HNDL_CLASS(h)) : nullptr;
  }
  // Whether the run is that of the n_calc event of the slot (instances run
  // their constructor and destructor events too).
  bool is_run_of(const ProbeRun& run, uint16_t slot) {
    return run.class_id == OB_HNDL_CLASS(calc) && run.routine_id == proto(calc, slot)->symbol;
  }

  obThis* ctx = nullptr;
  OB_GROUP* sys = nullptr;
  OB_GROUP* app = nullptr;
  OB_CLASS_HNDL calc = 0, point = 0;
  uint16_t echo = 0, append = 0, measure = 0, ping = 0, probe = 0;

 private:
  OB_CLASS_HNDL declare(const char* name) {
    OB_CLASS_HNDL ancestor = OB_HNDL(sys->group_id, kvtest::system_class(ctx, "nonvisualobject"));
    OB_CLASS_HNDL h = ob_class_declare(ctx, app->group_id, name, ancestor, OB_NO_CLASS);
    EXPECT_NE(OB_HNDL_CLASS(h), OB_NO_CLASS) << name;
    EXPECT_NE(ob_add_glbsym_class(ctx, app, name, OB_GLB_DECL, 0, app->group_id, OB_HNDL_CLASS(h), OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    return h;
  }
  OB_PROTOTYPE* proto(OB_CLASS_HNDL h, uint16_t slot) {
    OB_CLASS_DEF* d = def(h);
    return d->proto_list[d->vtable[slot].proto].record;
  }
  // An event of n_calc with a routine whose first locals take the
  // parameters; its virtual-table slot.
  uint16_t event(const char* name, const char* ret, const std::vector<WorldParam>& params,
                 const std::vector<uint16_t>& local_types) {
    std::vector<int32_t> modes;
    std::vector<const char*> types, names;
    for (const WorldParam& p : params) {
      modes.push_back(p.mode);
      types.push_back(p.type);
      names.push_back(p.name);
    }
    uint16_t slot = ob_new_event(ctx, calc, name, nullptr, ret, (uint32_t)params.size(), modes.data(), types.data(),
                                 names.data(), nullptr, 0);
    EXPECT_NE(slot, OB_NO_INDEX) << name;
    OB_CLASS_DEF* d = def(calc);
    OB_PROTOTYPE* p = proto(calc, slot);
    p->code = ob_add_routine(ctx, d->routlist, 0, d->vtable[slot].proto, app->subpool);
    EXPECT_EQ(ob_build_proto_vtable(ctx, app, d), 1);
    EXPECT_NE(ob_open_routine(ctx, d, p->symbol), nullptr);
    int i = 0;
    for (uint16_t type : local_types) {
      int status = 0;
      std::string local = "a" + std::to_string(i++);
      uint16_t style = type == OT_LONG ? OT_STYLE_U32 : OT_STYLE_HEAP;
      EXPECT_NE(ob_local_var_declare(ctx, app, local.c_str(), type, 0, OT_WITH_STYLE(OT_FLAG_NULL, style), &status),
                OB_NO_INDEX);
    }
    ob_close_routine(ctx);
    return slot;
  }

  std::string dir_;
  std::string lib_;
  std::unique_ptr<obtest::Session> session_;
};

// A temporary directory for the worlds' libraries.
class WorldDir {
 public:
  WorldDir() {
    char dir[] = "/tmp/kvcalls.XXXXXX";
    path_ = mkdtemp(dir) ? dir : "";
  }
  ~WorldDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Two sessions A and B, each a world of its own, with the probe recording
// the runs of both.
class TwoWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = std::make_unique<SessionWorld>(dir_.path(), "a");
    b_ = std::make_unique<SessionWorld>(dir_.path(), "b");
    ASSERT_NE(a_->app, nullptr);
    ASSERT_NE(b_->app, nullptr);
  }
  // A hook refers to the test's own variables: it ends with the test.
  void TearDown() override {
    recorder_.hook = nullptr;
    b_.reset();
    a_.reset();
  }

  WorldDir dir_;
  obtest::ProbeRecorder recorder_;
  std::unique_ptr<SessionWorld> a_;
  std::unique_ptr<SessionWorld> b_;
};
