// What makes a control's object do something: running a verb, listing the
// verbs in a menu, and, while the object is active in place in the control's
// window, passing activation, borders, rectangles, accelerators and hit
// tests to it, and ending the in-place session.
#include <string.h>

#include "ole/api/kvolecontrol.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace {

constexpr int32_t kNoObject = -4008, kUnknownKind = -6055, kVerbFailed = -4106, kNoViewIndex = -4107,
                  kNoVerbs = -4108, kNotImplemented = -4109, kOtherFailure = -4110, kBindFailed = -4124,
                  kNoBindContext = -6118, kDeactivateRefused = -4149, kNotInPlace = -6141;
constexpr HRESULT kNoIndex = static_cast<HRESULT>(0x80040068), kObjectNoVerbs = static_cast<HRESULT>(0x80040180);

// The verb of an activation kind; false for kind 8 and unknown kinds.
bool verb_of_kind(const KVROI_ACTIVATE* r, LONG* verb) {
  switch (r->kind) {
    case 0: *verb = OLEIVERB_OPEN; return true;
    case 1: *verb = OLEIVERB_SHOW; return true;
    case 2: *verb = OLEIVERB_HIDE; return true;
    case 3: *verb = OLEIVERB_UIACTIVATE; return true;
    case 4:
    case 7: *verb = OLEIVERB_PRIMARY; return true;
    case 5: *verb = OLEIVERB_DISCARDUNDOSTATE; return true;
    case 6: *verb = static_cast<int16_t>(r->verb); return true;
    default: return false;
  }
}

int32_t failure_code(HRESULT hr) {
  switch (hr) {
    case E_NOTIMPL: return kNotImplemented;
    case kNoIndex: return kNoViewIndex;
    case kObjectNoVerbs: return kNoVerbs;
    default: return kOtherFailure;
  }
}

// A link whose source changed class is bound regardless of the class.
int32_t rebind_link(KVOLECONTROL* c) {
  IOleLink* link = c->link;
  if (link != nullptr) {
    link->lpVtbl->AddRef(link);
  } else if (FAILED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleLink,
                                                          reinterpret_cast<void**>(&link)))) {
    return kOtherFailure;
  }
  IBindCtx* context = nullptr;
  int32_t code = 0;
  if (FAILED(CreateBindCtx(0, &context))) {
    code = kNoBindContext;
  } else {
    if (FAILED(link->lpVtbl->BindToSource(link, OLELINKBIND_EVENIFCLASSDIFF, context))) code = kBindFailed;
    context->lpVtbl->Release(context);
  }
  link->lpVtbl->Release(link);
  return code;
}

}  // namespace

