// Values and requests that name classes: enumerated values of the system
// type group, object references to instances of an assembled class, arrays
// of class elements, and the server's reading of object calls addressed to
// an exported instance.
#include <gtest/gtest.h>

#include <string>

#include "command_output.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obtypedef.h"
#include "devsupport/api/obdebug.h"
#include "core/api/obnarray.h"
#include "core/api/obref.h"
#include "core/api/obremotecreate.h"
#include "core/api/oblocalsession.h"
#include "core/api/otvalue.h"
#include "dob/api/dkvmsg.h"
#include "dkvmsg_test_local.h"
#include "dob/smi/smi_refcount.h"
#include "dob/smi/smi_test_support.h"
#include "kvsysclass.h"
#include "ob_session.h"
#include "pasm.h"
#include "runtime_group.h"

namespace {

// Where the body starts in a message image: 40 bytes in. The last 12 of them are the request
// header, so the peer's header reader starts at kBody - 12, and the version byte stands at kBody -
// 2.
constexpr uint32_t kBody = 10 + 18 + 12;
using dkvtest::Hex;
using dkvtest::Unhex;
using dkvtest::ptr;
using dkvtest::word;


// The bytes the peer's expression (over its session module) evaluates to.
std::string PeerBytes(const std::string& expression) {
  // The script sits in single quotes for the shell, so an expression may use double quotes but no
  // single ones. Hex output carries zero bytes and newlines through the pipe unharmed.
  const std::string hex = kvtest::CommandOutput("python3 -c 'import sys; sys.path.insert(0, \"" KV_TOOLS_DIR
                                                "/dobpeer\"); import session as s; sys.stdout.write((" +
                                                expression + ").hex())'");
  return Unhex(hex);
}

std::string PeerDescribes(const std::string& bytes) {
  // Python's print ends the description with a newline, which the expected texts must therefore
  // include.
  return kvtest::CommandOutput("python3 -c 'import sys; sys.path.insert(0, \"" KV_TOOLS_DIR
                               "/dobpeer\"); import session as s; print(s.describe(s.decode_value(s.Reader(bytes.fromhex(\"" +
                               Hex(bytes) + "\")))))'");
}


// Gives each test an open session, an instance of a freshly assembled class, a local connection
// and a marshaller with a request already begun. Tests write values into that request and read
// values from separate messages built by Body.
class SessionClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.opened());
    // The routine returns 0 whatever its arguments are. A sum of 7 in the call test can therefore
    // come only from the test's own service, not from running this code.
    assembly_ = pasm_assemble(ctx(),
                              "group \"" + scratch_.file("calc.kvl") +
                                  "\" \"u_calc.udo\"\n"
                                  "class u_calc : nonvisualobject\n"
                                  "  field long total\n"
                                  "  field string label\n"
                                  "  function long of_add(long al_a, long al_b)\n"
                                  "    push_const_long 0\n"
                                  "    return 1, 0\n"
                                  "  end\n"
                                  "endclass\n",
                              &error_);
    ASSERT_TRUE(assembly_.ok) << error_;
    cls_ = assembly_.classes.at("u_calc");
    instance_ = ob_create_obinst(ctx(), OB_HNDL(assembly_.group_id, cls_));
    ASSERT_NE(instance_, nullptr);
    SMI_SERVICE_MANAGER* manager = nullptr;
    smi_get_service_manager(&manager);
    ASSERT_EQ(manager->CreateLocalConnection(&connection_), 0);
    local_ = ob_get_local_session(ctx());
    // Proxies the marshaller makes reach their objects through its owner,
    // here the session itself.
    m_ = new DKV_MARSHALING(static_cast<OB_SESSION*>(local_), local_, connection_);
    // The fixture's own hold on the marshaller, given back by the Release in TearDown.
    m_->AddRef();
    // WriteValue appends to the current message, so one is set by hand here. The header has to go
    // in first, because Written cuts off a fixed kBody bytes.
    m_->currentMessage = smi_new_message(0);
    dkvsess_write_request_header(m_->currentMessage, DKV_REQ_INVOKE, 1);
  }
  void TearDown() override {
    // A failed assertion in SetUp returns early and leaves later members null, so each is tested.
    // The marshaller goes before the connection it was built on, and the instance goes last.
    if (m_) m_->Release();
    if (connection_) {
      connection_->ReleaseObjects();
      connection_->Release();
    }
    if (instance_) ob_destroy_obinst(ctx(), instance_);
  }
  obThis* ctx() { return session_.ctx(); }
  // Everything written since the header, not just the last value: two WriteValue calls give both
  // encodings one after the other.
  std::string Written() { return smitest::MessageImage(m_->currentMessage).substr(kBody); }
  // A received request whose body is the bytes; the reader stands at them.
  struct Body {
    SMIMSG* message = nullptr;
    DataIter* reader = nullptr;
    uint8_t code = 0, version = 0;
    // Lets the real header writer produce the first 40 bytes, appends the body and then overwrites
    // the version byte, so tests can present versions the writer would not choose. The joined
    // image becomes a new message, so the first one can be released.
    Body(uint8_t c, const std::string& body, uint8_t v = 0) {
      SMIMSG* m = smi_new_message(0);
      dkvsess_write_request_header(m, c, 9);
      std::string image = smitest::MessageImage(m) + body;
      image[kBody - 2] = static_cast<char>(v);
      m->Release();
      message = smitest::Received(image);
      EXPECT_EQ(dkvsess_read_header(message, &code, &version, &reader), 0);
    }
    ~Body() {
      // The reader is null when the header was refused, and it goes before the message it reads
      // from.
      if (reader) shmi_DataIter_Release(reader);
      message->Release();
    }
  };
  // The message lives only for this call, so the item has to stand on its own afterwards. Tests
  // that expect an object pass counted as 1 and later drop that reference with
  // ob_clear_instance_ref.
  int32_t Read(const std::string& bytes, OT_DATA_NODE* item, uint16_t* group, int32_t counted = 0) {
    Body b(DKV_REQ_INVOKE, bytes);
    return m_->ReadValue(b.reader, item, counted, group, 0);
  }

  // Declared before the session and so destroyed after it, since members go in reverse order: the
  // scratch files outlast the session that uses them.
  obtest::Scratch scratch_;
  obtest::RuntimeGroupSession session_{kvtest::kRuntimeLibrary};
  obtest::Assembly assembly_;
  std::string error_;
  uint16_t cls_ = 0;
  OB_OBJECT* instance_ = nullptr;
  SMI_CONNECTION* connection_ = nullptr;
  OB_LOCAL_SESSION* local_ = nullptr;
  DKV_MARSHALING* m_ = nullptr;
};

