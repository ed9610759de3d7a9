// The storage and stream methods on objects of an application's classes
// that inherit them: their create events make the native objects, the
// methods answer their codes, a protected session refuses what writes
// files, and a file the script wrote is read back by olefile.
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <string>

#include "command_output.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/rtvmstate.h"
#include "core/types/class_test_support.h"
#include "kvsysslots.h"
#include "libloaderapi.h"
#include "pasm.h"

namespace {

using Handler = int32_t(KVAPI*)(obThis*, uint32_t);

// The handlers and counters of the runtime the session binds, the program's
// own copy: the classes' events run there, so the test calls the same copy.
template <typename F>
F loaded(const char* name) {
  // A null name gives the module of the running program itself.
  HMODULE runtime = GetModuleHandleA(nullptr);
  EXPECT_NE(nullptr, runtime);
  auto f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(runtime, name)));
  // A non-fatal check, because a fatal one cannot be used in a function that returns a value; the
  // message names the export that was not found.
  EXPECT_NE(nullptr, f) << name;
  return f;
}
Handler handler(const char* name) { return loaded<Handler>(name); }
// A stream counts from a successful open until its close, not from its creation, so objects that
// were made but never opened do not show here.
int32_t live_objects() { return loaded<int32_t(KVAPI*)()>("KVROI_GetActiveObjectCount")(); }

// What a method left: its answer, its result and the runtime error.
struct Answer {
  // The handler's own return value: 1 when it left a result, 0 when it refused with a runtime
  // error.
  int32_t ran = 0;
  OT_DATA_NODE item{};
  // A copy of the string, so it can be compared after the result has been cleared.
  std::string text;
  int32_t error = 0;
  std::string error_text;
  // Undoes the 16-bit storing of the integer results: 0xFF9D in the node reads as -99. Results
  // that are longs, as from fnWrite, are read from item.value instead.
  int32_t integer() const { return static_cast<int16_t>(item.value & 0xFFFF); }
  bool null() const { return (item.flags & OT_FLAG_NULL) != 0; }
};

