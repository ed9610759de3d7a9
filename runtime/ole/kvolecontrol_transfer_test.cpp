// Objects of the test document server moved between two controls: cut,
// copy and paste through the clipboard, paste link of a link source, drags
// by injected input between the controls' windows (move closes the source,
// Control copies, Control and Shift link, onto itself nothing, Escape
// cancels), and Paste Special, cancelled or shown as an icon.
#include "oleobject_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>

#include "kvplat_input.h"
#include "kvplat_responder.h"
#include "ob_session.h"
#include "ole/api/kvoledatasource.h"
#include "ole/api/kvroiapp.h"
#include "ole/api/kvroicontrol.h"
#include "ole/kvoleobject_local.h"
#include "plain_window.h"
#include "testdoc_server.h"

namespace {

// The controls answer with two 16-bit numbers packed into one: the script's code in the low word,
// an error number in the high word. The cast restores the sign, so a low word of 0xFFFF reads as
// -1.
int16_t small(int32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }

// Created at x 100 and x 500 with this size, the two windows do not overlap: the first spans 100
// to 300 across, the second 500 to 700. The mouse positions of the drag tests depend on it.
HWND control_window(int x, int y) { return plain_popup(x, y, 200, 150); }

// A data object offering a link source: the moniker of a file as the
// stream OleSaveToStream writes.
struct LinkSource {
  // Has to stay the first member: ls_get receives an IDataObject pointer and casts it back to the
  // whole LinkSource.
  IDataObject iface;
  // Read again at each request for the data, so it is set before the object is offered.
  std::u16string file;
};
// Registering the same name again yields the same number, so nothing has to be remembered between
// calls.
CLIPFORMAT link_format() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Link Source")); }
// Does not look behind the interface pointer and takes no reference, which lets the Orphan table
// below share it.
HRESULT STDMETHODCALLTYPE ls_q(IDataObject* d, const IID* iid, void** out) {
  *out = nullptr;
  if (!IsEqualGUID(iid, &IID_IUnknown) && !IsEqualGUID(iid, &IID_IDataObject)) return E_NOINTERFACE;
  *out = d;
  return S_OK;
}
// Stands for both AddRef and Release. The objects are members of the test fixtures and no count
// ends their life, so whoever holds them, above all the clipboard, must let go before the fixture
// is destroyed.
ULONG STDMETHODCALLTYPE ls_ref(IDataObject*) { return 1; }
// Makes a new stream for each request. The steps run only while hr is a success, so the first
// failure is the one returned, and no stream is handed out with it.
HRESULT STDMETHODCALLTYPE ls_get(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  // tymed is a set of bits: a caller that accepts several media is served as long as a stream is
  // among them.
  if (f->cfFormat != link_format() || !(f->tymed & TYMED_ISTREAM)) return DV_E_FORMATETC;
  IMoniker* moniker = nullptr;
  IStream* stream = nullptr;
  HRESULT hr = CreateFileMoniker(reinterpret_cast<LinkSource*>(d)->file.c_str(), &moniker);
  // TRUE ties the memory block to the stream, so releasing the stream frees both.
  if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  // IMoniker derives from IPersistStream, which makes the cast valid. The call writes the
  // moniker's class id ahead of its data, so that a reader can recreate it from the stream alone.
  if (SUCCEEDED(hr)) hr = OleSaveToStream(reinterpret_cast<IPersistStream*>(moniker), stream);
  // The moniker was needed only for writing and is released on success and failure alike.
  if (moniker != nullptr) moniker->lpVtbl->Release(moniker);
  if (FAILED(hr)) {
    if (stream != nullptr) stream->lpVtbl->Release(stream);
    return hr;
  }
  m->tymed = TYMED_ISTREAM;
  m->pstm = stream;
  // With no release object named, ReleaseStgMedium releases the stream itself; the receiver owns
  // it from here.
  m->pUnkForRelease = nullptr;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE ls_here(IDataObject*, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ls_query(IDataObject*, FORMATETC* f) {
  return f->cfFormat == link_format() && (f->tymed & TYMED_ISTREAM) ? S_OK : DV_E_FORMATETC;
}
HRESULT STDMETHODCALLTYPE ls_canon(IDataObject*, FORMATETC*, FORMATETC*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ls_set(IDataObject*, FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE ls_enum(IDataObject*, DWORD direction, void** out) {
  static FORMATETC format = {0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  // The registered number is known only at run time, so the one-entry table is completed here
  // before the enumerator gets it.
  format.cfFormat = link_format();
  // The enumerator is allocated from the OLE state's pools; without that state none can be made.
  KVOLEAPPLICATIONDATA* state = KVROI_GetOleState();
  return direction == DATADIR_GET && state != nullptr
             ? KvOleFormatEnum_New(state->pool, state->sub, nullptr, 1, &format, reinterpret_cast<IEnumFORMATETC**>(out))
             : E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE ls_adv(IDataObject*, FORMATETC*, DWORD, void*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE ls_unadv(IDataObject*, DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT STDMETHODCALLTYPE ls_enum_adv(IDataObject*, void**) { return OLE_E_ADVISENOTSUPPORTED; }
// The entries follow the order of IDataObject's methods; ls_ref stands twice because AddRef and
// Release are neighbours there.
const IDataObjectVtbl kLinkSource = {ls_q,     ls_ref, ls_ref,  ls_get, ls_here,   ls_query,
                                     ls_canon, ls_set, ls_enum, ls_adv, ls_unadv, ls_enum_adv};

// Two controls with a window and a host each: `c` and `host` come from the base fixture, `other`
// and `other_host` are added here. Both hosts get their windows before a control is made for them.
struct Transfer : oletest::ControlFixture {
  obtest::Session session;
  oletest::Host other_host;
  KVOLECONTROL* other = nullptr;
  LinkSource link_source{{&kLinkSource}, {}};
  std::string dir;
  void SetUp() override {
    // A fatal assertion inside a helper leaves only the helper; the wrapper makes it end the
    // set-up too.
    ASSERT_NO_FATAL_FAILURE(register_test_doc());
    host.control_window = control_window(100, 100);
    other_host.control_window = control_window(500, 100);
    ControlFixture::SetUp();
    KVROI_CONTROLCREATE record{};
    record.site_callbacks = &other_host.site;
    void* made = nullptr;
    ASSERT_EQ(0, KVROI_ControlCreate(&record, &made));
    other = static_cast<KVOLECONTROL*>(made);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/kvoletransferXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(name));
    dir = name;
    // Injected keys go to the window that has the focus, so it is given to the first control's
    // window before a test sends input.
    SetForegroundWindow(host.control_window);
    SetFocus(host.control_window);
  }
  void TearDown() override {
    // The responder's context is a local of the test or helper that set it, so the responder goes
    // first, before the calls below could start a modal loop.
    kvplat_set_modal_responder(nullptr, nullptr);
    KVROI_ControlDestroy(other);
    KVROI_ControlDestroy(c);
    // The base TearDown runs last and must not find a pointer to the control destroyed above.
    c = nullptr;
    // The clipboard may still hold link_source or an orphan, which are members of the fixture. It
    // has to release them while they exist.
    OleSetClipboard(nullptr);
    DestroyWindow(host.control_window);
    DestroyWindow(other_host.control_window);
    std::filesystem::remove_all(dir);
    ControlFixture::TearDown();
  }
  // Its assertions end only this helper. A test that cannot go on without the object wraps the
  // call or checks the pointer afterwards.
  void insert(KVOLECONTROL* control) {
    KvOleInsertClassRecord record{};
    strcpy(record.class_name, KVTESTDOC_PROGID);
    ASSERT_EQ(0, KVROI_ControlInsertClass(control, &record));
    ASSERT_NE(nullptr, control->object);
  }
  std::string text_of(KVOLECONTROL* control) {
    char* text = nullptr;
    if (KVOLECONTROL_GetDataString(control, session.ctx(), CF_TEXT, &text) != 0) return "<none>";
    return text != nullptr ? text : "";
  }
};

// The text read at the start is the measure for the whole round trip: copied from `c` to `other`,
// then cut from `other` and pasted back.
TEST_F(Transfer, CopyCutAndPasteMoveTheObjectBetweenControls) {
  insert(c);
  const std::string text = text_of(c);
  EXPECT_EQ(0, KVROI_ControlClipboardCopy(c));
  EXPECT_NE(nullptr, c->object) << "a copy keeps the object";

  EXPECT_EQ(0, KVROI_ControlClipboardPaste(other));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_EMBEDDED), other->kind);
  EXPECT_EQ(text, text_of(other));

  // The cut leaves the second control empty, so the paste that follows can draw only on what the
  // clipboard holds.
  EXPECT_EQ(0, KVROI_ControlClipboardCut(other));
  EXPECT_EQ(nullptr, other->object) << "a cut closes the object";
  EXPECT_EQ(0, KVROI_ControlClipboardPaste(c));
  ASSERT_NE(nullptr, c->object);
  EXPECT_EQ(text, text_of(c));
}

TEST_F(Transfer, PasteLinkMakesALinkToTheSourceOnTheClipboard) {
  // Nothing linkable on the clipboard: -4033 in the high word, -1 for the script.
  insert(c);
  ASSERT_EQ(0, KVROI_ControlClipboardCopy(c));
  const int32_t refused = KVROI_ControlClipboardPasteLink(other);
  EXPECT_EQ(-1, small(refused));
  // The packed answer is 0xF03FFFFF: 0xF03F is -4033 as a signed 16-bit number and 0xFFFF is -1.
  EXPECT_EQ(-4033, static_cast<int16_t>(refused >> 16));

  const std::string file = dir + "/letter.kvd";
  // The moniker carries a path and not the contents, so a document with the test server's header
  // is written to that path first.
  std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
  // Widening one char at a time is correct here because the path under /tmp is plain ASCII.
  link_source.file = std::u16string(file.begin(), file.end());
  ASSERT_EQ(S_OK, OleSetClipboard(&link_source.iface));
  ASSERT_EQ(0, KVROI_ControlClipboardPasteLink(other));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_LINKED), other->kind);
  ASSERT_NE(nullptr, other->link);
  LPOLESTR name = nullptr;
  ASSERT_EQ(S_OK, other->link->lpVtbl->GetSourceDisplayName(other->link, &name));
  EXPECT_EQ(std::u16string(file.begin(), file.end()), std::u16string(name));
  // The display name was allocated for the caller, who frees it with the COM task allocator.
  CoTaskMemFree(name);
}

}  // namespace

namespace {

// Each time the drag's loop finds no input it runs the next step (injected
// input) and goes on with it; past the steps the drag is cancelled.
struct DragSteps {
  std::vector<std::function<void()>> steps;
  // Index of the next step, which is also the number of steps already run.
  size_t at = 0;
};
// With the steps {move, release} the first call moves the mouse, the second releases the button,
// and a third finds `at` equal to 2 and passes. Modal loops of another kind are passed over
// without using up a step.
int CALLBACK drag_step(const KVPLAT_MODAL* loop, LONG_PTR*, void* ctx) {
  auto* s = static_cast<DragSteps*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DRAGDROP || s->at >= s->steps.size()) return KVPLAT_MODAL_PASS;
  // `at` advances before the step runs, so a step that led back into this function would get the
  // next one and not itself again.
  s->steps[s->at++]();
  return KVPLAT_MODAL_RUN;
}

// Dispatches what is already queued and returns as soon as the queue is empty; it does not wait
// for input.
void flush_input() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// The keys of a drop: none, Control, Control and Shift.
std::function<void()> keys_down(bool control, bool shift) {
  // The flags are captured by value because the step runs long after keys_down has returned.
  return [=] {
    if (control) kvplat_input_key(VK_CONTROL, TRUE);
    if (shift) kvplat_input_key(VK_SHIFT, TRUE);
  };
}

// Both controls accept drops here, so a drag that stays over its own window also meets a
// registered target.
struct Drag : Transfer {
  void SetUp() override {
    Transfer::SetUp();
    ASSERT_EQ(0, KVROI_ControlSetIsDropTarget(c, 1));
    ASSERT_EQ(0, KVROI_ControlSetIsDropTarget(other, 1));
    EXPECT_EQ(1u, c->drag_registered);
  }
  void TearDown() override {
    // A test can end at a fatal assertion with keys still down. They are released while the
    // windows still exist to take the messages.
    release_keys();
    Transfer::TearDown();
  }
  void release_keys() {
    kvplat_input_key(VK_CONTROL, FALSE);
    kvplat_input_key(VK_SHIFT, FALSE);
    kvplat_input_key(VK_ESCAPE, FALSE);
    // The top bit of the key state means pressed and makes the short value negative. A completed
    // drop has already released the button; a drag ended by Escape has not.
    if (GetAsyncKeyState(VK_LBUTTON) < 0) kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE);
    flush_input();
  }
  // Presses the left button on the first control's window and drags with
  // the steps; the control's packed answer.
  int32_t drag(DragSteps& steps) {
    // The point (150, 150) lies inside the first window, which spans 100 to 300 across and 100 to
    // 250 down.
    kvplat_input_mouse_move(150, 150);
    kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
    // The press is delivered before the drag begins, so the drag starts with the button already
    // down.
    flush_input();
    kvplat_set_modal_responder(drag_step, &steps);
    const int32_t answer = KVROI_ControlDoDragDrop(c);
    // `steps` belongs to the caller and may be gone after the return, so the responder must not
    // keep its address.
    kvplat_set_modal_responder(nullptr, nullptr);
    return answer;
  }
};

TEST_F(Drag, TheKeysSayWhetherTheDropMovesCopiesOrLinks) {
  // (560, 160) is 60 pixels right of and below the second window's corner; (180, 170) below is
  // still inside the first window, away from the starting point.
  const auto to_other = [] { kvplat_input_mouse_move(560, 160); };
  const auto onto_itself = [] { kvplat_input_mouse_move(180, 170); };
  const auto release = [] { kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE); };
  struct Case {
    const char* name;
    std::vector<std::function<void()>> steps;
    // 2 for a move, 0 for a copy and also for a drop onto itself, 1 for a cancelled drag, -9 for a
    // drop that failed.
    int16_t answer;      // the script's small code
    bool source_keeps;   // the dragging control still holds its object
    bool target_holds;   // the other control holds one
  } cases[] = {
      {"no key: moved, the source closes", {to_other, release}, 2, false, true},
      {"Control: copied", {to_other, keys_down(true, false), release}, 0, true, true},
      // The drag's data has no link source: the linking drop fails and the
      // source keeps its object.
      {"Control and Shift: no link source", {to_other, keys_down(true, true), release}, -9, true, false},
      {"onto itself: nothing", {onto_itself, release}, 0, true, false},
      {"Escape: cancelled", {to_other, [] { kvplat_input_key(VK_ESCAPE, TRUE); }}, 1, true, false},
  };
  // The cases share the two controls, so each one first restores the starting state: an object in
  // `c`, none in `other`. After the move `c` is empty and gets a new object.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (c->object == nullptr) {
      ASSERT_NO_FATAL_FAILURE(insert(c));
    }
    int32_t done = 0;
    KVOLECONTROL_Close(other, 1, &done);
    // An object left over from the case before would satisfy target_holds without any drop.
    ASSERT_EQ(nullptr, other->object);
    // Read before the drag, because a move closes the object in the source.
    const std::string text = text_of(c);
    // The steps are copied into a new record, so `at` starts at zero for each case.
    DragSteps steps{k.steps};
    EXPECT_EQ(k.answer, small(drag(steps)));
    EXPECT_EQ(k.source_keeps, c->object != nullptr);
    EXPECT_EQ(k.target_holds, other->object != nullptr);
    // The second test keeps a failed expectation above from turning into a null access below.
    if (k.target_holds && other->object != nullptr) {
      EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_EMBEDDED), other->kind);
      EXPECT_EQ(text, text_of(other));
    }
    EXPECT_EQ(0u, c->drag_started_here);
    EXPECT_EQ(0u, other->drag_data) << "no data object is held after the drag";
    // Control or Shift left down would turn the next case's drop into a copy or a link.
    release_keys();
  }
}

