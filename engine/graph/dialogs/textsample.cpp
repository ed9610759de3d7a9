// The text page's sample: where its text stands for an alignment and a
// rotation, the colour behind it, and its window procedure that paints the
// current element's value as the page's controls set it.
#include <stdlib.h>
#include <string.h>

#include "bgrtextnames.h"
#include "dialogs_local.h"
#include "graph/api/bgrcolor.h"
#include "graph/api/bgrelement.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrtext.h"
#include "shfont.h"

namespace {

// Paints a preview of one text element, with font, size, alignment, rotation and colours read from
// the page's controls and the text taken from the working copy of the graph. Each WM_PAINT reads
// the controls afresh, so no setting is cached between paints. Placement and background colour are
// worked out in two functions that need no window or device context.
const uint32_t kTransparent = 0x20000000u, kLightGrey = 0xC0C0C0u;

}  // namespace

// Gives the reference point for TextOutA, which align_flags ties to the bottom edge of the text.
// In a box 100 high with font height -20, y is (100 + 20) / 2 = 60, so level text fills 40 to 60.
BgrSamplePlace BgrTextSamplePlace(int32_t alignment, int32_t escapement, int32_t width, int32_t height,
                                  int32_t fontHeight) {
  if (alignment < 0 || alignment > 2) alignment = 1;
  // LOGFONT heights may be negative, so only the magnitude counts. d is about half the font height
  // projected on one axis at 45 degrees: 7 for a height of 20.
  const int32_t fh = abs(fontHeight), d = (7 * fh) / 20;
  BgrSamplePlace p;
  p.x = alignment == 0 ? 5 : alignment == 2 ? width - 5 : width / 2;
  p.y = (height + fh) / 2;
  p.flagsOf = alignment;
  // An angle without a case, 0 included, keeps the level placement above.
  switch (escapement) {
    case 900:  // a quarter turn left
      // The quarter turns place the point without regard to alignment; flagsOf still decides which
      // end of the text stands there.
      p.y = height / 2;
      p.x = (width - fh) / 2;
      break;
    case 2700:  // a quarter turn right
      p.y = height / 2;
      p.x = (width + fh) / 2;
      break;
    case 3150:  // 45 degrees right
      if (alignment == 1) {
        p.x += d;
        p.y = height / 2 - d;
      } else if (alignment == 2) {
        p.y = height - d - 5;
      } else {
        p.y = 5;
        p.flagsOf = 2;
      }
      break;
    case 450:  // 45 degrees left
      if (alignment == 1) {
        p.x -= (7 * fh) / 10;
        p.y = height / 2 - d;
      } else if (alignment == 0) {
        p.y = height - d - 5;
      } else {
        p.y = 5;
        p.flagsOf = 2;
      }
      break;
  }
  return p;
}

// The flag bit alone decides: 0x20FF0000 gives grey although it also carries colour bits.
uint32_t BgrTextSampleBackground(uint32_t colour) {
  return (colour & kTransparent) ? kLightGrey : BgrResolveColor(colour);
}

namespace {

const int32_t kElements = 1921, kFace = 1923, kStyle = 1924, kSize = 1925, kUnderline = 1929, kAutoSize = 1914,
              kAlignment = 1912, kRotation = 1913, kTextColour = 1910, kBackColour = 1911;

// The text-alignment flags of an alignment code.
UINT align_flags(int32_t alignment) {
  return TA_BOTTOM | (alignment == 0 ? TA_LEFT : alignment == 2 ? TA_RIGHT : TA_CENTER);
}

void paint_sample(HWND window, HWND page, BgrGraph* graph, HDC dc) {
  char text[1024];
  const LRESULT at = SendDlgItemMessageA(page, kElements, LB_GETCURSEL, 0, 0);
  if (at >= 0) SendDlgItemMessageA(page, kElements, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
  const int32_t element = BgrSettingCode(BGR_NAMES_TEXTELEMENT, text);
  BgrDisplayAttributes* record = graph->TextAttributes(element == 99 ? 1 : element);
  if (!record) return;
  RECT client;
  GetClientRect(window, &client);
  LOGFONTA font = *BgrDefaultFont();
  BgrSelectedText(page, kFace, font.lfFaceName, sizeof font.lfFaceName);
  BgrSelectedText(page, kStyle, text, sizeof text);
  int32_t weight = 400;
  bool italic = false;
  BgrFontOfStyle(BgrSettingCode(BGR_NAMES_FONTSTYLE, text), &weight, &italic);
  font.lfWeight = weight;
  font.lfItalic = italic;
  font.lfHeight = record->fontRecord.lfHeight;
  uint32_t points = 0;
  GetDlgItemTextA(page, kSize, text, sizeof text);
  // A typed size counts only while automatic sizing is off and the text reads as a number;
  // otherwise the record's height stays. 9 points at 96 pixels per inch become -12.
  if (IsDlgButtonChecked(page, kAutoSize) != BST_CHECKED && BgrReadUnsigned(text, 32767, &points))
    font.lfHeight = BgrHeightOfPoints((int32_t)points, GetDeviceCaps(dc, LOGPIXELSY));
  font.lfUnderline = IsDlgButtonChecked(page, kUnderline) == BST_CHECKED;
  BgrSelectedText(page, kRotation, text, sizeof text);
  const int32_t escapement = BgrRotationOfName(text);
  // GDI's default graphics mode needs both angles equal. A negative rotation is drawn level.
  font.lfEscapement = font.lfOrientation = escapement > 0 ? escapement : 0;
  BgrSelectedText(page, kAlignment, text, sizeof text);
  const int32_t alignment = BgrAlignmentOfName(text);
  COLORREF colour = BgrResolveColor(BgrSelectedData(page, kTextColour));
  if (record->formatColour) colour = BgrResolveColor(record->formatColour);
  const COLORREF back = BgrTextSampleBackground(BgrSelectedData(page, kBackColour));
  char value[1024] = {};
  // ElementText answers null when the graph has no anchor, among other cases; the sample then
  // shows only its background.
  if (!graph->ElementText(element == 99 ? 1 : element, value, sizeof value)) value[0] = 0;
  const BgrSamplePlace place = BgrTextSamplePlace(alignment, font.lfEscapement, client.right, client.bottom, font.lfHeight);
  HFONT made = shCreateFontIndirect(&font);
  HGDIOBJ oldFont = SelectObject(dc, made);
  const COLORREF oldText = SetTextColor(dc, colour), oldBack = SetBkColor(dc, back);
  const int oldMode = SetBkMode(dc, OPAQUE);
  const UINT oldAlign = SetTextAlign(dc, align_flags(place.flagsOf));
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  TextOutA(dc, place.x, place.y, value, (int)strlen(value));
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  // The old font goes back first, because a font must not be deleted while it is selected.
  SelectObject(dc, oldFont);
  DeleteObject(made);
}

}  // namespace

LRESULT KVAPI BGR_TextSampleWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND page = GetParent(window);
  BgrPageData* data = BgrPageDataOf(page);
  if (!data || !data->workingCopy) return 0;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    paint_sample(window, page, data->workingCopy, dc);
    EndPaint(window, &ps);
  }
  // WM_PAINT is passed on as well, but only after EndPaint has ended this paint.
  return CallWindowProcA(data->previewProc, window, message, wparam, lparam);
}
