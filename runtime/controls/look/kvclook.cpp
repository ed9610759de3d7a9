// The three-dimensional look of the controls: its process-wide pens,
// brushes and check-box templates, kept from the first start to the last
// end, and the check-box bitmaps drawn from the templates in the current
// system colours.
#include <windows.h>

#include <cstring>
#include <mutex>

#include "kvc3d.h"
#include "kvclook_local.h"
#include "controls/api/kvshr.h"

namespace {

constexpr int kSize = 13;                          // check-box width and height
// For 13 pixels that is 52 bits, rounded up to 64, so 8 bytes a row and 104 for the whole image.
constexpr int kRowBytes = ((kSize * 4 + 31) / 32) * 4;  // a 4-bit row, padded to a word

// The 16 standard colours, in the order the colour maps are indexed by.
enum Standard {
  kBlack, kDarkRed, kDarkGreen, kOlive, kDarkBlue, kPurple, kTeal, kGrey,
  kSilver, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite,
};
constexpr COLORREF kStandard[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// The flag loaded is set last, so a template that failed any check stays marked as missing, and
// kvc_recolour refuses it.
struct Template {
  bool loaded;
  BITMAPINFOHEADER header;
  RGBQUAD colours[16];
  BYTE bits[kRowBytes * kSize];
  BYTE map[16];  // for each standard colour, the index of its nearest entry
};

// Which template: its bitmap on the new shell and on the old.
struct TemplateIds {
  int new_shell, old_shell;
};
constexpr TemplateIds kTemplateIds[KVC_TEMPLATES] = {
    {25, 20}, {22, 21}, {23, 23}, {24, 24}, {27, 27}, {26, 26},
};

// The button face must stay first in both lists: entry 0 is what kvc_brush and KVC_Get3DPen give
// for a colour they do not hold.
constexpr int kBrushColours[3] = {COLOR_BTNFACE, COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT};
constexpr int kPenColours[4] = {COLOR_BTNFACE, COLOR_WINDOWFRAME, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};

// The lock covers the count of starts and the making and deleting of the tools. The tools exist
// only while starts is above zero.
struct Look {
  std::mutex lock;
  int starts = 0;
  HINSTANCE module = nullptr;
  int border_x = 0, border_y = 0;
  Template templates[KVC_TEMPLATES] = {};
  HBRUSH brushes[3] = {};
  HPEN pens[4] = {};
};

Look& look() {
  static Look l;
  return l;
}

// The sum of the differences of the three channels: from (128, 0, 0) to (192, 192, 192) it is 64 +
// 192 + 192 = 448.
int distance(COLORREF c, const RGBQUAD& q) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  return d(GetBValue(c), q.rgbBlue) + d(GetGValue(c), q.rgbGreen) + d(GetRValue(c), q.rgbRed);
}

// Reads a 13-by-13 four-bit template from the module's bitmap resource and
// maps every standard colour to the nearest of its colours (the first of
// equally near ones).
void load_template(HINSTANCE module, int id, Template* t) {
  *t = {};
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  const BYTE* dib = data ? (const BYTE*)LockResource(data) : nullptr;
  if (dib == nullptr || SizeofResource(module, res) < sizeof(BITMAPINFOHEADER)) return;
  BITMAPINFOHEADER h;
  memcpy(&h, dib, sizeof h);
  // A zero count means the full table of a 4-bit bitmap. With a 40-byte header and 16 colours the
  // resource must hold 40 + 64 + 104 = 208 bytes.
  const DWORD colours = h.biClrUsed ? h.biClrUsed : 16;
  const DWORD need = h.biSize + colours * sizeof(RGBQUAD) + sizeof t->bits;
  if (h.biWidth != kSize || h.biHeight != kSize || h.biBitCount != 4 || h.biCompression != BI_RGB || colours > 16 ||
      SizeofResource(module, res) < need)
    return;
  t->header = h;
  // The stored header describes the layout that kvc_recolour hands out, a plain header followed by
  // 16 colours, whatever the resource had. Entries missing from a shorter table stay black.
  t->header.biSize = sizeof(BITMAPINFOHEADER);
  t->header.biClrUsed = 16;
  memcpy(t->colours, dib + h.biSize, colours * sizeof(RGBQUAD));
  memcpy(t->bits, dib + h.biSize + colours * sizeof(RGBQUAD), sizeof t->bits);
  for (int s = 0; s < 16; ++s) {
    int best = 0;
    // Only the colours the resource really has are compared, so no standard colour is mapped to a
    // filler entry.
    for (DWORD i = 1; i < colours; ++i)
      if (distance(kStandard[s], t->colours[i]) < distance(kStandard[s], t->colours[best])) best = (int)i;
    t->map[s] = (BYTE)best;
  }
  t->loaded = true;
}

void make_tools(Look& l) {
  for (int i = 0; i < 3; ++i) l.brushes[i] = CreateSolidBrush(GetSysColor(kBrushColours[i]));
  for (int i = 0; i < 4; ++i) l.pens[i] = CreatePen(PS_SOLID, 1, GetSysColor(kPenColours[i]));
}

void delete_tools(Look& l) {
  for (HBRUSH& b : l.brushes) {
    if (b) DeleteObject(b);
    // Cleared handles make a second deletion harmless and let kvc_brush and KVC_Get3DPen return
    // null after the last end.
    b = nullptr;
  }
  for (HPEN& p : l.pens) {
    if (p) DeleteObject(p);
    p = nullptr;
  }
}

// A bitmap's colour table stores blue first: RGB(128, 0, 0) becomes {0, 0, 128, 0}.
RGBQUAD quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// The colours of a check-box bitmap's roles for a state (0 clear, 1
// checked, 2 indeterminate) with or without the three-dimensional look.
KVC_ROLES bitmap_roles(HDC dc, int state, bool three_d) {
  const bool nw = KVSHR_NewShell != 0;
  const COLORREF maroon = RGB(128, 0, 0);
  KVC_ROLES r = kvc_edge_roles();
  // A checked box with the look gets window text for red and the window colour for yellow; without
  // the look, yellow is maroon instead.
  if (state == 1)
    r.red = GetSysColor(COLOR_WINDOWTEXT);
  else if (three_d)
    r.red = GetSysColor(state == 2 ? COLOR_BTNSHADOW : COLOR_WINDOW);
  else
    r.red = maroon;
  if (state != 2)
    r.yellow = three_d ? GetSysColor(COLOR_WINDOW) : maroon;
  else
    r.yellow = GetSysColor(nw ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE);
  r.white = GetSysColor(state == 2 && nw ? COLOR_BTNHIGHLIGHT : COLOR_WINDOW);
  // This role follows the DC's background colour, so the caller must set that before asking for
  // the image.
  r.dark_red = GetBkColor(dc);
  return r;
}

}  // namespace

