// The road application compiled to machine code. This program is its
// executable: the application's library lies behind its image, as behind
// the launcher, and the program starts the runtime in machine-code mode.
// The object manager then binds the application's group to the table this
// program exports under the name it derives from the group's entry
// ("a_road.apl"), and runs every routine of the application's classes as
// the native function the table puts at the routine's slot. Each function
// does what the routine's script does, through the runtime's exports, as
// compiled code does: calls by slot, the objects' fields, the group's
// variables, CONNECT and COMMIT. The system classes' own slots come from
// the system class group's binding (the ancestors' tables are copied).
// Where the application's own routines, classes and variables lie in its
// group is read from the group when it is bound, by their names, so the
// table follows the assembled group's layout.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/obclassref.h"
#include "core/api/obfield.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obinvoke.h"
#include "core/api/oboverload.h"
#include "core/api/obroutine.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "core/api/otvars.h"
#include "core/api/rtsql.h"
#include "fnctl_fields.h"
#include "shell/api/fnstartup.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

// The report channel of the road's scripts (kv_road_probe.dll), which the
// compiled external-function calls reach directly.
extern "C" {
__attribute__((stdcall)) const char* kv_road_setting(const char* name);
__attribute__((stdcall)) int32_t kv_road_long(const char* what, int32_t value);
__attribute__((stdcall)) int32_t kv_road_number(const char* what, double value);
__attribute__((stdcall)) int32_t kv_road_text(const char* what, const char* value);
}

namespace {

// System classes and their slots that the scripts call.
constexpr uint16_t kTransactionClass = 16497;
constexpr uint16_t kBufferEnum = 16398;      // rzbuffer
constexpr uint16_t kSaveAsTypeEnum = 16457;  // saveastype
constexpr uint16_t kCsvSaveAs = 2;           // saveastype's CSV!
constexpr uint16_t kOpenSlot = 136;          // open(ref window)
constexpr uint16_t kCloseSlot = 12;          // close(window)

// Where the application's group holds what the functions below use: its
// id (handed over when the object manager binds the group), its classes,
// the slots of w_main's functions and its variables. Read by name from the
// group at its binding.
struct Layout {
  uint16_t group_id = 0xFFFF;
  uint16_t dw_1 = OB_NO_INDEX, ds_road = OB_NO_INDEX, w_main = OB_NO_INDEX;
  uint16_t of_control = OB_NO_INDEX, of_store = OB_NO_INDEX;
  uint16_t message = OB_NO_INDEX, error = OB_NO_INDEX, gt_control = OB_NO_INDEX, gt_store = OB_NO_INDEX,
           gds_store = OB_NO_INDEX;
};
Layout g_layout;

OB_CLASS_HNDL class_of(uint16_t class_id) { return OB_HNDL(g_layout.group_id, class_id); }

// Values as the compiled code hands them to a call: inline words, or data
// of the caller's marked shared so that the callee keeps nothing of it.
OT_DATA_NODE long_value(int32_t n) {
  return OT_DATA_NODE{static_cast<uint32_t>(n), OT_WITH_STYLE(0, OT_STYLE_U32), OT_LONG};
}
OT_DATA_NODE int_value(int16_t n) {
  return OT_DATA_NODE{static_cast<uint16_t>(n), OT_WITH_STYLE(0, OT_STYLE_U16), OT_INTEGER};
}
OT_DATA_NODE enum_value(uint16_t n, uint16_t type) {
  return OT_DATA_NODE{n, OT_WITH_STYLE(0, OT_STYLE_U16), type};
}
OT_DATA_NODE shared_value(const void* data, uint16_t type) {
  return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)),
                      static_cast<uint16_t>(OT_WITH_STYLE(0, OT_STYLE_HEAP) | OT_PASS_SHARED), type};
}

// A text of its own, for a store that takes its data over.
OT_DATA_NODE owned_text(obThis* ctx, const char* text) {
  return OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx, text))),
                      OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_STRING};
}

OB_OBJECT* object_in(const OT_DATA_NODE* item) {
  if (!item || (item->flags & OT_FLAG_NULL)) return nullptr;
  return reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item->value));
}

// The instance the running routine was called on.
OB_OBJECT* self(obThis* ctx) {
  OT_DATA_NODE item{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &item, &null);
  return null ? nullptr : object_in(&item);
}

