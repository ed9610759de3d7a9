// kvtestctl.dll: an ActiveX control from outside the runtime, for the OLE
// control tests and the event benchmark. Three classes:
//
//   KvTest.Control      the control; its default property Value is an
//                       OLE_TRISTATE
//   KvTest.Option       the same control whose Value is an
//                       OLE_OPTEXCLUSIVE (an option button)
//   KvTest.ControlPage  its property page: one edit field for Caption
//
// The control answers IOleObject, IOleInPlaceObject,
// IOleInPlaceActiveObject, IViewObject2, IOleControl, IPersistStorage,
// IPersistStreamInit, IDataObject (CF_TEXT: the caption),
// IConnectionPointContainer (its events and IPropertyNotifySink),
// IProvideClassInfo2, ISpecifyPropertyPages and its dispatch interface
// (described by kvtestctl.tlb beside the library; its class information
// names the events as the default source interface).
//
// Its window and IViewObject::Draw paint the pattern: the rectangle cut in
// four quarters, top left KVTESTCTL_TOP_LEFT, top right KVTESTCTL_TOP_RIGHT,
// bottom left KVTESTCTL_BOTTOM_LEFT, bottom right the control's BackColor.
//
// Its control information holds one accelerator, Alt+K: the mnemonic
// counts in Mnemonics and fires Click.
//
// Dispatch members (properties are the type's variables; ids below):
//   id  member                  kind    what it does
//    0  Value                   get/put a long, 0 at first
//    1  Caption                 get/put a text; a put asks the property
//                                       sinks OnRequestEdit first (a refusal
//                                       answers CTL_E_SETNOTPERMITTED and
//                                       counts in EditRefusals), then tells
//                                       them OnChanged
//    2  BackColor               get/put the bottom right quarter, 0xFFFFFF
//    3  AmbientChanges          get     the DISPIDs given to
//                                       OnAmbientPropertyChange, "-701,-704"
//    4  AmbientUserMode         get     ambient -709 as last read (-1, 0;
//                                       1 when the site had none)
//    5  AmbientDisplayName      get     ambient -702 as last read
//    6  AmbientBackColor        get     ambient -701 as last read
//    7  Mnemonics               get     OnMnemonic calls
//    8  LastValue               get     the long a Change event's sink left
//    9  LastText                get     the text a Change event's sink left
//   10  Frozen                  get     the freeze count (FreezeEvents)
//   11  EditRefusals            get     refused OnRequestEdit answers
//   12  Fired                   get     events given to sinks (frozen: none)
//   20  FireClick               method  fires Click
//   21  FirePair(x, y, times)   method  fires Pair(x, y) times times
//   22  FireChange(v, text)     method  fires Change(&v, &text); keeps what
//                                       comes back in LastValue, LastText
//   23  FireError(number, text) method  fires the standard error event
//                                       (DISPID -608) and answers its cancel
//                                       display flag as a boolean
//
// Events (source interface DKvTestCtlEvents; Pair's parameter names and
// Visible are names of an OLE control's own, which a container renames):
//    1  Click()
//    2  Pair(long X, long Y)
//    3  Change(long* value, BSTR* text)
//    4  Visible(boolean Shown)  its window came (TRUE) or went (FALSE) in
//                               place
//  -608 Error(short number, BSTR* description, long scode, BSTR source,
//             BSTR helpfile, long helpcontext, boolean* canceldisplay)
//       (fired, not described: the container knows it by its DISPID)
#pragma once

#include "oleauto.h"

#define KVTESTCTL_CLSID_TEXT "{6B7C0102-4B56-11D2-9E31-0060084B5670}"
#define KVTESTCTL_CLSID_INIT {0x6B7C0102, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_PROGID "KvTest.Control"
#define KVTESTCTL_OPTION_CLSID_TEXT "{6B7C0103-4B56-11D2-9E31-0060084B5670}"
#define KVTESTCTL_OPTION_CLSID_INIT {0x6B7C0103, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_OPTION_PROGID "KvTest.Option"
#define KVTESTCTL_PAGE_CLSID_TEXT "{6B7C0104-4B56-11D2-9E31-0060084B5670}"
#define KVTESTCTL_PAGE_CLSID_INIT {0x6B7C0104, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_PAGE_PROGID "KvTest.ControlPage"
// The type library and its interfaces (kvtestctl.tlbtext).
#define KVTESTCTL_LIBID_TEXT "{6B7C0105-4B56-11D2-9E31-0060084B5670}"
#define KVTESTCTL_LIBID_INIT {0x6B7C0105, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_DISPATCH_IID_INIT {0x6B7C0106, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_EVENTS_IID_TEXT "{6B7C0107-4B56-11D2-9E31-0060084B5670}"
#define KVTESTCTL_EVENTS_IID_INIT {0x6B7C0107, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_OPTION_DISPATCH_IID_INIT {0x6B7C0108, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
// A native sink's table with Pair after IUnknown's three (the event
// benchmark's peer, called through ITypeInfo::Invoke).
#define KVTESTCTL_PAIR_SINK_IID_INIT {0x6B7C0109, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTCTL_TYPELIB_NAME "kvtestctl.tlb"
// The help file its type library names (no folder: beside the caller).
#define KVTESTCTL_HELP_FILE "kvtestctl.hlp"