int kvc_border_width(void) { return look().border_x; }

KVC_ROLES kvc_edge_roles(void) {
  const bool nw = KVSHR_NewShell != 0;
  KVC_ROLES r = {};
  r.black = GetSysColor(nw ? COLOR_3DDKSHADOW : COLOR_WINDOWFRAME);
  r.grey = GetSysColor(COLOR_BTNSHADOW);
  r.silver = GetSysColor(nw ? COLOR_3DLIGHT : COLOR_BTNFACE);
  r.cyan = GetSysColor(COLOR_BTNHIGHLIGHT);
  return r;
}

bool kvc_recolour(int which, const KVC_ROLES* r, KVC_DIB* out) {
  const Template& t = look().templates[which];
  if (!t.loaded) return false;
  out->info.header = t.header;
  memcpy(out->info.colours, t.colours, sizeof t.colours);
  const struct {
    Standard standard;
    COLORREF colour;
  } roles[] = {{kBlack, r->black}, {kGrey, r->grey},     {kSilver, r->silver}, {kCyan, r->cyan},
               {kRed, r->red},     {kYellow, r->yellow}, {kWhite, r->white},   {kDarkRed, r->dark_red}};
  // Several standard colours may share one entry of a small table, and the later role then wins:
  // white, for instance, over silver.
  for (const auto& role : roles) out->info.colours[t.map[role.standard]] = quad(role.colour);
  // The pixels are not copied; they belong to the process-wide template, and the caller must
  // neither change nor free them.
  out->bits = t.bits;
  return true;
}

