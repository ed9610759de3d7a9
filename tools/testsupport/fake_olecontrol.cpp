// The in-process OLE control of the tests.
#include "fake_olecontrol.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "kvcrt.h"
#include "kvscriptargs.h"
#include "oleidl.h"

namespace fakeole {

namespace {

// Stands in for the OLE control server: an installed factory makes controls whose operations log
// their names in the control's call list and keep their arguments for the test to read. A call
// arrives through the operations table, which casts the untyped pointer back to its control. Calls
// the other way, to the site or the notify callback, are started by the test through the control's
// own methods. The shared state behind the global pointer exists only while an installer lives,
// and it lists a destroyed control without freeing it, so a test can still inspect it.
struct State {
  std::vector<Control*> made;
  std::vector<Control*> destroyed;
  int32_t fail = 0;
  IDataObject* data = nullptr;
};
State* g_state = nullptr;

Control* of(void* control) { return static_cast<Control*>(control); }

// Lets go of the window and both references but does not delete the control; the installer's
// destructor does that. Each pointer is nulled once released.
int32_t KVAPI destroy(void* control) {
  Control* c = of(control);
  c->calls.push_back("Destroy");
  if (c->child) DestroyWindow(c->child);
  c->child = nullptr;
  if (c->site) c->site->lpVtbl->Release(c->site);
  c->site = nullptr;
  if (c->data_object) c->data_object->lpVtbl->Release(c->data_object);
  c->data_object = nullptr;
  if (g_state) g_state->destroyed.push_back(c);
  return 0;
}
int32_t KVAPI set_site(void* control, KvOleSiteCallbacks* site) {
  Control* c = of(control);
  c->calls.push_back("SetIROIClientSite");
  // The new reference is taken before the old one is released, so setting the same site again
  // cannot drop its count to zero in between. A null site just clears the old one.
  if (site) site->lpVtbl->AddRef(site);
  if (c->site) c->site->lpVtbl->Release(c->site);
  c->site = site;
  return 0;
}
// Shared body of the setters that keep one integer: the member pointer picks the field that takes
// the value.
int32_t record(void* control, const char* name, int32_t Control::*field, int32_t value) {
  of(control)->calls.push_back(name);
  of(control)->*field = value;
  return 0;
}
int32_t KVAPI set_display_type(void* c, int32_t v) { return record(c, "SetDisplayType", &Control::display_type, v); }
int32_t KVAPI set_contents_allowed(void* c, int32_t v) {
  return record(c, "SetContentsAllowed", &Control::contents_allowed, v);
}
int32_t KVAPI set_link_update_options(void* c, int32_t v) {
  return record(c, "SetLinkUpdateOptions", &Control::link_update_options, v);
}
int32_t KVAPI set_drop_target(void* c, int32_t v) { return record(c, "SetIsDropTarget", &Control::drop_target, v); }
int32_t KVAPI set_display_name(void* control, const char* name) {
  of(control)->calls.push_back("SetDisplayName");
  of(control)->display_name = name ? name : "";
  return 0;
}
int32_t KVAPI insert(void* control, KvOleInsertRecord* r) {
  of(control)->calls.push_back("Insert");
  of(control)->inserted_file = r->file_name;
  // Only the flag is set and the stored bytes are left alone, so after a clear, an insert makes
  // the control report a binary of size 0.
  of(control)->has_binary = true;
  return 0;
}
int32_t KVAPI insert_class(void* control, const KvOleInsertClassRecord* r) {
  of(control)->calls.push_back("InsertClass");
  of(control)->inserted_class = r->class_name;
  of(control)->has_binary = true;
  return 0;
}
// The block is a 4-byte length in the machine's byte order, then that many bytes. On a
// little-endian machine 03 00 00 00 41 42 43 stores the three bytes 41 42 43.
int32_t KVAPI set_binary(void* control, const void* block) {
  Control* c = of(control);
  c->calls.push_back("SetBinary");
  uint32_t length;
  // Copied rather than read through a cast, so the block needs no alignment.
  memcpy(&length, block, 4);
  const auto* bytes = static_cast<const uint8_t*>(block) + 4;
  c->binary.assign(bytes, bytes + length);
  c->has_binary = true;
  return 0;
}
int32_t KVAPI get_binary(void* control, KVROI_BINARY* out) {
  Control* c = of(control);
  c->calls.push_back("GetBinary");
  // The flag decides, not the byte count: an empty binary that was set is still handed out. On
  // this failure the output record is left untouched.
  if (!c->has_binary) return KVROI_PACKED(-4010);
  out->size = (uint32_t)c->binary.size();
  // The caller owns this copy and gives it back through free_binary. At least one byte is
  // requested, because malloc(0) may return null.
  out->data = malloc(c->binary.size() ? c->binary.size() : 1);
  if (!c->binary.empty()) memcpy(out->data, c->binary.data(), c->binary.size());
  return 0;
}
int32_t KVAPI free_binary(void* control, KVROI_BINARY* binary) {
  of(control)->calls.push_back("FreeBinary");
  // The record is zeroed after this, so freeing it a second time only passes null to free.
  free(binary->data);
  *binary = KVROI_BINARY{};
  return 0;
}
int32_t KVAPI has_binary(void* control, int32_t* flag) {
  of(control)->calls.push_back("HasBinary");
  *flag = of(control)->has_binary ? 1 : 0;
  return 0;
}
int32_t KVAPI clear(void* control) {
  of(control)->calls.push_back("Clear");
  of(control)->binary.clear();
  of(control)->has_binary = false;
  return 0;
}
int32_t KVAPI save_same_storage(void* control, int32_t) {
  of(control)->calls.push_back("SaveSameStorage");
  ++of(control)->saves;
  return 0;
}
int32_t KVAPI show(void* control, const KVROI_CONTROLSHOW* s) {
  Control* c = of(control);
  c->calls.push_back("Show");
  ++c->shows;
  c->shown = s->rect;
  // The solid fill lets a test find by pixel colour where the control was drawn.
  HBRUSH brush = CreateSolidBrush(kShowColour);
  FillRect(s->dc, &s->rect, brush);
  DeleteObject(brush);
  return 0;
}
// Keeps a copy of the request and makes the child window on first use. A repeated activation
// records the new request but leaves an existing child where it is.
int32_t KVAPI activate(void* control, const KVROI_ACTIVATE* r) {
  Control* c = of(control);
  c->calls.push_back("Activate");
  c->activated = *r;
  if (!c->child) {
    RECT q;  // the request is packed: its rectangle lies unaligned
    memcpy(&q, &r->rect, sizeof q);
    c->child = CreateWindowExA(0, "STATIC", "fake ole", WS_CHILD | WS_VISIBLE, q.left, q.top, q.right - q.left,
                               q.bottom - q.top, r->window, nullptr, nullptr, nullptr);
  }
  return c->child ? 0 : KVROI_PACKED(-4001);
}
// Answers come from the test's queue, one a call. With 5 and 0 queued, the first call returns 5
// and keeps the child, the second destroys it; an empty queue acts like 0. Refused calls are
// counted too.
int32_t KVAPI inplace_deactivate(void* control) {
  Control* c = of(control);
  c->calls.push_back("InPlaceDeactivate");
  ++c->deactivations;
  if (!c->deactivate_answers.empty()) {
    const int32_t answer = c->deactivate_answers.front();
    c->deactivate_answers.pop_front();
    if (answer != 0) return answer;
  }
  if (c->child) DestroyWindow(c->child);
  c->child = nullptr;
  return 0;
}
int32_t KVAPI resize_border(void* control, int32_t top_level, const RECT* border) {
  of(control)->calls.push_back("InPlaceResizeBorder");
  of(control)->resize_top_level = top_level;
  of(control)->resize_border = *border;
  return 0;
}
int32_t KVAPI window_activated(void* control, int32_t kind, int32_t activated) {
  of(control)->calls.push_back("InPlaceWindowActivated");
  // Any kind other than 0 is recorded as -2, which keeps it apart from an activation flag of 0 or
  // 1.
  of(control)->window_activated = kind == 0 ? activated : -2;
  return 0;
}
// Takes screen coordinates, as GetWindowRect does, and leaves no entry in the call list. The right
// and bottom edges are outside: for a child spanning x 10 to 110, 109 hits and 110 misses.
int32_t KVAPI point_in_window(void* control, int32_t x, int32_t y) {
  Control* c = of(control);
  if (!c->child) return 0;
  RECT r;
  GetWindowRect(c->child, &r);
  POINT p{x, y};
  return PtInRect(&r, p) ? 1 : 0;
}
int32_t KVAPI get_is_ocx(void* control, int32_t* flag) {
  *flag = of(control)->ocx;
  return 0;
}
int32_t KVAPI get_data_object(void* control, IDataObject** out) {
  Control* c = of(control);
  c->calls.push_back("GetOleIDataObject");
  if (!c->data_object) return KVROI_PACKED(-4012);
  // This reference is for the caller, who must release it; the control keeps its own until it is
  // destroyed.
  c->data_object->lpVtbl->AddRef(c->data_object);
  *out = c->data_object;
  return 0;
}

// The automation object is the script object the test gave the control.
int32_t KVAPI get_dispatch(void* control, obThis*, OB_OBJECT** out) {
  of(control)->calls.push_back("GetDispatchObInst");
  *out = of(control)->dispatch;
  return *out ? 0 : KVROI_PACKED(-4012);
}
// Of the object's own properties the fake knows its short class name.
int32_t KVAPI get_property(void* control, obThis* ctx, const char* name) {
  of(control)->calls.push_back(std::string("GetPropertyForRZ ") + name);
  // Returning 0 tells the caller the property is not handled here, and no return value is set; 1
  // means it was. The comparison ignores case.
  if (_stricmp(name, "ClassShortName") != 0) return 0;
  char* text = ob_dup_string_in_pool(ctx, kClassShortName, nullptr);
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), 0x0D00, OT_STRING};
  ot_set_return_val(ctx, &item);
  return 1;
}
// A method call: its name and argument count are noted; the four methods
// answer 0 as their result.
int32_t KVAPI invoke_method(void* control, obThis* ctx, uint32_t) {
  int32_t null = 0;
  // The name is fetched before the count, and the log entry joins both, as in "InvokeKVMethod
  // DoVerb 1". A null name is logged as empty and matches no known method.
  const auto* name = static_cast<const char*>(ot_get_valptr_arg(ctx, &null));
  const int32_t count = ot_get_simple_intarg(ctx, &null);
  of(control)->calls.push_back(std::string("InvokeKVMethod ") + (name ? name : "") + " " + std::to_string(count));
  for (const char* known : {"Activate", "Copy", "DoVerb", "UpdateLinksDialog"}) {
    if (!name || _stricmp(name, known) != 0) continue;
    OT_DATA_NODE result{0, 0x0500, OT_INTEGER};
    ot_set_return_val(ctx, &result);
    return 1;
  }
  return 0;
}

