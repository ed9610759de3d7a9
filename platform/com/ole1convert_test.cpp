// OLE 1 object images (written by tools/ole1gen.py) converted into OLE 2
// storages: the class, native data, format and presentation land in their
// streams, the converted object loads, and damaged images are refused
// without reading past what the stream holds.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com_test_registry.h"
#include "hostfile.h"
#include "ole2.h"
#include "state_dir.h"
#include "wingdi.h"

namespace {

// Runs OLE 1 images through OleConvertOLESTREAMToIStorage and reads back what landed in the
// storage. An image comes from a Python generator as a string, is served to the converter by an
// in-memory OLESTREAM, and ends in a storage the fixture keeps in global memory. The tests then
// inspect the class, the streams and the element count, or load the result as an object. The
// registry entries made in SetUp decide which class name converts; a name without them is one of
// the failure cases.
const CLSID kSketch = {0x6B7C0201, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
// The registry spelling of kSketch; the two have to change together.
const char kSketchText[] = "{6B7C0201-4B56-11D2-9E31-0060084B5670}";

// An OLE 1 stream over bytes in memory; it records the largest piece asked.
struct MemoryStream {
  // Has to stay the first member, so that get can cast the LPOLESTREAM it receives back to the
  // whole MemoryStream.
  OLESTREAM stream;
  std::string bytes;
  size_t at = 0;
  DWORD largest = 0;
};
DWORD CALLBACK get(LPOLESTREAM s, void* buffer, DWORD count) {
  auto* m = reinterpret_cast<MemoryStream*>(s);
  m->largest = std::max(m->largest, count);
  // Clamped to what is left, so at never passes the end of bytes. The short count is how the
  // converter learns that the data ran out, as it compares the result with what it asked for.
  const size_t n = std::min<size_t>(count, m->bytes.size() - m->at);
  memcpy(buffer, m->bytes.data() + m->at, n);
  m->at += n;
  return static_cast<DWORD>(n);
}
// The conversion only reads, so the second slot stays empty.
OLESTREAMVTBL kStreamVtbl = {get, nullptr};

class Ole1Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    // The converter looks up the ProgID's CLSID here. The second value, the display name of the
    // class, becomes the user type written into the storage.
    ASSERT_NO_FATAL_FAILURE(set_class_value("KvTest.Sketch\\CLSID", kSketchText));
    ASSERT_NO_FATAL_FAILURE(set_class_value(std::string("CLSID\\") + kSketchText, "Sketch Picture"));
    ASSERT_EQ(S_OK, CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes_));
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes_, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                 &storage_));
    // A metafile picture for the images' presentation.
    HDC mdc = CreateMetaFileA(nullptr);
    SetWindowExtEx(mdc, 10, 10, nullptr);
    Rectangle(mdc, 0, 0, 10, 10);
    HMETAFILE mf = CloseMetaFile(mdc);
    // The call without a buffer gives the size. The bits have to be copied out before the metafile
    // is deleted.
    std::string bits(GetMetaFileBitsEx(mf, 0, nullptr), '\0');
    GetMetaFileBitsEx(mf, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(mf);
    metafile_ = dir_ + "/picture.wmf";
    kvtest::write_file(metafile_, bits);
  }
  void TearDown() override {
    // The storage sits on bytes_, so it is released first, and both go before OLE is shut down.
    storage_->lpVtbl->Release(storage_);
    bytes_->lpVtbl->Release(bytes_);
    OleUninitialize();
  }
  // The image ole1gen.py writes for `args`.
  std::string image(const std::string& args) {
    const std::string out = dir_ + "/image.ole1";
    // args reaches the shell as it is, so callers quote their paths and double each backslash: the
    // shell turns C:\\kv into C:\kv.
    const std::string cmd = "/usr/bin/python3 '" KV_TOOLS_DIR "/ole1gen.py' '" + out + "' " + args;
    EXPECT_EQ(0, system(cmd.c_str())) << cmd;
    return kvtest::read_file(out);
  }
  HRESULT convert(const std::string& bytes, MemoryStream* used = nullptr) {
    MemoryStream m;
    m.stream.lpstbl = &kStreamVtbl;
    m.bytes = bytes;
    HRESULT hr = OleConvertOLESTREAMToIStorage(&m.stream, storage_, nullptr);
    if (used) *used = m;
    return hr;
  }
  std::string stream(const OLECHAR* name) {
    IStream* s = nullptr;
    // A stream that cannot be opened gives "(none)", which keeps it apart from an empty one.
    if (storage_->lpVtbl->OpenStream(storage_, name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s) != S_OK)
      return "(none)";
    std::string out;
    char buf[256];
    ULONG n = 0;
    while (s->lpVtbl->Read(s, buf, sizeof buf, &n) == S_OK && n) out.append(buf, n);
    s->lpVtbl->Release(s);
    return out;
  }
  int elements() {
    IEnumSTATSTG* en = nullptr;
    storage_->lpVtbl->EnumElements(storage_, 0, nullptr, 0, &en);
    STATSTG st;
    ULONG got = 0;
    int n = 0;
    while (en->lpVtbl->Next(en, 1, &st, &got) == S_OK) {
      CoTaskMemFree(st.pwcsName);
      ++n;
    }
    en->lpVtbl->Release(en);
    return n;
  }
  std::string dir_, metafile_;
  ILockBytes* bytes_ = nullptr;
  IStorage* storage_ = nullptr;
};

