// The static registry over a compiled table, the registry utilities over a
// context's registry service, and the image service with its cache.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <windows.h>

#include "kvcontext.h"
#include "kvregistry.h"
#include "kvregistry_testing.h"

namespace {

using kvregtest::Reg;
using kvregtest::Str;

// A GUID is 16 bytes without padding, so comparing the raw bytes compares the fields.
bool IsEqualGUID(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof a) == 0; }

// The two link fields start null in all these helpers; KV_CreateStaticRegistry fills them in when
// it walks the table.
KvStaticRegistryEntry key(const char* name) { return {KV_STATIC_KEY, name, nullptr, nullptr, nullptr}; }
KvStaticRegistryEntry value(const char* name, const char* data) {
  return {KV_STATIC_VALUE, name, data, nullptr, nullptr};
}
// Closes the innermost open key, so entries after it belong to that key's parent again.
KvStaticRegistryEntry end_key() { return {KV_STATIC_END_KEY, nullptr, nullptr, nullptr, nullptr}; }
KvStaticRegistryEntry end_table() { return {KV_STATIC_END_TABLE, nullptr, nullptr, nullptr, nullptr}; }

// The directory of a module's file (null: the program's).
std::string directory_of(HMODULE module) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  std::string p = path;
  // Cuts at the last backslash and drops it, which is why the expected texts below put "\\" back
  // in before the file name.
  return p.substr(0, p.rfind('\\'));
}

// The runtime library's directory as the static registry sees it: the
// directory of the module holding the registry's code.
std::string runtime_directory() {
  // The same lookup the registry makes, so the expected directory is right whether its code sits
  // in a library or is linked into the test program.
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&KV_CreateStaticRegistry), &module);
  return directory_of(module);
}

class StaticRegistry : public ::testing::Test {
 protected:
  // The root holds the default value, the key Software and the value Top. Software holds Vendor,
  // with six values, and the empty key Second. The tests count on this order and on these counts,
  // so an entry added here moves the indexes they use.
  std::vector<KvStaticRegistryEntry> table_ = {
      key("root"),
      value("", "the root"),
      key("Software"),
      key("Vendor"),
      value("Library", "%2\\kvvm70j.dll"),
      value("Share", "50%%"),
      value("Odd", "%x and %"),
      value("Program", "%1\\kv.exe"),
      value("Number", "42"),
      value("NotNumber", "42x"),
      end_key(),
      key("Second"),
      end_key(),
      end_key(),
      value("Top", "0123456789"),
      end_key(),
      end_table(),
  };
  void SetUp() override { ASSERT_EQ(S_OK, KV_CreateStaticRegistry(table_.data(), root_.out())); }
  // Declared after table_ and so destroyed before it: the object points into the vector's storage.
  Reg root_;
};

TEST_F(StaticRegistry, FindsKeysAlongAPathWithoutRegardToCase) {
  Reg vendor;
  Str path("SOFTWARE\\vendor");
  // Both components differ in case from the table's "Software" and "Vendor".
  ASSERT_EQ(S_OK, root_->OpenKey(root_.r, path.s, KEY_ALL_ACCESS, vendor.out()));
  Str name("library"), out;
  ASSERT_EQ(S_OK, vendor->QueryStringValue(vendor.r, name.s, out.out()));
  EXPECT_EQ(runtime_directory() + "\\kvvm70j.dll", out.text());

  Reg none;
  // Library is a value and not a key; "Vend" is only the front of a name; the doubled backslash
  // asks for a key with an empty name, and the root's empty-named entry is a value on another
  // level; "Nowhere" has no entry.
  for (const char* missing : {"Software\\Vendor\\Library", "Software\\Vend", "Software\\\\Vendor", "Nowhere"}) {
    Str p(missing);
    EXPECT_EQ(KV_E_REG_NOTFOUND, root_->OpenKey(root_.r, p.s, KEY_READ, none.out())) << missing;
  }
  // An empty path is the key itself.
  Str empty("");
  ASSERT_EQ(S_OK, root_->OpenKey(root_.r, empty.s, KEY_READ, none.out()));
  // The null name finds the value named "", the same one an empty string would.
  ASSERT_EQ(S_OK, none->QueryStringValue(none.r, nullptr, out.out()));
  EXPECT_EQ("the root", out.text());
}