HBRUSH kvc_brush(int system_colour) {
  Look& l = look();
  for (int i = 0; i < 3; ++i)
    if (kBrushColours[i] == system_colour) return l.brushes[i];
  return l.brushes[0];
}

int KVAPI KVC_Initialize(HINSTANCE module) {
  Look& l = look();
  {
    std::lock_guard<std::mutex> hold(l.lock);
    // Only the first start loads anything; the module passed by later nested starts is not used
    // for the templates.
    if (l.starts++ == 0) {
      l.module = module;
      l.border_x = GetSystemMetrics(SM_CXBORDER);
      l.border_y = GetSystemMetrics(SM_CYBORDER);
      for (int i = 0; i < KVC_TEMPLATES; ++i) {
        const TemplateIds& ids = kTemplateIds[i];
        load_template(module, KVSHR_NewShell ? ids.new_shell : ids.old_shell, &l.templates[i]);
      }
      make_tools(l);
    }
  }
  // This runs on every start, after the lock has been released; kvc_take_dialog_class itself
  // returns early when the class is already taken.
  if (!KVSHR_NewShell) kvc_take_dialog_class(module);
  return 1;
}

int KVAPI KVC_Terminate(void) {
  Look& l = look();
  std::lock_guard<std::mutex> hold(l.lock);
  // A surplus end is ignored, so the count cannot fall below zero and spoil the next start.
  if (l.starts == 0) return 1;
  if (--l.starts == 0) delete_tools(l);
  return 1;
}

void KVAPI KVC_SysColorChange(void) {
  Look& l = look();
  std::lock_guard<std::mutex> hold(l.lock);
  if (l.starts == 0) return;
  // Pens and brushes handed out earlier are deleted here, so callers must fetch them for each use
  // and not keep them.
  delete_tools(l);
  make_tools(l);
}

HPEN KVAPI KVC_Get3DPen(int system_colour) {
  Look& l = look();
  for (int i = 1; i < 4; ++i)
    if (kPenColours[i] == system_colour) return l.pens[i];
  return l.pens[0];
}

HBITMAP KVAPI GetCheckBitmap(HDC dc, int kind, int state, int unused, int three_d) {
  int resource = 0, which = 0;
  if (kind == 2) {
    resource = three_d ? 25 : 26;
    which = three_d ? KVC_CHECK_3D : KVC_CHECK_FLAT;
  } else if (kind == 4) {
    resource = three_d ? 23 : 27;
    which = three_d ? KVC_RADIO_3D : KVC_RADIO_FLAT;
  } else {
    return nullptr;
  }
  Look& l = look();
  KVC_DIB dib;
  const KVC_ROLES roles = bitmap_roles(dc, state, three_d != 0);
  if (!kvc_recolour(which, &roles, &dib)) return nullptr;
  // The loaded bitmap supplies the size and format, and SetDIBits then replaces its pixels with
  // the recoloured ones. Each call gives a new bitmap, which the caller has to delete.
  HBITMAP bitmap = LoadBitmapA(l.module, MAKEINTRESOURCEA(resource));
  if (bitmap == nullptr) return nullptr;
  SetDIBits(dc, bitmap, 0, kSize, dib.bits, (BITMAPINFO*)&dib.info, DIB_RGB_COLORS);
  return bitmap;
}
