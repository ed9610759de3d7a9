// The class lists over a registry of test classes: kinds and their rules
// (the server path cut at the blank, "/automation", exclusions, the first
// of two names), the OLE 1 servers, the iterator, the control list's
// bitmaps from the toolbox value and then from the cache (whose registry
// copy is checked as outside input), and control registration.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <commdlg.h>
#include <objbase.h>
#include <windows.h>

#include "class_registry.h"
#include "cp932_text.h"
#include "kvroi.h"
#include "kvtestocx.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroiclasslist.h"

namespace {

// The test classes: braced ids that sort in this order.
const char* const kOne = "{0D1A0001-0000-4000-8000-00000000C1A5}";
const char* const kTwin = "{0D1A0002-0000-4000-8000-00000000C1A5}";
const char* const kExcluded = "{0D1A0003-0000-4000-8000-00000000C1A5}";
const char* const kNoServer = "{0D1A0004-0000-4000-8000-00000000C1A5}";
const char* const kAutomation = "{0D1A0005-0000-4000-8000-00000000C1A5}";
const char* const kProgrammable = "{0D1A0006-0000-4000-8000-00000000C1A5}";
const char* const kPlainLocal = "{0D1A0007-0000-4000-8000-00000000C1A5}";
const char* const kInsertableLocal = "{0D1A0008-0000-4000-8000-00000000C1A5}";
const char* const kControl = "{0D1A0009-0000-4000-8000-00000000C1A5}";
const char* const kOle1 = "{0D1A000A-0000-4000-8000-00000000C1A5}";
const char* const kOle1Hidden = "{0D1A000B-0000-4000-8000-00000000C1A5}";

std::string ocx(const char* name) { return std::string(KVTESTOCX_DIR) + "/" + name; }

CLSID id_of(const char* text) {
  WCHAR wide[40];
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 40);
  CLSID id{};
  CLSIDFromString(reinterpret_cast<LPCOLESTR>(wide), &id);
  return id;
}

std::string narrow(const WCHAR* text) {
  char out[600] = "";
  WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

struct Seen {
  std::string key, name, clsid, path;
};

int32_t KVAPI record_class(HWND target, KVROI_CLASSRECORD* r) {
  auto* seen = reinterpret_cast<std::vector<Seen>*>(GetWindowLongA(target, GWL_USERDATA));
  seen->push_back({r->key_name, r->type_name, narrow(r->clsid_text), narrow(r->server_path)});
  return (int32_t)seen->size();
}

std::vector<std::string> items(HWND list) {
  std::vector<std::string> out;
  const int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    char text[1200] = "";
    SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    out.push_back(text);
  }
  return out;
}

// The items that begin with the name and a tab.
std::vector<std::string> named(HWND list, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& item : items(list))
    if (item.rfind(name + "\t", 0) == 0) out.push_back(item);
  return out;
}

class ClassLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char dir[] = "/tmp/kvclasslistXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    server_ = std::string(dir) + "/server.exe";
    std::ofstream(server_) << "server";
    const auto cls = [](const char* id, const char* name) { set_class_value(std::string("CLSID\\") + id, name); };
    const auto sub = [](const char* id, const char* key, const std::string& value) {
      set_class_value(std::string("CLSID\\") + id + "\\" + key, value);
    };
    cls(kOne, "KvList One");
    sub(kOne, "Insertable", "");
    sub(kOne, "InprocServer32", server_);
    cls(kTwin, "KvList One");
    sub(kTwin, "Insertable", "");
    sub(kTwin, "InprocServer32", server_);
    cls(kExcluded, "KvList Excluded");
    sub(kExcluded, "Insertable", "");
    sub(kExcluded, "Control", "");
    sub(kExcluded, "Programmable", "");
    sub(kExcluded, "InprocServer32", server_);
    cls(kNoServer, "KvList No Server");
    sub(kNoServer, "Insertable", "");
    sub(kNoServer, "InprocServer32", server_ + ".missing");
    cls(kAutomation, "KvList Automation");
    sub(kAutomation, "LocalServer32", server_ + "  -Embedding /automation");
    cls(kProgrammable, "KvList Programmable");
    sub(kProgrammable, "Programmable", "");
    sub(kProgrammable, "InprocServer32", server_);
    cls(kPlainLocal, "KvList Plain Local");
    sub(kPlainLocal, "LocalServer32", server_ + " /embedding");
    cls(kInsertableLocal, "KvList Insertable Local");
    sub(kInsertableLocal, "Insertable", "");
    sub(kInsertableLocal, "LocalServer32", server_ + " /Automation");
    cls(kControl, "KvList Control");
    sub(kControl, "Control", "");
    sub(kControl, "InprocServer32", server_);
    sub(kControl, "ToolboxBitmap32", ocx("kvtestocx.ocx") + ",1");
    set_class_value("KvList.Ole1", "KvList OLE 1");
    set_class_value("KvList.Ole1\\protocol\\StdFileEditing\\server", "ole1.exe");
    set_class_value("KvList.Ole1\\CLSID", kOle1);
    set_class_value("KvList.Ole1Hidden", "KvList OLE 1 Hidden");
    set_class_value("KvList.Ole1Hidden\\protocol\\StdFileEditing\\server", "ole1.exe");
    set_class_value("KvList.Ole1Hidden\\NotInsertable", "");
    set_class_value("KvList.Ole1Hidden\\CLSID", kOle1Hidden);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(std::filesystem::path(server_).parent_path()); }
  void SetUp() override {
    ASSERT_GE(KVROI_Init(), 0);
    owner_ = CreateWindowExA(0, "STATIC", "page", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    SetWindowLongA(owner_, GWL_USERDATA, (LONG)&seen_);
    list_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_HASSTRINGS | LBS_USETABSTOPS, 0, 0, 300, 200, owner_,
                            (HMENU)(INT_PTR)KVROI_NEWCLASS_LIST, nullptr, nullptr);
    controls_ = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, 0, 0, 300, 200,
                                owner_, (HMENU)(INT_PTR)KVROI_CONTROL_LIST, nullptr, nullptr);
    remove_ = CreateWindowExA(0, "BUTTON", "remove", WS_CHILD | WS_DISABLED, 0, 0, 10, 10, owner_,
                              (HMENU)(INT_PTR)KVROI_CONTROL_REMOVE, nullptr, nullptr);
  }
  void TearDown() override {
    KvFreeControlListBitmaps(controls_);
    DestroyWindow(owner_);
    KVROI_Term();
  }
  std::vector<Seen> enumerate(int32_t kind, std::vector<CLSID> excluded = {}) {
    seen_.clear();
    KVROI_ENUMCONTEXT context;
    KvInitEnumContext(&context, owner_, record_class, 0);
    const int32_t largest =
        KvEnumRegisteredClasses(&context, (uint32_t)excluded.size(), excluded.data(), nullptr, kind);
    EXPECT_EQ(largest, (int32_t)seen_.size());
    return seen_;
  }
  static const Seen* find(const std::vector<Seen>& seen, const char* clsid) {
    for (const auto& s : seen)
      if (s.clsid == clsid) return &s;
    return nullptr;
  }
  static std::string server_;
  HWND owner_ = nullptr, list_ = nullptr, controls_ = nullptr, remove_ = nullptr;
  std::vector<Seen> seen_;
};
std::string ClassLists::server_;

