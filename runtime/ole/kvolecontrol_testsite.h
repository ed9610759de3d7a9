// The OLE control tests' host window: site callbacks that answer the
// container window, the frame, the control's rectangles, the design flag,
// border space up to a limit, the UI activation and the container's menus,
// and count what the control tells them; and a fixture with a thread OLE
// state and a container window; and the saved object data of a test
// control.
#ifndef KV_KVOLECONTROL_TESTSITE_H
#define KV_KVOLECONTROL_TESTSITE_H

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "kvolesite.h"
#include "kvroi.h"
#include "kvtestctl.h"
#include "ole/api/kvolecontainer.h"
#include "ole/api/kvolecontrol.h"
#include "ole/api/kvroiapp.h"

namespace olesite {

// A host made of plain fields: a test sets the answers, passes the address of face to a control
// and later reads the counters. The callbacks are static functions in one shared table, and each
// finds its site again through of. Past the three IUnknown entries, every callback gives two
// answers, the HRESULT and a status written through its last parameter.
struct TestSite {
  // Must stay the first member: of casts the callback pointer straight back to the site.
  KvOleSiteCallbacks face;
  // Starts with the test's own reference, so a site held by one control stands at 2.
  int refs = 1;
  int invalidated = 0;
  int cleared = 0;
  // Reaches a control only through GetDesignFlag; the IsDesignMode entries answer 0 whatever is
  // set here.
  int32_t design = 0;
  HWND container = nullptr;
  HWND frame = nullptr;
  int32_t mdi = 0;
  // 100 wide and 50 high, lying wholly inside the clip rectangle below.
  RECT control_rect{10, 20, 110, 70};
  RECT clip_rect{0, 0, 400, 300};
  LONG border_limit = 8;    // widths beyond this do not fit
  int32_t ui_answer = 0;    // 0 lets a UI activation go on
  // Counts accepted requests only; a refused border leaves it alone.
  int frame_spaces_set = 0;
  std::vector<uint32_t> notices;  // NotifyContainer numbers, in order
  std::vector<KvOleContainerMenu> menus;

