// Showing, hiding and painting the tip of the current tool.
#include <cstdlib>
#include <cstring>

#include "controls/api/kvshr.h"
#include "osdraw.h"
#include "tooltip_local.h"

namespace {
// Counts the terminator, so a text loaded from a resource or filled in by the owner is cut after
// 79 bytes. A text reached through a pointer is not cut.
constexpr int kTextBuffer = 80;
constexpr int kMargin = 6;       // added to the text's extent
constexpr int kBelowCursor = 20;  // the tip's top under the cursor
constexpr int kAboveCursor = 5;   // the gap above the cursor when it shows above
constexpr int kBottomRoom = 20;   // the room a tip below the cursor must leave
constexpr COLORREF kOldBackground = RGB(255, 255, 210);

void notify(const KVTooltip* tip, const TOOLINFOA& tool, UINT code) {
  NMHDR head = {tip->window, tool.uId, code};
  SendMessageA(tool.hwnd, WM_NOTIFY, tool.uId, (LPARAM)&head);
}

// The tool's text into the buffer, asked from its window when the tool
// says so; the answer points at the buffer or at the tool's own copy.
LPCSTR tool_text(const KVTooltip* tip, const TOOLINFOA& tool, char* buffer) {
  // The mark is (LPSTR)-1, which is no readable address, so it is sorted out before the pointer
  // can be taken for a text.
  if (tool.lpszText == LPSTR_TEXTCALLBACKA) {
    NMTTDISPINFOA ask = {};
    ask.hdr = {tip->window, tool.uId, TTN_NEEDTEXTA};
    ask.lpszText = ask.szText;
    ask.uFlags = tool.uFlags & TTF_IDISHWND;
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.uId, (LPARAM)&ask);
    // A value with nothing above its low 16 bits is a string resource id: 107 >> 16 is 0 and goes
    // to LoadStringA with the module the owner answered, not the tool's own.
    if (((UINT_PTR)ask.lpszText >> 16) != 0) {
      if (ask.lpszText != ask.szText) return ask.lpszText;
      // szText is part of a local record that ends with this call, so its text must be copied out.
      // A pointer of the owner's is handed back uncopied and has to stay valid until shown_copy
      // has run.
      lstrcpynA(buffer, ask.szText, kTextBuffer);
      return buffer;
    }
    if (LoadStringA(ask.hinst, LOWORD((UINT_PTR)ask.lpszText), buffer, kTextBuffer) <= 0) return nullptr;
    return buffer;
  }
  if (tool.lpszText == nullptr) return nullptr;
  if (!tt_is_text(tool.lpszText)) {
    if (LoadStringA(tool.hinst, LOWORD((UINT_PTR)tool.lpszText), buffer, kTextBuffer) <= 0) return nullptr;
    return buffer;
  }
  return tool.lpszText;
}

// A copy of the text, each ampersand dropped and the character after it
// kept unless prefixes are off.
char* shown_copy(LPCSTR text, bool prefixes) {
  const size_t n = strlen(text);
  char* out = static_cast<char*>(malloc(n + 1));
  if (out == nullptr) return nullptr;
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    // Skipping one ampersand makes the next character an ordinary one, so "&&" gives "&". A lone
    // ampersand at the very end has nothing to mark and is kept.
    if (prefixes && text[i] == '&' && i + 1 < n) ++i;
    out[o++] = text[i];
    // The second byte of a double-byte character goes along with its first, so it is never tested
    // by itself as an ampersand or a lead byte.
    if (IsDBCSLeadByte((BYTE)text[i]) && i + 1 < n) out[o++] = text[++i];
  }
  out[o] = '\0';
  return out;
}

SIZE text_size(const KVTooltip* tip, LPCSTR text) {
  SIZE size = {0, 0};
  HDC dc = GetDC(tip->window);
  // Without the tip's font the extent would be that of the DC's default font and would not fit
  // what tt_paint draws.
  HGDIOBJ old = SelectObject(dc, tip->font);
  GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
  SelectObject(dc, old);
  ReleaseDC(tip->window, dc);
  return size;
}
}  // namespace

