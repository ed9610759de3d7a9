// Type libraries through their automation interfaces: loading from a file,
// the registry and the built-in standard library; descriptions; and members
// called by id through ITypeInfo::Invoke with coercion, references, the
// result parameter and failures.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <stdexcept>
#include <string>

#include "apartment_fixture.h"
#include "com_test_registry.h"
#include "objbase.h"
#include "oleauto.h"
#include "state_dir.h"
#include "tlb_model.h"
#include "winerror.h"
#include "winreg.h"

namespace {

// Writes a small type library describing one interface, ICalc, and checks what the type library
// functions make of it. The fixture saves the library to a file, loads it back and keeps the type
// information open, and each fixture test then reads descriptions, binds names or calls members by
// id on a plain C-style object, Calc. Calc records what reached it, so a test can compare what was
// sent with what arrived. The two tests without the fixture cover registration, damaged files and
// calls from another thread. Descriptions and interface pointers are handed back before a
// library's last release, because some releases are checked to reach zero.
const GUID kLib = {0x6B7C2000, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const GUID kICalc = {0x6B7C2001, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const IID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The object the descriptions call: after the three IUnknown slots,
// Add(long, long, long* result), Scale(double, VARIANT, BSTR* text),
// Fail(), Throw().
struct Calc;
// The slot order is the contract: write_sample describes Add, Scale, Fail and Throw by offset, so
// a slot moved here without its offset there would call the wrong function.
struct CalcVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Calc*, const IID*, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Calc*);
  ULONG(STDMETHODCALLTYPE* Release)(Calc*);
  HRESULT(STDMETHODCALLTYPE* Add)(Calc*, LONG, LONG, LONG*);
  HRESULT(STDMETHODCALLTYPE* Scale)(Calc*, double, VARIANT, BSTR*);
  HRESULT(STDMETHODCALLTYPE* Fail)(Calc*);
  HRESULT(STDMETHODCALLTYPE* Throw)(Calc*);
};
// lpVtbl has to stay first, since a caller holding only an interface pointer reads the table from
// the start of the object. The two-zero initialisers in the tests fill last_scale and last_vt and
// leave added_on at its default.
struct Calc {
  const CalcVtbl* lpVtbl;
  double last_scale;
  VARTYPE last_vt;
  DWORD added_on = 0;  // the thread Add ran on
};
// Answers whatever interface is asked for with the same object, which is why even an identifier
// that no library describes can be marshaled from it later.
HRESULT STDMETHODCALLTYPE CalcQuery(Calc* self, const IID*, void** out) {
  *out = self;
  return S_OK;
}
// A constant count: a Calc lives in the fixture or on a test's stack, so no release may destroy
// it.
ULONG STDMETHODCALLTYPE CalcRef(Calc*) { return 1; }
HRESULT STDMETHODCALLTYPE CalcAdd(Calc* self, LONG a, LONG b, LONG* result) {
  self->added_on = GetCurrentThreadId();
  *result = a + b;
  return S_OK;
}
// The text is an in/out BSTR. The old string is copied before it is freed, and the caller becomes
// the owner of the new one: "row" comes back as "row!". A null BSTR counts as empty text.
HRESULT STDMETHODCALLTYPE CalcScale(Calc* self, double x, VARIANT v, BSTR* text) {
  self->last_scale = x;
  self->last_vt = v.vt;
  // Appends "!" to the caller's text.
  std::u16string t(*text ? *text : u"");
  SysFreeString(*text);
  t += u"!";
  *text = SysAllocString(t.c_str());
  return S_OK;
}
// Fails with a rich error: SetErrorInfo leaves the record on the calling thread with a reference
// of its own, so both local references are released here. Source "calc" and description "no carry"
// are what the tests look for afterwards.
HRESULT STDMETHODCALLTYPE CalcFail(Calc*) {
  ICreateErrorInfo* create = nullptr;
  CreateErrorInfo(&create);
  create->lpVtbl->SetSource(create, (LPOLESTR)u"calc");
  create->lpVtbl->SetDescription(create, (LPOLESTR)u"no carry");
  IErrorInfo* info = nullptr;
  create->lpVtbl->QueryInterface(create, &IID_IErrorInfo, (void**)&info);
  SetErrorInfo(0, info);
  info->lpVtbl->Release(info);
  create->lpVtbl->Release(create);
  return E_FAIL;
}
// Lets a C++ exception leave the member, to test that the invoking side turns it into a failure
// code.
HRESULT STDMETHODCALLTYPE CalcThrow(Calc*) { throw std::runtime_error("thrown by the member"); }
// Positional, in the order of CalcVtbl; CalcRef fills both the AddRef and the Release slot.
const CalcVtbl kCalcVtbl = {CalcQuery, CalcRef, CalcRef, CalcAdd, CalcScale, CalcFail, CalcThrow};

using kvtlb::make_param;

// Describes a member that returns an HRESULT, so a logical result needs a parameter marked as the
// return value, as Add's "sum" is.
kvtlb::Func method(MEMBERID id, int16_t offset, const char16_t* name, std::vector<kvtlb::Param> params) {
  return kvtlb::make_method(id, offset, name, VT_HRESULT, std::move(params));
}

// Builds the records in memory, writes them in binary form to the test state directory and returns
// the path. Each caller passes its own file name, so the test that damages its file leaves the
// others' files alone.
std::string write_sample(const char* file) {
  kvtlb::Library lib;
  lib.guid = kLib;
  lib.major = 1;
  lib.name = u"CalcLib";
  // Reference 0 is external: it names IDispatch by the identifiers of the standard library and of
  // the type, so reading the base type later has to reach into another library.
  lib.refs = {{true, 0, LIBID_STDOLE, IID_IDispatch}};
  kvtlb::Type calc;
  calc.kind = TKIND_INTERFACE;
  calc.flags = TYPEFLAG_FDUAL;
  calc.guid = kICalc;
  calc.name = u"ICalc";
  calc.doc = u"Additions";
  // Implements reference 0 from the list above, with no flags.
  calc.impls = {{0, 0}};
  // Offsets count four bytes a slot and start after the three IUnknown slots: 3 * 4 = 12 for Add,
  // then 16, 20 and 24. They follow Calc's real table, which has no IDispatch slots although the
  // description names that base.
  calc.funcs = {
      method(1, 12, u"Add",
             {make_param(u"a", VT_I4, PARAMFLAG_FIN), make_param(u"b", VT_I4, PARAMFLAG_FIN),
              make_param(u"sum", VT_PTR, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, VT_I4)}),
      method(2, 16, u"Scale",
             {make_param(u"x", VT_R8, PARAMFLAG_FIN), make_param(u"any", VT_VARIANT, PARAMFLAG_FIN),
              make_param(u"text", VT_PTR, PARAMFLAG_FIN | PARAMFLAG_FOUT, VT_BSTR)}),
      method(3, 20, u"Fail", {}),
      method(4, 24, u"Throw", {}),
  };
  lib.types = {calc};
  std::string dir;
  test_state_dir(&dir);
  const std::string path = dir + "/" + file;
  const std::vector<uint8_t> bytes = kvtlb::write_library(lib);
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

// Every test starts from a freshly written and loaded library and a Calc of its own, as the
// framework makes a new fixture object per test.
class TypeInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = write_sample("calc.tlb");
    ASSERT_EQ(S_OK, LoadTypeLib(wide(path).c_str(), &lib_));
    // Looked up by identifier rather than by position, so the order of types in the file does not
    // matter here.
    ASSERT_EQ(S_OK, lib_->lpVtbl->GetTypeInfoOfGuid(lib_, &kICalc, &info_));
  }
  void TearDown() override {
    // The type information goes first, because the library's count is expected to reach zero right
    // after. A test that forgets to release something that holds the library fails here.
    if (info_) info_->lpVtbl->Release(info_);
    if (lib_) {
      EXPECT_EQ(0u, lib_->lpVtbl->Release(lib_));  // every type information gave its reference back
    }
  }
  // Calls a member as a method with positional arguments only. The array is in automation order,
  // last parameter first, and ex and err may stay null when a test does not look at them.
  HRESULT call(MEMBERID id, VARIANT* args, UINT count, VARIANT* result, EXCEPINFO* ex = nullptr, UINT* err = nullptr) {
    DISPPARAMS dp = {args, nullptr, count, 0};
    return info_->lpVtbl->Invoke(info_, &calc_, id, DISPATCH_METHOD, &dp, result, ex, err);
  }
  ITypeLib* lib_ = nullptr;
  ITypeInfo* info_ = nullptr;
  Calc calc_{&kCalcVtbl, 0, 0};
};

