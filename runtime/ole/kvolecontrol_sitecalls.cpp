// The control's calls of its host's site callbacks: each passes the refusal
// flag and turns a refusal into the call's own code. Without site callbacks
// nothing is called and nothing fails.
#include "ole/api/kvolecontrol.h"

#include "ole/kvolecontrol_local.h"

namespace {

using Vtbl = KvOleSiteCallbacksVtbl;

// Any nonzero flag counts as a refusal. With a code of 0 both outcomes give 0, so a caller that
// passes 0 never learns of a refusal.
int32_t answer(int32_t refused, int32_t code) { return refused ? code : 0; }

// The op names a slot of the callback table, so one body serves every callback of this shape. The
// flag starts at 0 because a callback that leaves it alone has agreed, and whatever the callback
// returns is ignored.
int32_t plain(KVOLECONTROL* self, KvOleSiteOp Vtbl::*op, int32_t code) {
  if (!self->site) return 0;
  int32_t refused = 0;
  (self->site->lpVtbl->*op)(self->site, &refused);
  return answer(refused, code);
}
// The pointer travels as a 32-bit number, so it must fit in 32 bits to reach the host whole.
int32_t value(KVOLECONTROL* self, KvOleSiteValueOp Vtbl::*op, const void* argument, int32_t code) {
  if (!self->site) return 0;
  int32_t refused = 0;
  (self->site->lpVtbl->*op)(self->site, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(argument)), &refused);
  return answer(refused, code);
}
// Without a site the result is 0 and the rectangle keeps what the caller put there, so 0 alone
// does not prove that it was filled.
int32_t rect(KVOLECONTROL* self, KvOleSiteRectOp Vtbl::*op, RECT* out, int32_t code) {
  if (!self->site) return 0;
  int32_t refused = 0;
  (self->site->lpVtbl->*op)(self->site, out, &refused);
  return answer(refused, code);
}
int32_t window(KVOLECONTROL* self, KvOleSiteWindowOp Vtbl::*op, HWND* out, int32_t code) {
  if (!self->site) return 0;
  int32_t refused = 0;
  (self->site->lpVtbl->*op)(self->site, out, &refused);
  return answer(refused, code);
}
int32_t integer(KVOLECONTROL* self, KvOleSiteIntOp Vtbl::*op, int32_t* out, int32_t code) {
  if (!self->site) return 0;
  int32_t refused = 0;
  (self->site->lpVtbl->*op)(self->site, out, &refused);
  return answer(refused, code);
}

}  // namespace

