// How a control shows its object: the object's natural size, fitting object
// and control to each other by the size mode, telling the object its new
// extent, the icon picture and the view advise, and drawing: through an
// off-screen picture on the screen (a second draw of the same size reuses
// it), through OleDraw on printers and metafiles.
#include "ole/api/kvolehimetric.h"
#include "ole/kvolecontrol_local.h"
#include "ole/kvoleobject_local.h"
#include "windows.h"

namespace {

constexpr int32_t kExtentRefused = -6215;
// An ActiveX control placed in design mode without an extent of its own.
constexpr LONG kDefaultWidth = 7620, kDefaultHeight = 5080;
constexpr int kRasterPrinter = 2, kMetafile = 5;

// Holds a window's device context for one scope. A null window gives the context of the screen, so
// the unit conversions work even without a container window.
struct WindowDC {
  HWND window;
  HDC dc;
  explicit WindowDC(HWND w) : window(w), dc(GetDC(w)) {}
  ~WindowDC() {
    if (dc != nullptr) ReleaseDC(window, dc);
  }
};

HWND container_window(KVOLECONTROL* c) {
  HWND window = nullptr;
  KVOLECONTROL_SiteGetContainerWindow(c, &window);
  return window;
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Tells the object the size of c->rect, so callers must set that first. An icon has no extent to
// set, and without an object there is nothing to tell.
int32_t set_extent(KVOLECONTROL* c, bool close) {
  if (c->display_type == KVOLECONTROL_ICON || c->object == nullptr) return 0;
  c->extent_guard = 1;
  const bool was_running = OleIsRunning(c->object) != FALSE;
  // The object has to run before it can take an extent.
  if (!was_running) KVOLECONTROL_RunWaiting(reinterpret_cast<IUnknown*>(c->object));
  WindowDC dc(container_window(c));
  SIZE size{KVOLE_PixelsToHimetricX(dc.dc, c->rect.right - c->rect.left),
            KVOLE_PixelsToHimetricY(dc.dc, c->rect.bottom - c->rect.top)};
  c->object->lpVtbl->SetExtent(c->object, c->format.dwAspect, &size);
  int32_t code = 0;
  if (!c->ocx) {
    c->object->lpVtbl->Update(c->object);
  } else {
    // The answer of SetExtent is not relied on: the extent is read back, and only an exact match
    // in both directions counts as accepted.
    SIZE kept{};
    c->object->lpVtbl->GetExtent(c->object, c->format.dwAspect, &kept);
    if (kept.cx == size.cx && kept.cy == size.cy) {
      c->object->lpVtbl->Update(c->object);
    } else {
      // The control keeps its own extent: the control follows the object.
      KVOLECONTROL_ComputeExtents(c);
      code = kExtentRefused;
    }
  }
  // An object that was already running is left running; one started here is closed only when the
  // caller asks for it.
  if (!was_running && close) c->object->lpVtbl->Close(c->object, OLECLOSE_SAVEIFDIRTY);
  c->extent_guard = 0;
  return code;
}

// Compares the host's rectangle with the last known one and passes a change on through set_extent.
// It answers 0 when nothing changed and kExtentRefused when the object kept its own size.
int32_t layout_check(KVOLECONTROL* c, bool close) {
  if (!c->ui_active && !c->ocx) return 0;
  RECT position{}, clip{};
  if (KVOLECONTROL_ObjectRects(c, &position, &clip) < 0) return 0;
  bool changed = false;
  RECT window{};
  if (c->inplace_window != nullptr && GetWindowRect(c->inplace_window, &window)) {
    // With an in-place window only the size counts: a 100 by 50 window moved 20 pixels to the
    // right is no change.
    changed = window.right - window.left != position.right - position.left ||
              window.bottom - window.top != position.bottom - position.top;
  } else if (c->rect.left == 0 && c->rect.top == 0 && c->rect.right == 0 && c->rect.bottom == 0 && !c->resized) {
    c->rect = position;
    return 0;
  } else {
    changed = !same_rect(c->rect, position) || c->resized;
  }
  if (!changed) return 0;
  c->resized = 0;
  // Stored before the call, because set_extent works out the new extent from c->rect.
  c->rect = position;
  return set_extent(c, close);
}

}  // namespace

// The position and clip from the host, relative to the control window for
// an ActiveX control that is not shown in its container's window.
int32_t KVOLECONTROL_ObjectRects(KVOLECONTROL* c, RECT* position, RECT* clip) {
  int32_t code = KVOLECONTROL_SiteGetControlRect(c, 1, position);
  if (code < 0) return code;
  code = KVOLECONTROL_SiteGetClipRect(c, clip);
  if (code < 0) return code;
  int32_t own_window = 0;
  // Only the origin moves, the size stays: {10, 20, 110, 70} becomes {0, 0, 100, 50}.
  if (c->ocx && KVOLECONTROL_SiteQueryActivateWhenVisible(c, &own_window) >= 0 && own_window == 0) {
    *position = RECT{0, 0, position->right - position->left, position->bottom - position->top};
    *clip = RECT{0, 0, clip->right - clip->left, clip->bottom - clip->top};
  }
  return 0;
}

// Sets the aspect and medium that later calls use. For an icon it also makes sure that the object
// can show one: an icon picture the object delivers itself is enough, otherwise the icon of its
// class goes into its cache.
void KVOLECONTROL_PrepareIcon(KVOLECONTROL* c) {
  if (c->display_type != KVOLECONTROL_ICON) {
    c->format.dwAspect = DVASPECT_CONTENT;
    c->format.tymed = TYMED_NULL;
    return;
  }
  c->format.dwAspect = DVASPECT_ICON;
  c->format.tymed = TYMED_MFPICT;
  if (c->object == nullptr) return;
  IDataObject* data = nullptr;
  if (SUCCEEDED(c->object->lpVtbl->QueryInterface(c->object, &IID_IDataObject, reinterpret_cast<void**>(&data)))) {
    FORMATETC icon{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    STGMEDIUM medium{};
    const bool delivered = SUCCEEDED(data->lpVtbl->GetData(data, &icon, &medium));
    // The picture was fetched only to see that it exists, so it is released at once.
    if (delivered) ReleaseStgMedium(&medium);
    data->lpVtbl->Release(data);
    if (delivered) return;
  }
  CLSID clsid{};
  if (FAILED(c->object->lpVtbl->GetUserClassID(c->object, &clsid))) return;
  HGLOBAL picture = OleGetIconOfClass(&clsid, nullptr, TRUE);
  if (picture == nullptr) return;
  IOleCache* cache = nullptr;
  if (SUCCEEDED(c->object->lpVtbl->QueryInterface(c->object, &IID_IOleCache, reinterpret_cast<void**>(&cache)))) {
    FORMATETC icon{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    DWORD connection = 0;
    if (SUCCEEDED(cache->lpVtbl->Cache(cache, &icon, 7, &connection))) {
      STGMEDIUM medium{};
      medium.tymed = TYMED_MFPICT;
      medium.hGlobal = picture;  // a METAFILEPICT block
      // FALSE leaves the medium with the caller, which is why the picture is freed below on each
      // path.
      cache->lpVtbl->SetData(cache, &icon, &medium, FALSE);
    }
    cache->lpVtbl->Release(cache);
  }
  // The cache keeps its own copy; the picture and its metafile go.
  if (auto* mf = static_cast<METAFILEPICT*>(GlobalLock(picture))) {
    // The global block only holds the handle of the metafile, and freeing the block would not free
    // it. The metafile therefore goes first, while the block is locked.
    DeleteMetaFile(mf->hMF);
    GlobalUnlock(picture);
  }
  GlobalFree(picture);
}

// Fetches a view interface once and keeps it for KVOLECONTROL_Draw. IViewObject2 is preferred;
// IViewObject is tried when that is missing or its advise fails. Later calls find view2 or view
// set and change nothing, until KVOLECONTROL_UnadviseViews clears them.
int32_t KVOLECONTROL_AdviseView(KVOLECONTROL* c) {
  IUnknown* source = c->kind != KVOLECONTROL_EMBEDDED && c->link != nullptr ? reinterpret_cast<IUnknown*>(c->link)
                                                                           : reinterpret_cast<IUnknown*>(c->object);
  if (source == nullptr) return 0;
  IAdviseSink* sink = reinterpret_cast<IAdviseSink*>(&c->advise_sink);
  HRESULT hr = E_FAIL;
  if (c->view2 == nullptr &&
      SUCCEEDED(source->lpVtbl->QueryInterface(source, &IID_IViewObject2, reinterpret_cast<void**>(&c->view2)))) {
    c->format = FORMATETC{0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    hr = c->view2->lpVtbl->SetAdvise(c->view2, DVASPECT_CONTENT, ADVF_PRIMEFIRST, sink);
  } else if (c->view2 == nullptr) {
    c->view2 = nullptr;
  } else {
    // The interface and its advise are in place from an earlier call, so the fallback below is
    // skipped.
    hr = S_OK;
  }
  if (FAILED(hr) && c->view == nullptr &&
      SUCCEEDED(source->lpVtbl->QueryInterface(source, &IID_IViewObject, reinterpret_cast<void**>(&c->view)))) {
    c->format = FORMATETC{0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    c->view->lpVtbl->SetAdvise(c->view, DVASPECT_CONTENT, ADVF_PRIMEFIRST, sink);
  } else if (FAILED(hr) && c->view == nullptr) {
    c->view = nullptr;
  }
  return 0;
}

// Works out the natural size, but only in design mode (unless the control is ending) or with size
// mode 1. In other cases natural_rect keeps its old value.
int32_t KVOLECONTROL_ComputeExtents(KVOLECONTROL* c) {
  const bool designing = c->design_mode != 0 && c->status != KVOLECONTROL_ENDING;
  if (!(designing || c->size_mode == 1) || c->object == nullptr) return 0;
  SIZE size{};
  c->object->lpVtbl->GetExtent(c->object, c->format.dwAspect, &size);
  if (c->ocx && c->design_mode != 0) {
    // Extents are in hundredths of a millimetre, 2540 to the inch: the default width of 7620 is 3
    // inches, or 288 pixels at 96 dpi.
    if (size.cx < 1) size.cx = kDefaultWidth;
    if (size.cy < 1) size.cy = kDefaultHeight;
    c->object->lpVtbl->SetExtent(c->object, c->format.dwAspect, &size);
  }
  RECT position{}, clip{};
  KVOLECONTROL_ObjectRects(c, &position, &clip);
  WindowDC dc(container_window(c));
  // The host gives the top left corner and the object the size. With left at 10 and an extent of
  // 2540 at 96 dpi, right is 10 + 96 = 106.
  c->natural_rect = RECT{position.left, position.top, position.left + KVOLE_HimetricToPixelsX(dc.dc, size.cx),
                         position.top + KVOLE_HimetricToPixelsY(dc.dc, size.cy)};
  // Either the object is fitted into the host's rectangle, or the control takes the object's
  // natural size and the host is told of it.
  if (c->size_mode != 0 && !c->ocx) {
    c->rect = position;
  } else {
    c->rect = c->natural_rect;
    KVOLECONTROL_SiteSetObjectRect(c, &c->natural_rect);
  }
  return 0;
}

int32_t KVOLECONTROL_LayoutCheck(KVOLECONTROL* c) { return layout_check(c, false); }

// Marks the off-screen picture as out of date, so the next draw makes a new one. Requests during a
// draw are dropped; otherwise a change reported while drawing would ask for the next draw again
// and again.
void KVOLECONTROL_RedrawRequest(KVOLECONTROL* c) {
  if (c->ui_active || c->draw_guard) return;
  c->cache.stale = 1;
  KVOLECONTROL_Invalidate(c);
}

int32_t KVOLECONTROL_Draw(KVOLECONTROL* c, HDC dc, const RECT* rect) {
  if (c->ui_active || c->draw_guard || c->object == nullptr || rect == nullptr) return 0;
  // Stops a draw from starting another one; each return from here on has to lower it again.
  c->draw_guard = 1;
  const int technology = GetDeviceCaps(dc, TECHNOLOGY);
  if (technology == kRasterPrinter || technology == kMetafile) {
    IUnknown* source = c->kind == KVOLECONTROL_LINKED && c->link != nullptr ? reinterpret_cast<IUnknown*>(c->link)
                                                                           : reinterpret_cast<IUnknown*>(c->object);
    OleDraw(source, c->format.dwAspect, dc, rect);
    c->draw_guard = 0;
    return 0;
  }
  RECT target = *rect;
  if (c->size_mode == 1 && !c->ocx) {
    // A width of 0 means that the natural size was not worked out yet.
    if (c->natural_rect.right == c->natural_rect.left) KVOLECONTROL_ComputeExtents(c);
    target = RECT{0, 0, c->natural_rect.right - c->natural_rect.left, c->natural_rect.bottom - c->natural_rect.top};
  }
  KVOLECONTROL_AdviseView(c);
  if (c->view2 == nullptr && c->view == nullptr) {
    c->draw_guard = 0;
    return 0;
  }
  int32_t laid_out = 0;
  if (c->ocx) {
    laid_out = layout_check(c, false);
    if (laid_out == kExtentRefused) {
      // The guard goes down before the view change is reported, because KVOLECONTROL_RedrawRequest
      // ignores requests while it is up.
      c->draw_guard = 0;
      IAdviseSink* sink = reinterpret_cast<IAdviseSink*>(&c->advise_sink);
      sink->lpVtbl->OnViewChange(sink, c->format.dwAspect, 0);
    } else {
      KVOLECONTROL_PrepareIcon(c);
    }
    // The control draws itself once it runs.
    if (c->design_mode == 0 || laid_out < 0) {
      if (c->design_mode == 0) c->object->lpVtbl->Update(c->object);
      c->draw_guard = 0;
      return 0;
    }
  }
  const int32_t width = target.right - target.left, height = target.bottom - target.top;
  // The picture is kept while its size matches and no change was reported: a second 100 by 50 draw
  // reuses it, one of 120 by 50 discards it.
  if (c->cache.stale || width != c->cache.width || height != c->cache.height) {
    if (c->cache.bitmap != nullptr) DeleteObject(c->cache.bitmap);
    c->cache.bitmap = nullptr;
    c->cache.width = width;
    c->cache.height = height;
    c->cache.stale = 0;
  }
  HDC memory = CreateCompatibleDC(dc);
  if (c->cache.bitmap == nullptr && width > 0 && height > 0) {
    HWND active = GetActiveWindow();
    // The background colour comes from the active window, or from the target when there is none.
    // Only a context fetched here is released.
    HDC colour_dc = active != nullptr ? GetDC(active) : dc;
    HBRUSH background = CreateSolidBrush(GetBkColor(colour_dc));
    if (active != nullptr) ReleaseDC(active, colour_dc);
    // Made compatible with dc and not with memory: a new memory context holds a monochrome bitmap,
    // and the picture would lose its colours.
    c->cache.bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old_bitmap = SelectObject(memory, c->cache.bitmap);
    HGDIOBJ old_brush = SelectObject(memory, background);
    // Fills the background. The extra 10 pixels push the right and bottom outline off the bitmap,
    // and the copy below starts at 1, 1 to leave out the left and top outline.
    Rectangle(memory, 0, 0, width + 10, height + 10);
    SelectObject(memory, old_brush);
    DeleteObject(background);
    const RECTL bounds{0, 0, width, height};
    if (c->view2 != nullptr)
      c->view2->lpVtbl->Draw(c->view2, c->format.dwAspect, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr,
                             nullptr, 0);
    else
      c->view->lpVtbl->Draw(c->view, c->format.dwAspect, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr,
                            0);
    // The bitmap has to leave the context before the context is deleted, since it lives on in the
    // cache.
    SelectObject(memory, old_bitmap);
  }
  if (c->cache.bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, c->cache.bitmap);
    BitBlt(dc, target.left, target.top, width, height, memory, 1, 1, SRCCOPY);
    SelectObject(memory, old);
  }
  DeleteDC(memory);
  c->draw_guard = 0;
  return 0;
}
