// The component host's definition of a component: member names decoded and
// looked up in a class assembled for the test, the three component events,
// the repository properties read through the support library's stand-in,
// and the context object's keyword service.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include <unknwn.h>

#include "component_local.h"
#include "ole/api/kvroimodule.h"
#include "kvdobguids.h"
#include "ostocc.h"
#include "core/api/obcall.h"
#include "core/api/oboverload.h"
#include "kvresultset.h"
#include "resultset_local.h"
#include "core/api/fnsysevt.h"
#include "core/api/obevent.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/otvalue.h"
#include "kvsysslots.h"
#include "ole/api/kvcontextsvc.h"
#include "pasm.h"
#include "runtime_group.h"
#include "command_output.h"
#include "omni_peer.h"
#include "ostrel_test_connect.h"
#include "dob/api/ostrel.h"
#include "dob/api/dkvincoming.h"
#include "dob/ost/ost_test_server.h"
#include "core/api/obliblist.h"
#include "core/api/rtvmstate.h"
#include "core/api/obsearch.h"
#include "core/api/obmgr.h"
#include "core/api/obreqqueue.h"

namespace {

// Each pair follows the same rules: "_A" becomes "[", a single "_" between bounds becomes ",", the
// "__" after them becomes "]", and "__C" becomes ".". So "S_A2_3_4__L" is copied as S, then "[",
// "2,3,4", "]" and the last L, giving "S[2,3,4]L". Malformed or cut-off input such as "_" still
// yields a string, not a null pointer.
TEST(MemberSignatures, EncodedSignaturesDecodeToTheObjectManagersForm) {
  struct Case {
    const char* encoded;
    const char* decoded;
  } cases[] = {
      {"L_A__", "L[]"},
      {"L_A1_10__", "L[1,10]"},
      {"Cpkg__Cname", "Cpkg.name"},
      {"LLL__N", "LLL"},      // the method marker is no part of it
      {"L_L", "L["},          // "_" and the letter after it open the bounds
      {"L_L__N", "L["},
      {"SCu_x__CL", "SCu_x.L"},  // a class name is copied up to its "__C"
      {"S_A2_3_4__L", "S[2,3,4]L"},
      {"__N", ""},
      {"_N", "["},
      {"C", "C"},
      {"_", "["},
      {"", ""},
  };
  for (const Case& c : cases) {
    char* got = kvcomp_decode_signature(c.encoded);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got, c.decoded) << c.encoded;
    // Decoding never lengthens any of these strings: "SCu_x__CL" has nine characters and "SCu_x.L"
    // seven. A change to the decoder that expands a sequence would break this bound.
    EXPECT_LE(strlen(got), strlen(c.encoded)) << c.encoded;
    // The decoded string is a heap block of its own that belongs to the caller, even for the empty
    // signature, so every call is paired with a free.
    free(got);
  }
  // The marker is two underscores and a capital N at the very end. It may be the whole string, but
  // one underscore is not enough and a small n does not count.
  EXPECT_TRUE(kvcomp_ends_in_marker("of_get__N"));
  EXPECT_TRUE(kvcomp_ends_in_marker("__N"));
  EXPECT_FALSE(kvcomp_ends_in_marker("_N"));
  EXPECT_FALSE(kvcomp_ends_in_marker("of_get__n"));
}

// A factory made and freed with the test.
struct Factory {
  KV_Component f;
  // The check is an EXPECT because the ASSERT macros leave by a plain return, which GoogleTest
  // does not allow in a constructor. A failed init is reported and the test goes on.
  Factory() { EXPECT_TRUE(kvcomp_factory_init(&f)); }
  ~Factory() { kvcomp_factory_free(&f); }
};

// The component class u_calc : nonvisualobject, assembled into a session
// over the runtime library's system classes.
class Members : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, which is why
  // TearDown tests instance_ before destroying it.
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
    ctx_ = session_.ctx();
    // The class is shaped by what the tests look up: a method without parameters, one with two
    // longs, one with a ref and a readonly string, and two neighbouring fields. Two events are
    // tied to system events while ue_done is a plain one. It has no deactivate event on purpose of
    // the lookup that must fail, so adding one would change ComponentEventsAreLookedUpOnceAndKept.
    assembly_ = pasm_assemble(ctx_,
                                      "group \"" + scratch_.file("calc.kvl") +
                                          "\" \"u_calc.udo\"\n"
                                          "class u_calc : nonvisualobject\n"
                                          "  field long total\n"
                                          "  field string label\n"
                                          "  function long of_add(long al_a, long al_b)\n"
                                          "    push_const_long 0\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "  function long of_get()\n"
                                          "    push_const_long 0\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "  function long of_rename(ref string as_text, readonly string as_old)\n"
                                          "    push_const_long 0\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "  event long ue_activate() system kvm_component_activate\n"
                                          "    push_const_long 0\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "  event long ue_pooled() system kvm_component_canbepooled\n"
                                          "    push_const_long 1\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "  event long ue_done()\n"
                                          "    push_const_long 0\n"
                                          "    return 1, 0\n"
                                          "  end\n"
                                          "endclass\n",
                                      &error_);
    ASSERT_TRUE(assembly_.ok) << error_;
    // The class handle is put together from the group's id and the class's id within that group.
    // at() throws if the assembler did not record the name, so a misspelt class does not pass
    // silently.
    instance_ = ob_create_obinst(ctx_, OB_HNDL(assembly_.group_id, assembly_.classes.at("u_calc")));
    ASSERT_NE(instance_, nullptr);
  }
  // The instance has to go while its session is still open. The session is a fixture member and is
  // destroyed only after TearDown has returned.
  void TearDown() override {
    if (instance_) ob_destroy_obinst(ctx_, instance_);
  }

  // The event lookups work on the class and not on an instance, so the tests get the runtime class
  // through the instance made in SetUp.
  OB_RUNTIME_CLASS* runtime_class() { return ob_get_obinst_runtime_class(instance_); }
  // The slot the routine of that name has (the one so named).
  uint16_t slot_by_name(const char* name) {
    // A lookup that fails is reported with the name, and the caller then gets 0xFFFF back if
    // nothing was written to the slot.
    uint16_t slot = 0xFFFF, proto = 0;
    EXPECT_EQ(ob_find_routine_by_name(ctx_, instance_, name, &slot, &proto), 0) << name;
    return slot;
  }

  // Members are destroyed in reverse order of declaration, so the scratch directory named in the
  // assembled group outlives the session. Keep it declared before session_.
  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obThis* ctx_ = nullptr;
  obtest::Assembly assembly_;
  std::string error_;
  OB_OBJECT* instance_ = nullptr;
};