int32_t KVOLECONTROL_Activate(KVOLECONTROL* c, const KVROI_ACTIVATE* r) {
  if (r == nullptr || c->object == nullptr) return kNoObject;
  LONG verb = 0;
  if (!verb_of_kind(r, &verb)) return r->kind == 8 ? KVOLECONTROL_InPlaceDeactivate(c, 0) : kUnknownKind;
  if (c->ocx) verb = OLEIVERB_PROPERTIES;
  // The record's rectangle is the control's in pixels and stays so: read
  // as tenths of millimetres it would place the object elsewhere.
  KVOLECONTROL_LayoutCheck(c);
  // The packed record's rectangle is copied: the server reads it aligned.
  RECT rect;
  memcpy(&rect, &r->rect, sizeof rect);
  for (;;) {
    HRESULT hr;
    try {
      hr = c->object->lpVtbl->DoVerb(c->object, verb, r->message, KVOLECONTROL_ClientSite(c), -1, r->window,
                                         &rect);
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    // An ActiveX control refusing its properties verb gets the container's
    // property frame.
    if (FAILED(hr) && c->ocx && verb == OLEIVERB_PROPERTIES) hr = KVOLECONTROL_ShowPropertyFrame(c);
    if (SUCCEEDED(hr)) {
      if (verb == OLEIVERB_INPLACEACTIVATE && !c->running_lock) {
        OleLockRunning(reinterpret_cast<IUnknown*>(c->object), TRUE, FALSE);
        c->running_lock = 1;
      }
      if (verb == OLEIVERB_PROPERTIES) KVOLECONTROL_SiteNotify(c, 8);
      return 0;
    }
    if (hr != OLE_E_CLASSDIFF) return failure_code(hr);
    const int32_t bound = rebind_link(c);
    if (bound != 0) return bound;
  }
}

int32_t KVOLECONTROL_DoVerb(KVOLECONTROL* c, int32_t verb) {
  if (c->object == nullptr) return kVerbFailed;
  RECT position{0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top};
  HWND window = nullptr;
  if (KVOLECONTROL_SiteGetControlWindow(c, &window) < 0) return kVerbFailed;
  const HRESULT hr =
      c->object->lpVtbl->DoVerb(c->object, verb, nullptr, KVOLECONTROL_ClientSite(c), 0, window, &position);
  return FAILED(hr) ? kVerbFailed : 0;
}

int32_t KVOLECONTROL_AddVerbsToMenu(KVOLECONTROL* c, const KVROI_VERBMENUINFO* m) {
  OleUIAddVerbMenuA(m->enable ? c->object : nullptr, nullptr, m->menu, static_cast<UINT>(m->position),
                    static_cast<UINT>(m->first_id), static_cast<UINT>(m->last_id), FALSE, 0, &c->verb_menu);
  return 0;
}

int32_t KVOLECONTROL_Select(KVOLECONTROL* c, const KVROI_VERBMENUINFO* m) {
  if (m->add) KVOLECONTROL_AddVerbsToMenu(c, m);
  if (m->enable == 0) {
    if (c->selection_menu != nullptr) kvstg_fee(c->pool, c->selection_menu);
    c->selection_menu = nullptr;
    return 0;
  }
  if (c->selection_menu == nullptr)
    c->selection_menu = static_cast<KVROI_VERBMENUINFO*>(kvstg_alc(c->pool, sizeof(KVROI_VERBMENUINFO), c->sub));
  if (c->selection_menu != nullptr) *c->selection_menu = *m;
  return 0;
}

int32_t KVOLECONTROL_IsSelected(const KVOLECONTROL* c) { return c->selection_menu != nullptr && c->selection_menu->enable ? 1 : 0; }

int32_t KVOLECONTROL_UIDeactivate(KVOLECONTROL* c) {
  if (c->inplace_object != nullptr) c->inplace_object->lpVtbl->UIDeactivate(c->inplace_object);
  return 0;
}

int32_t KVOLECONTROL_InPlaceDeactivate(KVOLECONTROL* c, int32_t force) {
  if (c->display_type == 2 && c->document_view != nullptr) {
    if (c->inplace_object != nullptr) {
      c->inplace_object->lpVtbl->InPlaceDeactivate(c->inplace_object);
      c->inplace_object->lpVtbl->Release(c->inplace_object);
      c->inplace_object = nullptr;
    }
    if (c->object != nullptr) {
      try {
        c->object->lpVtbl->Close(c->object, OLECLOSE_SAVEIFDIRTY);
      } catch (...) {
      }
    }
  }
  if (c->inplace_object == nullptr) return 0;
  KVOLECONTROL_UIDeactivate(c);
  // An ActiveX control stays in place unless forced.
  if ((!force && c->ocx) || c->deactivation_guard) return 0;
  c->deactivation_guard = 1;
  // No subclass of the in-place window is ever installed (the object's own
  // window procedure sees its focus changes), so none is removed here.
  if (FAILED(c->inplace_object->lpVtbl->InPlaceDeactivate(c->inplace_object))) {
    c->deactivation_guard = 0;
    return kDeactivateRefused;
  }
  if (c->inplace_object != nullptr) c->inplace_object->lpVtbl->Release(c->inplace_object);
  c->inplace_object = nullptr;
  if (c->running_lock) {
    OleLockRunning(reinterpret_cast<IUnknown*>(c->object), FALSE, TRUE);
    c->running_lock = 0;
  }
  c->deactivation_guard = 0;
  return 0;
}

int32_t KVOLECONTROL_InPlaceWindowActivated(KVOLECONTROL* c, int32_t frame, int32_t activate) {
  IOleInPlaceActiveObject* active = c->active_object;
  if (active == nullptr) return 0;
  if (frame)
    active->lpVtbl->OnFrameWindowActivate(active, activate);
  else
    active->lpVtbl->OnDocWindowActivate(active, activate);
  return 0;
}

int32_t KVOLECONTROL_InPlaceResizeBorder(KVOLECONTROL* c, int32_t, const RECT* border) {
  IOleInPlaceActiveObject* active = c->active_object;
  if (active == nullptr) return 0;
  active->lpVtbl->ResizeBorder(active, border, KVOLECONTROL_DocumentWindow(c), TRUE);
  RECT position{};
  if (KVOLECONTROL_SiteGetControlRect(c, 0, &position) >= 0)
    KVOLECONTROL_InPlaceSetObjectRects(c, &position, border);
  return 0;
}

int32_t KVOLECONTROL_InPlaceSetObjectRects(KVOLECONTROL* c, const RECT* position, const RECT* clip) {
  if (c->inplace_object != nullptr) c->inplace_object->lpVtbl->SetObjectRects(c->inplace_object, position, clip);
  return 0;
}

int32_t KVOLECONTROL_InPlaceTranslateAccel(KVOLECONTROL* c, MSG* message) {
  IOleInPlaceActiveObject* active = c->active_object;
  return active != nullptr && active->lpVtbl->TranslateAccelerator(active, message) == S_OK ? 1 : 0;
}

int32_t KVOLECONTROL_PointInIPWindow(KVOLECONTROL* c, int32_t x, int32_t y) {
  // The in-place window is the one the object answers for itself.
  HWND in_place_window = nullptr;
  if (KVOLECONTROL_GetInPlaceWindow(c, &in_place_window) < 0 || in_place_window == nullptr) return 1;
  RECT window{};
  GetWindowRect(in_place_window, &window);
  HWND container = nullptr;
  KVOLECONTROL_SiteGetContainerWindow(c, &container);
  POINT corners[2] = {{window.left, window.top}, {window.right, window.bottom}};
  ScreenToClient(container, &corners[0]);
  ScreenToClient(container, &corners[1]);
  RECT clip{};
  // The clip's bounds themselves lie inside it.
  if (KVOLECONTROL_SiteGetClipRect(c, &clip) >= 0 &&
      (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom))
    return 1;
  const RECT in_place{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  const POINT point{x, y};
  return PtInRect(&in_place, point) ? 1 : 0;
}

int32_t KVOLECONTROL_GetInPlaceWindow(KVOLECONTROL* c, HWND* out) {
  if (c->inplace_object == nullptr) return kNotInPlace;
  return c->inplace_object->lpVtbl->GetWindow(c->inplace_object, out);
}
