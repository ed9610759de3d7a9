// What the graph settings pages share inside the module: the page block
// the builder hands out, each page's window data, the help call and the
// deferred invalid-input message.
#pragma once

#include <stdint.h>

#include "bgrpages.h"
#include "graph/api/bgrbase.h"
#include "kvstg.h"
#include "windows.h"

struct BgrGraph;

// The command a page posts itself to report a refused field (word
// parameter: the field's control id).
constexpr UINT kBgrReportInvalid = 1550;

// The help contexts of the pages and their title strings (4000 + index).
constexpr uint32_t kBgrPageHelp[BGR_PAGE_COUNT] = {171, 174, 174, 174, 312};
constexpr UINT kBgrPageTitles = 4000;

// Held by the request record between the builder and its release, in the
// edited graph's pool.
struct BgrPageBlock {
  BgrGraph* workingCopy;
  PROPSHEETPAGEA pages[BGR_PAGE_COUNT];
  BgrString* titles[BGR_PAGE_COUNT];
  // Per page: the request, the page index (the text page: its start value
  // 4-12), the working copy.
  uint32_t parameters[BGR_PAGE_COUNT][3];
};

// A page window's data (window long 8), zero-filled in the edited graph's
// pool while the page lives.
struct BgrPageData {
  BgrPageRequest* request;
  BgrGraph* workingCopy;
  WNDPROC previewProc;
  int32_t previewId;
  uint32_t pending;  // an invalid-input message is on its way
  uint32_t refreshing;  // the page is setting its own controls: no change notice
};

// The sheet's start page of a request (-1 for another kind) and the text
// page's start value (4-12, or the page index).
int32_t BgrStartPage(const BgrPageRequest* request, uint32_t* startValue);

// The help of the page's context through the help library: its answer, 0
// when the library or its entry is missing (the library's absence is told
// in a box).
int32_t BgrPageHelp(const BgrPageRequest* request, uint32_t helpContext);

// The invalid-input text of a field (its current text, and the field's own
// advice after two line feeds where it has one) into buffer.
void BgrInvalidInputText(HWND page, int32_t control, char* buffer, int32_t size);
// A refused field: posts the report unless one is pending.
void BgrDeferInvalid(HWND page, BgrPageData* data, int32_t control);
// The report itself: the box, the focus back into the field, nothing pending.
void BgrReportInvalid(HWND page, BgrPageData* data, int32_t control);

// A page's start (the dialog's initialisation with its page description):
// the page data (size bytes, a page's own record that begins with the
// common one) allocated zero-filled and kept in the window's user slot, or
// null when the page has no working copy or no data could be made (the
// dialog is ended with -1).
BgrPageData* BgrPageInit(HWND page, const PROPSHEETPAGEA* description, uint32_t size);
// The page index or text page start value of the description's parameter.
uint32_t BgrPageParameter(const PROPSHEETPAGEA* description);
// The page data of a page, or null.
BgrPageData* BgrPageDataOf(HWND page);
// A page's end: the preview's own procedure back, the data freed.
void BgrPageDestroy(HWND page);
// After a page applied its settings: the request says so, the applied
// callback hears it and the sheet takes the page as unchanged.
void BgrPageApplied(HWND page, BgrPageData* data);
// What every page answers alike: the deferred report (command 1550) and
// the sheet's help notification. True when the message was one of them.
bool BgrPageCommonMessage(HWND page, UINT message, WPARAM wparam, LPARAM lparam, uint32_t helpContext);
// Puts a preview procedure (GraphWindowProc, the text sample's) on a
// page's control, keeping the control's own.
void BgrSubclassPreview(HWND page, BgrPageData* data, int32_t control, WNDPROC procedure);
// After an accepted change: the sheet hears that the page changed (Apply
// enabled), unless the page is refreshing its own controls.
void BgrPageChanged(HWND page, const BgrPageData* data);
// The preview control repainted at once (invalidated without erasing,
// page and control updated) and the change told to the sheet.
void BgrRepaintPreview(HWND page, BgrPageData* data);
// A field's text after an edit (the modified flag cleared): true with the
// text in buffer; false when the field was not modified.
bool BgrTakeEditedText(HWND page, int32_t control, char* buffer, int32_t size);
// A page's answer to a sheet notification (the dialog's message result).
INT_PTR BgrPageAnswer(HWND page, LRESULT answer);
// What a page does on the sheet's notifications: refresh on activation;
// check its fields (0, or the first refused control) when it loses the
// activation and on Apply; copy its settings into the edited graph on Apply.
struct BgrPageSteps {
  void (*refresh)(HWND page, BgrPageData* data);
  int32_t (*check)(HWND page, BgrPageData* data);
  void (*apply)(BgrPageData* data);
};
// A sheet notification of a WM_NOTIFY answered by the steps: true with the
// dialog's answer; false for any other message. A refused field is
// reported by the deferred message and keeps the page; an applied page
// tells the request, its callback and the sheet.
bool BgrSheetNotified(HWND page, BgrPageData* data, UINT message, LPARAM lparam, const BgrPageSteps& steps,
                      INT_PTR* answer);