TEST_F(TypeInfoTest, DescribesTheTypesMembersAndParameters) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, info_->lpVtbl->GetTypeAttr(info_, &attr));
  EXPECT_EQ(TKIND_INTERFACE, attr->typekind);
  EXPECT_EQ(4, attr->cFuncs);
  // The table ends after the last described slot: offset 24 for Throw plus 4 bytes is 28.
  EXPECT_EQ(28, attr->cbSizeVft);
  EXPECT_EQ(TYPEFLAG_FDUAL, attr->wTypeFlags);
  info_->lpVtbl->ReleaseTypeAttr(info_, attr);

  FUNCDESC* fd = nullptr;
  // Functions are indexed from zero in the order written, so index 1 is Scale, whose member id is
  // 2.
  ASSERT_EQ(S_OK, info_->lpVtbl->GetFuncDesc(info_, 1, &fd));
  EXPECT_EQ(2, fd->memid);
  EXPECT_EQ(3, fd->cParams);
  EXPECT_EQ(16, fd->oVft);
  EXPECT_EQ(VT_HRESULT, fd->elemdescFunc.tdesc.vt);
  EXPECT_EQ(VT_PTR, fd->lprgelemdescParam[2].tdesc.vt);
  // A pointer parameter is described in two steps: VT_PTR on the parameter, and the type pointed
  // to behind lptdesc.
  EXPECT_EQ(VT_BSTR, fd->lprgelemdescParam[2].tdesc.lptdesc->vt);
  EXPECT_EQ(PARAMFLAG_FIN | PARAMFLAG_FOUT, fd->lprgelemdescParam[2].paramdesc.wParamFlags);
  info_->lpVtbl->ReleaseFuncDesc(info_, fd);
  // The four functions have indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, info_->lpVtbl->GetFuncDesc(info_, 4, &fd));

  BSTR names[4] = {};
  UINT got = 0;
  ASSERT_EQ(S_OK, info_->lpVtbl->GetNames(info_, 1, names, 4, &got));
  ASSERT_EQ(3u, got);  // the result parameter has no name to give
  EXPECT_EQ(std::u16string(u"Add"), std::u16string(names[0]));
  EXPECT_EQ(std::u16string(u"b"), std::u16string(names[2]));
  for (UINT i = 0; i < got; ++i) SysFreeString(names[i]);

  // The first name is the member and the following ones are its parameters, in any letter case. An
  // unknown name fails the call, yet the names that were found still get their ids.
  LPOLESTR ask[3] = {(LPOLESTR)u"scale", (LPOLESTR)u"TEXT", (LPOLESTR)u"nothing"};
  MEMBERID ids[3];
  EXPECT_EQ(DISP_E_UNKNOWNNAME, info_->lpVtbl->GetIDsOfNames(info_, ask, 3, ids));
  EXPECT_EQ(2, ids[0]);
  // This 2 is a parameter position, not the member id: "text" is the third parameter of Scale,
  // counted from zero.
  EXPECT_EQ(2, ids[1]);
  EXPECT_EQ(MEMBERID_NIL, ids[2]);

  BSTR doc = nullptr, name = nullptr;
  ASSERT_EQ(S_OK, info_->lpVtbl->GetDocumentation(info_, MEMBERID_NIL, &name, &doc, nullptr, nullptr));
  EXPECT_EQ(std::u16string(u"ICalc"), std::u16string(name));
  EXPECT_EQ(std::u16string(u"Additions"), std::u16string(doc));
  SysFreeString(name);
  SysFreeString(doc);

  ITypeInfo2* info2 = nullptr;
  ASSERT_EQ(S_OK, info_->lpVtbl->QueryInterface(info_, &IID_ITypeInfo2, (void**)&info2));
  // A starting value that is no valid index, so the check below shows that the call wrote one.
  UINT index = 9;
  EXPECT_EQ(S_OK, info2->lpVtbl->GetFuncIndexOfMemId(info2, 3, INVOKE_FUNC, &index));
  EXPECT_EQ(2u, index);
  // Member 3 exists, but only as a function; the invocation kind is part of the lookup.
  EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, info2->lpVtbl->GetFuncIndexOfMemId(info2, 3, INVOKE_PROPERTYGET, &index));
  info2->lpVtbl->Release(info2);

  // The implemented type lies in the built-in standard library.
  HREFTYPE ref = 0;
  ASSERT_EQ(S_OK, info_->lpVtbl->GetRefTypeOfImplType(info_, 0, &ref));
  ITypeInfo* base = nullptr;
  ASSERT_EQ(S_OK, info_->lpVtbl->GetRefTypeInfo(info_, ref, &base));
  ASSERT_EQ(S_OK, base->lpVtbl->GetTypeAttr(base, &attr));
  EXPECT_TRUE(IsEqualGUID(&attr->guid, &IID_IDispatch));
  // IDispatch has seven slots of four bytes, 28 in all, with the three of IUnknown included.
  EXPECT_EQ(7 * 4, attr->cbSizeVft);
  base->lpVtbl->ReleaseTypeAttr(base, attr);
  // One step further down: the base of IDispatch is reached the same way, through a reference that
  // is only meaningful to the type information that gave it.
  ASSERT_EQ(S_OK, base->lpVtbl->GetRefTypeOfImplType(base, 0, &ref));
  ITypeInfo* unknown = nullptr;
  ASSERT_EQ(S_OK, base->lpVtbl->GetRefTypeInfo(base, ref, &unknown));
  ASSERT_EQ(S_OK, unknown->lpVtbl->GetTypeAttr(unknown, &attr));
  EXPECT_TRUE(IsEqualGUID(&attr->guid, &kIUnknown));
  unknown->lpVtbl->ReleaseTypeAttr(unknown, attr);
  unknown->lpVtbl->Release(unknown);
  base->lpVtbl->Release(base);
}