TEST_F(ClassLists, EachKindTakesItsClassesByItsRules) {
  const struct {
    int32_t kind;
    const char* clsid;
    bool listed;
  } cases[] = {
      {KVROI_CLASSES_INSERTABLE, kOne, true},
      {KVROI_CLASSES_INSERTABLE, kTwin, true},  // the list callback drops the second name
      {KVROI_CLASSES_INSERTABLE, kNoServer, false},
      {KVROI_CLASSES_INSERTABLE, kInsertableLocal, true},
      {KVROI_CLASSES_INSERTABLE, kControl, false},
      {KVROI_CLASSES_CONTROLS, kControl, true},
      {KVROI_CLASSES_CONTROLS, kOne, false},
      {KVROI_CLASSES_AUTOMATION, kAutomation, true},
      {KVROI_CLASSES_AUTOMATION, kProgrammable, true},
      {KVROI_CLASSES_AUTOMATION, kPlainLocal, false},
      {KVROI_CLASSES_AUTOMATION, kInsertableLocal, false},
      {KVROI_CLASSES_AUTOMATION, kOne, false},
  };
  for (const auto& c : cases) {
    const auto seen = enumerate(c.kind);
    EXPECT_EQ(find(seen, c.clsid) != nullptr, c.listed) << c.kind << " " << c.clsid;
  }
  // The local server's path is cut before the blanks of its switches.
  const auto automation = enumerate(KVROI_CLASSES_AUTOMATION);
  const Seen* by_switch = find(automation, kAutomation);
  ASSERT_NE(by_switch, nullptr);
  EXPECT_EQ(by_switch->path, server_);
  EXPECT_EQ(by_switch->key, kAutomation);
  EXPECT_EQ(by_switch->name, "KvList Automation");
  KVROI_ENUMCONTEXT context;
  KvInitEnumContext(&context, owner_, record_class, 0);
  EXPECT_EQ(KvEnumRegisteredClasses(&context, 0, nullptr, nullptr, 4), -1);
}

TEST_F(ClassLists, AnExcludedClassNeverAppears) {
  const std::vector<CLSID> excluded = {id_of(kOle1), id_of(kExcluded)};
  for (int32_t kind : {KVROI_CLASSES_CONTROLS, KVROI_CLASSES_INSERTABLE, KVROI_CLASSES_AUTOMATION}) {
    EXPECT_NE(find(enumerate(kind), kExcluded), nullptr) << kind;
    EXPECT_EQ(find(enumerate(kind, excluded), kExcluded), nullptr) << kind;
  }
  seen_.clear();
  KVROI_ENUMCONTEXT context;
  KvInitEnumContext(&context, owner_, record_class, 0);
  KvEnumOle1Servers(&context, 0, nullptr, nullptr);
  EXPECT_NE(find(seen_, kOle1), nullptr);
  seen_.clear();
  KvEnumOle1Servers(&context, (uint32_t)excluded.size(), excluded.data(), nullptr);
  EXPECT_EQ(find(seen_, kOle1), nullptr);
}

TEST_F(ClassLists, OleOneServersNeedTheEditingServerAndNoRefusal) {
  KVROI_ENUMCONTEXT context;
  KvInitEnumContext(&context, owner_, record_class, 0);
  KVOLECLSIDITERATOR ids;
  ASSERT_EQ(KVOLECLSIDITERATOR_Construct(&ids), 0);
  KvEnumOle1Servers(&context, 0, nullptr, &ids);
  const Seen* ole1 = find(seen_, kOle1);
  ASSERT_NE(ole1, nullptr);
  EXPECT_EQ(ole1->key, "KvList.Ole1");
  EXPECT_EQ(ole1->name, "KvList OLE 1");
  EXPECT_EQ(find(seen_, kOle1Hidden), nullptr);
  EXPECT_EQ(ids.count, (int32_t)seen_.size());
  bool collected = false;
  const CLSID want = id_of(kOle1);
  for (int32_t i = 0; i < ids.count; ++i) collected |= memcmp(&ids.entries[i], &want, sizeof want) == 0;
  EXPECT_TRUE(collected);
  KVOLECLSIDITERATOR_Destroy(&ids);
}