// Selects the list entry of the text (combo boxes and list boxes alike):
// its index, or -1 (the selection kept) when the list does not hold it.
int32_t BgrSelectText(HWND page, int32_t control, const char* text);
// The text of a list's selected entry (empty when none) into buffer.
void BgrSelectedText(HWND page, int32_t control, char* buffer, int32_t size);
// The item data of a combo box's selected entry, 0 when none is selected.
uint32_t BgrSelectedData(HWND page, int32_t control);


// The general page's gallery: the graph type of an item (88 for an item
// outside the 17) and the item of a type (-1 for an unknown type).
int32_t BgrGalleryType(int32_t item);
int32_t BgrGalleryItem(uint32_t type);

// Which of the general page's controls and the axis pages a graph enables.
struct BgrGeneralEnabling {
  bool legend;          // the legend list and its label
  bool gap, overlap;    // the bar spacing fields
  bool view3D;          // rotation, elevation, perspective and depth
  bool seriesAxisPage;  // the page after the general page
  bool otherAxisPages;  // the category- and value-axis pages
};
BgrGeneralEnabling BgrGeneralEnablingOf(const BgrGraph* graph);

// Apply of the general page: the type (without test data), bar spacing,
// legend, title and the attributes of its texts, sorts, the 3D view and
// the three axes' settings from the working copy into the edited graph,
// which is marked dirty. Points, series and categories are not copied.
void BgrGeneralApply(BgrGraph* workingCopy, BgrGraph* edited);

// Where the text page's sample draws its text in a box of width × height
// for an alignment code (0 left, 1 centre, 2 right; anything else reads as
// centre), an escapement and a font height: the reference point and the
// alignment whose text-alignment flags the text takes.
struct BgrSamplePlace {
  int32_t x, y;
  int32_t flagsOf;
};
BgrSamplePlace BgrTextSamplePlace(int32_t alignment, int32_t escapement, int32_t width, int32_t height,
                                  int32_t fontHeight);
// The sample's background: the colour word of the background list's entry
// resolved, light grey for a transparent one.
uint32_t BgrTextSampleBackground(uint32_t colour);

// The general page's scroll bars and spins (control id, scroll code, thumb
// position) applied to the working copy: the bar's new position or the
// value its field shows, or -1 when the code is ignored or the value
// refused (the graph unchanged).
int32_t BgrGeneralScroll(BgrGraph* graph, int32_t control, int32_t code, int32_t thumb);

// The axis page's line lists: the item data (0 none, 1-5) of a stored line
// style (0-4; anything else none) and the style a chosen item data stores
// (1-5 give 0-4, anything else 5).
uint32_t BgrLineItemOfStyle(uint32_t style);
uint32_t BgrLineStyleOfItem(uint32_t item);

// Which parts of an axis page (axis 0 series, 1 category, 2 values) a
// graph enables.
struct BgrAxisEnabling {
  bool usable;     // the page at all: not for pies nor a 2D graph's series axis
  bool bounds;     // scale bounds and round-to (value axis, a scatter's category axis)
  bool dataType;   // the data type list
  bool scaleParts; // auto scale, scale and value type, divisions, minor tics
                   // and grid, origin line
  bool dropLines;  // category and value axes of area, line and scatter graphs
  bool view3D;     // frame and shaded back edge
};
BgrAxisEnabling BgrAxisEnablingOf(const BgrGraph* graph, int32_t axis);

// The text page's first element: the element of the page's start value
// (4-12; the page index otherwise gives the title), the title when the
// graph's list does not offer it.
int32_t BgrTextPageElement(uint32_t startValue, uint32_t graphType);
// Whether the text element list of a graph type offers the element.
bool BgrTextElementOffered(int32_t element, uint32_t graphType);
// The font style code (0 standard, 1 italic, 2 bold, 3 bold italic) of a
// weight and italic flag, and the weight and italic flag of a style code.
int32_t BgrFontStyleOf(int32_t weight, bool italic);
void BgrFontOfStyle(int32_t style, int32_t* weight, bool* italic);
// Font heights and point sizes at the device's vertical resolution: the
// points of a height (the height itself at resolution 0) and the height
// of a point size.
int32_t BgrPointsOfHeight(int32_t height, int32_t pixelsPerInch);
int32_t BgrHeightOfPoints(int32_t points, int32_t pixelsPerInch);

// A field read as an unsigned number (spaces around the digits allowed):
// true with the value, false for anything else or a value above limit.
bool BgrReadUnsigned(const char* text, uint32_t limit, uint32_t* value);
// A typed overlap (1527), gap (1528) or depth (1619) given to the working
// copy: the value the field's spin takes, or -1 when it is refused (no
// number, or a value its setter does not take as it is); a refused value
// leaves the graph as it was.
int32_t BgrGeneralField(BgrGraph* graph, int32_t control, const char* text);

// The Modify command that titles the expression dialog after the page's
// window text: the text quoted for a value between single quotes (the
// syntax reader's tilde escapes), in the pool; null without memory.
char* BgrExpressionTitleCommand(KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, const char* title);
// The text page's sample control's window procedure: the current
// element's value painted as the page's controls set it.
LRESULT KVAPI BGR_TextSampleWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
