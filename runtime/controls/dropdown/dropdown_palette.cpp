// The command palette: entries read from the registry values "000", "001"
// ... of the key "Palettes\Palette1" through the registry service of the
// context object, each "kind,second,command id,caption"; an entry of kind
// "2" ends the palette. It shows and chooses them as the command grid does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dropdown_local.h"
#include "winreg.h"

namespace kvdd {
namespace {

// Bounds the scan in read_palette to values 0 to 999, so a name is never longer than three digits
// and fits read_value's buffer.
constexpr int kMaxValues = 1000;
enum { kKind, kSecond, kCommand, kCaption };

// The caller owns the string and must Release it; null means it could not be created.
IValueString* make_string(const std::string& text) {
  IValueString* s = nullptr;
  return SUCCEEDED(CreateString(text.c_str(), &s)) ? s : nullptr;
}

// The registry service's key of the palette, or none.
KvRegistry* open_palette_key(KvContext* context) {
  if (context == nullptr) return nullptr;
  KvRegistry* registry = nullptr;
  if (FAILED(context->lpVtbl->QueryService(context, &SID_KvNTRegistry, (void**)&registry)) || registry == nullptr)
    return nullptr;
  KvRegistry* key = nullptr;
  if (IValueString* path = make_string("Palettes\\Palette1")) {
    if (FAILED(registry->lpVtbl->OpenKey(registry, path, KEY_READ, &key))) key = nullptr;
    path->lpVtbl->Release(path);
  }
  // The service is released whether or not the key opened. The key returned is a separate
  // reference that read_palette releases after the scan.
  registry->lpVtbl->Release(registry);
  return key;
}

// The text of value n, bounded by the value's size; false when it is
// missing.
bool read_value(KvRegistry* key, int n, std::string* text) {
  char name[8];
  snprintf(name, sizeof name, "%03d", n);
  IValueString* asked = make_string(name);
  if (asked == nullptr) return false;
  IValueString* value = nullptr;
  const HRESULT hr = key->lpVtbl->QueryStringValue(key, asked, &value);
  asked->lpVtbl->Release(asked);
  if (FAILED(hr) || value == nullptr) return false;
  LPCSTR chars = nullptr;
  ULONG size = 0;
  value->lpVtbl->GetText(value, &chars);
  value->lpVtbl->GetSize(value, &size);
  // The copy ends at the first zero byte or at the reported size, whichever comes first, so a
  // value without a terminator is not read past its end.
  text->assign(chars ? chars : "", chars ? strnlen(chars, size) : 0);
  value->lpVtbl->Release(value);
  return true;
}

// The field up to the next comma (or the end); the rest after it.
std::string field(std::string* rest) {
  // Without a comma the rest must be emptied explicitly, since npos + 1 wraps to 0 and would hand
  // the same text out again. From "1,,205,Cut, Copy" three calls give "1", "" and "205" and leave
  // "Cut, Copy".
  const size_t comma = rest->find(',');
  std::string f = rest->substr(0, comma);
  *rest = comma == std::string::npos ? std::string() : rest->substr(comma + 1);
  return f;
}

void add_entry(DropDownData* d, const std::string (&fields)[4]) {
  if (d->count == d->capacity) {
    const int capacity = d->capacity ? d->capacity * 2 : 16;
    PaletteEntry* grown = new PaletteEntry[capacity]();
    // The string pointers move to the larger array without a new reference, so the old array is
    // deleted without releasing them. Capacity goes 16, 32, 64.
    for (int i = 0; i < d->count; ++i) grown[i] = d->entries[i];
    delete[] d->entries;
    d->entries = grown;
    d->capacity = capacity;
  }
  PaletteEntry& e = d->entries[d->count++];
  for (int f = 0; f < 4; ++f) e.field[f] = make_string(fields[f]);
}

}  // namespace

// Runs in the popup's WM_CREATE ahead of lay_out_entries and add_tips, which depend on the count
// and commands set here. The first missing number ends the scan, so with "000", "001" and "003"
// present two entries are read.
void read_palette(DropDownData* d) {
  KvRegistry* key = open_palette_key(d->context);
  if (key == nullptr) return;
  std::string text;
  for (int n = 0; n < kMaxValues && read_value(key, n, &text); ++n) {
    std::string f[4];
    f[kKind] = field(&text);
    if (lstrcmpiA(f[kKind].c_str(), "2") == 0) {
      // The ending entry is stored as well and counts in d->count, with command 0 and caption "0";
      // its text after the kind stays whole in the second field.
      f[kSecond] = text;
      f[kCommand] = f[kCaption] = "0";
      add_entry(d, f);
      break;
    }
    f[kSecond] = field(&text);
    f[kCommand] = field(&text);
    // The caption is whatever is left, so it may hold commas itself.
    f[kCaption] = text;
    add_entry(d, f);
  }
  key->lpVtbl->Release(key);
  d->commands = new uint16_t[d->count > 0 ? d->count : 1];
  for (int i = 0; i < d->count; ++i) {
    LPCSTR id = nullptr;
    IValueString* s = d->entries[i].field[kCommand];
    if (s != nullptr) s->lpVtbl->GetText(s, &id);
    // Text that does not start with a number gives command 0, and a number above 65535 keeps its
    // low 16 bits: "65537" becomes 1.
    d->commands[i] = (uint16_t)strtoul(id ? id : "0", nullptr, 10);
  }
}

// Other kinds return at once, leaving their command array alone. Clearing the pointers and the
// count makes a second call harmless.
void free_palette(DropDownData* d) {
  if (d->kind != Kind::kPalette) return;
  for (int i = 0; i < d->count; ++i)
    for (IValueString* s : d->entries[i].field)
      if (s != nullptr) s->lpVtbl->Release(s);
  delete[] d->entries;
  delete[] d->commands;
  d->entries = nullptr;
  d->commands = nullptr;
  d->count = 0;
}

// A field that could not be created reads as an empty caption, so callers can measure and copy the
// result without a null check.
const char* entry_caption(const DropDownData* d, int index) {
  LPCSTR text = nullptr;
  IValueString* s = d->entries[index].field[kCaption];
  if (s != nullptr) s->lpVtbl->GetText(s, &text);
  return text ? text : "";
}

}  // namespace kvdd

namespace {
LRESULT KVAPI palette_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdd::holder_proc(kvdd::Kind::kPalette, window, message, wparam, lparam);
}
LRESULT KVAPI palette_popup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return kvdd::entries_popup_proc(window, message, wparam, lparam);
}
}  // namespace

int KVAPI KVCPalette_Register(void) {
  return kvdd::register_pair(KV_CPALETTE_CLASS, palette_proc, KV_CPALETTE_POPUP_CLASS, palette_popup_proc);
}
int KVAPI KVCPalette_Unregister(void) { return kvdd::unregister_pair(KV_CPALETTE_CLASS, KV_CPALETTE_POPUP_CLASS); }
