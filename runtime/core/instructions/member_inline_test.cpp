// Field access in the fast copy of the loop against the debug copy, which
// calls every instruction's handler: for each shape of dot, field address
// and long or double store through a field packet, both copies must answer
// the same, raise the same error, return the same value and leave the
// instance's fields and references the same. The cases cover the shapes the
// fast copy carries out in place and those it leaves to the handlers.
#include <deque>
#include <functional>

#include "member_fixture.h"
#include "core/api/obclass.h"
#include "core/api/obpcode.h"
#include "core/api/rthooks.h"
#include "kvstg.h"
#include "otpacketstore.h"

namespace {

// A routine that returns the field the record names of the object that
// the code pushes (dot, no packet).
std::string getter(const std::string& name, const std::string& params, const std::string& object) {
  return "  function any " + name + "(" + params + ")\n    " + object +
         "\n    push_const_ref 0, 0\n    dot 0\n    return 1, 0\n  end\n";
}
// A routine that stores al_v through a packet of the mode into the field
// the record names of the object the code pushes, running the code between
// the packet and the store, and returns 1.
std::string setter(const std::string& name, const std::string& params, const std::string& object, int mode,
                   const std::string& between = "") {
  return "  function long " + name + "(" + params + ")\n    " + object + "\n    push_const_ref 0, 0\n    dot_lv " +
         std::to_string(mode) + "\n" + between + "    push_local_var al_v\n    assign_long 2\n" +
         "    push_const_long 1\n    return 1, 0\n  end\n";
}

// The same as a double: the field read as an inline double (dot_double),
// and 9.5 stored through a packet of the mode with the double store.
std::string double_getter(const std::string& name, const std::string& params, const std::string& object) {
  return "  function double " + name + "(" + params + ")\n    " + object +
         "\n    push_const_ref 0, 0\n    dot_double 0\n    return 1, 0\n  end\n";
}
std::string double_setter(const std::string& name, const std::string& params, const std::string& object, int mode,
                          const std::string& between = "") {
  return "  function long " + name + "(" + params + ")\n    " + object + "\n    push_const_ref 0, 0\n    dot_lv " +
         std::to_string(mode) + "\n" + between + "    push_const_double 9.5\n    assign_double 2\n" +
         "    push_const_long 1\n    return 1, 0\n  end\n";
}

// A routine of ao_item that runs the code, which leaves field lvalues of
// ao_item on the stack, and returns 1.
const std::string kFieldLvalue = "    push_local_var ao_item\n    push_const_ref 0, 0\n    dot_lv ";
std::string leaver(const std::string& name, const std::string& code) {
  return "  function long " + name + "(any ao_item)\n" + code + "    push_const_long 1\n    return 1, 0\n  end\n";
}
// A routine of ao_item that calls the callee with it and returns the
// call's result.
std::string caller(const std::string& name, const std::string& callee) {
  return "  function long " + name + "(any ao_item)\n    push_local_var ao_item\n    eventcall u_item." + callee +
         ", 1, 0, 0\n    pop_n_times 1\n    return 1, 0\n  end\n";
}

// A new u_item held by a local variable, as a compiled routine holds an
// object it works on; its destruction sets the variable to 0.
const std::string kLocalItem =
    "local u_item lo_item\n    push_local_var_lv lo_item\n    create 0, 0\n    assign_obinst 0\n";
const std::string kDestroyItem = "    push_local_var lo_item\n    destroy\n";
// Code between a field's lvalue and the store through it: an instruction
// that only a handler carries out; a call that destroys the instance
// lo_item holds; a call whose routine stores 5 through a field lvalue of
// its own (the field the records name, of the instance it runs on).
const std::string kHandlerBetween = "    push_const_long 4\n    pop\n";
const std::string kDestroyingCall =
    "    push_local_var lo_item\n    eventcall u_item.of_destroy, 1, 0, 0\n    pop_n_times 1\n    pop\n";
const std::string kStoringCall =
    "    push_const_long 5\n    eventcall u_item.of_store_own, 1, 0, 0\n    pop_n_times 1\n    pop\n";
// A local variable that holds no object.
const std::string kNoItem = "local any lo_none\n    push_local_var lo_none";
// al_v stored through the packet the dot before leaves; 9.5 so.
const std::string kStore = "dot_lv 1\n    push_local_var al_v\n    assign_long 2";
const std::string kStoreDouble = "dot_lv 1\n    push_const_double 9.5\n    assign_double 2";
// A routine of al_v that accesses the field the records name of a new
// u_item twice through the local variable, the first time with the code of
// first after the dot's operands, then destroys the instance and accesses
// it again with the code of second, which leaves the result.
std::string twice(const std::string& type, const std::string& name, const std::string& first,
                  const std::string& second) {
  const std::string operands = "    push_local_var lo_item\n    push_const_ref 0, 0\n    ";
  return "  function " + type + " " + name + "(long al_v)\n    " + kLocalItem + operands + first + "\n" +
         kDestroyItem + operands + second + "\n    return 1, 0\n  end\n";
}

const std::string kItem = "class u_item : nonvisualobject\n" + getter("of_this", "", "push_this") +
                          getter("of_that", "any ao_item", "push_local_var ao_item") +
                          getter("of_new", "", "create 0, 0") + getter("of_null", "", "push_null 0") +
                          setter("of_set", "long al_v", "push_this", 1) +
                          setter("of_set_that", "any ao_item, long al_v", "push_local_var ao_item", 1) +
                          setter("of_set_new", "long al_v", "create 0, 0", 1) +
                          setter("of_set_updating", "long al_v", "push_this", 2) +
                          setter("of_set_null", "long al_v", "push_null 0", 1) +
                          getter("of_null_local", "", kNoItem) + setter("of_set_null_local", "long al_v", kNoItem, 1) +
                          setter("of_set_that_updating", "any ao_item, long al_v", "push_local_var ao_item", 2) +
                          setter("of_new_set_destroyed", "long al_v", kLocalItem + "    push_local_var lo_item", 1,
                                 kDestroyItem) +
                          twice("any", "of_new_read_destroy_read", "dot 0\n    lvalue_expr", "dot 0") +
                          twice("long", "of_new_set_destroy_set", kStore, kStore + "\n    push_const_long 1") +
                          twice("long", "of_new_set_double_destroy_set", kStoreDouble,
                                kStoreDouble + "\n    push_const_long 1") +
                          double_getter("of_this_double", "", "push_this") +
                          double_getter("of_that_double", "any ao_item", "push_local_var ao_item") +
                          double_getter("of_null_double", "", "push_null 0") +
                          double_getter("of_null_local_double", "", kNoItem) +
                          double_setter("of_set_double", "", "push_this", 1) +
                          double_setter("of_set_double_that", "any ao_item", "push_local_var ao_item", 1) +
                          double_setter("of_set_double_new", "", "create 0, 0", 1) +
                          double_setter("of_set_double_updating", "", "push_this", 2) +
                          setter("of_set_that_after_handler", "any ao_item, long al_v", "push_local_var ao_item", 1,
                                 kHandlerBetween) +
                          double_setter("of_set_double_that_after_handler", "any ao_item", "push_local_var ao_item",
                                        1, kHandlerBetween) +
                          double_setter("of_new_set_double_destroyed", "long al_v",
                                        kLocalItem + "    push_local_var lo_item", 1, kDestroyItem) +
                          setter("of_new_set_after_destroying_call", "long al_v",
                                 kLocalItem + "    push_local_var lo_item", 1, kDestroyingCall) +
                          double_setter("of_new_set_double_after_destroying_call", "long al_v",
                                        kLocalItem + "    push_local_var lo_item", 1, kDestroyingCall) +
                          setter("of_set_that_after_storing_call", "any ao_item, long al_v", "push_local_var ao_item",
                                 1, kStoringCall) +
                          setter("of_set_own", "long al_v", "push_this", 1, kStoringCall) +
                          leaver("of_leave_lvalue", kFieldLvalue + "1\n") +
                          leaver("of_leave_lvalue_after_handler", kFieldLvalue + "1\n" + kHandlerBetween) +
                          leaver("of_leave_updating_lvalue", kFieldLvalue + "2\n") +
                          leaver("of_leave_two_lvalues", kFieldLvalue + "1\n" + kFieldLvalue + "1\n") +
                          caller("of_call_leave_lvalue", "of_leave_lvalue") +
                          caller("of_call_leave_lvalue_after_handler", "of_leave_lvalue_after_handler") +
                          caller("of_call_leave_updating_lvalue", "of_leave_updating_lvalue") +
                          caller("of_call_leave_two_lvalues", "of_leave_two_lvalues") + R"(
  function long of_pass_field(any ao_item)
    push_local_var ao_item
    push_const_ref 0, 0
    dot_lv 1
    eventcall u_item.of_set_through, 1, 0, 0
    pop_n_times 1
    return 1, 0
  end
  function long of_pass_and_leave(any ao_item)
    push_local_var ao_item
    push_const_ref 0, 0
    dot_lv 1
    eventcall u_item.of_leave_then_store, 1, 0, 0
    free_ref_pak_n 1
    pop_n_times 1
    return 1, 0
  end
  function long of_leave_then_store(ref long ar_t)
    push_local_argref_rp ar_t
    push_local_argref_rp ar_t
    push_const_long 9
    assign_long 1
    push_const_long 1
    return 1, 0
  end
  function long of_destroy(any ao_item)
    push_local_var ao_item
    destroy
    push_const_long 1
    return 1, 0
  end
  function long of_store_own(long al_k)
    push_this
    push_const_ref 0, 0
    dot_lv 1
    push_local_var al_k
    assign_long 2
    push_const_long 1
    return 1, 0
  end
  function long of_set_through(ref long ar_t)
    push_local_argref_rp ar_t
    push_const_long 9
    assign_long 2
    push_const_long 1
    return 1, 0
  end
  function long of_address_only()
    push_const_long 3
    push_this
    push_const_ref 0, 0
    dot_lv 0
    return 1, 0
  end
  function long of_address_only_that(any ao_item)
    push_const_long 3
    push_local_var ao_item
    push_const_ref 0, 0
    dot_lv 0
    return 1, 0
  end
endclass
)";