// Each test works on real script objects: make() creates them, call() runs one handler on one of
// them the way a script call would, and TearDown checks that nothing native stayed open.
class StorageMethods : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    rt_vm_state(ctx_)->error_no_box = 1;
    char name[] = "/tmp/kvstgsXXXXXX";
    dir_ = mkdtemp(name) ? name : "/tmp";
    std::string error;
    // The two classes add nothing of their own, so what the tests see is inherited from olestorage
    // and olestream.
    a_ = pasm_assemble(ctx_,
                       "group \"" + lib_ + "\" u_stg.udo\nclass u_stg : olestorage\nendclass\n"
                       "class u_stm : olestream\nendclass\n",
                       &error);
    ASSERT_TRUE(a_.ok) << error;
  }
  void TearDown() override {
    // The protected test leaves this set; it is reset so that the cleanup runs in an ordinary
    // session.
    ctx_->protected_session = 0;
    // Streams hold their storages: the objects go in the reverse order.
    for (size_t i = objects_.size(); i-- > 0;) {
      OB_OBJECT* o = objects_[i];
      // Takes back the reference that make() registered before the object itself is destroyed.
      ob_clear_instance_ref_no_del(ctx_, holders_[i].get());
      // What the class's destroy event does (the test destroys the object
      // outside a script).
      const uint32_t cls = ob_get_obinst_system_class(ctx_, o);
      // An object may report either of two stream classes; everything else made here is a storage.
      const bool stream = cls == KV_SYSCLASS_OMSTREAM || cls == KV_SYSCLASS_OLESTREAM;
      // (A parent answers -9 while its child holds it, a cleared storage
      // -99; the count of live objects below tells what was let go.)
      call(stream ? "fnstmDestroy" : "fnstgDestroy", o, {});
      ob_destroy_obinst(ctx_, o);
    }
    // Checked after every test, so a handler that fails to close something fails the test that
    // used it even if its answers were right.
    EXPECT_EQ(0, live_objects()) << "every storage and stream let go";
    EXPECT_EQ(nullptr, loaded<void*(KVAPI*)()>("KVROI_GetOleState")())
        << "the thread's OLE state the first storage made ended with the last";
    std::filesystem::remove_all(dir_);
    ClassTest::TearDown();
  }
  // Returns an object that is ready for call(). The fixture destroys it, so a test must not do so
  // itself.
  OB_OBJECT* make(const char* cls) {
    OB_OBJECT* o = ob_create_obinst(ctx_, OB_HNDL(a_.group_id, a_.classes.at(cls)));
    EXPECT_NE(nullptr, o);
    // Field 1 is the anchor. A 0 here would make the later calls answer -99 and hide the real
    // cause.
    EXPECT_NE(0, ob_get_long_field(ctx_, o, 1)) << "the create event made the native object";
    // A variable of the test holds it, as a script's would.
    objects_.push_back(o);
    // Allocated one by one because the address is registered as a reference: the vector may move
    // its elements when it grows, but the numbers they point to stay put.
    holders_.push_back(std::make_unique<uint32_t>(0));
    ob_insert_instance_ref(ctx_, o, holders_.back().get());
    return o;
  }
  // The arguments are nodes built by the helpers below, in call order. The vector is passed by
  // value and lives until the handler has returned and its result has been copied.
  Answer call(const char* name, OB_OBJECT* object, std::vector<OT_DATA_NODE> args) {
    Answer out;
    // Clears an error left from before, so that what is read afterwards belongs to this call.
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    ot_set_arglist(ctx_, args.empty() ? nullptr : args.data(), nullptr);
    // Makes the object the current one, which is where the handlers look for their anchor; it is
    // undone right after the call.
    ob_set_curr_rtinst_and_return(ctx_, object);
    // The argument count matters: the handlers use it to tell an absent optional argument from a
    // NULL one.
    out.ran = handler(name)(ctx_, static_cast<uint32_t>(args.size()));
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    // A handler that returned 0 may have left no result; item then stays all zero.
    if (const OT_STACK_NODE* last = ot_get_return_value(ctx_, &group)) out.item = last->item;
    if (out.item.type == OT_STRING && out.item.value && !out.null())
      out.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(out.item.value));
    // The error is copied out before the reset below, which would otherwise lose it.
    out.error = ctx_->rt_error_id;
    if (out.error && rt_vm_state(ctx_)->rt_error_text) out.error_text = rt_vm_state(ctx_)->rt_error_text;
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    // Clears the result so that the next call cannot be credited with this one's; the text was
    // copied above for that reason.
    ot_set_return_val(ctx_, nullptr);
    return out;
  }
  // With null set, the node still carries the string and only the flag says NULL, so a handler
  // that went by the value would act on it.
  OT_DATA_NODE text(const std::string& s, bool null = false) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, s.c_str()))),
            static_cast<uint16_t>(0x0D00 | (null ? OT_FLAG_NULL : 0)), OT_STRING};
  }
  OT_DATA_NODE blob(const std::string& bytes) {
    // Only the bytes behind the 4-byte length word are filled here. The length itself is left to
    // ob_alloc_blob, and fnWrite takes its count from it.
    void* b = ob_alloc_blob(ctx_, static_cast<uint32_t>(bytes.size()));
    memcpy(static_cast<char*>(b) + 4, bytes.data(), bytes.size());
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)), 0x0D00, OT_BLOB};
  }
  static OT_DATA_NODE number(int32_t v) { return {static_cast<uint32_t>(v), OB_FLD_FLAGS_LONG, OT_LONG}; }
  static OT_DATA_NODE object(OB_OBJECT* o) {
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o)), OT_WITH_STYLE(0, OT_STYLE_HEAP), OT_VOID};
  }
  // The variable is reached by address, so it has to outlive the call and holds the new value
  // afterwards.
  OT_DATA_NODE ref(OT_DATA_NODE* variable) {
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, variable, OB_NO_GROUP);
    // The NULL flag of the variable is taken off the argument, so a NULL variable is found only by
    // following the reference, which is the case ref_arg checks last.
    return {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)),
            static_cast<uint16_t>((variable->flags & ~OT_FLAG_NULL) | OT_PASS_REFPAK), variable->type};
  }
  std::string file(const char* leaf) const { return dir_ + "/" + leaf; }

  obtest::Assembly a_;
  std::string dir_;
  // In order of creation; TearDown walks it backwards, so a stream made after its storage goes
  // first.
  std::vector<OB_OBJECT*> objects_;
  // Runs parallel to objects_: the holder at an index belongs to the object at the same index.
  std::vector<std::unique_ptr<uint32_t>> holders_;
};