TEST_F(SessionClasses, EnumeratedValuesTravelByTheirTypeName) {
  // The peer sees this as value 2 of the type named alignment. The null below differs in its flags
  // by the lowest bit alone, 0x0503 against 0x0502.
  OT_DATA_NODE right{KV_SYSVAL_ALIGNMENT_RIGHT, 0x0502, KV_SYSENUM_ALIGNMENT};
  ASSERT_EQ(m_->WriteValue(&right, nullptr), 0);
  OT_DATA_NODE null{0, 0x0503, KV_SYSENUM_ALIGNMENT};
  ASSERT_EQ(m_->WriteValue(&null, nullptr), 0);
  // A null value goes out without its type name, although the node it was written from has one.
  // That is why reading such a value back below yields no class.
  EXPECT_EQ(Written(), PeerBytes("s.encode_value(s.Enum(\"alignment\", 2)) + s.encode_value(s.Enum(None, 0, True))"));
  // The same item takes several reads, so the null read below must overwrite the type left by the
  // first one.
  OT_DATA_NODE item{};
  uint16_t group = 0;
  ASSERT_EQ(Read(PeerBytes("s.encode_value(s.Enum(\"alignment\", 3))"), &item, &group), 0);
  EXPECT_EQ(item.type, KV_SYSENUM_ALIGNMENT);
  EXPECT_EQ(item.flags, 0x0502);
  EXPECT_EQ(item.value, static_cast<uint32_t>(KV_SYSVAL_ALIGNMENT_JUSTIFY));
  EXPECT_EQ(group, ctx()->system_group_id);
  ASSERT_EQ(Read(PeerBytes("s.encode_value(s.Enum(None, 0, True))"), &item, &group), 0);
  EXPECT_EQ(item.flags, 0x0503);
  EXPECT_EQ(item.type, OB_NO_CLASS);
  // A name that is no enumeration, or no class at all.
  EXPECT_EQ(Read(PeerBytes("s.encode_value(s.Enum(\"nosuchtype\", 1))"), &item, &group), DKV_E_HEADER_LENGTH);
  EXPECT_EQ(Read(PeerBytes("s.encode_value(s.Enum(\"u_calc\", 1))"), &item, &group), DKV_E_HEADER_LENGTH);
  // The failure is also recorded on the connection, not only returned to the caller.
  EXPECT_EQ(connection_->GetErrorCode(), DKV_E_HEADER_LENGTH);
}

