// The general page's dialog: the type gallery, the live preview, the 3D
// angles, the title, the sorts, the legend and the bar spacing, each change
// made at once on the working copy; Apply copies the page's settings into
// the edited graph.
#include <stdio.h>

#include <initializer_list>

#include "bgrtextnames.h"
#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrnamelists.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtypes.h"
#include "kvimagelist.h"
#include "kvpropsheetpage.h"

namespace {

// Messages enter through KVBGraphDefDlgProc, which passes gallery, list, field and scroll events
// to small handlers. Each handler writes to the working copy through the graph's setters and
// repaints the preview; a value that is refused changes nothing on the page. The edited graph is
// written only by apply, which the sheet steps call after check has read the fields again. The
// refreshing flag in the page data is shared by these paths: while it is set, gallery and command
// notifications are ignored, so code that fills controls must set it first and clear it last.
constexpr int32_t kGallery = 1557, kPreview = 1547, kPerspective = 1616, kElevation = 1614, kRotation = 1615,
                  kTitle = 1529, kSeriesSort = 1554, kCategorySort = 1555, kLegend = 1517, kLegendLabel = 1560,
                  kOverlap = 1527, kOverlapSpin = 1558, kGap = 1528, kGapSpin = 1559, kDepth = 1619,
                  kDepthSpin = 1622;
constexpr int32_t kItems = 17;
constexpr UINT kFirstIcon = 1880, kTypeNames = 2400;
constexpr COLORREF kGalleryBackground = 0xC0C0C0;

// common has to stay the first member, because the same pointer is used both as GeneralData and as
// BgrPageData. The block starts zero-filled, so an icon slot that was never loaded is null and
// destroy can skip it.
struct GeneralData {
  BgrPageData common;
  KV_IMAGELIST images;
  HICON icons[kItems];
};

GeneralData* general_of(HWND page) { return (GeneralData*)BgrPageDataOf(page); }

// The range is set before the position because a position is clamped to the range in force. Only
// the second call redraws, so the bar is painted once.
void set_range(HWND page, int32_t control, int32_t low, int32_t high, int32_t position) {
  HWND bar = GetDlgItem(page, control);
  SetScrollRange(bar, SB_CTL, low, high, FALSE);
  SetScrollPos(bar, SB_CTL, position, TRUE);
}

// A code without a name in the table is looked up as an empty text, so the list search is never
// handed a null pointer.
void select_code(HWND page, int32_t control, int32_t table, int32_t code) {
  const char* name = BgrSettingName(table, code);
  BgrSelectText(page, control, name ? name : "");
}

void select_settings(HWND page, BgrGraph* graph) {
  uint32_t order = 0;
  BGR_GetSeriesSort(graph, &order);
  select_code(page, kSeriesSort, BGR_NAMES_SORTORDER, (int32_t)order);
  BGR_GetCategorySort(graph, &order);
  select_code(page, kCategorySort, BGR_NAMES_SORTORDER, (int32_t)order);
  select_code(page, kLegend, BGR_NAMES_LEGEND, BGR_GetLegend(graph));
}

// Which controls and axis pages the working copy's type enables.
void refresh_enabling(HWND page, BgrPageData* data) {
  // Runs at page start, after a change of type and as the refresh step when the sheet activates
  // the page. It clears refreshing on its way out, so a caller that is still filling controls has
  // to set the flag again.
  BgrGraph* graph = data->workingCopy;
  const BgrGeneralEnabling e = BgrGeneralEnablingOf(graph);
  data->refreshing = 1;
  select_settings(page, graph);
  EnableWindow(GetDlgItem(page, kLegend), e.legend);
  EnableWindow(GetDlgItem(page, kLegendLabel), e.legend);
  if (BGR_GetLegend(graph) == 0) SetDlgItemInt(page, kGap, (UINT)BGR_GetGap(graph), FALSE);
  SetDlgItemInt(page, kOverlap, (UINT)BGR_GetOverlap(graph), FALSE);
  EnableWindow(GetDlgItem(page, kGap), e.gap);
  EnableWindow(GetDlgItem(page, kOverlap), e.overlap);
  for (int32_t control : {kRotation, kElevation, kPerspective, kDepthSpin, kDepth})
    EnableWindow(GetDlgItem(page, control), e.view3D);
  HWND sheet = GetParent(page);
  // The axis pages are addressed relative to this page, so they must follow it directly in the
  // sheet: the series axis at own + 1, the other two at own + 2 and own + 3. With this page at
  // index 0, a 2D bar disables page 1 and enables 2 and 3, while a pie disables all three.
  const WPARAM own = (WPARAM)SendMessageA(sheet, KVPSM_GETPAGEINDEX, 0, (LPARAM)page);
  SendMessageA(sheet, e.seriesAxisPage ? KVPSM_ENABLEPAGE : KVPSM_DISABLEPAGE, own + 1, 0);
  for (WPARAM next = own + 2; next <= own + 3; next++)
    SendMessageA(sheet, e.otherAxisPages ? KVPSM_ENABLEPAGE : KVPSM_DISABLEPAGE, next, 0);
  data->refreshing = 0;
}

// The gallery's image list, icons and items; false when one cannot be had.
bool fill_gallery(HWND page, GeneralData* data) {
  // On failure the images and icons made so far stay in the page data, where destroy finds them.
  HWND gallery = GetDlgItem(page, kGallery);
  data->images = KVImageList_Create(32, 32, KVILC_MASK, kItems, 1);
  if (!gallery || !data->images) return false;
  for (int32_t i = 0; i < kItems; i++) {
    data->icons[i] = LoadIconA(bgrModule(), MAKEINTRESOURCEA(kFirstIcon + i));
    // Index -1 appends the icon, so image i belongs to item i as long as no icon is skipped; that
    // is why one failure gives up the whole gallery.
    if (!data->icons[i] || KVImageList_ReplaceIcon(data->images, -1, data->icons[i]) < 0) return false;
  }
  SendMessageA(gallery, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)data->images);
  SendMessageA(gallery, LVM_SETBKCOLOR, 0, (LPARAM)kGalleryBackground);
  SendMessageA(gallery, LVM_SETTEXTBKCOLOR, 0, (LPARAM)kGalleryBackground);
  if (SendMessageA(gallery, WM_GETFONT, 0, 0)) SendMessageA(gallery, WM_SETFONT, SendMessageA(page, WM_GETFONT, 0, 0), 0);
  // A type outside the gallery gives -1, which matches no item, so nothing is selected in the loop
  // below.
  const int32_t current = BgrGalleryItem(data->common.workingCopy->type);
  for (int32_t i = 0; i < kItems; i++) {
    char name[64] = {};
    // Names are numbered by graph type, but icons by gallery position. Item 2 is type 6, so it
    // takes string 2406 and icon 1882.
    LoadStringA(bgrModule(), kTypeNames + (UINT)BgrGalleryType(i), name, sizeof name);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    item.iItem = i;
    item.pszText = name;
    item.iImage = i;
    item.state = i == current ? LVIS_SELECTED : 0;
    item.stateMask = LVIS_SELECTED;
    if (SendMessageA(gallery, LVM_INSERTITEMA, 0, (LPARAM)&item) < 0) return false;
  }
  return true;
}

