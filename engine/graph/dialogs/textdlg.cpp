// The text page's dialog: one text element of the working copy at a time,
// its font, colours, alignment, rotation, display expression and format,
// with the expression dialog, the format library's list and dialog, and a
// sample; Apply copies every element's display attributes into the edited
// graph.
#include <stdio.h>
#include <string.h>

#include "bgrtextnames.h"
#include "dialogs_local.h"
#include "graph/api/bgrelement.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"
#include "graph/api/bgrnamelists.h"
#include "graph/api/bgrtext.h"
#include "graph/api/bgrtypes.h"
#include "core/api/rzexprdialog.h"
#include "core/api/rztext.h"
#include "kvpropsheetpage.h"
#include "kvrzentries.h"
#include "shfont.h"
#include "shwinui.h"

namespace {

// Control ids of the page's dialog template. kSizeLabel is listed because fill_sizes enables and
// disables it together with kSize.
constexpr int32_t kElements = 1921, kFace = 1923, kStyle = 1924, kSize = 1925, kSizeLabel = 1928, kUnderline = 1929,
                  kAutoSize = 1914, kAlignment = 1912, kRotation = 1913, kTextColour = 1910, kBackColour = 1911,
                  kExpression = 1919, kFormat = 1915, kExpressionButton = 1920, kFormatButton = 1902,
                  kSample = 1916;
// String resource ids read with LoadStringA from bgrModule(): the single alignment entry, the
// refused expression message, and the text and caption of the library error box.
constexpr UINT kAutomatic = 1005, kBadExpression = 1207, kLibraryError = 1014, kLibraryCaption = 1015;
// Loaded at run time for each use and freed afterwards. Without it format_list merely leaves the
// list empty, while format_dialog reports the failure in a message box.
const char kFormatLibrary[] = "kvrzp70j.dll";
// Passed as the section to both library functions; the test library compares it with the first
// tab-separated field of each stored line.
const char kSection[] = "Graph";

// Must match the exported shFormatLoad in calling convention and parameters, since GetProcAddress
// gives an untyped address and the cast is not checked.
typedef int32_t(KVAPI* FormatLoad)(HWND page, uint32_t context, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                                   const char* section, HWND list, int32_t kind);
// The answered string is allocated in the given pool, so the caller frees it there; null means
// that nothing was chosen.
typedef char*(KVAPI* FormatDialog)(HWND sheet, uint32_t context, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub,
                                   const char* section, const char* text, int32_t kind);

// State of one open page. common has to stay the first member: text_of, refresh_page and
// collect_page cast between BgrPageData* and TextData*.
struct TextData {
  BgrPageData common;
  int32_t element;
  BgrDisplayAttributeSettings attributes;  // format and expression: the page's own copies
  char* format;
  char* expression;
  SH_FONT_CHOOSER* fonts;
  int32_t columnKind;  // of the element's column in the anchor, -1 after each element change
};

// Can answer null, so KVBGraphTextDlgProc and destroy test the result before using it.
TextData* text_of(HWND page) { return (TextData*)BgrPageDataOf(page); }

// Copies into the graph's memory, to be released with the same graph's Free. A null text gives an
// empty string of one byte; null is answered only when the allocation fails.
char* own_copy(BgrGraph* graph, const char* text) {
  const size_t n = strlen(text ? text : "") + 1;
  auto* copy = (char*)graph->Allocate(n);
  if (copy) memcpy(copy, text ? text : "", n);
  return copy;
}

// Frees through the working copy, so it must run while that graph still exists. The fields are
// cleared, which makes a second call harmless, but attributes.format and
// attributes.display_expression still hold the old addresses until the caller sets them again.
void release_texts(TextData* data) {
  BgrGraph* graph = data->common.workingCopy;
  if (data->format) graph->Free(data->format);
  if (data->expression) graph->Free(data->expression);
  data->format = data->expression = nullptr;
}

// The new copy is made before the old text is freed, so text may point into the string being
// replaced. Callers must then refresh the matching pointer in attributes.
void replace_text(BgrGraph* graph, char** field, const char* text) {
  char* copy = own_copy(graph, text);
  if (*field) graph->Free(*field);
  *field = copy;
}

// Vertical pixels per inch of the page's screen, used to convert between points and font heights.
// Answers 0 when no device context is available.
int32_t device_resolution(HWND page) {
  HDC dc = GetDC(page);
  const int32_t pixels = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) ReleaseDC(page, dc);
  return pixels;
}