TEST_F(StorageMethods, AScriptWritesAFileThatOlefileReads) {
  OB_OBJECT* stg = make("u_stg");
  OB_OBJECT* stm = make("u_stm");
  // Mode and share are left out, so the open runs with 0 for both.
  EXPECT_EQ(0, call("fnOpenStg", stg, {text(file("script.stg"))}).integer());
  EXPECT_EQ(file("script.stg"), call("KVROI_StoragesysGetDocName", stg, {}).text);
  EXPECT_EQ(0, call("fnOpenStm", stm, {object(stg), text("Notes")}).integer());
  // Field 2 is the parent storage, set by fnOpenStm after the native open succeeded.
  EXPECT_EQ(stg, reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(ob_instance_lv(ctx_, stm, 2)->value)))
      << "the stream holds its storage";
  EXPECT_EQ(5, int32_t(call("fnWrite", stm, {text("hello")}).item.value));
  // The leading zero byte shows that a blob is written by its length: counted as a text it would
  // give 0.
  EXPECT_EQ(3, int32_t(call("fnWrite", stm, {blob(std::string("\0\1\2", 3))}).item.value));
  OT_DATA_NODE length{0, OB_FLD_FLAGS_LONG, OT_LONG};
  EXPECT_EQ(0, call("fnLength", stm, {ref(&length)}).integer());
  // Five bytes of text and three of the blob.
  EXPECT_EQ(8u, length.value);
  EXPECT_EQ("Notes", call("KVROI_StreamsysGetName", stm, {}).text);
  EXPECT_EQ(0, call("fnSTGSave", stg, {}).integer());
  // A closed stream answers -1 from the state check, before the offset is looked at.
  EXPECT_EQ(-1, call("fnSeek", stm, {number(0)}).integer()) << "save closed the stream";
  EXPECT_EQ("Notes", call("KVROI_StreamsysGetName", stm, {}).text) << "the name stays after the close";
  OT_DATA_NODE exists{0, 0x0500, OT_BOOLEAN};
  // The stream was created as "Notes", so finding it in capitals shows that the lookup ignores
  // case.
  EXPECT_EQ(0, call("fnMemberExists", stg, {text("NOTES"), ref(&exists)}).integer());
  EXPECT_EQ(1u, exists.value);
  EXPECT_EQ(0, call("fnCloseStg", stg, {}).integer());
  EXPECT_EQ("", call("KVROI_StoragesysGetDocName", stg, {}).text) << "no name while closed";
  // The script prints one line for each stream, its path and its bytes in hex. Error output is
  // merged in so that a failed import can be recognised below.
  const std::string listing = kvtest::CommandOutput(
      "/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n"
      "for e in o.listdir():\n  print('/'.join(e), o.openstream(e).read().hex())\" '" +
      file("script.stg") + "' 2>&1");
  // Only the reading back is skipped; the checks above have already run by then.
  if (listing.find("No module named") != std::string::npos) GTEST_SKIP() << "python3-olefile is missing";
  // 68656c6c6f is "hello" and 000102 the blob, joined in the order they were written.
  EXPECT_EQ("Notes 68656c6c6f000102\n", listing);
}

