// The site callbacks through which an OLE control asks its window for
// windows, rectangles, border space, menus and ambient values, and tells it
// of repaints, notices and in-place activation. One object per OLE control
// window, counted; it keeps the window's control record, the window and the
// session that made it.
#include <new>

#include <comclass.h>

#include "core/api/obfield.h"
#include "core/api/otvalue.h"
#include "kvolesite.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "shell/dragdrop/fndrag.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/toolbars/fnpicture.h"
#include "wndmain_local.h"

namespace {

constexpr uint32_t kFieldX = 3, kFieldY = 4, kFieldWidth = 5, kFieldHeight = 6, kFieldStorage = 24;
constexpr uint32_t kNoticeBase = 30;

struct Site {
  KvOleSiteCallbacks face;
  volatile LONG refs;
  FN_CTLDATA* rec;
  HWND window;
  obThis* creator;
};

Site* of(KvOleSiteCallbacks* s) { return reinterpret_cast<Site*>(s); }
FN_OLEWNDDATA* ole_data(Site* s) {
  return s->rec ? static_cast<FN_OLEWNDDATA*>(s->rec->runtime_data) : nullptr;
}
obThis* session(Site* s) { return FN_WndRt(s->window); }
HWND doc_window(Site* s) { return FN_OleDocWindow(s->window); }
HWND frame_window(Site* s) { return FN_OleFrameWindow(s->window); }
template <typename T>
T* out_of(uint32_t value) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
}

HRESULT done(int32_t* status, HRESULT hr = S_OK) {
  *status = 0;
  return hr;
}

// The frame's MDI client when the control's document window is a sheet of
// it (the MDI case of the frame's border), else null.
HWND mdi_case(Site* s) {
  HWND frame = frame_window(s);
  if (!frame || doc_window(s) == frame) return nullptr;
  return GetDlgItem(frame, FN_MDI_CLIENT_ID);
}

// The frame's client rectangle above its micro-help bar.
RECT frame_client(HWND frame) {
  RECT r{};
  GetClientRect(frame, &r);
  const FN_WNDDATA* data = fn_wnd_data_of(frame);
  if (data && data->help_window) r.bottom -= static_cast<LONG>(data->help_height);
  return r;
}