TEST_F(StaticRegistry, ExpandsPlaceholdersOnlyWhenAsked) {
  Reg vendor;
  Str path("Software\\Vendor");
  ASSERT_EQ(S_OK, root_->OpenKey(root_.r, path.s, KEY_READ, vendor.out()));
  // Share tests the doubled sign, Odd an unknown letter and a sign at the very end, Library and
  // Program the two directories.
  struct Case {
    const char* name;
    std::string expanded;
  } cases[] = {{"Share", "50%"},
               {"Odd", "%x and %"},
               {"Library", runtime_directory() + "\\kvvm70j.dll"},
               {"Program", directory_of(nullptr) + "\\kv.exe"}};
  for (const Case& c : cases) {
    Str name(c.name), out;
    ASSERT_EQ(S_OK, vendor->QueryStringValue(vendor.r, name.s, out.out())) << c.name;
    EXPECT_EQ(c.expanded, out.text()) << c.name;
    // MAX_PATH for the directory, with 40 bytes more for the file name behind it.
    char data[MAX_PATH + 40] = {};
    ULONG size = sizeof data, type = 0;
    ASSERT_EQ(S_OK, vendor->QueryValue(vendor.r, name.s, &type, reinterpret_cast<BYTE*>(data), &size));
    EXPECT_EQ(c.expanded, std::string(data));
    // The size told on success includes the terminator: "50%" gives 4.
    EXPECT_EQ(c.expanded.size() + 1, size);
    EXPECT_EQ(ULONG{REG_SZ}, type);
  }
  // The enumeration hands the texts out as written.
  Str name, text;
  // Library is value 0 of Vendor, so Share is 1.
  ASSERT_EQ(S_OK, vendor->EnumStringValue(vendor.r, 1, name.out(), text.out()));
  EXPECT_EQ("Share", name.text());
  EXPECT_EQ("50%%", text.text());
  // The six values have the indexes 0 to 5, so 6 is the first one past the end.
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, vendor->EnumStringValue(vendor.r, 6, name.out(), text.out()));

  LONG n = 0;
  Str number("Number"), not_number("NotNumber"), missing("Missing");
  EXPECT_EQ(S_OK, vendor->QueryNumberValue(vendor.r, number.s, &n));
  EXPECT_EQ(42, n);
  // "42x" starts with digits, but the whole text has to be a number. A value that is there and is
  // no number gets another code than one that is missing, as the next check shows.
  EXPECT_EQ(KV_E_REG_NOTNUMBER, vendor->QueryNumberValue(vendor.r, not_number.s, &n));
  EXPECT_EQ(KV_E_REG_NOTFOUND, vendor->QueryNumberValue(vendor.r, missing.s, &n));
  char small[2];
  ULONG size = sizeof small;
  // "42" needs 3 bytes with its terminator and the buffer has 2. The null type pointer is allowed.
  EXPECT_EQ(KV_E_REG_BUFFERSMALL, vendor->QueryValue(vendor.r, number.s, nullptr, reinterpret_cast<BYTE*>(small),
                                                      &size));
  EXPECT_EQ(ULONG{3}, size);
}

