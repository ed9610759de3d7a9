// The connect object: its properties, option vector, trace and error
// holder before a connect, the operations an unconnected object refuses,
// and the driver choice of a connect.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/api/oblocalsession.h"
#include "cp932_text.h"
#include "dob/api/dkvconnect.h"
#include "ob_session.h"

namespace {

// Each test runs on its own session and connect object and holds the object's single reference. A
// test that leaves an extra reference behind fails at teardown, where the last Release must answer
// 0.
class ConnectObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = ob_get_local_session(ctx_.ctx());
    ASSERT_NE(nullptr, session_);
    object_ = DKVCreateConnectObjectFor(session_, nullptr);
    ASSERT_NE(nullptr, object_);
  }
  void TearDown() override {
    // An ASSERT that fails in SetUp skips the test body but not TearDown, so the object can still
    // be null here.
    if (object_) {
      EXPECT_EQ(0u, object_->Release());
    }
  }
  // The pointer starts as the invalid address 1, so a null result proves that GetProperty wrote
  // it. A null value comes back as the text "<null>", which keeps it apart from an empty string.
  std::string property(const char* name) {
    const char* value = reinterpret_cast<const char*>(1);
    EXPECT_EQ(0, object_->GetProperty(name, &value));
    return value ? value : "<null>";
  }

  obtest::Session ctx_;
  OB_LOCAL_SESSION* session_ = nullptr;
  CONNECT_OBJECT* object_ = nullptr;
};

TEST_F(ConnectObjectTest, PropertiesAreKeptByNameAndANullValueRemovesOne) {
  EXPECT_EQ("<null>", property("__Location"));
  EXPECT_EQ(0, object_->SetProperty("__Location", "127.0.0.1:7000"));
  EXPECT_EQ("127.0.0.1:7000", property("__location")) << "names are matched without regard to case";
  EXPECT_EQ(0, object_->SetProperty("__Location", nullptr));
  EXPECT_EQ("<null>", property("__Location"));
  // Starts at 7 so that the 0 expected for an absent property has to come from the call.
  int32_t number = 7;
  EXPECT_EQ(0, object_->GetLongProperty("TimeOut", &number));
  EXPECT_EQ(0, number) << "absent";
  EXPECT_EQ(0, object_->GetLongPropertyDefault("TimeOut", 30, &number));
  EXPECT_EQ(30, number);
  // The number is kept as text and converted on reading: with "45" stored, the default of 30 no
  // longer applies.
  object_->SetProperty("TimeOut", "45");
  EXPECT_EQ(0, object_->GetLongPropertyDefault("TimeOut", 30, &number));
  EXPECT_EQ(45, number);
}

TEST_F(ConnectObjectTest, TheOptionsTextEntersEachOptionAndReplacesTheEarlierOnes) {
  EXPECT_EQ(0, object_->SetCompoundProperty("__Options", "MaxMessageSize=4096,TimeOut=5"));
  EXPECT_EQ("4096", property("MaxMessageSize"));
  // The second text leaves out MaxMessageSize, so reading it back shows whether the whole option
  // set was replaced or only merged.
  EXPECT_EQ(0, object_->SetCompoundProperty("__Options", "TimeOut=9"));
  EXPECT_EQ("<null>", property("MaxMessageSize")) << "the options of the earlier value are gone";
  EXPECT_EQ("9", property("TimeOut"));
  int32_t count = -1;
  char** texts = nullptr;
  EXPECT_EQ(0, object_->GetOptionVector(&count, &texts));
  // The vector goes back to the object that handed it out; the caller does not free it by other
  // means.
  EXPECT_EQ(0, object_->FreeOptionVector(texts));
}