TEST_F(TypeInfoTest, InvokeCoercesArgumentsAndAnswersTheResultParameter) {
  // Arguments arrive last first: Add("2", 3.6) is {3.6, "2"}.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_R8;
  args[0].dblVal = 3.6;
  args[1].vt = VT_BSTR;
  args[1].bstrVal = SysAllocString(u"2");
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(S_OK, call(1, args, 2, &result));
  EXPECT_EQ(VT_I4, result.vt);
  // "2" becomes 2 and 3.6 rounds to 4, so the sum is 6. Truncation would give 5. The sum arrives
  // in result although the member writes it through a pointer.
  EXPECT_EQ(6, result.lVal);
  VariantClear(&args[1]);

  // A text that is no number: the argument's index in rgvarg is named.
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString(u"many");
  // Preset to a value no argument index here can have, so a 0 below must have been stored by the
  // call.
  UINT err = 99;
  EXPECT_EQ(DISP_E_TYPEMISMATCH, call(1, args, 2, &result, nullptr, &err));
  // Index 0 is b, the last parameter, because the array runs backwards.
  EXPECT_EQ(0u, err);
  VariantClear(&args[0]);
  args[0].vt = VT_I4;
  args[0].lVal = 1;
  // One argument fills only a, and b is not marked optional.
  EXPECT_EQ(DISP_E_PARAMNOTOPTIONAL, call(1, args, 1, &result));
  VARIANT three[3] = {args[0], args[0], args[0]};
  // Add has three described parameters, but the result parameter is not the caller's to pass, so a
  // third argument is one too many.
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, call(1, three, 3, &result));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, call(9, args, 1, &result));
  DISPPARAMS dp = {args, nullptr, 1, 0};
  // Id 1 exists, but as a method; asking for it as a property counts as not found.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
            info_->lpVtbl->Invoke(info_, &calc_, 1, DISPATCH_PROPERTYGET, &dp, &result, nullptr, nullptr));
}