// UpdateWindow paints the sample at once instead of waiting for the message queue. The background
// is not erased first.
void repaint_sample(HWND page) {
  HWND sample = GetDlgItem(page, kSample);
  InvalidateRect(sample, nullptr, FALSE);
  UpdateWindow(sample);
}

// The usual end of a user edit: the sample is redrawn and the page is reported as changed. Filling
// code calls repaint_sample alone, so that it does not report a change.
void changed(HWND page, TextData* data) {
  repaint_sample(page);
  BgrPageChanged(page, &data->common);
}

// The format kind the format library takes for the value kind of a column.
int32_t format_kind(int32_t columnKind) {
  // Column kinds 2 and 10 to 13 share one format kind. Kind 0, which column_kind answers when
  // there is no column or anchor, falls through to 80.
  switch (columnKind) {
    case 2: case 10: case 11: case 12: case 13: return 81;
    case 3: return 84;
    case 4: return 82;
    case 5: return 83;
  }
  return 80;
}

// The graph value kind (1 text to 5 time) a format is checked against.
uint32_t value_kind(int32_t columnKind) {
  // Goes through format_kind so that both groupings stay in step. Column kind 11, for example,
  // becomes format kind 81 and then value kind 2; an unlisted kind becomes 80 and then 1.
  switch (format_kind(columnKind)) {
    case 81: return 2;
    case 84: return 3;
    case 82: return 4;
    case 83: return 5;
  }
  return 1;
}

// Asks the expression anchor for the type of the column computed for the element. An anchor that
// was obtained is released before returning; without an anchor, or with a column number of 0 or
// less, the answer is 0.
int32_t column_kind(TextData* data) {
  BgrGraph* graph = data->common.workingCopy;
  HWND anchor = nullptr;
  if (BGR_GetExpressionAnchor(graph, &anchor) != 0 || !anchor) return 0;
  const int32_t column = BGR_GetExpressionComputeColumnNumber(graph, (int16_t)data->element);
  const int32_t kind = column > 0 ? rzGetColumnType(anchor, (int16_t)column) : 0;
  BGR_ReleaseExpressionAnchor(graph);
  return kind;
}

// Puts the text into the working copy straight away so the sample shows it. The page's own
// data->format stays as it was until collect accepts the control's text.
void set_format(HWND page, TextData* data, const char* text) {
  data->common.workingCopy->SetFormat(data->element, text);
  repaint_sample(page);
}

// The stored formats of the element's kind from the format library; the
// kept text selected, or the general format of the kind when the list does
// not hold it.
void format_list(HWND page, TextData* data) {
  const int32_t kind = column_kind(data);
  // Runs on every edit of the expression, so the list is reloaded only when the kind differs.
  // Setting columnKind to -1 beforehand forces a reload.
  if (kind == data->columnKind) return;
  data->columnKind = kind;
  char kept[1024] = {};
  // Read before CB_RESETCONTENT, which empties the combo box's edit field as well as its list.
  GetDlgItemTextA(page, kFormat, kept, sizeof kept);
  HWND list = GetDlgItem(page, kFormat);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  if (HMODULE library = LoadLibraryA(kFormatLibrary)) {
    if (auto load = reinterpret_cast<FormatLoad>(reinterpret_cast<void*>(GetProcAddress(library, "shFormatLoad")))) {
      BgrGraph* graph = data->common.workingCopy;
      // The library adds the entries to the combo box itself. Its count is not needed, because the
      // selection below shows whether the kept text is among them.
      load(page, data->common.request->context, graph->pool, graph->subPool, kSection, list, format_kind(kind));
    }
    FreeLibrary(library);
  }
  // A negative answer means the list lacks the text. A custom format on a column of kind 5 is thus
  // replaced by [TIME], since format_kind(5) is 83; on the other kinds it becomes [General].
  if (BgrSelectText(page, kFormat, kept) < 0) {
    snprintf(kept, sizeof kept, "%s", format_kind(kind) == 83 ? "[TIME]" : "[General]");
    SetDlgItemTextA(page, kFormat, kept);
  }
  set_format(page, data, kept);
}