// A call by slot on an object of its class; the answer in *answer (the
// caller releases it with ot_free_out_node). False when the call failed.
bool call(obThis* ctx, OB_OBJECT* target, uint16_t slot, std::vector<OT_DATA_NODE> args, OT_DATA_NODE* answer) {
  OB_RUNTIME_CLASS* rc = target ? ob_get_obinst_runtime_class(target) : nullptr;
  *answer = OT_DATA_NODE{};
  return rc && ob_invoke_runtime_class(rc, ctx, target, slot, static_cast<uint16_t>(args.size()),
                                       args.empty() ? nullptr : args.data(), answer) >= 0;
}

// A global function of the system classes (systemfunctions) by slot.
bool call_system(obThis* ctx, uint16_t slot, OT_DATA_NODE arg) {
  uint16_t group_id = 0xFFFF;
  const uint16_t cls = ob_global_class_search(ctx, "systemfunctions", &group_id);
  OB_GROUP* group = ob_group_find(ctx, group_id);
  OB_RUNTIME_CLASS* rc = group ? ob_get_runtime_class(ctx, group, cls) : nullptr;
  OT_DATA_NODE answer{};
  const bool ok = rc && ob_invoke_runtime_class(rc, ctx, nullptr, slot, 1, &arg, &answer) >= 0;
  ot_free_out_node(ctx, &answer);
  return ok;
}

// An answer as the long, double or text the report functions take.
int32_t as_long(obThis* ctx, const OT_DATA_NODE& item) {
  if (item.flags & OT_FLAG_NULL) return 0;
  switch (item.type) {
    case OT_DOUBLE: {
      double d = 0;
      memcpy(&d, ot_get_valptr(ctx, const_cast<OT_DATA_NODE*>(&item)), sizeof d);
      return static_cast<int32_t>(d);
    }
    case OT_LONG:
    case OT_ULONG:
      return static_cast<int32_t>(item.value);
    default:  // integer, boolean, enumerations: 16-bit values
      return static_cast<int16_t>(item.value & 0xFFFFu);
  }
}
double as_double(obThis* ctx, const OT_DATA_NODE& item) {
  if (item.flags & OT_FLAG_NULL) return 0;
  if (item.type != OT_DOUBLE) return as_long(ctx, item);
  double d = 0;
  memcpy(&d, ot_get_valptr(ctx, const_cast<OT_DATA_NODE*>(&item)), sizeof d);
  return d;
}
std::string as_text(obThis* ctx, const OT_DATA_NODE& item) {
  if ((item.flags & OT_FLAG_NULL) || item.type != OT_STRING) return std::string();
  const char* text = static_cast<const char*>(ot_get_valptr(ctx, const_cast<OT_DATA_NODE*>(&item)));
  return text ? text : "";
}

// The group variable's item.
OT_DATA_NODE* variable(obThis* ctx, uint16_t index) {
  return index == OB_NO_INDEX ? nullptr : ot_get_shared_var(ctx, class_of(g_layout.w_main), index);
}

// The object created by name (CREATE USING) into the group variable.
bool create_into(obThis* ctx, const char* class_name, uint16_t index) {
  OT_DATA_NODE created{};
  if (ob_create_object_using(ctx, &created, self(ctx), class_name) < 0) return false;
  OT_DATA_NODE* target = variable(ctx, index);
  return target && ot_assign_lvalue_obinst(ctx, target, object_in(&created), 0);
}

// One argument of a road step: a number, a value of an enumeration (its
// type in enumeration), or the caller's text or object.
struct Arg {
  enum Kind : uint8_t { Long, Int, Bool, Double, Text, Object, Enum } kind;
  double number;
  const void* data;
  uint16_t enumeration;
};

// What a step reports of its answer.
enum class Report : uint8_t { Long, Number, Text };

// One method call of the road: the report's key, the slot in the
// control's class and in the data store's, the arguments.
struct Step {
  const char* key;
  uint16_t slot[2];
  Report report;
  std::vector<Arg> args;
};

Arg lng(int32_t n) { return Arg{Arg::Long, static_cast<double>(n), nullptr, 0}; }
Arg num(double d) { return Arg{Arg::Double, d, nullptr, 0}; }
Arg txt(const char* s) { return Arg{Arg::Text, 0, s, 0}; }
Arg transaction(OB_OBJECT* o) { return Arg{Arg::Object, 0, o, 0}; }
Arg integer(int16_t n) { return Arg{Arg::Int, static_cast<double>(n), nullptr, 0}; }
Arg boolean(bool b) { return Arg{Arg::Bool, b ? 1.0 : 0.0, nullptr, 0}; }
Arg primary() { return Arg{Arg::Enum, 0, nullptr, kBufferEnum}; }
Arg csv() { return Arg{Arg::Enum, kCsvSaveAs, nullptr, kSaveAsTypeEnum}; }

