// A control's object data as a blob: saved, read by an independent
// compound-file reader, loaded into another control and equal; a damaged
// blob answers its code and leaves the control empty.
#include "oleobject_fixture.h"

#include <dirent.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>

#include "class_registry.h"
#include "command_output.h"
#include "ob_session.h"
#include "scoped_env.h"

namespace {

using oletest::ControlFixture;

// Exercises the path from a control's object to a blob and back. A blob is a four-byte length
// followed by that many bytes of compound file or older stream image. The fixture's control c
// saves its object, an outside reader lists the result where one is installed, and a second
// control, other, loads it. The damaged and converted cases also count temporary files, which
// works because TMP points into a directory belonging to the test. SetUp must register the
// object's class before a test loads, since loading creates an object of that class.
struct Blobs : ControlFixture {
  oletest::Factory factory;
  DWORD cookie = 0;
  obtest::Session session;
  // A directory of the test's own (the session's scratch directories would
  // move the platform root of child programs).
  struct Dir {
    std::string path;
    Dir() {
      char name[] = "/tmp/kvoleblobXXXXXX";
      path = mkdtemp(name) ? name : "/tmp";
    }
    ~Dir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& leaf) const { return path + "/" + leaf; }
  } scratch;
  // The temporary files counted are the test's own, not those of tests
  // running beside it.
  ScopedEnv temporary_directory{"TMP", scratch.path};
  KVOLECONTROL* other = nullptr;
  void SetUp() override {
    ControlFixture::SetUp();
    // REGCLS_MULTIPLEUSE lets one registration serve several creations, so repeated loads in a
    // test need no new registration.
    ASSERT_EQ(S_OK, CoRegisterClassObject(&oletest::kObjectClass, reinterpret_cast<IUnknown*>(&factory.factory),
                                          CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie));
    KVROI_CONTROLCREATE record{};
    // Both controls answer to the same host callbacks, so what other asks of its site reaches the
    // fixture's host too.
    record.site_callbacks = &host.site;
    void* made = nullptr;
    ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
    other = static_cast<KVOLECONTROL*>(made);
  }
  void TearDown() override {
    // The teardown runs against the order of SetUp: the second control goes while its class and
    // the fixture's host still exist. The null check covers a SetUp that stopped at an assertion
    // before other was assigned.
    if (other != nullptr) KVROI_ControlDestroy(other);
    CoRevokeClassObject(cookie);
    ControlFixture::TearDown();
  }
  // The compound file of a blob, as a file.
  std::string file_of(const void* blob) {
    // The length is copied out with memcpy because a blob carries no promise of alignment. It
    // counts the payload only, not its own four bytes.
    uint32_t size = 0;
    memcpy(&size, blob, 4);
    const std::string path = scratch.file("blob.cfb");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before its path is handed to the reader.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(blob) + 4, size);
    return path;
  }
  // What olefile reads: the root's class id, then each entry with its class.
  std::string listing(const std::string& path) {
    // Storages print their class id and streams their size, sorted by path. Error output is folded
    // in, so a reader that fails shows its message in the failed comparison instead of an empty
    // string.
    return kvtest::CommandOutput(
        "/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\n"
        "print(o.root.clsid)\nfor e in sorted(o.listdir(streams=True,storages=True)):\n"
        " print('/'.join(e), o.getclsid(e) if o.get_type(e)==1 else o.get_size(e))\" '" +
        path + "' 2>&1");
  }
  std::vector<uint8_t> data_of(KVOLECONTROL* control) {
    IDataObject* data = nullptr;
    // Checks here are EXPECT and not ASSERT, because a fatal assertion cannot be used in a
    // function that returns a value.
    EXPECT_EQ(S_OK, control->object->lpVtbl->QueryInterface(control->object, &IID_IDataObject,
                                                             reinterpret_cast<void**>(&data)));
    FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    EXPECT_EQ(S_OK, data->lpVtbl->GetData(data, &f, &m));
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(m.hGlobal));
    // The length comes from GlobalSize, not from a terminator, so data with zero bytes in it would
    // be compared whole. The copy is made before the unlock and release end the life of the
    // memory.
    std::vector<uint8_t> out(bytes, bytes + GlobalSize(m.hGlobal));
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    data->lpVtbl->Release(data);
    return out;
  }
  // A successful import prints nothing, while a missing interpreter or module prints an error.
  // Without olefile the tests leave out the listing but still check the load.
  static bool has_olefile() { return kvtest::CommandOutput("/usr/bin/python3 -c 'import olefile' 2>&1").empty(); }
};

// Upper case without braces, as olefile prints a class id; the conversion test adds the braces
// that the registry form needs.
constexpr const char* kClassText = "6B7C01FF-4B56-11D2-9E31-0060084B5670";

TEST_F(Blobs, AnEmbeddedObjectSavedToABlobLoadsBackEqual) {
  object.data_bytes = {'h', 'e', 'l', 'l', 'o'};
  hold();
  void* blob = nullptr;
  ASSERT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &blob));
  ASSERT_NE(nullptr, blob);
  EXPECT_EQ(1, object.saves);
  if (has_olefile()) {
    // The five bytes of "hello" give "CONTENTS 5" below the class id of the root.
    EXPECT_EQ(std::string(kClassText) + "\nCONTENTS 5\n", listing(file_of(blob)));
  }

  ASSERT_EQ(0, KvOleLoadFromBlob(other, blob));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(0u, other->ocx);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_EMBEDDED), other->kind);
  EXPECT_EQ(object.data_bytes, data_of(other));
}