TEST_F(ClassLists, TheIteratorGrowsByTwentyAndKeepsItsEntries) {
  KVOLECLSIDITERATOR ids;
  ASSERT_EQ(KVOLECLSIDITERATOR_Construct(&ids), 0);
  EXPECT_EQ(ids.capacity, 20);
  for (uint32_t i = 0; i < 45; ++i) {
    CLSID id{};
    id.Data1 = i;
    ASSERT_EQ(KVOLECLSIDITERATOR_AddCLSID(&ids, &id), 0);
  }
  EXPECT_EQ(ids.count, 45);
  EXPECT_EQ(ids.capacity, 60);
  for (int32_t i = 0; i < 45; ++i) EXPECT_EQ(ids.entries[i].Data1, (uint32_t)i);
  ASSERT_EQ(KVOLECLSIDITERATOR_ReAllocCLSIDs(&ids, 100), 0);
  EXPECT_EQ(ids.capacity, 100);
  EXPECT_EQ(ids.entries[44].Data1, 44u);
  ASSERT_EQ(KVOLECLSIDITERATOR_AllocCLSIDs(&ids, 0), 0);
  EXPECT_EQ(ids.capacity, 20);
  EXPECT_EQ(ids.count, 0);
  KVOLECLSIDITERATOR_ClearCLSIDs(&ids);
  EXPECT_EQ(ids.entries, nullptr);
  EXPECT_EQ(ids.capacity, 0);
}

TEST_F(ClassLists, TheCreateNewListShowsTheFirstOfTwoNames) {
  KvFillNewClassList(owner_, 0, nullptr);
  const auto one = named(list_, "KvList One");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], std::string("KvList One\t") + kOne);
  EXPECT_EQ(named(list_, "KvList OLE 1"), std::vector<std::string>{std::string("KvList OLE 1\t") + kOle1});
  EXPECT_TRUE(named(list_, "KvList OLE 1 Hidden").empty());
  EXPECT_TRUE(named(list_, "KvList No Server").empty());
  EXPECT_EQ(SendMessageA(list_, LB_GETCURSEL, 0, 0), 0);
}

class ClassBitmaps : public ClassLists {
 protected:
  std::string cache_key() { return std::string("Software\\Tamrel\\Korvanthemis\\7.0\\OLE Object Bitmaps\\") + kControl; }
  void SetUp() override {
    ClassLists::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, cache_key().c_str());
  }
  void TearDown() override {
    set_class_value(std::string("CLSID\\") + kControl + "\\ToolboxBitmap32", ocx("kvtestocx.ocx") + ",1");
    RegDeleteKeyA(HKEY_CURRENT_USER, cache_key().c_str());
    ClassLists::TearDown();
  }
  void put_cache(const std::string& bytes) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, cache_key().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Bitmap", 0, REG_BINARY, (const BYTE*)bytes.data(), (DWORD)bytes.size());
    RegCloseKey(key);
  }
  HBITMAP item_bitmap() {
    const auto all = items(controls_);
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].rfind("KvList Control\t", 0) == 0) return (HBITMAP)SendMessageA(controls_, LB_GETITEMDATA, i, 0);
    ADD_FAILURE() << "no control item";
    return nullptr;
  }
  static std::string header(int32_t width, int32_t height, uint16_t bits, uint32_t used) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = used;
    return std::string((const char*)&h, sizeof h);
  }
};

TEST_F(ClassBitmaps, TheToolboxBitmapIsReadThenTakenFromTheCache) {
  KvFillControlList(owner_, 0, nullptr);
  const std::string toolbox = ocx("kvtestocx.ocx") + ",1";
  EXPECT_EQ(named(controls_, "KvList Control"),
            std::vector<std::string>{std::string("KvList Control\t") + kControl + "\t" + server_ + "\t" + toolbox});
  BITMAP shape{};
  ASSERT_NE(GetObjectA(item_bitmap(), sizeof shape, &shape), 0);
  EXPECT_EQ(shape.bmWidth, 12);
  EXPECT_EQ(shape.bmHeight, 12);
  void* cached = KVROI_GetBMPInfoFromRegistry(kControl);
  ASSERT_NE(cached, nullptr);
  BITMAPINFOHEADER h;
  memcpy(&h, cached, sizeof h);
  EXPECT_EQ(h.biWidth, 12);
  EXPECT_EQ(h.biBitCount, 4);
  KVROI_Free(&cached);
  // The second fill takes the cached picture although the file is gone.
  set_class_value(std::string("CLSID\\") + kControl + "\\ToolboxBitmap32", "/nowhere/missing.ocx,1");
  KvFillControlList(owner_, 0, nullptr);
  EXPECT_EQ(named(controls_, "KvList Control"),
            std::vector<std::string>{std::string("KvList Control\t") + kControl + "\t" + server_ + "\t"});
  ASSERT_NE(GetObjectA(item_bitmap(), sizeof shape, &shape), 0);
  EXPECT_EQ(shape.bmHeight, 12);
}

