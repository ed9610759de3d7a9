// Replacing the selection and stepping the caret over the mask's literals.
#include <string.h>

#include <algorithm>

#include "kvefield.h"
#include "winctl.h"

namespace {

bool in_decimal_places(KVE_FIELD* f, const std::string& text, int index) {
  return kveInDecimalPlaces(f, text, kveByteOffset(text, index));
}

// From the start of the AM/PM text onward each position is a stop, whatever the mask holds there.
bool stops_at(KVE_FIELD* f, const std::string& text, int index) {
  int ampm = kveAmPmIndex(f, text);
  return (ampm >= 0 && index >= ampm) || kveIsPlaceholder(f, kveMaskAt(f, text, index));
}

}  // namespace

void kveReplaceSelection(KVE_FIELD* f, const char* given) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  int start = kveCharIndex(text, sel.start), end = kveCharIndex(text, sel.end);
  std::string inserted;
  for (const char* p = given; *p;) {
    int n = kveCharBytes(p);
    // A lead byte without a valid trail byte is copied alone, so the byte after it is examined as
    // a character of its own.
    if (n == 2 && !kveIsTrail((unsigned char)p[1])) n = 1;
    inserted.append(p, (size_t)n);
    p += n;
  }
  size_t from = (size_t)std::min((int)text.size(), kveByteOffset(text, start));
  size_t to = (size_t)std::min((int)text.size(), kveByteOffset(text, end));
  std::string changed = text.substr(0, from) + inserted + text.substr(to);
  kveNotify(f, EN_UPDATE);
  kveSetWindowText(f, changed.c_str());
  kveNotify(f, EN_CHANGE);
  int caret = (int)(from + inserted.size());
  // A plain insertion puts the caret one character beyond the inserted text; replacing a selection
  // leaves it right behind that text.
  if (start == end) caret = kveByteOffset(changed, kveCharIndex(changed, caret) + 1);
  // When the text shrinks by two or more characters, the caret returns to the start of the change:
  // "9" typed over "234" in "12345" leaves it at 1.
  if (kveCharIndex(changed, (int)changed.size()) + 2 <= kveCharIndex(text, (int)text.size())) caret = (int)from;
  kveSetCaret(f, std::min(caret, (int)changed.size()));
}

// Counts from the neighbour of index, not index itself; direction must be 1 or -1. Running off the
// mask answers 0, while a position past the text but within the mask counts as a stop.
int kveStepsToPlaceholder(KVE_FIELD* f, int index, int direction) {
  std::string text = kveText(f);
  int length = kveMaskLength(f), count = 0;
  for (int i = index + direction;; i += direction) {
    ++count;
    if (direction > 0 && i >= length) return 0;
    if (direction < 0 && i < 0) return 0;
    if (i >= kveCharIndex(text, (int)text.size()) || stops_at(f, text, i)) return count;
  }
}

// Unlike kveStepsToPlaceholder, this tests index itself first, so it can answer 1 with no arrow
// keys needed. When no stop follows, it sends nothing and answers 0.
int kveSkipLiterals(KVE_FIELD* f, int index) {
  std::string text = kveText(f);
  int length = kveMaskLength(f), passed = 0;
  for (int i = index; i < length; ++i, ++passed) {
    if (in_decimal_places(f, text, i) || stops_at(f, text, i)) {
      kveSendKeys(f, VK_RIGHT, passed);
      return 1;
    }
  }
  return 0;
}

int kveMoveCaret(KVE_FIELD* f, UINT key, LPARAM data) {
  std::string text = kveText(f);
  KveSel sel = kveGetSel(f);
  int step = key == VK_RIGHT ? 1 : -1;
  int at = kveCharIndex(text, step > 0 ? sel.end : sel.start);
  int length = kveCharIndex(text, (int)text.size());
  bool shift = GetKeyState(VK_SHIFT) < 0;
  int ampm = kveAmPmIndex(f, text);
  UINT arrow = step > 0 ? VK_RIGHT : VK_LEFT;
  // n is the distance from the caret and so the number of arrow keys to send. Moving right from 1
  // with a literal at 2 and a placeholder at 3 sends two and returns 3.
  for (int i = at + step, n = 1;; i += step, ++n) {
    if (step > 0 && i >= length) {
      if (i == length && in_decimal_places(f, text, i)) {
        kveSendKeys(f, arrow, n);
        return i;
      }
      // Leaving the mask at its right end is reported for autoskip, but not while Shift extends
      // the selection.
      if ((f->state & kveAutoskip) && !(shift && key == VK_RIGHT)) kveNotify(f, 0x0903);
      if (i == length && data != 0) {
        kveSendKeys(f, arrow, n);
        return i;
      }
      return 0;
    }
    if (step < 0 && i < 0) {
      if (key == VK_LEFT) kveSendKeys(f, arrow, n);
      return 0;
    }
    if (shift || key == VK_BACK) {
      // Backspace crosses the AM/PM text in one move: from 9 with the text starting at 6, three
      // left arrows are sent and 6 is returned.
      if (ampm >= 0 && i > ampm) {
        kveSendKeys(f, VK_LEFT, at - ampm);
        return ampm;
      }
      // The character before stays selected for the character message.
      if (kveIsPlaceholder(f, kveMaskAt(f, text, i)) && !shift) kveSetShift(true);
      kveSendKeys(f, VK_LEFT, 1);
      return at - 1;
    }
    unsigned int m = kveMaskAt(f, text, i);
    if (!m) return 0;
    if ((ampm >= 0 && i >= ampm) || kveIsPlaceholder(f, m)) {
      kveSendKeys(f, arrow, n);
      return i;
    }
  }
}