// A name is tried in two ways: alone, or as a routine name followed by an encoded signature that
// must match. "of_add__LLL__N" loses its marker and leaves "LLL", one letter for the long result
// and two for the long parameters, hence two arguments. "of_add__LLS__N" must fail although of_add
// exists, because a wrong signature does not fall back to the bare name.
TEST_F(Members, MethodNamesFindTheirRoutines) {
  Factory factory;
  struct Case {
    const char* name;
    bool found;
    uint32_t args;
  } cases[] = {
      {"of_get__N", true, 0},       // by name alone, the marker cut
      {"of_get", true, 0},
      {"of_add__LLL__N", true, 2},  // by the decoded signature
      {"of_add__LLL", true, 2},
      {"of_add__L_L__N", false, 0}, // decodes to "L[": no such signature
      {"of_add__LLS__N", false, 0}, // the name with another signature
      {"+ue_done", true, 0},        // the form an event routine is found under
      {"of_none", false, 0},
      {"of_none__LL__N", false, 0},
  };
  for (const Case& c : cases) {
    KV_MEMBER_DESC* d = nullptr;
    const int32_t result = kvcomp_find_method(&factory.f, c.name, ctx_, instance_, &d);
    EXPECT_EQ(result == 0, c.found) << c.name << " " << result;
    if (!c.found) {
      // The exact failure code is left open here; what counts is that it is negative and that no
      // descriptor is handed out.
      EXPECT_LT(result, 0) << c.name;
      EXPECT_EQ(d, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(d, nullptr) << c.name;
    // The descriptor carries the name as it was asked for, marker and signature included, not the
    // bare routine name. Two spellings of one method therefore give descriptors with different
    // names.
    EXPECT_STREQ(d->name, c.name);
    EXPECT_EQ(d->arg_count, c.args) << c.name;
    EXPECT_EQ(d->class_group, assembly_.group_id) << c.name;
  }
  KV_MEMBER_DESC* add = nullptr;
  ASSERT_EQ(kvcomp_find_method(&factory.f, "of_add__LLL__N", ctx_, instance_, &add), 0);
  // The routine id must be the slot the object manager itself gives for the name, since that is
  // the number a call would be made with.
  EXPECT_EQ(add->routine_id, slot_by_name("of_add"));
  EXPECT_EQ(add->return_type, OT_LONG);
  for (uint32_t i = 0; i < 2; i++) {
    EXPECT_EQ(add->args[i].type, OT_LONG);
    EXPECT_EQ(add->args[i].value, 0u);
    // A type that is no enumeration and not auto-instantiated: held by
    // pointer, passed by value.
    EXPECT_EQ(add->args[i].flags, 0x0C00u);
  }
  KV_MEMBER_DESC* get = nullptr;
  ASSERT_EQ(kvcomp_find_method(&factory.f, "of_get__N", ctx_, instance_, &get), 0);
  EXPECT_NE(get->routine_id, add->routine_id);
}

// The passing mode is added to the 0x0C00 that a plain value argument has, so a by-reference
// string has both those bits and OT_FLAG_BYREF. The bare name "of_rename" is used, so the modes
// come from the routine's own definition and not from an encoded signature.
TEST_F(Members, ParametersTakeTheirPassingMode) {
  Factory factory;
  KV_MEMBER_DESC* d = nullptr;
  ASSERT_EQ(kvcomp_find_method(&factory.f, "of_rename", ctx_, instance_, &d), 0);
  ASSERT_EQ(d->arg_count, 2u);
  EXPECT_EQ(d->args[0].type, OT_STRING);
  EXPECT_EQ(d->args[0].flags, 0x0C00u | OT_FLAG_BYREF);    // by reference
  EXPECT_EQ(d->args[1].flags, 0x0C00u | OT_FLAG_REFMASK);  // read-only
}

TEST_F(Members, TheMethodTableKeepsItsDescriptorsUnlessLiveEdit) {
  struct Case {
    uint32_t live_edit;
    DWORD entries;  // after two different names
    bool same;      // the second lookup of a name answers the first descriptor
  } cases[] = {{0, 2, true}, {1, 1, false}};
  // The first descriptor is marked; a rebuilt one does not carry the mark
  // (its memory may be the same).
  constexpr uint16_t kMark = 0x7777;
  // With live edit off, the two names are both in the table, so the count is 2 and the marked
  // descriptor comes back. With it on, each lookup starts a new table, so after the second name
  // the count is 1 and the mark is gone.
  for (const Case& c : cases) {
    Factory factory;
    factory.f.live_edit = c.live_edit;
    // Under live edit the descriptor in first belongs to a table that the second lookup replaces,
    // so the test does not read through it afterwards. Callers must likewise not hold a descriptor
    // across lookups in that mode.
    KV_MEMBER_DESC *first = nullptr, *other = nullptr, *again = nullptr;
    ASSERT_EQ(kvcomp_find_method(&factory.f, "of_get__N", ctx_, instance_, &first), 0);
    const SH_HASH* table = factory.f.methods;
    ASSERT_EQ(kvcomp_find_method(&factory.f, "of_add__LLL__N", ctx_, instance_, &other), 0);
    EXPECT_EQ(factory.f.methods->count, c.entries) << c.live_edit;
    // The mark has to be written between the two lookups of the same name. It goes into
    // field_index, a field these method lookups are not otherwise checked on.
    other->field_index = kMark;
    ASSERT_EQ(kvcomp_find_method(&factory.f, "of_add__LLL__N", ctx_, instance_, &again), 0);
    EXPECT_EQ(again->field_index == kMark, c.same) << c.live_edit;
    // The table's address is compared only without live edit. A rebuilt table could be given the
    // same memory, so an equal or different address would prove nothing in the other case.
    if (c.same) {
      EXPECT_EQ(factory.f.methods, table);
    }
  }
}

// A property's descriptor has one argument entry, which carries the type of the field, and a field
// index in place of a routine. The two fields are declared one after the other, so label's index
// must be total's plus one.
TEST_F(Members, PropertyNamesFindTheirFields) {
  Factory factory;
  KV_MEMBER_DESC *total = nullptr, *label = nullptr, *none = nullptr;
  ASSERT_EQ(kvcomp_find_property(&factory.f, "total", ctx_, instance_, &total), 0);
  ASSERT_EQ(kvcomp_find_property(&factory.f, "label", ctx_, instance_, &label), 0);
  EXPECT_EQ(kvcomp_find_property(&factory.f, "nosuch", ctx_, instance_, &none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(total->arg_count, 1u);
  EXPECT_EQ(total->args[0].type, OT_LONG);
  EXPECT_EQ(label->args[0].type, OT_STRING);
  EXPECT_EQ(label->field_index, total->field_index + 1);
  // The index is the field's own: reading the instance's field of that
  // index reads total.
  ASSERT_NE(ob_instance_lv(ctx_, instance_, total->field_index), nullptr);
  // The write goes straight to the instance's storage and the read goes through ob_get_field, so
  // the two agree only if the index means the same field to both. 42 differs from the field's
  // initial value, so a read of an untouched field would not pass.
  ob_instance_lv(ctx_, instance_, total->field_index)->value = 42;
  OT_DATA_NODE read{};
  ob_get_field(ctx_, instance_, total->field_index, &read);
  EXPECT_EQ(read.value, 42u);
  EXPECT_EQ(read.type, OT_LONG);
  // Live edit builds the table again for every lookup.
  factory.f.live_edit = 1;
  KV_MEMBER_DESC* again = nullptr;
  ASSERT_EQ(kvcomp_find_property(&factory.f, "total", ctx_, instance_, &again), 0);
  EXPECT_EQ(again->field_index, total->field_index);
}

TEST_F(Members, ComponentEventsAreLookedUpOnceAndKept) {
  Factory factory;
  OB_RUNTIME_CLASS* rc = runtime_class();
  KV_MEMBER_DESC* d = nullptr;
  ASSERT_EQ(kvcomp_find_event(&factory.f, KV_EVENT_ACTIVATE, ctx_, rc, &d), 0);
  // The expected routine is worked out without the component host: the event's name is turned into
  // its token and the token is looked up in the class. The later comparison therefore does not
  // test the host against itself.
  const uint16_t expected = ob_get_event_id_from_token(ctx_, OB_HNDL(assembly_.group_id, rc->class_id),
                                                       static_cast<uint16_t>(FN_SysEvtSrch("kvm_component_activate")));
  EXPECT_NE(expected, KV_NO_ROUTINE);
  EXPECT_EQ(d->routine_id, expected);
  EXPECT_EQ(d->arg_count, 0u);
  KV_MEMBER_DESC* again = nullptr;
  // The same address must come back, which shows that the descriptor was kept in the factory and
  // not built a second time.
  ASSERT_EQ(kvcomp_find_event(&factory.f, KV_EVENT_ACTIVATE, ctx_, rc, &again), 0);
  EXPECT_EQ(again, d);
  // A class without the deactivate event: a descriptor of no routine is
  // kept, and every lookup fails.
  EXPECT_EQ(kvcomp_find_event(&factory.f, KV_EVENT_DEACTIVATE, ctx_, rc, &d), E_FAIL);
  // d still held the activate descriptor before this call, so the null shows that a failing lookup
  // clears its output.
  EXPECT_EQ(d, nullptr);
  ASSERT_NE(factory.f.deactivate_event, nullptr);
  EXPECT_EQ(factory.f.deactivate_event->routine_id, KV_NO_ROUTINE);
  // The negative answer is remembered as well: the second failing lookup must leave the very same
  // descriptor in place, so a class without the event is not searched again.
  KV_MEMBER_DESC* kept = factory.f.deactivate_event;
  EXPECT_EQ(kvcomp_find_event(&factory.f, KV_EVENT_DEACTIVATE, ctx_, rc, &d), E_FAIL);
  EXPECT_EQ(factory.f.deactivate_event, kept);
  // 888 under live edit fails without touching the cache.
  factory.f.live_edit = 1;
  EXPECT_EQ(kvcomp_find_event(&factory.f, KV_EVENT_CANBEPOOLED, ctx_, rc, &d), E_FAIL);
  EXPECT_EQ(factory.f.canbepooled_event, nullptr);
  factory.f.live_edit = 0;
  // With the switch off again the same event is found in the same class, so the failure before
  // came from live edit and not from a missing event. An event number that is none of the three
  // fails too.
  ASSERT_EQ(kvcomp_find_event(&factory.f, KV_EVENT_CANBEPOOLED, ctx_, rc, &d), 0);
  EXPECT_NE(d->routine_id, KV_NO_ROUTINE);
  EXPECT_EQ(kvcomp_find_event(&factory.f, 999, ctx_, rc, &d), E_FAIL);
}

// The support library's stand-in, loaded once for the program, and the
// dispatch library's, whose journal holds the host's log lines.
struct Server {
  // Each pointer stays null when its library or its function cannot be found. The constructor
  // reports nothing itself; the fixtures assert on the pointers before they use them.
  void(KVAPI* set_properties)(const char*, const char*) = nullptr;
  const char*(KVAPI* journal)() = nullptr;
  void(KVAPI* set_in_server)(int) = nullptr;
  Server() {
    // The two module handles are not freed anywhere, so the function pointers taken from them stay
    // valid for the rest of the program.
    HMODULE kvost = LoadLibraryA(KV_KVOST_LIBRARY);
    HMODULE dispatch = LoadLibraryA(KV_ODISPATCH_LIBRARY);
    if (kvost)
      set_properties = reinterpret_cast<decltype(set_properties)>(
          reinterpret_cast<void*>(GetProcAddress(kvost, "kvost_set_properties")));
    if (dispatch) {
      journal =
          reinterpret_cast<decltype(journal)>(reinterpret_cast<void*>(GetProcAddress(dispatch, "odispatch_journal")));
      set_in_server = reinterpret_cast<decltype(set_in_server)>(
          reinterpret_cast<void*>(GetProcAddress(dispatch, "odispatch_set_in_server")));
      // The rest of the program does not run inside the server.
      if (set_in_server) set_in_server(0);
    }
  }
};
// A static local is built on the first call, so the libraries are loaded when the first test needs
// them and not at program start, and later calls share the one object.
Server& server() {
  static Server s;
  return s;
}

class Definitions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server().set_properties, nullptr);
    ASSERT_NE(server().journal, nullptr);
    // Reading the journal also empties it, so this call drops whatever earlier tests left and each
    // test sees only its own lines.
    server().journal();
    // Relative library names are found in the current directory.
    char old[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(sizeof old, old), 0u);
    // The current directory belongs to the whole process. It is saved before the change so that
    // TearDown can restore it, and that has to happen before scratch_ is destroyed along with its
    // directory.
    old_dir_ = old;
    ASSERT_TRUE(SetCurrentDirectoryA(scratch_.file("").c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryA(old_dir_.c_str());
    // Environment variables outlive a test, so OSTREL is removed here even when a test has stopped
    // at a failed ASSERT.
    unsetenv("OSTREL");
  }
  // Missing parent directories are made first, because an ofstream creates the file but not the
  // path to it. The single byte is enough: the definition reader accepts such a file as an
  // existing library.
  void touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
  }
  // The text is copied into a string, and the read empties the journal. A second call gives only
  // what was logged in between, so a test that needs the text twice must keep the first result.
  std::string log() { return server().journal(); }

  obtest::Scratch scratch_;
  std::string old_dir_;
};

constexpr const char* kApp = "com.tamrel.ostrel.component.kv.appname=calc\n";
constexpr const char* kClass = "com.tamrel.ostrel.component.kv.class=u_calc\n";
// Both parts end in a newline, so further property lines can be appended directly. A case that
// needs another class name or none builds its own text from kApp.
const std::string kBase = std::string(kApp) + kClass;

// Keys and the value true are matched without regard to case, and "yes" does not count as true.
// The debug keys act in the order they are listed: component.debug=true sets the flag and a later
// kv.debug=false clears it again, giving 0. In contrast, kv.debug=true followed by
// component.debug=false stays 1, because the server's key has no effect when it is false.
TEST_F(Definitions, PropertiesFillTheFactory) {
  touch(scratch_.file("a.kvl"));
  touch(scratch_.file("b.kvl"));
  struct Case {
    const char* what;
    std::string properties;
    uint32_t machine_code, live_edit, debug;
  } cases[] = {
      {"keys in capitals", "COM.TAMREL.OSTREL.COMPONENT.KV.APPNAME=calc\nCom.Tamrel.Ostrel.Component.KV.Class=u_calc\n"
                           "COM.TAMREL.OSTREL.COMPONENT.KV.LIBRARYLIST=a.kvl\n",
       0, 0, 0},
      {"machine code TRUE", kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n"
                                    "com.tamrel.ostrel.component.kv.machinecode=TRUE\n",
       1, 0, 0},
      {"machine code yes", kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n"
                                   "com.tamrel.ostrel.component.kv.machinecode=yes\n",
       0, 0, 0},
      {"live edit and the server's debug key", kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n"
                                                       "com.tamrel.ostrel.component.kv.live_edit=true\n"
                                                       "com.tamrel.ostrel.component.kv.debug=false\n"
                                                       "com.tamrel.ostrel.component.debug=true\n",
       0, 1, 1},
      {"the server's key only switches on", kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n"
                                                    "com.tamrel.ostrel.component.kv.debug=true\n"
                                                    "com.tamrel.ostrel.component.debug=false\n",
       0, 0, 1},
      {"the later debug key decides", kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n"
                                              "com.tamrel.ostrel.component.debug=true\n"
                                              "com.tamrel.ostrel.component.kv.debug=false\n",
       0, 0, 0},
  };
  for (const Case& c : cases) {
    server().set_properties("Sales/Orders", c.properties.c_str());
    // A new factory for every case keeps flags set by one case from showing up in the next.
    Factory factory;
    ASSERT_EQ(kvcomp_read_definition(&factory.f, "Sales/Orders"), 0) << c.what;
    EXPECT_STREQ(factory.f.app_name, "calc") << c.what;
    EXPECT_STREQ(factory.f.class_name, "u_calc") << c.what;
    ASSERT_EQ(factory.f.library_count, 1u) << c.what;
    EXPECT_STREQ(factory.f.libraries[0], "a.kvl") << c.what;
    EXPECT_EQ(factory.f.machine_code, c.machine_code) << c.what;
    EXPECT_EQ(factory.f.live_edit, c.live_edit) << c.what;
    EXPECT_EQ(factory.f.debug, c.debug) << c.what;
    // The name is split at the slash into package and component, "Sales/Orders" giving "Sales" and
    // "Orders". Both come from the name passed in and not from the properties.
    EXPECT_STREQ(factory.f.package_name, "Sales") << c.what;
    EXPECT_STREQ(factory.f.component_name, "Orders") << c.what;
  }
  // None of the successful reads may have written a line; one check after the loop covers all the
  // cases.
  EXPECT_EQ(log(), "");
}

TEST_F(Definitions, LibraryListsAreSplitExpandedAndChecked) {
  touch(scratch_.file("a.kvl"));
  touch(scratch_.file("b.kvl"));
  const std::string root = scratch_.file("srv");
  touch(root + "/Repository/Component/Sales/Orders/C3/orders.kvl");
  // A "$" entry becomes the OSTREL directory, Repository\Component, the package, the component,
  // "C" and the cookie, then the entry without its "$". With cookie 3, "$orders.kvl" ends in
  // Sales\Orders\C3\orders.kvl. The file is made with forward slashes while the expected text has
  // backslashes, so the existence check must accept both forms.
  const std::string expanded = root + "\\Repository\\Component\\Sales\\Orders\\C3\\orders.kvl";
  const std::string long_name(600, 'x');
  // Every failing case expects an empty list as well as the result 1, so one bad entry rejects the
  // whole list: "a.kvl;c.kvl" leaves nothing behind although a.kvl exists. Without a cookie
  // "$a.kvl" is taken literally, and no file has that name. A null name stands for the long one
  // built in the loop.
  struct Case {
    const char* what;
    const char* name;
    std::string extra;  // list and cookie lines
    int32_t result;
    std::vector<std::string> libraries;
  } cases[] = {
      {"empty pieces skipped", "Sales/Orders", "com.tamrel.ostrel.component.kv.librarylist=;;a.kvl;\n", 0, {"a.kvl"}},
      {"in order", "Sales/Orders", "com.tamrel.ostrel.component.kv.librarylist=b.kvl;a.kvl\n", 0, {"b.kvl", "a.kvl"}},
      {"$ below the deployment directory", "Sales/Orders",
       "com.tamrel.ostrel.component.kv.librarylist=$orders.kvl;a.kvl\ncom.tamrel.ostrel.component.kv.cookie=3\n", 0,
       {expanded, "a.kvl"}},
      {"$ kept without a cookie", "Sales/Orders", "com.tamrel.ostrel.component.kv.librarylist=$a.kvl\n", 1, {}},
      {"a library that does not exist", "Sales/Orders", "com.tamrel.ostrel.component.kv.librarylist=a.kvl;c.kvl\n",
       1, {}},
      {"an empty list", "Sales/Orders", "com.tamrel.ostrel.component.kv.librarylist=\n", 1, {}},
      {"a name leading out of the repository", "Sales/../Orders",
       "com.tamrel.ostrel.component.kv.librarylist=a.kvl\ncom.tamrel.ostrel.component.kv.cookie=3\n", 1, {}},
      {"a deployment directory over 511 bytes", nullptr,
       "com.tamrel.ostrel.component.kv.librarylist=a.kvl\ncom.tamrel.ostrel.component.kv.cookie=0\n", 1, {}},
      {"a library entry over 511 bytes", "Sales/Orders",
       "com.tamrel.ostrel.component.kv.librarylist=" + long_name + "\n", 1, {}},
  };
  // OSTREL is the root that the "$" entries and the deployment directory are built on, so it must
  // be set before the first definition is read.
  setenv("OSTREL", root.c_str(), 1);
  for (const Case& c : cases) {
    const std::string name = c.name ? c.name : "Sales/" + long_name;
    server().set_properties(name.c_str(), (kBase + c.extra).c_str());
    Factory factory;
    EXPECT_EQ(kvcomp_read_definition(&factory.f, name.c_str()), c.result) << c.what;
    // This is an ASSERT because the loop below indexes the factory's list by the expected count.
    ASSERT_EQ(factory.f.library_count, c.libraries.size()) << c.what;
    for (size_t i = 0; i < c.libraries.size(); i++) EXPECT_EQ(factory.f.libraries[i], c.libraries[i]) << c.what;
    // The names compared in full are at most 15 characters long, so substr leaves them whole. The
    // 606-character name takes the other branch, where only the length of the line is checked.
    const std::string expected_log =
        c.result ? "OstLog(1,KV Unable to get component class, application name or librarylist from repository for " +
                       name.substr(0, 511 - 90) + "\n);"
                 : "";
    if (c.name) {
      EXPECT_EQ(log(), expected_log) << c.what;
    } else {
      // The line is cut to 511 characters.
      const std::string line = log();
      // The whole entry is 9 characters of "OstLog(1,", 511 of message and 3 for the newline and
      // the closing ");", which makes 523.
      EXPECT_EQ(line.size(), std::string("OstLog(1,").size() + 511 + std::string("\n);").size());
    }
  }
}

TEST_F(Definitions, ARepositoryErrorOrAMissingPropertyIsLogged) {
  touch(scratch_.file("a.kvl"));
  // One factory goes through all four reads, so a failed read must leave it fit for the next one,
  // and each successful read must replace the package and component names of the last.
  Factory factory;
  // No properties were given for this name, so the repository call itself fails. That has a
  // message of its own, different from the one for a definition that was found but lacks a class,
  // an application name or a library list.
  EXPECT_EQ(kvcomp_read_definition(&factory.f, "Sales/Unknown"), 1);
  EXPECT_EQ(log(), "OstLog(1,KV Unable to get component information from repository for Sales/Unknown\n);");
  server().set_properties("Sales/NoClass", (std::string(kApp) + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n").c_str());
  EXPECT_EQ(kvcomp_read_definition(&factory.f, "Sales/NoClass"), 1);
  EXPECT_EQ(log(),
            "OstLog(1,KV Unable to get component class, application name or librarylist from repository for "
            "Sales/NoClass\n);");
  // A name without "/": the whole name is the package.
  server().set_properties("Orders", (kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n").c_str());
  ASSERT_EQ(kvcomp_read_definition(&factory.f, "Orders"), 0);
  EXPECT_STREQ(factory.f.package_name, "Orders");
  EXPECT_STREQ(factory.f.component_name, "");
  // A name whose only "/" is its first character has none either.
  server().set_properties("/Orders", (kBase + "com.tamrel.ostrel.component.kv.librarylist=a.kvl\n").c_str());
  ASSERT_EQ(kvcomp_read_definition(&factory.f, "/Orders"), 0);
  EXPECT_STREQ(factory.f.package_name, "/Orders");
  EXPECT_STREQ(factory.f.component_name, "");
}

// The context object in a session of the runtime's system classes.
class Contexts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
  }
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
};

TEST_F(Contexts, TheKeywordServiceAnswersTheComponentsProperties) {
  obThis* ctx = session_.ctx();
  Factory factory;
  // The first two keys differ only in case. The lookup of "REGION" below must answer "north", so
  // keys are compared without regard to case and the first match in list order wins.
  KV_PROPERTY_PAIR pairs[] = {{strdup("Region"), strdup("north")},
                              {strdup("region"), strdup("south")},
                              {strdup("com.tamrel.ostrel.component.kv.class"), strdup("u_calc")}};
  // The array comes from malloc and its strings from strdup, and the test frees none of them
  // itself: from here on they belong to the factory and go with it in kvcomp_factory_free.
  factory.f.pairs = static_cast<KV_PROPERTY_PAIR*>(malloc(sizeof pairs));
  memcpy(factory.f.pairs, pairs, sizeof pairs);
  factory.f.pair_count = 3;
  KvComponentContext* context = kvcomp_context_new(&factory.f, ctx);
  ASSERT_NE(context, nullptr);
  KvServiceProvider* provider = kvole_session_provider(ctx);
  // Making the context also installs it as the session's service provider, and the two pointers
  // are the same object. That is why the counts below include one reference held by the session.
  ASSERT_EQ(reinterpret_cast<void*>(provider), reinterpret_cast<void*>(context));
  // Ours and the session's.
  EXPECT_EQ(kvcomp_context_add_ref(context), 3u);
  EXPECT_EQ(kvcomp_context_release(context), 2u);
  void* unknown = nullptr;
  // A successful query adds a reference, which the release after the check gives back. The failing
  // query below must set the output to null, since unknown still points at the context at that
  // moment.
  EXPECT_EQ(provider->vtbl->QueryInterface(provider, &IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, context);
  kvcomp_context_release(context);
  EXPECT_EQ(provider->vtbl->QueryInterface(provider, &IID_IResultSet, &unknown), E_NOINTERFACE);
  EXPECT_EQ(unknown, nullptr);

  OB_OBJECT* keywords = nullptr;
  EXPECT_EQ(provider->vtbl->GetService(provider, ctx, "Keywords", nullptr, &keywords), E_FAIL);
  EXPECT_EQ(keywords, nullptr);
  ASSERT_EQ(provider->vtbl->GetService(provider, ctx, "keyword", nullptr, &keywords), S_OK);
  ASSERT_NE(keywords, nullptr);
  OT_DATA_NODE handle{};
  ob_get_field(ctx, keywords, KV_SYSFIELD_CONTEXTKEYWORD_HANDLE, &handle);
  EXPECT_EQ(handle.type, 10);
  // The script object keeps the interface as a plain number in its handle field, so it is turned
  // back into a pointer through uintptr_t.
  auto* keyword = reinterpret_cast<KvKeywordProvider*>(static_cast<uintptr_t>(handle.value));
  ASSERT_NE(keyword, nullptr);
  // The object made holds a reference of its own.
  EXPECT_EQ(keyword->vtbl->AddRef(keyword), 4u);
  keyword->vtbl->Release(keyword);
  struct Case {
    const char* name;
    HRESULT result;
    const char* value;
  } cases[] = {{"REGION", S_OK, "north"}, {"com.tamrel.ostrel.component.kv.class", S_OK, "u_calc"},
               {"nothing", E_FAIL, nullptr}};
  for (const Case& c : cases) {
    // The value comes back as an array whose first element is the string. The caller owns the
    // array and frees it, while a key that is not found fails and leaves the pointer null.
    OB_NARRAY* values = nullptr;
    EXPECT_EQ(keyword->vtbl->GetContextKeywords(keyword, ctx, c.name, &values), c.result) << c.name;
    if (!c.value) {
      EXPECT_EQ(values, nullptr);
      continue;
    }
    ASSERT_NE(values, nullptr);
    OT_DATA_NODE* element = ot_array_index(ctx, values, 0);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->type, OT_STRING);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(element->value)), c.value);
    ob_free_array_value(ctx, values);
  }
  // The keyword object goes first because it holds a reference to the same count. The last line
  // then gives up only the reference the test got from kvcomp_context_new.
  ob_destroy_obinst(ctx, keywords);
  kvcomp_context_release(context);
}

// The component class u_hosted : nonvisualobject written to the library
// at the path, its class declared global as the compiler declares a
// library's classes; its events answer -1 (activate) and -3 (pooling).
// of_ask answers what of_get answers on the object it is given; of_echo
// answers the result set it is given.
bool write_hosted(obThis* ctx, const std::string& library) {
  std::string error;
  const obtest::Assembly a =
      pasm_assemble(ctx,
                    "group \"" + library + "\" \"u_hosted.udo\"\n"
                    "class u_hosted : nonvisualobject\n"
                    "  field long total\n"
                    "  field string label\n"
                    "  function long of_get()\n    push_const_long 42\n    return 1, 0\n  end\n"
                    "  function long of_set(long al_first, ref long al_second)\n"
                    "    push_local_argref_rp al_second\n    push_const_long 99\n    assign_long 1\n"
                    "    push_local_var al_first\n    return 1, 0\n  end\n"
                    "  function long of_divide(long al_a)\n"
                    "    push_const_double 1.0\n    push_const_double 0.0\n    div_double\n    return 1, 0\n  end\n"
                    "  function long of_ask(u_hosted ao_other)\n"
                    "    push_local_var ao_other\n    dotfunccall u_hosted.of_get, 0, 0\n    pop_n_times 1\n"
                    "    return 1, 0\n  end\n"
                    "  function resultset of_echo(resultset ars)\n    push_local_var ars\n    return 1, 0\n  end\n"
                    "  event long ue_done()\n    push_const_long 7\n    return 1, 0\n  end\n"
                    "  event long ue_activate() system kvm_component_activate\n"
                    "    push_const_long -1\n    return 1, 0\n  end\n"
                    "  event long ue_pooled() system kvm_component_canbepooled\n"
                    "    push_const_long -3\n    return 1, 0\n  end\n"
                    "endclass\n",
                    &error);
  EXPECT_TRUE(a.ok) << error;
  // The function returns a bool, so it cannot use ASSERT. It leaves here because the lookup of the
  // class below would throw if the assembly had failed, and the caller asserts on the answer.
  if (!a.ok) return false;
  EXPECT_NE(ob_add_glbsym_class(ctx, a.group, "u_hosted", OB_GLB_DECL, 0, a.group_id, a.classes.at("u_hosted"),
                                OB_SYS_USEROBJECT),
            OB_NO_INDEX);
  return pasm_write_library(ctx, a.group_id) == 0;
}

// A component hosted as the server hosts it: its class written to a
// library, its repository properties given to the support library's
// stand-in, the factory made by new_KV_Component and its objects driven
// through their operation tables with a memory stream as the request.
class Hosted : public Definitions {
 protected:
  void SetUp() override {
    // The base class comes first: it loads both support libraries, without which GetModuleHandleA
    // below would not find the dispatch library, and it empties the journal.
    Definitions::SetUp();
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
    library_ = scratch_.file("hosted.kvl");
    ASSERT_TRUE(write_hosted(session_.ctx(), library_));
    auto in_server = reinterpret_cast<void(KVAPI*)(int)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("libodispatch.dll"), "odispatch_set_in_server")));
    ASSERT_NE(in_server, nullptr);
    // The switch must be on before KVROI_TxnServerFigureOutWhich runs, so that the runtime finds
    // itself inside the server. The pointer is stored only after the call, so TearDown switches
    // off only what was switched on here.
    in_server(1);
    in_server_ = in_server;
    // As the runtime does when the server loads it.
    KVROI_TxnServerFigureOutWhich();
    stream_ = new_OstMemoryStream(&st_);
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    // Everything is undone in reverse: the stream while st_ still exists, then the server switch,
    // then the log switch that some tests set, and the base class last. Leaving the server switch
    // on would change the setting for every later test in the program.
    if (stream_) stream_->ops->release(stream_);
    if (in_server_) in_server_(0);
    unsetenv("OST_LOGFILE");
    Definitions::TearDown();
  }
  // The factory of the component "pkg/hosted" with these further
  // properties, loaded.
  KV_Component* factory(const std::string& more = "") {
    server().set_properties("pkg/hosted", (std::string(kApp) + "com.tamrel.ostrel.component.kv.class=u_hosted\n" +
                                           "com.tamrel.ostrel.component.kv.librarylist=" + library_ + "\n" + more)
                                              .c_str());
    KV_Component* f = new_KV_Component();
    EXPECT_NE(f, nullptr);
    if (f) { EXPECT_EQ(kv_component_ops(f)->load(f, "pkg/hosted"), 0); }
    return f;
  }
  // An invoke of the member: its reply status; the request stream holds
  // the reply after it.
  int32_t invoke(CKV_Object* o, const char* member) {
    // The rewind lets the component read arguments from the start that a test wrote just before.
    // The reply begins at status 0, so the number returned was set by this call.
    OstMemoryStream_rewind(stream_);
    KV_OST_REPLY reply{};
    KV_OST_CALL call{0, member, stream_};
    kv_object_ops(o)->invoke(o, &reply, &call);
    return reply.status;
  }
  int32_t long_reply() {
    OstMemoryStream_rewind(stream_);
    // The starting value is none of the expected answers, so a read that stores nothing shows up
    // as a failed comparison.
    int32_t v = -1;
    stream_->ops->read_long(stream_, &v);
    return v;
  }
  void end(KV_Component* f, CKV_Object* o) {
    KV_OST_REPLY reply{};
    // The object is destroyed before its factory is released. With a null object the zeroed reply
    // passes the check and only the factory goes.
    if (o) kv_object_ops(o)->destroy(o, &reply);
    EXPECT_EQ(reply.status, 0);
    kv_component_ops(f)->release(f);
  }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  std::string library_;
  OstStatus st_{};
  OstStream* stream_ = nullptr;
  void(KVAPI* in_server_)(int) = nullptr;
};