// The control window's rectangle in the reference window's coordinates.
RECT control_in(HWND control, HWND reference) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Whether the widths (left, top, right, bottom) fit around the control,
// and when setting, the widths taken: in the MDI case of the frame the MDI
// client gives room for them, otherwise the tools must fit in the margins
// around the control in the document window.
bool border_space(Site* s, const RECT* given, bool frame, bool set) {
  const RECT w = given ? *given : RECT{};
  FN_OLEWNDDATA* data = ole_data(s);
  HWND client = frame ? mdi_case(s) : nullptr;
  if (client) {
    RECT c{};
    GetClientRect(client, &c);
    const RECT r = control_in(s->window, client);
    if (w.left + w.right > c.right - r.right || w.top + w.bottom > c.bottom - r.bottom) return false;
    if (!set) return true;
    const RECT f = frame_client(frame_window(s));
    SetWindowPos(client, nullptr, f.left + w.left, f.top + w.top, f.right - (w.left + w.right),
                 f.bottom - (w.top + w.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    if (data) data->frame_border[0] = w.left, data->frame_border[1] = w.top, data->frame_border[2] = w.right,
              data->frame_border[3] = w.bottom;
    return true;
  }
  HWND doc = doc_window(s);
  RECT c{};
  GetClientRect(doc, &c);
  const RECT r = control_in(s->window, doc);
  if (r.top - c.top < w.top || r.left - c.left < w.left || c.right - r.right < w.right ||
      c.bottom - r.bottom < w.bottom)
    return false;
  if (set && data)
    data->doc_border[0] = w.left, data->doc_border[1] = w.top, data->doc_border[2] = w.right,
    data->doc_border[3] = w.bottom;
  return true;
}

HRESULT STDMETHODCALLTYPE query(KvOleSiteCallbacks* self, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  if (iid && (IsEqualGUID(iid, &IID_KvOleSiteCallbacks) || IsEqualGUID(iid, &IID_IUnknown))) {
    *out = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE add_ref(KvOleSiteCallbacks* self) {
  return static_cast<ULONG>(InterlockedIncrement(&of(self)->refs));
}
ULONG STDMETHODCALLTYPE release(KvOleSiteCallbacks* self) {
  const LONG left = InterlockedDecrement(&of(self)->refs);
  if (left == 0) self->lpVtbl->Destroy(self, 1);
  return static_cast<ULONG>(left < 0 ? 0 : left);
}
void* STDMETHODCALLTYPE destroy(KvOleSiteCallbacks* self, uint32_t flags) {
  Site* s = of(self);
  s->~Site();
  if (flags & 1) ::operator delete(s);
  return s;
}

HRESULT STDMETHODCALLTYPE not_implemented(KvOleSiteCallbacks*, int32_t* status) { return done(status, E_NOTIMPL); }
HRESULT STDMETHODCALLTYPE value_not_implemented(KvOleSiteCallbacks*, uint32_t, int32_t* status) {
  return done(status, E_NOTIMPL);
}
HRESULT STDMETHODCALLTYPE two_not_implemented(KvOleSiteCallbacks*, uint32_t, uint32_t, int32_t* status) {
  return done(status, E_NOTIMPL);
}
HRESULT STDMETHODCALLTYPE int_not_implemented(KvOleSiteCallbacks*, int32_t*, int32_t* status) {
  return done(status, E_NOTIMPL);
}

HRESULT STDMETHODCALLTYPE invalidate(KvOleSiteCallbacks* self, int32_t* status) {
  InvalidateRect(of(self)->window, nullptr, TRUE);
  return done(status);
}

// A notice of the control (drag enter .. close) to the window's parent as a
// command of the number + 30; the window system makes it the control's event.
HRESULT STDMETHODCALLTYPE notify_container(KvOleSiteCallbacks* self, uint32_t number, int32_t* status) {
  Site* s = of(self);
  *status = 0;
  if (!number || !session(s)) return S_OK;
  const LRESULT sent =
      SendMessageA(reinterpret_cast<HWND>(GetWindowLongA(s->window, GWL_HWNDPARENT)), WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(s->window), number + kNoticeBase), reinterpret_cast<LPARAM>(s->window));
  *status = static_cast<int32_t>(sent);
  return sent >= 0 ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE reset_drag_cursor(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  obThis* C = session(of(self));
  FN_RTCONTEXT* rt = FN_WndRtContext(of(self)->window);
  if (!C || !rt) return E_FAIL;
  if (rt->drag_cursor && !FN_ResRelease(C, rt->drag_cursor)) DestroyCursor(rt->drag_cursor);
  rt->drag_cursor = nullptr;
  return S_OK;
}

// The drag icon of the control (when it names one that loads) as the cursor
// of a drag over it; out 1 then.
HRESULT STDMETHODCALLTYPE set_drag_cursor(KvOleSiteCallbacks* self, uint32_t out, int32_t* status) {
  Site* s = of(self);
  *status = 0;
  auto* taken = out_of<int32_t>(out);
  if (taken) *taken = 0;
  obThis* C = session(s);
  FN_RTCONTEXT* rt = FN_WndRtContext(s->window);
  if (!C || !rt || !s->rec || !s->rec->drag_icon || !*s->rec->drag_icon) return S_OK;
  int32_t default_feedback = 0;
  HCURSOR cursor = FN_DragCursorLoad(C, s->window, s->rec->drag_icon, &default_feedback);
  if (default_feedback) {
    // Not the control's icon: the cache's arrow goes back.
    if (cursor) FN_ResRelease(C, cursor);
    return S_OK;
  }
  SetCursor(cursor);
  int32_t ignored = 0;
  reset_drag_cursor(self, &ignored);
  rt->drag_cursor = cursor;
  if (taken) *taken = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ui_activated(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  Site* s = of(self);
  FN_RTCONTEXT* rt = s->creator ? fn_rt_context(s->creator) : nullptr;
  if (!rt) return E_FAIL;
  FN_OleSetUIActive(rt, s->window, 1);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ui_deactivated(KvOleSiteCallbacks* self, int32_t* status) {
  *status = 0;
  FN_RTCONTEXT* rt = FN_WndRtContext(of(self)->window);
  if (!rt) return E_FAIL;
  FN_OleSetUIActive(rt, of(self)->window, 0);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE deactivate_in_place(KvOleSiteCallbacks* self, int32_t* status) {
  FN_OleDeactivateInPlace(FN_WndRtContext(of(self)->window), of(self)->window, 0, 0);
  return done(status);
}

// The object's rectangle (pixels) into the control object's position and
// size; the size takes the window's non-client part again.
HRESULT STDMETHODCALLTYPE set_object_rect(KvOleSiteCallbacks* self, uint32_t value, int32_t* status) {
  Site* s = of(self);
  *status = 0;
  obThis* C = session(s);
  const RECT* r = out_of<RECT>(value);
  if (!C || !s->rec || !r) return E_FAIL;
  OB_OBJECT* o = s->rec->object;
  if (!o) return E_FAIL;
  RECT outer{}, inner{};
  GetWindowRect(s->window, &outer);
  GetClientRect(s->window, &inner);
  const int32_t width = (r->right - r->left) + ((outer.right - outer.left) - inner.right);
  const int32_t height = (r->bottom - r->top) + ((outer.bottom - outer.top) - inner.bottom);
  const bool at_origin = r->left == 0 && r->top == 0;
  const int32_t x = at_origin ? s->rec->x : r->left, y = at_origin ? s->rec->y : r->top;
  ob_set_int_field(C, o, kFieldX, static_cast<int16_t>(FN_ConvertUnits(x, 1)));
  ob_set_int_field(C, o, kFieldY, static_cast<int16_t>(FN_ConvertUnits(y, 2)));
  FN_FieldUpdate(C, o, kFieldY, 0);
  ob_set_int_field(C, o, kFieldWidth, static_cast<int16_t>(FN_ConvertUnits(width, 1)));
  ob_set_int_field(C, o, kFieldHeight, static_cast<int16_t>(FN_ConvertUnits(height, 2)));
  FN_FieldUpdate(C, o, kFieldHeight, 0);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE object_cleared(KvOleSiteCallbacks* self, int32_t* status) {
  Site* s = of(self);
  *status = 0;
  obThis* C = session(s);
  if (!C) return E_FAIL;
  if (s->rec && s->rec->object) ob_set_obinst_field(C, s->rec->object, kFieldStorage, nullptr);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE set_frame_border_space(KvOleSiteCallbacks* self, RECT* widths, int32_t* status) {
  *status = border_space(of(self), widths, true, true) ? 0 : 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE set_doc_border_space(KvOleSiteCallbacks* self, uint32_t widths, int32_t* status) {
  *status = border_space(of(self), out_of<RECT>(widths), false, true) ? 0 : 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE request_frame_border_space(KvOleSiteCallbacks* self, uint32_t widths, int32_t* status) {
  *status = border_space(of(self), out_of<RECT>(widths), true, false) ? 0 : 1;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE request_doc_border_space(KvOleSiteCallbacks* self, uint32_t widths, int32_t* status) {
  *status = border_space(of(self), out_of<RECT>(widths), false, false) ? 0 : 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE get_frame_border(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  Site* s = of(self);
  HWND frame = frame_window(s);
  if (mdi_case(s))
    *out = frame_client(frame);
  else
    GetClientRect(doc_window(s), out);
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_doc_border(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  GetClientRect(doc_window(of(self)), out);
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_container_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *out = doc_window(of(self));
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_control_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *out = of(self)->window;
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_frame_window(KvOleSiteCallbacks* self, HWND* out, int32_t* status) {
  *out = frame_window(of(self));
  return done(status);
}
HRESULT STDMETHODCALLTYPE is_mdi_frame(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  const FN_WNDDATA* data = fn_wnd_data_of(frame_window(of(self)));
  *out = data && data->kind == FN_WND_MDI ? 1 : 0;
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_control_rect(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  Site* s = of(self);
  GetClientRect(s->window, out);
  MapWindowPoints(s->window, doc_window(s), reinterpret_cast<POINT*>(out), 2);
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_clip_rect(KvOleSiteCallbacks* self, RECT* out, int32_t* status) {
  Site* s = of(self);
  GetClientRect(doc_window(s), out);
  if (const FN_OLEWNDDATA* data = ole_data(s)) {
    out->left += data->doc_border[0];
    out->top += data->doc_border[1];
    out->right -= data->doc_border[2];
    out->bottom -= data->doc_border[3];
  }
  return done(status);
}
HRESULT STDMETHODCALLTYPE count_container_menus(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  *status = 0;
  obThis* C = session(of(self));
  if (!C) return E_FAIL;
  *out = FN_OleCountContainerMenus(C, of(self)->window);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE get_container_menus(KvOleSiteCallbacks* self, uint32_t array, int32_t* status) {
  if (obThis* C = session(of(self)))
    if (auto* out = out_of<KvOleContainerMenu>(array)) FN_OleFillContainerMenus(C, of(self)->window, out);
  return done(status);
}

int32_t design_flag(Site* s) {
  const FN_OLEWNDDATA* data = ole_data(s);
  return data ? data->design : 0;
}
HRESULT STDMETHODCALLTYPE is_design_mode(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  *out = design_flag(of(self)) ? 1 : 0;
  return done(status);
}
HRESULT STDMETHODCALLTYPE is_user_mode(KvOleSiteCallbacks* self, uint32_t out, int32_t* status) {
  if (auto* flag = out_of<int32_t>(out)) *flag = design_flag(of(self)) ? 0 : 1;
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_design_flag(KvOleSiteCallbacks* self, int32_t* out, int32_t* status) {
  *out = design_flag(of(self));
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_fore_color(KvOleSiteCallbacks* self, uint32_t out, int32_t* status) {
  if (auto* colour = out_of<uint32_t>(out)) *colour = of(self)->rec ? of(self)->rec->text_colour : 0;
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_back_color(KvOleSiteCallbacks* self, uint32_t out, int32_t* status) {
  if (auto* colour = out_of<uint32_t>(out)) *colour = of(self)->rec ? of(self)->rec->back_colour : 0;
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_font(KvOleSiteCallbacks* self, uint32_t out, int32_t* status) {
  if (auto* font = out_of<LOGFONTA*>(out)) *font = of(self)->rec ? &of(self)->rec->font_desc : nullptr;
  return done(status);
}
HRESULT STDMETHODCALLTYPE get_text_align(KvOleSiteCallbacks* self, uint32_t out, int32_t* status) {
  const FN_CTLDATA* rec = of(self)->rec;
  if (auto* align = out_of<int32_t>(out))
    *align = rec && rec->class_data ? static_cast<const FN_OLEDATA*>(rec->class_data)->alignment : 0;
  return done(status);
}

const KvOleSiteCallbacksVtbl* table() {
  static const KvOleSiteCallbacksVtbl t = [] {
    KvOleSiteCallbacksVtbl v{};
    v.QueryInterface = query;
    v.AddRef = add_ref;
    v.Release = release;
    v.Invalidate = invalidate;
    v.OnInPlaceDeactivated = not_implemented;
    for (auto& slot : v.NotifyContainer) slot = notify_container;
    for (auto& slot : v.SetDragCursor) slot = set_drag_cursor;
    v.ResetDragCursor = reset_drag_cursor;
    v.UIActivated = ui_activated;
    v.UIDeactivated = ui_deactivated;
    v.DeactivateInPlace = deactivate_in_place;
    v.OnFrameTranslateAccelerator = two_not_implemented;
    v.OnInPlaceActivate = v.OnInPlaceDeactivating = v.OnDeactivateAndUndo = v.OnDiscardUndoState = not_implemented;
    v.OnScroll = v.OnInPlaceSetFocus = v.Reserved27 = not_implemented;
    v.Reserved28 = value_not_implemented;
    v.SetObjectRect = set_object_rect;
    v.ObjectCleared = object_cleared;
    v.SetFrameBorderSpace = set_frame_border_space;
    v.SetDocBorderSpace = set_doc_border_space;
    v.OnEnableModeless = v.OnSetStatusText = v.OnContextSensitiveHelp = value_not_implemented;
    v.GetFrameBorder = get_frame_border;
    v.GetDocBorder = get_doc_border;
    v.GetContainerWindow = get_container_window;
    v.GetControlWindow = get_control_window;
    v.GetFrameWindow = get_frame_window;
    v.IsMDIFrame = is_mdi_frame;
    v.GetAcceleratorTable = two_not_implemented;
    v.GetControlRect[0] = v.GetControlRect[1] = get_control_rect;
    v.GetClipRect = get_clip_rect;
    v.RequestFrameBorderSpace = request_frame_border_space;
    v.RequestDocBorderSpace = request_doc_border_space;
    v.CountContainerMenus = count_container_menus;
    v.GetContainerMenus = get_container_menus;
    v.IsDesignMode[0] = v.IsDesignMode[1] = is_design_mode;
    v.IsUserMode = is_user_mode;
    v.GetDesignFlag = get_design_flag;
    v.GetForeColor = get_fore_color;
    v.GetBackColor = get_back_color;
    v.GetFont = get_font;
    v.GetTextAlign = get_text_align;
    v.QueryActivateWhenVisible = int_not_implemented;
    v.Destroy = destroy;
    return v;
  }();
  return &t;
}

}  // namespace

int32_t KVAPI FN_OleCreateSiteCallbacks(FN_CTLDATA* rec, obThis* C, KvOleSiteCallbacks** out) {
  if (!out) return 1;
  void* memory = ::operator new(sizeof(Site), std::nothrow);
  *out = nullptr;
  if (!memory) return 1;
  Site* s = new (memory) Site{{table()}, 0, rec, rec ? rec->window : nullptr, C};
  s->face.lpVtbl->AddRef(&s->face);
  *out = &s->face;
  return 1;
}