// A class derived from a visual system class with a long field of its own,
// which of_click counts up and returns, and of_paint, which stores 5 into
// the system class's attribute through an updating packet with the store
// of the attribute's type.
std::string visual(const std::string& name, const std::string& system, const std::string& attribute,
                   const std::string& store) {
  const std::string field = "    push_this\n    push_const_ref member " + name + ".";
  return "class " + name + " : " + system + "\n  field long clicks\n  function long of_click()\n" + field +
         "clicks\n    dot_lv 1\n" + field + "clicks\n    dot 0\n    push_const_long 1\n    add_long\n" +
         "    assign_long 2\n" + field + "clicks\n    dot 0\n    return 1, 0\n  end\n" +
         "  function long of_paint()\n" + field + attribute + "\n    dot_lv 2\n" + store +
         "\n    push_const_long 1\n    return 1, 0\n  end\nendclass\n";
}
const std::string kVisual = visual("u_button", "commandbutton", "x", "    push_const_int 5\n    assign_int 2") +
                            visual("u_label", "statictext", "textcolor", "    push_const_long 5\n    assign_long 2");

// How the case's instance is handed to the routine: the routine runs on
// it, or it is the first argument and the routine runs on another u_item.
enum class Object { kThis, kArgument };

struct InlineCase {
  const char* what;
  const char* routine;
  const char* field;  // the member record's field; its index is the field's
  Object object;
  std::vector<OT_DATA_NODE> values;  // arguments after the object
  int records = 1;                   // member records the routine pushes
  const char* callee = nullptr;      // a routine it calls that pushes one too
};

