// The property frame over pages of the test's own class: each page is made,
// sited, given the objects and activated in the frame; OK applies a page
// that changed, Cancel applies nothing; a page that cannot be made stops the
// frame before it shows.
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "kvplat_responder.h"
#include "ole2.h"
#include "olectl.h"
#include "state_dir.h"

namespace {

const CLSID kPage = {0x6B7C0401, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
const CLSID kAbsent = {0x6B7C04FF, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};

std::string g_log;
HWND g_page_window = nullptr;

// A page that logs its calls and says it changed as soon as it is active.
struct Page {
  IPropertyPage iface;
  int refs = 1;
  IPropertyPageSite* site = nullptr;
  bool dirty = false;
  HWND window = nullptr;
};
Page* of(IPropertyPage* f) { return reinterpret_cast<Page*>(f); }
HRESULT STDMETHODCALLTYPE qi(IPropertyPage* f, const IID*, void** out) {
  *out = f;
  ++of(f)->refs;
  return S_OK;
}
ULONG STDMETHODCALLTYPE add(IPropertyPage* f) { return ++of(f)->refs; }
ULONG STDMETHODCALLTYPE rel(IPropertyPage* f) {
  int left = --of(f)->refs;
  if (left == 0) {
    g_log += "gone ";
    delete of(f);
  }
  return left;
}
HRESULT STDMETHODCALLTYPE set_site(IPropertyPage* f, IPropertyPageSite* site) {
  Page* p = of(f);
  g_log += site ? "site " : "nosite ";
  if (site) {
    site->lpVtbl->AddRef(site);
    LCID locale = 0;
    site->lpVtbl->GetLocaleID(site, &locale);
    g_log += "locale" + std::to_string(locale) + " ";
  }
  if (p->site) p->site->lpVtbl->Release(p->site);
  p->site = site;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE activate(IPropertyPage* f, HWND parent, const RECT* r, BOOL) {
  Page* p = of(f);
  g_log += "activate ";
  p->window = CreateWindowExA(0, "STATIC", "page", WS_CHILD, r->left, r->top, r->right - r->left, r->bottom - r->top,
                              parent, nullptr, nullptr, nullptr);
  g_page_window = p->window;
  p->dirty = true;
  p->site->lpVtbl->OnStatusChange(p->site, PROPPAGESTATUS_DIRTY);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE deactivate(IPropertyPage* f) {
  g_log += "deactivate ";
  DestroyWindow(of(f)->window);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE info(IPropertyPage*, PROPPAGEINFO* i) {
  g_log += "info ";
  i->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof u"General"));
  memcpy(i->pszTitle, u"General", sizeof u"General");
  i->size = {200, 120};
  return S_OK;
}
HRESULT STDMETHODCALLTYPE objects(IPropertyPage*, ULONG n, IUnknown**) {
  g_log += "objects" + std::to_string(n) + " ";
  return S_OK;
}
HRESULT STDMETHODCALLTYPE show(IPropertyPage* f, UINT cmd) {
  ShowWindow(of(f)->window, cmd);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE move(IPropertyPage*, const RECT*) { return S_OK; }
HRESULT STDMETHODCALLTYPE dirty(IPropertyPage* f) { return of(f)->dirty ? S_OK : S_FALSE; }
HRESULT STDMETHODCALLTYPE apply(IPropertyPage* f) {
  g_log += "apply ";
  of(f)->dirty = false;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE help(IPropertyPage*, LPCOLESTR) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE accel(IPropertyPage*, MSG*) { return S_FALSE; }
const IPropertyPageVtbl kPageVtbl = {qi,   add,  rel,  set_site, activate, deactivate, info,
                                     objects, show, move, dirty,  apply,    help,       accel};

HRESULT STDMETHODCALLTYPE f_qi(IClassFactory* self, const IID*, void** out) {
  *out = self;
  return S_OK;
}
ULONG STDMETHODCALLTYPE f_ref(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE f_create(IClassFactory*, IUnknown*, const IID*, void** out) {
  auto* p = new Page;
  p->iface.lpVtbl = &kPageVtbl;
  *out = &p->iface;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE f_lock(IClassFactory*, BOOL) { return S_OK; }
const IClassFactoryVtbl kFactoryVtbl = {f_qi, f_ref, f_ref, f_create, f_lock};

// The frame's answer: the button to press, checking first that Apply is
// enabled (the page said it changed) and the page lies inside the frame.
struct Answer {
  int button;
  bool apply_enabled = false;
  bool page_inside = false;
  int asked = 0;
};
int CALLBACK respond(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* a = static_cast<Answer*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DIALOG) return KVPLAT_MODAL_PASS;
  ++a->asked;
  a->apply_enabled = IsWindowEnabled(GetDlgItem(loop->hwnd, 0x3021));
  a->page_inside = GetParent(g_page_window) == loop->hwnd && IsWindowVisible(g_page_window);
  *value = a->button;
  return KVPLAT_MODAL_CLICK;
}

class PropertyFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir));
    ASSERT_EQ(S_OK, OleInitialize(nullptr));
    ASSERT_EQ(S_OK, CoRegisterClassObject(&kPage, reinterpret_cast<IUnknown*>(&factory_), CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &cookie_));
    g_log.clear();
  }
  void TearDown() override {
    kvplat_set_modal_responder(nullptr, nullptr);
    CoRevokeClassObject(cookie_);
    OleUninitialize();
  }
  IClassFactory factory_{&kFactoryVtbl};
  DWORD cookie_ = 0;
  IUnknown* object_ = reinterpret_cast<IUnknown*>(&factory_);  // any object: the pages only count them
};

TEST_F(PropertyFrame, OkAppliesTheChangedPageAndCancelAppliesNothing) {
  const struct {
    int button;
    const char* log;
  } cases[] = {
      {IDOK, "site locale1041 objects1 info activate apply deactivate objects0 nosite gone "},
      {IDCANCEL, "site locale1041 objects1 info activate deactivate objects0 nosite gone "},
  };
  for (const auto& c : cases) {
    g_log.clear();
    Answer answer{c.button};
    kvplat_set_modal_responder(respond, &answer);
    CLSID page = kPage;
    ASSERT_EQ(S_OK, OleCreatePropertyFrame(nullptr, 0, 0, u"OLE Control", 1, &object_, 1, &page, 1041, 0, nullptr));
    EXPECT_EQ(c.log, g_log);
    EXPECT_EQ(1, answer.asked);
    EXPECT_TRUE(answer.apply_enabled);
    EXPECT_TRUE(answer.page_inside);
  }
}

TEST_F(PropertyFrame, APageThatCannotBeMadeStopsTheFrameBeforeItShows) {
  Answer answer{IDOK};
  kvplat_set_modal_responder(respond, &answer);
  CLSID pages[] = {kPage, kAbsent};
  EXPECT_EQ(REGDB_E_CLASSNOTREG,
            OleCreatePropertyFrame(nullptr, 0, 0, u"OLE Control", 1, &object_, 2, pages, 1041, 0, nullptr));
  EXPECT_EQ(0, answer.asked);
  EXPECT_EQ("site locale1041 objects1 info objects0 nosite gone ", g_log);  // the first page let go again
  EXPECT_EQ(E_INVALIDARG, OleCreatePropertyFrame(nullptr, 0, 0, u"x", 0, &object_, 1, pages, 0, 0, nullptr));
  EXPECT_EQ(E_INVALIDARG, OleCreatePropertyFrame(nullptr, 0, 0, u"x", 1, &object_, 0, pages, 0, 0, nullptr));
}

}  // namespace
