// The axis page's dialog (pages 1 to 3, the series, category and value
// axes): label, data type, scale, divisions, tics, grid and axis lines of
// one axis of the working copy; Apply copies that axis's settings into the
// edited graph.
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "bgrtextnames.h"
#include "dialogs_local.h"
#include "graph/api/bgraxisexports.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrnamelists.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtypes.h"
#include "kvrzentries.h"
#include "shwinui.h"

namespace {

constexpr int32_t kLabel = 1710, kAutoScale = 1712, kDataType = 1796, kRoundTo = 1717, kUnit = 1795,
                  kMinimum = 1716, kMaximum = 1715, kScaleType = 1713, kValueType = 1714, kMajorDivs = 1721,
                  kMajorTic = 1722, kMajorGrid = 1724, kDropLines = 1723, kLabelEvery = 1797, kMinorDivs = 1731,
                  kMinorTic = 1732, kMinorGrid = 1734, kShadeBackEdge = 1745, kPrimary = 1741, kSecondary = 1742,
                  kOrigin = 1744, kFrame = 1743;
constexpr int32_t kSavedSize = 65;  // 64 characters and the terminator

// State of one axis page, reached from the window through axis_of. The handlers write accepted
// entries straight into the working copy, so this record holds little besides the axis number, the
// data type last shown and the bounds put aside during automatic scaling.
struct AxisData {
  // Must stay the first member: BgrPageInit hands out the whole record as a BgrPageData, and the
  // page steps cast that pointer back to AxisData.
  BgrPageData common;
  int32_t axis;
  uint32_t allowDataTypeChange;
  uint32_t dataType;
  char savedMinimum[kSavedSize], savedMaximum[kSavedSize];
};

// The line lists and the axis field each stores.
struct LineList {
  int32_t control;
  // A pointer to member, so that one loop can read or write whichever axis field belongs to a
  // list.
  uint32_t BgrAxis::*field;
};
// The table drives all handling of these owner-drawn lists: init fills them from it, list_changed
// stores through it, and is_line_list uses it to route measure and draw messages. Enabling is
// separate and stays in refresh_enabling.
const LineList kLines[] = {{kMajorGrid, &BgrAxis::majorGridLine}, {kMinorGrid, &BgrAxis::minorGridLine},
                           {kDropLines, &BgrAxis::dropLines},     {kPrimary, &BgrAxis::primaryLine},
                           {kSecondary, &BgrAxis::secondaryLine}, {kOrigin, &BgrAxis::originLine},
                           {kFrame, &BgrAxis::frame}};

AxisData* axis_of(HWND page) { return (AxisData*)BgrPageDataOf(page); }
BgrAxis* axis_in(const AxisData* data) { return data->common.workingCopy->Axis(data->axis); }
// Decides how axis 1 is treated: only in this family does it get bounds and a unit; in the others
// unit_and_bounds blanks and disables them.
bool is_scatter(const AxisData* data) { return BgrGraphTypeFamily(data->common.workingCopy->type) == BGR_FAMILY_SCATTER; }

// A code outside the table has no name and is looked up as an empty text.
void select_code(HWND page, int32_t control, int32_t table, int32_t code) {
  const char* name = BgrSettingName(table, code);
  BgrSelectText(page, control, name ? name : "");
}

void show_bounds(HWND page, const AxisData* data) {
  char text[128];
  BgrGraph* graph = data->common.workingCopy;
  // One buffer serves both bounds, so each text must reach its field before the next call
  // overwrites it. A bound the graph cannot give as text shows as an empty field.
  SetDlgItemTextA(page, kMaximum, BGR_GetAxisMaxValString(graph, data->axis, text, sizeof text) ? text : "");
  SetDlgItemTextA(page, kMinimum, BGR_GetAxisMinValString(graph, data->axis, text, sizeof text) ? text : "");
}

// The unit list of the axis' data type and its bounds.
void unit_and_bounds(HWND page, AxisData* data) {
  BgrGraph* graph = data->common.workingCopy;
  // Filled by data->dataType, which the callers must therefore bring up to date before calling.
  BgrFillRoundToUnitList(page, kUnit, data->dataType);
  if (data->axis == 1 && !is_scatter(data)) {
    SetDlgItemTextA(page, kMaximum, "");
    SetDlgItemTextA(page, kMinimum, "");
    EnableWindow(GetDlgItem(page, kUnit), FALSE);
    return;
  }
  show_bounds(page, data);
  uint32_t unit = 0;
  BGR_GetAxisRoundToUnit(graph, data->axis, &unit);
  const char* name = BgrSettingName(BGR_NAMES_ROUNDTOUNIT, (int32_t)unit);
  // If the graph's unit cannot be selected, for instance because the list for the new data type
  // lacks it, the unit the list does show is written back to the graph, which keeps page and
  // working copy in agreement.
  if (BgrSelectText(page, kUnit, name ? name : "") < 0) {
    char current[64];
    BgrSelectedText(page, kUnit, current, sizeof current);
    BGR_SetAxisRoundToUnit(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_ROUNDTOUNIT, current));
  }
}