// A true result means the focus has been set here. After a false one the dialog has already been
// ended, by BgrPageInit or below.
bool init(HWND page, const PROPSHEETPAGEA* description) {
  auto* data = (GeneralData*)BgrPageInit(page, description, sizeof(GeneralData));
  if (!data) return false;
  BgrPageData& common = data->common;
  BgrGraph* graph = common.workingCopy;
  common.refreshing = 1;
  BgrSubclassPreview(page, &common, kPreview, GraphWindowProc);
  RECT client = {};
  GetClientRect(GetDlgItem(page, kPreview), &client);
  // The working copy takes the size of the preview control and a border for display only.
  // BgrGeneralApply copies neither, so the edited graph keeps its own.
  graph->SetWidth(client.right - client.left);
  graph->SetHeight(client.bottom - client.top);
  BGR_SetBorder(graph, 1);
  BgrFillSortOrderList(page, kSeriesSort);
  BgrFillSortOrderList(page, kCategorySort);
  BgrFillLegendList(page, kLegend);
  select_settings(page, graph);
  SetDlgItemInt(page, kGap, (UINT)BGR_GetGap(graph), FALSE);
  set_range(page, kGapSpin, 0, 999, BGR_GetGap(graph));
  SetDlgItemInt(page, kOverlap, (UINT)BGR_GetOverlap(graph), FALSE);
  set_range(page, kOverlapSpin, 0, 100, BGR_GetOverlap(graph));
  const char* title = BGR_GetTitle(graph);
  SetDlgItemTextA(page, kTitle, title ? title : "");
  refresh_enabling(page, &common);
  // Set again because refresh_enabling has just cleared it, and the gallery and fields filled
  // below would otherwise be taken for user changes.
  common.refreshing = 1;
  set_range(page, kRotation, -90, 90, BGR_GetRotation(graph));
  set_range(page, kElevation, -90, 90, BGR_GetElevation(graph));
  // The perspective bar runs backwards: a perspective of 30 stands at position 70.
  // BgrGeneralScroll makes the same conversion, and the two must agree.
  set_range(page, kPerspective, 1, 100, 100 - BGR_GetPerspective(graph));
  SetDlgItemInt(page, kDepth, (UINT)BGR_GetDepth(graph), FALSE);
  SendDlgItemMessageA(page, kDepth, EM_LIMITTEXT, 3, 0);
  set_range(page, kDepthSpin, 10, 500, BGR_GetDepth(graph));
  const bool gallery = fill_gallery(page, data);
  common.refreshing = 0;
  if (!gallery) {
    EndDialog(page, -1);
    return false;
  }
  SetFocus(GetDlgItem(page, kGallery));
  return true;
}