// The counterpart of the failing case with Control and Shift: same keys and same target, but this
// data offers a link source, so the drop succeeds. The control `c` takes no part as the source.
TEST_F(Drag, ALinkSourceDroppedWithControlAndShiftIsLinked) {
  const std::string file = dir + "/letter.kvd";
  std::ofstream(file) << KVTESTDOC_FILE_HEADER "\nfirst=Hello\nsecond=World\n";
  link_source.file = std::u16string(file.begin(), file.end());
  // The test's own drag of the link source onto the second control.
  struct Source {
    IDropSource iface;
  } source;
  // The lambdas capture nothing and so convert to the plain function pointers of the table. The
  // count is fixed at 1, since `source` is a local that outlives the call to DoDragDrop.
  static const IDropSourceVtbl vtbl = {
      [](IDropSource*, const IID*, void** out) -> HRESULT STDMETHODCALLTYPE { return *out = nullptr, E_NOINTERFACE; },
      [](IDropSource*) -> ULONG STDMETHODCALLTYPE { return 1; }, [](IDropSource*) -> ULONG STDMETHODCALLTYPE { return 1; },
      [](IDropSource*, BOOL escape, DWORD keys) -> HRESULT STDMETHODCALLTYPE {
        // Escape is tested first and wins even with the button down. Otherwise a held button
        // continues the drag, and its release, the last step below, becomes the drop.
        return escape ? DRAGDROP_S_CANCEL : (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
      },
      [](IDropSource*, DWORD) -> HRESULT STDMETHODCALLTYPE { return DRAGDROP_S_USEDEFAULTCURSORS; }};
  source.iface.lpVtbl = &vtbl;
  kvplat_input_mouse_move(150, 150);
  kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, TRUE);
  flush_input();
  // The keys go down after the pointer has reached the target and before the button is released,
  // so they are in force at the moment of the drop.
  DragSteps steps{{[] { kvplat_input_mouse_move(560, 160); }, keys_down(true, true),
                   [] { kvplat_input_mouse_button(KVPLAT_MOUSE_LEFT, FALSE); }}};
  kvplat_set_modal_responder(drag_step, &steps);
  DWORD effect = 0;
  // Copy and link are both allowed, so the single effect that comes back shows the choice the keys
  // made.
  EXPECT_EQ(DRAGDROP_S_DROP, DoDragDrop(&link_source.iface, &source.iface, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect));
  EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_LINK), effect);
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(static_cast<uint32_t>(KVOLECONTROL_LINKED), other->kind);
  EXPECT_NE(nullptr, other->link);
  // The host was told of the drag's entry and of the new object.
  EXPECT_NE(other_host.notices.end(), std::find(other_host.notices.begin(), other_host.notices.end(), 2u));
  EXPECT_NE(other_host.notices.end(), std::find(other_host.notices.begin(), other_host.notices.end(), 6u));
}