void enable(HWND page, std::initializer_list<int32_t> controls, bool on) {
  for (int32_t control : controls) EnableWindow(GetDlgItem(page, control), on);
}

// Brings the controls in line with the working copy. It works from coarse to fine: all child
// windows first get the axis's overall state, then single controls are corrected, so the order of
// the calls matters. For an unusable axis the first pass is all that happens.
void refresh_enabling(HWND page, AxisData* data) {
  BgrGraph* graph = data->common.workingCopy;
  const BgrAxisEnabling e = BgrAxisEnablingOf(graph, data->axis);
  // While this is set, WM_COMMAND turns away the notifications that the page's own writes to its
  // controls raise, so they are not taken for user input.
  data->common.refreshing = 1;
  EnumChildWindows(page, BGR_EnableChildWindowProc, e.usable);
  if (e.usable) {
    // All four go off first; the branches below turn on one pair at most, round-to and unit for
    // automatic scaling or minimum and maximum for fixed bounds. An axis without bounds keeps all
    // four off.
    enable(page, {kRoundTo, kUnit, kMinimum, kMaximum}, false);
    if (e.bounds) {
      if (BGR_GetAxisAutoScale(graph, data->axis)) {
        enable(page, {kRoundTo, kUnit}, true);
        // The typed bounds are kept for a later switch back to fixed bounds.
        char minimum[kSavedSize] = {}, maximum[kSavedSize] = {};
        GetDlgItemTextA(page, kMinimum, minimum, kSavedSize);
        GetDlgItemTextA(page, kMaximum, maximum, kSavedSize);
        // A repeated refresh under automatic scaling finds both fields already emptied; without
        // this test it would overwrite the kept bounds with empty texts.
        if (minimum[0] || maximum[0]) {
          // Fits without a length check, as GetDlgItemTextA cut both texts to kSavedSize including
          // the terminator.
          strcpy(data->savedMinimum, minimum);
          strcpy(data->savedMaximum, maximum);
        }
        SetDlgItemTextA(page, kMinimum, "");
        SetDlgItemTextA(page, kMaximum, "");
      } else {
        // Kept bounds return only as a pair that the graph accepts. If one is empty or the graph
        // refuses them, the fields show the graph's own bounds instead.
        if (data->savedMinimum[0] && data->savedMaximum[0] &&
            BGR_SetAxisMinMaxValString(graph, data->axis, data->savedMinimum, data->savedMaximum) == 0) {
          SetDlgItemTextA(page, kMinimum, data->savedMinimum);
          SetDlgItemTextA(page, kMaximum, data->savedMaximum);
        } else {
          show_bounds(page, data);
        }
        enable(page, {kMinimum, kMaximum}, true);
      }
    }
    EnableWindow(GetDlgItem(page, kDataType), e.dataType);
    // Axis 2 has its divisions and minor marks on whatever scaleParts says; for the other axes
    // scaleParts decides, and also covers auto scale, scale type and origin.
    if (data->axis == 2)
      enable(page, {kMajorDivs, kMinorDivs, kMinorTic, kMinorGrid}, true);
    else
      enable(page, {kAutoScale, kScaleType, kMajorDivs, kMinorDivs, kMinorTic, kMinorGrid, kOrigin}, e.scaleParts);
    EnableWindow(GetDlgItem(page, kValueType), FALSE);
    EnableWindow(GetDlgItem(page, kDropLines), e.dropLines);
    enable(page, {kFrame, kShadeBackEdge}, e.view3D);
  }
  data->common.refreshing = 0;
}