// A gallery item newly selected: its type on the working copy.
void gallery_changed(HWND page, BgrPageData* data, const NMLISTVIEW* change) {
  // Moving the selection notifies once for the item losing it and once for the item gaining it,
  // and focus changes notify too. Only the step from unselected to selected counts.
  if (!(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED)) return;
  const int32_t type = BgrGalleryType(change->iItem);
  // 88 is BgrGalleryType's answer for an index outside the gallery. Choosing the type already in
  // use stops here, without a repaint or a change notice to the sheet.
  if (type == 88 || (uint32_t)type == data->workingCopy->type) return;
  data->workingCopy->SetType((uint32_t)type, false);
  refresh_enabling(page, data);
  BgrRepaintPreview(page, data);
}

// The list entry is turned back into a code by its name, so the list's order does not matter. A
// negative answer from the setter leaves the preview and the sheet alone.
void list_changed(HWND page, BgrPageData* data, int32_t control) {
  char name[128];
  BgrSelectedText(page, control, name, sizeof name);
  BgrGraph* graph = data->workingCopy;
  int32_t answer = -1;
  if (control == kLegend) {
    answer = BGR_SetLegend(graph, BgrSettingCode(BGR_NAMES_LEGEND, name));
  } else {
    const int32_t order = BgrSettingCode(BGR_NAMES_SORTORDER, name);
    answer = control == kSeriesSort ? BGR_SetSeriesSort(graph, order) : BGR_SetCategorySort(graph, order);
  }
  if (answer >= 0) BgrRepaintPreview(page, data);
}

// The spin of a spacing field, shown at the field's accepted value.
int32_t spin_of(int32_t field) { return field == kOverlap ? kOverlapSpin : field == kGap ? kGapSpin : kDepthSpin; }

// A field that lost the focus after an edit.
void field_left(HWND page, BgrPageData* data, int32_t control) {
  char text[256];
  // Leaving a field that was not edited ends here, so tabbing through the page does not mark it as
  // changed.
  if (!BgrTakeEditedText(page, control, text, sizeof text)) return;
  if (control == kTitle) {
    BGR_SetTitle(data->workingCopy, text);
    BgrRepaintPreview(page, data);
    return;
  }
  const int32_t value = BgrGeneralField(data->workingCopy, control, text);
  if (value < 0) {
    // The report is posted, not shown at once, because a box opened while the focus is moving
    // would interfere with that move. The refused text stays in the field.
    BgrDeferInvalid(page, data, control);
    return;
  }
  // The bar only displays the value: spin steps start from the number in the graph, not from the
  // bar's position.
  SetScrollPos(GetDlgItem(page, spin_of(control)), SB_CTL, value, TRUE);
  BgrRepaintPreview(page, data);
}

void scrolled(HWND page, BgrPageData* data, HWND bar, int32_t code, int32_t thumb) {
  const int32_t control = GetDlgCtrlID(bar);
  const int32_t value = BgrGeneralScroll(data->workingCopy, control, code, thumb);
  if (value < 0) return;
  SetScrollPos(bar, SB_CTL, value, TRUE);
  // The angle and perspective bars have no number field, so they map to 0 and the text update is
  // skipped.
  const int32_t field = control == kOverlapSpin ? kOverlap : control == kGapSpin ? kGap : control == kDepthSpin ? kDepth : 0;
  if (field) {
    data->refreshing = 1;
    SetDlgItemInt(page, field, (UINT)value, FALSE);
    data->refreshing = 0;
  }
  BgrRepaintPreview(page, data);
}