TEST_F(StaticRegistry, EnumeratesKeysAndValuesInTableOrder) {
  Str name;
  ASSERT_EQ(S_OK, root_->EnumKey(root_.r, 0, name.out()));
  EXPECT_EQ("Software", name.text());
  // The root's two values do not count as keys, so Software is its only one.
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, root_->EnumKey(root_.r, 1, name.out()));
  Reg software, second;
  Str path("Software"), second_name("Second");
  ASSERT_EQ(S_OK, root_->OpenKey(root_.r, path.s, KEY_READ, software.out()));
  // Vendor's end puts the walk back on Software's level, which makes Second the sibling after
  // Vendor and not its child.
  ASSERT_EQ(S_OK, software->EnumKey(software.r, 1, name.out()));
  EXPECT_EQ("Second", name.text());
  ASSERT_EQ(S_OK, software->OpenKey(software.r, second_name.s, KEY_READ, second.out()));
  // Second is closed right after it opens, so it has no child to offer even at index 0.
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, second->EnumKey(second.r, 0, name.out()));

  // "0123456789" needs 11 bytes: one fewer is too small, with the size told.
  BYTE data[11];
  ULONG size = 10, type = 0;
  // Index 1 is Top: the default value is 0, and the key Software between them is passed over
  // because only values are counted.
  EXPECT_EQ(KV_E_REG_BUFFERSMALL, root_->EnumValue(root_.r, 1, name.out(), &type, data, &size));
  EXPECT_EQ(ULONG{11}, size);
  size = 11;
  ASSERT_EQ(S_OK, root_->EnumValue(root_.r, 1, name.out(), &type, data, &size));
  EXPECT_EQ("Top", name.text());
  EXPECT_EQ(ULONG{11}, size);
  EXPECT_EQ(ULONG{REG_SZ}, type);

  // Read-only.
  Str v("v");
  Reg none;
  // Each writing method answers E_NOTIMPL, whatever it is handed: a null data pointer here, names
  // that do not exist below.
  EXPECT_EQ(E_NOTIMPL, root_->SetStringValue(root_.r, v.s, v.s));
  EXPECT_EQ(E_NOTIMPL, root_->SetNumberValue(root_.r, v.s, 1));
  EXPECT_EQ(E_NOTIMPL, root_->SetValue(root_.r, v.s, REG_SZ, nullptr, 0));
  EXPECT_EQ(E_NOTIMPL, root_->DeleteValue(root_.r, v.s));
  EXPECT_EQ(E_NOTIMPL, root_->DeleteKey(root_.r, v.s));
  EXPECT_EQ(E_NOTIMPL, root_->CreateKey(root_.r, v.s, KEY_ALL_ACCESS, none.out()));

  // Made again over the same table, with the same links.
  Reg again;
  // root_ is still open over this table. Linking again writes the same links, so both objects go
  // on seeing the same tree.
  ASSERT_EQ(S_OK, KV_CreateStaticRegistry(table_.data(), again.out()));
  ASSERT_EQ(S_OK, again->EnumKey(again.r, 0, name.out()));
  EXPECT_EQ("Software", name.text());
  EXPECT_EQ(KV_E_REG_NOMOREITEMS, again->EnumKey(again.r, 1, name.out()));
}

TEST(StaticRegistryDepth, SixtyFourLevelsAndNoMore) {
  // The depth counts the root: 64 is the last that fits and 65 the first that does not.
  for (int depth : {64, 65}) {
    std::vector<KvStaticRegistryEntry> table;
    // No key is closed until the leaf is in, so each one lies inside the one before.
    for (int i = 0; i < depth; ++i) table.push_back(key("k"));
    table.push_back(value("leaf", "deep"));
    // One end for each open key; the last closes the root.
    for (int i = 0; i < depth; ++i) table.push_back(end_key());
    table.push_back(end_table());
    Reg reg;
    EXPECT_EQ(depth == 64 ? S_OK : E_INVALIDARG, KV_CreateStaticRegistry(table.data(), reg.out())) << depth;
    // A refused table gives no object to walk.
    if (depth != 64) continue;
    std::string path = "k";
    // The root is not part of a path, so 64 levels need 63 components: the first "k" and one more
    // for each i from 2 to 63.
    for (int i = 2; i < depth; ++i) path += "\\k";
    Str p(path.c_str()), leaf("leaf"), out;
    Reg bottom;
    ASSERT_EQ(S_OK, reg->OpenKey(reg.r, p.s, KEY_READ, bottom.out()));
    ASSERT_EQ(S_OK, bottom->QueryStringValue(bottom.r, leaf.s, out.out()));
    EXPECT_EQ("deep", out.text());
  }
  // The first entry must be a key. A value in its place is refused before anything is linked.
  KvStaticRegistryEntry no_root[] = {value("v", "x"), end_table()};
  Reg reg;
  EXPECT_EQ(E_INVALIDARG, KV_CreateStaticRegistry(no_root, reg.out()));
}