TEST_F(StorageMethods, ReadTakesAtMost32767BytesAndAnswersEndAndFailure) {
  OB_OBJECT* stg = make("u_stg");
  OB_OBJECT* stm = make("u_stm");
  ASSERT_EQ(0, call("fnOpenStg", stg, {text(file("read.stg"))}).integer());
  ASSERT_EQ(0, call("fnOpenStm", stm, {object(stg), text("big")}).integer());
  // Longer than one read may return, with a zero byte at index 3 for the string case further down.
  std::string bytes(40000, 'x');
  bytes[3] = '\0';
  // Compared as a long: through integer() the same 40000 would read as -25536.
  EXPECT_EQ(40000, int32_t(call("fnWrite", stm, {blob(bytes)}).item.value));
  // second tells whether a count is passed at all, since an absent count and a count of 0 give
  // different answers.
  const struct {
    const char* what;
    bool second;
    int32_t count;
    int32_t answer;
  } cases[] = {
      {"default", false, 0, 32767},
      {"above the most", true, 40000, 32767},
      {"negative: the most", true, -1, 32767},
      {"a count of 0", true, 0, -100},
      {"a small count", true, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts at the beginning again, because the read before it moved the position.
    ASSERT_EQ(0, call("fnSeek", stm, {number(0)}).integer());
    // An empty blob: its type alone makes fnRead take the blob branch, and its old size has no say
    // in how much is read.
    OT_DATA_NODE target{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_alloc_blob(ctx_, 0))), 0x0D00, OT_BLOB};
    std::vector<OT_DATA_NODE> args{ref(&target)};
    if (c.second) args.push_back(number(c.count));
    const Answer got = call("fnRead", stm, args);
    EXPECT_EQ(c.answer, got.integer());
    if (c.answer > 0) {
      uint32_t size = 0;
      // The variable now leads to a new block whose first 4 bytes are the length; it must be the
      // bytes read.
      memcpy(&size, reinterpret_cast<void*>(static_cast<uintptr_t>(target.value)), 4);
      EXPECT_EQ(static_cast<uint32_t>(c.answer), size);
    }
  }
  // Into a string: the text ends at the zero byte, the answer counts all.
  ASSERT_EQ(0, call("fnSeek", stm, {number(0)}).integer());
  OT_DATA_NODE into{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "old"))), 0x0D00, OT_STRING};
  EXPECT_EQ(8, call("fnRead", stm, {ref(&into), number(8)}).integer());
  // Eight bytes were read, but the one at index 3 is zero, so as a C string the text has three
  // characters.
  EXPECT_STREQ("xxx", reinterpret_cast<const char*>(static_cast<uintptr_t>(into.value)));
  // At the end: -100 and the target unchanged.
  ASSERT_EQ(0, call("fnSeek", stm, {number(0), number(2)}).integer());
  // Origin 2 put the position at the end of the stream, so the read succeeds with 0 bytes, which
  // fnRead answers as -100.
  EXPECT_EQ(-100, call("fnRead", stm, {ref(&into)}).integer());
  EXPECT_STREQ("xxx", reinterpret_cast<const char*>(static_cast<uintptr_t>(into.value)));
  // Closed: read -1, write the whole packed code as a long.
  EXPECT_EQ(0, call("fnCloseStm", stm, {}).integer());
  // The close also emptied the parent storage field that the open had set.
  EXPECT_EQ(nullptr, reinterpret_cast<void*>(static_cast<uintptr_t>(ob_instance_lv(ctx_, stm, 2)->value)));
  EXPECT_EQ(-1, call("fnRead", stm, {ref(&into)}).integer());
  const Answer write = call("fnWrite", stm, {text("x")});
  // The upper half F030 is 61488, which is -4048 as a signed 16-bit number, and the lower half
  // FFFF is the script code -1. The integer methods would show only the latter.
  EXPECT_EQ(static_cast<int32_t>(0xF030FFFFu), static_cast<int32_t>(write.item.value)) << "-4048 over -1";
  EXPECT_EQ(OT_LONG, int32_t(write.item.type));
}