TEST_F(TypeInfoTest, InvokePassesValuesVariantsAndReferences) {
  BSTR text = SysAllocString(u"row");
  VARIANT args[3];
  for (VARIANT& a : args) VariantInit(&a);
  args[2].vt = VT_I2;  // x: a short, widened to the double the member takes
  args[2].iVal = 7;
  args[1].vt = VT_BOOL;  // any: the VARIANT itself
  args[1].boolVal = VARIANT_TRUE;
  args[0].vt = VT_BSTR | VT_BYREF;  // text: the caller's BSTR, written in place
  args[0].pbstrVal = &text;
  VARIANT result;
  VariantInit(&result);
  // Three arguments this time: text is in and out but not marked as the return value, so the
  // caller has to supply it.
  ASSERT_EQ(S_OK, call(2, args, 3, &result));
  EXPECT_EQ(7.0, calc_.last_scale);
  // The variant kept its own type, VT_BOOL, since a parameter declared VT_VARIANT needs no
  // coercion.
  EXPECT_EQ(VT_BOOL, calc_.last_vt);
  EXPECT_EQ(std::u16string(u"row!"), std::u16string(text));
  SysFreeString(text);

  args[0].pbstrVal = nullptr;  // a null reference is refused before the call
  UINT err = 9;
  EXPECT_EQ(E_INVALIDARG, call(2, args, 3, &result, nullptr, &err));
  EXPECT_EQ(0u, err);
}

