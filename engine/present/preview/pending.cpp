// Stand-ins for what printing provides to the preview and the print
// dialog, until the printing code lands: the margins in printer pixels, and the print settings the dialog writes
// and the margin drag sets.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/api/rzunits.h"
#include "kvcrt.h"
#include "kvstg.h"
#include "present/api/rzpreview.h"
#include "present/api/rzprint.h"

namespace {

// PENDING: print
bool set_text(RZ_INSTANCE* in, char** slot, const char* value) {
  // The copy is taken before the old string is released, so a failed allocation returns false with
  // the previous setting still in place, and value may even be the slot's current string.
  char* copy = kvstg_strdup(in->pool, value, in->sub);
  if (!copy) return false;
  if (*slot) kvstg_fee(in->pool, *slot);
  *slot = copy;
  return true;
}

// PENDING: print
int16_t clamp_0(int32_t v) { return static_cast<int16_t>(v < 0 ? 0 : v); }

}  // namespace

// PENDING: print
extern "C" void rzPrintMargins(RZ_INSTANCE* in, HDC printer, int32_t vertres, int32_t horzres) {
  // Zeroed before the style test, so an instance with the no-margins style gets four zeros and not
  // the values of an earlier setup.
  in->preview_margin_left = in->preview_margin_top = in->preview_margin_right = in->preview_margin_bottom = 0;
  if (in->style & 0x100) return;
  const RZ_PRINT_SETTINGS& s = in->print;
  int32_t left = s.margin_left ? rzUnitsToPixelsX(in, s.margin_left) : 0;
  int32_t top = rzUnitsToPixelsY(in, s.margin_top);
  // A negative right margin gives the width of the printed area, counted from the left margin.
  // With horzres 2400, left 150 and a width of 1800 pixels, right becomes 2400 - 150 - 1800 = 450.
  // A negative bottom margin gives a height from the top margin in the same way.
  int32_t right = s.margin_right >= 0 ? rzUnitsToPixelsX(in, s.margin_right)
                                      : horzres - left - rzUnitsToPixelsX(in, -s.margin_right);
  int32_t bottom = s.margin_bottom >= 0 ? rzUnitsToPixelsY(in, s.margin_bottom)
                                        : vertres - top - rzUnitsToPixelsY(in, -s.margin_bottom);
  const int32_t off_x = GetDeviceCaps(printer, PHYSICALOFFSETX), off_y = GetDeviceCaps(printer, PHYSICALOFFSETY);
  // The strip the printer can't reach on the far side is what remains of the paper: 2550 wide,
  // less an offset of 75 and 2400 printable, leaves 75.
  const int32_t off_r = GetDeviceCaps(printer, PHYSICALWIDTH) - off_x - horzres;
  const int32_t off_b = GetDeviceCaps(printer, PHYSICALHEIGHT) - off_y - vertres;
  // Settings count from the paper's edge, but the printable area starts at the offset, so the
  // offset comes off. With an offset of 75, a margin of 150 becomes 75 and one of 50 becomes 0.
  left = clamp_0(clamp_0(left) - clamp_0(off_x));
  top = clamp_0(clamp_0(top) - clamp_0(off_y));
  right = clamp_0(clamp_0(right) - clamp_0(off_r));
  bottom = clamp_0(clamp_0(bottom) - clamp_0(off_b));
  // Margins that would leave no printable width are dropped as a pair, also when they fill it
  // exactly; the height is treated likewise.
  if (left + right >= horzres) left = right = 0;
  if (top + bottom >= vertres) top = bottom = 0;
  in->preview_margin_left = static_cast<int16_t>(left);
  in->preview_margin_top = static_cast<int16_t>(top);
  in->preview_margin_right = static_cast<int16_t>(right);
  in->preview_margin_bottom = static_cast<int16_t>(bottom);
}