TEST_F(Hosted, MembersAreCalledThroughTheRequestStreamAndFailuresVoteToAbort) {
  KV_Component* f = factory();
  ASSERT_NE(f, nullptr);
  CKV_Object* o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  // The journal is emptied after the object is made, so what is searched below comes from the
  // calls alone.
  log();
  EXPECT_EQ(invoke(o, "of_get"), 0);
  EXPECT_EQ(long_reply(), 42);
  // An event routine by its server name.
  EXPECT_EQ(invoke(o, "KVEVT_ue_done"), 0);
  EXPECT_EQ(long_reply(), 7);
  // A property read.
  EXPECT_EQ(invoke(o, "_get_total"), 0);
  EXPECT_EQ(long_reply(), 0);
  // This must come before the failing calls: it shows that none of the three successful calls
  // voted to abort, and it empties the journal so that the vote found later belongs to the missing
  // members.
  EXPECT_EQ(log().find("OstRollbackWork"), std::string::npos);
  // No such member: 5 and an abort vote.
  EXPECT_EQ(invoke(o, "of_missing"), 5);
  EXPECT_EQ(invoke(o, "_get_nothing"), 5);
  const std::string voted = log();
  EXPECT_NE(voted.find("OstRollbackWork"), std::string::npos) << voted;
  end(f, o);
}