// Elements 1 to 4 get the full alignment list with the current one selected. From 5 on the list
// holds one automatic entry and is disabled, which also makes collect leave the stored alignment
// alone.
void fill_alignment(HWND page, TextData* data) {
  const bool automatic = data->element >= 5;
  HWND list = GetDlgItem(page, kAlignment);
  if (automatic) {
    char text[64] = {};
    LoadStringA(bgrModule(), kAutomatic, text, sizeof text);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
    SendMessageA(list, CB_SETCURSEL, 0, 0);
  } else {
    BgrFillAlignmentList(page, kAlignment);
    const char* name = BgrAlignmentName((int32_t)data->attributes.alignment);
    BgrSelectText(page, kAlignment, name ? name : "");
  }
  EnableWindow(list, !automatic);
}

// Fills the size list for the chosen face and shows the element's size.
void fill_sizes(HWND page, TextData* data) {
  char face[LF_FACESIZE + 1] = {};
  BgrSelectedText(page, kFace, face, sizeof face);
  // The sizes depend on the face, so the face must already be selected in its list when this
  // function runs.
  shFontLoadPoints(data->fonts, face, GetDlgItem(page, kSize));
  const bool automatic = data->attributes.autosize != 0;
  CheckDlgButton(page, kAutoSize, automatic ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(page, kSize), !automatic);
  EnableWindow(GetDlgItem(page, kSizeLabel), !automatic);
  // The height comes from the working copy's record when there is one, and only otherwise from the
  // page's attributes.
  BgrDisplayAttributes* record = data->common.workingCopy->TextAttributes(data->element);
  const int32_t height = record ? record->fontRecord.lfHeight : data->attributes.font.lfHeight;
  char points[16];
  snprintf(points, sizeof points, "%d", BgrPointsOfHeight(height, device_resolution(page)));
  // Selecting works only for a listed size. Setting the text afterwards shows any other size too.
  BgrSelectText(page, kSize, points);
  SetDlgItemTextA(page, kSize, points);
}

