// The secure-socket objects: the callback class's own answers, the
// provider's argument checks and its answer without a provider, and the
// callback records: which "userData" texts find one, the 40-character
// class names, and trust granted only on the script's 1.
#include <gtest/gtest.h>

#include <string>

#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/obnarray.h"
#include "core/api/obmgr.h"
#include "core/api/oblocalsession.h"
#include "core/api/obproto.h"
#include "core/api/otvalue.h"
#include "core/api/rtexec.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "ost_ssl.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

// The driver calls the provider's methods on its argument ap; u_yes and
// u_two answer trust with 1 and 2, u_plain keeps the class's own answer.
const char* const kScript =
    "class u_ssldrive : nonvisualobject\n"
    "  function long of_set(sslserviceprovider ap, string as_p, string as_v)\n"
    "    push_local_var ap\n    push_local_var as_p\n    push_local_var as_v\n"
    "    dotfunccall sslserviceprovider.24, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_yes : sslcallback\n"
    "  function long trustverify(string sessioninfo, long reason)\n"
    "    push_const_long 1\n    return 1, 0\n  end\n"
    "  function string getpin(string sessioninfo, boolean timedout)\n"
    "    push_local_var sessioninfo\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_two : sslcallback\n"
    "  function long trustverify(string sessioninfo, long reason)\n"
    "    push_const_long 2\n    return 1, 0\n  end\n"
    "  function string getpin(string sessioninfo, boolean timedout)\n"
    "    push_null 6\n    return 1, 0\n  end\n"
    "endclass\n"
    "class u_plain : sslcallback\n"
    "endclass\n";

// Each test runs on a freshly built fixture: a session with the script assembled into a scratch
// library, one u_ssldrive driver and one sslserviceprovider object. Provider calls go through the
// driver's script or straight to the exported function, while the callback tests build records and
// call the dkv_sslcb functions directly.
class SslObjectsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so the tests may use driver_, provider_ and
  // assembly_.classes without checking the setup again. TearDown still runs and then destroys only
  // what made_ already holds.
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
    ASSERT_NE(ob_get_local_session(ctx()), nullptr);
    std::string error;
    assembly_ = pasm_assemble(ctx(), "group \"" + scratch_.file("ssl.kvl") + "\" \"u_ssldrive.udo\"\n" + kScript, &error);
    ASSERT_TRUE(assembly_.ok) << error;
    // The callback classes are found by name over the session's libraries.
    for (const char* name : {"u_yes", "u_two", "u_plain"})
      ASSERT_NE(ob_add_glbsym_class(ctx(), assembly_.group, name, OB_GLB_DECL, 0, assembly_.group_id,
                                    assembly_.classes.at(name), OB_SYS_USEROBJECT),
                OB_NO_INDEX);
    ASSERT_EQ(pasm_write_library(ctx(), assembly_.group_id), 0);
    const char* libraries[] = {assembly_.library.c_str()};
    // A record keeps its class as text, and its script object is created from that name, so the
    // library must be on the session's list before a callback runs.
    ASSERT_EQ(ob_set_liblist(ctx(), libraries, 1), 1);
    ctx()->appl_library = kvstg_strdup(ctx()->pool, assembly_.library.c_str(), nullptr);
    ctx()->appl_entry = kvstg_strdup(ctx()->pool, "u_ssldrive.udo", nullptr);
    driver_ = make(assembly_.group_id, assembly_.classes.at("u_ssldrive"));
    provider_ = make(ctx()->system_group_id, KV_SYSCLASS_SSLSERVICEPROVIDER);
  }
  // Runs while session_ is still open, since members are destroyed only afterwards. Script objects
  // made for a callback record are not in made_; dkv_sslcb_destroy disposes of those.
  void TearDown() override {
    for (OB_OBJECT* o : made_) ob_destroy_obinst(ctx(), o);
  }
  obThis* ctx() { return session_.ctx(); }
  // A failed creation is reported but does not stop the test; the null is returned and kept out of
  // made_, so TearDown never destroys a null object.
  OB_OBJECT* make(uint16_t group, uint16_t cls) {
    OB_OBJECT* o = ob_create_obinst(ctx(), OB_HNDL(group, cls));
    EXPECT_NE(o, nullptr);
    if (o) made_.push_back(o);
    return o;
  }
  // Builds a string argument from a fresh copy of the text. A null pointer becomes a node with the
  // null mark set, which the methods tell apart from an empty string: a null property makes
  // setglobalproperty return null, while "" makes it return -11.
  OT_DATA_NODE text(const char* t) {
    return t ? OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), t))), 0x0D00,
                            OT_STRING}
             : OT_DATA_NODE{0, 0x0D01, OT_STRING};
  }
  // setglobalproperty through the driver: its result, or "null".
  std::string set(const char* property, const char* value) {
    const obtest::AsmRoutine* r = assembly_.find("u_ssldrive.of_set");
    if (!r) return "no routine";
    // The driver's slot is looked up from the routine's prototype, so it stays right if methods
    // are added to the script class.
    const uint32_t slot =
        ob_get_vtable_id_from_proto_id(ctx(), OB_HNDL(assembly_.group_id, assembly_.classes.at("u_ssldrive")), r->proto);
    // The arguments stand in the order of of_set's parameters: provider, property, value. The same
    // provider_ is passed again by the next case and destroyed in TearDown, so a call has to leave
    // it alive.
    OT_DATA_NODE args[3] = {{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(provider_)), 0x0500,
                             static_cast<uint16_t>(KV_SYSCLASS_SSLSERVICEPROVIDER | 0xC000)},
                            text(property), text(value)};
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(driver_, nullptr, slot, 3, args, &result), OB_S_OK);
    return (result.flags & OT_FLAG_NULL) ? "null" : std::to_string(static_cast<int32_t>(result.value));
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Assembly assembly_;
  OB_OBJECT* driver_ = nullptr;
  OB_OBJECT* provider_ = nullptr;
  std::vector<OB_OBJECT*> made_;
};