TEST_F(SessionClasses, AnObjectTravelsAsAReferenceToItsExport) {
  OT_DATA_NODE object{word(instance_), 0x0D00, cls_};
  // The second argument is the declared class. It travels beside the actual class and shows after
  // the slash in the peer's description.
  ASSERT_EQ(m_->WriteValue(&object, "nonvisualobject"), 0);
  OB_INSTANCE_HANDLE* handle = nullptr;
  // Asking again for the same instance must yield the handle that writing exported, so its number
  // is the one expected in the bytes. It is read before this reference is released.
  ASSERT_EQ(local_->GetInstanceHandle(instance_, &handle, OB_HANDLE_KIND_PLAIN), 0);
  const uint32_t id = handle->GetNumber();
  handle->Release();
  EXPECT_EQ(PeerDescribes(Written()), "object:u_calc/nonvisualobject#" + std::to_string(id) + "\n");
  // The reader makes a proxy of the named class, or of the declared one
  // when it lacks the first; of neither, it fails naming the class.
  struct Case {
    const char* cls;
    const char* as;
    int32_t result;
  } cases[] = {{"nonvisualobject", "", 0}, {"u_remote_only", "nonvisualobject", 0}, {"u_remote_only", "", DKV_E_NO_CLASS}};
  for (const Case& c : cases) {
    OT_DATA_NODE item{};
    uint16_t group = 0;
    // The number 77 belongs to the peer's side. The proxy is made from the class name alone, and
    // the number has to come back unchanged from ob_remote_object_word.
    const std::string bytes = PeerBytes(std::string("s.encode_value(s.ObjectRef(1, 77, \"") + c.cls + "\", \"" + c.as + "\"))");
    EXPECT_EQ(Read(bytes, &item, &group, 1), c.result) << c.cls;
    if (c.result == 0) {
      // One expected type serves both successful rows: the first names nonvisualobject itself, and
      // the second falls back to it from u_remote_only.
      EXPECT_EQ(item.type, kvtest::system_class(ctx(), "nonvisualobject"));
      EXPECT_EQ(item.flags, 0x0D00);
      EXPECT_EQ(group, ctx()->system_group_id);
      auto* proxy = ptr<OB_OBJECT>(item.value);
      ASSERT_NE(proxy, nullptr);
      EXPECT_EQ(proxy->is_remote(), 1);
      uint32_t number = 0;
      EXPECT_EQ(ob_remote_object_word(proxy, &number), 0);
      EXPECT_EQ(number, 77u);
      // The item is the proxy's one counted holder: letting it go ends it.
      ob_clear_instance_ref(ctx(), &item.value);
    }
  }
}

// (The assembled class lives in no library of the list, so the names
// resolved here are those of system classes.)
TEST_F(SessionClasses, ClassElementsMustBeOfTheirTagsKind) {
  // Class name and tag are checked even when the array has no elements: several empty arrays are
  // refused for their class alone.
  struct Case {
    std::string value;
    int32_t result;
    const char* what;
  } cases[] = {
      {"s.Array(s.TAG_OBJECT, [s.NoObject(False), s.NoObject(True)], class_name=\"nonvisualobject\")", 0, "no objects"},
      {"s.Array(s.TAG_OBJECT, [s.Simple(s.LONG, 5)], class_name=\"nonvisualobject\")", DKV_E_FORMAT, "a long"},
      {"s.Array(s.TAG_ENUM, [], class_name=\"nonvisualobject\")", DKV_E_FORMAT, "a class taken for an enumeration"},
      {"s.Array(s.TAG_OBJECT, [], class_name=\"alignment\")", DKV_E_FORMAT, "an enumeration taken for a class"},
      {"s.Array(s.TAG_ENUM, [s.Enum(\"alignment\", 1), s.NoObject(False)], class_name=\"alignment\")", DKV_E_FORMAT,
       "an object in an enumeration array"},
      {"s.Array(s.TAG_OBJECT, [], class_name=\"u_gone\", as_type=\"nonvisualobject\")", 0, "the as-type stands in"},
      {"s.Array(s.TAG_OBJECT, [], class_name=\"u_gone\")", DKV_E_NO_CLASS, "no class"},
  };
  for (const Case& c : cases) {
    OT_DATA_NODE item{};
    uint16_t group = 0;
    EXPECT_EQ(Read(PeerBytes("s.encode_value(" + c.value + ")"), &item, &group), c.result) << c.what;
    if (c.result == 0) {
      // Every accepted row resolves to nonvisualobject, whether it was named directly or taken
      // from the as-type.
      EXPECT_EQ(item.type, kvtest::system_class(ctx(), "nonvisualobject")) << c.what;
      EXPECT_EQ(group, ctx()->system_group_id) << c.what;
      // Only a successful read leaves an array to free.
      ot_free_out_node(ctx(), &item);
    }
  }
  OT_DATA_NODE item{};
  uint16_t group = 0;
  ASSERT_EQ(Read(PeerBytes("s.encode_value(s.Array(s.TAG_ENUM, [s.Enum(\"alignment\", 1), s.Enum(None, 0, True)], "
                           "class_name=\"alignment\"))"),
                 &item, &group),
            0);
  // The item's value is the address of the array object, whose items field points to the store
  // with the elements.
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(item.value)->items);
  ASSERT_EQ(store->usedSize, 2u);
  // Store indexes start at 0, so 1 is the null element.
  auto* second = static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, 1, 0));
  EXPECT_EQ(second->type, KV_SYSENUM_ALIGNMENT);  // the array's type, not "no class"
  EXPECT_EQ(second->flags, 0x0503);
  ot_free_out_node(ctx(), &item);
}

