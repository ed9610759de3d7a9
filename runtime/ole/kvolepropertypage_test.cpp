// The runtime's design-time property page, made by the in-process server's
// class object for its page class: measured once it has a site, shown and
// moved in a frame's window, never dirty.
#include <string>

#include <gtest/gtest.h>

#include <objbase.h>
#include <ocidl.h>
#include <windows.h>

#include "foundation/api/rtentry.h"
#include "kvoleguids.h"
#include "kvroi.h"
#include "ole/api/kvolepropertypage.h"
#include "ole/api/kvoleserver.h"
#include "ole/api/kvroiapp.h"

namespace {

// A frame's page site: counts its references and the locale questions.
struct TestSite {
  // Must stay first, because site_of casts the interface pointer back to the whole struct.
  IPropertyPageSite face;
  // Starts at one for the test's own hold. The object lives on the stack, so site_release only
  // counts and frees nothing.
  LONG refs = 1;
  int locale_asks = 0;
};
TestSite* site_of(IPropertyPageSite* s) { return reinterpret_cast<TestSite*>(s); }
HRESULT STDMETHODCALLTYPE site_query(IPropertyPageSite*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE site_addref(IPropertyPageSite* s) { return (ULONG)++site_of(s)->refs; }
ULONG STDMETHODCALLTYPE site_release(IPropertyPageSite* s) { return (ULONG)--site_of(s)->refs; }
HRESULT STDMETHODCALLTYPE site_status(IPropertyPageSite*, DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE site_locale(IPropertyPageSite* s, LCID* locale) {
  ++site_of(s)->locale_asks;
  *locale = 0x411;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE site_container(IPropertyPageSite*, IUnknown** out) {
  *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE site_accelerator(IPropertyPageSite*, MSG*) { return S_FALSE; }
const IPropertyPageSiteVtbl kSiteVtbl = {site_query,  site_addref,    site_release,    site_status,
                                         site_locale, site_container, site_accelerator};

// Outer size in pixels, taken the same way the page measures its dialog, so the two can be
// compared directly.
SIZE window_size(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

class PropertyPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime's OLE state has to exist before the class object is asked for, and TearDown ends
    // it only after the page is gone.
    ASSERT_EQ(KVROI_Init(), 0);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(&KVOLE_GUID_PROPPAGE, &IID_IClassFactory, (void**)&factory), S_OK);
    ASSERT_EQ(factory->lpVtbl->CreateInstance(factory, nullptr, &IID_IPropertyPage, (void**)&page_), S_OK);
    // The page does not need its factory any more once it is made.
    factory->lpVtbl->Release(factory);
    ASSERT_NE(page_, nullptr);
    // The frame is created without WS_VISIBLE, so it stays hidden for the whole test.
    frame_ = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    // A test that released the page itself sets page_ to null. Otherwise the fixture's reference
    // must be the last one, which also catches a reference leaked by the test body.
    if (page_) {
      EXPECT_EQ(page_->lpVtbl->Release(page_), 0u);
    }
    DestroyWindow(frame_);
    EXPECT_EQ(KVROI_Term(), 0);
  }
  PROPPAGEINFO info() {
    PROPPAGEINFO i{};
    i.cb = sizeof i;
    EXPECT_EQ(page_->lpVtbl->GetPageInfo(page_, &i), S_OK);
    return i;
  }
  // Takes the title over and frees it, so i.pszTitle must not be used afterwards. The plain cast
  // to char is enough for an ASCII title.
  static std::string title_of(PROPPAGEINFO& i) {
    std::string t;
    for (const OLECHAR* c = i.pszTitle; c && *c; ++c) t += (char)*c;
    CoTaskMemFree(i.pszTitle);
    return t;
  }
  IPropertyPage* page_ = nullptr;
  HWND frame_ = nullptr;
};

TEST_F(PropertyPage, AFreshPageAnswersItsDefaultsAndRefusesWhatNeedsAWindow) {
  PROPPAGEINFO i = info();
  EXPECT_EQ(i.size.cx, 300);
  EXPECT_EQ(i.size.cy, 100);
  EXPECT_EQ(i.pszDocString, nullptr);
  EXPECT_EQ(i.pszHelpFile, nullptr);
  EXPECT_EQ(i.dwHelpContext, 0u);
  EXPECT_EQ(title_of(i), "Korvanthemis");
  EXPECT_EQ(page_->lpVtbl->GetPageInfo(page_, nullptr), E_FAIL);
  // The calls run in the order they are written, since a braced list is evaluated from left to
  // right. The second dirty question therefore really comes after Apply.
  struct Case {
    const char* what;
    HRESULT got, expected;
  } cases[] = {
      {"IsPageDirty", page_->lpVtbl->IsPageDirty(page_), S_FALSE},
      {"Apply", page_->lpVtbl->Apply(page_), S_OK},
      {"IsPageDirty after Apply", page_->lpVtbl->IsPageDirty(page_), S_FALSE},
      {"Deactivate", page_->lpVtbl->Deactivate(page_), E_UNEXPECTED},
      {"Show", page_->lpVtbl->Show(page_, SW_SHOW), E_UNEXPECTED},
      {"SetObjects", page_->lpVtbl->SetObjects(page_, 0, nullptr), S_OK},
      {"Help", page_->lpVtbl->Help(page_, nullptr), S_FALSE},
      {"TranslateAccelerator", page_->lpVtbl->TranslateAccelerator(page_, nullptr), E_NOTIMPL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Starts as a non-null value, so the null found afterwards proves that the refused query cleared
  // it.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(page_->lpVtbl->QueryInterface(page_, &IID_IDispatch, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(page_->lpVtbl->QueryInterface(page_, &IID_IUnknown, (void**)&unknown), S_OK);
  EXPECT_EQ((void*)unknown, (void*)page_);
  // One reference is left, the one the fixture holds, so the successful query added exactly one.
  EXPECT_EQ(unknown->lpVtbl->Release(unknown), 1u);
}

// Follows the site's count through its life: 1 before, 2 while the page holds it, 1 after a null
// site, and 1 again when the page is released with the site still set.
TEST_F(PropertyPage, TheSiteMeasuresThePageAndIsHeldUntilCleared) {
  TestSite site{{&kSiteVtbl}};
  ASSERT_EQ(page_->lpVtbl->SetPageSite(page_, &site.face), S_OK);
  EXPECT_EQ(site.refs, 2);
  EXPECT_EQ(site.locale_asks, 1);
  // The size is the page dialog's own, made once and gone again.
  HWND made = CreateDialogParamA(rt_lib_instance(), MAKEINTRESOURCEA(1000), GetDesktopWindow(),
                                 KVOLE_PainterPropertyPageProc, 0);
  // The same template is created by hand as a yardstick, so the test does not depend on fixed
  // pixel sizes, which vary with the dialog font.
  ASSERT_NE(made, nullptr);
  const SIZE dialog = window_size(made);
  DestroyWindow(made);
  PROPPAGEINFO i = info();
  EXPECT_EQ(i.size.cx, dialog.cx);
  EXPECT_EQ(i.size.cy, dialog.cy);
  // Guards against a measurement that never happened: the default 300 by 100 would otherwise go
  // unnoticed if the dialog had that size.
  EXPECT_FALSE(i.size.cx == 300 && i.size.cy == 100);
  CoTaskMemFree(i.pszTitle);
  EXPECT_EQ(page_->lpVtbl->SetPageSite(page_, nullptr), S_OK);
  EXPECT_EQ(site.refs, 1);
  // A released page lets go of a site it still holds.
  ASSERT_EQ(page_->lpVtbl->SetPageSite(page_, &site.face), S_OK);
  EXPECT_EQ(page_->lpVtbl->Release(page_), 0u);
  page_ = nullptr;
  EXPECT_EQ(site.refs, 1);
}

// Walks one window through activation, showing, hiding, moving and removal, then leaves a second
// one active to see it go with the page.
TEST_F(PropertyPage, ActivatesOnceAtTheRectangleUntilDeactivated) {
  const RECT at{10, 20, 210, 120};
  ASSERT_EQ(page_->lpVtbl->Activate(page_, frame_, &at, TRUE), S_OK);
  // The page window is the only child of the frame, so the first child is the page.
  HWND shown = GetWindow(frame_, GW_CHILD);
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(GetDlgItem(shown, 1040), nullptr) << "the page dialog's check box";
  RECT r{};
  GetWindowRect(shown, &r);
  // Turns both corners from screen to frame coordinates, because the rectangle given to Activate
  // is relative to the parent. The left edge then reads 10 and the width 210 - 10 = 200.
  MapWindowPoints(nullptr, frame_, (POINT*)&r, 2);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(window_size(shown).cx, 200);
  EXPECT_EQ(window_size(shown).cy, 100);
  // The refused second call must leave the first window in place; the checks below go on using it.
  EXPECT_EQ(page_->lpVtbl->Activate(page_, frame_, &at, TRUE), E_UNEXPECTED);
  // Reads the window's own style bit. IsWindowVisible would answer false throughout, as the parent
  // frame is hidden.
  auto visible = [&] { return (GetWindowLongA(shown, GWL_STYLE) & WS_VISIBLE) != 0; };
  EXPECT_FALSE(visible());
  EXPECT_EQ(page_->lpVtbl->Show(page_, SW_SHOW), S_OK);
  EXPECT_TRUE(visible());
  EXPECT_EQ(page_->lpVtbl->Show(page_, SW_HIDE), S_OK);
  EXPECT_FALSE(visible());
  const RECT moved{5, 5, 105, 55};
  EXPECT_EQ(page_->lpVtbl->Move(page_, &moved), S_OK);
  // From the rectangle 5, 5, 105, 55 the width is 105 - 5 = 100 and the height 55 - 5 = 50.
  EXPECT_EQ(window_size(shown).cx, 100);
  EXPECT_EQ(window_size(shown).cy, 50);
  EXPECT_EQ(page_->lpVtbl->Deactivate(page_), S_OK);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(page_->lpVtbl->Deactivate(page_), E_UNEXPECTED);
  // Active again, then released: the window goes with the page.
  ASSERT_EQ(page_->lpVtbl->Activate(page_, frame_, &at, FALSE), S_OK);
  // Fetched again because the earlier handle belongs to the window that Deactivate destroyed.
  shown = GetWindow(frame_, GW_CHILD);
  EXPECT_EQ(page_->lpVtbl->Release(page_), 0u);
  page_ = nullptr;
  EXPECT_FALSE(IsWindow(shown));
}

// The page counts as a live object of the server: unloading is refused while it exists and allowed
// once its last reference is gone.
TEST_F(PropertyPage, ALivePageKeepsTheServerLoaded) {
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(page_->lpVtbl->Release(page_), 0u);
  page_ = nullptr;
  EXPECT_NE(KVOLEAPPLICATIONDATA_CanUnload(KVROI_GetOleState()), 0);
}

}  // namespace