enum {
  KVTESTCTL_VALUE = 0,
  KVTESTCTL_CAPTION = 1,
  KVTESTCTL_BACKCOLOR = 2,
  KVTESTCTL_AMBIENT_CHANGES = 3,
  KVTESTCTL_AMBIENT_USERMODE = 4,
  KVTESTCTL_AMBIENT_DISPLAYNAME = 5,
  KVTESTCTL_AMBIENT_BACKCOLOR = 6,
  KVTESTCTL_MNEMONICS = 7,
  KVTESTCTL_LAST_VALUE = 8,
  KVTESTCTL_LAST_TEXT = 9,
  KVTESTCTL_FROZEN = 10,
  KVTESTCTL_EDIT_REFUSALS = 11,
  KVTESTCTL_FIRED = 12,
  KVTESTCTL_FIRE_CLICK = 20,
  KVTESTCTL_FIRE_PAIR = 21,
  KVTESTCTL_FIRE_CHANGE = 22,
  KVTESTCTL_FIRE_ERROR = 23,
};
enum {
  KVTESTCTL_EVENT_CLICK = 1,
  KVTESTCTL_EVENT_PAIR = 2,
  KVTESTCTL_EVENT_CHANGE = 3,
  KVTESTCTL_EVENT_VISIBLE = 4,
  KVTESTCTL_EVENT_ERROR = -608,
};

// The pattern's fixed quarters (COLORREF, 0x00BBGGRR).
#define KVTESTCTL_TOP_LEFT 0x000000FFu
#define KVTESTCTL_TOP_RIGHT 0x0000FF00u
#define KVTESTCTL_BOTTOM_LEFT 0x00FF0000u
#define KVTESTCTL_BACKCOLOR_DEFAULT 0x00FFFFFFu
// The extent a new control reports: 2 x 1 inches.
#define KVTESTCTL_EXTENT_CX 5080
#define KVTESTCTL_EXTENT_CY 2540
// The accelerator of its control information: Alt+K.
#define KVTESTCTL_MNEMONIC_KEY 'K'

// What a test asks of the library's next objects (and of live ones where
// it says so), through KvTestCtl_SetMode(mode, value), which answers the
// value it replaced.
enum {
  // OLEMISC bits GetMiscStatus answers (content aspect); at first
  // KVTESTCTL_MISC_DEFAULT.
  KVTESTCTL_MODE_MISC = 1,
  // Nonzero: SetClientSite with a site throws a C++ exception.
  KVTESTCTL_MODE_THROW_SITE = 2,
  // The number of InPlaceDeactivate calls still refused (E_FAIL); each
  // refusal counts down.
  KVTESTCTL_MODE_REFUSE_DEACTIVATE = 3,
  // Nonzero: GetExtent answers 0 x 0 until SetExtent gives a size.
  KVTESTCTL_MODE_ZERO_EXTENT = 4,
  // Nonzero: DoVerb refuses OLEIVERB_PROPERTIES (E_NOTIMPL).
  KVTESTCTL_MODE_REFUSE_PROPERTIES = 5,
  // The CTRLINFO flags of its control information (eats Return 1, eats
  // Escape 2); 0 at first.
  KVTESTCTL_MODE_CTRLINFO_FLAGS = 6,
};
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
// OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE.
#define KVTESTCTL_MISC_DEFAULT 0x00020191u

typedef DWORD(WINAPI* KvTestCtlSetModeFn)(DWORD mode, DWORD value);
#define KVTESTCTL_SET_MODE "KvTestCtl_SetMode"
// The library's objects still alive (controls and pages).
typedef LONG(WINAPI* KvTestCtlLiveObjectsFn)(void);
#define KVTESTCTL_LIVE_OBJECTS "KvTestCtl_LiveObjects"