// The server's marshaller reads the call bodies after the session text and
// the object id, which the session service takes.
TEST_F(SessionClasses, TheServerReadsCallsToAnExportedInstance) {
  OB_INSTANCE_HANDLE* handle = nullptr;
  ASSERT_EQ(local_->GetInstanceHandle(instance_, &handle, OB_HANDLE_KIND_PLAIN), 0);
  {
    // An invoke body is the routine name, a second text, a 16-bit argument count and then the
    // values. The count has to match the two longs that follow.
    Body b(DKV_REQ_INVOKE, PeerBytes("s.string(\"of_add\") + s.string(\"\") + s.u16(2) + s.encode_value(s.Simple(s.LONG, 3))"
                                     " + s.encode_value(s.Simple(s.LONG, 4))"));
    // No owner is given, since this marshaller only reads plain values and makes no proxies. The
    // request message is passed in instead.
    auto* server = new DKV_MARSHALING(nullptr, local_, connection_, b.message);
    server->AddRef();
    // Kind 1 is a call; further down, 2 sets a property and 3 gets one. The handle stands for the
    // object id the service would have read.
    ASSERT_EQ(server->ReadRequest(1, b.code, b.version, b.reader, handle), 0);
    const char* name = nullptr;
    int32_t sync = 0;
    ASSERT_EQ(server->GetRoutineName(&name, &sync), 0);
    EXPECT_STREQ(name, "of_add");
    EXPECT_EQ(sync, 1);
    uint16_t count = 0;
    ASSERT_EQ(server->GetArgumentCount(&count), 0);
    ASSERT_EQ(count, 2);
    OT_DATA_NODE* args = nullptr;
    // The argument array passes to the caller here, so the test frees it itself, outside the
    // marshaller's life.
    ASSERT_EQ(server->TakeArguments(&args), 0);
    EXPECT_EQ(args[0].value, 3u);
    EXPECT_EQ(args[1].value, 4u);
    free(args);
    OB_INSTANCE_HANDLE* target = nullptr;
    ASSERT_EQ(server->GetTarget(&target), 0);
    EXPECT_EQ(target->GetInstance(), instance_);
    // GetTarget hands out a reference of its own, which is separate from the one the test holds in
    // handle.
    target->Release();
    server->Release();
  }
  struct Property {
    // The second row shows that field and type names match without regard to case. The third names
    // a real field with the wrong type and is refused; its index is not looked at.
    uint8_t code;
    const char* field;
    const char* type;
    int32_t result;
    uint16_t index;
  } properties[] = {// the inherited field of nonvisualobject comes first
                    {DKV_REQ_GET_PROPERTY, "total", "long", 0, 1},
                    {DKV_REQ_GET_PROPERTY, "LABEL", "STRING", 0, 2},
                    {DKV_REQ_GET_PROPERTY, "total", "string", static_cast<int32_t>(0x80004005u), 1},
                    {DKV_REQ_SET_PROPERTY, "label", "string", 0, 2}};
  for (const Property& p : properties) {
    std::string body = PeerBytes(std::string("s.string(\"") + p.field + "\") + s.string(\"" + p.type + "\")");
    // A set request carries the new value after the field and type names, while a get ends after
    // the names.
    if (p.code == DKV_REQ_SET_PROPERTY) body += PeerBytes("s.encode_value(s.Simple(s.STRING, \"new\"))");
    Body b(p.code, body);
    auto* server = new DKV_MARSHALING(nullptr, local_, connection_, b.message);
    server->AddRef();
    const uint32_t kind = p.code == DKV_REQ_SET_PROPERTY ? 2 : 3;
    EXPECT_EQ(server->ReadRequest(kind, b.code, b.version, b.reader, handle), p.result) << p.field;
    if (p.result == 0) {
      // Starts at a number no row expects, so an output left unwritten cannot pass for a right
      // index.
      uint16_t index = 0xFFFF;
      ASSERT_EQ(server->GetFieldIndex(&index), 0);
      EXPECT_EQ(index, p.index) << p.field;
    }
    // For a get, the declared type is kept for the reply. The comparison ignores case because one
    // row sends STRING in capitals.
    if (kind == 3 && p.result == 0) {
      EXPECT_STRCASEEQ(server->returnAsClass, p.type);
    }
    server->Release();
  }
  // Version 1, a body cut short, and an object that is not exported.
  struct Refused {
    uint8_t version;
    std::string body;
    bool exported;
    int32_t result;
  } refused[] = {{1, PeerBytes("s.string(\"total\") + s.string(\"long\")"), true, DKV_E_VERSION},
                 {0, PeerBytes("s.string(\"total\")")  + std::string("\x00\x00\x00\x09", 4), true, DKV_E_INCOMPLETE},
                 {0, PeerBytes("s.string(\"total\") + s.string(\"long\")"), false, DKV_E_NO_OBJECT}};
  for (const Refused& r : refused) {
    // Clears what the previous row left, so the error checked below is this row's.
    connection_->SetError(0);
    OB_INSTANCE_HANDLE* other = handle;
    OB_OBJECT* second = nullptr;
    if (!r.exported) {
      // Exports a second instance and then takes its handle out of the session while keeping the
      // pointer. That gives a live handle whose object no longer counts as exported.
      second = ob_create_obinst(ctx(), OB_HNDL(assembly_.group_id, cls_));
      ASSERT_EQ(local_->GetInstanceHandle(second, &other, OB_HANDLE_KIND_PLAIN), 0);
      local_->RemoveInstanceHandle(other);
    }
    Body b(DKV_REQ_GET_PROPERTY, r.body, r.version);
    auto* server = new DKV_MARSHALING(nullptr, local_, connection_, b.message);
    server->AddRef();
    EXPECT_EQ(server->ReadRequest(3, b.code, b.version, b.reader, other), r.result) << int(r.version);
    EXPECT_EQ(connection_->GetErrorCode(), r.result);
    uint16_t index = 0;
    EXPECT_EQ(server->GetFieldIndex(&index), DKV_E_INTERNAL);  // the request was not read
    server->Release();
    // Only the row that made a second instance has one to give up; in the others, other is just
    // the shared handle, released after the loop.
    if (second) {
      other->Release();
      ob_destroy_obinst(ctx(), second);
    }
  }
  handle->Release();
}

}  // namespace

