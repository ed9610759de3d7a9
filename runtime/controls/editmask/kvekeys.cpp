// Keys of a field: the key-down rules, deleting, and the clearing of a
// selection back to the blank form of the mask.
#include <string.h>

#include <algorithm>

#include "kvefield.h"
#include "controls/api/kvshr.h"
#include "winctl.h"

namespace {

// Decides what the editing keys do to a field's text. kveKeyDown sends Back and Delete to the
// routine for the field's type and treats Home, the arrows, Shift+Insert and the keypad's decimal
// key itself; it answers 1 when the key is dealt with and 0 when it is left to the caller. Where
// the mask has a blank form, deleted characters are replaced by it rather than taken out, so the
// layout holds. kveClearSelection does this for a selection, for deleting as well as for typing
// over it.
constexpr char kWideBlank[] = "\x81\x40";

bool typed_key(unsigned int key) {
  // Above 0xFF the key is a double-byte character with both bytes in one value.
  if (key > 0xFF) return true;
  return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') ||
         kveIsLead((unsigned char)key) || key == '+' || key == '-';
}

void mark_modified(KVE_FIELD* f) { kveBase(f, EM_SETMODIFY, TRUE, 0); }

// The character under the caret replaced; the caret behind it.
void replace_at(KVE_FIELD* f, const std::string& text, int at, const char* with) {
  int n = kveCharBytes(text.c_str() + at);
  kveSelect(f, at, at + n);
  kveReplaceSelection(f, with);
  kveSetCaret(f, at + (int)strlen(with));
}

int delete_string(KVE_FIELD* f, UINT vk) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  if (sel.start != sel.end) {
    kveClearSelection(f, false, vk);
    mark_modified(f);
    return 1;
  }
  if (vk == VK_DELETE) {
    if (sel.start >= (int)text.size()) {
      f->key_passed_on = 1;
      return 1;
    }
    int index = kveCharIndex(text, sel.start);
    // On a literal nothing changes. A two-byte character gets a two-byte blank, so the text behind
    // it keeps its byte offsets.
    if (kveIsPlaceholder(f, kveMaskAt(f, text, index)))
      replace_at(f, text, sel.start, kveCharBytes(text.c_str() + sel.start) == 2 ? kWideBlank : " ");
    return 1;
  }
  if (sel.start == 0) {
    f->key_passed_on = 1;
    return 1;
  }
  kveMoveCaret(f, VK_BACK, 0);
  f->state |= kveBackDone;
  return 1;
}

int delete_date(KVE_FIELD* f, UINT vk) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  if (sel.start != sel.end) {
    kveClearSelection(f, false, vk);
    mark_modified(f);
    if (vk == VK_BACK) f->state |= kveBackDone;
    return 1;
  }
  int index = kveCharIndex(text, sel.start);
  int ampm = kveAmPmIndex(f, text);
  // With nothing selected, both keys are swallowed at or behind the AM/PM text.
  if (ampm >= 0 && index >= ampm) return 1;
  if (vk == VK_BACK) {
    if (sel.start != 0) kveMoveCaret(f, VK_BACK, 0);
    f->state |= kveBackDone;
    return 1;
  }
  if (sel.start >= (int)text.size()) {
    f->key_passed_on = 1;
    return 1;
  }
  // When this answers 0 the caret just steps one character on. Otherwise the caret may have moved
  // past literals and is read again below: Delete at 2 in "01/25/04" goes over the slash and
  // zeroes the 2.
  if (!kveSkipLiterals(f, index)) {
    kveSetCaret(f, kveByteOffset(text, index + 1));
    return 1;
  }
  int at = kveGetSel(f).start;
  unsigned int m = kveMaskAt(f, text, kveCharIndex(text, at));
  if (kveIsPlaceholder(f, m)) replace_at(f, text, at, m == 'g' && f->type != KVE_TIME ? " " : "0");
  return 1;
}

}  // namespace