TEST_F(Hosted, PropertiesAreWrittenAndReadAndACallWithoutItsStreamIs18) {
  KV_Component* f = factory();
  ASSERT_NE(f, nullptr);
  CKV_Object* o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  const int32_t nine = 9;
  // A setter takes its value from the request stream, so the test writes it first and invoke then
  // rewinds to it. The getter's reply comes back over the same stream.
  stream_->ops->write_long(stream_, &nine);
  EXPECT_EQ(invoke(o, "_set_total"), 0);
  EXPECT_EQ(invoke(o, "_get_total"), 0);
  EXPECT_EQ(long_reply(), 9);
  const char* text = "kept";
  stream_->ops->write_string(stream_, &text, nullptr);
  EXPECT_EQ(invoke(o, "_set_label"), 0);
  for (int i = 0; i < 2; i++) {  // the reply has a copy; the field keeps its own
    EXPECT_EQ(invoke(o, "_get_label"), 0);
    OstMemoryStream_rewind(stream_);
    char* read = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(stream_->ops->read_string(stream_, &read, &length), 0);
    EXPECT_EQ(std::string(read, length), "kept");
    // The string read from the stream belongs to the reader and is released with the support
    // library's own function, not with free.
    OstMemory__free(read, 1);
  }
  // No property name after the prefix: nothing to find.
  EXPECT_EQ(invoke(o, "_get_"), 5);
  // A script error fails the call: status 1, and the reply is the
  // runtime-error user exception.
  const int32_t six = 6;
  stream_->ops->write_long(stream_, &six);
  EXPECT_EQ(invoke(o, "of_divide"), 1);
  // The failure is recorded on the stream as well as in the reply, so whoever sends the reply can
  // tell an exception from a normal result.
  EXPECT_EQ(stream_->reply_status, 1);
  // It names the script's own error, division by zero (20501), and where
  // it happened, not the fallback that names the call alone (20535).
  OstMemoryStream_rewind(stream_);
  std::string exception[2];
  // The exception is two strings in a row: its repository id, then a text whose parts are
  // separated by semicolons. The checks look for ";20501;" with both separators so that a longer
  // number would not match.
  for (std::string& text : exception) {
    char* read = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(stream_->ops->read_string(stream_, &read, &length), 0);
    text.assign(read, length);
    OstMemory__free(read, 1);
  }
  EXPECT_EQ(exception[0], "IDL:QEL/KVUserException:1.0");
  EXPECT_NE(exception[1].find(";20501;"), std::string::npos) << exception[1];
  EXPECT_NE(exception[1].find(";u_hosted;of_divide;"), std::string::npos) << exception[1];
  // The next call starts without it.
  EXPECT_EQ(invoke(o, "of_get"), 0);
  EXPECT_EQ(long_reply(), 42);
  // The call object cannot take its arguments without the request stream.
  KV_OST_REPLY reply{};
  // of_get has no parameters, and the call is still refused: the missing stream is noticed
  // whatever the method needs.
  KV_OST_CALL call{0, "of_get", nullptr};
  kv_object_ops(o)->invoke(o, &reply, &call);
  EXPECT_EQ(reply.status, 18);
  end(f, o);
}