namespace {

// A service of object calls for the test: it reads each request's session
// text and object id, lets a server marshaller read the rest and answers
// an invoke of of_add with the sum of its two longs, anything else with
// the runtime error of the routine it could not run.
class CallInstance final : public SmiRefCounted<SMI_SERVICE_INSTANCE> {
 public:
  CallInstance(SMI_CONNECTION* c, OB_LOCAL_SESSION* s) : connection_(c), session_(s) {}
  void DeletingDestructor(uint32_t flags) override {
    // Bit 0 of the flags asks for the memory to be given back as well.
    if (flags & 1) delete this;
  }
  // Reading order is fixed by the wire: header, session text, object id, and then the marshaller
  // reads on with the same reader. Starting it earlier would make it take the session text for the
  // routine name.
  int32_t HandleRequest(SMIMSG* request) override {
    uint8_t code = 0, version = 0;
    DataIter* reader = nullptr;
    if (dkvsess_read_header(request, &code, &version, &reader) < 0) return DKV_E_FORMAT;
    char* session = nullptr;
    uint32_t id = 0;
    // Read only to move past it; the text is not compared with anything.
    dkvsess_read_text(reader, &session);
    free(session);
    shmi_DataIter_GetULong(reader, &id);
    OB_INSTANCE_HANDLE* handle = nullptr;
    // The handle stays null when no object has this id, and ReadRequest then has to cope with
    // that. The release at the end tests for it.
    session_->FindInstanceHandle(id, &handle);
    auto* m = new DKV_MARSHALING(nullptr, session_, connection_, request);
    m->AddRef();
    int32_t r = m->ReadRequest(1, code, version, reader, handle);
    const char* name = nullptr;
    int32_t sync = 0;
    if (r >= 0) m->GetRoutineName(&name, &sync);
    // The name is looked at only after a successful read. A request that could not be read takes
    // the other branch and is answered with the error record too.
    if (r >= 0 && name && strcmp(name, "of_add") == 0) {
      OT_DATA_NODE* args = nullptr;
      m->TakeArguments(&args);
      // For the test's arguments 3 and 4 this holds 7. The node gets the flags and type of a long.
      OT_DATA_NODE sum{args[0].value + args[1].value, 0x1D00, OT_LONG};
      free(args);
      r = m->SendReply(&sum, 0);
    } else {
      // Character arrays rather than literals, because the record's fields are pointers to
      // writable text. They need to live only until SendErrorReply returns.
      char text[] = "no such routine", window[] = "w_main", object[] = "u_calc", event[] = "of_gone";
      RT_ERROR_STRUCT error{nullptr, text, 40, 13, window, object, event};
      r = m->SendErrorReply(&error);
    }
    m->Release();
    if (handle) handle->Release();
    shmi_DataIter_Release(reader);
    return r;
  }
  void ConnectionLost(int32_t) override {}
  void ForceDisconnect(const char*) override {}
  int32_t MayTimeOut(int32_t) override { return 1; }
  void SetTrace(SMI_TRACE*) override {}

 private:
  SMI_CONNECTION* connection_;
  OB_LOCAL_SESSION* session_;
};

class CallService final : public SmiRefCounted<SMI_SERVICE> {
 public:
  explicit CallService(OB_LOCAL_SESSION* s) : session_(s) {}
  void DeletingDestructor(uint32_t flags) override {
    if (flags & 1) delete this;
  }
  // Each connection gets an instance of its own, all sharing the one session.
  int32_t CreateInstance(SMI_CONNECTION* c, SMI_SERVICE_INSTANCE** out) override {
    *out = new CallInstance(c, session_);
    return 0;
  }