// The changes of the road, after the retrieval: sort by price descending,
// filter, change three rows, insert and fill a row, delete one.
const std::vector<Step>& changes() {
  static const std::vector<Step> steps = {
      {"setsort", {344, 221}, Report::Long, {txt("price D")}},
      {"sort", {355, 235}, Report::Long, {}},
      {"setfilter", {329, 208}, Report::Long, {txt("price > 50")}},
      {"filter", {233, 97}, Report::Long, {}},
      {"setitem.1", {336, 216}, Report::Long, {lng(1), txt("name"), txt("\x94\x92\x93\x8d")}},
      {"setitem.2", {335, 215}, Report::Long, {lng(2), txt("price"), num(130)}},
      {"setitem.3", {335, 215}, Report::Long, {lng(3), txt("price"), num(90.75)}},
      {"insertrow", {296, 170}, Report::Long, {lng(0)}},
      {"setitem.4.id", {335, 215}, Report::Long, {lng(4), txt("id"), lng(7)}},
      {"setitem.4.grp", {335, 215}, Report::Long, {lng(4), txt("grp"), lng(1)}},
      {"setitem.4.price", {335, 215}, Report::Long, {lng(4), txt("price"), num(60.5)}},
      {"setitem.4.name", {336, 216}, Report::Long, {lng(4), txt("name"), txt("\x8a\x60")}},
      {"deleterow", {232, 95}, Report::Long, {lng(3)}},
  };
  return steps;
}

// The reads before and after the update: counts, items and their states.
const std::vector<Step>& reads() {
  static const std::vector<Step> steps = {
      {"rowcount", {308, 184}, Report::Long, {}},
      {"filteredcount", {234, 98}, Report::Long, {}},
      {"deletedcount", {231, 94}, Report::Long, {}},
      {"getitemnumber", {267, 137}, Report::Number, {lng(2), txt("price")}},
      {"getitemstring", {271, 143}, Report::Text, {lng(1), txt("name")}},
      {"status.1.name", {369, 141}, Report::Long, {lng(1), txt("name"), primary()}},
      {"status.3.row", {368, 140}, Report::Long, {lng(3), integer(0), primary()}},
  };
  return steps;
}

// Runs one step on the target (which: 0 the control, 1 the data store) and
// reports its answer under the prefix and key.
bool run_step(obThis* ctx, OB_OBJECT* target, int which, const std::string& prefix, const Step& step) {
  std::vector<double> numbers;
  numbers.reserve(step.args.size());
  std::vector<OT_DATA_NODE> args;
  for (const Arg& a : step.args) {
    switch (a.kind) {
      case Arg::Long:
        args.push_back(long_value(static_cast<int32_t>(a.number)));
        break;
      case Arg::Int:
        args.push_back(int_value(static_cast<int16_t>(a.number)));
        break;
      case Arg::Bool:
        args.push_back(enum_value(a.number != 0 ? 1 : 0, OT_BOOLEAN));
        break;
      case Arg::Double:
        numbers.push_back(a.number);
        args.push_back(shared_value(&numbers.back(), OT_DOUBLE));
        break;
      case Arg::Text:
        args.push_back(shared_value(a.data, OT_STRING));
        break;
      case Arg::Object:
        args.push_back(shared_value(a.data, kTransactionClass));
        break;
      case Arg::Enum:
        args.push_back(enum_value(static_cast<uint16_t>(a.number), a.enumeration));
        break;
    }
  }
  OT_DATA_NODE answer{};
  const bool ok = call(ctx, target, step.slot[which], args, &answer);
  const std::string key = prefix + step.key;
  switch (step.report) {
    case Report::Long:
      kv_road_long(key.c_str(), as_long(ctx, answer));
      break;
    case Report::Number:
      kv_road_number(key.c_str(), as_double(ctx, answer));
      break;
    case Report::Text:
      kv_road_text(key.c_str(), as_text(ctx, answer).c_str());
      break;
  }
  ot_free_out_node(ctx, &answer);
  return ok;
}