TEST_F(Hosted, AnObjectReferenceArgumentIsCalledThroughAProxy) {
  // Another object of the class, served elsewhere: its of_get answers 77.
  std::vector<std::string> asked;
  osttest::Server other;
  other.start(
      "other", "IDL:pkg/u_hosted:1.0",
      [](void* data, const char* operation, OstStream* s) {
        static_cast<std::vector<std::string>*>(data)->push_back(operation);
        s->ops->end_request(s);
        const int32_t answer = 77;
        s->ops->write_long(s, &answer);
      },
      &asked);
  ASSERT_NE(other.ref(), nullptr);
  KV_Component* f = factory();
  ASSERT_NE(f, nullptr);
  // The component object served as the server serves it: each request an
  // invoke, on the server's thread, over the request's own stream.
  struct Hosting {
    CKV_Object* object;
    std::vector<int32_t> statuses;
  } hosting{kv_component_ops(f)->create(f), {}};
  ASSERT_NE(hosting.object, nullptr);
  {  // the server's thread ends with the block
    // This server is inside a block because its thread appends to hosting.statuses. The vector is
    // read only after the block has ended the thread, so no lock is needed.
    osttest::Server server;
    server.start(
        "hosted", "IDL:pkg/u_hosted:1.0",
        [](void* data, const char* operation, OstStream* s) {
          auto* h = static_cast<Hosting*>(data);
          KV_OST_REPLY reply{};
          KV_OST_CALL call{0, operation, s};
          kv_object_ops(h->object)->invoke(h->object, &reply, &call);
          h->statuses.push_back(reply.status);
        },
        &hosting);
    ASSERT_NE(server.ref(), nullptr);
    for (int call = 0; call < 2; call++) {  // the second call reuses the connection's ORB session
      OstStream* s = new_OstStream(&st_, server.ref(), 0, "of_ask");
      ASSERT_NE(s, nullptr);
      // The other object's reference is sent as the argument. The 77 can then come only from that
      // server, since of_get of the hosted class itself would answer 42.
      OstObjectRef* ref = other.ref();
      s->ops->write_objref(s, &ref);
      s->ops->invoke(s);
      EXPECT_EQ(s->status, 0);
      int32_t answer = -1;
      s->ops->read_long(s, &answer);
      EXPECT_EQ(answer, 77) << "the other object's answer";
      s->ops->release(s);
    }
  }
  EXPECT_EQ(hosting.statuses, (std::vector<int32_t>{0, 0}));
  ASSERT_EQ(asked.size(), 2u);
  // This is a starts-with test: the operation name sent over the wire may carry a signature after
  // the method's name.
  EXPECT_EQ(asked[0].rfind("of_get", 0), 0u) << asked[0];
  end(f, hosting.object);
}

TEST_F(Hosted, EventsAnswerThroughTheStatusAndTheLogFollowsTheSwitch) {
  KV_Component* f = factory();
  ASSERT_NE(f, nullptr);
  CKV_Object* o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  log();
  // The activate event answers -1: status 1, an abort vote; no log lines
  // with the switch off.
  KV_OST_REPLY reply{};
  // An event's own answer does not come back from activate. A negative one shows as a nonzero
  // status, here 1, with a vote to abort the transaction.
  kv_object_ops(o)->activate(o, &reply);
  EXPECT_EQ(reply.status, 1);
  std::string journal = log();
  EXPECT_NE(journal.find("OstRollbackWork"), std::string::npos);
  EXPECT_EQ(journal.find("OstLog"), std::string::npos) << journal;
  // A status already set: nothing happens.
  reply.status = 18;
  kv_object_ops(o)->activate(o, &reply);
  EXPECT_EQ(reply.status, 18);
  // The reply still has status 18 from the line above, so the pooling event is not run either: the
  // answer is 0 instead of the event's -3, and nothing is journalled.
  EXPECT_EQ(kv_object_ops(o)->canreuse(o, &reply), 0);
  EXPECT_EQ(log(), "");
  // The pooling event answers -3: that answer, status 11 and a vote; with
  // the switch on the line is logged.
  setenv("OST_LOGFILE", "1", 1);
  // The status must be cleared first, or canreuse would return without asking the event, as it did
  // above. "succeeded" in the log means that the event ran, whatever it answered.
  reply.status = 0;
  EXPECT_EQ(kv_object_ops(o)->canreuse(o, &reply), -3);
  EXPECT_EQ(reply.status, 11);
  journal = log();
  EXPECT_NE(journal.find("CKV_Object::canreuse succeeded for u_hosted"), std::string::npos) << journal;
  EXPECT_NE(journal.find("OstRollbackWork"), std::string::npos);
  reply.status = 0;
  EXPECT_EQ(invoke(o, "of_get"), 0);
  journal = log();
  EXPECT_NE(journal.find("CKV_Object::invoke: method invocation for of_get"), std::string::npos) << journal;
  EXPECT_NE(journal.find("CKV_Object::invoke succeeded for u_hosted"), std::string::npos) << journal;
  end(f, o);
}