// u_plain overrides nothing, so invoking the slots on it reaches the KVSSLCB functions. The slot
// numbers are written out, so this test fails if the system class's method order changes.
TEST_F(SslObjectsTest, TheCallbackClassAnswersNothingOfItsOwn) {
  OB_OBJECT* plain = make(assembly_.group_id, assembly_.classes.at("u_plain"));
  const struct {
    const char* what;
    uint32_t slot;
    uint32_t argc;
    const char* text;  // the string answer, or null for a long
    int32_t number;
  } cases[] = {{"getcertificatelabel", 23, 2, "", 0},
               {"getpin", 24, 2, "", 0},
               {"trustverify", 25, 2, nullptr, -99},
               {"getcredentialattribute", 26, 3, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All three nodes are built for each case, though argc passes only two of them for most
    // methods. The spare ones are null and hold no storage that would need freeing.
    OT_DATA_NODE args[3] = {text("session"), OT_DATA_NODE{0, 0x0D01, OT_STRING}, OT_DATA_NODE{0, 0x0D01, OT_STRING}};
    // trustverify takes a long reason as its second argument where the others take a string or an
    // array. The node replaced here was null, so nothing is lost.
    if (c.slot == 25) args[1] = OT_DATA_NODE{3, 0x0D00, OT_LONG};
    OT_DATA_NODE result{};
    ASSERT_EQ(ob_invoke_static(plain, nullptr, c.slot, c.argc, args, &result), OB_S_OK);
    // An empty string must not arrive as null: text_answer counts "" as an answer and null as
    // none.
    ASSERT_FALSE(result.flags & OT_FLAG_NULL);
    if (c.text) {
      ASSERT_EQ(result.type, OT_STRING);
      EXPECT_STREQ(static_cast<const char*>(ot_get_valptr(ctx(), &result)), c.text);
    } else {
      EXPECT_EQ(static_cast<int32_t>(result.value), c.number);
    }
    ot_free_out_node(ctx(), &result);
  }
}

// The cases follow the order of the checks: a null argument gives a null result, an empty one
// gives -11, and only then is the provider looked for, giving -10. "u_nothing" names no class and
// would give -3 if the class were checked first.
TEST_F(SslObjectsTest, SetGlobalPropertyChecksItsArgumentsBeforeThePovider) {
  const struct {
    const char* what;
    const char* property;
    const char* value;
    const char* result;
  } cases[] = {
      {"a null property", nullptr, "x", "null"},
      {"a null value", "KeyRingFile", nullptr, "null"},
      {"an empty property", "", "x", "-11"},
      {"an empty value", "KeyRingFile", "", "-11"},
      // The ORB of this process has no provider of that name.
      {"no provider", "KeyRingFile", "/tmp/ring", "-10"},
      {"no provider comes before the class check", "callbackimpl", "u_nothing", "-10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(set(c.property, c.value), c.result);
  }
  std::vector<std::string> values{"stale"};
  EXPECT_EQ(dkv_sslsp_get_global_property("userData", &values), -10);
  // The null property is refused before the provider is looked up, hence -11 and not -10.
  EXPECT_EQ(dkv_sslsp_get_global_property(nullptr, &values), -11);
}

// getglobalproperty called as the script's by-reference array argument
// reaches it: the array is assigned also when the read fails.
TEST_F(SslObjectsTest, GetGlobalPropertyAssignsAnEmptyArrayWhenTheReadFails) {
  // A failed provider call still reaches the array assignment, with no values to copy. A null
  // property returns before an array is made, so the script's variable keeps its old content.
  const struct {
    const char* what;
    const char* property;
    int32_t result;
    bool assigned;
  } cases[] = {{"no provider", "userData", -10, true}, {"a null property", nullptr, -11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The script's string array variable, holding one stale text.
    OB_NARRAY* held = ot_array_create_unbounded(ctx(), OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
    ASSERT_NE(held, nullptr);
    OT_DATA_NODE stale = text("stale");
    // Indexing element 0 makes the empty unbounded array grow to one element, the count expected
    // below when nothing is assigned.
    ot_assign_lvalue_any(ctx(), ot_array_index(ctx(), held, 0), &stale, OT_STRING);
    OT_DATA_NODE variable{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(held)),
                          static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_ARRAY), OT_STRING};
    // The packet refers to the local variable, so an assignment through it changes variable
    // itself. That is why the count below is read from variable.value and not from held, which may
    // have been replaced by then.
    OT_REFPAK* packet = ot_build_simple_refpak(ctx(), &variable, OB_NO_GROUP);
    ASSERT_NE(packet, nullptr);
    // The second argument's flags must mark it as a reference packet. With any other passing form
    // the function sees no packet and answers -11, which would hide the -10 expected in the first
    // case.
    OT_DATA_NODE args[2] = {text(c.property),
                            {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)), 0x0C80, OT_STRING}};
    // The function is called directly, without the script interpreter, so the test itself supplies
    // the argument list and the current object, and takes that object off again right after the
    // call.
    ot_set_arglist(ctx(), args, nullptr);
    ob_set_curr_rtinst_and_return(ctx(), provider_);
    EXPECT_EQ(KVSSLSP_GetGlobalProperty(ctx(), 2), 1);
    ob_unset_curr_rtinst_and_return(ctx());
    uint16_t group = 0;
    const OT_STACK_NODE* r = ot_get_return_value(ctx(), &group);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<int32_t>(r->item.value), c.result);
    const uint32_t count =
        ob_narray_element_count(ctx(), reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(variable.value)));
    EXPECT_EQ(count, c.assigned ? 0u : 1u) << "the stale text goes only when the array is assigned";
    // The packet is released before the variable it refers to is freed.
    ot_release_refpak(ctx(), packet);
    rtDataFree(ctx(), &variable);
  }
  // Not two arguments: the call fails without a result.
  OT_DATA_NODE one = text("userData");
  ot_set_arglist(ctx(), &one, nullptr);
  // The count is checked before an argument is read, so this returns -1 without touching the list.
  EXPECT_EQ(KVSSLSP_GetGlobalProperty(ctx(), 1), -1);
}

