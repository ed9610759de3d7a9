// The application-server client against an omniORB session manager on
// loopback: what a connect needs and refuses, the location forms, the ORB's
// code set, component names for create and lookup, the proxies and the ORB
// session's door for marshalled calls, and remote errors without a script.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/obcall.h"
#include "core/api/obglbsym.h"
#include "core/api/obinst.h"
#include "core/api/obproto.h"
#include "core/api/obmgr.h"
#include "core/api/otvalue.h"
#include "kvsysclass.h"
#include "core/api/obremotecreate.h"
#include "core/api/obreqqueue.h"
#include "core/api/rtvmstate.h"
#include "error_event_class.h"
#include "dob/ost/ost_test_server.h"
#include "omni_peer.h"
#include "ostrel_local.h"
#include "ostrel_test_connect.h"
#include "runtime_group.h"
#include "scoped_env.h"

namespace {

constexpr const char* kPeer = KV_BIN_DIR "/omnipeer_sessionmgr";
// The operations under test answer int32_t, so the code is held in the same type and the
// comparisons are between equal types.
constexpr int32_t kFail = DKV_E_FAIL;


// Reads the whole file into one string. A file that cannot be opened gives an empty text rather
// than an error, so a check that something is absent proves nothing unless another check has found
// expected text in the same file.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The proxy's object reference.
OstObjectRef* ref_of(OB_OBJECT* proxy) {
  // The proxy's word is the reference's pointer value kept in 32 bits, widened again through
  // uintptr_t. No reference is added here: the tests do not delete what they get, and they use it
  // before they destroy the proxy.
  uint32_t word = 0;
  return ob_remote_object_word(proxy, &word) == 0 ? reinterpret_cast<OstObjectRef*>(static_cast<uintptr_t>(word))
                                                  : nullptr;
}

// A text answer of the object's operation without arguments, through the
// ORB client directly; "" when it fails.
std::string ask_text(OstObjectRef* target, const char* operation) {
  OstStatus st{};
  // Argument count 0 goes with operations that take nothing. Once the stream exists, each path
  // below reaches its release, whether the call or the reading fails.
  OstStream* s = new_OstStream(&st, target, 0, operation);
  if (!s) return "";
  std::string answer;
  if (s->ops->invoke(s) == 0) {
    char* text = nullptr;
    uint32_t length = 0;
    // The answer is copied by its length, before the ORB's buffer is freed, so the returned string
    // owns its bytes.
    if (s->ops->read_string(s, &text, &length) == 0 && text) answer.assign(text, length);
    OstMemory__free(text, 1);
  }
  s->ops->release(s);
  return answer;
}

// The omniORB session manager in a child process: users clerk (password
// "secret") and guest (no password); components of applications "shop" and
// "other".
class SessionManagerPeer : public kvtest::OmniPeerProcess {
 public:
  // The component list drives the failure cases as well. "shop/n_ghost" exists on the server but
  // has no class in the test's library, and "shop/nil" is the one whose factory answers nil. A
  // name that is not listed here, such as "shop/n_none", fails at the lookup.
  SessionManagerPeer()
      : OmniPeerProcess(kPeer, {"--user", "clerk:secret", "--user", "guest:", "--component", "shop/n_order",
                                "--component", "shop/n_ghost", "--component", "shop/nil", "--component",
                                "other/n_order"}) {}
  // The program prints "ready" as its first line. Anything else, including no output because the
  // program was not built, makes SetUp skip the tests instead of failing them.
  bool ready() const { return first_line() == "ready"; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
};

// One process serves the whole suite, so its state carries over from test to test. Tests therefore
// compare the serial numbers it hands out with each other and not with fixed values.
SessionManagerPeer* g_peer = nullptr;

class OstrelTest : public ::testing::Test {
 protected:
  // The log file is named once, before any test touches the ORB, and all tests of the suite write
  // to the same file.
  static void SetUpTestSuite() {
    g_peer = new SessionManagerPeer;
    log_ = obtest::program_dir() + "/orb.log";
    OstStatus st{};
    OstORB_initLogFile(&st, log_.c_str());
  }
  static void TearDownTestSuite() {
    delete g_peer;
    g_peer = nullptr;
  }
  void SetUp() override {
    // GTEST_SKIP leaves SetUp here and the test body does not run, but TearDown still does, with
    // connection_ and connect_ null.
    if (!g_peer->ready()) GTEST_SKIP() << "the omniORB session manager (omnipeer_sessionmgr) is not built or did not start";
    ASSERT_TRUE(session_.opened());
    ASSERT_TRUE(session_.from_program());
    rt_vm_state(ctx())->error_no_box = 1;
    std::string error;
    // The bodies only return "" or 0. A test that gets "shop/n_order" or 42 from one of these
    // functions therefore knows that the answer came from the server and not from a local run of
    // the script. The declarations matter all the same: they give the proxy its slots and its
    // argument and result types.
    const obtest::Assembly a = pasm_assemble(ctx(),
                                             "group \"" + obtest::program_dir() +
                                                 "/ostrel.kvl\" \"n_order.udo\"\n"
                                                 "class n_order : nonvisualobject\n"
                                                 "  function string component_name()\n"
                                                 "    push_const_string \"\"\n    return 1, 0\n  end\n"
                                                 "  function long serial()\n"
                                                 "    push_const_long 0\n    return 1, 0\n  end\n"
                                                 "  function long of_add(long al_a, long al_b)\n"
                                                 "    push_const_long 0\n    return 1, 0\n  end\n"
                                                 "  function long of_fail()\n"
                                                 "    push_const_long 0\n    return 1, 0\n  end\n"
                                                 "endclass\n",
                                             &error);
    ASSERT_TRUE(a.ok) << error;
    const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("n_order"));
    // The routine names in the assembly are qualified, as in "n_order.of_add", while the map is
    // keyed by the bare name. A misspelt key in a test would make operator[] insert slot 0
    // silently, so keys must match this list.
    for (const char* routine : {"component_name", "serial", "of_add", "of_fail"})
      slots_[routine] = ob_get_vtable_id_from_proto_id(ctx(), cls, a.routines.at(std::string("n_order.") + routine).proto);
    // The proxies' class is found over the session's libraries.
    ASSERT_NE(ob_add_glbsym_class(ctx(), a.group, "n_order", OB_GLB_DECL, 0, a.group_id, a.classes.at("n_order"),
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    // The group goes to disk before the library list names its file. The 1 expected from
    // ob_set_liblist matches the one library passed.
    ASSERT_EQ(pasm_write_library(ctx(), a.group_id), 0);
    const char* libraries[] = {a.library.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx(), libraries, 1), 1);
    // The test takes a reference of its own on the connect object and another on the connection,
    // so both stay valid through the test body whatever the client releases.
    connect_ = new TestConnect;
    connect_->AddRef();
    // The two null arguments are the script connection object and the ORB object whose error
    // events could handle a remote error. Without them a remote error becomes a runtime error
    // directly; the error event test passes real objects here.
    connection_ = ostconn_new(local(), connect_, nullptr, nullptr);
    ASSERT_NE(connection_, nullptr);
    connection_->AddRef();
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the connection ends while the runtime
    // session it was made over still exists.
    end_test_connection(connection_, connect_);
  }
  obThis* ctx() { return session_.ctx(); }
  OB_LOCAL_SESSION* local() { return ob_get_local_session(ctx()); }
  void set(const char* name, const char* value) { connect_->SetProperty(name, value); }
  // The properties of a connect by clerk to the peer's session manager.
  void clerk(const char* location = nullptr) {
    set("__DriverName", "Ostrel");
    set("__UserId", "clerk");
    set("__Password", "secret");
    set("__Location", location ? location : g_peer->address().c_str());
    set("__ApplicationName", "shop");
  }
  // The connect object may have no error text yet. The null is turned into "" because building a
  // std::string from a null pointer is undefined.
  std::string error_text() { return connect_->GetErrorText() ? connect_->GetErrorText() : ""; }
  // A proxy that goes lets go of its reference (a release the server is
  // not asked about) and leaves the ORB session.
  void destroy(OB_OBJECT* proxy) { EXPECT_EQ(proxy->destroy(1, 1), 0); }

  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  TestConnect* connect_ = nullptr;
  OST_CONNECTION* connection_ = nullptr;
  // Static because SetUpTestSuite, which has no fixture object, sets it; the tests read it later.
  static inline std::string log_;
  std::map<std::string, uint16_t> slots_;  // the virtual-table slots of n_order's functions
};

// Each case has exactly one thing wrong, so the property named in the error text shows which check
// refused it. The location points at port 1, but none of these connects is meant to get as far as
// using it.
TEST_F(OstrelTest, ConnectNeedsTheDriverTheUserAndTheLocation) {
  const struct {
    const char* what;
    const char* driver;
    const char* user;
    const char* location;
    const char* missing;
  } cases[] = {
      {"the DKV driver name the connect object also routes here", "Ostrel_DKV", "clerk", "127.0.0.1:1", "DriverName"},
      {"no driver name", nullptr, "clerk", "127.0.0.1:1", "DriverName"},
      {"no user id, before any ORB work", "Ostrel", nullptr, "127.0.0.1:1", "UserId"},
      {"no location", "Ostrel", "clerk", nullptr, "Location"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh connect object for each case: properties set on a shared one would carry over and
    // hide the property that is meant to be missing.
    TestConnect* connect = new TestConnect;
    connect->AddRef();
    if (c.driver) connect->SetProperty("__DriverName", c.driver);
    if (c.user) connect->SetProperty("__UserId", c.user);
    if (c.location) connect->SetProperty("__Location", c.location);
    OST_CONNECTION* conn = ostconn_new(local(), connect, nullptr, nullptr);
    conn->AddRef();
    // Connect itself answers only the general failure. The precise reason, DKV_E_PROPERTY_MISSING
    // with the property's name, is left on the connect object, so both places are checked.
    EXPECT_EQ(conn->Connect(), kFail);
    EXPECT_EQ(connect->GetErrorCode(), DKV_E_PROPERTY_MISSING);
    EXPECT_NE(std::string(connect->GetErrorText()).find(c.missing), std::string::npos) << connect->GetErrorText();
    EXPECT_EQ(conn->IsConnected(), 0);
    // A refused connect must leave no ORB session behind, as the property checks come before one
    // is kept.
    EXPECT_EQ(conn->orb, nullptr);
    conn->Release();
    connect->Release();
  }
}

TEST_F(OstrelTest, ConnectsWithEachLocationForm) {
  // The manager's stringified reference, as a script may give it.
  OstStatus st{};
  OstORB* orb = default_OstORB(&st);
  OstObjectRef* manager = OstORB_string_to_object(&st, orb, ("iiop://" + g_peer->address()).c_str());
  ASSERT_NE(manager, nullptr);
  char* ior = OstORB_object_to_string(&st, orb, manager);
  ASSERT_NE(ior, nullptr);
  // Copied before the ORB's buffer is freed. The reference itself is deleted too, since the cases
  // below need only its text.
  const std::string ior_text = ior;
  OstMemory__free(ior, 1);
  delete_OstObjectRef(&st, manager);
  std::string lower = ior_text;
  lower.replace(0, 4, "ior:");

  const std::string host_port = g_peer->address();
  const struct {
    const char* what;
    // The text given to the client, and next to it the text the connection must hold afterwards.
    // The second is checked for failed connects too, because the location is kept even when nobody
    // answers there.
    std::string location;
    std::string used;
    int32_t result;
  } cases[] = {
      {"host and port", host_port, "iiop://" + host_port, 0},
      {"a URL", "iiop://" + host_port, "iiop://" + host_port, 0},
      {"a stringified reference", ior_text, ior_text, 0},
      {"a reference with the prefix in lower case", lower, "iiop://" + lower, DKV_E_NOT_CONNECTED},
      {"no session manager there", "127.0.0.1:1", "iiop://127.0.0.1:1", DKV_E_NOT_CONNECTED},
      {"a location longer than 255 bytes is kept whole", "127.0.0.1:1/" + std::string(300, 'k'),
       "iiop://127.0.0.1:1/" + std::string(300, 'k'), DKV_E_NOT_CONNECTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clerk(c.location.c_str());
    EXPECT_EQ(connection_->Connect(), c.result);
    // Stops the test on a null location, which the std::string in the next check could not be
    // built from.
    ASSERT_NE(connection_->location, nullptr);
    EXPECT_EQ(std::string(connection_->location), c.used);
    EXPECT_EQ(connection_->IsConnected(), c.result == 0 ? 1 : 0);
    EXPECT_EQ(connect_->GetErrorCode(), c.result);
    if (c.result == 0) {
      EXPECT_EQ(connection_->Disconnect(), 0);
    }
  }
}

// The first two cases show that the driver name is matched without regard to case and that an
// unset password counts as an empty one, which is what guest has. The other two reach the session
// manager and are refused there, so they end as DKV_E_NOT_CONNECTED and not as a missing property.
TEST_F(OstrelTest, TheUserAndPasswordAreTheSessionManagers) {
  const struct {
    const char* what;
    const char* driver;
    const char* user;
    const char* password;
    int32_t result;
  } cases[] = {
      {"a driver name in lower case", "ostrel", "clerk", "secret", 0},
      {"no password: an empty one", "Ostrel", "guest", nullptr, 0},
      {"an empty user id is sent as it is", "Ostrel", "", "", DKV_E_NOT_CONNECTED},
      {"a wrong password", "Ostrel", "clerk", "guess", DKV_E_NOT_CONNECTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestConnect* connect = new TestConnect;
    connect->AddRef();
    connect->SetProperty("__DriverName", c.driver);
    connect->SetProperty("__UserId", c.user);
    // A null password leaves the property unset, which is a different case from setting it to an
    // empty text.
    if (c.password) connect->SetProperty("__Password", c.password);
    connect->SetProperty("__Location", g_peer->address().c_str());
    OST_CONNECTION* conn = ostconn_new(local(), connect, nullptr, nullptr);
    conn->AddRef();
    EXPECT_EQ(conn->Connect(), c.result);
    EXPECT_EQ(connect->GetErrorCode(), c.result);
    EXPECT_EQ(conn->IsConnected(), c.result == 0 ? 1 : 0);
    // Comes after the checks because, for a connect that failed, Disconnect answers
    // DKV_E_NOT_CONNECTED itself and writes that code to the connect object. Its result is of no
    // interest here.
    conn->Disconnect();
    conn->Release();
    connect->Release();
  }
  EXPECT_NE(read_file(log_).find("SessionManager::Manager::createSession -- unknown user exception "
                                 "'IDL:SessionManager/Refused:1.0'"),
            std::string::npos)
      << "a refusal is logged with its repository identifier";
  // The check above has already found the refusal in the same file, so the log was readable and a
  // missing "guess" means something. That word is the password of the refused case only.
  EXPECT_EQ(read_file(log_).find("guess"), std::string::npos) << "the password is never logged";
}

TEST_F(OstrelTest, ASecondConnectOnlyClearsTheErrorAndDisconnectNeedsASession) {
  clerk();
  ASSERT_EQ(connection_->Connect(), 0);
  OST_ORB_SESSION* orb = connection_->orb;
  // Plants an error on the connected object, so that the 0 read after the second Connect shows a
  // clearing and not merely a code that was never set.
  connection_->SetError(kFail);
  EXPECT_EQ(connection_->Connect(), 0);
  EXPECT_EQ(connect_->GetErrorCode(), 0);
  // The same pointer as before: the second Connect neither replaced the ORB session nor opened
  // another.
  EXPECT_EQ(connection_->orb, orb);
  EXPECT_EQ(connection_->Disconnect(), 0);
  EXPECT_EQ(connection_->orb, nullptr);
  EXPECT_EQ(connection_->IsConnected(), 0);
  // The first Disconnect dropped the session, so the second has nothing to end. It answers the
  // error and also records it on the connect object.
  EXPECT_EQ(connection_->Disconnect(), DKV_E_NOT_CONNECTED);
  EXPECT_EQ(connect_->GetErrorCode(), DKV_E_NOT_CONNECTED);
}

// A property whose name begins with ORB becomes two arguments, the name with a leading "-" and the
// value. In the third case the name is recognised as a code set in spite of its spelling, yet is
// passed on as written: "-ORBcodeset" "utf8", with no "sjis" pair after it.
TEST_F(OstrelTest, TheOrbGetsTheServersCodeSetUnlessOneIsNamed) {
  const struct {
    const char* what;
    const char* property;
    const char* value;
    const char* environment;
    std::vector<std::string> arguments;
  } cases[] = {
      {"no options", nullptr, nullptr, nullptr, {"-ORBCodeSet", "sjis"}},
      {"other options", "ORBgiopMaxMsgSize", "65536", nullptr,
       {"-ORBgiopMaxMsgSize", "65536", "-ORBCodeSet", "sjis"}},
      {"a code set of the connection's, any case", "ORBcodeset", "utf8", nullptr, {"-ORBcodeset", "utf8"}},
      {"a code set of the environment", nullptr, nullptr, "utf8", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestConnect* connect = new TestConnect;
    connect->AddRef();
    if (c.property) connect->SetProperty(c.property, c.value);
    OST_CONNECTION* conn = ostconn_new(local(), connect, nullptr, nullptr);
    conn->AddRef();
    {
      // The variable is read while the arguments are built, so the block needs to cover just this
      // call. Leaving the block ends the setting before the next case.
      ScopedEnv env("OST_CODESET", c.environment);
      EXPECT_EQ(ostorb_arguments(conn), c.arguments);
    }
    conn->Release();
    connect->Release();
  }
}

// Without a proxy class the application is put in front of whatever name is given: "n_order"
// becomes "shop/n_order", but "other/n_order" becomes "shop/other/n_order", which the server does
// not have. With a proxy class the name is used as the full component name and the class comes
// from the second argument. For "n_ghost" the server does have the component, and it is the local
// class that is missing.
TEST_F(OstrelTest, CreateInstanceNamesTheComponentAndMakesAProxy) {
  const struct {
    const char* what;
    const char* class_name;
    const char* proxy_class;
    const char* component;  // the instance's name, or null for a failure
  } cases[] = {
      {"the application's component of the class", "n_order", nullptr, "shop/n_order"},
      {"a full name with a proxy class", "other/n_order", "n_order", "other/n_order"},
      {"a full name without a proxy class gets the application too", "other/n_order", nullptr, nullptr},
      {"the factory answers nil", "nil", nullptr, nullptr},
      {"no component of that name", "n_none", nullptr, nullptr},
      {"a class the session does not know", "n_ghost", nullptr, nullptr},
  };
  clerk();
  ASSERT_EQ(connection_->Connect(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a value that is neither null nor a real object, so a null afterwards proves that
    // the failing call wrote it.
    OB_OBJECT* proxy = reinterpret_cast<OB_OBJECT*>(1);
    const int32_t status = connection_->CreateInstance(c.class_name, c.proxy_class, &proxy, 0);
    if (!c.component) {
      // The status only has to be negative, as the cases fail at different steps. The code on the
      // connect object is the same for all of them.
      EXPECT_LT(status, 0);
      EXPECT_EQ(proxy, nullptr);
      EXPECT_EQ(connect_->GetErrorCode(), DKV_E_CANNOT_CREATE);
      EXPECT_NE(error_text().find(c.class_name), std::string::npos) << error_text();
      continue;
    }
    ASSERT_EQ(status, 0);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(connect_->GetErrorCode(), 0);
    // Asked of the server's object directly and not through the proxy, so the answer shows which
    // component was really made. The proxy's class alone could not tell "shop/n_order" from
    // "other/n_order".
    EXPECT_EQ(ask_text(ref_of(proxy), "component_name__S"), c.component);
    EXPECT_EQ(connection_->orb->proxies.count, 1u);
    destroy(proxy);
    EXPECT_EQ(connection_->orb->proxies.count, 0u) << "the proxy unregisters when it goes";
  }
}

// Only the class name doubles as the component name, and only when no component is given:
// "n_orderHome" is cut to "n_order" and looked up as "shop/n_order". The name "ome" is too short
// to hold the ending, stays whole and finds no component.
TEST_F(OstrelTest, LookupFindsTheHomeAndCutsItsEnding) {
  const struct {
    const char* what;
    const char* component;
    const char* class_name;
    const char* left;  // the class name text afterwards
    bool found;
  } cases[] = {
      {"no component name: Home cut in place", nullptr, "n_orderHome", "n_order", true},
      {"any case", nullptr, "n_orderHOME", "n_order", true},
      {"a component name of the application", "n_order", "n_order", "n_order", true},
      {"a full component name", "other/n_order", "n_order", "n_order", true},
      {"a name shorter than four characters is never cut", nullptr, "ome", "ome", false},
      {"a component name keeps the class name whole", "n_none", "n_orderhome", "n_orderhome", false},
  };
  clerk();
  ASSERT_EQ(connection_->Connect(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lookup shortens the caller's text in place, so it needs a writable copy; a string literal
    // must not be passed. The longest name of the table has 11 characters and fits easily.
    char name[64];
    strcpy(name, c.class_name);
    OB_OBJECT* proxy = nullptr;
    const int32_t status = connection_->Lookup(c.component, name, 0, &proxy);
    // Checked before the found and not-found cases part, because the text must be right in both.
    EXPECT_STREQ(name, c.left);
    if (!c.found) {
      EXPECT_EQ(status, kFail);
      EXPECT_EQ(proxy, nullptr);
      EXPECT_EQ(connect_->GetErrorCode(), DKV_E_CANNOT_CREATE);
      continue;
    }
    ASSERT_EQ(status, 0);
    ASSERT_NE(proxy, nullptr);
    const char* cls = nullptr;
    proxy->get_class_name(&cls);
    EXPECT_STREQ(cls, "n_order");
    // The proxy stands for the component's factory: create makes instances.
    OstStatus st{};
    OstObjectRef* factory = ref_of(proxy);
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(OstObjectRef_isa(&st, factory, OST_FACTORY_ID));
    destroy(proxy);
  }
}

TEST_F(OstrelTest, CreateAndLookupNeedASessionAndTheApplication) {
  // A value that is no object, used to tell two kinds of failure apart. Without a session, or
  // without the application name, the out pointer is left as it was; a create that fails later, at
  // the server or the class, sets it to null.
  OB_OBJECT* untouched = reinterpret_cast<OB_OBJECT*>(1);
  char name[] = "n_orderhome";
  EXPECT_EQ(connection_->CreateInstance("n_order", nullptr, &untouched, 0), DKV_E_NOT_CONNECTED);
  EXPECT_EQ(connection_->Lookup(nullptr, name, 0, &untouched), DKV_E_NOT_CONNECTED);
  EXPECT_EQ(untouched, reinterpret_cast<OB_OBJECT*>(1));
  // The connection is checked before the ending is cut, so a refused lookup leaves the caller's
  // text alone.
  EXPECT_STREQ(name, "n_orderhome");

  clerk();
  // Takes away the application name that clerk() has just set. Connecting does not need it; the
  // create does, because it has to build "app/name" from it.
  connect_->properties.SetString("__ApplicationName", nullptr);
  ASSERT_EQ(connection_->Connect(), 0);
  EXPECT_EQ(connection_->CreateInstance("n_order", nullptr, &untouched, 0), kFail);
  EXPECT_EQ(connect_->GetErrorCode(), DKV_E_PROPERTY_MISSING);
  EXPECT_NE(error_text().find("ApplicationName"), std::string::npos) << error_text();
  EXPECT_EQ(untouched, reinterpret_cast<OB_OBJECT*>(1));
  // A full name needs no application.
  OB_OBJECT* proxy = nullptr;
  ASSERT_EQ(connection_->CreateInstance("shop/n_order", "n_order", &proxy, 0), 0);
  destroy(proxy);
}

TEST_F(OstrelTest, TheOrbSessionIsTheProxiesSession) {
  clerk();
  ASSERT_EQ(connection_->Connect(), 0);
  OST_ORB_SESSION* orb = connection_->orb;
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(orb->QueryInterface(OB_IID_SESSION, &out), 0);
  // Compared with the base class pointer, since the session may have several bases and the address
  // of one need not be the address of the whole object.
  EXPECT_EQ(out, static_cast<OB_SESSION*>(orb));
  EXPECT_EQ(orb->QueryInterface(OST_IID_ORB_CALL, &out), DKV_E_NOINTERFACE);
  // The refusal overwrote the pointer left by the query before it, so a caller that ignores the
  // status finds null and not a stale interface.
  EXPECT_EQ(out, nullptr);
  OST_CONNECTION* c = nullptr;
  EXPECT_EQ(orb->GetConnection(&c), 0);
  EXPECT_EQ(c, connection_);
  SMI_TRACE* trace = nullptr;
  EXPECT_EQ(orb->GetTrace(&trace), 0);
  EXPECT_EQ(trace, connection_->trace);

  OB_OBJECT* first = nullptr;
  OB_OBJECT* second = nullptr;
  // Goes through the connection, so "n_order" gets the application put in front just as in the
  // direct call below, and both proxies register in the same list.
  ASSERT_EQ(orb->CreateObject("n_order", &first), 0) << "the connection's CreateInstance";
  ASSERT_EQ(connection_->CreateInstance("n_order", nullptr, &second, 0), 0);
  EXPECT_EQ(orb->proxies.count, 2u);
  // No object lives at address 8. The call passes because the pointer is only compared with the
  // registered ones and not followed.
  EXPECT_EQ(orb->UnregisterObject(reinterpret_cast<OB_OBJECT*>(8)), 0) << "a stranger changes nothing";
  EXPECT_EQ(orb->proxies.count, 2u);
  // The request factory is the proxies' road, closed while the session
  // destroys them.
  EXPECT_EQ(orb->QueryInterface(OB_IID_CALL_FACTORY, &out), 0);
  ASSERT_NE(out, nullptr);
  // The query handed out a new reference to the factory, which the test has to give back.
  static_cast<OB_CALL_FACTORY*>(out)->Release();
  // Set by hand to stand for the time when the session is destroying its proxies, and set back
  // below because the test goes on using the session.
  orb->closing = 1;
  EXPECT_EQ(orb->QueryInterface(OB_IID_CALL_FACTORY, &out), DKV_E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  orb->closing = 0;
  // Disconnecting leaves the session to the proxies that still use it.
  EXPECT_EQ(connection_->Disconnect(), 0);
  EXPECT_EQ(orb->proxies.count, 2u);
  // The connection has let go of the session, so the proxies may be all that keeps it alive.
  // Without this reference it could end together with its last proxy, and reading the count
  // afterwards would touch freed memory.
  orb->AddRef();
  orb->DestroyProxies();
  EXPECT_EQ(orb->proxies.count, 0u);
  orb->Release();
}

// A marshalled call as a proxy hands it to the ORB session.
class TestCall final : public OB_REQUEST, public OST_ORB_CALL {
 public:
  // Identifiers are compared over their 16 bytes. The marshalled-call interface is answered here
  // with a reference of its own; anything else is left to OB_REQUEST.
  int32_t KVAPI QueryInterface(const void* iid, void** out) override {
    if (memcmp(iid, OST_IID_ORB_CALL, 16) != 0) return OB_REQUEST::QueryInterface(iid, out);
    AddRef();
    *out = static_cast<OST_ORB_CALL*>(this);
    return 0;
  }
  // The same query with the other pointer type. It forwards to the one above, so the answer does
  // not depend on which interface the caller holds.
  int32_t KVAPI QueryInterface(const uint8_t* iid, void** out) override { return QueryInterface(static_cast<const void*>(iid), out); }
  // References taken through either base are counted in OB_REQUEST's single counter. Separate
  // counts would let the object end while the other interface is still held.
  uint32_t KVAPI AddRef() override { return OB_REQUEST::AddRef(); }
  uint32_t KVAPI Release() override { return OB_REQUEST::Release(); }
  // A call without a stream answers a failure, and the out pointer is then null. That is the state
  // of the locally answered call in the test below.
  int32_t KVAPI GetStream(OstStream** out) override {
    *out = stream;
    return stream ? 0 : kFail;
  }
  // Hands out the member itself and not a copy, so what the ORB session writes into the record can
  // be read by the test after AddRequest.
  int32_t KVAPI GetRecord(OST_ORB_CALL_RECORD** out) override {
    *out = &record;
    return 0;
  }
  int32_t KVAPI Execute(obThis*) override { return 0; }
  int32_t KVAPI Abort(obThis*) override { return 0; }
  int32_t KVAPI Cancel(obThis*) override { return 0; }
  int KVAPI IsSynchronous() override { return 1; }
  int KVAPI IsLocal() override { return 0; }
  int KVAPI IsReply() override { return 0; }
  void KVAPI MarkObjects(obThis*) override {}

  // Not released by this class: the test that makes the stream also releases it, before it lets go
  // of the call.
  OstStream* stream = nullptr;
  OST_ORB_CALL_RECORD record{};
};

TEST_F(OstrelTest, ExecuteRequestSendsTheCallAndWakesTheCaller) {
  clerk();
  ASSERT_EQ(connection_->Connect(), 0);
  // The completion notices are delivered through this queue, so it has to exist before the first
  // request is added.
  ASSERT_EQ(ob_create_request_queue(ctx()), 0);
  OST_ORB_SESSION* orb = connection_->orb;
  OstObjectRef* factory = nullptr;
  ASSERT_EQ(ostsm_lookup_factory(orb, "shop/n_order", &factory), 0);
  // The server session serves as a target that can be made to raise: its "lookup" with the name
  // "shop/refuse" is answered by an exception.
  OstObjectRef* refusing = *orb->server_session;
  OstStatus st{};
  const struct {
    const char* what;
    OstObjectRef* target;
    const char* operation;
    uint32_t local;
    uint32_t reply;
    int32_t result;
    uint32_t done;
  } cases[] = {
      {"a call with a reply", factory, "create", 0, 1, 0, 1},
      {"a call answered locally", nullptr, nullptr, 1, 1, 0, 1},
      // The caller still wakes, and its request reads the exception.
      {"a call whose reply is an exception", refusing, "lookup", 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* call = new TestCall;
    call->OB_REQUEST::AddRef();
    call->record = {c.reply, 0, c.local};
    // The locally answered call has no target and so gets no stream. The session must answer it
    // from the record alone.
    if (c.target) call->stream = new_OstStream(&st, c.target, 0, c.operation);
    if (c.operation && strcmp(c.operation, "lookup") == 0) {
      const char* name = "shop/refuse";
      // "lookup" takes a component name, which has to be in the stream before the request is sent.
      // "create" has no arguments, so its stream goes out as it was made.
      call->stream->ops->write_string(call->stream, &name, nullptr);
    }
    // Announced before the request is added, because AddRequest completes the call and queues the
    // notice before it returns.
    ob_expect_reply(ctx(), call->GetSequenceNumber());
    // The result is 0 even when the reply is an exception, since the request was delivered. Only
    // the record's done tells the two apart: 1 for a normal reply, 0 for the exception.
    EXPECT_EQ(orb->AddRequest(call), c.result);
    EXPECT_EQ(call->record.done, c.done);
    ASSERT_TRUE(ctx()->request_queue->ReplyReady()) << "the completion notice is queued";
    OB_REQUEST* notice = nullptr;
    ASSERT_EQ(ctx()->request_queue->PopReply(&notice), 0);
    // The notice is matched to its call by the sequence number, which is how a waiting caller
    // recognises its own reply.
    EXPECT_EQ(notice->GetSequenceNumber(), call->GetSequenceNumber());
    notice->Release();
    // Only the first case gets here: the local call has no stream to read and the refused one is
    // not done. The object read is a new reference, and asking it for its name shows that a
    // working instance came back.
    if (c.done && call->stream) {
      OstObjectRef* made = nullptr;
      EXPECT_EQ(call->stream->ops->read_objref(call->stream, &made), 0);
      EXPECT_EQ(ask_text(made, "component_name__S"), "shop/n_order");
      delete_OstObjectRef(&st, made);
    }
    if (call->stream) call->stream->ops->release(call->stream);
    call->OB_REQUEST::Release();
  }
  delete_OstObjectRef(&st, factory);
  ob_release_request_queue(ctx());
}

// The runtime errors the session raised.
std::vector<std::pair<int, std::string>> g_raised;
// The text is copied because the record belongs to the caller, and a null text becomes "". The
// hook has no argument for data of its own, hence the global list.
void KVAPI note_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  g_raised.emplace_back(record->id, record->text ? record->text : "");
  *show = 0;
  *action = 1;
}

// While it lives, the session's runtime errors are noted in g_raised
// (emptied at the start) instead of being shown.
class NotedErrors {
 public:
  explicit NotedErrors(obThis* ctx) : ctx_(ctx) { set(note_error); }
  // Sets the hook to null and does not bring back an earlier one, so two of these must not overlap
  // on one session.
  ~NotedErrors() { set(nullptr); }
  // A copy's destructor would remove the hook while the first object still relies on it.
  NotedErrors(const NotedErrors&) = delete;
  NotedErrors& operator=(const NotedErrors&) = delete;

 private:
  void set(decltype(obThis::error_hook) hook) {
    // The bytes of the pointer are copied, which works whatever the alignment of the field.
    memcpy(&ctx_->error_hook, &hook, sizeof hook);
    // Runs from the destructor as well, so the noted errors have to be checked while the object is
    // still alive.
    g_raised.clear();
  }
  obThis* ctx_;
};

TEST_F(OstrelTest, ARemoteErrorWithoutAScriptIsARuntimeError) {
  NotedErrors noted(ctx());
  RT_ERROR_STRUCT error{};
  error.context = ctx();
  error.id = 20594;
  error.text = const_cast<char*>("CORBA_COMM_FAILURE");
  // Starts as a long that holds 7 and is not null, so the null flag seen later must come from the
  // call. The 9 in retry does the same for the 0 expected there.
  OT_DATA_NODE result{7, 0x1D00, OT_LONG};
  uint32_t retry = 9;
  ostconn_remote_error(connection_, &error, &retry, &result, 1);
  EXPECT_EQ(retry, 0u);
  EXPECT_TRUE(result.flags & OT_FLAG_NULL) << "the failed call's result is null";
  ASSERT_EQ(g_raised.size(), 1u);
  EXPECT_EQ(g_raised[0].first, 20594);
  EXPECT_EQ(g_raised[0].second, "CORBA_COMM_FAILURE");

  // Handled already (the flag passed as 0): nothing is raised.
  g_raised.clear();
  // With 0 the error counts as handled. The list was emptied just before, so it stays empty only
  // if nothing at all is raised.
  ostconn_remote_error(connection_, &error, &retry, &result, 0);
  EXPECT_TRUE(g_raised.empty());
}

// A class with the "error" event of a script connection object (seven
// arguments) or of the application server's ORB object (eight, with the
// window or menu name).
std::string error_class(const std::string& name, bool orb, uint32_t action) {
  // The ORB object's event has the window or menu name in third place, between the error text and
  // the object. The base class has to go with it: "ostrelorb" for the longer form, "connection"
  // for the other.
  return kvtest::error_event_class(name, orb ? "ostrelorb" : "connection",
                                   std::string("unsignedinteger errornumber, string errortext, ") +
                                       (orb ? "string errorwindowmenu, " : "") +
                                       "string errorobject, string errorscript, unsignedinteger errorline",
                                   action);
}

// Ignoring makes the result null, substituting puts the event's 5 in it, and retrying leaves the 7
// and sets retry to 1. Fail, an action such as 7 that is outside the range, and a missing script
// all raise the runtime error and leave the 7. When there is a connection object, the ORB object
// is not asked even if the former has no script: "o_ignore" beside "u_plain" changes nothing.
TEST_F(OstrelTest, TheScriptsErrorEventDecidesWhatARemoteErrorBecomes) {
  constexpr uint32_t kFailAction = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONFAIL;
  constexpr uint32_t kIgnore = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONIGNORE;
  constexpr uint32_t kRetry = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONRETRY;
  constexpr uint32_t kSubstitute = KV_SYSVAL_EXCEPTIONACTION_EXCEPTIONSUBSTITUTERETURNVALUE;
  const struct {
    const char* what;
    const char* instance;  // the script connection object's class, or null
    const char* target;    // the ORB object's class, or null
    bool raised;
    uint32_t retry;
    bool null_result;
    int32_t result;  // the long the result holds when it is not null
  } cases[] = {
      {"the connection's event ignores it", "u_ignore", nullptr, false, 0, true, 0},
      {"the connection's event asks for a retry", "u_retry", nullptr, false, 1, false, 7},
      {"the connection's event substitutes 5", "u_subst", nullptr, false, 0, false, 5},
      {"the connection's event leaves the action at fail", "u_fail", nullptr, true, 0, false, 7},
      {"an action outside 0 to 3 fails", "u_odd", nullptr, true, 0, false, 7},
      {"no script for the connection's event: the ORB object's is not tried", "u_plain", "o_ignore", true, 0,
       false, 7},
      {"the ORB object's event ignores it", nullptr, "o_ignore", false, 0, true, 0},
      {"the ORB object's event substitutes 5", nullptr, "o_subst", false, 0, false, 5},
  };
  std::string error;
  const obtest::Assembly a = pasm_assemble(
      ctx(),
      "group \"" + obtest::program_dir() + "/events.kvl\" \"u_ignore.udo\"\n" +
          error_class("u_ignore", false, kIgnore) + error_class("u_retry", false, kRetry) +
          error_class("u_subst", false, kSubstitute) + error_class("u_fail", false, kFailAction) +
          error_class("u_odd", false, 7) + "class u_plain : connection\nendclass\n" +
          error_class("o_ignore", true, kIgnore) + error_class("o_subst", true, kSubstitute),
      &error);
  ASSERT_TRUE(a.ok) << error;
  // The assembler records no source text: each event is marked as scripted,
  // as a compiled event with its source is.
  for (const auto& [name, routine] : a.routines) routine.routine->source_length = 1;
  NotedErrors noted(ctx());
  RT_ERROR_STRUCT remote{};
  remote.context = ctx();
  remote.id = 20593;
  remote.text = const_cast<char*>("IDL:Shop/OutOfStock:1.0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OB_OBJECT* instance = c.instance ? ob_create_obinst(ctx(), OB_HNDL(a.group_id, a.classes.at(c.instance))) : nullptr;
    OB_OBJECT* target = c.target ? ob_create_obinst(ctx(), OB_HNDL(a.group_id, a.classes.at(c.target))) : nullptr;
    // Each case gets its own connection, because the two objects whose events are asked are fixed
    // when it is made. The connect object is shared between the cases.
    OST_CONNECTION* conn = ostconn_new(local(), connect_, instance, target);
    conn->AddRef();
    g_raised.clear();
    // An error raised by an earlier case would leave the session stopped, and the event script of
    // this case has to be able to run.
    ctx()->stop = 0;
    OT_DATA_NODE result{7, 0x1D00, OT_LONG};
    uint32_t retry = 9;
    ostconn_remote_error(conn, &remote, &retry, &result, 1);
    EXPECT_EQ(g_raised.size(), c.raised ? 1u : 0u);
    // EXPECT_EQ does not end the test, so the list may be empty here and must not be indexed
    // without this check.
    if (c.raised && !g_raised.empty()) {
      EXPECT_EQ(g_raised[0].second, "IDL:Shop/OutOfStock:1.0");
    }
    EXPECT_EQ(retry, c.retry);
    EXPECT_EQ((result.flags & OT_FLAG_NULL) != 0, c.null_result);
    // The value means something only when the null flag is not set.
    if (!c.null_result) {
      EXPECT_EQ(static_cast<int32_t>(result.value), c.result);
    }
    ot_free_out_node(ctx(), &result);
    // A raised error stops the session's scripts: the objects end after.
    ctx()->stop = 0;
    conn->Release();
    if (target) ob_destroy_obinst(ctx(), target);
  }
}

TEST_F(OstrelTest, AnApplicationServerRequestAnswersItsOwnIdentifier) {
  // The maker belongs to the whole process. The previous one is kept and put back at the end, so
  // other tests get the handles they expect.
  const OB_APPSERVER_HANDLE_MAKER before = ob_set_appserver_handle_maker(ostrel_make_request);
  OB_OBJECT* object = ob_create_obinst(ctx(), OB_HNDL(ctx()->system_group_id, KV_SYSCLASS_NONVISUALOBJECT));
  ASSERT_NE(object, nullptr);
  const struct {
    const char* what;
    uint32_t kind;
    bool server;
  } cases[] = {{"the application server's kind", OB_HANDLE_KIND_APPSERVER, true},
               {"a plain request", OB_HANDLE_KIND_PLAIN, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OB_INSTANCE_HANDLE* request = nullptr;
    // The kind alone decides who builds the handle: the application server's kind goes to the
    // maker set above, and a plain one does not. The same object is used for both.
    ASSERT_EQ(local()->GetInstanceHandle(object, &request, c.kind), 0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetInstance(), object);
    void* out = reinterpret_cast<void*>(1);
    // Only the application server's request knows this identifier, and it answers with its own
    // address. Unlike the queries of the ORB session's factory, this one adds no reference, so the
    // answer must not be released.
    EXPECT_EQ(request->QueryInterface(OST_IID_SERVER_REQUEST, &out), c.server ? 0 : DKV_E_NOINTERFACE);
    EXPECT_EQ(out, c.server ? static_cast<void*>(request) : nullptr);
    EXPECT_EQ(request->QueryInterface(OB_IID_SESSION, &out), DKV_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(request->refs, 1u) << "the query took no reference";
    request->Release();
  }
  ob_destroy_obinst(ctx(), object);
  ob_set_appserver_handle_maker(before);
}

// A component served by the ORB client library in this process: of_add
// answers the sum of its two longs, of_fail raises a user exception.
struct Calc {
  std::vector<std::string> operations;
};
void serve_calc(void* data, const char* operation, OstStream* s) {
  // Recorded before the operation is looked at, so the size of the list counts every call that
  // reached this server, failing ones included.
  static_cast<Calc*>(data)->operations.push_back(operation);
  const std::string op = operation;
  // Compares the beginning only, because the name that arrives is longer than the script's:
  // "of_add" comes with "__" and more behind it.
  if (op.rfind("of_add", 0) == 0) {
    int32_t a = 0, b = 0;
    // The arguments are read in the order of the script's declaration. They must all be read
    // before end_request, which closes the request's side and lets the answer be written.
    s->ops->read_long(s, &a);
    s->ops->read_long(s, &b);
    s->ops->end_request(s);
    const int32_t sum = a + b;
    s->ops->write_long(s, &sum);
  } else {
    s->ops->end_request(s);
    // Marks what follows as an exception, whose first item is its repository identifier. Without
    // this call the string would be written as an ordinary result.
    s->ops->begin_user_exception(s);
    const char* id = "IDL:Shop/OutOfStock:1.0";
    s->ops->write_string(s, &id, nullptr);
  }
}

TEST_F(OstrelTest, AProxysCallsGoThroughTheOrbSession) {
  std::string error;
  const obtest::Assembly a = pasm_assemble(ctx(),
                                           "group \"" + obtest::program_dir() +
                                               "/calc.kvl\" \"n_calc.udo\"\n"
                                               "class n_calc : nonvisualobject\n"
                                               "  function long of_add(long al_a, long al_b)\n"
                                               "    push_const_long 0\n    return 1, 0\n  end\n"
                                               "  function long of_fail()\n"
                                               "    push_const_long 0\n    return 1, 0\n  end\n"
                                               "endclass\n",
                                           &error);
  ASSERT_TRUE(a.ok) << error;
  ASSERT_NE(ob_add_glbsym_class(ctx(), a.group, "n_calc", OB_GLB_DECL, 0, a.group_id, a.classes.at("n_calc"),
                                OB_SYS_USEROBJECT),
            OB_NO_INDEX);
  ASSERT_EQ(pasm_write_library(ctx(), a.group_id), 0);
  const char* libraries[] = {a.library.c_str()};
  // Replaces the list that SetUp set, so for the rest of this test the session finds n_calc and
  // not n_order.
  ASSERT_EQ(ob_set_liblist(ctx(), libraries, 1), 1);
  const OB_CLASS_HNDL cls = OB_HNDL(a.group_id, a.classes.at("n_calc"));
  const uint16_t add = ob_get_vtable_id_from_proto_id(ctx(), cls, a.routines.at("n_calc.of_add").proto);
  const uint16_t fail = ob_get_vtable_id_from_proto_id(ctx(), cls, a.routines.at("n_calc.of_fail").proto);

  // Declared before the server and so destroyed after it: the server keeps a pointer to it for as
  // long as it can be called.
  Calc calc;
  osttest::Server server;
  server.start("calc", "IDL:Shop/Calc:1.0", serve_calc, &calc);
  ASSERT_NE(server.ref(), nullptr);
  ASSERT_EQ(ob_create_request_queue(ctx()), 0);
  // Built directly over a connection that was never connected. Proxies need only an ORB session
  // and a reference, so this test does its calls without the session manager.
  OST_ORB_SESSION* orb = ostorb_new(connection_);
  ASSERT_NE(orb, nullptr);
  orb->AddRef();
  OstStatus st{};
  OB_OBJECT* proxy = nullptr;
  // The proxy takes the reference over, so it gets a duplicate and the server keeps its own.
  OstObjectRef* ref = OstObjectRef_dup(&st, server.ref());
  ASSERT_EQ(ostrel_make_proxy(local(), orb, ref, "n_calc", nullptr, &proxy), 0);

  OT_DATA_NODE args[2] = {{2, 0x1D00, OT_LONG}, {3, 0x1D00, OT_LONG}};
  OT_DATA_NODE result{};
  // The script's own body would give 0. The 5 is 2 + 3, added by serve_calc after both longs have
  // gone through the stream.
  EXPECT_EQ(proxy->invoke_static(nullptr, add, 2, args, &result), 0);
  EXPECT_EQ(result.type, OT_LONG);
  EXPECT_EQ(static_cast<int32_t>(result.value), 5);
  ASSERT_EQ(calc.operations.size(), 1u);
  EXPECT_EQ(calc.operations[0].rfind("of_add__", 0), 0u) << calc.operations[0];

  // The server's exception becomes the session's runtime error; the call's
  // result is null.
  {
    NotedErrors noted(ctx());
    OT_DATA_NODE failed{};
    // The failure is judged by the noted error and the null result; the status of the call is not
    // looked at.
    proxy->invoke_static(nullptr, fail, 0, nullptr, &failed);
    EXPECT_TRUE(failed.flags & OT_FLAG_NULL);
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_NE(g_raised[0].second.find("IDL:Shop/OutOfStock:1.0"), std::string::npos) << g_raised[0].second;
  }
  // The error raised above has stopped the session. The flag is cleared so that the rest of the
  // test can go on.
  ctx()->stop = 0;

  // A proxy that ends after a call named it and before the call is
  // marshalled (its reference gone with it) fails the call as one without a
  // stream; nothing reaches the server. The sanitizer build shows a touch
  // of the freed proxy or reference.
  {
    void* iface = nullptr;
    ASSERT_EQ(orb->QueryInterface(OB_IID_CALL_FACTORY, &iface), 0);
    auto* calls = static_cast<OB_CALL_FACTORY*>(iface);
    // The two kinds are prepared from different data, a routine with arguments and a field index,
    // so the missing target is tried on both ways.
    for (uint32_t kind : {OB_CALL_KIND_INVOKE, OB_CALL_KIND_GET_FIELD}) {
      OB_OBJECT* going = nullptr;
      ASSERT_EQ(ostrel_make_proxy(local(), orb, OstObjectRef_dup(&st, server.ref()), "n_calc", nullptr, &going), 0);
      uint32_t word = 0;
      // Read while the proxy is alive. The number is also its key in by_word, and it is all the
      // call keeps of its target, so the proxy's end does not wait for the call.
      ASSERT_EQ(ob_remote_object_word(going, &word), 0);
      OB_CALL_DATA* call = nullptr;
      ASSERT_EQ(calls->Create(local(), &call), 0);
      ASSERT_EQ(call->SetKind(kind), 0);
      ASSERT_EQ(call->SetTarget(word), 0);
      destroy(going);
      // The proxy's end has removed its entry, so Prepare finds no proxy for the word and fails.
      // Were the word used as a pointer instead, it would lead to a freed reference.
      EXPECT_TRUE(orb->by_word.find(word) == orb->by_word.end());
      if (kind == OB_CALL_KIND_INVOKE) {
        call->SetRoutineId(add, 1);
        call->SetArguments(2, args);
      } else {
        call->SetFieldIndex(0);
      }
      EXPECT_EQ(call->Prepare(), kFail) << kind;
      call->Release();
    }
    calls->Release();
    // Still the two from above, of_add and of_fail: neither of the prepared calls was sent.
    EXPECT_EQ(calc.operations.size(), 2u);
  }

  // The proxy's end lets go of its reference without asking the server.
  destroy(proxy);
  EXPECT_EQ(calc.operations.size(), 2u);
  orb->Release();
  ob_release_request_queue(ctx());
}

TEST_F(OstrelTest, AComponentOfTheSessionManagerAnswersItsProxysCalls) {
  clerk();
  ASSERT_EQ(connection_->Connect(), 0);
  ASSERT_EQ(ob_create_request_queue(ctx()), 0);
  OB_OBJECT* first = nullptr;
  OB_OBJECT* second = nullptr;
  // The order of these two creates matters: the serial numbers compared below are expected to
  // follow it.
  ASSERT_EQ(connection_->CreateInstance("n_order", nullptr, &first, 0), 0);
  ASSERT_EQ(connection_->CreateInstance("n_order", nullptr, &second, 0), 0);
  OT_DATA_NODE result{};
  EXPECT_EQ(first->invoke_static(nullptr, slots_["component_name"], 0, nullptr, &result), 0);
  // The value is read as a pointer to text next, which is valid only if the type really is a
  // string, so a wrong type stops the test.
  ASSERT_EQ(result.type, OT_STRING);
  EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(result.value)), "shop/n_order");
  // The string result is freed before the same node is used again for the numbers.
  ot_free_out_node(ctx(), &result);
  // Each create made an instance of its own: the factory numbers them.
  int32_t serials[2] = {};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ((i ? second : first)->invoke_static(nullptr, slots_["serial"], 0, nullptr, &result), 0);
    serials[i] = static_cast<int32_t>(result.value);
  }
  EXPECT_EQ(serials[1], serials[0] + 1);
  // 40 + 2 = 42 from the peer's own of_add, where the local body would return 0.
  OT_DATA_NODE args[2] = {{40, 0x1D00, OT_LONG}, {2, 0x1D00, OT_LONG}};
  EXPECT_EQ(second->invoke_static(nullptr, slots_["of_add"], 2, args, &result), 0);
  EXPECT_EQ(static_cast<int32_t>(result.value), 42);

  {
    NotedErrors noted(ctx());
    OT_DATA_NODE failed{};
    first->invoke_static(nullptr, slots_["of_fail"], 0, nullptr, &failed);
    EXPECT_TRUE(failed.flags & OT_FLAG_NULL);
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_NE(g_raised[0].second.find("IDL:SessionManager/Refused:1.0"), std::string::npos) << g_raised[0].second;
  }
  ctx()->stop = 0;
  destroy(first);
  // The other proxy's calls still reach its own instance once the first
  // has left the session.
  EXPECT_EQ(second->invoke_static(nullptr, slots_["serial"], 0, nullptr, &result), 0);
  EXPECT_EQ(static_cast<int32_t>(result.value), serials[1]);
  // One entry is left, the second proxy's. Had the first proxy's end removed the wrong one, the
  // call just above could not have found its target.
  EXPECT_EQ(connection_->orb->by_word.size(), 1u);
  destroy(second);
  EXPECT_TRUE(connection_->orb->by_word.empty());
  ob_release_request_queue(ctx());
}

TEST_F(OstrelTest, TheTransactionServiceNeedsTheServersConnectObjectAndIdentity) {
  // Outside the server no dispatch library is loaded, so there is nobody to
  // be, over the runtime's own connect object and over a test's.
  OB_OBJECT* proxy = reinterpret_cast<OB_OBJECT*>(1);
  // With no maker set, the runtime's own connect object is used. The call gets past that and fails
  // for want of an identity.
  ostconn_set_connect_maker(nullptr);
  EXPECT_EQ(ostconn_create_instance(local(), "shop/n_order", "n_order", &proxy), kFail);
  EXPECT_EQ(proxy, nullptr);
  // The lambda captures nothing, so it converts to a plain function pointer. It hands the new
  // object over with one reference already counted.
  ostconn_set_connect_maker([](OB_LOCAL_SESSION*) -> CONNECT_OBJECT* {
    auto* connect = new TestConnect;
    connect->AddRef();
    return connect;
  });
  // Set again to a value that is no object, so the null below is the second call's doing and not
  // left over from the first.
  proxy = reinterpret_cast<OB_OBJECT*>(1);
  // The two names are in the opposite order to the create above: here the class comes first and
  // the component second.
  EXPECT_EQ(ostconn_lookup(local(), "n_order", "shop/n_order", &proxy), kFail);
  EXPECT_EQ(proxy, nullptr);
  // Takes the test's maker out again, as it would otherwise stay in force for whatever runs later
  // in this process.
  ostconn_set_connect_maker(nullptr);
}

}  // namespace