TEST_F(Hosted, TheServersDebuggerIsToldOfEveryCallAndTheEnd) {
  auto debug_journal = reinterpret_cast<const char*(KVAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kvost70j.dll"), "kvost_debug_journal")));
  ASSERT_NE(debug_journal, nullptr);
  KV_Component* f = factory("com.tamrel.ostrel.component.kv.debug=true\n");
  ASSERT_NE(f, nullptr);
  CKV_Object* o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  // Reading this journal empties it too, so the exact comparisons below hold only the entries made
  // since the last read.
  debug_journal();
  EXPECT_EQ(invoke(o, "of_get"), 0);
  EXPECT_STREQ(debug_journal(), "DebugNotify(pkg,hosted);DebugNotifyEvent(0);");
  auto debug_session = reinterpret_cast<OB_LOCAL_SESSION*(KVAPI*)()>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kvost70j.dll"), "kvost_debug_session")));
  ASSERT_NE(debug_session, nullptr);
  ASSERT_NE(debug_session(), nullptr);
  EXPECT_FALSE(debug_session()->GetContext()->host_flags & OB_HOST_LIVE_EDIT);
  KV_OST_REPLY reply{};
  // The object is destroyed here by hand and not through end, so that the debugger's closing
  // notice can be read before the factory is released.
  kv_object_ops(o)->destroy(o, &reply);
  EXPECT_STREQ(debug_journal(), "DebugNotifyEvent(1);");
  kv_component_ops(f)->release(f);

  // With live edit the session is told that its classes may change, and
  // the pooling event is never asked for (the answer is 0, status 0).
  f = factory("com.tamrel.ostrel.component.kv.debug=true\ncom.tamrel.ostrel.component.kv.live_edit=true\n");
  ASSERT_NE(f, nullptr);
  o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(invoke(o, "of_get"), 0);
  EXPECT_STREQ(debug_journal(), "DebugNotify(pkg,hosted);DebugNotifyEvent(0);");
  ASSERT_NE(debug_session(), nullptr);
  EXPECT_TRUE(debug_session()->GetContext()->host_flags & OB_HOST_LIVE_EDIT);
  reply = {};
  EXPECT_EQ(kv_object_ops(o)->canreuse(o, &reply), 0);
  EXPECT_EQ(reply.status, 0);
  end(f, o);
}

TEST_F(Hosted, AnExceptionInTheCallEndsInTheGuardWithStatus11) {
  // The factory helper always uses the name "pkg/hosted", so the definition is written out here.
  // The class and the library are the ones the other tests use; only the component's name and the
  // debug key differ, so the exception does not come from the script.
  server().set_properties("pkg/throws", (std::string(kApp) + "com.tamrel.ostrel.component.kv.class=u_hosted\n" +
                                         "com.tamrel.ostrel.component.kv.librarylist=" + library_ + "\n" +
                                         "com.tamrel.ostrel.component.kv.debug=true\n")
                                            .c_str());
  KV_Component* f = new_KV_Component();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(kv_component_ops(f)->load(f, "pkg/throws"), 0);
  CKV_Object* o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  log();
  // The log switch is off: the exception's line is written all the same.
  EXPECT_EQ(invoke(o, "of_get"), 11);
  const std::string journal = log();
  EXPECT_NE(journal.find("OstLog(1,KV exception caught in tryInvoke\n)"), std::string::npos) << journal;
  EXPECT_NE(journal.find("OstRollbackWork"), std::string::npos) << journal;
  // The reply must be fresh, because a status left over from the failed call would stop activate
  // before it reached the code that throws. Activation has a guard of its own and names itself in
  // the log.
  KV_OST_REPLY reply{};
  kv_object_ops(o)->activate(o, &reply);
  EXPECT_EQ(reply.status, 11);
  EXPECT_NE(log().find("KV exception caught in tryActivate"), std::string::npos);
  end(f, o);
}

TEST_F(Hosted, AMachineCodeComponentNeverGetsASession) {
  KV_Component* f = factory("com.tamrel.ostrel.component.kv.machinecode=true\n");
  ASSERT_NE(f, nullptr);
  // The object is made without trouble; the session it cannot have is asked for only when it is
  // called. Both calls give 25, so the first failure does not leave the object in a state that
  // looks ready.
  CKV_Object* o = kv_component_ops(f)->create(f);
  ASSERT_NE(o, nullptr);
  log();
  for (int i = 0; i < 2; i++) EXPECT_EQ(invoke(o, "of_get"), 25);
  const std::string journal = log();
  EXPECT_NE(journal.find("KV Unable to create machine code session for u_hosted"), std::string::npos) << journal;
  // Never initialised: destroy releases nothing and succeeds.
  end(f, o);
}

TEST(ComponentConnection, RegisteredObjectsAreDestroyedInOrderWhenItCloses) {
  obtest::RuntimeGroupSession session{kvtest::kRuntimeLibrary};
  ASSERT_TRUE(session.opened());
  ASSERT_TRUE(session.from_program());
  KvComponentConnection* c = kvcomp_connection_new(nullptr);
  ASSERT_NE(c, nullptr);
  // This reference is given back by the last release of the test. The one before it pairs with the
  // successful query for KVDOB_GUID_SESSIONCONNECTION, which returned the connection itself with a
  // reference added.
  kvcomp_connection_add_ref(c);
  // Objects that record their destruction.
  // Objects that record their destruction and what the connection
  // answers for IUnknown meanwhile.
  static std::vector<int>* order = nullptr;
  static KvComponentConnection* closing = nullptr;
  std::vector<int> seen;
  order = &seen;
  closing = c;
  struct Recorded : OB_OBJECT {
    int id;
    explicit Recorded(int i) : id(i) {}
    int32_t KVAPI destroy(uint32_t, int32_t) override {
      void* inner = nullptr;
      // The sign records whether the connection still answered for IUnknown at that moment: the
      // plain id if it did, the negative id if it refused.
      order->push_back(kvcomp_connection_query(closing, &IID_IUnknown, &inner) == 0 ? id : -id);
      return 0;
    }
  };
  Recorded a(1), b(2), c3(3), stranger(4);
  for (Recorded* r : {&a, &b, &c3}) EXPECT_EQ(kvcomp_connection_register(c, r), 0);
  // Removing an object that was not registered is no error and leaves the list as it is. Removing
  // b and adding it again moves it from second place to last.
  EXPECT_EQ(kvcomp_connection_unregister(c, &stranger), 0);
  EXPECT_EQ(kvcomp_connection_unregister(c, &b), 0);
  EXPECT_EQ(kvcomp_connection_register(c, &b), 0);
  void* out = reinterpret_cast<void*>(1);
  ASSERT_EQ(kvcomp_connection_query(c, &IID_IUnknown, &out), 0);
  ASSERT_NE(out, nullptr);
  static_cast<IUnknown*>(out)->lpVtbl->Release(static_cast<IUnknown*>(out));
  EXPECT_EQ(kvcomp_connection_close(c), 0);
  // The order is that of registration with b moved to the end, so 1, 3, 2. All are negative,
  // because the connection no longer answers for IUnknown while it destroys its objects. An
  // object's destroy must therefore not count on getting the connection that way.
  EXPECT_EQ(seen, (std::vector<int>{-1, -3, -2}));
  // The list is empty: closing again destroys nothing.
  EXPECT_EQ(kvcomp_connection_close(c), 0);
  EXPECT_EQ(seen.size(), 3u);
  ASSERT_EQ(kvcomp_connection_query(c, &KVDOB_GUID_SESSIONCONNECTION, &out), 0);
  EXPECT_EQ(out, c);
  kvcomp_connection_release(c);
  // The code is E_NOINTERFACE. The output held the connection before the call, so the null after
  // it shows that it was cleared.
  EXPECT_EQ(kvcomp_connection_query(c, &KVDOB_GUID_SMICONNECTION, &out), static_cast<int32_t>(0x80004002u));
  EXPECT_EQ(out, nullptr);
  kvcomp_connection_release(c);
}

// A message posted to a component session's connection: the target is
// told whether it is one-way, and the request the message carries reaches
// the session's queue in a holder of its own.
TEST(ComponentConnection, APostedMessageQueuesItsRequestAndTellsItsTarget) {
  obtest::RuntimeGroupSession session{kvtest::kRuntimeLibrary};
  ASSERT_TRUE(session.opened());
  ASSERT_TRUE(session.from_program());
  obThis* ctx = session.ctx();
  if (!ctx->request_queue) {
    ASSERT_EQ(ob_create_request_queue(ctx), 0);
  }
  KvComponentConnection* c = kvcomp_connection_new(ob_get_local_session(ctx));
  ASSERT_NE(c, nullptr);
  kvcomp_connection_add_ref(c);

  // The payload counts its runs, so the test can tell that executing the holder reaches it, and
  // reaches it once. It reports itself as neither synchronous, local nor a reply.
  struct Payload final : OB_REQUEST {
    int ran = 0;
    int32_t KVAPI Execute(obThis*) override { return ++ran, 0; }
    int32_t KVAPI Abort(obThis*) override { return 0; }
    int32_t KVAPI Cancel(obThis*) override { return 0; }
    int KVAPI IsSynchronous() override { return 0; }
    int KVAPI IsLocal() override { return 0; }
    int KVAPI IsReply() override { return 0; }
    void KVAPI MarkObjects(obThis*) override {}
  };
  // The count starts at 1 and Release deletes nothing, since the target lives inside the message
  // on the test's stack. A count of 1 after the post shows that every reference taken was given
  // back.
  struct Target final : DKV_INCOMING_TARGET {
    int32_t KVAPI QueryInterface(const void*, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    uint32_t KVAPI AddRef() override { return ++refs; }
    uint32_t KVAPI Release() override { return --refs; }
    uint32_t refs = 1;
  };
  static int delivered = 0;
  struct Delivery {
    static void KVAPI note(DKV_INCOMING_HEADER*) { ++delivered; }
  };
  // The three switches make one step of the post fail at a time: the query for the message
  // interface, the header or the target. Like the target, the message is not deleted by Release.
  struct Message final : DKV_INCOMING_MESSAGE {
    bool answers = true, has_header = true, has_target = true;
    DKV_INCOMING_HEADER header{0, Delivery::note, 0, 0};
    Target target;
    Payload* payload = nullptr;
    uint32_t refs = 1;
    int32_t KVAPI QueryInterface(const void* iid, void** out) override {
      *out = nullptr;
      if (!answers || memcmp(iid, &KVDOB_GUID_INCOMINGMESSAGE, sizeof(GUID)) != 0) return E_NOINTERFACE;
      AddRef();
      *out = this;
      return 0;
    }
    uint32_t KVAPI AddRef() override { return ++refs; }
    uint32_t KVAPI Release() override { return --refs; }
    int32_t KVAPI GetHeader(DKV_INCOMING_HEADER** out) override {
      *out = has_header ? &header : nullptr;
      return has_header ? 0 : E_FAIL;
    }
    int32_t KVAPI GetTarget(DKV_INCOMING_TARGET** out) override {
      *out = nullptr;
      if (!has_target) return E_FAIL;
      // GetTarget hands out a counted reference, which the connection must release, whereas
      // GetPayload below lends the pointer without adding one.
      target.AddRef();
      *out = &target;
      return 0;
    }
    OB_REQUEST* KVAPI GetPayload() override { return payload; }
  };
  struct Case {
    const char* what;
    bool answers, has_header, has_target;
    uint32_t reply_expected;
    bool queued;
    uint32_t oneway;  // the target's word afterwards (it starts at 7)
    int delivered;
  };
  // The target's word is the opposite of reply_expected: 0 gives 1 for one-way and 1 gives 0.
  // Where it stays at 7 the target was not told. A missing target only skips that step and the
  // delivery note, and the request is still queued; a missing interface or header stops the whole
  // post.
  const Case cases[] = {
      {"no message interface", false, true, true, 0, false, 7, 0},
      {"no header", true, false, true, 0, false, 7, 0},
      {"one-way", true, true, true, 0, true, 1, 1},
      {"answered", true, true, true, 1, true, 0, 1},
      {"without a target", true, true, false, 1, true, 7, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    delivered = 0;
    auto* payload = new Payload;
    // The extra reference is the test's own. It keeps the payload alive after the holder is
    // released and is given back at the end of each case, whether or not the request was queued.
    payload->AddRef();
    Message m;
    m.answers = k.answers;
    m.has_header = k.has_header;
    m.has_target = k.has_target;
    m.header.reply_expected = k.reply_expected;
    m.target.oneway = 7;
    m.payload = payload;
    // The post answers 0 in every case, even when the message could not be used, so the result
    // alone does not tell a caller that something was queued.
    EXPECT_EQ(kvcomp_connection_post(c, &m), 0);
    EXPECT_EQ(m.refs, 1u) << "the message interface is let go";
    EXPECT_EQ(m.target.refs, 1u) << "the target is let go";
    EXPECT_EQ(m.target.oneway, k.oneway);
    EXPECT_EQ(delivered, k.delivered);
    OB_REQUEST* next = nullptr;
    // Taking the request out also leaves the queue empty for the next case. With nothing queued
    // the call still succeeds and gives a null pointer.
    ASSERT_EQ(ctx->request_queue->NextRequest(OB_QUEUE_ALL, &next), 0);
    EXPECT_EQ(next != nullptr, k.queued);
    if (next) {
      EXPECT_NE(next, static_cast<OB_REQUEST*>(payload)) << "a holder of its own";
      EXPECT_NE(next->GetSequenceNumber(), payload->GetSequenceNumber());
      KVIID chain{};
      next->GetCallChainId(&chain);
      // The holder starts a call chain of its own: its id is all zero bytes and is not tied to any
      // call under way.
      const KVIID zero{};
      EXPECT_EQ(memcmp(&chain, &zero, sizeof chain), 0);
      EXPECT_EQ(next->Execute(ctx), 0);
      EXPECT_EQ(payload->ran, 1);
      next->Release();
    }
    payload->Release();
  }
  kvcomp_connection_release(c);
}

// The component served by our loopback application server (tools/ostfake)
// in a child process, reached by an application-server connection of this
// session through a proxy of the same class.
class UnderOstfake : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
    ctx_ = session_.ctx();
    rt_vm_state(ctx_)->error_no_box = 1;
    const std::string library = scratch_.file("hosted.kvl");
    ASSERT_TRUE(write_hosted(ctx_, library));
    const char* libraries[] = {library.c_str()};
    // This session needs the library as well as the server: hosted_proxy looks up u_hosted by name
    // here to find the slot that it then calls through the proxy.
    ASSERT_EQ(ob_set_liblist(ctx_, libraries, 1), 1);
    journal_ = scratch_.file("journal.txt");
    // The accounts and the repository are written before the child process is started with their
    // paths on its command line. The password here must match the one hosted_proxy sets.
    std::ofstream(scratch_.file("users.txt")) << "clerk:secret\n";
    std::ofstream(scratch_.file("repository.txt"))
        << "[pkg/u_hosted]\n" << kApp << "com.tamrel.ostrel.component.kv.class=u_hosted\n"
        << "com.tamrel.ostrel.component.kv.librarylist=" << library << "\n";
    server_ = std::make_unique<kvtest::OmniPeerProcess>(
        KV_BIN_DIR "/ostfake",
        std::vector<std::string>{"--runtime", KV_BIN_DIR "/kvvm70j.dll", "--support", KV_KVOST_LIBRARY,
                                 "--dispatch", KV_ODISPATCH_LIBRARY, "--users", scratch_.file("users.txt"),
                                 "--repository", scratch_.file("repository.txt"), "--journal", journal_});
    // The server picks its port and prints it first, so waiting for this line also means that the
    // child has come up. From "port 4000", substr(5) leaves "4000" for the location.
    ASSERT_EQ(server_->first_line().rfind("port ", 0), 0u) << server_->first_line();
    location_ = "127.0.0.1:" + server_->first_line().substr(5);
    connect_ = new TestConnect;
    connect_->AddRef();
    connection_ = ostconn_new(ob_get_local_session(ctx_), connect_, nullptr, nullptr);
    ASSERT_NE(connection_, nullptr);
    connection_->AddRef();
    // The password is left out on purpose of the tests: each sets its own before Connect, which
    // lets one of them try a wrong one.
    for (const auto& [name, value] : std::map<std::string, std::string>{{"__DriverName", "Ostrel"},
                                                                         {"__UserId", "clerk"},
                                                                         {"__Location", location_},
                                                                         {"__ApplicationName", "pkg"}})
      connect_->SetProperty(name.c_str(), value.c_str());
  }
  void TearDown() override {
    end_test_connection(connection_, connect_);
  }
  // Logs on, makes a proxy of a new u_hosted of the server and finds the
  // routine's slot in the class; false (a failure reported) otherwise.
  bool hosted_proxy(const char* routine, OB_OBJECT** proxy, uint16_t* slot) {
    connect_->SetProperty("__Password", "secret");
    EXPECT_EQ(connection_->Connect(), 0) << (connect_->GetErrorText() ? connect_->GetErrorText() : "");
    // The calls made through the proxy use a request queue of this session. The tests that come
    // through here release it again after destroying the proxy and before disconnecting.
    EXPECT_EQ(ob_create_request_queue(ctx_), 0);
    *proxy = nullptr;
    EXPECT_EQ(connection_->CreateInstance("u_hosted", nullptr, proxy, 0), 0);
    int enumeration = 0;
    // A local instance is made only to look up the slot and is destroyed at once. The proxy is of
    // the same class, so the number holds for it too.
    OB_OBJECT* local = ob_create_obinst(ctx_, ob_get_class_from_name(ctx_, "u_hosted", &enumeration));
    uint16_t proto = 0;
    *slot = 0xFFFF;
    const bool found = local && ob_find_routine_by_name(ctx_, local, routine, slot, &proto) == 0;
    EXPECT_TRUE(found) << routine;
    if (local) ob_destroy_obinst(ctx_, local);
    return *proxy && found;
  }
  // The journal once the server has ended.
  std::string ended_journal() {
    // Ending the child first makes sure that everything it had to write is in the file. No call to
    // the server may follow, so a test must destroy its proxy and disconnect before this.
    server_.reset();
    std::ifstream in(journal_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obThis* ctx_ = nullptr;
  std::string journal_;
  std::string location_;
  std::unique_ptr<kvtest::OmniPeerProcess> server_;
  TestConnect* connect_ = nullptr;
  OST_CONNECTION* connection_ = nullptr;
};

TEST_F(UnderOstfake, AProxyCallsTheHostedComponentAndTheServerSeesItsStatuses) {
  OB_OBJECT* proxy = nullptr;
  uint16_t slot = 0xFFFF;
  ASSERT_TRUE(hosted_proxy("of_get", &proxy, &slot));
  OT_DATA_NODE result{};
  // The call names the routine by slot and takes its result in a node; the value is held unsigned
  // and is cast back for the comparison.
  EXPECT_EQ(proxy->invoke_static(nullptr, slot, 0, nullptr, &result), 0);
  EXPECT_EQ(result.type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(result.value), 42);
  // Destroying the proxy ends the component on the server. The journal's last expected line, with
  // the deactivate, canreuse and destroy results, is written for that end.
  EXPECT_EQ(proxy->destroy(1, 1), 0);
  ob_release_request_queue(ctx_);
  connection_->Disconnect();
  const std::string journal = ended_journal();
  // The activate event answered -1: status 1 and an abort vote; the call
  // succeeded; the pooling event's -3 is the answer with status 11.
  EXPECT_NE(journal.find("activate 1\nOstRollbackWork;"), std::string::npos) << journal;
  // The server logs the operation under its name with the signature, then its status. The empty
  // line after it means that the call produced no dispatch entries, so no abort vote was cast for
  // it.
  EXPECT_NE(journal.find("\nof_get__L 0\n\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("end pkg/u_hosted deactivate 0 canreuse -3 11 destroy 0\nOstRollbackWork;\n"),
            std::string::npos)
      << journal;
}

// A result set travels to the hosted component and back with its rows:
// the component answers the one it was given, through the server's
// tabular-data writer.
TEST_F(UnderOstfake, AResultSetReachesTheComponentAndComesBackWithItsRows) {
  OB_OBJECT* proxy = nullptr;
  uint16_t slot = 0xFFFF;
  ASSERT_TRUE(hosted_proxy("of_echo", &proxy, &slot));
  // Two rows of one long column "qty" (7, then null) and a text column.
  RsResultSet* rs = rs_new();
  // The row count must be set before the columns are made, because the helper below sizes each
  // column's buffers from it.
  rs->rows = 2;
  rs_set_columns(rs, 2);
  const auto column = [rs](uint32_t index, const char* name, int32_t sql_type, uint32_t size) -> RsColumn& {
    RsColumn& c = rs->columns.buffer[index];
    c.name = rs_strdup(name);
    c.label = rs_strdup("");
    c.sql_type = sql_type;
    c.size = size;
    // Sizing comes after the type and the size are filled in, and it gives the value and null
    // buffers one place per row. The values below can be stored only once that is done.
    rs_size_column(&c, rs->rows);
    return c;
  };
  RsColumn& qty = column(0, "qty", RS_SQL_INTEGER, 4);
  qty.longs.buffer[0] = 7;
  // The null flags run parallel to the values, counted from zero, so index 1 makes the second row
  // null. Names and texts are copied with rs_strdup so that the result set owns them.
  qty.nulls.buffer[1] = 1;
  RsColumn& who = column(1, "who", RS_SQL_VARCHAR, 20);
  who.strings.buffer[0] = rs_strdup("Tanaka");
  who.strings.buffer[1] = rs_strdup("Sato");
  IResultSet* sent = rs_adapter_new(rs);
  OT_DATA_NODE argument{};
  // A script passes a result set as a ResultSet object whose field 1 holds the interface pointer
  // as a 32-bit number. The reply is unpacked the same way, by reading field 1 of the object that
  // came back.
  ASSERT_EQ(ob_create_object_using(ctx_, &argument, nullptr, "ResultSet"), 0);
  ASSERT_EQ(ob_set_ulong_field(ctx_, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(argument.value)), 1,
                               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sent))),
            0);
  OT_DATA_NODE result{};
  ASSERT_EQ(proxy->invoke_static(nullptr, slot, 1, &argument, &result), 0);
  ASSERT_TRUE(result.value != 0 && !(result.flags & OT_FLAG_NULL));
  auto* back = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(result.value));
  OT_DATA_NODE handle{};
  ASSERT_EQ(back->get_field(1, &handle), 0);
  auto* got = reinterpret_cast<IResultSet*>(static_cast<uintptr_t>(handle.value));
  ASSERT_NE(got, nullptr);
  ASSERT_NE(got, sent) << "a result set read from the reply";
  ULONG rows = 0, columns = 0;
  got->lpVtbl->RowCount(got, &rows);
  got->lpVtbl->ColumnCount(got, &columns);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(columns, 2u);
  double number = 0;
  // The flag starts at a value that is neither 0 nor 1, so the check shows that the call wrote it.
  // Rows and columns are counted from 1 here, unlike the buffers filled above.
  ULONG null = 9;
  EXPECT_EQ(got->lpVtbl->ItemNumber(got, 1, 1, &number, &null), S_OK);
  EXPECT_EQ(number, 7.0);
  EXPECT_EQ(null, 0u);
  EXPECT_EQ(got->lpVtbl->ItemNumber(got, 2, 1, &number, &null), S_OK);
  EXPECT_EQ(null, 1u);
  IValueString* text = nullptr;
  ASSERT_EQ(got->lpVtbl->ItemString(got, 2, 2, &text), S_OK);
  ASSERT_NE(text, nullptr);
  LPCSTR chars = nullptr;
  // The characters belong to the string object, so they are compared before it is released.
  text->lpVtbl->GetText(text, &chars);
  EXPECT_STREQ(chars, "Sato");
  text->lpVtbl->Release(text);
  ot_free_out_node(ctx_, &result);
  ot_free_out_node(ctx_, &argument);
  EXPECT_EQ(proxy->destroy(1, 1), 0);
  ob_release_request_queue(ctx_);
  connection_->Disconnect();
  // The reply's stream has no ORB: the rows went to the server's
  // tabular-data writer, which put them on the reply.
  const std::string journal = ended_journal();
  // The writer's entry must stand before the line of the call it served, because the server puts
  // down an operation's own line after the entries made during it.
  const size_t written = journal.find("TDS write__ResultSet 2x2\n");
  EXPECT_NE(written, std::string::npos) << journal;
  EXPECT_LT(written, journal.find("\nof_echo")) << journal;
}

