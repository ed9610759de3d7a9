// The control window of an instance: rzCreateWindow and rzCreateWindowEx.
#include <stdint.h>
#include <string.h>

#include "core/api/rzinstance.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "core/api/rzstatement.h"
#include "kvrzrte.h"
#include "kvstg.h"
#include "osfile.h"

namespace {

// The system's default-size marker of a width.
constexpr int32_t kDefaultWidth = static_cast<int32_t>(0x80000000u);

void* zeroed(RZ_INSTANCE* in, DWORD size) {
  void* block = kvstg_alc(in->pool, size, in->sub);
  if (block) memset(block, 0, size);
  return block;
}

uint32_t bit(uint32_t flags, uint32_t mask) { return (flags & mask) ? 1u : 0u; }

// What the rich-text library is told of the control when it makes its
// editor.
RZRTE_CREATE* creation_record(RZ_INSTANCE* in, DWORD style, RZ_OBJECT* first_column) {
  auto* r = static_cast<RZRTE_CREATE*>(zeroed(in, sizeof(RZRTE_CREATE)));
  if (!r) return nullptr;
  const RZ_RICHTEXT_SETTINGS* rt = in->richtext;
  const uint32_t f = rt->flags;
  r->input_field_back_color = static_cast<uint32_t>(rt->input_field_back_color);
  r->hscroll = bit(style, WS_HSCROLL);
  r->vscroll = bit(style, WS_VSCROLL);
  r->wordwrap = bit(f, RZ_RTF_WORDWRAP);
  r->pictureframe = bit(f, RZ_RTF_PICTUREFRAME);
  r->returnsvisible = bit(f, RZ_RTF_RETURNSVISIBLE);
  r->spacesvisible = bit(f, RZ_RTF_SPACESVISIBLE);
  r->tabsvisible = bit(f, RZ_RTF_TABSVISIBLE);
  r->inputfieldsvisible = bit(f, RZ_RTF_INPUTFIELDSVISIBLE);
  r->inputfieldnamesvisible = bit(f, RZ_RTF_INPUTFIELDNAMESVISIBLE);
  r->rulerbar = bit(f, RZ_RTF_RULERBAR);
  r->tabbar = bit(f, RZ_RTF_TABBAR);
  r->toolbar = bit(f, RZ_RTF_TOOLBAR);
  r->headerfooter = bit(f, RZ_RTF_HEADERFOOTER);
  r->popmenu = bit(f, RZ_RTF_POPMENU);
  r->detail_text = rt->detail_text;
  r->header_text = rt->header_text;
  r->footer_text = rt->footer_text;
  r->initial_file = rt->initial_file;
  r->back_color = static_cast<uint32_t>(rt->back_color);
  const auto* pointer = static_cast<const RZ_STATEMENT*>(in->pointer);
  r->pointer_text = pointer ? pointer->source : nullptr;
  r->first_compute = static_cast<RZ_OBJECT*>(rt->compute_list);
  r->first_column = first_column;
  r->units_scale = rt->units_scale;
  r->one = 1;
  r->displayonly = bit(f, RZ_RTF_DISPLAYONLY);
  return r;
}

// The rich-text presentation lives in a host window that the rich-text
// control library fills. An instance that may show no user interface gets
// none, and neither does any other while that library is missing.
HWND create_richtext_host(RZ_INSTANCE* in, DWORD ex_style, const char* name, DWORD style, int32_t x, int32_t y,
                          int32_t width, int32_t height, HWND parent, HMENU id) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return nullptr;
  if (!in->richtext) in->richtext = static_cast<RZ_RICHTEXT_SETTINGS*>(zeroed(in, sizeof(RZ_RICHTEXT_SETTINGS)));
  if (!in->richtext) return nullptr;
  if (!in->richtext->library) {
    if (!osLibraryExists(RZRTE_LIBRARY)) return nullptr;
    in->richtext->library = LoadLibraryA(RZRTE_LIBRARY);
    if (!in->richtext->library) return nullptr;
  }
  RZ_OBJECT* first_column = rzRichTextChainColumns(in);
  RZRTE_CREATE* record = creation_record(in, style, first_column);
  if (!record) return nullptr;
  HWND window = CreateWindowExA(ex_style, RZ_CLASS_RICHTEXT_HOST, name, style & ~(WS_HSCROLL | WS_VSCROLL), x, y,
                                width, height, parent, id, rzLibrary()->module, record);
  in->window = window;
  if (!window) return nullptr;
  rzInstanceAttachRichText(in, window, first_column);
  if (!in->html_table) in->html_table = zeroed(in, sizeof(RZ_HTMLTABLE));
  if (!in->html_gen) in->html_gen = zeroed(in, sizeof(RZ_HTMLGEN));
  return window;
}

}  // namespace

extern "C" KVEXPORT HWND KVAPI rzCreateWindowEx(DWORD ex_style, const char*, const char* name, DWORD style,
                                                int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                                HMENU id, HINSTANCE, RZ_INSTANCE* instance) {
  // Nothing is read from a pointer that is no live instance.
  if (!rzInstanceIsLive(instance)) return nullptr;
  if (instance->presentation_style == RZ_STYLE_RICHTEXT)
    return create_richtext_host(instance, ex_style, name, style, x, y, width, height, parent, id);
  if (style & RZ_WS_HSCROLL_ASKED) style |= WS_HSCROLL;
  if (style & RZ_WS_NO_WINDOW) return reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<uint32_t>(x)));
  HWND window = CreateWindowExA(ex_style, RZ_CLASS_CONTROL, name, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y,
                                width, height, parent, id, rzLibrary()->module, instance);
  if (!window) return nullptr;
  // The control lays itself out on a size change: it gets one even when it
  // already has the size asked for.
  if (width != kDefaultWidth && width != 0 && height != 0) {
    MoveWindow(window, x, y, width + 5, height, FALSE);
    MoveWindow(window, x, y, width, height, TRUE);
    InvalidateRect(window, nullptr, TRUE);
  }
  return window;
}

extern "C" KVEXPORT HWND KVAPI rzCreateWindow(const char* window_class, const char* name, DWORD style, int32_t x,
                                              int32_t y, int32_t width, int32_t height, HWND parent, HMENU id,
                                              HINSTANCE module, RZ_INSTANCE* instance) {
  return rzCreateWindowEx(0, window_class, name, style, x, y, width, height, parent, id, module, instance);
}