const OT_DATA_NODE kLong9{9, RT_FLAGS_WORD32, OT_LONG};
const OT_DATA_NODE kNullLong{9, RT_FLAGS_WORD32 | OT_FLAG_NULL, OT_LONG};

const InlineCase kCases[] = {
    {"dot of a long field", "u_item.of_this", "count", Object::kThis, {}},
    {"dot of a text field", "u_item.of_this", "label", Object::kThis, {}},
    {"dot of a double field shares it", "u_item.of_this", "ratio", Object::kThis, {}},
    {"dot of another instance", "u_item.of_that", "count", Object::kArgument, {}},
    {"dot of an instance nothing holds", "u_item.of_new", "count", Object::kThis, {}},
    {"dot of a NULL object", "u_item.of_null", "count", Object::kThis, {}},
    {"dot of a field beyond the instance", "u_item.of_this", "", Object::kThis, {}},
    {"long stored through a packet", "u_item.of_set", "count", Object::kThis, {kLong9}},
    {"NULL stored through a packet", "u_item.of_set", "count", Object::kThis, {kNullLong}},
    {"long stored into another instance", "u_item.of_set_that", "count", Object::kArgument, {kLong9}},
    {"long stored into an instance only the packet holds", "u_item.of_set_new", "count", Object::kThis, {kLong9}},
    {"long stored through an updating packet", "u_item.of_set_updating", "count", Object::kThis, {kLong9}},
    {"long stored into a field of a NULL object", "u_item.of_set_null", "count", Object::kThis, {kLong9}},
    {"field address without a packet", "u_item.of_address_only", "count", Object::kThis, {}},
    {"field address of another instance without a packet", "u_item.of_address_only_that", "count",
     Object::kArgument, {}},
    {"dot of a field beyond another instance", "u_item.of_that", "", Object::kArgument, {}},
    {"dot of a variable that holds no object", "u_item.of_null_local", "count", Object::kThis, {}},
    {"long stored into a field of a variable that holds no object", "u_item.of_set_null_local", "count",
     Object::kThis, {kLong9}},
    {"long stored into another instance through an updating packet", "u_item.of_set_that_updating", "count",
     Object::kArgument, {kLong9}},
    {"long stored through the packet of an instance destroyed after the packet was made",
     "u_item.of_new_set_destroyed", "count", Object::kThis, {kLong9}},
    {"dot of an instance destroyed after a first dot", "u_item.of_new_read_destroy_read", "count", Object::kThis,
     {kLong9}, 2},
    {"long stored into an instance destroyed after a first store", "u_item.of_new_set_destroy_set", "count",
     Object::kThis, {kLong9}, 2},
    {"double dot of a double field", "u_item.of_this_double", "ratio", Object::kThis, {}},
    {"double dot of another instance", "u_item.of_that_double", "ratio", Object::kArgument, {}},
    {"double dot of a NULL object", "u_item.of_null_double", "ratio", Object::kThis, {}},
    {"double dot of a variable that holds no object", "u_item.of_null_local_double", "ratio", Object::kThis, {}},
    {"double dot of another instance's text field", "u_item.of_that_double", "label", Object::kArgument, {}},
    {"double stored through a packet", "u_item.of_set_double", "ratio", Object::kThis, {}},
    {"double stored into another instance", "u_item.of_set_double_that", "ratio", Object::kArgument, {}},
    {"double stored into an instance only the packet holds", "u_item.of_set_double_new", "ratio", Object::kThis, {}},
    {"double stored through an updating packet", "u_item.of_set_double_updating", "ratio", Object::kThis, {}},
    {"long stored into another instance after a handler", "u_item.of_set_that_after_handler", "count",
     Object::kArgument, {kLong9}},
    {"double stored into another instance after a handler", "u_item.of_set_double_that_after_handler", "ratio",
     Object::kArgument, {}},
    {"double stored through the lvalue of an instance destroyed after it was made",
     "u_item.of_new_set_double_destroyed", "ratio", Object::kThis, {kLong9}},
    {"long stored after a call that destroyed the instance", "u_item.of_new_set_after_destroying_call", "count",
     Object::kThis, {kLong9}},
    {"double stored after a call that destroyed the instance", "u_item.of_new_set_double_after_destroying_call",
     "ratio", Object::kThis, {kLong9}},
    {"long stored into another instance after a call that stores through a lvalue of its own",
     "u_item.of_set_that_after_storing_call", "count", Object::kArgument, {kLong9}, 1, "u_item.of_store_own"},
    {"another instance's long field passed by reference to a call that stores into it", "u_item.of_pass_field",
     "count", Object::kArgument, {}},
    {"a field lvalue left on the stack by a routine's return", "u_item.of_leave_lvalue", "count", Object::kArgument,
     {}},
    {"long stored into the running instance after a call that stores into the same field",
     "u_item.of_set_own", "count", Object::kThis, {kLong9}, 1, "u_item.of_store_own"},
};