 private:
  OB_LOCAL_SESSION* session_;
};

TEST_F(SessionClasses, ACallIsAnsweredWithItsResultOrItsRuntimeError) {
  SMI_SERVICE_MANAGER* manager = nullptr;
  smi_get_service_manager(&manager);
  auto* service = new CallService(local_);
  // The service is set before the client connection is made, so the connection finds it. The
  // Release that follows drops the test's own reference and leaves the manager's.
  manager->SetService(0, service);
  service->Release();
  SMI_CONNECTION* client = nullptr;
  ASSERT_EQ(manager->CreateLocalConnection(&client), 0);
  client->SetProperty("__DriverName", "Local");
  ASSERT_EQ(client->Connect(), 0);
  OB_INSTANCE_HANDLE* handle = nullptr;
  ASSERT_EQ(local_->GetInstanceHandle(instance_, &handle, OB_HANDLE_KIND_PLAIN), 0);
  // Kept as decimal text because it is pasted into a Python expression.
  const std::string id = std::to_string(handle->GetNumber());
  struct Case {
    const char* routine;
    uint8_t code;
    int32_t result;  // of reading the reply; 1: no reply comes
  } cases[] = {{"of_add", DKV_REQ_INVOKE, 0}, {"of_gone", DKV_REQ_INVOKE, DKV_E_REMOTE_ERROR},
               {"of_add", DKV_REQ_INVOKE_ASYNC, 1}};
  for (const Case& c : cases) {
    // The peer builds the whole body, so the service is tested against bytes this program's own
    // writer had no part in. The arguments are the same for each row.
    const std::string body = PeerBytes(std::string("s.string(\"{0}\") + s.u32(") + id + ") + s.string(\"" + c.routine +
                                       "\") + s.string(\"\") + s.u16(2) + s.encode_value(s.Simple(s.LONG, 3))"
                                       " + s.encode_value(s.Simple(s.LONG, 4))");
    SMIMSG* request = client->CreateMessage();
    ASSERT_GE(dkvsess_write_request_header(request, c.code, 0), 0);
    const std::string image = smitest::MessageImage(request) + body;
    request->Release();
    // The header comes from a message the client made, the body from the peer. Joining the images
    // and turning them into a new message gives one that can be sent, and the first is no longer
    // needed.
    request = smitest::Received(image);
    uint32_t sequence = 0;
    // Replies are matched to requests by this number, so it is taken from the message that is
    // really sent.
    request->GetSequenceNumber(&sequence);
    // The second argument says whether a reply is awaited; it is 0 for the asynchronous row.
    ASSERT_EQ(client->Send(request, c.result != 1), 0) << c.routine;
    SMIMSG* reply = nullptr;
    // Waiting here would be for a reply that is not due, so this row ends once the send has
    // succeeded.
    if (c.result == 1) {
      request->Release();
      continue;
    }
    ASSERT_EQ(client->WaitForReply(sequence, &reply), 0) << c.routine;
    int32_t isReply = 0, flag = 0, more = 1;
    reply->GetFlags(&isReply, &flag, &more);
    EXPECT_EQ(flag, c.result == 0 ? 1 : 0) << c.routine;  // an error reply carries no service flag
    // Built on the client's connection, because a runtime error in the reply is recorded there and
    // fetched from there below.
    auto* m = new DKV_MARSHALING(nullptr, local_, client);
    m->AddRef();
    EXPECT_EQ(m->ReadReply(0, reply), c.result) << c.routine;
    if (c.result == 0) {
      OT_DATA_NODE value{};
      ASSERT_EQ(m->GetReturnValue(&value), 0);
      EXPECT_EQ(value.value, 7u);
      EXPECT_EQ(value.type, OT_LONG);
    } else {
      RT_ERROR_STRUCT error{};
      client->GetErrorRecord(&error);
      EXPECT_STREQ(error.text, "no such routine");
      EXPECT_EQ(error.line, 13);
      EXPECT_STREQ(error.routine, "of_gone");
    }
    m->Release();
    reply->Release();
    request->Release();
  }
  handle->Release();
  client->Release();
  // The manager outlives this test, while the service holds a pointer to this test's session.
  // Taking the service out keeps later connections from reaching a session that has ended.
  manager->SetService(0, nullptr);
}

}  // namespace