TEST_F(ConnectObjectTest, AnUnconnectedObjectRefusesTheConnectionsOperations) {
  const std::string not_connected = testsupport::Cp932("この接続オブジェクトはサーバに接続されていません。");
  EXPECT_EQ(0, object_->IsConnected());
  EXPECT_EQ(0, object_->GetErrorCode());
  // Its own address serves as a non-null start value, so a call that must clear the out pointer
  // can be told from one that leaves it alone. The loop sets it again before each case.
  OB_OBJECT* out = reinterpret_cast<OB_OBJECT*>(&out);
  // The lambdas capture nothing, so they convert to plain function pointers and one loop can drive
  // operations with different parameters.
  struct Case {
    const char* what;
    int32_t (*call)(CONNECT_OBJECT*, OB_OBJECT**);
    bool clears_out;
  } cases[] = {
      {"Disconnect", [](CONNECT_OBJECT* c, OB_OBJECT**) { return c->Disconnect(); }, false},
      {"CreateInstance", [](CONNECT_OBJECT* c, OB_OBJECT** o) { return c->CreateInstance("u_remote", nullptr, o, 0); },
       true},
      {"CreateInstanceFromProxy", [](CONNECT_OBJECT* c, OB_OBJECT**) { return c->CreateInstanceFromProxy(nullptr); },
       false},
      {"Lookup",
       [](CONNECT_OBJECT* c, OB_OBJECT** o) {
         char name[] = "u_remote";
         return c->Lookup("comp", name, 0, o);
       },
       true},
  };
  for (const Case& c : cases) {
    // Clears the code left by the case before; otherwise a call that recorded nothing would still
    // pass the check for 57.
    object_->SetError(0);
    out = reinterpret_cast<OB_OBJECT*>(&out);
    EXPECT_EQ(DKV_E_NOT_CONNECTED, c.call(object_, &out)) << c.what;
    if (c.clears_out) {
      EXPECT_EQ(nullptr, out) << c.what;
    }
    EXPECT_EQ(57, object_->GetErrorCode()) << c.what << ": error 20557";
    EXPECT_EQ(not_connected, object_->GetErrorText() ? object_->GetErrorText() : "") << c.what;
  }
  EXPECT_EQ(0, object_->PrepareDestroy());
  void* other = &other;
  // The id is 16 characters, the size of a GUID, and matches no interface; the refusal must also
  // null the out pointer.
  EXPECT_EQ(DKV_E_NOINTERFACE, object_->QueryInterface("0123456789abcdef", &other));
  EXPECT_EQ(nullptr, other);
}

TEST_F(ConnectObjectTest, AFailureIsTracedWhenAnyTraceOptionIsSet) {
  char dir[] = "/tmp/obconectXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const std::string log = std::string(dir) + "/trace.log";
  object_->Disconnect();  // nothing traced yet: no option set
  const std::string options = "Log=\"" + log + "\",Connection=1";
  ASSERT_EQ(0, object_->SetTraceOptions(options.c_str()));
  EXPECT_STREQ(options.c_str(), object_->GetTraceOptions());
  // As a signed 32-bit number 0x00042130 is positive, hence a success code, whereas 0x80042007 is
  // negative.
  object_->SetError(0x00042130);  // a success is not traced
  object_->Disconnect();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  char expected[160];
  snprintf(expected, sizeof expected, "SMI02 Connection(%08lX): ERROR OCCURRED: ",
           (unsigned long)(uintptr_t)object_);
  // Position 0 means the log begins with this line. A missing log reads as empty text, for which
  // find answers npos, so that fails too.
  EXPECT_EQ(0u, text.str().find(expected)) << text.str();
  EXPECT_NE(std::string::npos, text.str().find("(80042007) \r\n")) << text.str();
  // The first and last match coincide only when there is one entry, so neither the Disconnect
  // before the options nor the success code was logged.
  EXPECT_EQ(text.str().find("SMI02"), text.str().rfind("SMI02")) << "one line";
  // The log goes first because rmdir removes only an empty directory.
  unlink(log.c_str());
  rmdir(dir);
}

TEST_F(ConnectObjectTest, TheDriverNameChoosesWhatAConnectMakes) {
  struct Case {
    const char* driver;
    int32_t result;
  } cases[] = {
      {"CORBA", 0},  // nothing is connected
      {"corba", 0},
      // The application server's connection: without a user id it fails
      // before any ORB work; "Ostrel_DKV" is refused naming DriverName.
      {"Ostrel", DKV_E_FAIL},
      {"OSTREL_dkv", DKV_E_FAIL},
      // Every other driver makes the distributed-object connection, whose
      // transport finds no server here, or no driver of that name.
      {"Winsock", (int32_t)0x8004200D},
      {nullptr, (int32_t)0x80042131},
  };
  for (const Case& c : cases) {
    object_->SetError(0);
    // A null driver removes the property, so the last case connects with no driver name at all,
    // not with the "Winsock" of the case before.
    object_->SetProperty("__DriverName", c.driver);
    EXPECT_EQ(c.result, object_->Connect()) << (c.driver ? c.driver : "<none>");
    EXPECT_EQ(0, object_->IsConnected()) << "the connect object stays in place";
    // Only failures must leave a code; the two CORBA cases answer 0 and their error holder is not
    // checked.
    if (c.result < 0) {
      EXPECT_NE(0, object_->GetErrorCode()) << "the failure stays in the error holder";
    }
  }
}

}  // namespace