TEST_F(TypeInfoTest, FailuresOfTheMemberArriveAsExceptions) {
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO ex;
  // With an EXCEPINFO supplied, the call reports the general exception code and the member's own
  // code moves into scode.
  ASSERT_EQ(DISP_E_EXCEPTION, call(3, nullptr, 0, &result, &ex));
  EXPECT_EQ(E_FAIL, ex.scode);
  EXPECT_EQ(std::u16string(u"calc"), std::u16string(ex.bstrSource));
  EXPECT_EQ(std::u16string(u"no carry"), std::u16string(ex.bstrDescription));
  // The strings in the record belong to the caller once the call has returned.
  SysFreeString(ex.bstrSource);
  SysFreeString(ex.bstrDescription);
  SysFreeString(ex.bstrHelpFile);
  EXPECT_EQ(E_FAIL, call(3, nullptr, 0, &result));  // without a record: the member's own code
  // Takes whatever error object the previous call left on this thread, so that it cannot show up
  // in a later check.
  IErrorInfo* left = nullptr;
  GetErrorInfo(0, &left);
  if (left) left->lpVtbl->Release(left);

  // A C++ exception of the member stops at the call; the caller goes on.
  ASSERT_EQ(DISP_E_EXCEPTION, call(4, nullptr, 0, &result, &ex));
  EXPECT_EQ(E_UNEXPECTED, ex.scode);
  // An ordinary call after the exception, to show that the same type information and object still
  // work: a = 2, b = 40.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_I4;
  args[0].lVal = 40;
  args[1].lVal = 2;
  ASSERT_EQ(S_OK, call(1, args, 2, &result));
  EXPECT_EQ(42, result.lVal);
}