TEST_F(Blobs, AnActiveXControlsBlobHoldsItsMarkerStreamAndDataStorage) {
  object.data_bytes = {'o', 'c', 'x'};
  hold(true);
  void* blob = nullptr;
  ASSERT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &blob));
  if (has_olefile()) {
    // The marker stream is empty: its presence is what counts. It lists first because the
    // character 3 sorts before "K", and the escape ends at that letter since K is no hex digit.
    // The data sits one level down, three bytes for "ocx", in a storage with its own class id.
    EXPECT_EQ(std::string(kClassText) + "\n\x03KVOCXSTREAM 0\nKVOCXSTORAGE " + kClassText + "\nKVOCXSTORAGE/CONTENTS 3\n",
              listing(file_of(blob)));
  }
  // A second save replaces the marker stream and succeeds with new data.
  object.data_bytes = {'n', 'e', 'w', '!'};
  void* again = nullptr;
  ASSERT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &again));

  ASSERT_EQ(0, KvOleLoadFromBlob(other, again));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(1u, other->ocx);
  // The four new bytes differ from the first save's three, so equality proves that the second blob
  // carries the new data.
  EXPECT_EQ(object.data_bytes, data_of(other));
}

// The temporary files the conversion of an older image makes.
int temporaries() {
  char directory[MAX_PATH] = "";
  // GetTempPathA follows TMP and ends its answer with a separator, so the pattern can be appended
  // directly.
  GetTempPathA(sizeof directory, directory);
  int n = 0;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((std::string(directory) + "KVO*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  // FindFirstFileA has already delivered one match, so counting comes before asking for the next.
  do ++n;
  while (FindNextFileA(h, &found));
  FindClose(h);
  return n;
}

TEST_F(Blobs, ADamagedBlobAnswersItsCodeAndTheControlStaysEmpty) {
  object.data_bytes = {'x'};
  hold();
  void* saved = nullptr;
  ASSERT_EQ(0, KvOleSaveToBlob(c, session.ctx(), &saved));
  uint32_t size = 0;
  memcpy(&size, saved, 4);
  const int before = temporaries();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each case reaches a different depth: no bytes at all, seven bytes without a compound-file
  // signature, and 600 bytes, which keep the 512-byte header but only 88 bytes of what follows it.
  std::vector<Case> cases = {
      {"empty", {}},
      {"text", {'n', 'o', 't', ' ', 'o', 'l', 'e'}},
      {"cut compound file", std::vector<uint8_t>(static_cast<uint8_t*>(saved) + 4, static_cast<uint8_t*>(saved) + 4 + 600)},
  };
  // A full-length copy with one byte changed, so this case cannot be refused merely for being
  // short.
  std::vector<uint8_t> header(static_cast<uint8_t*>(saved) + 4, static_cast<uint8_t*>(saved) + 4 + size);
  header[0x30] = 0xFF;  // the directory's first sector out of the file
  cases.push_back({"bad directory", header});
  for (const Case& k : cases) {
    std::vector<uint8_t> blob(4 + k.bytes.size());
    const uint32_t n = static_cast<uint32_t>(k.bytes.size());
    memcpy(blob.data(), &n, 4);
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (n) memcpy(blob.data() + 4, k.bytes.data(), n);
    // The same control takes the cases in turn, so each refusal has to leave it empty for the next
    // one to mean anything.
    EXPECT_LT(KvOleLoadFromBlob(other, blob.data()), 0) << k.what;
    EXPECT_EQ(nullptr, other->object) << k.what;
    EXPECT_EQ(nullptr, other->storage) << k.what;
  }
  EXPECT_EQ(before, temporaries());  // every temporary file went again
}

TEST_F(Blobs, AnOlderStreamImageConvertsThroughATemporaryFileThatGoesAgain) {
  // The image names its class by text, so the name has to lead to a class id in the registry
  // before the load. The wrapper stops the test if an assertion inside the helper fails.
  ASSERT_NO_FATAL_FAILURE(set_class_value("KvTest.Ole1Object\\CLSID", std::string("{") + kClassText + "}"));
  const std::string image = scratch.file("ole1.img");
  // The native data is given in hex: 414243 is the bytes A, B and C expected from the loaded
  // object below.
  const std::string made = kvtest::CommandOutput("/usr/bin/python3 " KV_TOOLS_DIR "/ole1gen.py '" + image +
                                                 "' --class KvTest.Ole1Object --native 414243 2>&1");
  std::ifstream in(image, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The generator's output is attached here, so a script that failed explains the missing image.
  ASSERT_FALSE(bytes.empty()) << made;
  std::vector<uint8_t> blob(4 + bytes.size());
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  memcpy(blob.data(), &n, 4);
  memcpy(blob.data() + 4, bytes.data(), n);
  const int before = temporaries();
  ASSERT_EQ(0, KvOleLoadFromBlob(other, blob.data()));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ((std::vector<uint8_t>{'A', 'B', 'C'}), data_of(other));
  EXPECT_EQ(before, temporaries());
  // A cut image answers the conversion's refusal and leaves nothing behind.
  blob.resize(4 + n / 2);
  // The prefix has to shrink with the buffer, or it would announce bytes beyond the vector's end.
  // For n = 101, half is 50 and the blob is 54 bytes long.
  const uint32_t half = n / 2;
  memcpy(blob.data(), &half, 4);
  // The cut image goes to c, which this test never filled, because other already holds the
  // converted object.
  EXPECT_LT(KvOleLoadFromBlob(c, blob.data()), 0);
  EXPECT_EQ(nullptr, c->object);
  EXPECT_EQ(before, temporaries());
}

}  // namespace