TEST_F(SslObjectsTest, OnlyLiveRecordsAreFoundByTheirUserDataText) {
  DKV_SslCallbackImpl* record = dkv_sslcb_new_record(ctx(), assembly_.classes.at("u_yes"), "u_yes");
  ASSERT_NE(record, nullptr);
  char own[32];
  // The same format as set_property writes: the prefix and the address as at least eight
  // hexadecimal digits, padded with zeros. A record at 0x1a2b3c would give "KV70SSLCB:001a2b3c".
  snprintf(own, sizeof own, "KV70SSLCB:%8.8lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(record)));
  char other[32];
  // A well-formed text with the address of a local buffer. The lookup must reject it by its
  // absence from the set of records, before reading any tag through the pointer.
  snprintf(other, sizeof other, "KV70SSLCB:%8.8lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(own)));
  // "g" is no hexadecimal digit, so strtoul stops in front of it and the leftover character makes
  // the lookup fail.
  const std::string trailing = std::string(own) + "g";
  const struct {
    const char* what;
    const char* text;
    bool found;
  } cases[] = {{"the record's own text", own, true},
               {"another prefix", own + 1, false},
               {"no number", "KV70SSLCB:", false},
               {"not a hexadecimal number", "KV70SSLCB:zz", false},
               {"a number with more after it", trailing.c_str(), false},
               {"an address that is no record of this library", other, false},
               {"the destroy mark", "kvsslcbimpl::dtor", false},
               {"no text", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dkv_sslcb_find_record(c.text), c.found ? record : nullptr);
  }
  dkv_sslcb_free_record(record);
  // The text still holds the old address, but freeing took the record out of the set, so the
  // lookup ends without reading the freed memory.
  EXPECT_EQ(dkv_sslcb_find_record(own), nullptr) << "a destroyed record";
  dkv_sslcb_free_record(record);  // a second free finds nothing to free
}

// class_name has 41 bytes: 40 characters and the terminator fill it exactly, and a 41st character
// would overflow it. The class id 1 is arbitrary, as making a record does not check it.
TEST_F(SslObjectsTest, ClassNamesOfMoreThanFortyCharactersMakeNoRecord) {
  const std::string forty(40, 'n');
  DKV_SslCallbackImpl* record = dkv_sslcb_new_record(ctx(), 1, forty.c_str());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->class_name), forty);
  dkv_sslcb_free_record(record);
  EXPECT_EQ(dkv_sslcb_new_record(ctx(), 1, (forty + "n").c_str()), nullptr);
}