// What a run left: its answer and error, the returned value and the fields
// and references of the case's instance, as text.
struct Outcome {
  int32_t answer = 0;
  int32_t error = 0;
  std::string returned;
  std::string instance;
};

class FieldsFastAgainstDebug : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    build(kItem + kVisual);
  }

  std::string render(const OT_DATA_NODE& item) {
    std::string text = std::to_string(item.type) + "/" + std::to_string(item.flags) + ":";
    const void* data = item.value && !(item.flags & OT_FLAG_ARRAY) ? ot_get_valptr(ctx_, &item) : nullptr;
    if (item.flags & OT_FLAG_NULL) return text + "null";
    switch (item.type) {
      case OT_STRING:
        return text + (data ? static_cast<const char*>(data) : "-");
      case OT_DOUBLE: {
        double d = 0;
        if (data) memcpy(&d, data, sizeof d);
        return text + std::to_string(d);
      }
      case OT_DECIMAL: {
        char digits[64] = "-";
        SH_DEC d;
        if (data) {
          memcpy(&d, data, sizeof d);
          ConvDecimalToAscii(digits, &d);
        }
        return text + digits;
      }
      default:
        return text + std::to_string(static_cast<int32_t>(item.value));
    }
  }

  Outcome run_case(const InlineCase& c, uint32_t record_offset, bool debug) {
    OB_OBJECT* target = new_item(7, "abc", 2.5, "1.25");
    OB_OBJECT* runner = c.object == Object::kThis ? target : new_item(1, "runner", 0.5, "0.5");
    uint32_t target_holder = word(target), runner_holder = word(runner);
    ob_insert_instance_ref(ctx_, target, &target_holder);
    if (runner != target) ob_insert_instance_ref(ctx_, runner, &runner_holder);
    std::vector<OT_DATA_NODE> args;
    if (c.object != Object::kThis) args.push_back(OT_DATA_NODE{word(target), 0x0C00, OB_HNDL_CLASS(item_)});
    args.insert(args.end(), c.values.begin(), c.values.end());
    // The creations make a u_item, the records name the case's field.
    const std::string routine = c.routine;
    const bool creates = routine.find("_new") != std::string::npos;
    std::vector<uint32_t> offsets;
    if (creates) offsets.push_back(record("u_item", 0));
    offsets.insert(offsets.end(), c.records, record_offset);
    patch(routine, offsets);
    if (c.callee) patch(c.callee, {record_offset});
    ob_set_debugging(ctx_, debug ? 1 : 0);
    Outcome out;
    out.answer = run(routine, runner, args);
    ob_set_debugging(ctx_, 0);
    out.error = ctx_->rt_error_id;
    out.returned = out.answer == RT_EXEC_RAN ? render(returned().item) + " group " + std::to_string(returned().group) : "";
    // Destroying the instance set its holders' words to 0.
    if (!target_holder) {
      out.instance = "destroyed";
    } else {
      for (uint32_t f = kCount; f < kFields; ++f) out.instance += render(field_of(target, f)) + " ";
      out.instance += "refs " + std::to_string(ob_object_reference_count(ctx_, target));
    }
    if (runner != target) ob_clear_instance_ref(ctx_, &runner_holder);
    ob_clear_instance_ref(ctx_, &target_holder);
    return out;
  }
};

TEST_F(FieldsFastAgainstDebug, InlineFieldAccessDoesWhatTheHandlersDo) {
  ctx_->runtime_flag = 1;
  const struct {
    const char* name;
    uint16_t index;
  } fields[] = {{"count", kCount}, {"label", kLabel}, {"ratio", kRatio}, {"", kFields + 3}};
  for (const InlineCase& c : kCases) {
    SCOPED_TRACE(c.what);
    uint16_t index = 0;
    for (const auto& f : fields) {
      if (std::string(f.name) == c.field) index = f.index;
    }
    // One record for the three runs: the first confirms its index.
    const uint32_t offset = record(*c.field ? c.field : "nosuch", index);
    run_case(c, offset, false);
    const Outcome fast = run_case(c, offset, false);
    const Outcome debug = run_case(c, offset, true);
    EXPECT_EQ(fast.answer, debug.answer);
    EXPECT_EQ(fast.error, debug.error);
    EXPECT_EQ(fast.returned, debug.returned);
    EXPECT_EQ(fast.instance, debug.instance);
  }
  ctx_->runtime_flag = 0;
}

// The window layer's update after a field write, counted.
struct UpdateLog {
  static int32_t OBAPI field(obThis*, void*, uint32_t index, uint32_t) {
    fields.push_back(index);
    return 1;
  }
  static std::vector<uint32_t> fields;
};
std::vector<uint32_t> UpdateLog::fields;

// The update hooks and the run mode a test sets, put back however the test
// ends: a failed assertion returns early, and later tests would call the
// hooks of a test that ended.
class UpdatesCounted {
 public:
  explicit UpdatesCounted(obThis* ctx) : ctx_(ctx), saved_(rt_set_field_update_hooks(&kHooks)) {
    ctx_->runtime_flag = 1;
  }
  ~UpdatesCounted() {
    rt_set_field_update_hooks(saved_);
    ob_set_debugging(ctx_, 0);
    ctx_->runtime_flag = 0;
  }

 private:
  static constexpr RT_FIELD_UPDATE_HOOKS kHooks{UpdateLog::field, nullptr};
  obThis* ctx_;
  const RT_FIELD_UPDATE_HOOKS* saved_;
};