TEST_F(TypeInfoTest, NamesBindToMembersAndTypes) {
  ITypeComp* comp = nullptr;
  ASSERT_EQ(S_OK, info_->lpVtbl->GetTypeComp(info_, (void**)&comp));
  ITypeInfo* bound_in = nullptr;
  DESCKIND kind = DESCKIND_NONE;
  BINDPTR bound{};
  // Any letter case; the invocation kind asked for, or any.
  for (WORD flags : {(WORD)0, (WORD)INVOKE_FUNC}) {
    ASSERT_EQ(S_OK, comp->lpVtbl->Bind(comp, (LPOLESTR)u"scale", 0, flags, &bound_in, &kind, &bound));
    ASSERT_EQ(DESCKIND_FUNCDESC, kind);
    EXPECT_EQ(2, bound.lpfuncdesc->memid);
    EXPECT_EQ(3, bound.lpfuncdesc->cParams);
    // The member was found in this very type, so the binding names the same type information, with
    // a reference to give back.
    EXPECT_EQ(info_, bound_in);
    // The description is returned through the type information that supplied it, so this has to
    // come before that reference is released.
    bound_in->lpVtbl->ReleaseFuncDesc(bound_in, bound.lpfuncdesc);
    bound_in->lpVtbl->Release(bound_in);
  }
  EXPECT_EQ(TYPE_E_TYPEMISMATCH,
            comp->lpVtbl->Bind(comp, (LPOLESTR)u"Add", 0, INVOKE_PROPERTYGET, &bound_in, &kind, &bound));
  // A name that merely begins like a member is no match. Not finding a name is no failure: the
  // call succeeds and the kind tells the outcome.
  EXPECT_EQ(S_OK, comp->lpVtbl->Bind(comp, (LPOLESTR)u"Adding", 0, 0, &bound_in, &kind, &bound));
  EXPECT_EQ(DESCKIND_NONE, kind);
  EXPECT_EQ(nullptr, bound_in);
  ITypeComp* inner = nullptr;
  EXPECT_EQ(S_OK, comp->lpVtbl->BindType(comp, (LPOLESTR)u"ICalc", 0, &bound_in, &inner));
  EXPECT_EQ(nullptr, bound_in) << "a type holds no types";
  // A zero count shows that the lookups above left no reference behind.
  EXPECT_EQ(0u, comp->lpVtbl->Release(comp));
  // The library binds a type's name to that type.
  ASSERT_EQ(S_OK, lib_->lpVtbl->GetTypeComp(lib_, (void**)&comp));
  ASSERT_EQ(S_OK, comp->lpVtbl->Bind(comp, (LPOLESTR)u"icalc", 0, 0, &bound_in, &kind, &bound));
  ASSERT_EQ(DESCKIND_TYPECOMP, kind);
  ITypeInfo* add_in = nullptr;
  // A second BINDPTR, because bound still holds the inner binder that this lookup runs on and that
  // is released further down.
  BINDPTR add{};
  ASSERT_EQ(S_OK, bound.lptcomp->lpVtbl->Bind(bound.lptcomp, (LPOLESTR)u"Add", 0, 0, &add_in, &kind, &add));
  EXPECT_EQ(1, add.lpfuncdesc->memid);
  add_in->lpVtbl->ReleaseFuncDesc(add_in, add.lpfuncdesc);
  add_in->lpVtbl->Release(add_in);
  // Binding a type's name handed out two references, the inner binder and the type information,
  // and each is released on its own.
  bound.lptcomp->lpVtbl->Release(bound.lptcomp);
  bound_in->lpVtbl->Release(bound_in);
  ASSERT_EQ(S_OK, comp->lpVtbl->BindType(comp, (LPOLESTR)u"ICALC", 0, &bound_in, &inner));
  ASSERT_NE(nullptr, bound_in);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, bound_in->lpVtbl->GetTypeAttr(bound_in, &attr));
  EXPECT_TRUE(IsEqualGUID(&attr->guid, &kICalc));
  bound_in->lpVtbl->ReleaseTypeAttr(bound_in, attr);
  bound_in->lpVtbl->Release(bound_in);
  // As with Bind, an unknown name succeeds and leaves a null pointer.
  EXPECT_EQ(S_OK, comp->lpVtbl->BindType(comp, (LPOLESTR)u"IOther", 0, &bound_in, &inner));
  EXPECT_EQ(nullptr, bound_in);
  EXPECT_EQ(E_INVALIDARG, comp->lpVtbl->Bind(comp, nullptr, 0, 0, &bound_in, &kind, &bound));
  EXPECT_EQ(0u, comp->lpVtbl->Release(comp));
}