// Keeps at most one timer per tip: another id is killed first, and the same id is restarted by
// SetTimer. If SetTimer fails, timer becomes 0, which stands for none running.
void tt_start_timer(KVTooltip* tip, UINT_PTR id, int ms) {
  if (tip->timer != 0 && tip->timer != id) KillTimer(tip->window, tip->timer);
  tip->timer = SetTimer(tip->window, id, (UINT)ms, nullptr) ? id : 0;
}

void tt_hide(KVTooltip* tip) {
  if (tip->current >= 0 && tip->timer != 0) {
    KillTimer(tip->window, tip->timer);
    tip->timer = 0;
  }
  // A tip that is not visible sends no TTN_POP, so hiding twice tells the owner once. The current
  // index is left alone and must still name the shown tool here.
  if (!IsWindowVisible(tip->window)) return;
  if (tip->current >= 0) notify(tip, tip->tools[tip->current], TTN_POP);
  ShowWindow(tip->window, SW_HIDE);
}

void tt_show(KVTooltip* tip) {
  // Needs a current tool: an index of -1 is not checked for.
  const TOOLINFOA tool = tip->tools[tip->current];
  char buffer[kTextBuffer] = "";
  LPCSTR text = tool_text(tip, tool, buffer);
  // With nothing to show, the function ends before TTN_SHOW, and the window and the previous
  // shown_text stay as they were.
  if (text == nullptr || *text == '\0') return;
  const bool prefixes = !(GetWindowLongA(tip->window, GWL_STYLE) & TTS_NOPREFIX);
  char* shown = shown_copy(text, prefixes);
  if (shown == nullptr) return;
  free(tip->shown_text);
  tip->shown_text = shown;

  SIZE size = text_size(tip, shown);
  size.cx += kMargin;
  size.cy += kMargin;
  POINT cursor;
  GetCursorPos(&cursor);
  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  int y = cursor.y + kBelowCursor;
  // For a tip 20 high on a screen 600 high, a cursor at 540 puts the bottom at 580 and leaves 20,
  // so it stays below. At 541 only 19 are left and the top becomes 541 - 5 - 20 = 516.
  if (screen_h - (y + size.cy) < kBottomRoom) y = cursor.y - kAboveCursor - size.cy;
  int x = cursor.x - ((tool.uFlags & TTF_CENTERTIP) ? size.cx / 2 : 0);
  if (x > screen_w - size.cx) x = screen_w - size.cx;
  // Comes after the right edge check, so a tip wider than the screen starts at 0 and keeps the
  // beginning of its text visible.
  if (x < 0) x = 0;

  notify(tip, tool, TTN_SHOW);
  SetWindowTextA(tip->window, shown);
  SetWindowPos(tip->window, HWND_TOPMOST, x, y, size.cx, size.cy,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void tt_paint(KVTooltip* tip) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tip->window, &ps);
  RECT r;
  GetClientRect(tip->window, &r);
  constexpr UINT kAllSides = 15, kSystemColour = 64;
  const bool info_colours = KVSHR_NewShell != 0;
  osDrawEdge3D(dc, &r, 1, kAllSides);
  if (info_colours)
    osDrawMiddle(dc, &r, COLOR_INFOBK, kAllSides | kSystemColour, 1);
  else
    osDrawMiddle(dc, &r, kOldBackground, kAllSides, 1);
  if (tip->shown_text != nullptr) {
    // Three pixels off each side make up the 6 of kMargin that tt_show added to the extent.
    InflateRect(&r, -3, -3);
    HGDIOBJ old = SelectObject(dc, tip->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, info_colours ? GetSysColor(COLOR_INFOTEXT) : RGB(0, 0, 0));
    // shown_copy has already dealt with the ampersands. Without DT_NOPREFIX one that was kept
    // would be swallowed here and underline the next character.
    DrawTextA(dc, tip->shown_text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  EndPaint(tip->window, &ps);
}