// A context handing out a static registry, an icon-list service that
// counts the icons it adds, and a system-image service answering 100 + the
// icon index (none for index 13).
struct Services {
  // First in the struct, because of_context casts the context pointer straight to Services. The
  // other two faces are found by their offsets.
  KvContext context;
  KvIconListService icons;
  KvSystemImageService system;
  // Borrowed from the test, which keeps it alive as long as the services.
  KvStaticRegistryEntry* table;
  int icons_added = 0;
  int system_asked = 0;
  // When false, a request for the image service ends in E_NOINTERFACE.
  bool has_images = true;
};
Services* of_context(KvContext* c) { return reinterpret_cast<Services*>(c); }
// The pointer handed in is the address of the icons member, so going back by its offset gives the
// struct around it.
Services* of_icons(KvIconListService* c) {
  return reinterpret_cast<Services*>(reinterpret_cast<char*>(c) - offsetof(Services, icons));
}
Services* of_system(KvSystemImageService* c) {
  return reinterpret_cast<Services*>(reinterpret_cast<char*>(c) - offsetof(Services, system));
}
template <typename T>
HRESULT STDMETHODCALLTYPE no_query(T*, const IID*, void**) {
  return E_NOINTERFACE;
}
// A fixed count for objects that live inside Services: neither AddRef nor Release changes or frees
// anything.
template <typename T>
ULONG STDMETHODCALLTYPE one(T*) {
  return 1;
}
HRESULT STDMETHODCALLTYPE service(KvContext* self, const IID* id, void** out) {
  Services* s = of_context(self);
  *out = nullptr;
  // Each request makes a new registry object over the table, with a reference the caller has to
  // release; linking the table again leaves its tree as it was. The image service below is made
  // anew in the same way.
  if (IsEqualGUID(*id, SID_KvNTRegistry))
    return KV_CreateStaticRegistry(s->table, reinterpret_cast<KvRegistry**>(out));
  if (IsEqualGUID(*id, SID_KvRegistryImageService) && s->has_images)
    return KV_CreateRegistryImageService(self, reinterpret_cast<KvRegistryImageService**>(out));
  if (IsEqualGUID(*id, SID_KvIconListService)) *out = &s->icons;
  if (IsEqualGUID(*id, SID_KvSystemImageService)) *out = &s->system;
  // Reached by the two services that are members of the struct and by unknown identifiers, for
  // which *out is still null.
  return *out ? S_OK : E_NOINTERFACE;
}
// The list keeps a copy of its own: the icon handed in is the host's.
HRESULT STDMETHODCALLTYPE add_icon(KvIconListService* self, HICON icon, LONG* out) {
  // The first icon added is answered with 500, the next with 501, so an index shows which request
  // made it.
  DestroyIcon(icon);
  *out = 500 + of_icons(self)->icons_added++;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE system_image(KvSystemImageService* self, LONG icon, LONG* out) {
  // Counted before the refusal, so a request for icon 13 counts as well.
  ++of_system(self)->system_asked;
  if (icon == 13) return E_FAIL;
  *out = 100 + icon;
  return S_OK;
}
// Only the first four slots are filled. The rest are null, so code run against this context can
// call no more than QueryInterface, AddRef, Release and the service request.
const KvContextVtbl kContext = {no_query<KvContext>, one<KvContext>, one<KvContext>, service, nullptr, nullptr,
                                 nullptr,             nullptr,          nullptr,          nullptr, nullptr, nullptr};
const KvIconListServiceVtbl kIcons = {no_query<KvIconListService>, one<KvIconListService>, one<KvIconListService>,
                                      add_icon};
const KvSystemImageServiceVtbl kSystem = {no_query<KvSystemImageService>, one<KvSystemImageService>,
                                          one<KvSystemImageService>, system_image};

class RegistryUtilities : public ::testing::Test {
 protected:
  // Three classes below CLSID: one whose server is already in the process, one whose name is no
  // GUID and whose icon text has no comma, and one whose server file does not exist and whose icon
  // the host refuses. Kv.Thing beside them leads to the third by its CLSID value.
  std::vector<KvStaticRegistryEntry> table_ = {
      key("root"),
      key("CLSID"),
      key("{00000000-0000-0000-C000-000000000046}"),
      value("", "The Unknown"),
      value("DefaultIcon", "System,3"),
      value("InProcServer32", "kernel32.dll"),
      value("Tick", "GetTickCount"),
      value("Missing", "NoSuchEntryPoint"),
      end_key(),
      key("not a guid"),
      value("DefaultIcon", "no comma"),
      end_key(),
      key("{ABCDEF01-2345-6789-ABCD-EF0123456789}"),
      value("", "Not loaded"),
      value("DefaultIcon", "system,13"),
      value("InProcServer32", "Z:\\nowhere\\server.dll"),
      value("Tick", "GetTickCount"),
      end_key(),
      end_key(),
      key("Kv.Thing"),
      value("CLSID", "{ABCDEF01-2345-6789-ABCD-EF0123456789}"),
      end_key(),
      end_key(),
      end_table(),
  };
  // The braces fill the fields of Services in their order: the three faces with their method
  // tables, then the entries. table_ has to be declared before this member, since its data() is
  // taken here.
  Services services_{{&kContext}, {&kIcons}, {&kSystem}, table_.data()};
  KvRegistryUtilities* utilities_ = nullptr;
  void SetUp() override { ASSERT_EQ(S_OK, KV_CreateRegistryUtilities(&services_.context, &utilities_)); }
  void TearDown() override {
    if (utilities_) {
      // A count of 0 shows that no enumerator, record or lookup has kept a reference to the
      // utilities.
      EXPECT_EQ(ULONG{0}, utilities_->lpVtbl->Release(utilities_));
    }
  }
};

TEST_F(RegistryUtilities, EnumeratesEveryClassWithItsImage) {
  IEnumUnknown* list = nullptr;
  ASSERT_EQ(S_OK, utilities_->lpVtbl->EnumComponents(utilities_, &list));
  struct Seen {
    GUID clsid;
    std::string description;
    LONG image;
  };
  std::vector<Seen> seen;
  IUnknown* item = nullptr;
  ULONG got = 0;
  // One item at a time; the loop ends when Next no longer answers S_OK with an item.
  while (list->lpVtbl->Next(list, 1, &item, &got) == S_OK && got == 1) {
    // The enumerator hands out plain IUnknown pointers. These are C-style interfaces, so the
    // record's own methods are reached by a cast.
    auto* record = reinterpret_cast<KvComponentRecord*>(item);
    Seen s{};
    Str description;
    ASSERT_EQ(S_OK, record->lpVtbl->GetInfo(record, &s.clsid, description.out(), &s.image));
    s.description = description.text();
    seen.push_back(s);
    item->lpVtbl->Release(item);
  }
  list->lpVtbl->Release(list);
  // The children of CLSID only: Kv.Thing lies next to that key and not in it.
  ASSERT_EQ(3u, seen.size());
  // The first key's name is the text of IID_IUnknown, which spares writing the GUID out.
  EXPECT_TRUE(IsEqualGUID(seen[0].clsid, IID_IUnknown));
  EXPECT_EQ("The Unknown", seen[0].description);
  // "System,3" goes to the host's system images, which answer 100 + 3.
  EXPECT_EQ(103, seen[0].image);
  // No braced name: the null identifier, no description, no image.
  EXPECT_TRUE(IsEqualGUID(seen[1].clsid, GUID{}));
  EXPECT_EQ("", seen[1].description);
  EXPECT_EQ(0, seen[1].image);
  // A system icon the host has none for and no file to extract it from.
  EXPECT_EQ("Not loaded", seen[2].description);
  // "system,13" makes system_image fail. The record is still listed, with image 0, so one bad icon
  // does not end the enumeration.
  EXPECT_EQ(0, seen[2].image);
}

TEST_F(RegistryUtilities, FindsClassesAndLoadedEntryPoints) {
  GUID clsid{};
  Str thing("Kv.Thing"), empty("");
  // Read from the CLSID value of the key Kv.Thing.
  ASSERT_EQ(S_OK, utilities_->lpVtbl->GetClassId(utilities_, thing.s, empty.s, &clsid));
  // The first three fields are numbers and the last eight are bytes in the order of the text.
  const GUID expected = {0xABCDEF01u, 0x2345, 0x6789, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}};
  EXPECT_TRUE(IsEqualGUID(expected, clsid));
  Str nowhere("Kv.Nowhere");
  EXPECT_EQ(KV_E_REG_NOTFOUND, utilities_->lpVtbl->GetClassId(utilities_, nowhere.s, empty.s, &clsid));

  FARPROC entry = nullptr;
  Str tick("Tick"), missing("Missing"), unnamed("Unnamed");
  // The class's InProcServer32 names the module and its Tick value names the function.
  // kernel32.dll is in every Windows process, so the entry point is there to be found.
  ASSERT_EQ(S_OK, utilities_->lpVtbl->GetClassEntryPoint(utilities_, &IID_IUnknown, tick.s, &entry));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount")),
            reinterpret_cast<void*>(entry));
  // The value Missing exists, but its text names no export: E_FAIL. A value that is not in the key
  // at all gives KV_E_REG_NOTFOUND in the next check.
  EXPECT_EQ(E_FAIL, utilities_->lpVtbl->GetClassEntryPoint(utilities_, &IID_IUnknown, missing.s, &entry));
  EXPECT_EQ(KV_E_REG_NOTFOUND, utilities_->lpVtbl->GetClassEntryPoint(utilities_, &IID_IUnknown, unnamed.s, &entry));
  // A server not in the process is not loaded for it.
  EXPECT_EQ(E_FAIL, utilities_->lpVtbl->GetClassEntryPoint(utilities_, &expected, tick.s, &entry));
  // The failed lookup above must not have brought the module in.
  EXPECT_EQ(nullptr, GetModuleHandleA("Z:\\nowhere\\server.dll"));
  // A well-formed identifier with no key below CLSID, so the search fails at the class and not at
  // its server.
  const GUID absent = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(KV_E_REG_NOTFOUND, utilities_->lpVtbl->GetClassEntryPoint(utilities_, &absent, tick.s, &entry));
}