// The road on a control or data store (which: 0 or 1) over a transaction
// of its own in the group variable, connected to the database the setting
// names, its rows saved as CSV with headings into the file the other
// setting names; every answer reported with the prefix.
int32_t road(obThis* ctx, OB_OBJECT* target, int which, uint16_t trans_var, const char* database,
             const char* saved, const std::string& prefix) {
  const std::string syntax = kv_road_setting("KV_ROAD_SYNTAX");
  const std::string file = kv_road_setting(database);
  const std::string csv_file = kv_road_setting(saved);
  if (!create_into(ctx, "transaction", trans_var)) return 0;
  OB_OBJECT* trans = object_in(variable(ctx, trans_var));
  OT_DATA_NODE dbms = owned_text(ctx, "SQLite");
  OT_DATA_NODE path = owned_text(ctx, file.c_str());
  if (!ot_set_obinst_var(ctx, trans, RT_TRANS_DBMS, &dbms) || !ot_set_obinst_var(ctx, trans, RT_TRANS_DATABASE, &path))
    return 0;
  rtdb_start(ctx, trans);
  kv_road_long((prefix + "connect").c_str(), ob_get_long_field(ctx, trans, RT_TRANS_SQLCODE));

  // The source by create, the transaction tied to it, the rows of group 1.
  const Step opening[] = {
      {"create", {359, 90}, Report::Long, {txt(syntax.c_str())}},
      {"settransobject", {350, 226}, Report::Long, {transaction(trans)}},
      {"retrieve", {306, 182}, Report::Long, {num(1)}},
  };
  for (const Step& s : opening) run_step(ctx, target, which, prefix, s);
  for (const Step& s : changes()) run_step(ctx, target, which, prefix, s);
  for (const Step& s : reads()) run_step(ctx, target, which, prefix + "before.", s);
  run_step(ctx, target, which, prefix, Step{"update", {356, 236}, Report::Long, {}});
  rtdb_commit(ctx, trans);
  kv_road_long((prefix + "commit").c_str(), ob_get_long_field(ctx, trans, RT_TRANS_SQLCODE));
  for (const Step& s : reads()) run_step(ctx, target, which, prefix + "after.", s);
  run_step(ctx, target, which, prefix,
           Step{"saveas", {310, 193}, Report::Long, {txt(csv_file.c_str()), csv(), boolean(true)}});
  return 1;
}

// The return of a routine declared long: 0.
int32_t return_zero(obThis* ctx) {
  OT_DATA_NODE zero = long_value(0);
  ot_set_return_val(ctx, &zero);
  return 1;
}

// The rows' events of dw_1 and ds_road: a retrieve's end reports the count
// of rows retrieved, an update's end the counts of rows inserted, updated
// and deleted, each under the prefix.
int32_t retrieveend(obThis* ctx, const std::string& prefix) {
  int32_t null = 0;
  const int32_t rows = ot_get_longarg(ctx, &null);
  kv_road_long((prefix + "retrieveend").c_str(), rows);
  return return_zero(ctx);
}
int32_t updateend(obThis* ctx, const std::string& prefix) {
  for (const char* what : {"updateend.rowsinserted", "updateend.rowsupdated", "updateend.rowsdeleted"}) {
    int32_t null = 0;
    const int32_t rows = ot_get_longarg(ctx, &null);
    kv_road_long((prefix + what).c_str(), rows);
  }
  return return_zero(ctx);
}
int32_t OBAPI dw_1_retrieveend(obThis* ctx, uint32_t) { return retrieveend(ctx, ""); }
int32_t OBAPI dw_1_updateend(obThis* ctx, uint32_t) { return updateend(ctx, ""); }
int32_t OBAPI ds_road_retrieveend(obThis* ctx, uint32_t) { return retrieveend(ctx, "ds."); }
int32_t OBAPI ds_road_updateend(obThis* ctx, uint32_t) { return updateend(ctx, "ds."); }

// w_main.of_control: the road on the window's control.
int32_t OBAPI w_main_of_control(obThis* ctx, uint32_t) {
  OB_OBJECT* window = self(ctx);
  OB_OBJECT* control = ob_get_inst_field(ctx, window, ob_get_first_user_field(ctx, window));
  return road(ctx, control, 0, g_layout.gt_control, "KV_ROAD_DB", "KV_ROAD_CSV", "") && return_zero(ctx);
}