namespace {

// Structures: a class s_point (two longs) marked auto-instantiated and
// published as a class of the session's application, so that names find it.
class SessionStructures : public SessionClasses {
 protected:
  void SetUp() override {
    SessionClasses::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this test the
    // code below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    const std::string library = scratch_.file("points.kvl");
    points_ = pasm_assemble(ctx(),
                            "group \"" + library +
                                "\" \"points.apl\"\n"
                                "class s_point : nonvisualobject\n"
                                "  field long x, y\n"
                                "endclass\n",
                            &error_);
    ASSERT_TRUE(points_.ok) << error_;
    point_ = OB_HNDL(points_.group_id, points_.classes.at("s_point"));
    OB_GROUP* g = ob_group_data_srch(ctx(), points_.group_id);
    ASSERT_NE(g, nullptr);
    // The lookup may change the group pointer it is given, so it gets a copy and g still names the
    // group for the symbol added later.
    OB_GROUP* found = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx(), &found, OB_HNDL_CLASS(point_));
    ASSERT_NE(def, nullptr);
    // Without this mark the class would be an ordinary one, which the reader refuses as a
    // structure: see the nonvisualobject row in the test below.
    def->record->flags |= OB_TREC_AUTOINST;
    ASSERT_NE(ob_add_glbsym_class(ctx(), g, "s_point", OB_GLB_DECL, 0, points_.group_id, OB_HNDL_CLASS(point_),
                                  OB_SYS_USEROBJECT),
              OB_NO_INDEX);
    // Written only after the mark and the global symbol are in place, so the library file contains
    // both. The library list is set afterwards, once the file exists.
    ASSERT_EQ(pasm_write_library(ctx(), points_.group_id), 0);
    const char* libraries[] = {"", library.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx(), libraries, 2), 1);
    // Makes points.apl the session's application, which is where the lookup by bare name searches.
    // The strings come from the session's pool.
    ctx()->appl_library = kvstg_strdup(session_.pool(), library.c_str(), nullptr);
    ctx()->appl_entry = kvstg_strdup(session_.pool(), "points.apl", nullptr);
    uint16_t group = 0;
    // Confirms the name lookup before any test relies on it; otherwise a setup problem would look
    // like a marshalling failure.
    ASSERT_EQ(ob_global_reference(ctx(), "s_point", &group), point_);
  }
  // Field 0 is the text inherited from nonvisualobject, so x is field 1 and y is field 2. The
  // caller owns the instance and destroys it.
  OB_OBJECT* Point(int32_t x, int32_t y) {
    OB_OBJECT* p = ob_create_obinst(ctx(), point_);
    OT_DATA_NODE vx{static_cast<uint32_t>(x), 0x1D00, OT_LONG}, vy{static_cast<uint32_t>(y), 0x1D00, OT_LONG};
    p->set_field(1, &vx);
    p->set_field(2, &vy);
    return p;
  }

  obtest::Assembly points_;
  OB_CLASS_HNDL point_ = 0;
};

TEST_F(SessionStructures, AStructureTravelsAsItsFieldsAndBecomesALocalInstance) {
  OB_OBJECT* p = Point(3, 4);
  ASSERT_NE(p, nullptr);
  OT_DATA_NODE item{word(p), 0x0D00, OB_HNDL_CLASS(point_)};
  ASSERT_EQ(m_->WriteValue(&item, nullptr), 0);
  const std::string bytes = Written();
  EXPECT_EQ(PeerDescribes(bytes), "struct:s_point{6:None,2:3,2:4}\n");  // the inherited text, then x and y
  OT_DATA_NODE back{};
  uint16_t group = 0;
  // Unlike an object reference, a structure comes back as a new local instance with the field
  // values copied into it, so the address must differ from the original's.
  ASSERT_EQ(Read(bytes, &back, &group, 1), 0);
  EXPECT_EQ(back.type, OB_HNDL_CLASS(point_));
  EXPECT_EQ(back.flags, 0x0D00);
  EXPECT_EQ(group, points_.group_id);
  auto* copy = ptr<OB_OBJECT>(back.value);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, p);
  OT_DATA_NODE y{};
  copy->get_field(2, &y);
  EXPECT_EQ(y.value, 4u);
  // Drops the one counted reference, before the same item is used again for the reads that follow.
  ob_clear_instance_ref(ctx(), &back.value);
  struct Case {
    std::string value;
    int32_t result;
    const char* what;
  } refused[] = {
      {"s.Structure(\"s_point\", [s.Simple(s.LONG, 1), s.Simple(s.LONG, 2)])", DKV_E_HEADER_TAG, "a field less"},
      {"s.Structure(\"s_point\", [s.Simple(s.STRING, None), s.Simple(s.LONG, 1), s.Simple(s.STRING, \"x\")])",
       DKV_E_FIELD_STORE, "a string for a long"},
      {"s.Structure(\"nonvisualobject\", [])", DKV_E_FORMAT, "a class that is no structure"},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(Read(PeerBytes("s.encode_value(" + c.value + ")"), &back, &group, 1), c.result) << c.what;
  }
  // An array of structures: its elements travel without tag and name. It
  // goes back with the element flags of the reader's own items.
  const std::string elements =
      "[s.Structure(None, [s.Simple(s.STRING, None), s.Simple(s.LONG, 5), s.Simple(s.LONG, 6)])], class_name=\"s_point\"";
  const std::string array = PeerBytes("s.encode_value(s.Array(s.TAG_STRUCTURE, " + elements + "))");
  ASSERT_EQ(Read(array, &back, &group, 1), 0);
  auto* store = static_cast<OB_DYNARRAY*>(ptr<OB_NARRAY>(back.value)->items);
  ASSERT_EQ(store->usedSize, 1u);
  auto* element = static_cast<OT_DATA_NODE*>(ob_dynarray_index(ctx(), store, 0, 0));
  OT_DATA_NODE x{};
  ptr<OB_OBJECT>(element->value)->get_field(1, &x);
  EXPECT_EQ(x.value, 5u);
  // A fresh message, because Written returns all that was written since the header and the
  // structure from the start of the test is still in the old one.
  m_->currentMessage->Release();
  m_->currentMessage = smi_new_message(0);
  dkvsess_write_request_header(m_->currentMessage, DKV_REQ_INVOKE, 1);
  ASSERT_EQ(m_->WriteValue(&back, nullptr), 0);
  // The peer's array is built again with flags 0x0d00, since that is what the items carry after
  // being read. Apart from that the round trip must give the same bytes.
  EXPECT_EQ(Hex(Written()), Hex(PeerBytes("s.encode_value(s.Array(s.TAG_STRUCTURE, " + elements + ", flags=0x0d00))")));
  ot_free_out_node(ctx(), &back);
  ob_destroy_obinst(ctx(), p);
}

}  // namespace