TEST(TypeLibraries, AreRegisteredLoadedByIdentifierAndRefusedWhenDamaged) {
  const std::string path = write_sample("registered.tlb");
  ITypeLib* lib = nullptr;
  ASSERT_EQ(S_OK, LoadTypeLib(wide(path).c_str(), &lib));
  ASSERT_EQ(S_OK, RegisterTypeLib(lib, wide(path).c_str(), nullptr));
  // Released before the lookups, which therefore work from the registry entries and not from this
  // pointer.
  lib->lpVtbl->Release(lib);

  BSTR where = nullptr;
  // Registered language-neutral: a Japanese or any other locale finds it.
  for (LCID lcid : {0x0u, 0x411u, 0x409u}) {
    ASSERT_EQ(S_OK, QueryPathOfRegTypeLib(&kLib, 1, 0, lcid, &where)) << lcid;
    EXPECT_EQ(wide(path), std::u16string(where));
    SysFreeString(where);
  }
  // Only version 1.0 was registered, so asking for major version 2 finds nothing.
  EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, QueryPathOfRegTypeLib(&kLib, 2, 0, 0, &where));
  // The identifier of a type in the library does not stand in for that of the library.
  EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, QueryPathOfRegTypeLib(&kICalc, 1, 0, 0, &where));
  ASSERT_EQ(S_OK, LoadRegTypeLib(&kLib, 1, 0, 0x411, &lib));
  EXPECT_EQ(1u, lib->lpVtbl->GetTypeInfoCount(lib));
  lib->lpVtbl->Release(lib);
  // the dual interface is entered under its identifier
  char value[64] = {};
  LONG size = sizeof value;
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, "Interface\\{6B7C2001-4B56-11D2-9E31-0060084B5670}\\TypeLib",
                                          value, &size));
  EXPECT_STREQ("{6B7C2000-4B56-11D2-9E31-0060084B5670}", value);
  ASSERT_EQ(S_OK, LoadTypeLib(u"STDOLE32.TLB", &lib));
  EXPECT_EQ(2u, lib->lpVtbl->GetTypeInfoCount(lib));
  lib->lpVtbl->Release(lib);

  EXPECT_EQ(TYPE_E_CANTLOADLIBRARY, LoadTypeLib(u"no_such_library.tlb", &lib));
  // Opened for update, so one byte changes in place and the length stays as it was. The file still
  // exists and opens; only its content is wrong.
  FILE* f = fopen(path.c_str(), "r+b");
  fseek(f, 20, SEEK_SET);
  fputc('#', f);
  fclose(f);
  EXPECT_EQ(TYPE_E_INVDATAREAD, LoadTypeLib(wide(path).c_str(), &lib));
  // lib still held the pointer released above, so a null here shows that the failing load cleared
  // it.
  EXPECT_EQ(nullptr, lib);
}