TEST_F(UnderOstfake, AnOmniOrbClientCallsTheHostedComponent) {
  const std::string client = KV_BIN_DIR "/omnipeer_hosted_client";
  if (access(client.c_str(), X_OK) != 0) GTEST_SKIP() << "omniORB's client (omnipeer_hosted_client) is not built";
  // The client's error output is merged in, so a client that fails to connect shows its message in
  // the failed comparison.
  const std::string lines = kvtest::CommandOutput(client + " " + location_ + " clerk secret pkg/u_hosted 2>&1");
  // A member the class does not have is status 5, which the server answers
  // with a system exception.
  // A script's runtime error is the runtime-error user exception.
  const std::string expected =
      "of_get 42\nof_set 3\nsecond 99\nof_set__N 4\nsecond 99 nulls 3:000\nset_total 0\ntotal 17\nue_done 7\n"
      "of_echo 2x2 qty:4=7,null who:12=Tanaka,Sato\n"
      "of_missing exception IDL:omg.org/CORBA/UNKNOWN:1.0\nof_divide user exception ";
  // Only the start is compared, as the exception's text that follows is not fixed in full. of_set
  // returns its first argument and puts 99 into the second, hence "of_set 3" and "second 99"; the
  // same method called with the marker gives 4.
  EXPECT_EQ(lines.substr(0, expected.size()), expected) << lines;
  // The text names the script's error (division by zero) and the routine
  // that failed.
  EXPECT_NE(lines.find(";20501;", expected.size()), std::string::npos) << lines;
  EXPECT_NE(lines.find("of_divide", expected.size()), std::string::npos) << lines;
  const std::string journal = ended_journal();
  for (const char* line : {"of_get__L 0", "_set_total 0", "_get_total 0", "KVEVT_ue_done 0",
                           "TDS write__ResultSet 2x2\n\nof_echo 0", "of_missing__L 5", "of_divide 1"})
    EXPECT_NE(journal.find(line), std::string::npos) << line << "\n" << journal;
}

