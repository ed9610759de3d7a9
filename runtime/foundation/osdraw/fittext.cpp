// Texts shortened with "..." to fit a width: paths keep whole components at
// their start and end, other texts their first and last bytes.
#include <string.h>

#include <string>

#include "fjstr.h"
#include "osdraw.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

constexpr char kDots[] = "...";
constexpr int kDotsLen = 3;
constexpr int kMostFitting = 258;

// The length of the character starting at i.
int char_len(const char* text, int i) { return fmbsbtype(text, i) == FMBS_LEAD && text[i + 1] ? 2 : 1; }

// The start of the character holding byte i.
int char_start(const char* text, int i) { return i > 0 && fmbsbtype(text, i) == FMBS_TRAIL ? i - 1 : i; }

// The bytes of whole characters within the first count bytes.
int whole_prefix(const char* text, int count) {
  int i = 0;
  while (i < count) {
    int n = char_len(text, i);
    if (i + n > count) break;
    i += n;
  }
  return i;
}

// The offset of the next backslash at or after from, or -1.
int next_backslash(const char* text, int len, int from) {
  for (int i = from; i < len; i += char_len(text, i))
    if (text[i] == '\\') return i;
  return -1;
}

// The offset of the last backslash before end, or -1.
int backslash_before(const char* text, int end) {
  int found = -1;
  for (int i = 0; i < end; i += char_len(text, i))
    if (text[i] == '\\') found = i;
  return found;
}

int backslashes(const char* text, int len) {
  int n = 0;
  for (int i = next_backslash(text, len, 0); i >= 0; i = next_backslash(text, len, i + 1)) ++n;
  return n;
}

// A path: the leading part grows by whole components from the start, the
// trailing part by whole components from the end, as long as both and the
// dots fit the budget.
std::string shorten_path(const char* text, int len, int budget) {
  int lead_last = 0;  // offset of the leading part's last character
  int trail = len;    // start of the trailing part
  int candidate = backslash_before(text, len);
  // Once the candidate reaches the leading part neither part can grow.
  while (candidate > lead_last) {
    if ((len - candidate) + lead_last < budget) trail = candidate;
    int next = next_backslash(text, len, lead_last + char_len(text, lead_last));
    if (next < 0 || next + (len - trail) > budget) break;
    lead_last = next;
    candidate = backslash_before(text, trail);
  }
  std::string out(text, (size_t)(lead_last + char_len(text, lead_last)));
  out += kDots;
  out.append(text + trail, (size_t)(len - trail));
  return out;
}

// Any other text: its first and last half budget of bytes around the dots.
std::string shorten_middle(const char* text, int len, int budget) {
  int half = budget / 2;
  int head = whole_prefix(text, half);
  int tail = len - half;
  if (tail < len && char_start(text, tail) != tail) ++tail;  // never start on a trail byte
  std::string out(text, (size_t)head);
  out += kDots;
  out.append(text + tail, (size_t)(len - tail));
  return out;
}

}  // namespace

int KVAPI osFitTextArea(HDC dc, int width, char* text) {
  if (!dc || !text) return -1;
  const int len = (int)strlen(text);
  SIZE size = {0, 0};
  if (len == 0 || !GetTextExtentPoint32A(dc, text, len, &size)) return len;
  const int average = size.cx / len;
  if (average <= 0) return len;
  const int fitting = width / average;
  if (fitting > len) return len;
  const int budget = (fitting < kMostFitting ? fitting : kMostFitting) - kDotsLen;
  std::string out;
  if (budget < 1)
    out.assign(kDots, (size_t)(fitting > 0 ? fitting : 0));  // what fits of the dots
  else if (backslashes(text, len) >= 2)
    out = shorten_path(text, len, budget);
  else
    out = shorten_middle(text, len, budget);
  // The text is changed in place: it never grows.
  if ((int)out.size() > len) return len;
  memcpy(text, out.c_str(), out.size() + 1);
  return (int)out.size();
}

int KVAPI osFitTextCtrl(HWND window, char* text) {
  if (!window || !text) return -1;
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  if (!dc) return -1;
  HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(window, WM_GETFONT, 0, 0));
  int result = osFitTextArea(dc, client.right - client.left, text);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return result;
}
