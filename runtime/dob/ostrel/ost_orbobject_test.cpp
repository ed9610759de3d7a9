// The ORB script object against an omniORB server on loopback: init with
// the script's "-ORB" options, object reference texts made remote objects
// and turned back into texts that omniORB's catior reads, and what each
// operation answers before init or with texts that name no object.
#include <gtest/gtest.h>

#include <string>

#include "command_output.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obproto.h"
#include "core/api/obremotecreate.h"
#include "core/api/otvalue.h"
#include "kvsysclass.h"
#include "kvsysslots.h"
#include "omni_peer.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

constexpr const char* kProbe = KV_BIN_DIR "/omnipeer_probe";

// A driver whose functions call the ORB object's methods on their
// argument ao: each returns the method's result, round_trip the text
// object_to_string gives for the object string_to_object made.
const char* const kDriver =
    "class u_orbdrive : nonvisualobject\n"
    "  function long of_init(orb ao, string as)\n"
    "    push_local_var ao\n    push_local_var as\n"
    "    dotfunccall orb.23, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "  function long of_to_object(orb ao, string as)\n"
    "    local corbaobject lo\n"
    "    push_local_var ao\n    push_local_var as\n    push_local_var_rp lo\n"
    "    dotfunccall orb.24, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function long of_resolve(orb ao, string as)\n"
    "    local corbaobject lo\n"
    "    push_local_var ao\n    push_local_var as\n    push_local_var_rp lo\n"
    "    dotfunccall orb.26, 2, 0\n    pop_n_times 3\n    return 1, 0\n  end\n"
    "  function string of_round_trip(orb ao, string as)\n"
    "    local corbaobject lo\n"
    "    push_local_var ao\n    push_local_var as\n    push_local_var_rp lo\n"
    "    dotfunccall orb.24, 2, 0\n    pop_n_times 3\n    pop\n"
    "    push_local_var ao\n    push_local_var lo\n"
    "    dotfunccall orb.25, 1, 0\n    pop_n_times 2\n    return 1, 0\n  end\n"
    "endclass\n";

kvtest::OmniPeerProcess* g_probe = nullptr;

class OrbObjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_probe = new kvtest::OmniPeerProcess(kProbe, {}); }
  static void TearDownTestSuite() {
    delete g_probe;
    g_probe = nullptr;
  }
  void SetUp() override {
    if (!g_probe->started()) GTEST_SKIP() << "the omniORB probe (omnipeer_probe) is not built or did not start";
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
    // The session's local session is made here, by the object manager the
    // test runs, not by the runtime library's copy that unloads first.
    ASSERT_NE(ob_get_local_session(ctx()), nullptr);
    std::string error;
    assembly_ = pasm_assemble(ctx(), "group \"" + scratch_.file("orb.kvl") + "\" \"u_orbdrive.udo\"\n" + kDriver, &error);
    ASSERT_TRUE(assembly_.ok) << error;
    driver_ = ob_create_obinst(ctx(), OB_HNDL(assembly_.group_id, assembly_.classes.at("u_orbdrive")));
    ASSERT_NE(driver_, nullptr);
    orb_ = ob_create_obinst(ctx(), OB_HNDL(ctx()->system_group_id, KV_SYSCLASS_OSTRELORB));
    ASSERT_NE(orb_, nullptr);
    ASSERT_NE(ob_get_ulong_field(ctx(), orb_, KV_SYSFIELD_ORB_HANDLE), 0u) << "the create event made the ORB object";
  }
  void TearDown() override {
    if (orb_) ob_destroy_obinst(ctx(), orb_);
    if (driver_) ob_destroy_obinst(ctx(), driver_);
  }
  obThis* ctx() { return session_.ctx(); }
  std::string probe_address() const { return "127.0.0.1:" + std::to_string(g_probe->port()); }

  // The driver's function on the ORB object and a text (null: a NULL
  // string); its result item.
  OT_DATA_NODE run(const std::string& name, const char* text) {
    const obtest::AsmRoutine* r = assembly_.find("u_orbdrive." + name);
    EXPECT_NE(r, nullptr) << name;
    if (!r) return {};
    const uint32_t slot =
        ob_get_vtable_id_from_proto_id(ctx(), OB_HNDL(assembly_.group_id, assembly_.classes.at("u_orbdrive")), r->proto);
    OT_DATA_NODE args[2] = {
        {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(orb_)), 0x0500,
         static_cast<uint16_t>(KV_SYSCLASS_OSTRELORB | 0xC000)},
        text ? OT_DATA_NODE{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx(), text))), 0x0D00,
                            OT_STRING}
             : OT_DATA_NODE{0, 0x0D01, OT_STRING}};
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(driver_, nullptr, slot, 2, args, &result), OB_S_OK) << name;
    return result;
  }
  // A long result: its value, or "null".
  std::string number(const std::string& name, const char* text) {
    OT_DATA_NODE r = run(name, text);
    const std::string out = (r.flags & OT_FLAG_NULL) ? "null" : std::to_string(static_cast<int32_t>(r.value));
    ot_free_out_node(ctx(), &r);
    return out;
  }
  std::string string_of(const std::string& name, const char* text) {
    OT_DATA_NODE r = run(name, text);
    const char* value = (r.flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx(), &r));
    const std::string out = value ? value : "(null)";
    ot_free_out_node(ctx(), &r);
    return out;
  }

  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Assembly assembly_;
  OB_OBJECT* driver_ = nullptr;
  OB_OBJECT* orb_ = nullptr;
};

