// The Application's type library KVAEN70.TLB beside the runtime library:
// its interface holds the ten Application operations, in the order of the
// session's table of operations after IDispatch's seven.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include <oleauto.h>
#include <typelib.h>
#include <comclass.h>

#include "command_output.h"
#include "kvoleguids.h"

namespace {

// Each char becomes one UTF-16 unit with no decoding, so this suits ASCII text only.
std::u16string wide(const char* s) { return std::u16string(s, s + strlen(s)); }

TEST(ApplicationTypeLibrary, DescribesTheTenOperationsInTableOrder) {
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(wide(KV_BIN_DIR "/KVAEN70.TLB").c_str(), &lib), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->lpVtbl->GetLibAttr(lib, &attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(&attr->guid, &KVOLE_GUID_TYPELIB));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  // The attributes belong to the library that handed them out, so they go back through it rather
  // than to a general free.
  lib->lpVtbl->ReleaseTLibAttr(lib, attr);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(lib->lpVtbl->GetTypeInfoOfGuid(lib, &KVOLE_GUID_APPINTERFACE, &info), S_OK);
  ITypeInfo* coclass = nullptr;
  // Only the presence of the class is checked. EXPECT lets the test run on after a failure, hence
  // the null test before the release.
  EXPECT_EQ(lib->lpVtbl->GetTypeInfoOfGuid(lib, &KVOLE_GUID_APPLICATION, &coclass), S_OK);
  if (coclass) coclass->lpVtbl->Release(coclass);
  struct {
    const char* name;
    INVOKEKIND kind;
    // A property get counts 1, not 0, because the out parameter that carries its result is counted
    // too.
    short params;
  } ops[] = {
      {"LibraryList", INVOKE_PROPERTYPUT, 1}, {"LibraryList", INVOKE_PROPERTYGET, 1},
      {"MachineCode", INVOKE_PROPERTYPUT, 1}, {"MachineCode", INVOKE_PROPERTYGET, 1},
      {"CreateObject", INVOKE_FUNC, 2},       {"GenerateGUID", INVOKE_FUNC, 2},
      {"GenerateRegFile", INVOKE_FUNC, 8},    {"GenerateTypeLib", INVOKE_FUNC, 13},
      {"Version", INVOKE_PROPERTYGET, 1},     {"GetVersionInfo", INVOKE_FUNC, 5},
  };
  for (unsigned i = 0; i < sizeof ops / sizeof *ops; ++i) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(info->lpVtbl->GetFuncDesc(info, i, &desc), S_OK) << i;
    // Offsets are in bytes with 4-byte slots: the first row (i = 0) sits at 7 * 4 = 28, the last
    // (i = 9) at 16 * 4 = 64.
    EXPECT_EQ(desc->oVft, (short)((7 + i) * 4)) << ops[i].name;
    EXPECT_EQ(desc->invkind, ops[i].kind) << ops[i].name;
    EXPECT_EQ(desc->cParams, ops[i].params) << ops[i].name;
    BSTR name = nullptr;
    UINT count = 0;
    // Room for one name asks for the member's own name without its parameters; the BSTR is then
    // the caller's to free.
    ASSERT_EQ(info->lpVtbl->GetNames(info, desc->memid, &name, 1, &count), S_OK);
    EXPECT_EQ(std::u16string(name, SysStringLen(name)), wide(ops[i].name));
    SysFreeString(name);
    info->lpVtbl->ReleaseFuncDesc(info, desc);
  }
  // Names are found without regard to case.
  std::u16string lower = wide("generateregfile");
  LPOLESTR names[] = {&lower[0]};
  MEMBERID id = -1;
  EXPECT_EQ(info->lpVtbl->GetIDsOfNames(info, names, 1, &id), S_OK);
  // A put and get pair shares one id, so the ids fall behind the rows: LibraryList 1, MachineCode
  // 2, CreateObject 3, GenerateGUID 4, GenerateRegFile 5.
  EXPECT_EQ(id, 5);
  info->lpVtbl->Release(info);
  lib->lpVtbl->Release(lib);
}

}  // namespace

namespace {

// The independent reader of the type library format sees the same library.
TEST(ApplicationTypeLibrary, IsReadByTheIndependentChecker) {
  const std::string listing =
      kvtest::CommandOutput("python3 " KV_TOOLS_DIR "/tlbcheck/tlbcheck.py " KV_BIN_DIR "/KVAEN70.TLB");
  // Each text is looked for anywhere in the listing, so neither their order nor additional lines
  // matter. Ids 7 and 8 follow from the shared property ids above.
  const std::string expected[] = {
      std::string("library Korvanthemis ") + KVOLE_GUIDTEXT_TYPELIB + " 1.0 lcid 0",
      std::string("type interface IKvApplication ") + KVOLE_GUIDTEXT_APPINTERFACE,
      "  put 1 LibraryList kind 1 cc 4",
      "  get 7 Version kind 1 cc 4",
      "  func 8 GetVersionInfo kind 1 cc 4",
      std::string("type coclass Application ") + KVOLE_GUIDTEXT_APPLICATION,
      "  impl 1 flags 1",
  };
  for (const std::string& line : expected) EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
}

}  // namespace
