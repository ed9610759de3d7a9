// The five settings pages handed to a caller's property sheet: a working
// copy of the graph to preview and edit, the page descriptions with their
// titles and parameters, and their release.
#include <new>

#include "dialogs_local.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "graph/api/bgrlibrary.h"

namespace {

const WORD kTemplates[BGR_PAGE_COUNT] = {1500, 1700, 1700, 1700, 1900};
const DLGPROC kProcedures[BGR_PAGE_COUNT] = {KVBGraphDefDlgProc, KVBGraphAXDlgProc, KVBGraphAXDlgProc,
                                             KVBGraphAXDlgProc, KVBGraphTextDlgProc};

// The text page's start value of a text element 1-9.
const uint32_t kTextStart[10] = {0, 4, 7, 8, 9, 10, 11, 12, 6, 5};

void destroy_titles(BgrPageBlock* block) {
  for (BgrString*& title : block->titles) {
    BgrDelete(title);
    title = nullptr;
  }
}

// Everything the builder made given back, the request's fields cleared.
void release(BgrPageRequest* request, BgrPageBlock* block) {
  BGR_DestroyGraph(block->workingCopy);
  destroy_titles(block);
  request->graph->Free(block);
  request->workingCopy = nullptr;
  request->pageBlock = nullptr;
  request->pages = nullptr;
}

}  // namespace

int32_t BgrStartPage(const BgrPageRequest* request, uint32_t* startValue) {
  int32_t page = -1;
  switch (request->kind) {
    case BGR_PAGE_GENERAL: page = 0; break;
    case BGR_PAGE_AXIS: page = request->selector <= 2 ? (int32_t)request->selector + 1 : -1; break;
    case BGR_PAGE_TEXT: page = 4; break;
  }
  if (startValue) *startValue = request->kind == BGR_PAGE_TEXT ? kTextStart[request->selector] : (uint32_t)page;
  return page;
}

int32_t KVAPI BGR_GetPropertyPages(BgrPageRequest* request) {
  if (!request) return -1;
  if (request->kind == BGR_PAGE_TEXT && (request->selector < 1 || request->selector > 9)) return -1;
  BgrGraph* graph = request->graph;
  if (!graph) return -2;
  auto* block = (BgrPageBlock*)graph->Allocate(sizeof(BgrPageBlock));
  if (!block) return -3;
  BgrGraph* copy = BGR_CopyGraph(graph);
  if (!copy) {
    graph->Free(block);
    return -4;
  }
  // The pages preview something even for a graph that holds nothing yet.
  if (copy->MaxItemCount() == 0) BgrFillData(copy, false, true);
  block->workingCopy = copy;
  request->pageCount = BGR_PAGE_COUNT;
  request->pages = block->pages;
  request->workingCopy = copy;
  request->applied = 0;
  request->pageBlock = block;
  uint32_t startValue = 0;
  request->startPage = BgrStartPage(request, &startValue);
  for (int i = 0; i < BGR_PAGE_COUNT; i++) {
    block->parameters[i][0] = (uint32_t)(uintptr_t)request;
    block->parameters[i][1] = i == 4 && request->kind == BGR_PAGE_TEXT ? startValue : (uint32_t)i;
    block->parameters[i][2] = (uint32_t)(uintptr_t)copy;
    BgrString* title = BgrNew<BgrString>(*graph);
    if (!title) {
      release(request, block);
      return -5;
    }
    title->AssignResource(kBgrPageTitles + i);
    block->titles[i] = title;
    PROPSHEETPAGEA& page = block->pages[i];
    page.dwSize = sizeof(PROPSHEETPAGEA);
    page.dwFlags = PSP_USETITLE | PSP_HASHELP;
    page.hInstance = bgrModule();
    page.pszTemplate = MAKEINTRESOURCEA(kTemplates[i]);
    page.pszTitle = title->text;
    page.pfnDlgProc = kProcedures[i];
    page.lParam = (LPARAM)block->parameters[i];
  }
  return 0;
}

int32_t KVAPI BGR_FreePropertyPages(BgrPageRequest* request) {
  if (!request || !request->pageBlock) return -1;
  release(request, (BgrPageBlock*)request->pageBlock);
  return 0;
}