TEST_F(Drag, ClearingTheFlagRevokesTheTarget) {
  HWND window = host.control_window;
  // A window takes one drop target at a time, so the refusal proves that the registration from
  // SetUp is in place.
  EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(window, reinterpret_cast<IDropTarget*>(&c->drop_target_site)));
  ASSERT_EQ(0, KVROI_ControlSetIsDropTarget(c, 0));
  EXPECT_EQ(0u, c->drag_registered);
  // Revoking again fails because clearing the flag has already removed the registration.
  EXPECT_EQ(DRAGDROP_E_NOTREGISTERED, RevokeDragDrop(window));
  EXPECT_EQ(0, c->drop_target_site.refs) << "the registration's references are given back";
}

}  // namespace

namespace {

// An object of a class no server serves: its storage as "Embedded Object"
// with its descriptor; the control holds it through the default handler,
// whose cache keeps the pictures.
constexpr CLSID kOrphanClass = {0x6B7C01F0, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}};
struct Orphan {
  // First member, as the cast in orphan_of requires.
  IDataObject iface;
  // The order matters: or_get answers entry 0 with a storage and entry 1 with the descriptor.
  FORMATETC formats[2];
};
Orphan* orphan_of(IDataObject* d) { return reinterpret_cast<Orphan*>(d); }
HRESULT STDMETHODCALLTYPE or_get(IDataObject* d, FORMATETC* f, STGMEDIUM* m) {
  if (f->cfFormat == orphan_of(d)->formats[0].cfFormat && (f->tymed & TYMED_ISTORAGE)) {
    IStorage* storage = nullptr;
    // A null name creates a temporary file, and STGM_DELETEONRELEASE removes it when the receiver
    // releases the storage.
    HRESULT hr = StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                  0, &storage);
    // The class id is all that is written; the storage holds no data of the object itself.
    if (SUCCEEDED(hr)) hr = WriteClassStg(storage, &kOrphanClass);
    if (FAILED(hr)) return hr;
    m->tymed = TYMED_ISTORAGE;
    m->pstg = storage;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  if (f->cfFormat == orphan_of(d)->formats[1].cfFormat && (f->tymed & TYMED_HGLOBAL)) {
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = KvMakeObjectDescriptor(&kOrphanClass, DVASPECT_CONTENT, 2540, 1270, 0, 0, 0, u"Orphan Sketch", nullptr);
    m->pUnkForRelease = nullptr;
    return m->hGlobal != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  return DV_E_FORMATETC;
}
// The same test as in or_get, applied to both entries: the format must match and the media must
// have at least one bit in common.
HRESULT STDMETHODCALLTYPE or_query(IDataObject* d, FORMATETC* f) {
  for (const FORMATETC& o : orphan_of(d)->formats)
    if (f->cfFormat == o.cfFormat && (f->tymed & o.tymed)) return S_OK;
  return DV_E_FORMATETC;
}
HRESULT STDMETHODCALLTYPE or_enum(IDataObject* d, DWORD direction, void** out) {
  KVOLEAPPLICATIONDATA* state = KVROI_GetOleState();
  return direction == DATADIR_GET && state != nullptr
             ? KvOleFormatEnum_New(state->pool, state->sub, nullptr, 2, orphan_of(d)->formats,
                                   reinterpret_cast<IEnumFORMATETC**>(out))
             : E_NOTIMPL;
}
// The borrowed ls_ functions work for an Orphan because none of them casts to LinkSource. ls_get
// does, and is replaced by or_get.
const IDataObjectVtbl kOrphan = {ls_q,     ls_ref, ls_ref,  or_get, ls_here,  or_query,
                                 ls_canon, ls_set, or_enum, ls_adv, ls_unadv, ls_enum_adv};

// Clicks the dialog's buttons in turn.
struct DialogClicks {
  std::vector<int> ids;
  size_t at = 0;
};
// Each call presses one button. When the list is used up, or the loop is not a dialog, the call is
// passed on and nothing is pressed.
int CALLBACK dialog_click(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
  auto* c = static_cast<DialogClicks*>(ctx);
  if (loop->kind != KVPLAT_MODAL_DIALOG || c->at >= c->ids.size()) return KVPLAT_MODAL_PASS;
  *value = c->ids[c->at++];
  return KVPLAT_MODAL_CLICK;
}

struct PasteSpecial : Transfer {
  Orphan orphan{{&kOrphan},
                {{static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Embedded Object")), nullptr, DVASPECT_CONTENT, -1,
                  TYMED_ISTORAGE},
                 {static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Object Descriptor")), nullptr, DVASPECT_CONTENT, -1,
                  TYMED_HGLOBAL}}};
  int32_t paste_special(KVOLECONTROL* control, std::vector<int> clicks) {
    DialogClicks answers{std::move(clicks)};
    kvplat_set_modal_responder(dialog_click, &answers);
    KVROI_PASTESPECIALINFO request{host.control_window};
    const int32_t answer = KVROI_ControlClipboardPasteSpecial(control, &request);
    kvplat_set_modal_responder(nullptr, nullptr);
    // If the dialog never opened or closed too early, `at` stays short: {IDC_PS_DISPLAYASICON,
    // IDOK} has to end at 2.
    EXPECT_EQ(answers.ids.size(), answers.at) << "every button was pressed";
    return answer;
  }
};

TEST_F(PasteSpecial, CancelledAnswersOneAndKeepsTheObject) {
  insert(c);
  // The second control gets an object of its own, so that the cancelled paste has something to
  // leave alone.
  insert(other);
  ASSERT_EQ(0, KVROI_ControlClipboardCopy(c));
  IOleObject* before = other->object;
  EXPECT_EQ(1, small(paste_special(other, {IDCANCEL})));
  EXPECT_EQ(before, other->object);
  // Chosen: the copy replaces it.
  EXPECT_EQ(0, paste_special(other, {IDOK}));
  ASSERT_NE(nullptr, other->object);
  EXPECT_EQ(text_of(c), text_of(other));
}

TEST_F(PasteSpecial, WithAnIconTheCacheHoldsThePicture) {
  ASSERT_EQ(S_OK, OleSetClipboard(&orphan.iface));
  ASSERT_EQ(0, KVROI_ControlSetDisplayType(other, KVOLECONTROL_ICON));
  ASSERT_EQ(0, paste_special(other, {IDC_PS_DISPLAYASICON, IDOK}));
  ASSERT_NE(nullptr, other->object);
  CLSID clsid{};
  // The class id has come through the clipboard and the paste although no server stands behind it.
  other->object->lpVtbl->GetUserClassID(other->object, &clsid);
  EXPECT_TRUE(IsEqualGUID(&clsid, &kOrphanClass));
  EXPECT_EQ(static_cast<DWORD>(DVASPECT_ICON), other->format.dwAspect);
  IDataObject* data = nullptr;
  ASSERT_EQ(S_OK, other->object->lpVtbl->QueryInterface(other->object, &IID_IDataObject, reinterpret_cast<void**>(&data)));
  FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
  STGMEDIUM medium{};
  // No server can draw this object, so the icon's picture has to come from the cache.
  EXPECT_EQ(S_OK, data->lpVtbl->GetData(data, &icon, &medium));
  EXPECT_EQ(static_cast<DWORD>(TYMED_MFPICT), medium.tymed);
  ReleaseStgMedium(&medium);
  data->lpVtbl->Release(data);
  OleSetClipboard(nullptr);
}

// Pictures of their own, to tell which one the cache keeps.
HGLOBAL picture_of_width(LONG width) {
  // A null name records the metafile in memory. The caller receives two things to dispose of: the
  // block and the metafile whose handle is stored in it.
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 10, 10);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(block));
  p->mm = MM_ANISOTROPIC;
  // The width is the mark by which a test recognizes its picture; the height is the same for them
  // all.
  p->xExt = width;
  p->yExt = 500;
  // Closing ends the recording and uses up the device context, so only the metafile handle
  // remains.
  p->hMF = CloseMetaFile(dc);
  GlobalUnlock(block);
  return block;
}