// A user field of a class derived from a visual system class is counted
// up the way a nonvisual class's field is, with no update of the window
// layer; an attribute of the system class on the same instance, stored
// through an updating packet, still reaches it (a long one too, which the
// fast copy's store of a long leaves to the handler). Both copies alike.
TEST_F(FieldsFastAgainstDebug, AVisualClasssUserFieldAndTheAttributeBesideIt) {
  const UpdatesCounted counted(ctx_);
  const struct {
    const char* name;
    const char* attribute;
  } classes[] = {{"u_button", "x"}, {"u_label", "textcolor"}};
  for (const auto& c : classes) {
    const OB_CLASS_HNDL cls = OB_HNDL(asm_.group_id, asm_.classes.at(c.name));
    OB_GROUP* group = group_;
    uint16_t class_id = OB_HNDL_CLASS(cls);
    const uint16_t attribute = ob_type_field_ref(ctx_, &group, &class_id, c.attribute, nullptr, OB_NO_CLASS, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(attribute, OB_NO_INDEX) << c.attribute;
    const std::string name = c.name;
    for (int debug = 0; debug < 2; ++debug) {
      SCOPED_TRACE(name + (debug ? ", debug copy" : ", fast copy"));
      OB_OBJECT* inst = ob_create_obinst(ctx_, cls);
      ASSERT_NE(inst, nullptr);
      uint32_t holder = word(inst);
      ob_insert_instance_ref(ctx_, inst, &holder);
      const uint32_t clicks = ob_get_first_user_field(ctx_, inst);
      UpdateLog::fields.clear();
      ob_set_debugging(ctx_, debug);
      for (int32_t expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(run(name + ".of_click", inst), RT_EXEC_RAN);
        EXPECT_EQ(static_cast<int32_t>(returned().item.value), expected);
      }
      EXPECT_EQ(ob_get_long_field(ctx_, inst, clicks), 3);
      EXPECT_TRUE(UpdateLog::fields.empty());
      ASSERT_EQ(run(name + ".of_paint", inst), RT_EXEC_RAN);
      ob_set_debugging(ctx_, 0);
      EXPECT_EQ(field_of(inst, attribute).value, 5u);
      EXPECT_EQ(UpdateLog::fields, std::vector<uint32_t>{attribute});
      // Nothing of the accesses holds the instance any more.
      EXPECT_EQ(ob_object_reference_count(ctx_, inst), 1);
      EXPECT_EQ(inst->packets, nullptr);
      ob_clear_instance_ref(ctx_, &holder);
    }
  }
}

// A field packet whose instance was destroyed before the store: both
// copies refuse the store alike.
TEST_F(FieldsFastAgainstDebug, AStoreThroughThePacketOfADestroyedInstance) {
  Outcome outcomes[2];
  for (int debug = 0; debug < 2; ++debug) {
    OB_OBJECT* inst = new_item(7, "abc", 2.5, "1.25");
    ASSERT_NE(inst, nullptr);
    OT_REFPAK* packet = ot_build_field_refpak(ctx_, asm_.group_id, inst, kCount, 0, 0);
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(ob_destroy_obinst(ctx_, inst), 1);
    ASSERT_EQ(packet->instance, nullptr);
    OB_OBJECT* runner = new_item(1, "runner", 0.5, "0.5");
    uint32_t holder = word(runner);
    ob_insert_instance_ref(ctx_, runner, &holder);
    ob_set_debugging(ctx_, debug);
    outcomes[debug].answer =
        run("u_item.of_set_through", runner, {OT_DATA_NODE{word(packet), 0x1D00 | OT_PASS_REFPAK, OT_LONG}});
    ob_set_debugging(ctx_, 0);
    outcomes[debug].error = ctx_->rt_error_id;
    ob_clear_instance_ref(ctx_, &holder);
  }
  EXPECT_EQ(outcomes[0].answer, outcomes[1].answer);
  EXPECT_EQ(outcomes[0].error, outcomes[1].error);
}

// An instance destroyed between two accesses of its field: the second
// dot and the second packet find the variable NULL and raise 20502 in both
// copies of the loop; a store through a packet made before the instance
// was destroyed, by the routine itself or by a routine it calls, fails
// without touching the freed instance. The instance is gone afterwards,
// and nothing else is.
TEST_F(FieldsFastAgainstDebug, AnInstanceDestroyedBetweenTwoAccesses) {
  ctx_->runtime_flag = 1;
  const uint32_t offset = record("count", kCount);
  const struct {
    const char* routine;
    int records;
    int32_t error;
  } cases[] = {{"u_item.of_new_read_destroy_read", 2, RT_ERR_NULL_OBJECT},
               {"u_item.of_new_set_destroy_set", 2, RT_ERR_NULL_OBJECT},
               {"u_item.of_new_set_double_destroy_set", 2, RT_ERR_NULL_OBJECT},
               {"u_item.of_new_set_destroyed", 1, 0},
               {"u_item.of_new_set_double_destroyed", 1, 0},
               {"u_item.of_new_set_after_destroying_call", 1, 0},
               {"u_item.of_new_set_double_after_destroying_call", 1, 0}};
  const OB_GROUP_ENTRY* entry = ob_group_entry(ctx_, asm_.group_id);
  ASSERT_NE(entry, nullptr);
  for (const auto& c : cases) {
    for (int debug = 0; debug < 2; ++debug) {
      SCOPED_TRACE(std::string(c.routine) + (debug ? ", debug copy" : ", fast copy"));
      const uint32_t live = entry->instance_count;
      const InlineCase test{c.routine, c.routine, "count", Object::kThis, {kLong9}, c.records};
      const Outcome out = run_case(test, offset, debug != 0);
      EXPECT_EQ(out.answer, RT_EXEC_FAILED);
      EXPECT_EQ(out.error, c.error);
      EXPECT_EQ(entry->instance_count, live);
    }
  }
  ctx_->runtime_flag = 0;
}


// A site that the fast copy's dots keep for the object's class and use
// while the group generation stands, or null.
const OT_FIELD_SITE* site_for(obThis* ctx, const OB_OBJECT* object) {
  const OT_PACKET_STORE* store = ot_packet_store(ctx);
  for (const OT_FIELD_SITE& site : store->sites) {
    if (site.site && site.rc == object->local->runtime_class && site.generation == ob_group_generation())
      return &site;
  }
  return nullptr;
}

// Dots of the fast copy into other instances than the one a routine runs
// on (the runner), through the sites that keep the fields they find: the
// double and the long field read and stored by routines of u_item that
// take the instance as their argument.
class FieldSites : public FieldsFastAgainstDebug {
 protected:
  void SetUp() override {
    FieldsFastAgainstDebug::SetUp();
    ctx_->runtime_flag = 1;
    const uint32_t ratio = record("ratio", kRatio), count = record("count", kCount);
    for (const char* routine : {"u_item.of_that_double", "u_item.of_set_double_that"}) patch(routine, {ratio});
    for (const char* routine : {"u_item.of_that", "u_item.of_set_that"}) patch(routine, {count});
    runner_ = held(new_item(1, "runner", 0.5, "0.5"));
    // The first dot through each record confirms its index (by its
    // handler).
    for (const char* routine : {"u_item.of_that_double", "u_item.of_that"})
      ASSERT_EQ(run_with(routine, runner_), RT_EXEC_RAN);
  }
  void TearDown() override {
    for (uint32_t& holder : holders_) ob_clear_instance_ref(ctx_, &holder);
    ctx_->runtime_flag = 0;
    FieldsFastAgainstDebug::TearDown();
  }
  OB_OBJECT* held(OB_OBJECT* inst) {
    holders_.push_back(word(inst));
    ob_insert_instance_ref(ctx_, inst, &holders_.back());
    return inst;
  }
  // The routine run on the runner with the object (and the values) as its
  // arguments, in the fast copy; its answer.
  int32_t run_with(const char* routine, OB_OBJECT* object, std::vector<OT_DATA_NODE> values = {}) {
    values.insert(values.begin(), OT_DATA_NODE{word(object), 0x0C00, OB_HNDL_CLASS(item_)});
    return run(routine, runner_, values);
  }
  std::string read_double(OB_OBJECT* object) {
    if (run_with("u_item.of_that_double", object) != RT_EXEC_RAN) return "failed";
    return returned().item.flags & OT_FLAG_NULL ? "null" : std::to_string(returned_double());
  }
  std::string ratio_of(OB_OBJECT* object) { return render(field_of(object, kRatio)); }

  OB_OBJECT* runner_ = nullptr;
  std::deque<uint32_t> holders_;  // the words stay where they are
};

// One place of the code dots into two instances of the class by turns:
// each read and each store reaches the instance the variable holds,
// through the site that the other one's dot kept.
TEST_F(FieldSites, OnePlaceOfTheCodeServesTheInstanceItIsGiven) {
  OB_OBJECT* a = held(new_item(3, "a", 1.5, "1"));
  OB_OBJECT* b = held(new_item(4, "b", 2.5, "2"));
  const struct {
    OB_OBJECT* object;
    const char* ratio;
  } reads[] = {{a, "1.500000"}, {b, "2.500000"}, {a, "1.500000"}, {b, "2.500000"}};
  for (const auto& r : reads) EXPECT_EQ(read_double(r.object), r.ratio);
  // The reads went through the site, which keeps the last one's.
  ASSERT_NE(site_for(ctx_, b), nullptr);
  const std::string a_before = ratio_of(a);
  ASSERT_EQ(run_with("u_item.of_set_double_that", b), RT_EXEC_RAN);
  ASSERT_EQ(run_with("u_item.of_set_double_that", a), RT_EXEC_RAN);
  EXPECT_EQ(read_double(b), "9.500000");
  EXPECT_EQ(read_double(a), "9.500000");
  EXPECT_NE(a_before, ratio_of(a));
  // A long field the same way, read shared and stored through its lvalue.
  const OT_DATA_NODE seven{7, RT_FLAGS_WORD32, OT_LONG}, eight{8, RT_FLAGS_WORD32, OT_LONG};
  ASSERT_EQ(run_with("u_item.of_set_that", a, {seven}), RT_EXEC_RAN);
  ASSERT_EQ(run_with("u_item.of_set_that", b, {eight}), RT_EXEC_RAN);
  for (const auto& [object, count] : {std::pair{a, 7}, std::pair{b, 8}, std::pair{a, 7}}) {
    ASSERT_EQ(run_with("u_item.of_that", object), RT_EXEC_RAN);
    EXPECT_EQ(static_cast<int32_t>(returned().item.value), count);
    EXPECT_EQ(ob_get_long_field(ctx_, object, kCount), count);
  }
}

// One place of the code dots into instances of two classes of two groups
// by turns, their fields alike: the shared read pushes each one's field
// with its own class's group, as the handler does.
TEST_F(FieldSites, OnePlaceOfTheCodeServesTwoClasses) {
  std::string error;
  const obtest::Assembly other =
      pasm_assemble(ctx_, "group \"" + lib_ + "\" \"other.pbg\"\nclass u_other : nonvisualobject\nendclass\n", &error);
  ASSERT_TRUE(other.ok) << error;
  const uint16_t other_id = other.classes.at("u_other");
  ASSERT_EQ(ob_type_field_add(ctx_, other.group, other_id, "count", OT_LONG), 0);
  ASSERT_EQ(ob_build_instance_image(ctx_, other.group, other_id), 0);
  OB_OBJECT* a = held(new_item(7, "a", 1.5, "1"));
  OB_OBJECT* b = held(ob_create_obinst(ctx_, OB_HNDL(other.group_id, other_id)));
  ASSERT_EQ(ob_set_long_field(ctx_, b, kCount, 8), 0);
  ASSERT_NE(a->local->runtime_class->group, b->local->runtime_class->group);
  // The read's value and group word, in the fast copy or the debug copy.
  const auto read = [&](OB_OBJECT* object, int debug) {
    ob_set_debugging(ctx_, debug);
    const int32_t answer = run_with("u_item.of_that", object);
    ob_set_debugging(ctx_, 0);
    if (answer != RT_EXEC_RAN) return std::string("failed");
    return std::to_string(static_cast<int32_t>(returned().item.value)) + " group " +
           std::to_string(returned().group);
  };
  for (OB_OBJECT* object : {a, b, a, b}) {
    SCOPED_TRACE(object == a ? "u_item" : "u_other");
    EXPECT_EQ(read(object, 0), read(object, 1));
  }
  EXPECT_NE(read(a, 0), read(b, 0));
}

// The field of a kept site made NULL, then given a new block, by the
// set-field operation between two runs of the same code: each read sees
// the field as it is, and a store into the NULL field fills it.
TEST_F(FieldSites, AFieldThatChangesItsFormBetweenTwoDots) {
  OB_OBJECT* a = held(new_item(3, "a", 1.5, "1"));
  EXPECT_EQ(read_double(a), "1.500000");
  ASSERT_NE(site_for(ctx_, a), nullptr);
  const OT_DATA_NODE null_double{0, static_cast<uint16_t>(OB_FLD_FLAGS_STRING | OT_FLAG_NULL), OT_DOUBLE};
  ASSERT_EQ(ob_set_field(ctx_, a, kRatio, &null_double), 0);
  EXPECT_EQ(read_double(a), "null");
  const double ratio = 6.5;
  const OT_DATA_NODE fresh{word(ob_dup_double(ctx_, &ratio)), OB_FLD_FLAGS_STRING, OT_DOUBLE};
  ASSERT_EQ(ob_set_field(ctx_, a, kRatio, &fresh), 0);
  EXPECT_EQ(read_double(a), "6.500000");
  ASSERT_EQ(ob_set_field(ctx_, a, kRatio, &null_double), 0);
  ASSERT_EQ(run_with("u_item.of_set_double_that", a), RT_EXEC_RAN);
  EXPECT_EQ(read_double(a), "9.500000");
}

// An instance of the class whose field image ends before the field a site
// keeps (as one made before its class was rebuilt), though the memory
// after its image holds what looks like the field: the dot there does
// what the handler does, in both copies alike.
TEST_F(FieldSites, AnInstanceWhoseImageEndsBeforeTheKeptField) {
  OB_OBJECT* a = held(new_item(3, "a", 1.5, "1"));
  OB_OBJECT* b = held(new_item(4, "b", 2.5, "2"));
  EXPECT_EQ(read_double(a), "1.500000");
  ASSERT_NE(site_for(ctx_, a), nullptr);
  const uint32_t count = b->local->field_count;
  b->local->field_count = kRatio;
  std::string outcomes[2];
  for (int debug = 0; debug < 2; ++debug) {
    ob_set_debugging(ctx_, debug);
    const int32_t answer = run_with("u_item.of_that_double", b);
    ob_set_debugging(ctx_, 0);
    outcomes[debug] = std::to_string(answer) + " error " + std::to_string(ctx_->rt_error_id);
    if (answer == RT_EXEC_RAN) outcomes[debug] += " " + render(returned().item);
  }
  b->local->field_count = count;
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

// An instance destroyed after a dot found its field, and a new one made at
// its address whose field image lies elsewhere, while the old image's
// block holds what looks like the field with another value: the dot reads
// the new instance's field.
TEST_F(FieldSites, ANewInstanceAtADestroyedOnesAddress) {
  OB_OBJECT* a = new_item(3, "a", 1.5, "1");
  uint32_t holder = word(a);
  ob_insert_instance_ref(ctx_, a, &holder);
  EXPECT_EQ(read_double(a), "1.500000");
  ASSERT_NE(site_for(ctx_, a), nullptr);
  const std::vector<OT_DATA_NODE> old_image(a->local->fields, a->local->fields + a->local->field_count);
  const auto image_bytes = static_cast<uint32_t>(old_image.size() * sizeof(OT_DATA_NODE));
  ob_clear_instance_ref(ctx_, &holder);
  ASSERT_EQ(holder, 0u);
  // The old image's block taken before the new instance can have it, and
  // its ratio pointed at another double.
  auto* taken = static_cast<OT_DATA_NODE*>(kvstg_alc(ob_pool(ctx_), image_bytes, nullptr));
  ASSERT_NE(taken, nullptr);
  const double stale = 1.5;
  memcpy(taken, old_image.data(), image_bytes);
  taken[kRatio].value = word(&stale);
  OB_OBJECT* b = held(new_item(4, "b", 4.5, "2"));
  ASSERT_EQ(b, a) << "the premise: the new instance takes the destroyed one's address";
  EXPECT_NE(b->local->fields, taken);
  EXPECT_EQ(read_double(b), "4.500000");
  const OT_DATA_NODE nine{9, RT_FLAGS_WORD32, OT_LONG};
  ASSERT_EQ(run_with("u_item.of_set_that", b, {nine}), RT_EXEC_RAN);
  EXPECT_EQ(ob_get_long_field(ctx_, b, kCount), 9);
  kvstg_fee(ob_pool(ctx_), taken);
}

// Whatever may put other code where a site's was, or another field image
// for its class, raises the group generation, so that no site kept before
// is used.
TEST_F(FieldSites, NewCodeAndImagesForgetTheKeptSites) {
  const uint16_t words[] = {SM_PUSH_CONST_LONG, 1, 0};
  OB_PCODE_BLK* blk = nullptr;
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"code written into a block",
       [&] {
         blk = ob_init_pcode_blk(ctx_, OB_PCODE_SIZE1, OB_PCODE_SIZE2, nullptr);
         ASSERT_EQ(ob_pcode_set_code(ctx_, blk, words, sizeof words, nullptr), 1);
       }},
      {"a block's code reset", [&] { ob_reset_pcode_blk(ctx_, blk); }},
      {"a block freed", [&] { ob_del_pcode_blk(ctx_, blk); }},
      {"a class's field image built again",
       [&] { ASSERT_EQ(ob_build_instance_image(ctx_, group_, OB_HNDL_CLASS(item_)), 0); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const uint32_t before = ob_group_generation();
    c.change();
    EXPECT_NE(ob_group_generation(), before);
  }
}

// A routine that returns with field lvalues left on its stack (no compiler
// leaves any): their packets are let go of when it ends, whether it was
// called from outside or by another routine, in both copies of the loop,
// round after round, with packets from the session's store and, the store
// spent, from the pool. A by-reference parameter's packet left there is its
// caller's: the callee's end leaves it alone and the caller's lets go of it
// once (the caller's own release after the call, as compiled code has it,
// meets the callee's node left in its place): the sanitizer sees a pool
// packet freed twice.
TEST_F(FieldsFastAgainstDebug, PacketsLeftOnTheStackByAReturnAreLetGoOf) {
  ctx_->runtime_flag = 1;
  const uint32_t offset = record("count", kCount);
  const struct {
    const char* run;     // the routine run from outside
    const char* leaves;  // the routine whose member records name the field
    int records;
    int32_t count;  // the field's value afterwards
  } cases[] = {
      {"u_item.of_leave_lvalue", "u_item.of_leave_lvalue", 1, 7},
      {"u_item.of_call_leave_lvalue", "u_item.of_leave_lvalue", 1, 7},
      {"u_item.of_leave_lvalue_after_handler", "u_item.of_leave_lvalue_after_handler", 1, 7},
      {"u_item.of_call_leave_lvalue_after_handler", "u_item.of_leave_lvalue_after_handler", 1, 7},
      {"u_item.of_leave_updating_lvalue", "u_item.of_leave_updating_lvalue", 1, 7},
      {"u_item.of_call_leave_updating_lvalue", "u_item.of_leave_updating_lvalue", 1, 7},
      {"u_item.of_leave_two_lvalues", "u_item.of_leave_two_lvalues", 2, 7},
      {"u_item.of_call_leave_two_lvalues", "u_item.of_leave_two_lvalues", 2, 7},
      {"u_item.of_pass_and_leave", "u_item.of_pass_and_leave", 1, 9},
  };
  const OT_PACKET_STORE* store = ot_packet_store(ctx_);
  ASSERT_NE(store, nullptr);
  for (const auto& c : cases) patch(c.leaves, std::vector<uint32_t>(c.records, offset));
  OB_OBJECT* spender = new_item(1, "spender", 0.5, "0.5");
  uint32_t spender_holder = word(spender);
  ob_insert_instance_ref(ctx_, spender, &spender_holder);
  for (const bool spent : {false, true}) {
    std::vector<OT_REFPAK*> taken;
    while (spent && store->free) taken.push_back(ot_build_field_refpak(ctx_, asm_.group_id, spender, kCount, 0, 0));
    const uint32_t free = store->free;
    for (const auto& c : cases) {
      for (int debug = 0; debug < 2; ++debug) {
        SCOPED_TRACE(std::string(c.run) + (debug ? ", debug copy" : ", fast copy") + (spent ? ", store spent" : ""));
        OB_OBJECT* target = new_item(7, "abc", 2.5, "1.25");
        OB_OBJECT* runner = new_item(1, "runner", 0.5, "0.5");
        uint32_t target_holder = word(target), runner_holder = word(runner);
        ob_insert_instance_ref(ctx_, target, &target_holder);
        ob_insert_instance_ref(ctx_, runner, &runner_holder);
        ob_set_debugging(ctx_, debug);
        for (int round = 0; round < 12; ++round) {
          ASSERT_EQ(run(c.run, runner, {OT_DATA_NODE{word(target), 0x0C00, OB_HNDL_CLASS(item_)}}), RT_EXEC_RAN);
          EXPECT_EQ(returned().item.value, 1u) << "round " << round;
          EXPECT_EQ(target->packets, nullptr) << "round " << round;
          EXPECT_EQ(store->free, free) << "round " << round;
          EXPECT_EQ(ob_object_reference_count(ctx_, target), 1) << "round " << round;
        }
        ob_set_debugging(ctx_, 0);
        EXPECT_EQ(field_of(target, kCount).value, static_cast<uint32_t>(c.count));
        ob_clear_instance_ref(ctx_, &runner_holder);
        ob_clear_instance_ref(ctx_, &target_holder);
      }
    }
    for (OT_REFPAK* packet : taken) ot_release_refpak(ctx_, packet);
  }
  ob_clear_instance_ref(ctx_, &spender_holder);
  ctx_->runtime_flag = 0;
}

}  // namespace