// The same server started with the log switch on.
class UnderOstfakeLogging : public UnderOstfake {
 protected:
  void SetUp() override {
    // The child inherits the environment when it is started inside the base SetUp, so the switch
    // must be set before that. It is removed right afterwards so that the host code in this
    // process does not start logging.
    setenv("OST_LOGFILE", "1", 1);
    UnderOstfake::SetUp();
    unsetenv("OST_LOGFILE");
  }
};

// No method is called: making and destroying the object is enough to open the session, run the
// activate event, which fails with -1, ask the pooling event and destroy the object, and each of
// those steps writes one of the lines.
TEST_F(UnderOstfakeLogging, TheHostsLinesReachTheServersLog) {
  connect_->SetProperty("__Password", "secret");
  ASSERT_EQ(connection_->Connect(), 0);
  OB_OBJECT* proxy = nullptr;
  ASSERT_EQ(connection_->CreateInstance("u_hosted", nullptr, &proxy, 0), 0);
  EXPECT_EQ(proxy->destroy(1, 1), 0);
  connection_->Disconnect();
  const std::string journal = ended_journal();
  for (const char* line : {"CKV_Object::Initialize: Session created.", "CKV_Object::activate failed for u_hosted",
                           "CKV_Object::canreuse succeeded for u_hosted", "CKV_Object::destroy succeeded for u_hosted"})
    EXPECT_NE(journal.find(line), std::string::npos) << line << "\n" << journal;
}

TEST_F(UnderOstfake, AWrongPasswordIsRefused) {
  connect_->SetProperty("__Password", "guess");
  EXPECT_EQ(connection_->Connect(), static_cast<int32_t>(0x80042007u));
  // A refused logon leaves no ORB on the connection, so nothing is half open when TearDown ends
  // it.
  EXPECT_EQ(connection_->orb, nullptr);
}

}  // namespace