TEST(RegistryImageService, AsksTheHostOnceAndRefusesUnknownIcons) {
  // The smallest table that links: a root key and its end.
  std::vector<KvStaticRegistryEntry> table = {key("root"), end_key(), end_table()};
  Services services{{&kContext}, {&kIcons}, {&kSystem}, table.data()};
  KvRegistryImageService* images = nullptr;
  ASSERT_EQ(S_OK, KV_CreateRegistryImageService(&services.context, &images));
  Str system("SYSTEM"), file("Z:\\nowhere\\icons.dll");
  LONG image = 0;
  // The name in capitals still means the host's system images: 100 + 7.
  ASSERT_EQ(S_OK, images->lpVtbl->GetImageIndex(images, system.s, 7, &image));
  EXPECT_EQ(107, image);
  ASSERT_EQ(S_OK, images->lpVtbl->GetImageIndex(images, system.s, 7, &image));
  EXPECT_EQ(107, image);
  // The same name and icon a second time is answered from the cache, without a call to
  // system_image.
  EXPECT_EQ(1, services.system_asked);
  ASSERT_EQ(S_OK, images->lpVtbl->GetImageIndex(images, system.s, 8, &image));
  EXPECT_EQ(108, image);
  // The icon number is part of what the cache looks up, so 8 is a new question under the same
  // name.
  EXPECT_EQ(2, services.system_asked);
  // The cache compares names with regard to case.
  Str lower("system");
  ASSERT_EQ(S_OK, images->lpVtbl->GetImageIndex(images, lower.s, 7, &image));
  // "system" and "SYSTEM" mean the same images to the service but are two cache entries, so the
  // host is asked once more.
  EXPECT_EQ(3, services.system_asked);
  // No icon from a file that is not there, nor for a system icon the host
  // has not.
  Str system13("system");
  EXPECT_EQ(E_FAIL, images->lpVtbl->GetImageIndex(images, file.s, 0, &image));
  EXPECT_EQ(E_FAIL, images->lpVtbl->GetImageIndex(images, system13.s, 13, &image));
  // Neither failure got as far as add_icon.
  EXPECT_EQ(0, services.icons_added);
  // A file's icon is added to the host's list once.
  Str green(KV_SOURCE_DIR "/../../platform/com/testdata/green.ico");
  ASSERT_EQ(S_OK, images->lpVtbl->GetImageIndex(images, green.s, 0, &image));
  // The first icon in the host's list, as add_icon counts up from 500.
  EXPECT_EQ(500, image);
  ASSERT_EQ(S_OK, images->lpVtbl->GetImageIndex(images, green.s, 0, &image));
  EXPECT_EQ(500, image);
  // The second answer came from the cache; otherwise the icon would have been added again as 501.
  EXPECT_EQ(1, services.icons_added);
  // The cached icon 0 of the same file does not answer for icon 1, which the file does not have.
  EXPECT_EQ(E_FAIL, images->lpVtbl->GetImageIndex(images, green.s, 1, &image));
  EXPECT_EQ(E_INVALIDARG, images->lpVtbl->GetImageIndex(images, nullptr, 0, &image));
  // The last reference goes here, while the context on the stack is still there.
  EXPECT_EQ(ULONG{0}, images->lpVtbl->Release(images));
}

}  // namespace