// Every field checked in the page's order: 0, or the first refused control.
int32_t check(HWND page, BgrPageData* data) {
  // Reads the controls themselves whether or not they were modified, so a field that still holds
  // the focus is included. Settings accepted before a refusal remain in the working copy.
  BgrGraph* graph = data->workingCopy;
  char text[256];
  BgrSelectedText(page, kSeriesSort, text, sizeof text);
  const int32_t series = BgrSettingCode(BGR_NAMES_SORTORDER, text);
  // 99 is treated as a text that names no sort order. Both orders are resolved before either is
  // set, so a bad category entry leaves the series order untouched too.
  if (series == 99) return kSeriesSort;
  BgrSelectedText(page, kCategorySort, text, sizeof text);
  const int32_t category = BgrSettingCode(BGR_NAMES_SORTORDER, text);
  if (category == 99) return kCategorySort;
  BGR_SetSeriesSort(graph, series);
  BGR_SetCategorySort(graph, category);
  BgrSelectedText(page, kLegend, text, sizeof text);
  if (BGR_SetLegend(graph, BgrSettingCode(BGR_NAMES_LEGEND, text)) < 0) return kLegend;
  GetDlgItemTextA(page, kGap, text, sizeof text);
  if (BgrGeneralField(graph, kGap, text) < 0) return kGap;
  // The same two types for which BgrGeneralEnablingOf enables the overlap field; for other types
  // its text is not read and cannot hold the page back.
  if (graph->type == 1 || graph->type == 6) {
    GetDlgItemTextA(page, kOverlap, text, sizeof text);
    if (BgrGeneralField(graph, kOverlap, text) < 0) return kOverlap;
  }
  GetDlgItemTextA(page, kTitle, text, sizeof text);
  if (BGR_SetTitle(graph, text) < 0) return kTitle;
  return 0;
}

void apply(BgrPageData* data) { BgrGeneralApply(data->workingCopy, data->request->graph); }

// Positional: refresh, check, apply, in the member order of BgrPageSteps.
const BgrPageSteps kSteps = {refresh_enabling, check, apply};

// BgrPageDestroy comes last because it frees the block that holds the icon and image list handles.
void destroy(HWND page) {
  GeneralData* data = general_of(page);
  if (!data) return;
  for (HICON& icon : data->icons)
    if (icon) DestroyIcon(icon);
  KVImageList_Destroy(data->images);
  BgrPageDestroy(page);
}

}  // namespace

INT_PTR KVAPI KVBGraphDefDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  // FALSE tells the dialog manager to leave the focus where init put it.
  if (message == WM_INITDIALOG) return init(page, (const PROPSHEETPAGEA*)lparam) ? FALSE : TRUE;
  BgrPageData* data = BgrPageDataOf(page);
  // Messages can arrive before WM_INITDIALOG has made the page data, and after a failed start
  // there is none.
  if (!data) return FALSE;
  if (BgrPageCommonMessage(page, message, wparam, lparam, kBgrPageHelp[0])) return TRUE;
  switch (message) {
    case WM_NOTIFY: {
      const NMHDR* header = (const NMHDR*)lparam;
      if (header->idFrom == (UINT)kGallery && header->code == (UINT)LVN_ITEMCHANGED) {
        if (!data->refreshing) gallery_changed(page, data, (const NMLISTVIEW*)lparam);
        return TRUE;
      }
      INT_PTR answer = FALSE;
      return BgrSheetNotified(page, data, message, lparam, kSteps, &answer) ? answer : FALSE;
    }
    case WM_COMMAND: {
      const int32_t control = LOWORD(wparam);
      const UINT code = HIWORD(wparam);
      if (data->refreshing) return FALSE;
      if (code == CBN_SELCHANGE && (control == kLegend || control == kSeriesSort || control == kCategorySort))
        list_changed(page, data, control);
      else if (code == EN_KILLFOCUS && (control == kTitle || control == kOverlap || control == kGap || control == kDepth))
        field_left(page, data, control);
      return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The thumb position is a signed 16-bit value: -30 on an angle bar arrives as 65506 and
      // becomes -30 again through the cast.
      scrolled(page, data, (HWND)lparam, LOWORD(wparam), (int16_t)HIWORD(wparam));
      return TRUE;
    case WM_DESTROY: destroy(page); return TRUE;
  }
  return FALSE;
}
