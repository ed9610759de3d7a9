// The data object of a drag: a snapshot of a test document offered as an
// embedded object, its descriptor and pictures of its content and print
// forms, nothing else; and the descriptors of embedded and linked objects.
#include "oleobject_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ole/api/kvroicontrol.h"
#include "ole/kvoledragdata.h"
#include "ole/kvoleobject_local.h"
#include "testdoc_server.h"

namespace {

// Checks the drag's data object and the object descriptor block against the test document server.
// The fixture registers that server and adds a scratch directory to the control fixture. One test
// inserts a document, builds the data object from it and goes through the IDataObject methods; the
// other links to a file and reads the descriptor texts back through texts_of.
constexpr CLSID kDocClass = KVTESTDOC_CLSID_INIT;

// Registering the same name returns the same number, so these values equal the ones the data
// object compares with.
CLIPFORMAT format(const char* name) { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name)); }

// The two texts of a descriptor block, after its 52-byte header.
struct DescriptorTexts {
  std::u16string type, source;
  uint32_t aspect = 0;
};
// Reads the header as 13 words of 4 bytes, 52 bytes in all. After the size (word 0) and the class
// id (words 1 to 4), word 5 is the aspect. Words 11 and 12 are byte offsets of the two texts from
// the start of the block, and an offset of 0 means there is no text.
DescriptorTexts texts_of(HGLOBAL block) {
  DescriptorTexts out;
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  uint32_t words[13];
  memcpy(words, bytes, sizeof words);
  out.aspect = words[5];
  if (words[11] != 0) out.type = reinterpret_cast<const char16_t*>(bytes + words[11]);
  if (words[12] != 0) out.source = reinterpret_cast<const char16_t*>(bytes + words[12]);
  GlobalUnlock(block);
  return out;
}

struct DragData : oletest::ControlFixture {
  std::string dir;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    ControlFixture::SetUp();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char name[] = "/tmp/kvoledragXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    dir = name;
  }
  void TearDown() override {
    // The control goes before the directory, since a linked object may still refer to a file in
    // it. Clearing c leaves the base TearDown no destroyed control to work on.
    KVROI_ControlDestroy(c);
    c = nullptr;
    std::filesystem::remove_all(dir);
    ControlFixture::TearDown();
  }
};