// The page's controls for the current element.
void refresh(HWND page, TextData* data) {
  BgrGraph* graph = data->common.workingCopy;
  // While this is set the dialog procedure drops WM_COMMAND, so filling the controls does not run
  // the edit handlers or mark the page as changed.
  data->common.refreshing = 1;
  BgrFillTextElementList(page, kElements, graph->type);
  const char* name = BgrSettingName(BGR_NAMES_TEXTELEMENT, data->element);
  // The listed elements depend on the graph type. If the current one is not among them, the page
  // falls back to element 1.
  if (BgrSelectText(page, kElements, name ? name : "") < 0) {
    data->element = 1;
    BgrSelectText(page, kElements, BgrSettingName(BGR_NAMES_TEXTELEMENT, 1));
  }
  // The old copies go first, because the next lines overwrite the only pointers to them.
  release_texts(data);
  BGR_GetDisplayAttributes(graph, data->element, &data->attributes);
  // The pointers answered by BGR_GetDisplayAttributes are exchanged for copies the page owns, so
  // that collect can compare and replace them without touching the graph's strings.
  data->format = own_copy(graph, data->attributes.format);
  data->expression = own_copy(graph, data->attributes.display_expression);
  data->attributes.format = data->format;
  data->attributes.display_expression = data->expression;
  const LOGFONTA font = data->attributes.font;  // a copy: the record is packed
  shFontSetCurrent(data->fonts, font.lfFaceName);
  BgrSelectText(page, kFace, font.lfFaceName);
  BgrSelectText(page, kStyle, BgrSettingName(BGR_NAMES_FONTSTYLE, BgrFontStyleOf(font.lfWeight, font.lfItalic != 0)));
  CheckDlgButton(page, kUnderline, font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  shSelectColorCombo(graph->pool, GetDlgItem(page, kTextColour), data->attributes.text_colour);
  shSelectColorCombo(graph->pool, GetDlgItem(page, kBackColour), data->attributes.back_colour);
  fill_sizes(page, data);
  fill_alignment(page, data);
  BgrFillRotationList(page, kRotation);
  BgrSelectText(page, kRotation, BgrRotationName(font.lfEscapement));
  // Elements 1 and 8 cannot be rotated here. collect tests the enabled state and so keeps their
  // stored escapement.
  EnableWindow(GetDlgItem(page, kRotation), data->element != 1 && data->element != 8);
  SetDlgItemTextA(page, kExpression, data->expression ? data->expression : "");
  // Expression and format go into the working copy before the anchor is built and the values are
  // filled; format_list then asks the anchor for the column type.
  graph->SetExpression(data->element, data->expression);
  graph->SetFormat(data->element, data->format);
  graph->BuildAnchor(0);
  graph->FillGraphValues();
  // Must precede format_list, which reads this field as the text to keep.
  SetDlgItemTextA(page, kFormat, data->format ? data->format : "");
  format_list(page, data);
  data->common.refreshing = 0;
  repaint_sample(page);
}

// The expression refused: the box naming it (the caption the syntax reader
// uses for graph texts).
void expression_refused(HWND page, const char* text) {
  char message[256] = {};
  LoadStringA(bgrModule(), kBadExpression, message, sizeof message);
  char box[4096];
  // The result is cut to the box: a message of 200 characters and an expression of 4000 would need
  // 4200, and 4095 are shown.
  snprintf(box, sizeof box, "%s%s", message, text);
  MessageBoxA(page, box, "Graph", MB_OK);
}

// The current element's controls into its display attributes: 0, or the
// control that refused its value.
int32_t collect(HWND page, TextData* data) {
  // Values are gathered in data->attributes and handed to the graph in one call at the end. A
  // refused expression returns before that call, though the page's attributes may already hold
  // some of the new values.
  BgrGraph* graph = data->common.workingCopy;
  BgrDisplayAttributeSettings& a = data->attributes;
  char text[4096];
  // Exactly as large as lfFaceName, so the memcpy below fills the whole field, terminator
  // included. An empty selection keeps the old face.
  char face[LF_FACESIZE] = {};
  BgrSelectedText(page, kFace, face, sizeof face);
  if (face[0]) memcpy(a.font.lfFaceName, face, sizeof face);
  BgrSelectedText(page, kStyle, text, sizeof text);
  // Normal weight, upright, unless BgrFontOfStyle sets something else for the selected style.
  int32_t weight = 400;
  bool italic = false;
  BgrFontOfStyle(BgrSettingCode(BGR_NAMES_FONTSTYLE, text), &weight, &italic);
  a.font.lfWeight = weight;
  a.font.lfItalic = italic;
  const bool automatic = IsDlgButtonChecked(page, kAutoSize) == BST_CHECKED;
  // With automatic size the stored height is kept. It is also kept when the size field does not
  // read as a number up to 32767.
  if (!automatic) {
    uint32_t points = 0;
    GetDlgItemTextA(page, kSize, text, sizeof text);
    if (BgrReadUnsigned(text, 32767, &points)) a.font.lfHeight = BgrHeightOfPoints((int32_t)points, device_resolution(page));
  }
  a.font.lfUnderline = IsDlgButtonChecked(page, kUnderline) == BST_CHECKED;
  GetDlgItemTextA(page, kFormat, text, sizeof text);
  // Only a changed format is checked. One that is not valid for the column's value kind is
  // silently passed over and the earlier format stays, whereas a bad expression stops the page.
  if (strcmp(text, a.format ? a.format : "") != 0) {
    BgrDisplayAttributes* record = graph->TextAttributes(data->element);
    if (record && record->FormatIsValid(text, value_kind(data->columnKind))) {
      replace_text(graph, &data->format, text);
      a.format = data->format;
    }
  }
  GetDlgItemTextA(page, kExpression, text, sizeof text);
  if (strcmp(text, a.display_expression ? a.display_expression : "") != 0) {
    // A negative answer refuses the text, and the control's id goes back so that the caller can
    // report it. An answer of 1 means the text is to be kept as a quoted literal: Sales is stored
    // as "Sales".
    const int32_t answer = graph->SetExpression(data->element, text);
    if (answer < 0) {
      expression_refused(page, text);
      return kExpression;
    }
    if (answer == 1) {
      // Two bytes more than text, for the added quotes; the terminator is already counted in
      // sizeof text.
      char quoted[sizeof text + 2];
      snprintf(quoted, sizeof quoted, "\"%s\"", text);
      replace_text(graph, &data->expression, quoted);
    } else {
      replace_text(graph, &data->expression, text);
    }
    a.display_expression = data->expression;
  }
  a.text_colour = BgrSelectedData(page, kTextColour);
  a.back_colour = BgrSelectedData(page, kBackColour);
  a.autosize = automatic;
  if (IsWindowEnabled(GetDlgItem(page, kAlignment))) {
    BgrSelectedText(page, kAlignment, text, sizeof text);
    const int32_t alignment = BgrAlignmentOfName(text);
    // 99 stands for a name without an alignment code, and the previous alignment is then kept.
    if (alignment != 99) a.alignment = (uint32_t)alignment;
  }
  if (IsWindowEnabled(GetDlgItem(page, kRotation))) {
    BgrSelectedText(page, kRotation, text, sizeof text);
    const int32_t escapement = BgrRotationOfName(text);
    // GDI's compatible mode expects escapement and orientation to be equal, so both are set. A
    // negative answer means the name is no rotation, and both stay unchanged.
    if (escapement >= 0) a.font.lfEscapement = a.font.lfOrientation = escapement;
  }
  BGR_SetDisplayAttributes(graph, data->element, &a);
  return 0;
}

bool init(HWND page, const PROPSHEETPAGEA* description) {
  // Allocates the whole TextData, with the shared page data at its front. The working copy and the
  // request used below come from this call.
  auto* data = (TextData*)BgrPageInit(page, description, sizeof(TextData));
  if (!data) return false;
  BgrGraph* graph = data->common.workingCopy;
  BgrGraph* edited = data->common.request->graph;
  data->element = BgrTextPageElement(BgrPageParameter(description), graph->type);
  data->columnKind = -1;
  // The dialog font's average width and height go to the font chooser. The previous font is
  // selected back before the device context is released.
  TEXTMETRICA metrics = {};
  if (HDC dc = GetDC(page)) {
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageA(page, WM_GETFONT, 0, 0));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(page, dc);
  }
  // The chooser must exist before refresh, which sets its current face and loads sizes through it.
  // It and the colour lists use the edited graph's pool, unlike the page's text copies.
  data->fonts = shFontNew(edited->pool, edited->subPool, metrics.tmAveCharWidth, metrics.tmHeight, 3);
  shFontLoadFaces(data->fonts, GetDlgItem(page, kFace));
  BgrFillFontStyleList(page, kStyle);
  shInitColorCombo(edited->pool, GetDlgItem(page, kTextColour), 0, 0);
  shInitColorCombo(edited->pool, GetDlgItem(page, kBackColour), 0, 1);
  refresh(page, data);
  BgrSubclassPreview(page, &data->common, kSample, BGR_TextSampleWindowProc);
  // Sent last, so that the property sheet treats the freshly filled page as having no changes to
  // apply.
  SendMessageA(GetParent(page), PSM_UNCHANGED, (WPARAM)page, 0);
  return true;
}

