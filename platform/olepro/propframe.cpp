// The property frame: a modal dialog that holds the property pages of some
// objects, one shown at a time (a list of the pages' titles chooses it when
// there are several), with OK, Cancel and Apply. OK and Apply have every
// page that says it changed apply its changes to the objects.
#include <algorithm>
#include <string>
#include <string.h>
#include <vector>

#include "dlgbuild.h"
#include "ocidl.h"
#include "olectl.h"
#include "winmuldiv.h"
#include "ole_text.h"
#include "winnls.h"

namespace {

enum : WORD { kApply = 0x3021, kList = 0x3022 };
// Dialog units: the margin, the button row's height and width, the list's width.
enum : short { kMargin = 7, kButtonHeight = 14, kButtonWidth = 50, kListWidth = 70 };

struct Frame;

// The site of one page: it tells the frame when the page changes.
struct Site {
  IPropertyPageSite iface;
  ULONG refs = 1;
  Frame* frame;
};

struct Page {
  IPropertyPage* page = nullptr;
  Site* site = nullptr;
  PROPPAGEINFO info{};
  std::string title;
};

struct Frame {
  std::vector<Page> pages;
  LCID locale;
  HWND dialog = nullptr;
  size_t shown = 0;
  RECT area{};  // where a page lies, in the dialog's pixels
};

Site* site_of(IPropertyPageSite* f) { return reinterpret_cast<Site*>(f); }
HRESULT STDMETHODCALLTYPE s_qi(IPropertyPageSite* f, const IID* iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!iid || (memcmp(iid, &IID_IUnknown, sizeof *iid) && memcmp(iid, &IID_IPropertyPageSite, sizeof *iid)))
    return E_NOINTERFACE;
  ++site_of(f)->refs;
  *out = f;
  return S_OK;
}
ULONG STDMETHODCALLTYPE s_add(IPropertyPageSite* f) { return ++site_of(f)->refs; }
ULONG STDMETHODCALLTYPE s_rel(IPropertyPageSite* f) {
  ULONG left = --site_of(f)->refs;
  if (left == 0) delete site_of(f);
  return left;
}
HRESULT STDMETHODCALLTYPE s_status(IPropertyPageSite* f, DWORD flags) {
  Frame* frame = site_of(f)->frame;
  if (frame && frame->dialog && (flags & PROPPAGESTATUS_DIRTY)) EnableWindow(GetDlgItem(frame->dialog, kApply), TRUE);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE s_locale(IPropertyPageSite* f, LCID* locale) {
  if (!locale) return E_POINTER;
  Frame* frame = site_of(f)->frame;
  *locale = frame ? frame->locale : 0;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE s_container(IPropertyPageSite*, IUnknown** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE s_accel(IPropertyPageSite*, MSG*) { return S_FALSE; }
const IPropertyPageSiteVtbl kSite = {s_qi, s_add, s_rel, s_status, s_locale, s_container, s_accel};

void show_page(Frame* f, size_t index) {
  if (index >= f->pages.size()) return;
  if (index != f->shown) f->pages[f->shown].page->lpVtbl->Show(f->pages[f->shown].page, SW_HIDE);
  f->shown = index;
  f->pages[index].page->lpVtbl->Show(f->pages[index].page, SW_SHOW);
}

// Every page that says it changed applies its changes; the Apply button
// goes grey again.
void apply_all(Frame* f) {
  for (Page& p : f->pages)
    if (p.page->lpVtbl->IsPageDirty(p.page) == S_OK) p.page->lpVtbl->Apply(p.page);
  EnableWindow(GetDlgItem(f->dialog, kApply), FALSE);
}

INT_PTR CALLBACK frame_proc(HWND hdlg, UINT msg, WPARAM wparam, LPARAM lparam) {
  Frame* f = kvcomdlg::dialog_record<Frame>(hdlg, msg, lparam);
  if (!f) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      f->dialog = hdlg;
      for (size_t i = 0; i < f->pages.size(); ++i) {
        Page& p = f->pages[i];
        p.page->lpVtbl->Activate(p.page, hdlg, &f->area, TRUE);
        p.page->lpVtbl->Show(p.page, i == 0 ? SW_SHOW : SW_HIDE);
        if (f->pages.size() > 1) SendDlgItemMessageA(hdlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.title.c_str()));
      }
      if (f->pages.size() > 1) SendDlgItemMessageA(hdlg, kList, LB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          apply_all(f);
          EndDialog(hdlg, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(hdlg, IDCANCEL); return TRUE;
        case kApply: apply_all(f); return TRUE;
        case kList:
          if (HIWORD(wparam) == LBN_SELCHANGE)
            show_page(f, static_cast<size_t>(SendDlgItemMessageA(hdlg, kList, LB_GETCURSEL, 0, 0)));
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

void release_pages(Frame& f) {
  for (Page& p : f.pages) {
    if (p.page) {
      p.page->lpVtbl->SetObjects(p.page, 0, nullptr);
      p.page->lpVtbl->SetPageSite(p.page, nullptr);
      p.page->lpVtbl->Release(p.page);
    }
    if (p.site) {
      p.site->frame = nullptr;  // a page that keeps its site finds no frame
      s_rel(&p.site->iface);
    }
    CoTaskMemFree(p.info.pszTitle);
    CoTaskMemFree(p.info.pszDocString);
    CoTaskMemFree(p.info.pszHelpFile);
  }
  f.pages.clear();
}

}  // namespace

HRESULT WINAPI OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG object_count,
                                      IUnknown** objects, ULONG page_count, CLSID* pages, LCID locale, DWORD,
                                      void*) {
  if (!object_count || !objects || !page_count || !pages) return E_INVALIDARG;
  Frame frame;
  frame.locale = locale;
  // Every page is made and given its site and the objects before the frame shows.
  SIZE largest = {0, 0};
  for (ULONG i = 0; i < page_count; ++i) {
    Page p;
    HRESULT hr = CoCreateInstance(&pages[i], nullptr, CLSCTX_INPROC_SERVER, &IID_IPropertyPage,
                                  reinterpret_cast<void**>(&p.page));
    if (SUCCEEDED(hr)) {
      p.site = new Site;
      p.site->iface.lpVtbl = &kSite;
      p.site->frame = &frame;
      p.info.cb = sizeof p.info;
      hr = p.page->lpVtbl->SetPageSite(p.page, &p.site->iface);
      if (SUCCEEDED(hr)) hr = p.page->lpVtbl->SetObjects(p.page, object_count, objects);
      if (SUCCEEDED(hr)) hr = p.page->lpVtbl->GetPageInfo(p.page, &p.info);
    }
    frame.pages.push_back(p);
    if (FAILED(hr)) {
      release_pages(frame);
      return hr;
    }
    frame.pages.back().title = kvcom::narrow(p.info.pszTitle);
    largest.cx = std::max(largest.cx, p.info.size.cx);
    largest.cy = std::max(largest.cy, p.info.size.cy);
  }

  // The template in dialog units: the pages' area from the largest page's
  // pixels, the list of titles left of it when there are several, the
  // buttons below.
  const LONG base = GetDialogBaseUnits();
  const short bx = static_cast<short>(LOWORD(base)), by = static_cast<short>(HIWORD(base));
  const short page_w = static_cast<short>(MulDiv(largest.cx, 4, bx ? bx : 8));
  const short page_h = static_cast<short>(MulDiv(largest.cy, 8, by ? by : 16));
  const bool several = frame.pages.size() > 1;
  const short left = several ? kMargin + kListWidth + kMargin : kMargin;
  const short width = std::max<short>(left + page_w + kMargin, 3 * (kButtonWidth + 4) + 2 * kMargin);
  const short height = kMargin + page_h + kMargin + kButtonHeight + kMargin;
  const std::string title = kvcom::narrow(caption);
  kvcomdlg::DlgBuilder tpl(title.c_str(), width, height);
  if (several)
    tpl.item(kvcomdlg::kListBox, "", kList, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, kMargin,
             kMargin, kListWidth, page_h);
  const short buttons_y = static_cast<short>(height - kMargin - kButtonHeight);
  short bx_at = static_cast<short>(width - kMargin - 3 * kButtonWidth - 8);
  tpl.item(kvcomdlg::kButton, "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, bx_at, buttons_y,
           kButtonWidth, kButtonHeight);
  bx_at = static_cast<short>(bx_at + kButtonWidth + 4);
  tpl.item(kvcomdlg::kButton, "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, bx_at, buttons_y,
           kButtonWidth, kButtonHeight);
  bx_at = static_cast<short>(bx_at + kButtonWidth + 4);
  tpl.item(kvcomdlg::kButton, "&Apply", kApply, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, bx_at,
           buttons_y, kButtonWidth, kButtonHeight);
  frame.area = {MulDiv(left, bx ? bx : 8, 4), MulDiv(kMargin, by ? by : 16, 8), 0, 0};
  frame.area.right = frame.area.left + largest.cx;
  frame.area.bottom = frame.area.top + largest.cy;
  (void)x;
  (void)y;  // the dialog is centred on its owner
  kvcomdlg::run_dialog(tpl, owner, frame_proc, reinterpret_cast<LPARAM>(&frame));
  for (Page& p : frame.pages) p.page->lpVtbl->Deactivate(p.page);
  release_pages(frame);
  return S_OK;
}