TEST_F(Ole1Convert, AnEmbeddedObjectBecomesAStorageOfItsClassThatLoadsWithItsPicture) {
  ASSERT_EQ(S_OK, convert(image("--class KvTest.Sketch --native 00414243FF --metafile '" + metafile_ +
                                "' --width 7620 --height 5080")));
  CLSID clsid;
  ASSERT_EQ(S_OK, ReadClassStg(storage_, &clsid));
  EXPECT_EQ(0, memcmp(&clsid, &kSketch, sizeof clsid));
  // Five native bytes behind a little-endian size of 5 make 9. The length is spelled out because
  // the data holds zero bytes, where a plain literal would end.
  EXPECT_EQ(std::string("\x05\0\0\0\0ABC\xFF", 9), stream(u"\1Ole10Native"));
  CLIPFORMAT format = 0;
  LPOLESTR type = nullptr;
  ASSERT_EQ(S_OK, ReadFmtUserTypeStg(storage_, &format, &type));
  // Registering a name again returns the same format, so this matches the one the converter
  // registered from the class name.
  EXPECT_EQ(RegisterClipboardFormatA("KvTest.Sketch"), format);
  EXPECT_EQ(std::u16string(u"Sketch Picture"), std::u16string(type));
  CoTaskMemFree(type);

  // No server serves the class: it loads as an object that draws its picture.
  IOleObject* object = nullptr;
  ASSERT_EQ(S_OK, OleLoad(storage_, &IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)));
  SIZE extent{};
  ASSERT_EQ(S_OK, object->lpVtbl->GetExtent(object, DVASPECT_CONTENT, &extent));
  EXPECT_EQ(7620, extent.cx);
  EXPECT_EQ(5080, extent.cy);
  object->lpVtbl->Release(object);
}

TEST_F(Ole1Convert, AnObjectWithoutPictureConvertsAndSaysSo) {
  // This is a success code, so the native data is still written: a size of 1, then the byte 0x61.
  EXPECT_EQ(CONVERT10_S_NO_PRESENTATION, convert(image("--class KvTest.Sketch --native 61")));
  EXPECT_EQ(std::string("\x01\0\0\0a", 5), stream(u"\1Ole10Native"));
  EXPECT_EQ("(none)", stream(u"\2OlePres000"));
}