TEST_F(StorageMethods, AProtectedSessionRefusesWhatWritesFiles) {
  OB_OBJECT* stg = make("u_stg");
  // Opened before the session is protected, since opening a file is refused afterwards. It is made
  // after stg, so TearDown comes to this parent before its child.
  OB_OBJECT* parent = make("u_stg");
  ASSERT_EQ(0, call("fnOpenStg", parent, {text(file("parent.stg"))}).integer());
  ctx_->protected_session = 1;
  const struct {
    const char* handler;
    std::vector<OT_DATA_NODE> args;
    // The name the error text must contain.
    const char* method;  // null: allowed
  } cases[] = {
      {"fnOpenStg", {text(file("p.stg"))}, "Open"},
      {"fnSTGSave", {}, "Save"},
      {"fnSTGSaveAs", {text(file("q.stg"))}, "SaveAs"},
      {"fnMemberDelete", {text("a")}, "MemberDelete"},
      {"fnMemberRename", {text("a"), text("b")}, "MemberRename"},
      {"fnOpenStg", {text("inner"), number(0), number(0), object(parent)}, nullptr},
  };
  // The order matters for the last case: the first fnOpenStg was refused, so stg is still closed
  // when it is opened inside the parent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    const Answer got = call(c.handler, stg, c.args);
    if (c.method) {
      // A refusal returns 0 and raises the error; no result code is involved.
      EXPECT_EQ(0, got.ran);
      EXPECT_EQ(20569, got.error);
      EXPECT_NE(std::string::npos, got.error_text.find(c.method)) << got.error_text;
    } else {
      // Four arguments with a parent mean that no file is opened, so the same handler is allowed
      // here.
      EXPECT_EQ(1, got.ran);
      EXPECT_EQ(0, got.error);
      EXPECT_EQ(0, got.integer()) << "a sub-storage opens";
    }
  }
  // The refusal came before anything was created on disk.
  EXPECT_FALSE(std::filesystem::exists(file("p.stg")));
  EXPECT_FALSE(std::filesystem::exists(file("q.stg")));
}