// w_main.of_store: the road on a data store of the group's class, with its
// hidden window.
int32_t OBAPI w_main_of_store(obThis* ctx, uint32_t) {
  OT_DATA_NODE created{};
  if (ob_create_object(ctx, &created, ob_group_find(ctx, g_layout.group_id), g_layout.ds_road) != 1) return 0;
  OT_DATA_NODE* store = variable(ctx, g_layout.gds_store);
  if (!store || !ot_assign_lvalue_obinst(ctx, store, object_in(&created), 0)) return 0;
  return road(ctx, object_in(store), 1, g_layout.gt_store, "KV_ROAD_DB2", "KV_ROAD_CSV2", "ds.") &&
         return_zero(ctx);
}

// w_main's create event: its control, an instance of dw_1, in its first
// field of its own (dw_1) and as the first element of the window's
// control array.
int32_t OBAPI w_main_create(obThis* ctx, uint32_t) {
  OB_OBJECT* window = self(ctx);
  OT_DATA_NODE created{};
  if (ob_create_object(ctx, &created, ob_group_find(ctx, g_layout.group_id), g_layout.dw_1) != 1) return 0;
  OT_DATA_NODE* field = ob_instance_lv(ctx, window, ob_get_first_user_field(ctx, window));
  if (!field || !ot_assign_lvalue_obinst(ctx, field, object_in(&created), 0)) return 0;
  uint32_t count = 0;
  OB_NARRAY* controls = ob_get_array_field(ctx, window, FNF_WINDOW_CONTROL, &count);
  OT_DATA_NODE* first = controls ? ot_array_index(ctx, controls, 0) : nullptr;
  if (!first || !ot_assign_lvalue_obinst(ctx, first, object_in(field), 0)) return 0;
  return return_zero(ctx);
}

// w_main's open event: both roads, then the window closes itself and the
// application ends.
int32_t OBAPI w_main_open(obThis* ctx, uint32_t) {
  OB_OBJECT* window = self(ctx);
  OT_DATA_NODE answer{};
  call(ctx, window, g_layout.of_control, {}, &answer);
  ot_free_out_node(ctx, &answer);
  call(ctx, window, g_layout.of_store, {}, &answer);
  ot_free_out_node(ctx, &answer);
  call_system(ctx, kCloseSlot, shared_value(window, g_layout.w_main));
  return return_zero(ctx);
}

// a_road's create event: the global message and error objects.
int32_t OBAPI a_road_create(obThis* ctx, uint32_t) {
  if (!create_into(ctx, "message", g_layout.message) || !create_into(ctx, "error", g_layout.error)) return 0;
  return return_zero(ctx);
}

// a_road's open event: open(lw_main) on a local variable of the window's
// class, which the call fills with the open window.
int32_t OBAPI a_road_open(obThis* ctx, uint32_t) {
  OT_DATA_NODE window{0, OT_WITH_STYLE(0, OT_STYLE_HEAP), g_layout.w_main};
  OT_REFPAK* packet = ot_build_simple_refpak(ctx, &window, g_layout.group_id);
  if (!packet) return 0;
  OT_DATA_NODE arg{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)),
                   static_cast<uint16_t>((packet->flags & ~0x0040u) | OT_PASS_REFPAK), packet->type};
  call_system(ctx, kOpenSlot, arg);
  ot_release_refpak(ctx, packet);
  ot_free_out_node(ctx, &window);
  return return_zero(ctx);
}

// The application's routines, each by its class, its name and whether it
// is an event: an event a class scripts keeps the slot of the ancestor that
// declares it, a function takes the slot the group gives it.
struct Routine {
  const char* class_name;
  const char* name;
  bool event;
  OB_NATIVE_FUNC function;
};
constexpr Routine kRoutines[] = {
    {"dw_1", "retrieveend", true, &dw_1_retrieveend},
    {"dw_1", "updateend", true, &dw_1_updateend},
    {"ds_road", "retrieveend", true, &ds_road_retrieveend},
    {"ds_road", "updateend", true, &ds_road_updateend},
    {"w_main", "create", true, &w_main_create},
    {"w_main", "open", true, &w_main_open},
    {"w_main", "of_control", false, &w_main_of_control},
    {"w_main", "of_store", false, &w_main_of_store},
    {"a_road", "create", true, &a_road_create},
    {"a_road", "open", true, &a_road_open},
};