namespace {

// The client writes a request for a proxy: the session text, the proxy's
// object id, then the body of its kind.
TEST_F(SessionClasses, TheClientWritesTheRequestOfEachKind) {
  OB_OBJECT* proxy = nullptr;
  ASSERT_EQ(ob_create_remote_object(local_, local_, 77, "nonvisualobject", nullptr, 1, &proxy), 0);
  // The proxy is counted by the words that refer to it. This local is registered as such a holder,
  // and clearing it at the end lets the proxy go.
  uint32_t holder = word(proxy);
  ob_insert_inst_ref_dbg(ctx(), proxy, &holder, __FILE__, __LINE__);
  // The second argument is a null string: the lowest flag bit is set, as in the null enumeration
  // values above. The peer shows it as null(6).
  OT_DATA_NODE args[2] = {{3, 0x1D00, OT_LONG}, {0, 0x0D01, OT_STRING}};
  struct Case {
    // Kinds 4 and 5 consist of the session text and object id alone. Kind 1 goes out with code 6
    // when synchronous and 7 when not. The double space after of_add is the empty second text
    // between two separators.
    uint32_t kind;
    int32_t synchronous;
    const char* decoded;  // code, object id, then the rest as the peer reads it
  } cases[] = {
      {1, 1, "6 77 of_add  2 2:3 null(6)"},
      {1, 0, "7 77 of_add  2 2:3 null(6)"},
      {4, 1, "4 77"},
      {5, 1, "5 77"},
  };
  for (const Case& c : cases) {
    auto* m = new DKV_MARSHALING(nullptr, local_, connection_);
    m->AddRef();
    m->SetMessageId(0);
    m->SetRequestKind(c.kind);
    ASSERT_EQ(m->SetTarget(proxy), 0);
    // Routine and arguments are set for every row, even where the kind has no use for them. The
    // expected text for kinds 4 and 5 shows that they are not written.
    m->SetRoutineByName("of_add", c.synchronous);
    m->SetArguments(2, args);
    ASSERT_EQ(m->WriteRequest(), 0) << c.kind;
    // Starts 12 bytes before the body so that the peer decodes the request header too and reports
    // its code.
    const std::string body = smitest::MessageImage(m->GetCurrentMessage()).substr(kBody - 12);
    const std::string decoded = kvtest::CommandOutput(
        "python3 -c 'import sys; sys.path.insert(0, \"" KV_TOOLS_DIR "/dobpeer\"); import session as s; "
        "code, version, r = s.read_header(bytes.fromhex(\"" + Hex(body) + "\")); text = r.string(); "
        "out = [str(code), str(r.u32())]\n"
        "if code in (6, 7):\n"
        "  out += [r.string(), r.string(), str(r.u16())]\n"
        "  out += [s.describe(s.decode_value(r, True)) for _ in range(2)]\n"
        "print(len(text) if text else 0, \" \".join(out), r.left())'");
    // The leading 38 is the length of the session text, and the final 0 says that no bytes were
    // left over after the last field.
    EXPECT_EQ(decoded, std::string("38 ") + c.decoded + " 0\n") << c.kind;
    m->Release();
  }
  // Two refusals on one marshaller: a kind that WriteRequest does not write, and then a valid kind
  // for which SetTarget was never called.
  auto* m = new DKV_MARSHALING(nullptr, local_, connection_);
  m->AddRef();
  m->SetRequestKind(6);
  EXPECT_EQ(m->WriteRequest(), DKV_E_INTERNAL);
  m->SetRequestKind(1);
  EXPECT_EQ(m->WriteRequest(), DKV_E_INTERNAL);  // no target
  m->Release();
  // Done after the marshallers that targeted the proxy have been released, so this is the last
  // holder to go.
  ob_clear_instance_ref(ctx(), &holder);
}

}  // namespace
