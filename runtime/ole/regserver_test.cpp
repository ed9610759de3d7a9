// The server's registration: the rows of the Application object and of the
// report documents, and the registry file of a user class, written byte for
// byte and applied back through the registry's file import.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "kvoleguids.h"
#include "kvstg.h"
#include "ole/api/kvoleserver.h"
#include "ole/server_local.h"

namespace {

// The default value (or the named one) of a key, "<none>" when absent.
std::string reg_value(HKEY root, const std::string& key, const char* name = "") {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return "<none>";
  char buf[1024] = {};
  DWORD size = sizeof buf, type = 0;
  LONG rc = RegQueryValueExA(h, name, nullptr, &type, (BYTE*)buf, &size);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return "<none>";
  return std::string(buf, size > 0 ? size - 1 : 0);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string temp_path(const char* name) { return std::string(getenv("KVROOT")) + "/" + name; }

const std::string kAppClsid = std::string("CLSID\\") + KVOLE_GUIDTEXT_APPLICATION;

TEST(ServerRegistration, MissingDirectoriesWriteNothing) {
  EXPECT_EQ(KVROI_OLEUpdateRegistry(nullptr, nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(KVROI_OLEUpdateRegistry("C:\\dev", nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(KVROI_OLEUpdateRegistry(nullptr, "C:\\rt", nullptr, nullptr, 1), -1);
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "Korvanthemis.Application"), "<none>");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, ".txr"), "<none>");
}

TEST(ServerRegistration, ApplicationRowsExpandTheDirectories) {
  ASSERT_EQ(KVROI_OLEUpdateRegistry("C:\\dev", "C:\\rt", nullptr, nullptr, 0), 0);
  // Keys starting with "@" lie below the Application's CLSID key, with "#"
  // below its type library's version key.
  struct {
    HKEY root;
    const char* key;
    const char* name;
    const char* value;
  } rows[] = {
      {HKEY_CLASSES_ROOT, "Korvanthemis.Application", "", "Korvanthemis Automation"},
      {HKEY_CLASSES_ROOT, "Korvanthemis.Application\\CLSID", "", KVOLE_GUIDTEXT_APPLICATION},
      {HKEY_CLASSES_ROOT, "Korvanthemis.Application\\CurVer", "", "Korvanthemis.Application.7"},
      {HKEY_CLASSES_ROOT, "Korvanthemis.Application\\NotInsertable", "", ""},
      {HKEY_CLASSES_ROOT, "Korvanthemis.Application.7\\CLSID", "", KVOLE_GUIDTEXT_APPLICATION},
      {HKEY_CLASSES_ROOT, "@\\InProcServer32", "", "C:\\rt\\kvvm70j.dll"},
      {HKEY_CLASSES_ROOT, "@\\InProcServer32", "ThreadingModel", "Apartment"},
      {HKEY_CLASSES_ROOT, "@\\VersionIndependentProgID", "", "Korvanthemis.Application"},
      {HKEY_CLASSES_ROOT, "@\\Programmable", "", ""},
      {HKEY_CLASSES_ROOT, "@\\TypeLib", "", KVOLE_GUIDTEXT_TYPELIB},
      {HKEY_CLASSES_ROOT, "#\\9\\Win32", "", "C:\\rt\\KVAEN70.TLB"},
      {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KV70J.EXE", "",
       "C:\\dev\\KV70J.EXE"},
  };
  const std::string typelib_key = std::string("TYPELIB\\") + KVOLE_GUIDTEXT_TYPELIB + "\\1.0";
  auto full = [&](const char* key) {
    return key[0] == '@' ? kAppClsid + (key + 1) : key[0] == '#' ? typelib_key + (key + 1) : std::string(key);
  };
  for (const auto& row : rows) EXPECT_EQ(reg_value(row.root, full(row.key), row.name), row.value) << row.key;
  // The other set is not written with this one.
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, ".txr"), "<none>");
}

TEST(ServerRegistration, ReportRowsKeepAnEscapedPercent) {
  ASSERT_EQ(KVROI_OLEUpdateRegistry("C:\\rw", "C:\\unused", nullptr, nullptr, 1), 0);
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, ".txr"), "Quillmere.Report.7");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "Quillmere.Report.7\\Shell\\Open\\command"), "\"C:\\rw\\LQ70J.EXE\" %1");
  EXPECT_EQ(reg_value(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\LQ70J.EXE"),
            "C:\\rw\\LQ70J.EXE");
}

TEST(ServerRegistration, ADirectoryComesFromTheModulesFileName) {
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  std::string dir(path);
  dir.resize(dir.rfind('\\'));
  ASSERT_EQ(KVROI_OLEUpdateRegistry("C:\\dev", nullptr, nullptr, GetModuleHandleA(nullptr), 0), 0);
  // One backslash between the directory and the file name.
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, kAppClsid + "\\InProcServer32"), dir + "\\kvvm70j.dll");
}

class RegFile : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = kvstg_begin_allocflags(0, 0x2002);
    sub_ = kvstg_new_pool(pool_);
    cls_.clsid = "{6B7C4003-4B56-11D2-9E31-0060084B5670}";
    cls_.class_name = "n_orders";
    cls_.progid = "Shop.Orders";
    cls_.major = 1;
    cls_.minor = 0;
    cls_.description = "Orders \"live\"";
    cls_.library_list = "kvvm70j.dll;C:\\apps\\shop.pbd";
  }
  void TearDown() override {
    kvstg_free_pool(pool_, sub_);
    kvstg_end(pool_);
  }
  KVSTG_POOL* pool_ = nullptr;
  KVSTG_SUBPOOL* sub_ = nullptr;
  KvRegFileClass cls_;
};