// The slot of the routine in the group's class, OB_NO_INDEX when the class
// holds none of that name.
uint16_t slot_of(obThis* ctx, OB_GROUP* group, uint16_t class_id, const char* name, bool event) {
  if (event) {
    OB_CLASS_HNDL cls = OB_HNDL(group->group_id, class_id);
    return ob_find_first_event(ctx, &cls, name);
  }
  OB_GROUP* g = group;
  uint16_t cls = class_id;
  uint32_t reason = 0;
  uint16_t proto = OB_NO_INDEX, slot = OB_NO_INDEX;
  ob_type_proto_search(ctx, &g, &cls, name, 0, OB_ACCESS_SAME, nullptr, 0, &reason, &proto, &slot);
  return slot;
}

// The index of the group's variable, OB_NO_INDEX when it has none of that
// name.
uint16_t variable_of(obThis* ctx, OB_GROUP* group, const char* name) {
  uint16_t type = 0, flags = 0, attributes = 0;
  OT_DATA_NODE* item = nullptr;
  const char* text = nullptr;
  return ob_shared_var_reference(ctx, group, name, &type, &flags, &attributes, &item, &text);
}

// The group's function table and its class ranges, one range per class of
// the group in the order of its class table (entry 0 is reserved; the
// group's list of types holds only classes, as an application's group
// declares no enumerations), made when the group is bound; null when the
// group does not hold what the functions use.
std::vector<OB_NATIVE_BINDING> g_functions;
std::vector<OB_NATIVE_CLASS_RANGE> g_ranges;
OB_NATIVE_DESCRIPTOR g_descriptor;

const OB_NATIVE_DESCRIPTOR* bind(obThis* ctx, uint16_t group_id) {
  g_layout = Layout{};
  g_layout.group_id = group_id;
  g_functions.assign(1, OB_NATIVE_BINDING{0, 0});
  g_ranges.clear();
  OB_GROUP* group = ob_group_find(ctx, group_id);
  uint32_t count = 0;
  OB_GROUP_CLASS* classes = group ? ob_list_group_classes(ctx, group, &count) : nullptr;
  bool complete = classes != nullptr;
  for (uint32_t k = 0; k < count; ++k) {
    const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(classes[k].name));
    const uint16_t id = classes[k].class_id;
    const std::string class_name = name ? name : "";
    if (class_name == "dw_1") g_layout.dw_1 = id;
    if (class_name == "ds_road") g_layout.ds_road = id;
    if (class_name == "w_main") g_layout.w_main = id;
    const uint32_t first = static_cast<uint32_t>(g_functions.size());
    for (const Routine& r : kRoutines) {
      if (class_name != r.class_name) continue;
      const uint16_t slot = slot_of(ctx, group, id, r.name, r.event);
      complete = complete && slot != OB_NO_INDEX;
      g_functions.push_back(OB_NATIVE_BINDING{slot, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(r.function))});
      if (r.function == &w_main_of_control) g_layout.of_control = slot;
      if (r.function == &w_main_of_store) g_layout.of_store = slot;
    }
    const uint32_t end = static_cast<uint32_t>(g_functions.size());
    g_ranges.push_back(OB_NATIVE_CLASS_RANGE{id, end - first, first, end, 0});
  }
  if (classes) kvstg_fee(ob_pool(ctx), classes);
  g_layout.message = variable_of(ctx, group, "message");
  g_layout.error = variable_of(ctx, group, "error");
  g_layout.gt_control = variable_of(ctx, group, "gt_control");
  g_layout.gt_store = variable_of(ctx, group, "gt_store");
  g_layout.gds_store = variable_of(ctx, group, "gds_store");
  const Layout& l = g_layout;
  for (uint16_t found : {l.dw_1, l.ds_road, l.w_main, l.of_control, l.of_store, l.message, l.error, l.gt_control,
                         l.gt_store, l.gds_store})
    complete = complete && found != OB_NO_INDEX;
  if (!complete) return nullptr;
  g_descriptor = OB_NATIVE_DESCRIPTOR{g_functions.data(), g_ranges.data()};
  return &g_descriptor;
}

}  // namespace

// The registration of the group "a_road": the object manager's binder
// looks up "_getVtableInfo_a_road@12" (the entry name made an identifier,
// decorated as a stdcall name of three arguments), which the loader finds
// undecorated.
EXPORT __attribute__((stdcall)) void getVtableInfo_a_road(obThis* ctx, uint32_t group_id, uint32_t* out) {
  *out = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bind(ctx, static_cast<uint16_t>(group_id))));
}

// The program's entry: the runtime runs the application behind the image,
// compiled to machine code (the machine-code flag is 1).
int main() {
  return FN_RunExecutable(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL, 1000, 1) & 0xFF;
}