// Fills the page from the working copy, with refreshing set from before the first control is
// written. It does not clear the flag itself; the closing refresh_enabling does. False means that
// no page record could be had.
bool init(HWND page, const PROPSHEETPAGEA* description) {
  auto* data = (AxisData*)BgrPageInit(page, description, sizeof(AxisData));
  if (!data) return false;
  BgrGraph* graph = data->common.workingCopy;
  const uint32_t index = BgrPageParameter(description);
  // Page numbers 1 to 3 become axes 0 to 2, so page 2 edits axis 1; any other number falls back to
  // axis 2.
  data->axis = index >= 1 && index <= 3 ? (int32_t)index - 1 : 2;
  data->allowDataTypeChange = graph->allowDataTypeChange;
  data->common.refreshing = 1;
  BgrAxis* axis = axis_in(data);
  data->dataType = axis->scale.dataType;
  const char* label = BGR_GetAxisLabel(graph, data->axis);
  SetDlgItemTextA(page, kLabel, label ? label : "");
  BgrFillDataTypeList(page, kDataType, data->axis == 0 || (data->axis == 1 && !is_scatter(data)));
  select_code(page, kDataType, BGR_NAMES_DATATYPE, (int32_t)data->dataType);
  EnableWindow(GetDlgItem(page, kDataType), data->allowDataTypeChange && data->axis != 0);
  unit_and_bounds(page, data);
  if (BgrFillScaleTypeList(page, kScaleType, graph->type) == 0) EnableWindow(GetDlgItem(page, kScaleType), FALSE);
  select_code(page, kScaleType, BGR_NAMES_SCALETYPE, (int32_t)axis->scale.scaleType);
  BgrFillValueTypeList(page, kValueType, graph->type);
  EnableWindow(GetDlgItem(page, kValueType), FALSE);
  select_code(page, kValueType, BGR_NAMES_VALUETYPE, (int32_t)axis->valueType);
  BgrFillTicKindList(page, kMajorTic);
  BgrFillTicKindList(page, kMinorTic);
  select_code(page, kMajorTic, BGR_NAMES_TICKIND, (int32_t)axis->majorTic);
  select_code(page, kMinorTic, BGR_NAMES_TICKIND, (int32_t)axis->minorTic);
  for (const LineList& line : kLines)
    shInitLineCombo(GetDlgItem(page, line.control), (int)BgrLineItemOfStyle(axis->*line.field), 1, 0);
  char text[128];
  SetDlgItemTextA(page, kRoundTo, BgrFormatGeneral(*axis, text, sizeof text, axis->scale.roundTo) ? text : "");
  SetDlgItemInt(page, kMajorDivs, (uint16_t)axis->scale.majorDivisions, FALSE);
  SetDlgItemInt(page, kMinorDivs, (uint16_t)axis->scale.minorDivisions, FALSE);
  SetDlgItemInt(page, kLabelEvery, axis->labelEveryN, FALSE);
  CheckDlgButton(page, kAutoScale, axis->scale.autoScale ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, kShadeBackEdge, axis->shadeBackEdge ? BST_CHECKED : BST_UNCHECKED);
  // Has to follow the filling of the bounds: under automatic scaling it picks up the texts just
  // shown as the kept bounds before emptying the fields, so a later switch to fixed bounds can
  // offer them.
  refresh_enabling(page, data);
  return true;
}

// A bound typed alone goes to the axis with the other bound as it stands.
int32_t set_bound(BgrGraph* graph, int32_t axis, bool minimum, const char* text) {
  // The graph takes bounds only as a pair, minimum first. With bounds 0 and 100, typing 5 as the
  // minimum sends "5" and "100"; typing 50 as the maximum sends "0" and "50".
  char other[128];
  if (!(minimum ? BGR_GetAxisMaxValString(graph, axis, other, sizeof other)
                : BGR_GetAxisMinValString(graph, axis, other, sizeof other)))
    return -1;
  return minimum ? BGR_SetAxisMinMaxValString(graph, axis, text, other)
                 : BGR_SetAxisMinMaxValString(graph, axis, other, text);
}

// The round-to step of a text: a number, spaces around it allowed; an
// empty field is no step (0).
bool set_round_to(BgrGraph* graph, int32_t axis, const char* text) {
  while (*text == ' ') text++;
  if (!*text) return BGR_SetAxisRoundTo(graph, axis, 0) >= 0;
  char* end = nullptr;
  const double value = strtod(text, &end);
  // No number was read, as with "abc". Text after a number is caught below: " 2.5 " gives 2.5,
  // while "2.5x" stops at the x and is refused.
  if (end == text) return false;
  while (*end == ' ') end++;
  return *end == 0 && BGR_SetAxisRoundTo(graph, axis, value) >= 0;
}