void element_chosen(HWND page, TextData* data) {
  char name[128] = {};
  const LRESULT at = SendDlgItemMessageA(page, kElements, LB_GETCURSEL, 0, 0);
  if (at >= 0) SendDlgItemMessageA(page, kElements, LB_GETTEXT, (WPARAM)at, (LPARAM)name);
  const int32_t element = BgrSettingCode(BGR_NAMES_TEXTELEMENT, name);
  // 99 means the name has no element code. Choosing the current element again does nothing, so its
  // unsaved controls are not refilled.
  if (element == 99 || element == data->element) return;
  // The controls still show the old element, so they are collected before data->element changes.
  // On a refusal the list goes back to the old element and the invalid control is reported.
  const int32_t failing = collect(page, data);
  if (failing) {
    BgrSelectText(page, kElements, BgrSettingName(BGR_NAMES_TEXTELEMENT, data->element));
    BgrDeferInvalid(page, &data->common, failing);
    return;
  }
  data->element = element;
  // The new element may use another column, so its format list has to be loaded afresh.
  data->columnKind = -1;
  refresh(page, data);
}

void auto_size_clicked(HWND page, TextData* data) {
  const bool automatic = IsDlgButtonChecked(page, kAutoSize) == BST_CHECKED;
  BgrDisplayAttributes* record = data->common.workingCopy->TextAttributes(data->element);
  // Both places are set: the record serves the working copy, and fill_sizes reads the attributes
  // to enable or disable the size list.
  if (record) record->autoSize = automatic;
  data->attributes.autosize = automatic;
  data->common.refreshing = 1;
  fill_sizes(page, data);
  data->common.refreshing = 0;
  changed(page, data);
}