TEST_F(DragData, OffersTheSnapshotItsDescriptorAndItsPicturesOnly) {
  KvOleInsertClassRecord record{};
  strcpy(record.class_name, KVTESTDOC_PROGID);
  ASSERT_EQ(0, KVROI_ControlInsertClass(c, &record));
  IDataObject* data = nullptr;
  ASSERT_EQ(S_OK, KvOleDragData_New(c->object, c->storage, &data));
  // One request with the answers expected from QueryGetData and GetData and the medium type left
  // afterwards. The two answers differ for the print picture, which is offered but cannot be
  // drawn.
  struct Case {
    FORMATETC format;
    HRESULT query, get;
    DWORD tymed;
  } cases[] = {
      {{format("Embedded Object"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE}, S_OK, S_OK, TYMED_ISTORAGE},
      {{format("Object Descriptor"), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK, S_OK, TYMED_HGLOBAL},
      {{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT}, S_OK, S_OK, TYMED_MFPICT},
      // The test server draws its content only: no print picture.
      {{CF_METAFILEPICT, nullptr, DVASPECT_DOCPRINT, -1, TYMED_MFPICT}, S_OK, E_OUTOFMEMORY, TYMED_NULL},
      {{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT}, DV_E_FORMATETC, DV_E_FORMATETC, TYMED_NULL},
      {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, DV_E_FORMATETC, DV_E_FORMATETC, TYMED_NULL},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.format.cfFormat);
    EXPECT_EQ(k.query, data->lpVtbl->QueryGetData(data, &k.format));
    STGMEDIUM medium{};
    EXPECT_EQ(k.get, data->lpVtbl->GetData(data, &k.format, &medium));
    EXPECT_EQ(k.tymed, medium.tymed);
    if (medium.tymed == TYMED_ISTORAGE) {
      CLSID clsid{};
      // Saving the snapshot also writes its class id into the storage, so the receiver can tell
      // which server to load.
      EXPECT_EQ(S_OK, ReadClassStg(static_cast<IStorage*>(medium.pstg), &clsid));
      EXPECT_TRUE(IsEqualGUID(&clsid, &kDocClass));
    }
    if (medium.tymed == TYMED_HGLOBAL) {
      const DescriptorTexts t = texts_of(medium.hGlobal);
      EXPECT_EQ(u"" KVTESTDOC_USER_TYPE, t.type);
      EXPECT_EQ(u"Korvanthemis", t.source);
    }
    if (medium.tymed == TYMED_MFPICT) {
      auto* picture = static_cast<METAFILEPICT*>(GlobalLock(medium.hGlobal));
      EXPECT_EQ(MM_ANISOTROPIC, picture->mm);
      EXPECT_NE(nullptr, picture->hMF);
      GlobalUnlock(medium.hGlobal);
    }
    // Frees whatever the medium holds, be it the storage, the block or the picture with its
    // metafile, and does nothing for TYMED_NULL.
    ReleaseStgMedium(&medium);
  }
  // Into the caller's storage.
  IStorage* mine = nullptr;
  ASSERT_EQ(S_OK, StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                   0, &mine));
  STGMEDIUM here{};
  // GetDataHere writes only into a medium that already names a storage, so both fields are set
  // beforehand.
  here.tymed = TYMED_ISTORAGE;
  here.pstg = mine;
  FORMATETC embedded = {format("Embedded Object"), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  EXPECT_EQ(S_OK, data->lpVtbl->GetDataHere(data, &embedded, &here));
  CLSID clsid{};
  EXPECT_EQ(S_OK, ReadClassStg(mine, &clsid));
  EXPECT_TRUE(IsEqualGUID(&clsid, &kDocClass));
  // The storage was the test's from the start, so it is released directly and not through the
  // medium. The SetData call below still passes that medium, but drag_set ignores its arguments.
  mine->lpVtbl->Release(mine);

  EXPECT_EQ(E_NOTIMPL, data->lpVtbl->SetData(data, &embedded, &here, FALSE));
  EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->lpVtbl->DAdvise(data, &embedded, 0, nullptr, nullptr));
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(E_NOTIMPL, data->lpVtbl->EnumFormatEtc(data, DATADIR_SET, reinterpret_cast<void**>(&formats)));
  ASSERT_EQ(S_OK, data->lpVtbl->EnumFormatEtc(data, DATADIR_GET, reinterpret_cast<void**>(&formats)));
  // Room for more than the four formats, so a surplus entry would show in the count.
  FORMATETC listed[6];
  ULONG got = 0;
  EXPECT_EQ(S_OK, formats->lpVtbl->Next(formats, 6, listed, &got));
  EXPECT_EQ(4u, got);
  formats->lpVtbl->Release(formats);
  // The enumerator took no reference on the data object, so this one is the last and the count
  // reaches 0.
  EXPECT_EQ(0u, data->lpVtbl->Release(data));
}

TEST_F(DragData, ALinkedObjectsDescriptorNamesTheLinkAndItsSource) {
  const std::string file = dir + "/letter.kvd";
  std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\n";
  c->link_update_option = 1;
  ASSERT_EQ(0, KvOleCreateFromFile(c, file.c_str(), nullptr, 1));
  HGLOBAL linked = KvObjectDescriptorFromObject(c->object, u"Orders", DVASPECT_CONTENT, 0, 0, nullptr);
  ASSERT_NE(nullptr, linked);
  const DescriptorTexts t = texts_of(linked);
  // The type text of a link is the server's user type with a prefix, and its source is the path of
  // the linked file.
  EXPECT_EQ(u"Linked " KVTESTDOC_USER_TYPE, t.type);
  // Widens the path one character at a time, which is enough for a plain ASCII name.
  EXPECT_EQ(std::u16string(file.begin(), file.end()), t.source);
  // No medium holds this block, so the test frees it itself.
  GlobalFree(linked);
  // Only the type name given: it is the source of the copy too.
  HGLOBAL alone = KvMakeObjectDescriptor(nullptr, DVASPECT_ICON, 0, 0, 0, 0, 0, u"Sketch", nullptr);
  const DescriptorTexts a = texts_of(alone);
  EXPECT_EQ(u"Sketch", a.type);
  EXPECT_EQ(u"Sketch", a.source);
  EXPECT_EQ(static_cast<uint32_t>(DVASPECT_ICON), a.aspect);
  GlobalFree(alone);
}

}  // namespace