// A division or label-interval field: unsigned, at most 16 bits.
bool set_count(BgrGraph* graph, int32_t axis, int32_t control, const char* text) {
  // A control other than the two division fields is taken for the label interval, so callers must
  // pass only these three.
  uint32_t value = 0;
  if (!BgrReadUnsigned(text, 65535, &value)) return false;
  // Values above 32767 pass through the signed parameter as negative numbers: 40000 goes in as
  // -25536, and the uint16_t cast in init turns that back into 40000.
  if (control == kMajorDivs) BGR_SetAxisMajorDivs(graph, axis, (int16_t)(uint16_t)value);
  else if (control == kMinorDivs) BGR_SetAxisMinorDivs(graph, axis, (int16_t)(uint16_t)value);
  else BGR_SetAxisLabelEveryN(graph, axis, (uint16_t)value);
  return true;
}

// Stores an edited field in the working copy once the focus leaves it. A refused text is handed to
// BgrDeferInvalid and does not mark the page as changed.
void field_left(HWND page, AxisData* data, int32_t control) {
  char text[256];
  if (!BgrTakeEditedText(page, control, text, sizeof text)) return;
  BgrGraph* graph = data->common.workingCopy;
  bool accepted = false;
  if (control == kMinimum || control == kMaximum) accepted = set_bound(graph, data->axis, control == kMinimum, text) == 0;
  else if (control == kRoundTo) accepted = set_round_to(graph, data->axis, text);
  else accepted = set_count(graph, data->axis, control, text);
  if (!accepted) BgrDeferInvalid(page, &data->common, control);
  else BgrPageChanged(page, &data->common);
}

// Line lists are settled first, by the style behind the selected item; the remaining lists are
// settled by the selected name, turned into its code.
void list_changed(HWND page, AxisData* data, int32_t control) {
  BgrGraph* graph = data->common.workingCopy;
  for (const LineList& line : kLines) {
    if (line.control != control) continue;
    // The field is written directly and not through a BGR_SetAxis function, hence the explicit
    // MarkDirty.
    axis_in(data)->*line.field = BgrLineStyleOfItem(BgrSelectedData(page, control));
    graph->MarkDirty();
    BgrPageChanged(page, &data->common);
    return;
  }
  char name[128];
  BgrSelectedText(page, control, name, sizeof name);
  int32_t answer = -1;
  switch (control) {
    case kDataType: {
      const uint32_t type = (uint32_t)BgrSettingCode(BGR_NAMES_DATATYPE, name);
      // A name missing from the table gives code 99. On refusal the page keeps its data type, unit
      // list and bounds as they were.
      if (axis_in(data)->SetDataType(type) < 0) return;
      // Set before unit_and_bounds, which chooses the units by it.
      data->dataType = type;
      data->common.refreshing = 1;
      unit_and_bounds(page, data);
      data->common.refreshing = 0;
      answer = 0;
      break;
    }
    case kUnit: answer = BGR_SetAxisRoundToUnit(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_ROUNDTOUNIT, name)); break;
    case kScaleType: answer = BGR_SetAxisScaleType(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_SCALETYPE, name)); break;
    case kValueType: answer = BGR_SetAxisValueType(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_VALUETYPE, name)); break;
    case kMajorTic: answer = BGR_SetAxisMajorTic(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_TICKIND, name)); break;
    case kMinorTic: answer = BGR_SetAxisMinorTic(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_TICKIND, name)); break;
    default: return;
  }
  if (answer >= 0) BgrPageChanged(page, &data->common);
}

// Every field checked in the page's order: 0, or the first refused control.
int32_t check(HWND page, AxisData* data) {
  BgrGraph* graph = data->common.workingCopy;
  char text[256];
  GetDlgItemTextA(page, kLabel, text, sizeof text);
  BGR_SetAxisLabel(graph, data->axis, text);
  // The field is off while the bounds are fixed; its text is then neither checked nor stored.
  if (IsWindowEnabled(GetDlgItem(page, kRoundTo))) {
    GetDlgItemTextA(page, kRoundTo, text, sizeof text);
    if (!set_round_to(graph, data->axis, text)) return kRoundTo;
  }
  BgrSelectedText(page, kUnit, text, sizeof text);
  if (BGR_SetAxisRoundToUnit(graph, data->axis, (uint32_t)BgrSettingCode(BGR_NAMES_ROUNDTOUNIT, text)) < 0) return kUnit;
  // Both bounds go in together, unlike in set_bound, so a range moved from 0-10 to 20-30 is not
  // tested against an old bound. A refused pair is reported at the minimum field, whichever of the
  // two is wrong.
  if (BgrAxisEnablingOf(graph, data->axis).bounds && !BGR_GetAxisAutoScale(graph, data->axis)) {
    char maximum[256];
    GetDlgItemTextA(page, kMinimum, text, sizeof text);
    GetDlgItemTextA(page, kMaximum, maximum, sizeof maximum);
    if (BGR_SetAxisMinMaxValString(graph, data->axis, text, maximum) != 0) return kMinimum;
  }
  for (int32_t control : {kMajorDivs, kMinorDivs, kLabelEvery}) {
    GetDlgItemTextA(page, control, text, sizeof text);
    if (!set_count(graph, data->axis, control, text)) return control;
  }
  return 0;
}