TEST_F(SslObjectsTest, TrustIsGrantedOnlyWhenTheScriptAnswersOne) {
  const struct {
    const char* what;
    const char* cls;
    int32_t trusted;
  } cases[] = {{"the script answers 1", "u_yes", 1},
               {"the script answers 2", "u_two", 0},
               {"the class's own answer -99", "u_plain", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DKV_SslCallbackImpl* record = dkv_sslcb_new_record(ctx(), assembly_.classes.at(c.cls), c.cls);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(dkv_sslcb_trust_verify(record, "peer", 4), c.trusted);
    // This also matters for the refused cases: it shows that the 0 came from the script's answer
    // and not from a failure to create the object, which gives 0 as well.
    EXPECT_NE(record->object, nullptr) << "the script object is made on first use";
    EXPECT_EQ(dkv_sslcb_trust_verify(record, "peer", 4), c.trusted) << "and kept";
    // Destroying first tries to mark "userData" at the provider. There is none here, but that
    // result is ignored, so the object and the record are still released and the answer is 0.
    EXPECT_EQ(dkv_sslcb_destroy(record), 0);
  }
  EXPECT_EQ(dkv_sslcb_trust_verify(nullptr, "peer", 4), 0) << "no record";
}

// The label, PIN and credential callbacks call the script's methods: a
// PIN the script answers (here its session information), none for a null
// answer, the class's own empty answers, nothing without a record.
TEST_F(SslObjectsTest, TheOtherCallbacksAnswerWhatTheScriptsMethodsReturn) {
  // u_two and u_plain both leave an empty PIN, and only the return value separates them: false for
  // the script's null, true for the class's own "".
  const struct {
    const char* cls;
    bool pin_answered;
    const char* pin;
  } cases[] = {{"u_yes", true, "peer:443"}, {"u_two", false, ""}, {"u_plain", true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    DKV_SslCallbackImpl* record = dkv_sslcb_new_record(ctx(), assembly_.classes.at(c.cls), c.cls);
    ASSERT_NE(record, nullptr);
    // The text set beforehand shows that the callback clears its output even when it has no
    // answer.
    std::string answer = "before";
    EXPECT_EQ(dkv_sslcb_pin(record, "peer:443", false, &answer), c.pin_answered);
    EXPECT_EQ(answer, c.pin);
    answer = "before";
    // None of the three classes overrides getcertificatelabel or getcredentialattribute, so the
    // expectations are the same for each of them.
    EXPECT_TRUE(dkv_sslcb_certificate_label(record, "peer:443", {"one", "two"}, &answer));
    EXPECT_EQ(answer, "") << "the class's own label answer";
    answer = "before";
    EXPECT_TRUE(dkv_sslcb_credential_attribute(record, "peer:443", "cn", {"a"}, &answer));
    EXPECT_EQ(answer, "");
    EXPECT_EQ(dkv_sslcb_destroy(record), 0);
  }
  std::string none = "before";
  // Without a record there is no context to build arguments in, so each callback must return
  // before using it, but after clearing the output.
  EXPECT_FALSE(dkv_sslcb_pin(nullptr, "peer", true, &none));
  EXPECT_EQ(none, "");
  EXPECT_FALSE(dkv_sslcb_certificate_label(nullptr, "peer", {}, &none));
  EXPECT_FALSE(dkv_sslcb_credential_attribute(nullptr, "peer", "cn", {}, &none));
}

}  // namespace