// Unlike the other calls, this one hands back the callback's own return value and drops the
// refusal flag.
int32_t KVOLECONTROL_SiteInvalidate(KVOLECONTROL* self) {
  if (!self->site) return 0;
  int32_t refused = 0;
  return self->site->lpVtbl->Invalidate(self->site, &refused);
}
int32_t KVOLECONTROL_SiteObjectCleared(KVOLECONTROL* self) { return plain(self, &Vtbl::ObjectCleared, 0); }
int32_t KVOLECONTROL_SiteSetObjectRect(KVOLECONTROL* self, RECT* r) { return value(self, &Vtbl::SetObjectRect, r, 0); }
int32_t KVOLECONTROL_SiteSetFrameBorderSpace(KVOLECONTROL* self, RECT* widths) {
  return rect(self, &Vtbl::SetFrameBorderSpace, widths, KVOLE_E_SITE_FRAME_BORDER_SPACE);
}
int32_t KVOLECONTROL_SiteSetDocBorderSpace(KVOLECONTROL* self, RECT* widths) {
  return value(self, &Vtbl::SetDocBorderSpace, widths, KVOLE_E_SITE_DOC_BORDER_SPACE);
}
int32_t KVOLECONTROL_SiteGetFrameBorder(KVOLECONTROL* self, RECT* out) {
  return rect(self, &Vtbl::GetFrameBorder, out, KVOLE_E_SITE_FRAME_BORDER);
}
int32_t KVOLECONTROL_SiteGetDocBorder(KVOLECONTROL* self, RECT* out) {
  return rect(self, &Vtbl::GetDocBorder, out, KVOLE_E_SITE_DOC_BORDER);
}
// The window must be set, normally to null, before the call: without a site nothing writes it, yet
// it is still read below.
int32_t KVOLECONTROL_SiteGetContainerWindow(KVOLECONTROL* self, HWND* out) {
  const int32_t code = window(self, &Vtbl::GetContainerWindow, out, KVOLE_E_SITE_CONTAINER_WINDOW);
  // A host may agree and still leave the window null; the parent of the control's window then
  // stands in. A refusal skips this and returns its code. If the control's window is refused or
  // null too, the result is 0 with a null window.
  if (code == 0 && !*out) {
    HWND control = nullptr;
    if (KVOLECONTROL_SiteGetControlWindow(self, &control) == 0 && control) *out = GetParent(control);
  }
  return code;
}
int32_t KVOLECONTROL_SiteGetControlWindow(KVOLECONTROL* self, HWND* out) {
  return window(self, &Vtbl::GetControlWindow, out, KVOLE_E_SITE_CONTROL_WINDOW);
}
int32_t KVOLECONTROL_SiteGetFrameWindow(KVOLECONTROL* self, HWND* out) {
  return window(self, &Vtbl::GetFrameWindow, out, KVOLE_E_SITE_FRAME_WINDOW);
}
int32_t KVOLECONTROL_SiteIsMDIFrame(KVOLECONTROL* self, int32_t* out) {
  return integer(self, &Vtbl::IsMDIFrame, out, KVOLE_E_SITE_IS_MDI);
}
// Both pointers go as 32-bit numbers, and one flag answers for table and count together.
int32_t KVOLECONTROL_SiteGetAcceleratorTable(KVOLECONTROL* self, HACCEL* table, int32_t* count) {
  if (!self->site) return 0;
  int32_t refused = 0;
  self->site->lpVtbl->GetAcceleratorTable(self->site, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(table)),
                                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(count)), &refused);
  return answer(refused, KVOLE_E_SITE_ACCELERATORS);
}
int32_t KVOLECONTROL_SiteGetControlRect(KVOLECONTROL* self, int32_t which, RECT* out) {
  if (!self->site) return 0;
  int32_t refused = 0;
  // The slot is an array of two callbacks. Any nonzero selector takes the second: 5 calls entry 1
  // and a refusal gives KVOLE_E_SITE_CONTROL_RECT2.
  self->site->lpVtbl->GetControlRect[which ? 1 : 0](self->site, out, &refused);
  return answer(refused, which ? KVOLE_E_SITE_CONTROL_RECT2 : KVOLE_E_SITE_CONTROL_RECT);
}
int32_t KVOLECONTROL_SiteGetClipRect(KVOLECONTROL* self, RECT* out) {
  return rect(self, &Vtbl::GetClipRect, out, KVOLE_E_SITE_CLIP_RECT);
}
int32_t KVOLECONTROL_SiteRequestFrameBorderSpace(KVOLECONTROL* self, RECT* widths) {
  return value(self, &Vtbl::RequestFrameBorderSpace, widths, KVOLE_E_SITE_REQUEST_FRAME_BORDER);
}
int32_t KVOLECONTROL_SiteRequestDocBorderSpace(KVOLECONTROL* self, RECT* widths) {
  return value(self, &Vtbl::RequestDocBorderSpace, widths, KVOLE_E_SITE_REQUEST_DOC_BORDER);
}
// The answer is cleared first, so a missing site or a callback that writes nothing reads as no.
int32_t KVOLECONTROL_SiteQueryActivateWhenVisible(KVOLECONTROL* self, int32_t* out) {
  *out = 0;
  return integer(self, &Vtbl::QueryActivateWhenVisible, out, KVOLE_E_SITE_ACTIVATE_VISIBLE);
}
