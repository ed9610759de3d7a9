// Making a type library as a server's registration does: an interface of a
// class's routines over IUnknown, a dispatch interface and a coclass, saved
// and read back by LoadTypeLib and by the independent reader.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "com_test_registry.h"
#include "objbase.h"
#include "oleauto.h"
#include "state_dir.h"

namespace {

// Builds a small type library through the creation interfaces, saves it in the test's state
// directory and checks the file twice: through LoadTypeLib, and by a Python checker whose whole
// listing is compared. standard_type supplies IUnknown and IDispatch as targets for references,
// and add_routine describes the one signature that both routines share. The types are made in the
// order interface, dispatch interface, coclass, because each later one refers to an earlier one.
// The library being made is saved and fully released before the file is read back.
const GUID kLibId = {0x6B7C3000, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const GUID kIfaceId = {0x6B7C3001, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const GUID kDispId = {0x6B7C3002, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const GUID kClassId = {0x6B7C3003, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Returns one reference, which the caller must release. LoadTypeLib answers this name from
// built-in records, so no such file has to exist. The library can be released here because a type
// info holds its own reference on the library it came from.
ITypeInfo* standard_type(const IID& iid) {
  ITypeLib* std_lib = nullptr;
  EXPECT_EQ(S_OK, LoadTypeLib(u"stdole32.tlb", &std_lib));
  ITypeInfo* info = nullptr;
  EXPECT_EQ(S_OK, std_lib->lpVtbl->GetTypeInfoOfGuid(std_lib, &iid, &info));
  std_lib->lpVtbl->Release(std_lib);
  return info;
}

// A routine: long name(long a, REF long b), returning through a retval.
HRESULT add_routine(ICreateTypeInfo* t, UINT index, MEMBERID id) {
  // Both pointer parameters share this one target description. It and the params array live only
  // in this stack frame, so AddFuncDesc has to take what it needs before returning.
  TYPEDESC pointee = {};
  pointee.vt = VT_I4;
  ELEMDESC params[3] = {};
  params[0].tdesc.vt = VT_I4;
  params[0].paramdesc.wParamFlags = PARAMFLAG_FIN;
  params[1].tdesc.vt = VT_PTR;
  params[1].tdesc.lptdesc = &pointee;
  params[1].paramdesc.wParamFlags = PARAMFLAG_FIN | PARAMFLAG_FOUT;
  params[2].tdesc.vt = VT_PTR;
  params[2].tdesc.lptdesc = &pointee;
  // FOUT (2) and FRETVAL (8) make the 10 that ends this parameter's entry in the listing, just as
  // FIN (1) and FOUT (2) make the 3 of b.
  params[2].paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
  FUNCDESC fd = {};
  fd.memid = id;
  fd.lprgelemdescParam = params;
  fd.funckind = FUNC_PUREVIRTUAL;
  fd.invkind = INVOKE_FUNC;
  fd.callconv = CC_STDCALL;
  // Counts the retval too, so it must match the size of params and not the two arguments of the
  // routine.
  fd.cParams = 3;
  fd.elemdescFunc.tdesc.vt = VT_HRESULT;
  return t->lpVtbl->AddFuncDesc(t, index, &fd);
}

TEST(TypeLibraryMaking, DescribesAClassAsARegistrationDoesAndSavesIt) {
  std::string dir;
  // A fatal failure inside the helper only leaves the helper; the wrapper stops the test here,
  // before an unset directory is used in the path.
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  const std::string path = dir + "/order.tlb";
  ICreateTypeLib* make = nullptr;
  EXPECT_EQ(TYPE_E_BADMODULEKIND, CreateTypeLib(SYS_WIN16, wide(path).c_str(), &make));
  ASSERT_EQ(S_OK, CreateTypeLib(SYS_WIN32, wide(path).c_str(), &make));
  EXPECT_EQ(S_OK, make->lpVtbl->SetName(make, (LPOLESTR)u"order"));
  EXPECT_EQ(S_OK, make->lpVtbl->SetLcid(make, 0));
  EXPECT_EQ(S_OK, make->lpVtbl->SetGuid(make, &kLibId));
  EXPECT_EQ(S_OK, make->lpVtbl->SetDocString(make, (LPOLESTR)u"Orders"));
  EXPECT_EQ(S_OK, make->lpVtbl->SetVersion(make, 1, 0));
  ITypeInfo* unknown = standard_type(kIUnknown);
  ITypeInfo* dispatch = standard_type(IID_IDispatch);

  ICreateTypeInfo* iface = nullptr;
  ASSERT_EQ(S_OK, make->lpVtbl->CreateTypeInfo(make, (LPOLESTR)u"Iorder", TKIND_INTERFACE, &iface));
  // Differs from Iorder only in case, so the name is refused, and the out pointer must stay null.
  ICreateTypeInfo* clash = nullptr;
  EXPECT_EQ(TYPE_E_NAMECONFLICT, make->lpVtbl->CreateTypeInfo(make, (LPOLESTR)u"IORDER", TKIND_INTERFACE, &clash));
  EXPECT_EQ(nullptr, clash);
  iface->lpVtbl->SetGuid(iface, &kIfaceId);
  iface->lpVtbl->SetTypeFlags(iface, TYPEFLAG_FHIDDEN);
  // The routine's own name comes first, then its parameters in order. Three names cover add, a and
  // b, so the retval stays unnamed and its listing entry starts with a bare colon.
  LPOLESTR names[] = {(LPOLESTR)u"add", (LPOLESTR)u"a", (LPOLESTR)u"b"};
  ASSERT_EQ(S_OK, add_routine(iface, 0, 0));
  ASSERT_EQ(S_OK, iface->lpVtbl->SetFuncAndParamNames(iface, 0, names, 3));
  // An overloaded routine: the second name is taken, and is made unique with its id.
  ASSERT_EQ(S_OK, add_routine(iface, 1, 1));
  EXPECT_EQ(TYPE_E_AMBIGUOUSNAME, iface->lpVtbl->SetFuncAndParamNames(iface, 1, names, 3));
  // The routine already sits at index 1 after the refused naming, so only its names are set again;
  // it is not added a second time.
  LPOLESTR renamed[] = {(LPOLESTR)u"add@1", (LPOLESTR)u"a", (LPOLESTR)u"b"};
  EXPECT_EQ(S_OK, iface->lpVtbl->SetFuncAndParamNames(iface, 1, renamed, 3));
  HREFTYPE ref = 0;
  ASSERT_EQ(S_OK, iface->lpVtbl->AddRefTypeInfo(iface, unknown, &ref));
  ASSERT_EQ(S_OK, iface->lpVtbl->AddImplType(iface, 0, ref));
  ASSERT_EQ(S_OK, iface->lpVtbl->LayOut(iface));

  ICreateTypeInfo* disp = nullptr;
  ASSERT_EQ(S_OK, make->lpVtbl->CreateTypeInfo(make, (LPOLESTR)u"Dorder", TKIND_DISPATCH, &disp));
  disp->lpVtbl->SetGuid(disp, &kDispId);
  disp->lpVtbl->SetDocString(disp, (LPOLESTR)u"Orders");
  HREFTYPE disp_ref = 0, iface_ref = 0;
  ASSERT_EQ(S_OK, disp->lpVtbl->AddRefTypeInfo(disp, dispatch, &disp_ref));
  ITypeInfo* iface_info = nullptr;
  // Asks the type being made for its reading interface, since AddRefTypeInfo takes an ITypeInfo.
  // This adds a reference, released with the others below.
  ASSERT_EQ(S_OK, iface->lpVtbl->QueryInterface(iface, &IID_ITypeInfo, (void**)&iface_info));
  ASSERT_EQ(S_OK, disp->lpVtbl->AddRefTypeInfo(disp, iface_info, &iface_ref));
  // Starts at a value that no reference here has, so a call that left it untouched could not pass
  // the comparison below.
  HREFTYPE again = 99;
  ASSERT_EQ(S_OK, disp->lpVtbl->AddRefTypeInfo(disp, iface_info, &again));
  EXPECT_EQ(iface_ref, again);  // one reference per type
  ASSERT_EQ(S_OK, disp->lpVtbl->AddImplType(disp, 0, disp_ref));
  ASSERT_EQ(S_OK, disp->lpVtbl->AddImplType(disp, 1, iface_ref));
  ASSERT_EQ(S_OK, disp->lpVtbl->LayOut(disp));

  ICreateTypeInfo* coclass = nullptr;
  ASSERT_EQ(S_OK, make->lpVtbl->CreateTypeInfo(make, (LPOLESTR)u"order", TKIND_COCLASS, &coclass));
  coclass->lpVtbl->SetGuid(coclass, &kClassId);
  HREFTYPE dref = 0;
  ITypeInfo* disp_info = nullptr;
  ASSERT_EQ(S_OK, disp->lpVtbl->QueryInterface(disp, &IID_ITypeInfo, (void**)&disp_info));
  ASSERT_EQ(S_OK, coclass->lpVtbl->AddRefTypeInfo(coclass, disp_info, &dref));
  ASSERT_EQ(S_OK, coclass->lpVtbl->AddImplType(coclass, 0, dref));
  ASSERT_EQ(S_OK, coclass->lpVtbl->SetImplTypeFlags(coclass, 0, IMPLTYPEFLAG_FDEFAULT));
  // Reuses the number obtained through the dispatch interface: references are numbered across the
  // library, as the single run from ref 0 to ref 3 in the listing shows.
  ASSERT_EQ(S_OK, coclass->lpVtbl->AddImplType(coclass, 1, iface_ref));
  // No reference 77 was handed out. The refused call must also leave the entry already at index 1
  // alone, which the count of two and the listing confirm.
  EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, coclass->lpVtbl->AddImplType(coclass, 1, 77));
  ASSERT_EQ(S_OK, coclass->lpVtbl->LayOut(coclass));
  ASSERT_EQ(S_OK, make->lpVtbl->SaveAllChanges(make));
  // The casts work because every COM table begins with the three IUnknown slots. These references
  // have to go before the maker's own release can be expected to reach zero.
  for (IUnknown* u : {(IUnknown*)iface_info, (IUnknown*)disp_info, (IUnknown*)unknown, (IUnknown*)dispatch,
                      (IUnknown*)iface, (IUnknown*)disp, (IUnknown*)coclass})
    u->lpVtbl->Release(u);
  EXPECT_EQ(0u, make->lpVtbl->Release(make));

  ITypeLib* lib = nullptr;
  ASSERT_EQ(S_OK, LoadTypeLib(wide(path).c_str(), &lib));
  ITypeInfo* cls = nullptr;
  ASSERT_EQ(S_OK, lib->lpVtbl->GetTypeInfoOfGuid(lib, &kClassId, &cls));
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, cls->lpVtbl->GetTypeAttr(cls, &attr));
  EXPECT_EQ(TKIND_COCLASS, attr->typekind);
  EXPECT_EQ(2, attr->cImplTypes);
  cls->lpVtbl->ReleaseTypeAttr(cls, attr);
  cls->lpVtbl->Release(cls);
  lib->lpVtbl->Release(lib);

  std::string cmd = "/usr/bin/python3 '" KV_TOOLS_DIR "/tlbcheck/tlbcheck.py' '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  std::string listing;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) listing.append(buf, n);
  // The checker must exit with zero; otherwise what it printed is shown as the failure message.
  ASSERT_EQ(0, pclose(p)) << listing;
  // Parameters read as name:type/pointee, with the flags last: b:26/3/-:3 is a VT_PTR (26) to
  // VT_I4 (3). The impl numbers are references, so the coclass's impl 3 with flags 1 is Dorder as
  // the default, and impl 2 is Iorder.
  EXPECT_EQ(
      "library order {6B7C3000-4B56-11D2-9E31-0060084B5670} 1.0 lcid 0 sys 1 flags 0 help  0 doc Orders\n"
      "type interface Iorder {6B7C3001-4B56-11D2-9E31-0060084B5670} flags 16 0.0 doc \n"
      "  func 0 add kind 1 cc 4 flags 0 returns :25/0/-:0 (a:3/0/-:1, b:26/3/-:3, :26/3/-:10)\n"
      "  func 1 add@1 kind 1 cc 4 flags 0 returns :25/0/-:0 (a:3/0/-:1, b:26/3/-:3, :26/3/-:10)\n"
      "  impl 0 flags 0\n"
      "type dispatch Dorder {6B7C3002-4B56-11D2-9E31-0060084B5670} flags 0 0.0 doc Orders\n"
      "  impl 1 flags 0\n"
      "  impl 2 flags 0\n"
      "type coclass order {6B7C3003-4B56-11D2-9E31-0060084B5670} flags 0 0.0 doc \n"
      "  impl 3 flags 1\n"
      "  impl 2 flags 0\n"
      "ref 0 {00020430-0000-0000-C000-000000000046} {00000000-0000-0000-C000-000000000046}\n"
      "ref 1 {00020430-0000-0000-C000-000000000046} {00020400-0000-0000-C000-000000000046}\n"
      "ref 2 Iorder\n"
      "ref 3 Dorder\n",
      listing);
}

}  // namespace