// Filled by position, so the order must follow the fields of the table's type. Neighbours of the
// same signature, such as set_display_type and set_contents_allowed, could be swapped without a
// compile error.
const KVROI_CONTROL_OPS kOps = {destroy,         set_site,           set_display_type, set_contents_allowed,
                                set_link_update_options, set_drop_target, set_display_name, insert,
                                insert_class,    set_binary,         get_binary,       free_binary,
                                has_binary,      clear,              save_same_storage, show,
                                activate,        inplace_deactivate, resize_border,    window_activated,
                                point_in_window, get_is_ocx,         get_data_object,  get_dispatch,
                                get_property,    invoke_method};

int32_t KVAPI make(const KVROI_CONTROLCREATE* record, void** out) {
  if (!g_state) return KVROI_E_NOSERVER;
  if (const int32_t fail = g_state->fail) {
    // A requested failure is used up by one creation; the next succeeds again.
    g_state->fail = 0;
    return fail;
  }
  auto* c = new Control;
  c->ops = &kOps;
  c->record = *record;
  // Each control holds its own reference to the data object, released in destroy.
  if ((c->data_object = g_state->data)) c->data_object->lpVtbl->AddRef(c->data_object);
  g_state->made.push_back(c);
  *out = c;
  return 0;
}

}  // namespace