// Calls KvSwitchDisplayAspect directly on a default handler, without a control, a window or the
// clipboard.
TEST(SwitchDisplayAspect, TheIconAspectTakesTheGivenPictureOrWaitsForData) {
  IOleObject* object = nullptr;
  ASSERT_EQ(S_OK, OleCreateDefaultHandler(&kOrphanClass, nullptr, &IID_IOleObject, reinterpret_cast<void**>(&object)));
  IOleCache* cache = nullptr;
  ASSERT_EQ(S_OK, object->lpVtbl->QueryInterface(object, &IID_IOleCache, reinterpret_cast<void**>(&cache)));
  const auto entries = [&] {
    std::vector<std::pair<DWORD, DWORD>> out;  // (aspect, advise flags)
    IEnumSTATDATA* e = nullptr;
    if (SUCCEEDED(cache->lpVtbl->EnumCache(cache, &e)) && e != nullptr) {
      STATDATA s;
      // The count of fetched entries may be null only because one entry is asked for at a time.
      while (e->lpVtbl->Next(e, 1, &s, nullptr) == S_OK) {
        out.emplace_back(s.formatetc.dwAspect, s.advf);
        // Each entry comes with a reference to its sink, which the receiver has to release.
        if (s.pAdvSink != nullptr) s.pAdvSink->lpVtbl->Release(s.pAdvSink);
      }
      e->lpVtbl->Release(e);
    }
    return out;
  };
  // Passed to both switches below: the first asks for the aspect already in force, the second
  // changes it and must write the icon aspect back.
  DWORD aspect = DVASPECT_CONTENT;
  BOOL must_update = FALSE;
  // The content aspect without a picture: primed first, an update due.
  EXPECT_EQ(S_OK, KvSwitchDisplayAspect(object, &aspect, DVASPECT_CONTENT, nullptr, FALSE, FALSE, nullptr, &must_update));
  EXPECT_TRUE(must_update);
  // The icon with a picture: no data asked, the picture itself cached;
  // the content aspect uncached.
  HGLOBAL picture = picture_of_width(1234);
  EXPECT_EQ(S_OK, KvSwitchDisplayAspect(object, &aspect, DVASPECT_ICON, picture, TRUE, FALSE, nullptr, &must_update));
  EXPECT_FALSE(must_update);
  EXPECT_EQ(static_cast<DWORD>(DVASPECT_ICON), aspect);
  // Comparing the whole list also proves that no entry for the content aspect is left.
  const std::vector<std::pair<DWORD, DWORD>> expected = {{DVASPECT_ICON, ADVF_NODATA}};
  EXPECT_EQ(expected, entries());
  IDataObject* data = nullptr;
  ASSERT_EQ(S_OK, object->lpVtbl->QueryInterface(object, &IID_IDataObject, reinterpret_cast<void**>(&data)));
  FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
  STGMEDIUM medium{};
  ASSERT_EQ(S_OK, data->lpVtbl->GetData(data, &icon, &medium));
  auto* cached = static_cast<METAFILEPICT*>(GlobalLock(medium.hGlobal));
  ASSERT_NE(nullptr, cached);
  // 1234 is the width given above, so this is the test's own picture and not one made elsewhere.
  EXPECT_EQ(1234, cached->xExt);
  GlobalUnlock(medium.hGlobal);
  ReleaseStgMedium(&medium);
  data->lpVtbl->Release(data);
  // The picture stays the caller's.
  auto* mine = static_cast<METAFILEPICT*>(GlobalLock(picture));
  ASSERT_NE(nullptr, mine);
  // The metafile's handle is stored inside the block, and freeing the block does not delete the
  // metafile. It is therefore deleted first, while the block is locked.
  DeleteMetaFile(mine->hMF);
  GlobalUnlock(picture);
  GlobalFree(picture);
  cache->lpVtbl->Release(cache);
  object->lpVtbl->Release(object);
  // An object without a cache.
  oletest::Object plain;
  EXPECT_EQ(E_INVALIDARG, KvSwitchDisplayAspect(&plain.ole, &aspect, DVASPECT_ICON, nullptr, FALSE, FALSE, nullptr,
                                                nullptr));
}

}  // namespace