// A chosen list entry becomes the control's text at once (the sample reads
// the texts); a new face lists its sizes.
void entry_chosen(HWND page, TextData* data, int32_t control) {
  char text[256];
  BgrSelectedText(page, control, text, sizeof text);
  if (control == kFormat) {
    SetDlgItemTextA(page, kFormat, text);
    set_format(page, data, text);
  } else if (control == kFace) {
    shFontSetCurrent(data->fonts, text);
    // Refilling the sizes alters controls; the flag keeps their notifications from being handled
    // as user edits.
    data->common.refreshing = 1;
    fill_sizes(page, data);
    data->common.refreshing = 0;
  }
  changed(page, data);
}

void expression_edited(HWND page, TextData* data) {
  char text[4096] = {};
  GetDlgItemTextA(page, kExpression, text, sizeof text);
  // The answer is ignored here, because a half-typed expression is often not valid yet. collect
  // checks the text again and reports a refusal.
  data->common.workingCopy->SetExpression(data->element, text);
  format_list(page, data);
  changed(page, data);
}

void format_edited(HWND page, TextData* data) {
  char text[1024] = {};
  GetDlgItemTextA(page, kFormat, text, sizeof text);
  set_format(page, data, text);
  // set_format has already repainted the sample, so changed, which would repaint it again, is not
  // used.
  BgrPageChanged(page, &data->common);
}

void expression_dialog(HWND page, TextData* data) {
  BgrGraph* graph = data->common.workingCopy;
  HWND anchor = nullptr;
  // From here on the anchor is held and must be released at the end of the function. Strings
  // answered by the rz calls are freed against it before that.
  if (BGR_GetExpressionAnchor(graph, &anchor) != 0 || !anchor) return;
  char title[256] = {};
  GetWindowTextA(page, title, sizeof title);
  // Passes the page's caption to the anchor. An error text from rzModify is only freed, so a
  // failure here does not keep the dialog from opening.
  if (char* command = BgrExpressionTitleCommand(graph->pool, graph->subPool, title)) {
    if (char* error = rzModify(anchor, command)) rzStgFree(anchor, error);
    graph->Free(command);
  }
  char text[4096] = {};
  GetDlgItemTextA(page, kExpression, text, sizeof text);
  char* edited = text;
  // edited starts out pointing at the local buffer. Only when the dialog has put another string in
  // its place is there a new text to take over and free.
  if (rzExprDialog(anchor, GetParent(page), 0, &edited, 1) == 0 && edited && edited != text) {
    SetDlgItemTextA(page, kExpression, edited);
    graph->SetExpression(data->element, edited);
    rzStgFree(anchor, edited);
    changed(page, data);
  }
  BGR_ReleaseExpressionAnchor(graph);
}