  static TestSite* of(KvOleSiteCallbacks* s) { return reinterpret_cast<TestSite*>(s); }
  static HRESULT STDMETHODCALLTYPE query(KvOleSiteCallbacks*, const IID*, void** out) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  static ULONG STDMETHODCALLTYPE addref(KvOleSiteCallbacks* s) { return static_cast<ULONG>(++of(s)->refs); }
  // Reaching 0 frees nothing. A site is an ordinary local of its test and must outlive the control
  // that points to it.
  static ULONG STDMETHODCALLTYPE release(KvOleSiteCallbacks* s) { return static_cast<ULONG>(--of(s)->refs); }
  static HRESULT STDMETHODCALLTYPE invalidate(KvOleSiteCallbacks* s, int32_t* status) {
    *status = 0;
    ++of(s)->invalidated;
    return S_OK;
  }
  // Stands for a callback the host does not implement: the HRESULT says so while the status stays
  // 0. The other quiet functions do the same for other parameter lists.
  static HRESULT STDMETHODCALLTYPE quiet(KvOleSiteCallbacks*, int32_t* status) {
    *status = 0;
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE object_cleared(KvOleSiteCallbacks* s, int32_t* status) {
    *status = 0;
    ++of(s)->cleared;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE notice(KvOleSiteCallbacks* s, uint32_t number, int32_t* status) {
    *status = 0;
    of(s)->notices.push_back(number);
    return S_OK;
  }
  // A test refuses the activation through the status; the HRESULT is S_OK either way.
  static HRESULT STDMETHODCALLTYPE ui_activated(KvOleSiteCallbacks* s, int32_t* status) {
    *status = of(s)->ui_answer;
    return S_OK;
  }
  // The RECT holds four border widths here, not a position. With the limit of 8, widths of 8 on
  // all sides fit, while a single 9 makes the whole request fail. The pointer must not be null.
  static bool fits(KvOleSiteCallbacks* s, const RECT* w) {
    const LONG limit = of(s)->border_limit;
    return w->left <= limit && w->top <= limit && w->right <= limit && w->bottom <= limit;
  }
  // A refusal is reported as status 1 together with S_OK, so a caller that looks only at the
  // HRESULT would miss it.
  static HRESULT STDMETHODCALLTYPE set_frame_space(KvOleSiteCallbacks* s, RECT* w, int32_t* status) {
    *status = fits(s, w) ? 0 : 1;
    if (!*status) ++of(s)->frame_spaces_set;
    return S_OK;
  }
  // This entry receives the address of the widths as a 32-bit number, unlike set_frame_space, and
  // turns it back into a pointer before the same check. It only asks, so nothing is counted.
  static HRESULT STDMETHODCALLTYPE request_frame_space(KvOleSiteCallbacks* s, uint32_t w, int32_t* status) {
    *status = fits(s, reinterpret_cast<const RECT*>(static_cast<uintptr_t>(w))) ? 0 : 1;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE container_window(KvOleSiteCallbacks* s, HWND* out, int32_t* status) {
    *status = 0;
    *out = of(s)->container;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE frame_window(KvOleSiteCallbacks* s, HWND* out, int32_t* status) {
    *status = 0;
    *out = of(s)->frame;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE is_mdi(KvOleSiteCallbacks* s, int32_t* out, int32_t* status) {
    *status = 0;
    *out = of(s)->mdi;
    return S_OK;
  }
  // Unlike the other unimplemented callbacks, this one sets the status to 1 as well.
  static HRESULT STDMETHODCALLTYPE no_accelerators(KvOleSiteCallbacks*, uint32_t, uint32_t, int32_t* status) {
    *status = 1;
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE get_control_rect(KvOleSiteCallbacks* s, RECT* out, int32_t* status) {
    *status = 0;
    *out = of(s)->control_rect;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE get_clip_rect(KvOleSiteCallbacks* s, RECT* out, int32_t* status) {
    *status = 0;
    *out = of(s)->clip_rect;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE count_menus(KvOleSiteCallbacks* s, int32_t* out, int32_t* status) {
    *status = 0;
    *out = static_cast<int32_t>(of(s)->menus.size());
    return S_OK;
  }
  // The array comes as a 32-bit address without a length. The caller must have asked count_menus
  // first and made room for that many entries, because all menus are written.
  static HRESULT STDMETHODCALLTYPE fill_menus(KvOleSiteCallbacks* s, uint32_t array, int32_t* status) {
    *status = 0;
    auto* out = reinterpret_cast<KvOleContainerMenu*>(static_cast<uintptr_t>(array));
    for (size_t i = 0; i < of(s)->menus.size(); ++i) out[i] = of(s)->menus[i];
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE value_quiet(KvOleSiteCallbacks*, uint32_t, int32_t* status) {
    *status = 0;
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE two_quiet(KvOleSiteCallbacks*, uint32_t, uint32_t, int32_t* status) {
    *status = 0;
    return E_NOTIMPL;
  }
  // The rectangle is emptied although the call is not implemented, so a caller that ignores the
  // HRESULT still reads defined values.
  static HRESULT STDMETHODCALLTYPE rect_quiet(KvOleSiteCallbacks*, RECT* out, int32_t* status) {
    *status = 0;
    *out = RECT{};
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE no_answer(KvOleSiteCallbacks*, int32_t* out, int32_t* status) {
    *status = 0;
    *out = 0;
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE design_flag(KvOleSiteCallbacks* s, int32_t* out, int32_t* status) {
    *status = 0;
    *out = of(s)->design;
    return S_OK;
  }
  // The table is built on the first call and then shared by all sites, so it must hold nothing
  // that belongs to a single site.
  static const KvOleSiteCallbacksVtbl* table() {
    static KvOleSiteCallbacksVtbl t = [] {
      // Zeroes every entry first, so one that is given no function below is null and must not be
      // called.
      KvOleSiteCallbacksVtbl v{};
      // Whatever the tests do not look at answers nothing.
      for (auto& slot : v.SetDragCursor) slot = value_quiet;
      v.ResetDragCursor = v.DeactivateInPlace = v.OnDeactivateAndUndo = v.OnDiscardUndoState = quiet;
      v.OnScroll = v.OnInPlaceSetFocus = v.Reserved27 = quiet;
      v.Reserved28 = v.SetObjectRect = v.SetDocBorderSpace = v.OnEnableModeless = v.OnSetStatusText = value_quiet;
      v.OnContextSensitiveHelp = v.RequestDocBorderSpace = v.GetContainerMenus = v.IsUserMode = value_quiet;
      v.GetForeColor = v.GetBackColor = v.GetFont = v.GetTextAlign = value_quiet;
      v.OnFrameTranslateAccelerator = two_quiet;
      v.GetFrameBorder = v.GetDocBorder = rect_quiet;
      // CountContainerMenus is only a default here, like GetContainerMenus above; both are
      // replaced further down. The specific assignments therefore have to stay after the defaults.
      v.IsDesignMode[0] = v.IsDesignMode[1] = v.CountContainerMenus = no_answer;
      v.QueryInterface = query;
      v.AddRef = addref;
      v.Release = release;
      v.Invalidate = invalidate;
      v.OnInPlaceDeactivated = quiet;
      // One function serves all these entries, since the number passed along tells the notices
      // apart.
      for (auto& slot : v.NotifyContainer) slot = notice;
      v.UIActivated = ui_activated;
      v.UIDeactivated = quiet;
      v.OnInPlaceActivate = quiet;
      v.OnInPlaceDeactivating = quiet;
      v.ObjectCleared = object_cleared;
      v.SetFrameBorderSpace = set_frame_space;
      v.RequestFrameBorderSpace = request_frame_space;
      v.GetContainerWindow = container_window;
      v.GetFrameWindow = frame_window;
      // The control's window is answered with the container window too, as the site keeps no
      // separate one.
      v.GetControlWindow = container_window;
      v.IsMDIFrame = is_mdi;
      v.GetAcceleratorTable = no_accelerators;
      v.GetControlRect[0] = v.GetControlRect[1] = get_control_rect;
      v.GetClipRect = get_clip_rect;
      v.CountContainerMenus = count_menus;
      v.GetContainerMenus = fill_menus;
      v.GetDesignFlag = design_flag;
      v.QueryActivateWhenVisible = no_answer;
      return v;
    }();
    return &t;
  }
  // One window plays both container and frame; a test that needs them apart changes the field
  // afterwards.
  explicit TestSite(HWND window) : face{table()}, container(window), frame(window) {}
};

// Gives each test a started OLE state on its thread and a real window to key the container by.
// Teardown goes in reverse, with the window destroyed before the state ends.
struct OleControlTest : ::testing::Test {
  HWND window = nullptr;
  void SetUp() override {
    ASSERT_EQ(0, KVROI_Init());
    // The window is created without the visible style, so nothing appears on the screen.
    window = CreateWindowExA(0, "STATIC", "container", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, window);
  }
  void TearDown() override {
    DestroyWindow(window);
    KVROI_Term();
  }
  // Creates a control from a zeroed record, so whatever is not set here is 0. The names are copied
  // without a length check and have to fit the record's arrays. The control keeps the site's
  // callbacks, so a test destroys it before the site goes out of scope.
  KVOLECONTROL* make(TestSite& site, const char* name = "picture") {
    KVROI_CONTROLCREATE record{};
    strcpy(record.display_name, name);
    strcpy(record.container_name, "the application");
    record.site_callbacks = &site.face;
    void* control = nullptr;
    // An ASSERT cannot be used in a function that returns a value, so callers check the pointer
    // for null themselves.
    EXPECT_EQ(0, KVROI_ControlCreate(&record, &control));
    return static_cast<KVOLECONTROL*>(control);
  }
  KvOleWindowContainer* container_of(HWND w) {
    KVROIAPPLICATION* app = KVROI_ThreadTableFind();
    const int32_t at = KVROIAPPLICATION_FindDocWindow(app, w);
    // Places count from 1; anything else means that the window has no container, and the caller
    // gets null.
    return at > 0 ? KVROIAPPLICATION_GetDocWindow(app, at) : nullptr;
  }
};

// The object data of a kvtestctl control as a window keeps it (its length,
// then the bytes): saved by a control of this copy of the module, in
// design mode and without script object, holding a new test control.
inline void saved_test_control(HWND window, std::vector<uint8_t>* blob) {
  // Answers above 0 are accepted too, unlike in the fixture. An ASSERT that fails in this function
  // only leaves the function, so a caller has to look at the blob or the failure state before
  // going on.
  ASSERT_GE(KVROI_Init(), 0);
  TestSite host(window);
  // Set before the control is created, so that it is in place whenever the control asks.
  host.design = 1;
  KVROI_CONTROLCREATE record{};
  record.site_callbacks = &host.face;
  void* made = nullptr;
  ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
  auto* c = static_cast<KVOLECONTROL*>(made);
  const CLSID clsid = KVTESTCTL_CLSID_INIT;
  // The object is put straight into the control's field, which takes over the reference from its
  // creation. Kind and ocx are therefore set by hand, before the connect call.
  ASSERT_EQ(S_OK, CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IOleObject,
                                   reinterpret_cast<void**>(&c->object)));
  c->kind = KVOLECONTROL_EMBEDDED;
  c->ocx = 1;
  ASSERT_EQ(0, KVOLECONTROL_ConnectObject(c, 0));
  KVROI_BINARY block{};
  ASSERT_EQ(0, KVROI_ControlGetBinary(c, &block));
  // Four bytes go in front for the length, which does not count itself: a block of 100 bytes gives
  // a blob of 104 that starts with 100.
  blob->resize(block.size + 4);
  memcpy(blob->data(), &block.size, 4);
  memcpy(blob->data() + 4, block.data, block.size);
  // The block goes back through the control that made it, so this comes after the copy and before
  // the destroy.
  EXPECT_EQ(0, KVROI_ControlFreeBinary(c, &block));
  EXPECT_EQ(0, KVROI_ControlDestroy(c));
  // Ends what the KVROI_Init at the top started, once the control is gone.
  KVROI_Term();
}

}  // namespace olesite

#endif
