// External access to the rich-text control: its character format, current
// band, lines and selection, each through the control's own message.
#include <stdint.h>

#include "fnx.h"
#include "fnx_local.h"

namespace {

// The rich-text control's messages.
enum : UINT {
  kLineCount = 3007, kLineLength = 3008, kGetSelection = 3012, kExtendSelection = 3022, kGetLine = 3028,
  kPlaceCaret = 3056, kHeaderBand = 3057, kFooterBand = 3058, kDetailBand = 3059, kCurrentBand = 3117,
  kCharFormat = 3119
};

LRESULT send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return fnx_record(window) ? SendMessageA(window, message, wparam, lparam) : 0;
}

// The insertion point placed at the column of the line.
int32_t place(HWND window, int32_t line, int32_t column) {
  return (int32_t)send(window, kPlaceCaret, (WPARAM)column, (LPARAM)line);
}

// The caller's four addresses and their count, as the control reads them.
struct SelectionRecord {
  int32_t* from_line;
  int32_t* from_column;
  int32_t* to_line;
  int32_t* to_column;
  int32_t count;
};

}  // namespace

int32_t KVAPI FNX_RteGetCharFormat(HWND window, void* format) {
  return (int32_t)send(window, kCharFormat, 0, (LPARAM)format);
}

int32_t KVAPI FNX_RteGetCurrentBand(HWND window) {
  switch (send(window, kCurrentBand)) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    default: return -1;
  }
}

int32_t KVAPI FNX_RteSetCurrentBand(HWND window, int32_t band) {
  static const UINT kBands[] = {kHeaderBand, kFooterBand, kDetailBand};
  if (band < 1 || band > 3) return -1;
  send(window, kBands[band - 1]);
  return 1;
}

int32_t KVAPI FNX_RteLineCount(HWND window) { return (int32_t)send(window, kLineCount); }

int32_t KVAPI FNX_RteLineLength(HWND window, int32_t line) {
  return (int32_t)send(window, kLineLength, 0, (LPARAM)line);
}

int32_t KVAPI FNX_RteGetLine(HWND window, int32_t line, char* buffer, int32_t size) {
  send(window, kPlaceCaret, 0, (LPARAM)line);
  return (int32_t)send(window, kGetLine, (WPARAM)size, (LPARAM)buffer);
}

int32_t KVAPI FNX_RteGetSelection(HWND window, int32_t* from_line, int32_t* from_column, int32_t* to_line,
                                  int32_t* to_column) {
  SelectionRecord record{from_line, from_column, to_line, to_column, 4};
  send(window, kGetSelection, 0, (LPARAM)&record);
  return 1;
}

int32_t KVAPI FNX_RteSetSelection(HWND window, int32_t line1, int32_t column1, int32_t line2, int32_t column2) {
  if (line1 < 1 || column1 < 1 || line2 < 0 || column2 < 0 || ((line2 == 0) != (column2 == 0))) return -1;
  if (line2 == 0) return place(window, line1, column1);
  int32_t placed;
  WPARAM extent;
  LPARAM lines;
  if (line1 == line2) {
    placed = place(window, line1, column1 < column2 ? column1 : column2);
    extent = (WPARAM)((column1 > column2 ? column1 - column2 : column2 - column1) + 1);
    lines = 0;
  } else if (line1 < line2) {
    placed = place(window, line1, column1);
    extent = (WPARAM)column2;
    lines = line2 - line1;
  } else {
    placed = place(window, line2, column2);
    extent = (WPARAM)column1;
    lines = line1 - line2;
  }
  if (placed == -1) return -1;
  return (int32_t)send(window, kExtendSelection, extent, lines);
}