void format_dialog(HWND page, TextData* data) {
  HMODULE library = LoadLibraryA(kFormatLibrary);
  if (!library) {
    char text[256] = {}, caption[128] = {};
    LoadStringA(bgrModule(), kLibraryError, text, sizeof text);
    LoadStringA(bgrModule(), kLibraryCaption, caption, sizeof caption);
    // The library's name is appended within the space left in the 256 byte buffer, with one byte
    // kept for the terminator.
    strncat(text, kFormatLibrary, sizeof text - strlen(text) - 1);
    MessageBoxA(nullptr, text, caption, MB_OK);
    return;
  }
  if (auto run = reinterpret_cast<FormatDialog>(reinterpret_cast<void*>(GetProcAddress(library, "shFormatDlg")))) {
    BgrGraph* graph = data->common.workingCopy;
    char current[1024] = {};
    GetDlgItemTextA(page, kFormat, current, sizeof current);
    // Uses the column kind last stored by format_list, so the dialog offers formats of the same
    // kind as the list.
    if (char* chosen = run(GetParent(page), data->common.request->context, graph->pool, graph->subPool, kSection,
                           current, format_kind(data->columnKind))) {
      SetDlgItemTextA(page, kFormat, chosen);
      set_format(page, data, chosen);
      // The chosen text belongs to the graph's pool and is freed once the control and the working
      // copy have been given it. A cancelled dialog answers null and changes nothing.
      kvstg_fee(graph->pool, chosen);
      BgrPageChanged(page, &data->common);
    }
  }
  FreeLibrary(library);
}

void refresh_page(HWND page, BgrPageData* data) { refresh(page, (TextData*)data); }
int32_t collect_page(HWND page, BgrPageData* data) { return collect(page, (TextData*)data); }
// Apply: every element's display attributes, and the edited graph's own
// anchor discarded (the next layout builds it from the new attributes).
void apply(BgrPageData* data) {
  BgrGraph* edited = data->request->graph;
  // Covers elements 1 to 9, not just the one shown. An element whose attributes cannot be read
  // from the working copy keeps its old ones in the edited graph.
  for (int32_t element = 1; element <= 9; element++) {
    BgrDisplayAttributeSettings attributes;
    if (BGR_GetDisplayAttributes(data->workingCopy, element, &attributes) == 0)
      BGR_SetDisplayAttributes(edited, element, &attributes);
  }
  edited->DestroyOwnedAnchor();
}

// Handed to BgrSheetNotified for WM_NOTIFY, which gets the page's refresh, collect and apply steps
// through this table.
const BgrPageSteps kSteps = {refresh_page, collect_page, apply};

void destroy(HWND page) {
  TextData* data = text_of(page);
  if (!data) return;
  // The texts are freed through the working copy, so this comes before BgrPageDestroy.
  release_texts(data);
  shFontDelete(data->fonts);
  BgrPageDestroy(page);
}

// Decides for both WM_MEASUREITEM and WM_DRAWITEM; a control added here must also be handled in
// draw_item.
bool owner_drawn(int32_t control) { return control == kFace || control == kTextColour || control == kBackColour; }

void draw_item(TextData* data, const DRAWITEMSTRUCT* item) {
  if (item->CtlID == (UINT)kFace) shFontDrawItem(data->fonts, item);
  else shDrawColorCombo(item);
}