// The steps of the sheet's notifications over the page's own record; a
// page the graph cannot use has nothing to check.
void refresh_page(HWND page, BgrPageData* data) { refresh_enabling(page, (AxisData*)data); }
int32_t check_page(HWND page, BgrPageData* common) {
  auto* data = (AxisData*)common;
  return BgrAxisEnablingOf(common->workingCopy, data->axis).usable ? check(page, data) : 0;
}
void apply(BgrPageData* common) {
  // The settings record carries this one axis across, leaving what other pages changed in the
  // working copy behind. If it cannot be read, the edited graph is not touched.
  BgrAxisSettings settings;
  const int32_t axis = ((AxisData*)common)->axis;
  if (BGR_GetAxisValues(common->workingCopy, axis, &settings) == 0) BGR_SetAxisValues(common->request->graph, axis, &settings);
}

const BgrPageSteps kSteps = {refresh_page, check_page, apply};

void clicked(HWND page, AxisData* data, int32_t control) {
  const uint32_t on = IsDlgButtonChecked(page, control) == BST_CHECKED;
  if (control == kAutoScale) {
    BGR_SetAxisAutoScale(data->common.workingCopy, data->axis, on);
    // The switch swaps which fields can be edited and empties or restores the bounds; shading
    // affects no other control.
    refresh_enabling(page, data);
  } else {
    BGR_SetAxisShadeBackEdge(data->common.workingCopy, data->axis, on);
  }
  BgrPageChanged(page, &data->common);
}

bool is_line_list(int32_t control) {
  for (const LineList& line : kLines)
    if (line.control == control) return true;
  return false;
}

}  // namespace

INT_PTR KVAPI KVBGraphAXDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // The result is not needed here: the null test further down ends the messages of a page
    // without a record.
    init(page, (const PROPSHEETPAGEA*)lparam);
    return TRUE;
  }
  // The owner-drawn line lists are measured before the page has its data.
  if (message == WM_MEASUREITEM) {
    if (!is_line_list((int32_t)wparam)) return FALSE;
    shMeasureLineCombo(page, (MEASUREITEMSTRUCT*)lparam);
    return TRUE;
  }
  AxisData* data = axis_of(page);
  if (!data) return FALSE;
  // The help table is indexed by page number, which is the axis plus 1.
  if (BgrPageCommonMessage(page, message, wparam, lparam, kBgrPageHelp[data->axis + 1])) return TRUE;
  switch (message) {
    case WM_NOTIFY: {
      INT_PTR answer = FALSE;
      return BgrSheetNotified(page, &data->common, message, lparam, kSteps, &answer) ? answer : FALSE;
    }
    case WM_COMMAND: {
      const int32_t control = LOWORD(wparam);
      const UINT code = HIWORD(wparam);
      // The page is writing its own controls; see refresh_enabling and init.
      if (data->common.refreshing) return FALSE;
      if (code == BN_CLICKED && (control == kAutoScale || control == kShadeBackEdge)) {
        clicked(page, data, control);
      } else if (code == EN_KILLFOCUS && (control == kMinimum || control == kMaximum || control == kRoundTo ||
                                          control == kMajorDivs || control == kMinorDivs || control == kLabelEvery)) {
        // Numbers are judged on leaving the field, since half-typed ones such as "-" or "1e" would
        // be refused at each keystroke.
        field_left(page, data, control);
      } else if (code == EN_CHANGE && control == kLabel) {
        // Any text will do as a label, so it can be stored with each change.
        char text[256];
        if (BgrTakeEditedText(page, kLabel, text, sizeof text)) {
          BGR_SetAxisLabel(data->common.workingCopy, data->axis, text);
          BgrPageChanged(page, &data->common);
        }
      } else if (code == CBN_SELCHANGE) {
        list_changed(page, data, control);
      }
      return TRUE;
    }
    case WM_DRAWITEM:
      if (!is_line_list((int32_t)wparam)) return FALSE;
      shDrawLineCombo((const DRAWITEMSTRUCT*)lparam);
      return TRUE;
    case WM_DESTROY: BgrPageDestroy(page); return TRUE;
  }
  return FALSE;
}