// PENDING: print
extern "C" int rzPrintModifyAttribute(RZ_INSTANCE* in, const char* path, const char* value) {
  RZ_PRINT_SETTINGS& s = in->print;
  // The result is 1 for a setting taken, 0 for a value refused and -1 for a name not handled here.
  // The prefix is 13 characters long, so side starts at the word after it.
  if (!strncmp(path, "print.margin.", 13)) {
    const char* side = path + 13;
    int32_t* slot = !strcmp(side, "left")    ? &s.margin_left
                    : !strcmp(side, "right") ? &s.margin_right
                    : !strcmp(side, "top")   ? &s.margin_top
                    : !strcmp(side, "bottom") ? &s.margin_bottom
                                              : nullptr;
    if (!slot) return -1;
    *slot = atoi(value);
    // This returns at once unless preview is on; with preview on, the sheet is laid out again with
    // the new margin.
    rzPageSetup(in);
    return 1;
  }
  if (!strcmp(path, "print.filename")) return set_text(in, &s.file_name, value);
  if (!strcmp(path, "print.page.range")) return set_text(in, &s.page_range, value);
  if (!strcmp(path, "print.copies")) {
    s.copies = static_cast<uint16_t>(atoi(value));
    return 1;
  }
  if (!strcmp(path, "print.page.rangeinclude")) {
    const int n = atoi(value);
    // Refused before the assignment, so a value outside 0 to 2 leaves the old choice standing.
    if (n < 0 || n > 2) return 0;
    s.page_range_include = static_cast<uint16_t>(n);
    return 1;
  }
  if (!strcmp(path, "print.collate")) {
    const bool on = !_stricmp(value, "yes") || !_stricmp(value, "true");
    // A word that is neither form of yes nor of no is refused before the flag is touched.
    if (!on && _stricmp(value, "no") && _stricmp(value, "false")) return 0;
    if (on) in->state2 |= RZ_SF2_PRINT_COLLATE;
    else in->state2 &= ~RZ_SF2_PRINT_COLLATE;
    return 1;
  }
  return -1;
}

// PENDING: print
extern "C" char* rzPrintDescribeAttribute(RZ_INSTANCE* in, const char* path) {
  const RZ_PRINT_SETTINGS& s = in->print;
  // Large enough for the widest margin: "-2147483648" takes 11 characters and the terminator.
  char number[16];
  const char* answer = nullptr;
  if (!strcmp(path, "print.filename")) answer = s.file_name ? s.file_name : "";
  else if (!strcmp(path, "print.page.range")) answer = s.page_range ? s.page_range : "";
  else if (!strcmp(path, "print.collate")) answer = in->state2 & RZ_SF2_PRINT_COLLATE ? "yes" : "no";
  else {
    // The pointer doubles as a test: it stays null for names that aren't margins, and the chain
    // below then tries the two counters before giving up with null.
    const int32_t* margin = !strcmp(path, "print.margin.left")     ? &s.margin_left
                            : !strcmp(path, "print.margin.right")  ? &s.margin_right
                            : !strcmp(path, "print.margin.top")    ? &s.margin_top
                            : !strcmp(path, "print.margin.bottom") ? &s.margin_bottom
                                                                    : nullptr;
    long n = margin ? *margin : 0;
    if (!strcmp(path, "print.copies")) n = s.copies;
    else if (!strcmp(path, "print.page.rangeinclude")) n = s.page_range_include;
    else if (!margin) return nullptr;
    snprintf(number, sizeof number, "%ld", n);
    answer = number;
  }
  // answer may point into the local buffer or at the instance's own strings, so the caller gets a
  // copy from the pool.
  return kvstg_strdup(in->pool, answer, in->sub);
}

// PENDING: print
extern "C" LRESULT rzPrint(RZ_INSTANCE*, HGLOBAL, HDC) {
  // UNFINISHED: the print job itself is the printing code's; until it
  // lands every print is refused.
  return -1;
}
