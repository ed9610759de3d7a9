// Test support: the system classes of a test come from the system type group
// that the built runtime library carries behind its image. A session made
// over that library (kvtest::kRuntimeLibrary as its system library) opens
// the group as a program's session does; a RuntimeGroupSession also takes
// the runtime library's own library list, and an ObjectMaker makes objects
// by a class name at run time, as CREATE USING does. A test program using
// it depends on the runtime library target (kvvm70j).
#pragma once

#include <stdint.h>

#include <string>

#include "kvstg.h"
#include "ob_session.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "core/api/otdllcall.h"
#include "libloaderapi.h"
#include "pasm.h"
#include "core/api/rtvmstate.h"

namespace kvtest {

constexpr const char* kRuntimeLibrary = KV_BIN_DIR "/kvvm70j.dll";

// Opens the system type group of the session's system library as the
// session's system type group (ctx->system_group) and answers it; null when
// the library or its group cannot be read. The session's library list stays
// the test's own.
inline OB_GROUP* open_runtime_group(obThis* ctx) {
  if (!ob_open_system_type_group(ctx)) return nullptr;
  return ctx->system_group;
}

// The class id of a system class or enumeration, OB_NO_CLASS when the group
// has none of that name.
inline uint16_t system_class(obThis* ctx, const char* name) {
  return ob_type_reference(ctx, ctx->system_group, name);
}

// The global objects the default application makes: each shared variable
// of its group, by index, and the system class of the object it holds.
struct GlobalObject {
  const char* variable;
  const char* cls;
};
constexpr GlobalObject kGlobalObjects[] = {{"sqlca", "transaction"},
                                           {"sqlda", "dynamicdescriptionarea"},
                                           {"sqlsa", "dynamicstagingarea"},
                                           {"error", "error"},
                                           {"message", "message"}};

}  // namespace kvtest

namespace obtest {

// A program that carries the runtime library's code and exports it as the
// library does (a WHOLE test program) stands for the runtime library in the
// session: the handlers of the system classes bind to the program's own
// copy, and no second object manager is loaded beside it. The system type
// group is still read from the built library's file. Answers whether the
// program stands for it; a program without the runtime's exports does not,
// and its session loads the library as before.
inline bool serve_from_program(obThis* ctx) {
  HMODULE self = GetModuleHandleA(nullptr);
  if (!ctx || !GetProcAddress(self, "getVtableInfo__typedef")) return false;
  if (ot_find_loaded_dll(ctx, OB_SYSTEM_LIBRARY) == self) return true;
  return ot_add_loaded_dll(ctx, self, OB_SYSTEM_LIBRARY) == 1;
}

// A session whose library list is the runtime library's own, and whose
// system type group is the one the runtime library given carries; in a
// program that carries the runtime, its handlers are the program's own.
class RuntimeGroupSession : public Session {
 public:
  explicit RuntimeGroupSession(const char* runtime) : Session(runtime), from_program_(serve_from_program(ctx())) {
    const char* libraries[] = {""};
    opened_ = ctx() && ob_set_liblist(ctx(), libraries, 1) == 1 && ob_open_system_type_group(ctx());
  }
  bool opened() const { return opened_; }
  // Whether the handlers are the program's own (serve_from_program).
  bool from_program() const { return from_program_; }

 private:
  bool from_program_ = false;
  bool opened_ = false;
};

// An object of the class u_maker : nonvisualobject, assembled into a group
// of the library given, whose function of_make(string) makes an object of
// the class named by its argument. Runtime errors show no message box.
class ObjectMaker {
 public:
  ObjectMaker(Session& session, const std::string& library) : session_(session) {
    obThis* ctx = session.ctx();
    rt_vm_state(ctx)->error_no_box = 1;
    assembly_ = pasm_assemble(ctx,
                              "group \"" + library +
                                  "\" \"u_maker.udo\"\n"
                                  "class u_maker : nonvisualobject\n"
                                  "  function any of_make(string as_name)\n"
                                  "    push_local_var as_name\n"
                                  "    create_using 0\n"
                                  "    return 1, 0\n"
                                  "  end\n"
                                  "endclass\n",
                              &error_);
    if (assembly_.ok) maker_ = ob_create_obinst(ctx, OB_HNDL(assembly_.group_id, assembly_.classes.at("u_maker")));
  }
  ~ObjectMaker() {
    if (maker_) ob_destroy_obinst(session_.ctx(), maker_);
  }
  ObjectMaker(const ObjectMaker&) = delete;
  ObjectMaker& operator=(const ObjectMaker&) = delete;

  bool ok() const { return maker_ != nullptr; }
  const std::string& error() const { return error_; }

  // Calls of_make with the name, as a fresh run of the session's scripts
  // (a refused creation stops them); the object it answers, or null, and
  // the call's code.
  OB_OBJECT* make(const char* name, int32_t* code) {
    obThis* ctx = session_.ctx();
    ctx->rt_error_id = 0;
    ctx->stop = 0;
    OT_DATA_NODE arg{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(kvstg_strdup(session_.pool(), name, nullptr))),
                     OB_FLD_FLAGS_STRING, OT_STRING};
    OT_DATA_NODE result{};
    // The function follows the 21 slots of nonvisualobject.
    *code = ob_invoke_static(maker_, nullptr, 21, 1, &arg, &result);
    return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(result.value));
  }

 private:
  Session& session_;
  Assembly assembly_;
  std::string error_;
  OB_OBJECT* maker_ = nullptr;
};

}  // namespace obtest
