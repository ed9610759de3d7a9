// Opening and closing the drop-down from the static, and selecting in it
// as the user types: the characters typed less than a second apart make
// one text, searched by prefix.
#include <string.h>

#include "kvcrt.h"
#include "present/api/rzaccept.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "static_local.h"

namespace st {

namespace {

constexpr uint32_t kKeyGap = 1000;
constexpr int kShow = 64;
constexpr int kHide = 128;

// Whether the typed text ends on the lead byte of a double-byte character.
bool ends_on_lead(const RZ_STATIC* st) {
  return st->typed_length &&
         _mbsbtype(reinterpret_cast<const unsigned char*>(st->typed), st->typed_length - 1) == _MBC_LEAD;
}

// The typed text becomes the character just typed alone: a trail byte
// keeps its lead byte.
void keep_last_character(RZ_STATIC* st, bool double_byte) {
  const uint16_t n = double_byte ? 2 : 1;
  memmove(st->typed, st->typed + st->typed_length - n, n);
  st->typed_length = n;
  st->typed[n] = 0;
}

bool search_child(RZ_STATIC* st, bool double_byte) {
  if (rzDropChildIncrementalSearch(st->dropdown, st->owner, st->typed) >= 1) return true;
  keep_last_character(st, double_byte);
  return rzDropChildIncrementalSearch(st->dropdown, st->owner, st->typed) >= 1;
}

int16_t next_item(RZ_STATIC* st) {
  return static_cast<int16_t>(
      SendMessageA(st->dropdown, RZ_LB_NEXTPREFIX, 0, reinterpret_cast<LPARAM>(st->typed)));
}

}  // namespace

void type_ahead(RZ_STATIC* st, unsigned char character) {
  const uint32_t now = static_cast<uint32_t>(GetMessageTime());
  if (static_cast<int32_t>(now - st->last_key_time) >= static_cast<int32_t>(kKeyGap)) st->typed_length = 0;
  st->last_key_time = now;
  if (!character || !st->dropdown) return;

  // A double-byte character stays whole: a lead byte whose trail would not
  // fit starts a new text.
  const bool trail = ends_on_lead(st);
  if (!trail && _ismbblead(character) && st->typed_length + 2 > kTypedMax) st->typed_length = 0;
  st->typed[st->typed_length++] = static_cast<char>(character);
  st->typed[st->typed_length] = 0;
  const bool full = st->typed_length >= kTypedMax;

  if (st->dropdown_is_child) {
    if (search_child(st, trail)) rzChildWinNotify(st->owner, st->dropdown, RZ_CHILD_ROW_CHOSEN);
  } else {
    int16_t found = next_item(st);
    if (found < 0) {
      keep_last_character(st, trail);
      found = next_item(st);
    }
    if (found < 0) {
      st->typed_length = 0;
      st->typed[0] = 0;
    } else {
      SendMessageA(st->dropdown, RZ_LB_SELECT, static_cast<WPARAM>(found), 0);
      rzChildWinNotify(st->owner, st->dropdown, RZ_CHILD_ITEM_CHOSEN);
    }
  }
  if (full) st->typed_length = 0;
}

void toggle_dropdown(RZ_STATIC* st) {
  if (!st->dropdown) return;
  if (!IsWindowVisible(st->dropdown)) {
    st->owner->state1 |= RZ_SF1_DROPDOWN_HELD;
    rzDropdownShow(st->owner, st->dropdown, st->window, kShow);
  } else {
    st->owner->state1 &= ~RZ_SF1_DROPDOWN_HELD;
    rzDropdownShow(st->owner, st->dropdown, st->window, kHide);
  }
}

}  // namespace st