// An interface its registered library describes, reached from another
// thread: its slots' arguments measured from the description (a double, a
// VARIANT holding an object of the calling thread, references) and the
// calls run on the object's thread.
TEST(TypeLibraries, DescribeTheProxiesOfTheirInterfacesForOtherThreads) {
  const std::string path = write_sample("proxied.tlb");
  ASSERT_EQ(S_OK, CoInitialize(nullptr));
  ITypeLib* lib = nullptr;
  ASSERT_EQ(S_OK, LoadTypeLib(wide(path).c_str(), &lib));
  // Registration is what lets the proxy side find the description of ICalc from its identifier
  // alone.
  ASSERT_EQ(S_OK, RegisterTypeLib(lib, wide(path).c_str(), nullptr));
  lib->lpVtbl->Release(lib);

  Calc calc{&kCalcVtbl, 0, 0};
  IStream* stream = nullptr;
  IStream* unknown_kind = nullptr;
  // Differs from kICalc in a single byte and is entered in no library by this test.
  const IID kUndescribed = {0x6B7C20FF, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
  // The object is marshaled on the server thread, which makes that thread the one its calls must
  // run on. Both streams have to be filled before this thread unmarshals from them.
  apartment_fixture::ServerThread server([&] {
    ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(&kICalc, (IUnknown*)&calc, &stream));
    ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(&kUndescribed, (IUnknown*)&calc, &unknown_kind));
  });
  Calc* proxy = nullptr;
  ASSERT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, &kICalc, (void**)&proxy));
  // A pointer equal to &calc would mean direct calls from the wrong thread, and the checks on
  // results alone would not notice.
  ASSERT_NE(&calc, proxy);
  LONG sum = 0;
  EXPECT_EQ(S_OK, proxy->lpVtbl->Add(proxy, 2, 40, &sum));
  EXPECT_EQ(42, sum);
  EXPECT_EQ(server.id(), calc.added_on);

  // Belongs to this thread, so passing it inside the VARIANT makes a reference travel the other
  // way, from caller to server.
  apartment_fixture::Echo* mine = new apartment_fixture::Echo;
  VARIANT any;
  any.vt = VT_DISPATCH;
  any.pdispVal = &mine->face;
  BSTR text = SysAllocString(u"ab");
  EXPECT_EQ(S_OK, proxy->lpVtbl->Scale(proxy, 2.5, any, &text));
  EXPECT_EQ(2.5, calc.last_scale);
  EXPECT_EQ(VT_DISPATCH, calc.last_vt);
  EXPECT_EQ(std::u16string(u"ab!"), std::u16string(text));
  SysFreeString(text);
  EXPECT_EQ(1, mine->refs.load());  // the proxy the call carried is gone
  apartment_fixture::echo_release(&mine->face);
  // A call through the table returns the member's own code. The wrapping into DISP_E_EXCEPTION
  // belongs to Invoke.
  EXPECT_EQ(E_FAIL, proxy->lpVtbl->Fail(proxy));
  IErrorInfo* error = nullptr;
  ASSERT_EQ(S_OK, GetErrorInfo(0, &error));  // its error object came along
  BSTR description = nullptr;
  error->lpVtbl->GetDescription(error, &description);
  EXPECT_EQ(std::u16string(u"no carry"), std::u16string(description));
  SysFreeString(description);
  error->lpVtbl->Release(error);
  proxy->lpVtbl->Release(proxy);

  // No library describes it: no proxy.
  IUnknown* none = nullptr;
  // Marshaling this identifier succeeded above; it is unmarshaling that needs a description and
  // fails, leaving a null pointer.
  EXPECT_EQ(E_NOINTERFACE, CoGetInterfaceAndReleaseStream(unknown_kind, &kUndescribed, (void**)&none));
  EXPECT_EQ(nullptr, none);
  // The server thread stops while calc, which lives on this stack, still exists, and before this
  // thread leaves COM.
  server.stop();
  CoUninitialize();
}

}  // namespace