TEST_F(ClassBitmaps, AMalformedCachedBitmapGivesNoBitmap) {
  const std::string pixels(4 * 2, '\0');
  const std::string palette(16 * 4, '\0');
  const struct {
    const char* what;
    std::string bytes;
    bool accepted;
  } cases[] = {
      {"whole", header(2, 2, 4, 0) + palette + pixels, true},
      {"header cut", header(2, 2, 4, 0).substr(0, 30), false},
      {"colours beyond the value", header(2, 2, 4, 0) + palette.substr(0, 20), false},
      {"more than 256 colours", header(2, 2, 8, 300) + std::string(300 * 4, '\0') + pixels, false},
      {"pixels beyond the value", header(2, 40, 4, 0) + palette + pixels, false},
      {"no planes", [] {
         std::string b = header(2, 2, 4, 0) + std::string(16 * 4, '\0') + std::string(8, '\0');
         b[12] = 0;
         return b;
       }(), false},
      {"huge width", header(0x7FFFFFFF, 0x7FFFFFFF, 32, 0), false},
  };
  for (const auto& c : cases) {
    put_cache(c.bytes);
    void* block = KVROI_GetBMPInfoFromRegistry(kControl);
    EXPECT_EQ(block != nullptr, c.accepted) << c.what;
    KVROI_Free(&block);
  }
  // A malformed cache is passed over: the toolbox file gives the picture.
  put_cache(header(2, 40, 4, 0));
  KvFillControlList(owner_, 0, nullptr);
  BITMAP shape{};
  ASSERT_NE(GetObjectA(item_bitmap(), sizeof shape, &shape), 0);
  EXPECT_EQ(shape.bmWidth, 12);
}

TEST_F(ClassBitmaps, TheDefaultControlBitmapStandsInForAMissingResource) {
  void* block = KVROI_GetBitmapInfo(4711, nullptr);
  ASSERT_NE(block, nullptr);
  uint32_t length;
  memcpy(&length, block, 4);
  BITMAPINFOHEADER h;
  memcpy(&h, (char*)block + 4, sizeof h);
  EXPECT_EQ(h.biWidth, 20);
  EXPECT_EQ(h.biHeight, 19);
  EXPECT_EQ(h.biBitCount, 4);
  EXPECT_EQ(length, 40u + 16 * 4 + 12 * 19);
  // The first pixel's colour becomes the background.
  RECT target{};
  HBITMAP bitmap = KvBitmapFromDib((char*)block + 4, &target, RGB(10, 20, 30));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(target.right, 20);
  EXPECT_EQ(target.bottom, 19);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 9, 9), RGB(0, 0, 128));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  // A larger target centres the picture on light grey.
  RECT larger{0, 0, 29, 29};
  bitmap = KvBitmapFromDib((char*)block + 4, &larger, RGB(10, 20, 30));
  old = SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(192, 192, 192));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(10, 20, 30));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  KVROI_Free(&block);
}

// Registration: the file dialog answered with a file, the boxes recorded.
struct Registration {
  std::vector<std::string> files;
  std::vector<std::string> boxes;
  std::vector<int> answers;
  Registration() {
    kvplat_set_file_dialog_responder(&Registration::file, this);
    kvplat_set_responder(&Registration::box, this);
  }
  ~Registration() {
    kvplat_set_file_dialog_responder(nullptr, nullptr);
    kvplat_set_responder(nullptr, nullptr);
  }
  static BOOL CALLBACK file(int, LPOPENFILENAMEA ofn, void* ctx) {
    auto* r = static_cast<Registration*>(ctx);
    if (r->files.empty()) return FALSE;
    lstrcpynA(ofn->lpstrFile, r->files.front().c_str(), (int)ofn->nMaxFile);
    r->files.erase(r->files.begin());
    return TRUE;
  }
  static int CALLBACK box(LPCSTR caption, LPCSTR text, UINT, void* ctx) {
    auto* r = static_cast<Registration*>(ctx);
    r->boxes.push_back(std::string(caption) + "|" + text);
    if (r->answers.empty()) return IDOK;
    const int answer = r->answers.front();
    r->answers.erase(r->answers.begin());
    return answer;
  }
};