TEST_F(StorageMethods, NamesOver128BytesAreRefusedNeverCut) {
  OB_OBJECT* stg = make("u_stg");
  OB_OBJECT* stm = make("u_stm");
  ASSERT_EQ(0, call("fnOpenStg", stg, {text(file("names.stg"))}).integer());
  // One name at the limit and one a single byte above it.
  const std::string longest(128, 'n'), over(129, 'n');
  OT_DATA_NODE exists{0, 0x0500, OT_BOOLEAN};
  // Each handler has its own code for the refusal, and fnMemberRename is tried with the long name
  // in either place because both are checked.
  const struct {
    const char* handler;
    OB_OBJECT* on;
    std::vector<OT_DATA_NODE> args;
    int32_t answer;
  } cases[] = {
      {"fnOpenStm", stm, {object(stg), text(over)}, -6},
      {"fnMemberDelete", stg, {text(over)}, -9},
      {"fnMemberRename", stg, {text(over), text("b")}, -9},
      {"fnMemberRename", stg, {text("a"), text(over)}, -9},
      {"fnMemberExists", stg, {text(over), ref(&exists)}, -9},
      {"fnSTGSaveAs", stg, {text(dir_ + "/" + over)}, -2},
      {"fnOpenStg", stg, {text(dir_ + "/" + over)}, -9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    EXPECT_EQ(c.answer, call(c.handler, c.on, c.args).integer());
  }
  // A name cut to 128 bytes would have opened some other file without notice; nothing of the full
  // name may exist either.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + over));
  // 128 bytes are a name the storage takes (the compound file's own limit
  // of 31 characters refuses it as an invalid name).
  OB_OBJECT* other = make("u_stg");
  // stm is still closed, since its open above was refused, so it can be used for the name of 128
  // bytes.
  EXPECT_EQ(0, call("fnOpenStg", other, {text(file("ok.stg"))}).integer());
  // The same -6 as for the longer name but by another path: this one passes the length check, and
  // KVROI_StreamOpen maps the invalid-name error to -6.
  EXPECT_EQ(-6, call("fnOpenStm", stm, {object(other), text(longest)}).integer());
}

TEST_F(StorageMethods, ClearDestroysTheNativeStorageAndLaterCallsAnswerMinus99) {
  OB_OBJECT* stg = make("u_stg");
  OB_OBJECT* stm = make("u_stm");
  ASSERT_EQ(0, call("fnOpenStg", stg, {text(file("clear.stg"))}).integer());
  ASSERT_EQ(0, call("fnOpenStm", stm, {object(stg), text("s")}).integer());
  // The other objects of the test cannot blur this: only what is open is counted.
  EXPECT_EQ(2, live_objects()) << "the open storage and the open stream";
  EXPECT_EQ(0, call("fnSTGClear", stg, {}).integer());
  // The clear emptied the anchor, which is why the calls below find no storage.
  EXPECT_EQ(0, ob_get_long_field(ctx_, stg, 1));
  EXPECT_EQ(0, live_objects()) << "the stream was closed with it";
  OT_DATA_NODE exists{0, 0x0500, OT_BOOLEAN};
  // The arguments are all valid, because a NULL one would be answered first with a NULL result and
  // not with -99.
  const struct {
    const char* handler;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {"fnOpenStg", {text(file("again.stg"))}}, {"fnCloseStg", {}},      {"fnSTGSave", {}},
      {"fnSTGClear", {}},                      {"fnSTGSaveAs", {text("x")}}, {"fnMemberDelete", {text("s")}},
      {"fnMemberExists", {text("s"), ref(&exists)}}, {"fnMemberRename", {text("s"), text("t")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    EXPECT_EQ(-99, call(c.handler, stg, c.args).integer());
  }
  // The stream object keeps its own native object, so it gets as far as the state check and
  // answers -1 instead of -99.
  EXPECT_EQ(-1, call("fnSeek", stm, {number(0)}).integer()) << "the stream is closed, not gone";
  // Here the -99 comes from the storage argument; the stream itself has a live native object.
  EXPECT_EQ(-99, call("fnOpenStm", stm, {object(stg), text("s")}).integer()) << "a storage without native object";
  // An anchor that holds no native object of the kind leads nowhere.
  ob_set_long_field(ctx_, stg, 1, 77);
  // A number that is no live handle must be refused without being followed as a pointer.
  EXPECT_EQ(-99, call("fnCloseStg", stg, {}).integer());
  ob_set_long_field(ctx_, stg, 1, ob_get_long_field(ctx_, stm, 1));
  // This handle is live, so only the check of its kind can refuse it.
  EXPECT_EQ(-99, call("fnCloseStg", stg, {}).integer()) << "a stream is no storage";
  // Puts the field back to what the clear left, so TearDown finds stg in that state.
  ob_set_long_field(ctx_, stg, 1, 0);
}

TEST_F(StorageMethods, NullArgumentsLeaveANullResultAndDoNothing) {
  OB_OBJECT* stg = make("u_stg");
  OB_OBJECT* stm = make("u_stm");
  // The variable itself is NULL; ref() hides that in the argument, so the handler has to look
  // through the reference.
  OT_DATA_NODE null_bool{0, 0x0501, OT_BOOLEAN};
  // The objects are deliberately not opened: a NULL result shows that the argument check comes
  // before the state check, which would have given a code such as -1 for the stream.
  const struct {
    const char* handler;
    OB_OBJECT* on;
    std::vector<OT_DATA_NODE> args;
  } cases[] = {
      {"fnOpenStg", stg, {text(file("n.stg"), true)}},
      {"fnOpenStg", stg, {text(file("n.stg")), {0, 0x0501, OT_LONG}}},
      {"fnMemberExists", stg, {text("a"), ref(&null_bool)}},
      {"fnOpenStm", stm, {{0, 0x0C01, OT_VOID}, text("s")}},
      {"fnWrite", stm, {text("x", true)}},
      {"fnSeek", stm, {{0, 0x0501, OT_LONG}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handler);
    const Answer got = call(c.handler, c.on, c.args);
    // Unlike a refusal in a protected session, a NULL argument is a completed call with a result.
    EXPECT_EQ(1, got.ran);
    EXPECT_TRUE(got.null());
  }
  // The case with a good name and a NULL mode is the one that could have made this file.
  EXPECT_FALSE(std::filesystem::exists(file("n.stg")));
}

}  // namespace