TEST_F(Ole1Convert, ALinkedObjectBecomesALinkToItsFileAndItemWithItsUpdateOption) {
  const CLSID kLinkClass = {0x00000300, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  const struct {
    std::string args;
    const char16_t* source;
    DWORD update;
    HRESULT code;
  } cases[] = {
      {"--topic C:\\\\kv\\\\plan.kvd --item R1C1 --update 2 --metafile '" + metafile_ + "' --width 2540 --height 1270",
       u"C:\\kv\\plan.kvd!R1C1", OLEUPDATE_ONCALL, S_OK},
      {"--topic C:\\\\kv\\\\plan.kvd --update 0", u"C:\\kv\\plan.kvd", OLEUPDATE_ALWAYS, CONVERT10_S_NO_PRESENTATION},
  };
  for (const auto& c : cases) {
    // STGM_CREATE on the same lock bytes starts over, so nothing from the first image can answer
    // for the second.
    storage_->lpVtbl->Release(storage_);  // a new storage for each image
    ASSERT_EQ(S_OK, StgCreateDocfileOnILockBytes(bytes_, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                 &storage_));
    ASSERT_EQ(c.code, convert(image("--class KvTest.Sketch --kind linked " + c.args)));
    CLSID clsid;
    ASSERT_EQ(S_OK, ReadClassStg(storage_, &clsid));
    // Two classes are in play: the storage belongs to the link object, while the sketch class
    // shows up as the user class of the loaded object, checked further down.
    EXPECT_EQ(0, memcmp(&clsid, &kLinkClass, sizeof clsid));
    EXPECT_EQ(c.code == S_OK, stream(u"\2OlePres000") != "(none)");
    IOleLink* link = nullptr;
    ASSERT_EQ(S_OK, OleLoad(storage_, &IID_IOleLink, nullptr, reinterpret_cast<void**>(&link)));
    LPOLESTR name = nullptr;
    ASSERT_EQ(S_OK, link->lpVtbl->GetSourceDisplayName(link, &name));
    EXPECT_EQ(std::u16string(c.source), std::u16string(name));
    CoTaskMemFree(name);
    DWORD update = 0;
    ASSERT_EQ(S_OK, link->lpVtbl->GetUpdateOptions(link, &update));
    EXPECT_EQ(c.update, update);
    IOleObject* object = nullptr;
    ASSERT_EQ(S_OK, link->lpVtbl->QueryInterface(link, &IID_IOleObject, reinterpret_cast<void**>(&object)));
    ASSERT_EQ(S_OK, object->lpVtbl->GetUserClassID(object, &clsid));
    EXPECT_EQ(0, memcmp(&clsid, &kSketch, sizeof clsid));
    object->lpVtbl->Release(object);
    link->lpVtbl->Release(link);
  }
}

TEST_F(Ole1Convert, DamagedImagesAreRefusedWithoutReadingPastTheStream) {
  const std::string full = image("--class KvTest.Sketch --native 414243 --metafile '" + metafile_ + "' --width 1 --height 1");
  // Six bytes cut the kind in half after the 4-byte version; twenty leave the class name 8 of its
  // 14 bytes. Dropping the last byte leaves only the picture short. The huge native size fails at
  // the first 65536-byte piece that comes back short, and the 2 GB class name is refused on its
  // length alone.
  const struct {
    std::string bytes;
    HRESULT code;
  } cases[] = {
      {image("--class KvTest.Sketch --native 414243 --native-size 2147483632"), CONVERT10_E_OLESTREAM_GET},
      {full.substr(0, 6), CONVERT10_E_OLESTREAM_GET},
      {full.substr(0, 20), CONVERT10_E_OLESTREAM_GET},
      {full.substr(0, full.size() - 1), CONVERT10_E_OLESTREAM_GET},
      {std::string("\x01\x05\0\0\x07\0\0\0", 8), CONVERT10_E_OLESTREAM_FMT},  // no such kind
      {std::string("\x01\x05\0\0\x02\0\0\0\xFF\xFF\xFF\x7F", 12), CONVERT10_E_OLESTREAM_FMT},  // a class name of 2 GB
      {image("--class KvTest.Sketch --kind linked --item x"), CONVERT10_E_OLESTREAM_FMT},  // a link to no file
      {image("--class KvTest.Unknown --kind linked --topic C:\\\\a.kvd"), REGDB_E_CLASSNOTREG},
      {image("--class KvTest.Unknown --native 41"), REGDB_E_CLASSNOTREG},
      {image("--class '' --native 41"), CONVERT10_E_OLESTREAM_FMT},
  };
  // The cases share one storage, so an element written by an early one would also fail the count
  // in those after it.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    MemoryStream used;
    EXPECT_EQ(cases[i].code, convert(cases[i].bytes, &used)) << i;
    EXPECT_LE(used.largest, 65536u) << i;  // a length is never asked for at once
    EXPECT_EQ(0, elements()) << i;         // nothing written
  }
  MemoryStream m;
  m.stream.lpstbl = &kStreamVtbl;
  DVTARGETDEVICE device{};
  // A target device or a null stream is turned down before anything is read, so m needs no bytes.
  EXPECT_EQ(E_INVALIDARG, OleConvertOLESTREAMToIStorage(&m.stream, storage_, &device));
  EXPECT_EQ(E_INVALIDARG, OleConvertOLESTREAMToIStorage(nullptr, storage_, nullptr));
}

}  // namespace