TEST_F(RegFile, WritesTheRegistryEditorsFileByteForByte) {
  const std::string path = temp_path("orders.reg");
  ASSERT_EQ(kvole_write_reg_file(pool_, sub_, cls_, path.c_str()), 0);
  EXPECT_EQ(file_bytes(path), file_bytes(KV_SOURCE_DIR "/testdata/orders.reg"));
}

TEST_F(RegFile, IsAppliedBackByTheRegistryImport) {
  cls_.machine_code = true;
  const std::string path = temp_path("orders_import.reg");
  ASSERT_EQ(kvole_write_reg_file(pool_, sub_, cls_, path.c_str()), 0);
  ASSERT_EQ(kvplat_reg_import(path.c_str()), ERROR_SUCCESS);
  const std::string key = "CLSID\\" + cls_.clsid;
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, key), "Orders \"live\"");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, key, "AppID"), cls_.clsid);
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, key + "\\Korvanthemis\\ClassName"), "n_orders");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, key + "\\Korvanthemis\\LibraryList"), "kvvm70j.dll;C:\\apps\\shop.pbd");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, key + "\\Korvanthemis\\BinaryType"), "MCODE");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, key + "\\InProcServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "Shop.Orders\\CurVer"), "Shop.Orders.1");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "Shop.Orders.1\\CLSID"), cls_.clsid);
}

TEST_F(RegFile, AMinorVersionAboveZeroIsWritten) {
  cls_.minor = 2;
  const std::string path = temp_path("orders_minor.reg");
  ASSERT_EQ(kvole_write_reg_file(pool_, sub_, cls_, path.c_str()), 0);
  ASSERT_EQ(kvplat_reg_import(path.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "Shop.Orders\\CurVer"), "Shop.Orders.1.2");
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "CLSID\\" + cls_.clsid + "\\ProgID"), "Shop.Orders.1.2");
}

TEST_F(RegFile, TextsThatCannotBeWrittenMakeNoFile) {
  struct Case {
    const char* what;
    void (*change)(KvRegFileClass*);
  } cases[] = {
      {"class id without braces", [](KvRegFileClass* c) { c->clsid = "6B7C4003-4B56-11D2-9E31-0060084B5670"; }},
      {"class id with a non-hex digit", [](KvRegFileClass* c) { c->clsid[1] = 'G'; }},
      {"ProgID with a backslash", [](KvRegFileClass* c) { c->progid = "Shop\\Orders"; }},
      {"ProgID with a blank", [](KvRegFileClass* c) { c->progid = "Shop Orders"; }},
      {"empty ProgID", [](KvRegFileClass* c) { c->progid.clear(); }},
      {"ProgID of 40 characters", [](KvRegFileClass* c) { c->progid = std::string(40, 'a'); }},
      {"CR LF in the description", [](KvRegFileClass* c) { c->description = "a\r\n[HKEY_CLASSES_ROOT\\x]"; }},
      {"LF in the class name", [](KvRegFileClass* c) { c->class_name = "n\norders"; }},
      {"NUL in the library list", [](KvRegFileClass* c) { c->library_list = std::string("a.pbd\0b.pbd", 11); }},
  };
  for (const Case& c : cases) {
    KvRegFileClass cls = cls_;
    c.change(&cls);
    const std::string path = temp_path("refused.reg");
    remove(path.c_str());
    EXPECT_EQ(kvole_write_reg_file(pool_, sub_, cls, path.c_str()), -1) << c.what;
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.what;
  }
  KvRegFileClass longest = cls_;
  longest.progid = std::string(39, 'a');
  EXPECT_TRUE(kvole_reg_class_valid(longest));
}

TEST_F(RegFile, AFileThatCannotBeCreatedAnswersMinusThree) {
  EXPECT_EQ(kvole_write_reg_file(pool_, sub_, cls_, (temp_path("no such dir") + "/x.reg").c_str()), -3);
}

TEST_F(RegFile, TypeLibraryEntriesAreAppended) {
  const std::string path = temp_path("orders_tlb.reg");
  ASSERT_EQ(kvole_write_reg_file(pool_, sub_, cls_, path.c_str()), 0);
  const size_t before = file_bytes(path).size();
  ASSERT_EQ(kvole_append_typelib_entries(path.c_str(), cls_.clsid, "{6B7C4000-4B56-11D2-9E31-0060084B5670}", 1, 0,
                                         0x411, "Orders", "C:\\apps\\orders.tlb"),
            0);
  const std::string tail = file_bytes(path).substr(before);
  EXPECT_EQ(tail,
            "\r\n; Type Library Registration entries:\r\n"
            "[HKEY_CLASSES_ROOT\\CLSID\\{6B7C4003-4B56-11D2-9E31-0060084B5670}\\TypeLib]\r\n"
            "@=\"{6B7C4000-4B56-11D2-9E31-0060084B5670}\"\r\n"
            "[HKEY_CLASSES_ROOT\\TypeLib\\{6B7C4000-4B56-11D2-9E31-0060084B5670}\\1.0]\r\n"
            "@=\"Type Library for Orders\"\r\n"
            "[HKEY_CLASSES_ROOT\\TypeLib\\{6B7C4000-4B56-11D2-9E31-0060084B5670}\\1.0\\411\\Win32]\r\n"
            "@=\"C:\\\\apps\\\\orders.tlb\"\r\n");
  ASSERT_EQ(kvplat_reg_import(path.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(reg_value(HKEY_CLASSES_ROOT, "TypeLib\\{6B7C4000-4B56-11D2-9E31-0060084B5670}\\1.0\\411\\Win32"),
            "C:\\apps\\orders.tlb");
  EXPECT_EQ(kvole_append_typelib_entries(temp_path("absent.reg").c_str(), cls_.clsid, "{x}", 1, 0, 9, "", ""), -36);
}

}  // namespace