TEST_F(OrbObjectTest, StringToObjectBeforeInitAnswersMinusOne) {
  EXPECT_EQ(number("of_to_object", ("corbaloc:iiop:" + probe_address() + "/probe").c_str()), "-1");
  EXPECT_EQ(number("of_resolve", "Probe"), "-1");
  EXPECT_EQ(number("of_to_object", nullptr), "null");
}

TEST_F(OrbObjectTest, InitTakesTheOrbOptionPairsOfItsText) {
  const std::string probe = "corbaloc:iiop:" + probe_address() + "/probe";
  const struct {
    const char* what;
    std::string options;
    std::string init;      // init's result
    std::string resolved;  // string_to_object's result for the name "Probe" afterwards
  } cases[] = {
      {"an ORB option and another: the ORB's names the probe", "ORBInitRef='Probe=" + probe + "', Trace=1", "0", "0"},
      {"the option's name without regard to case", "orbInitRef='Probe=" + probe + "'", "0", "0"},
      {"an option that is not the ORB's is not handed on", "InitRef='Probe=" + probe + "'", "0", "-6"},
      {"an empty text: no entries", "", "0", "-6"},
      {"a value the ORB refuses", "ORBgiopMaxMsgSize=12", "-1", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(number("of_init", c.options.c_str()), c.init);
    EXPECT_EQ(number("of_to_object", "Probe"), c.resolved);
    // resolve_initial_references takes the name as an object text.
    EXPECT_EQ(number("of_resolve", "Probe"), c.resolved);
  }
  EXPECT_EQ(number("of_init", nullptr), "null");
}

TEST_F(OrbObjectTest, ObjectTextsTravelBothWaysAndCatiorReadsThem) {
  ASSERT_EQ(number("of_init", ""), "0");
  // The probe's own IOR, a corbaloc and a URL name the same object.
  for (const std::string& text : {g_probe->first_line(), "corbaloc:iiop:" + probe_address() + "/probe"}) {
    SCOPED_TRACE(text);
    const std::string ior = string_of("of_round_trip", text.c_str());
    ASSERT_EQ(ior.rfind("IOR:", 0), 0u) << ior;
    const std::string read = kvtest::CommandOutput("catior '" + ior + "' 2>&1");
    EXPECT_NE(read.find("127.0.0.1"), std::string::npos) << read;
    EXPECT_NE(read.find(std::to_string(g_probe->port())), std::string::npos) << read;
  }
  const struct {
    const char* what;
    const char* text;
    const char* result;
  } refused[] = {{"no reference text", "nonsense", "-6"}, {"an IOR of no bytes", "IOR:", "-6"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(number("of_to_object", c.text), c.result);
    // No object: the text is empty.
    EXPECT_EQ(string_of("of_round_trip", c.text), "");
  }
}

}  // namespace
