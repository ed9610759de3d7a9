// Drawing a graph: the layout pass into the scene's target, the cached
// off-screen bitmap that an unchanged graph repaints from with one copy,
// drawing straight into a device context, the clipboard copy and the
// title's update in place.
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlayout.h"
#include "graph/api/bgrtext.h"

namespace {

// Draws a graph in two ways that share Layout: RenderToBitmap fills the cached bitmap, ShowDirect
// paints straight into the caller's context. The scene's reference and target contexts must be set
// before Layout runs, since the background and figures go to the target. Show and CopyToClipboard
// render again when the bitmap is missing or dirty, then copy from it. SetTitle can patch the
// bitmap without a full layout.
int32_t round_half(double v) { return (int32_t)(v + 0.5); }

// The default font follows the graph's height, a new size drops the bitmap.
void fit_size(BgrGraph* g, int32_t width, int32_t height) {
  BgrSetDefaultFontHeight(g->height);
  if (height != g->height) g->SetHeight(height);
  if (width != g->width) g->SetWidth(width);
}

}  // namespace

int32_t BgrGraph::Layout() {
  laidOut = 0;
  // Margins are 8 percent of each side: 120 by 90 gives 10 and 7.
  marginX = round_half(0.08 * width);
  marginY = round_half(0.08 * height);
  BuildAnchor(0);
  FillGraphValues();
  BgrFillGraphBackground(style, scene->targetDC, width, height, border != 0);
  // The frame, the view, title, legend and the family's figures, painted.
  BgrDrawLayout(this);
  laidOut = 1;
  DestroyOwnedAnchor();
  return 0;
}

int32_t BgrGraph::RenderToBitmap(HDC reference) {
  scene->referenceDC = reference;
  HDC memory = CreateCompatibleDC(reference);
  scene->targetDC = memory;
  // Made from the reference, as a new memory context holds a monochrome bitmap and would yield
  // another.
  if (!bitmap) bitmap = CreateCompatibleBitmap(reference, width, height);
  if (bitmap && memory) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    Layout();
    // A bitmap can be selected into one context at a time, so it is released here for the copy
    // that follows.
    SelectObject(memory, previous);
    DeleteDC(memory);
    scene->targetDC = nullptr;
    dirty = 0;
    return 0;
  }
  scene->targetDC = reference;
  if (memory) DeleteDC(memory);
  // Stays dirty, so the next show tries again.
  dirty = 1;
  return -1;
}

int32_t BgrGraph::ShowDirect(HDC reference, HDC target, int32_t x, int32_t y, int32_t w, int32_t h) {
  fit_size(this, w, h);
  POINT old{};
  // Layout works from 0,0; the moved origin puts the drawing at x,y, and the old one is restored
  // afterwards.
  SetViewportOrgEx(target, x, y, &old);
  scene->referenceDC = reference;
  scene->targetDC = target;
  Layout();
  SetViewportOrgEx(target, old.x, old.y, nullptr);
  return 0;
}

int32_t BgrGraph::Show(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The bitmap has the old size, and RenderToBitmap would reuse it.
  if (bitmap && (w != width || h != height)) DropBitmap();
  fit_size(this, w, h);
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // ShowCursor counts its calls, so this one needs the matching FALSE below.
  ShowCursor(TRUE);
  if (!bitmap || dirty) RenderToBitmap(dc);
  if (bitmap) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  } else {
    // Without a bitmap the graph is still drawn, with no cache.
    ShowDirect(dc, dc, x, y, w, h);
  }
  ShowCursor(FALSE);
  SetCursor(previous);
  return 0;
}

int32_t BgrGraph::CopyToClipboard() {
  HDC dc = GetDC(window);
  if ((!bitmap || dirty) && RenderToBitmap(dc) != 0) {
    ReleaseDC(window, dc);
    return -1;
  }
  HDC from = CreateCompatibleDC(dc), to = CreateCompatibleDC(dc);
  HBITMAP copy = CreateCompatibleBitmap(dc, width, height);
  ReleaseDC(window, dc);
  HGDIOBJ oldFrom = SelectObject(from, bitmap), oldTo = SelectObject(to, copy);
  BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  int32_t answer = -2;
  if (OpenClipboard(window)) {
    answer = 0;
    // Once accepted, the bitmap belongs to the system; clearing copy keeps DeleteObject away from
    // it.
    if (EmptyClipboard() && SetClipboardData(CF_BITMAP, copy)) copy = nullptr;
    CloseClipboard();
  }
  if (copy) DeleteObject(copy);
  DeleteDC(from);
  DeleteDC(to);
  return answer;
}

int32_t BgrGraph::SetTitle(const char* text) {
  if (!title) return -1;
  if (!text) text = "";
  const char* current = nullptr;
  title->GetText(&current);
  if (!current) current = "";
  char was[1024], now[1024];
  BgrExpandTildes(current, was, sizeof was);
  BgrExpandTildes(text, now, sizeof now);
  // A title that appears, vanishes or changes its line count alters the layout, as from "Sales" to
  // "One~nTwo"; without a finished layout and bitmap there is nothing to patch either.
  if ((!*current) != (!*text) || BgrLineCount(was) != BgrLineCount(now) || laidOut != 1 || !bitmap) {
    const int32_t answer = title->SetText(text);
    MarkDirty();
    return answer;
  }
  // As many lines as before: the title is drawn again into the cached
  // bitmap, its old one erased, and the graph stays clean.
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  scene->referenceDC = scene->targetDC = memory;
  const RECT& box = layoutRects->rects[BGR_RECT_TITLE];
  // Erased with the box of the last layout, before the new title is drawn.
  BgrFillRect(style, memory, box.left, box.top, box.right - box.left, box.bottom - box.top, false);
  const int32_t answer = title->SetText(text);
  if (anchorWindow || BuildAnchor(0) == 0) FillGraphValues();
  BgrTitleFigure(this);
  scene->Run(3);
  DestroyOwnedAnchor();
  SelectObject(memory, old);
  DeleteDC(memory);
  // The memory context is gone, so the scene must not keep its handle.
  scene->referenceDC = scene->targetDC = nullptr;
  return answer;
}

extern "C" {

KVEXPORT int32_t KVAPI BGR_ShowGraph(BgrGraph* graph, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  return graph ? graph->Show(dc, x, y, width, height) : -1;
}

KVEXPORT int32_t KVAPI BGR_ShowGraphDirect(BgrGraph* graph, HDC reference, HDC target, int32_t x, int32_t y,
                                           int32_t width, int32_t height) {
  return graph ? graph->ShowDirect(reference, target, x, y, width, height) : -1;
}

KVEXPORT int32_t KVAPI BGR_UpdateGraph(BgrGraph* graph, HDC reference) {
  // Renders even when the graph is clean, at its current size.
  return graph ? graph->RenderToBitmap(reference) : -1;
}

KVEXPORT int32_t KVAPI BGR_Clipboard(BgrGraph* graph) { return graph ? graph->CopyToClipboard() : -1; }

KVEXPORT int32_t KVAPI BGR_SetTitle(BgrGraph* graph, const char* text) { return graph ? graph->SetTitle(text) : -1; }

}  // extern "C"