int kveClearSelection(KVE_FIELD* f, bool typed_flag, unsigned int key) {
  KveSel sel = kveGetSel(f);
  if (sel.start == sel.end) return 0;
  std::string text = kveText(f);
  bool typed = typed_flag && typed_key(key);
  if (kveIsNumberType(f->type)) return kveClearNumberSelection(f, typed, key, sel, text);
  // With the whole text selected the field is set to its empty value instead of being patched, and
  // the caret goes to the first input place.
  if (sel.start == 0 && sel.end >= (int)text.size()) {
    if (!typed && (key == VK_DELETE || key == VK_BACK)) kveBase(f, EM_REPLACESEL, TRUE, (LPARAM) "");
    KVE_FmtSetData(f->window, nullptr);
    kveSetCaret(f, (int)f->first_position);
    return 1;
  }
  int from = kveCharIndex(text, sel.start), to = kveCharIndex(text, sel.end);
  std::string blank;
  if (KVE_FORMATTED* r = KVE_FmtFormatData(f->window, nullptr)) {
    // Copied, because r->text lies inside the block freed next.
    std::string empty = r->text;
    kvstg_fee(f->pool, r);
    if (!empty.empty()) {
      // Offsets go through character indexes, as the blank form may use fewer bytes than the text.
      // Selecting 3 to 5 in "01/25/04" takes "00" out of "00/00/00" and leaves "01/00/04".
      int a = std::min((int)empty.size(), kveByteOffset(empty, from));
      int b = std::min((int)empty.size(), kveByteOffset(empty, to));
      blank = empty.substr((size_t)a, (size_t)(b - a));
    } else if (typed && key <= 0xFF && !kveIsLead((unsigned char)key) && key != '+' && key != '-') {
      // With no blank form to take from, the typed character itself fills the selection.
      blank = std::string(1, (char)key);
    } else if (typed && (key > 0xFF || kveIsLead((unsigned char)key))) {
      blank = kWideBlank;
    } else if (kveIsDateType(f->type)) {
      blank = "0";
    }
  }
  kveReplaceSelection(f, blank.c_str());
  kveSetCaret(f, sel.start);
  return 1;
}

int kveKeyDown(KVE_FIELD* f, UINT vk, LPARAM data) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_BACK:
    case VK_DELETE:
      if (kveIsDateType(f->type)) return delete_date(f, vk);
      if (kveIsNumberType(f->type)) return kveDeleteNumber(f, vk);
      return delete_string(f, vk);
    case VK_HOME:
      if (shift) return 0;
      kveSetCaret(f, (int)f->first_position);
      return 1;
    case VK_LEFT:
    case VK_RIGHT:
      if (shift) return 0;
      kveMoveCaret(f, vk, data);
      return 1;
    case VK_UP:
    case VK_DOWN:
      if (!f->spin) return 0;
      // The direction is set just for the kveSpinStep call; a bit left over would mix with the
      // direction of the next key.
      f->state |= vk == VK_UP ? kveSpinUp : kveSpinDown;
      kveSpinStep(f, f->spin);
      f->state &= ~(kveSpinUp | kveSpinDown);
      InvalidateRect(f->spin, nullptr, FALSE);
      return 1;
    case VK_INSERT:
      if (!shift) return 0;
      kvePaste(f);
      return 1;
    case VK_DECIMAL: {
      char sep = kveLocale().decimal;
      // Where the locale's separator is a comma, say, a WM_CHAR for ',' goes to the procedure
      // registered under the window's class name, not to the base edit procedure.
      if (sep == '.') return 0;
      char name[32];
      WNDCLASSA wc;
      if (GetClassNameA(f->window, name, sizeof name) && GetClassInfoA(KVSHR_Instance, name, &wc))
        CallWindowProcA(wc.lpfnWndProc, f->window, WM_CHAR, (WPARAM)(unsigned char)sep, data);
      return 0;
    }
    default: return 0;
  }
}
