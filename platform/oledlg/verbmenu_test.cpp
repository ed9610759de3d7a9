// The verb menu of an object: one verb as an entry, several as a popup,
// hidden and off-menu verbs left out, ids from the first one, and a
// disabled entry for no object.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "ole2.h"
#include "oledlg.h"
#include "state_dir.h"
#include "winreg.h"

namespace {

// An object that leaves its verbs to its class's registry entries.
struct Object {
  // Must come first: cls casts the interface pointer back to Object.
  IOleObject iface;
  // The test changes this between calls to switch the same object to another set of verbs.
  CLSID clsid;
};
HRESULT STDMETHODCALLTYPE qi(IOleObject*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
// The object is a local of the test, so its count never has to reach zero.
ULONG STDMETHODCALLTYPE ref(IOleObject*) { return 1; }
// From here on, stubs named by the shape of their arguments; one may fill several slots of the
// table.
HRESULT STDMETHODCALLTYPE p(IOleObject*, void*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE pp(IOleObject*, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE names(IOleObject*, LPCOLESTR, LPCOLESTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE dw(IOleObject*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE setmk(IOleObject*, DWORD, void*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE getmk(IOleObject*, DWORD, DWORD, void**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE init(IOleObject*, IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE clip(IOleObject*, DWORD, IDataObject**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE verb(IOleObject*, LONG, void*, void*, LONG, HWND, const RECT*) { return E_NOTIMPL; }
// OLE_S_USEREG with no enumerator sends OleUIAddVerbMenuA to GetUserClassID and then to
// OleRegEnumVerbs.
HRESULT STDMETHODCALLTYPE enum_verbs(IOleObject*, void** out) {
  *out = nullptr;
  return OLE_S_USEREG;
}
HRESULT STDMETHODCALLTYPE none(IOleObject*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE cls(IOleObject* f, CLSID* c) {
  *c = reinterpret_cast<Object*>(f)->clsid;
  return S_OK;
}
// The name must come from CoTaskMemAlloc, since the caller frees it with CoTaskMemFree. It is
// asked for only when no short type was passed.
HRESULT STDMETHODCALLTYPE type(IOleObject*, DWORD form, LPOLESTR* name) {
  EXPECT_EQ(static_cast<DWORD>(USERCLASSTYPE_SHORT), form);
  *name = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof u"Sketch"));
  // sizeof counts the NUL too: seven units, 14 bytes.
  memcpy(*name, u"Sketch", sizeof u"Sketch");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE extent(IOleObject*, DWORD, SIZE*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE advise(IOleObject*, void*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE misc(IOleObject*, DWORD, DWORD*) { return E_NOTIMPL; }
// In the order of IOleObject's methods; a stub in the wrong slot would be called with another
// method's arguments.
const IOleObjectVtbl kObject = {qi,     ref,    ref,   p,          pp,   names, dw,     setmk, getmk,
                                init,   clip,   verb,  enum_verbs, none, none,  cls,    type,  extent,
                                extent, advise, dw,    pp,         misc, p};

// These two must spell the same ids as the registry keys in the test, or no verbs are found.
const CLSID kOne = {0x6B7C0301, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const CLSID kMany = {0x6B7C0302, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

// An ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
// test as well.
void set_class_value(const std::string& key, const std::string& value) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), value.size()));
}

// The zeroed buffer makes a missing entry read as an empty string.
std::string text_of(HMENU menu, UINT position) {
  char buf[128] = {};
  GetMenuStringA(menu, position, buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

TEST(VerbMenu, OneVerbIsAnEntrySeveralAPopupAndNoObjectADisabledEntry) {
  std::string dir;
  ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
  ASSERT_EQ(S_OK, OleInitialize(nullptr));
  const std::string one = "CLSID\\{6B7C0301-4B56-11D2-9E31-0060084B5670}";
  const std::string many = "CLSID\\{6B7C0302-4B56-11D2-9E31-0060084B5670}";
  // The value holds the verb's name, its menu flags and its attributes; attribute 2 is
  // OLEVERBATTRIB_ONCONTAINERMENU.
  ASSERT_NO_FATAL_FAILURE(set_class_value(one + "\\Verb\\0", "&Edit,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(many + "\\Verb\\0", "&Edit,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(many + "\\Verb\\1", "&Open,0,2"));
  ASSERT_NO_FATAL_FAILURE(set_class_value(many + "\\Verb\\2", "&Print,1,2"));  // greyed
  ASSERT_NO_FATAL_FAILURE(set_class_value(many + "\\Verb\\3", "Quiet,0,0"));   // not on menus
  // Has the menu attribute, so it is the negative number alone that keeps it out.
  ASSERT_NO_FATAL_FAILURE(set_class_value(many + "\\Verb\\-3", "Hide,0,2"));   // not numbered for menus

  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "Cut");
  // Position 1 is replaced by each call below, so the count stays at 2.
  AppendMenuA(menu, MF_STRING, 2, "placeholder");
  // Not null on purpose, so the check below proves that the call cleared it.
  HMENU popup = reinterpret_cast<HMENU>(1);

  // No object: the entry is there, disabled.
  EXPECT_FALSE(OleUIAddVerbMenuA(nullptr, nullptr, menu, 1, 100, 200, FALSE, 0, &popup));
  EXPECT_EQ(nullptr, popup);
  EXPECT_EQ(2, GetMenuItemCount(menu));
  EXPECT_EQ("&Object", text_of(menu, 1));
  EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_GRAYED);

  Object o{{&kObject}, kOne};
  ASSERT_TRUE(OleUIAddVerbMenuA(&o.iface, nullptr, menu, 1, 100, 200, FALSE, 0, &popup));
  EXPECT_EQ(nullptr, popup);
  EXPECT_EQ(2, GetMenuItemCount(menu));
  // The verb, then the type the object names itself, then the fixed word.
  EXPECT_EQ("&Edit Sketch &Object", text_of(menu, 1));
  // The first id plus the verb's number: 100 + 0.
  EXPECT_EQ(100u, GetMenuItemID(menu, 1));

  o.clsid = kMany;
  // Verb 2 would get 100 + 2 = 102, past the last id 101, and is left out. The id of Convert, 150,
  // is not held to that limit.
  ASSERT_TRUE(OleUIAddVerbMenuA(&o.iface, "Drawing", menu, 1, 100, 101, TRUE, 150, &popup));
  ASSERT_NE(nullptr, popup);
  // The handle given back is the popup in the menu itself, not a copy, so the menu owns it.
  EXPECT_EQ(popup, GetSubMenu(menu, 1));
  EXPECT_EQ("Drawing &Object", text_of(menu, 1));
  // Verbs 0 and 1 (2 is past the last id), a separator, and Convert.
  ASSERT_EQ(4, GetMenuItemCount(popup));
  EXPECT_EQ("&Edit", text_of(popup, 0));
  EXPECT_EQ(100u, GetMenuItemID(popup, 0));
  EXPECT_EQ("&Open", text_of(popup, 1));
  EXPECT_EQ(101u, GetMenuItemID(popup, 1));
  EXPECT_TRUE(GetMenuState(popup, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ("&Convert...", text_of(popup, 3));
  EXPECT_EQ(150u, GetMenuItemID(popup, 3));

  // Replacing the entry destroys the popup of the call before, so popup must be read anew. With
  // the limit at 200 verb 2 fits, and without Convert there is no separator: three entries.
  ASSERT_TRUE(OleUIAddVerbMenuA(&o.iface, "Drawing", menu, 1, 100, 200, FALSE, 0, &popup));
  ASSERT_EQ(3, GetMenuItemCount(popup));
  // The 1 in the registry value for Print is MF_GRAYED, carried through to the entry.
  EXPECT_TRUE(GetMenuState(popup, 2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(102u, GetMenuItemID(popup, 2));
  EXPECT_EQ("Cut", text_of(menu, 0));  // the rest of the menu stays
  // Takes the last popup with it, as that is still attached to the menu.
  DestroyMenu(menu);
  OleUninitialize();
}

}  // namespace
