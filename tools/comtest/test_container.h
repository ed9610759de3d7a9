// The tests' small container of the test servers: a client site with its
// in-place site, frame and document window over two windows of its own,
// the ambient properties, an advise sink, a property sink, a document site
// and a property page site, all logging what the object asks of them; and
// an event sink that logs events and writes through their references.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comkit.h"
#include "docobj.h"
#include "ocidl.h"
#include "ole2.h"
#include "olectl.h"
#include "oleidl.h"
#include "windows.h"

namespace kvtest {

using comkit::Face;

struct Container : comkit::Object {
  Face<IOleClientSite> client;
  Face<IOleInPlaceSite> site;
  Face<IOleInPlaceFrame> frame;
  Face<IOleInPlaceUIWindow> doc_window;
  Face<IDispatch> ambients;
  Face<IAdviseSink> advise;
  Face<IPropertyNotifySink> notify;
  Face<IOleDocumentSite> doc_site;
  Face<IPropertyPageSite> page_site;

  // What the object asked, in order.
  std::vector<std::string> log;
  // The container's answers.
  VARIANT_BOOL user_mode = VARIANT_TRUE;
  std::u16string display_name = u"ole_1";
  LONG back_colour = 0x00C0C0C0;
  HRESULT request_edit = S_OK;
  LONG tool_space_limit = 1000;  // the most border space granted on a side
  bool offers_document_site = false;
  HWND frame_window = nullptr;
  HWND site_window = nullptr;
  RECT position = {10, 20, 210, 120};
  // What the object handed over.
  IOleInPlaceActiveObject* active_object = nullptr;
  HMENU shared_menu = nullptr;
  BORDERWIDTHS border = {0, 0, 0, 0};

  Container();
  ~Container() override;
  void* face(const IID* iid) override;
  IOleClientSite* client_site() { return &client.iface; }
  bool logged(const std::string& entry) const;
};

// The events a sink heard: DISPID and arguments as text, first argument
// first ("3:5,five").
struct EventSink : comkit::Object {
  Face<IDispatch> dispatch;
  IID events;
  std::vector<std::string> heard;
  EventSink(const IID& iid);
  void* face(const IID* iid) override;
};

// The object's window and a top-level frame with the site window inside.
void make_windows(Container* c);

// The object's interface of the id, or null.
template <class I>
I* query(IUnknown* from, const IID& iid) {
  void* out = nullptr;
  return SUCCEEDED(from->lpVtbl->QueryInterface(from, &iid, &out)) ? static_cast<I*>(out) : nullptr;
}
using comkit::unref;

// Runs the messages waiting (paints among them).
inline void pump() {
  MSG m;
  for (int i = 0; i < 20; ++i)
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
}

}  // namespace kvtest