TEST_F(ClassLists, RegistersAndRemovesASelfRegisteringControlFile) {
  EXPECT_TRUE(KVROI_SupportsSelfRegister(ocx("kvtestocx.ocx").c_str()));
  EXPECT_FALSE(KVROI_SupportsSelfRegister(ocx("kvtestocxfail.ocx").c_str()));
  EXPECT_FALSE(KVROI_SupportsSelfRegister(KVTESTCTL_LIBRARY)) << "no version resource";
  EXPECT_FALSE(KVROI_SupportsSelfRegister(ocx("missing.ocx").c_str()));
  EXPECT_FALSE(KVROI_SupportsSelfRegister(nullptr));
  {
    Registration r;
    r.files = {ocx("kvtestocx.ocx")};
    KVROI_ProcessDlgCmdRegisterOCX(owner_, 0, nullptr);
    EXPECT_TRUE(r.boxes.empty());
  }
  EXPECT_EQ(named(controls_, KVTESTOCX_NAME).size(), 1u);
  EXPECT_TRUE(IsWindowEnabled(remove_));
  const auto all = items(controls_);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].rfind(KVTESTOCX_NAME "\t", 0) == 0) SendMessageA(controls_, LB_SETCURSEL, i, 0);
  {
    Registration r;
    KVROI_ProcessDlgCmdUnregisterOCX(owner_, 0, nullptr);
    EXPECT_TRUE(r.boxes.empty());
  }
  EXPECT_TRUE(named(controls_, KVTESTOCX_NAME).empty());
}

TEST_F(ClassLists, AFileWithoutSelfRegistrationIsAskedForAndItsFailureNamed) {
  const std::string file = ocx("kvtestocxfail.ocx");
  const std::string attempted = std::string("CLSID\\") + KVTESTOCX_CLSID + "\\" + KVTESTOCX_ATTEMPTED;
  RegDeleteKeyA(HKEY_CLASSES_ROOT, attempted.c_str());
  const std::string ask = testsupport::Cp932("OLE コントロールの登録") + "|" + file +
                          testsupport::Cp932(" は、レジストリ登録をサポートするように設定されていません。\n関数 \"DllRegisterServer\" が見つかりません。\n\nこのファイルをコントロールとして登録しますか?");
  {
    // Cancel asks for another file; the dialog then cancelled ends it.
    Registration r;
    r.files = {file};
    r.answers = {IDCANCEL};
    KVROI_ProcessDlgCmdRegisterOCX(owner_, 0, nullptr);
    EXPECT_EQ(r.boxes, std::vector<std::string>{ask});
    LONG size = 0;
    EXPECT_NE(RegQueryValueA(HKEY_CLASSES_ROOT, attempted.c_str(), nullptr, &size), ERROR_SUCCESS);
  }
  {
    Registration r;
    r.files = {file};
    r.answers = {IDOK, IDOK};
    KVROI_ProcessDlgCmdRegisterOCX(owner_, 0, nullptr);
    const std::string failed = testsupport::Cp932("OLE コントロールの登録") + "|" + file + " <SCODE=-2147467259>" +
                               testsupport::Cp932(" は、レジストリへの登録に失敗しました。");
    EXPECT_EQ(r.boxes, (std::vector<std::string>{ask, failed}));
    LONG size = 0;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, attempted.c_str(), nullptr, &size), ERROR_SUCCESS);
  }
  {
    Registration r;
    r.files = {file + ".missing"};
    KVROI_ProcessDlgCmdRegisterOCX(owner_, 0, nullptr);
    EXPECT_EQ(r.boxes, std::vector<std::string>{testsupport::Cp932("OLE コントロールの登録") + "|" + file +
                                                ".missing" + testsupport::Cp932(" のロードに失敗しました。")});
  }
}

}  // namespace