// Called only while refreshing is 0. Each control reacts to the one notification that means a user
// change; others are ignored.
void command(HWND page, TextData* data, int32_t control, UINT code) {
  switch (control) {
    case kElements:
      if (code == LBN_SELCHANGE) element_chosen(page, data);
      return;
    case kAutoSize:
      if (code == BN_CLICKED) auto_size_clicked(page, data);
      return;
    case kUnderline:
      if (code == BN_CLICKED) changed(page, data);
      return;
    case kTextColour:
    case kBackColour:
      if (code == CBN_SELCHANGE) changed(page, data);
      return;
    case kAlignment:
    case kRotation:
    case kFace:
    case kStyle:
    case kSize:
    case kFormat:
      if (code == CBN_SELCHANGE) entry_chosen(page, data, control);
      else if (control == kFormat && code == CBN_EDITCHANGE) format_edited(page, data);
      return;
    case kExpression:
      if (code == EN_CHANGE) expression_edited(page, data);
      return;
    case kExpressionButton:
      if (code == BN_CLICKED) expression_dialog(page, data);
      return;
    case kFormatButton:
      if (code == BN_CLICKED) format_dialog(page, data);
      return;
  }
}

}  // namespace

// Builds the command that expression_dialog passes to rzModify: the text of string 1013, the
// quoted title and a closing single quote. The caller frees the result in the same pool; null
// means that quoting or allocation failed.
char* BgrExpressionTitleCommand(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* title) {
  char head[256] = {};
  LoadStringA(bgrModule(), 1013, head, sizeof head);
  char* quoted = rzSyntaxQuote(pool, sub, title);
  if (!quoted) return nullptr;
  // The value stands between single quotes: a single quote of the title is
  // escaped as well (it is never the second byte of a double-byte
  // character).
  size_t quotes = 0;
  for (const char* c = quoted; *c; c++) quotes += *c == '\'';
  // The 2 covers the closing quote and the terminator. A quoted title of It's has 4 characters and
  // 1 quote, so 7 bytes follow the head: It~'s, then the closing quote and the zero.
  const size_t length = strlen(head) + strlen(quoted) + quotes + 2;
  auto* command = (char*)kvstg_alc(pool, (DWORD)length, sub);
  if (command) {
    char* out = command + snprintf(command, length, "%s", head);
    for (const char* c = quoted; *c; c++) {
      // Each single quote gets a tilde before it, the extra byte counted in quotes.
      if (*c == '\'') *out++ = '~';
      *out++ = *c;
    }
    *out++ = '\'';
    *out = 0;
  }
  kvstg_fee(pool, quoted);
  return command;
}

INT_PTR KVAPI KVBGraphTextDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    init(page, (const PROPSHEETPAGEA*)lparam);
    return TRUE;
  }
  // Handled before the page data is looked up, because Windows sends WM_MEASUREITEM for
  // owner-drawn combo boxes before WM_INITDIALOG.
  if (message == WM_MEASUREITEM) {
    if (!owner_drawn((int32_t)wparam)) return FALSE;
    shMeasureColorCombo(page, (MEASUREITEMSTRUCT*)lparam);
    return TRUE;
  }
  TextData* data = text_of(page);
  if (!data) return FALSE;
  // The handling shared by the pages comes first; a message it takes does not reach the switch
  // below.
  if (BgrPageCommonMessage(page, message, wparam, lparam, kBgrPageHelp[4])) return TRUE;
  switch (message) {
    case WM_NOTIFY: {
      INT_PTR answer = FALSE;
      return BgrSheetNotified(page, &data->common, message, lparam, kSteps, &answer) ? answer : FALSE;
    }
    case WM_COMMAND:
      // Notifications caused by the page filling its own controls are dropped here, yet still
      // answered as handled.
      if (!data->common.refreshing) command(page, data, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_DRAWITEM:
      if (!owner_drawn((int32_t)wparam)) return FALSE;
      draw_item(data, (const DRAWITEMSTRUCT*)lparam);
      return TRUE;
    case WM_DESTROY: destroy(page); return TRUE;
  }
  return FALSE;
}
