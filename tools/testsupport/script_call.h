// Test support: calls of native script methods in a session, as the
// runtime's late-binding functions make them: the object the method runs
// on, its arguments, then its result and the runtime error it raised. The
// header names no runtime type, so that the engine's tests can use it.
#ifndef KV_TESTSUPPORT_SCRIPT_CALL_H
#define KV_TESTSUPPORT_SCRIPT_CALL_H

#include <stdint.h>

#include <string>
#include <vector>

#include "kvobinst.h"
#include "kvsysclass.h"
#include "windows.h"

struct DBI_TRANSACTION;

namespace rztest {

// What a method left: its return code, its result item (the string result's
// text copied out), and the runtime error it raised (0 for none) with the
// error's text in UTF-8.
struct ScriptResult {
  int32_t code = 0;
  bool set = false;
  alignas(4) OT_DATA_NODE item{};  // aligned, so its packed fields can be compared in place
  std::string text;
  int error = 0;
  std::string error_text;
};

class ScriptCall {
 public:
  explicit ScriptCall(struct obThis* ctx);
  // A new child object of a control, bound to the window as a bound child
  // object is (0: never bound).
  OB_OBJECT* child(HWND window);
  // Argument items of the call: a long, a 16-bit value, a string copied into
  // the session's pool; NULL ones of each.
  static OT_DATA_NODE longv(int32_t value, bool null = false);
  static OT_DATA_NODE intv(int16_t value, bool null = false);
  OT_DATA_NODE stringv(const char* text, bool null = false);
  // A blob of the bytes: its body {u32 length; bytes} in the session's
  // pool.
  OT_DATA_NODE blobv(const std::string& bytes, bool null = false);
  // A by-reference argument that leads to the variable (a NULL one when
  // null is set); the method writes through it into the variable.
  OT_DATA_NODE refv(OT_DATA_NODE* variable, bool null = false);
  // The same for a variable declared in the system classes' group, where a
  // method creates an instance of a system class by its name.
  OT_DATA_NODE system_refv(OT_DATA_NODE* variable);
  // A new transaction object; with a block, connected to it as a
  // connection handed in from outside (the caller disconnects the block).
  OB_OBJECT* transaction(DBI_TRANSACTION* block);
  // Takes the connection of such a transaction object back.
  void detach(OB_OBJECT* transaction);
  // A double, and a date, time or datetime (type OT_DATE, OT_TIME,
  // OT_DATETIME) of the 12-byte record, copied into the session's pool.
  OT_DATA_NODE doublev(double value, bool null = false);
  OT_DATA_NODE timev(uint16_t type, const void* record, bool null = false);
  // An array argument of the element type holding copies of the elements'
  // values (OT_ANY: each element keeps its own type): bounded from 1, or
  // unbounded. The method that takes it frees it.
  OT_DATA_NODE arrayv(uint16_t type, const std::vector<OT_DATA_NODE>& elements, bool bounded = true,
                      bool null = false);
  // A new data store object, which has no window; an object argument.
  OB_OBJECT* datastore();
  // A variable of the class holding the object (NULL when it holds none,
  // or when null is set).
  static OT_DATA_NODE objectv(OB_OBJECT* object, uint16_t class_id = KV_SYSCLASS_ROWSCRIBERCHILD,
                              bool null = false);
  // A new instance of the class the library entry's group declares (the
  // group loaded when it is not yet), or null.
  OB_OBJECT* instance(const char* library, const char* entry, const char* class_name);
  // The bytes in use in the session's pool.
  uint32_t pool_bytes() const;
  // Calls the method on the object with the arguments.
  ScriptResult call(int32_t(KVAPI* method)(struct obThis*, uint32_t), OB_OBJECT* object,
                    std::vector<OT_DATA_NODE> args);
  // How many arguments of its list the last method called read.
  uint32_t arguments_read() const;

 private:
  struct obThis* ctx_;
};

}  // namespace rztest

#endif
