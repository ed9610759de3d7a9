// The platform edit control under a field: its text and selection, read and
// changed through the base procedure, and the mask positions of the text.
#include <string.h>

#include "fjstr.h"
#include "kvefield.h"
#include "winctl.h"

KveSel kveGetSel(KVE_FIELD* f) {
  DWORD start = 0, end = 0;
  kveBase(f, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  return {(int)start, (int)end};
}

void kveSelect(KVE_FIELD* f, int start, int end) {
  kveBase(f, EM_SETSEL, (WPARAM)start, (LPARAM)end);
  kveBase(f, EM_SCROLLCARET, 0, 0);
}

void kveSetCaret(KVE_FIELD* f, int position) { kveSelect(f, position, position); }

void kveRedraw(KVE_FIELD* f, bool on) { kveBase(f, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

void kveNotify(KVE_FIELD* f, WORD code) {
  if (f->parent) SendMessageA(f->parent, WM_COMMAND, MAKEWPARAM(f->control_id, code), (LPARAM)f->window);
}

void kveSendKeys(KVE_FIELD* f, UINT vk, int count) {
  for (int i = 0; i < count; ++i) {
    kveBase(f, WM_KEYDOWN, vk, 1);
    kveBase(f, WM_KEYUP, vk, (LPARAM)0xC0000001u);
  }
}

void kveSetShift(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? (BYTE)(keys[VK_SHIFT] | 0x80) : (BYTE)(keys[VK_SHIFT] & ~0x80);
  SetKeyboardState(keys);
}

std::string kveText(KVE_FIELD* f) {
  int length = (int)kveBase(f, WM_GETTEXTLENGTH, 0, 0);
  std::string text((size_t)length + 1, '\0');
  int got = (int)kveBase(f, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text.data());
  text.resize((size_t)(got < 0 ? 0 : got));
  return text;
}

int kveMaskLength(const KVE_FIELD* f) {
  const char* mask = f->mask ? f->mask : "";
  int n = 0;
  for (int i = 0; mask[i]; ++n) i += mask[i] == '~' && mask[i + 1] ? 1 + kveCharBytes(mask + i + 1) : kveCharBytes(mask + i);
  return n;
}

unsigned int kveMaskAt(const KVE_FIELD* f, const std::string& text, int index) {
  if (index < 0 || index >= kveMaskLength(f)) return 0;
  return kveMaskCharAt(f->mask, text.c_str(), f->type, index);
}

bool kveIsPlaceholder(const KVE_FIELD* f, unsigned int m) { return m && m != '~' && kveFindMaskChar(m, f->type); }

int kveAmPmIndex(const KVE_FIELD* f, const std::string& text) {
  if (!(f->state & kveAmPm) || f->ampm_position < 0) return -1;
  return kveCharIndex(text, f->ampm_position);
}

int kveCharIndex(const std::string& text, int bytes) {
  if (bytes <= 0) return 0;
  if (bytes >= (int)text.size()) return fmbslen(text.c_str()) + (bytes - (int)text.size());
  return fmbsnccnt(text.c_str(), bytes);
}

int kveByteOffset(const std::string& text, int index) {
  int length = fmbslen(text.c_str());
  if (index >= length) return (int)text.size() + (index - length);
  return fmbsnbcnt(text.c_str(), index);
}

int kveDecimalOffset(const KVE_FIELD* f, const std::string& text, bool point) {
  char sep = point ? '.' : kveLocale().decimal;
  int first = (int)f->first_position;
  size_t behind = text.find(sep, (size_t)first);
  if (behind != std::string::npos) return (int)behind;
  size_t before = text.rfind(sep, (size_t)first);
  return before != std::string::npos ? (int)before : 0;
}

bool kveInDecimalPlaces(const KVE_FIELD* f, const std::string& text, int at) {
  if (!kveIsNumberType(f->type) || !f->decimal_places) return false;
  int sep = kveDecimalOffset(f, text, false);
  return sep && at > sep && at - sep <= (int)f->decimal_places;
}