HRESULT Control::site_invalidate(int32_t* status) {
  // Starts at -1 so that a test can tell when the site wrote no status. A site must be set before
  // this is called.
  int32_t s = -1;
  const HRESULT hr = site->lpVtbl->Invalidate(site, &s);
  if (status) *status = s;
  return hr;
}

HRESULT Control::site_notice(int slot, uint32_t value, int32_t* status) {
  int32_t s = -1;
  // Slots are numbered from 5 here: slot 5 calls entry 0 of the array, slot 7 entry 2.
  const HRESULT hr = site->lpVtbl->NotifyContainer[slot - 5](site, value, &s);
  if (status) *status = s;
  return hr;
}

int32_t Control::notify(KVROI_NOTIFY& notice) { return record.notify(record.notify_value, &notice); }

Installer::Installer() {
  // The state comes before the factory, since make refuses to create controls without it. The
  // pointer is global, so only one installer may live at a time.
  g_state = new State;
  KVROI_TestInstallControlFactory(make);
}

Installer::~Installer() {
  // The factory goes first so that no control is made during the clean-up. Controls never
  // destroyed are destroyed here to release their window and references, which needs the state
  // still in place; then all are deleted, and pointers taken from made() or last() end with them.
  KVROI_TestInstallControlFactory(nullptr);
  for (Control* c : g_state->made) {
    if (std::find(g_state->destroyed.begin(), g_state->destroyed.end(), c) == g_state->destroyed.end()) destroy(c);
    delete c;
  }
  delete g_state;
  g_state = nullptr;
}

const std::vector<Control*>& Installer::made() const { return g_state->made; }
Control* Installer::last() const { return g_state->made.empty() ? nullptr : g_state->made.back(); }
int Installer::live() const { return (int)(g_state->made.size() - g_state->destroyed.size()); }
void Installer::fail_next(int32_t code) { g_state->fail = code; }
// The pointer is borrowed without a reference and affects only controls made afterwards, so it
// must stay valid while controls are still being made.
void Installer::hand_out(IDataObject* data) { g_state->data = data; }

}  // namespace fakeole
