// kvtestdoc.dll: a document server from outside the runtime, for the OLE
// control tests of embedded and linked objects. One class,
// "KvTest.Document", whose objects hold a text and answer IOleObject,
// IOleInPlaceObject, IOleInPlaceActiveObject, IViewObject2,
// IDataObject, IPersistStorage, IPersistFile (".kvd" files),
// IOleItemContainer (the items of a ".kvd" file, named after "!" in a
// link's display name), IOleDocument and IOleDocumentView (an active
// document, whose view saves and applies a state: kvtestdoc_viewstate.h),
// and IOleCache, IOleCache2 and IOleCacheControl of the platform's data
// cache, which it holds as part of itself: what a container caches there
// is drawn for the icon aspect, given as the icon aspect's data and kept in
// the object's storage beside its text.
//
// A ".kvd" file is text: the first line KVTESTDOC_FILE_HEADER, then one
// item a line, "<name>=<text>". A document loaded from it holds the texts
// of all its items, one a line; the object of an item holds that item's
// text.
//
// Verbs (EnumVerbs lists the first two):
//    0  "&Edit"  primary: active in place with its menu and tool space
//    1  "&Open"  opens the document in a window of its own
//   -1 show, -2 open (in place under KVTESTDOC_MODE_OPEN_IN_PLACE), -3 hide,
//   -4 UI-activate, -5 activate in place, -6 discard undo state; any other
//   verb OLEOBJ_S_INVALIDVERB.
//
// In place it makes a child window of the site's window at the position
// given, asks the frame for KVTESTDOC_TOOL_SPACE pixels at the top
// (RequestBorderSpace, then SetBorderSpace) and merges its one menu,
// "&Document", into the frame's shared menu as the object group, with a
// menu descriptor that sends its command to the object's window.
//
// Data set with SetData becomes its text: CF_TEXT, and "Rich Text Format"
// as it comes (a rich-text table stays its source). Under
// KVTESTDOC_MODE_SHEET it answers IDispatch as a worksheet's book:
// ActiveSheet (get) its one sheet, Cells(row, column) (get, of the book or
// the sheet) a cell, whose Value put is recorded. IRunnableObject tells
// and changes whether it runs (KVTESTDOC_MODE_STOPPED).
//
// Its window and IViewObject::Draw fill the rectangle with KVTESTDOC_FILL
// and write the text's first line at its top left. GetData gives the text
// as CF_TEXT, a metafile picture (CF_METAFILEPICT) of that drawing at
// the object's extent, and "Embed Source": the object saved into a new
// storage, from which a container embeds a copy.
#pragma once

#include "oleauto.h"

#define KVTESTDOC_CLSID_TEXT "{6B7C0110-4B56-11D2-9E31-0060084B5670}"
#define KVTESTDOC_CLSID_INIT {0x6B7C0110, 0x4B56, 0x11D2, {0x9E, 0x31, 0x00, 0x60, 0x08, 0x4B, 0x56, 0x70}}
#define KVTESTDOC_PROGID "KvTest.Document"
#define KVTESTDOC_USER_TYPE "KvTest Document"
#define KVTESTDOC_SHORT_TYPE "KvDoc"
#define KVTESTDOC_EXTENSION ".kvd"
#define KVTESTDOC_FILE_HEADER "KVTESTDOC 1"
// The stream of its storage that holds the text (UTF-16, no terminator).
#define KVTESTDOC_STREAM "KvDocText"

#define KVTESTDOC_FILL 0x0000FFFFu  // yellow (COLORREF)
#define KVTESTDOC_TOOL_SPACE 24
#define KVTESTDOC_MENU_TEXT "&Document"
// Its one command, "&Insert Line": the text gets the line below.
#define KVTESTDOC_INSERT_LINE 1
#define KVTESTDOC_INSERTED_LINE "Inserted line"
// The extent of a new document: 3 x 2 inches.
#define KVTESTDOC_EXTENT_CX 7620
#define KVTESTDOC_EXTENT_CY 5080

// What a test asks of the library's objects, through
// KvTestDoc_SetMode(mode, value), which answers the value it replaced.
enum {
  // The tool space asked for at the top when in place (pixels); at first
  // KVTESTDOC_TOOL_SPACE.
  KVTESTDOC_MODE_TOOL_SPACE = 1,
  // The number of InPlaceDeactivate calls still refused (E_FAIL).
  KVTESTDOC_MODE_REFUSE_DEACTIVATE = 2,
  // The number of DoVerb calls still answered OLE_E_CLASSDIFF, as a
  // linked object whose source changed its class answers.
  KVTESTDOC_MODE_CLASSDIFF = 3,
  // The colour (COLORREF) the next paintings fill with; at first
  // KVTESTDOC_FILL.
  KVTESTDOC_MODE_FILL = 4,
  // Nonzero: the open verb (-2) activates the object in place with its
  // user interface instead of opening a window of its own, as a server
  // without windows of its own does; at first 0.
  KVTESTDOC_MODE_OPEN_IN_PLACE = 5,
  // Nonzero: the library's objects answer that they are not running
  // (IRunnableObject::IsRunning) until a container runs one, which sets
  // the mode back to 0; at first 0.
  KVTESTDOC_MODE_STOPPED = 6,
  // The number of SetData calls still refused (E_FAIL).
  KVTESTDOC_MODE_REFUSE_SET_DATA = 7,
  // Nonzero: the objects answer IDispatch as a worksheet's book
  // (kvtestdoc_transfer.h); at first 0.
  KVTESTDOC_MODE_SHEET = 8,
  // n > 0: the n-th cell value put from now fails (DISP_E_EXCEPTION), once.
  KVTESTDOC_MODE_FAIL_PUT = 9,
  // The chart's data interface (KVTESTDOC_CHART_IID_INIT): 0 not answered,
  // 1 answered and asking for no heading line, 2 asking for one.
  KVTESTDOC_MODE_CHART = 10,
};

// The data interface of a chart that a container sending it data asks
// for: after IUnknown's three, BOOL WantsHeadings(self), whether the data
// begins with a line of column headings.
#define KVTESTDOC_CHART_IID_INIT {0x6F1C2A41, 0x7E3B, 0x4D52, {0x9A, 0x61, 0x3C, 0x0D, 0x5E, 0x8B, 0x7A, 0x19}}

// What containers did to the library's objects, counted since it loaded:
// KvTestDoc_Count(which).
enum {
  KVTESTDOC_COUNT_SAVES = 1,          // IPersistStorage::Save
  KVTESTDOC_COUNT_DEACTIVATIONS = 2,  // IOleInPlaceObject::InPlaceDeactivate, refused ones too
  KVTESTDOC_COUNT_UPDATES = 3,        // IOleObject::Update
  KVTESTDOC_COUNT_RUNS = 4,           // IRunnableObject::Run
  KVTESTDOC_COUNT_CLOSES = 5,         // IOleObject::Close
};
typedef LONG(WINAPI* KvTestDocCountFn)(DWORD which);
#define KVTESTDOC_COUNT "KvTestDoc_Count"

// The full user type (GetUserType) and the class (GetUserClassID) the
// library's objects answer from now on, as an object of another server
// does; null for either: their own again.
typedef void(WINAPI* KvTestDocSetUserTypeFn)(const char* full_type, const CLSID* user_class);
#define KVTESTDOC_SET_USER_TYPE "KvTestDoc_SetUserType"

typedef DWORD(WINAPI* KvTestDocSetModeFn)(DWORD mode, DWORD value);
#define KVTESTDOC_SET_MODE "KvTestDoc_SetMode"
typedef LONG(WINAPI* KvTestDocLiveObjectsFn)(void);
#define KVTESTDOC_LIVE_OBJECTS "KvTestDoc_LiveObjects"

// The object name (container object name of SetHostNames) the container
// last gave one of the library's objects, narrowed, NUL-ended and cut to
// the buffer; answers its length.
typedef DWORD(WINAPI* KvTestDocHostObjectNameFn)(char* buffer, DWORD size);
#define KVTESTDOC_HOST_OBJECT_NAME "KvTestDoc_HostObjectName"
// The same for the container application's name.
#define KVTESTDOC_HOST_APP_NAME "KvTestDoc_HostAppName"
// The notices containers gave the library's active objects since the last
// call, one line each ("ResizeBorder l,t,r,b frame|document",
// "DocActivate 0|1", "FrameActivate 0|1"), NUL-ended and cut to the
// buffer; answers their length and forgets them.
typedef DWORD(WINAPI* KvTestDocActiveNoticesFn)(char* buffer, DWORD size);
#define KVTESTDOC_ACTIVE_NOTICES "KvTestDoc_ActiveNotices"
// The verbs containers asked of the library's objects since the last call,
// one line each ("DoVerb <verb> <width>x<height>|none parent|no parent"),
// NUL-ended and cut to the buffer; answers their length and forgets them.
typedef DWORD(WINAPI* KvTestDocVerbsAskedFn)(char* buffer, DWORD size);
#define KVTESTDOC_VERBS_ASKED "KvTestDoc_VerbsAsked"
// The data containers set into the library's objects since the last call,
// one line each: the format's name ("CF_TEXT", "Rich Text Format"), a
// blank and the text's first line; NUL-ended and cut to the buffer;
// answers their length and forgets them.
#define KVTESTDOC_DATA_SET "KvTestDoc_DataSet"
// The cell values put through the worksheet surface since the last call,
// one line each ("<row>,<column>=<value>": a text as it is, "r8:<whole
// part>" for a double, "i4:<n>" for a long; line ends in a text as the
// escapes \r and \n), NUL-ended and cut to the
// buffer; answers their length and forgets them.
#define KVTESTDOC_CELLS_PUT "KvTestDoc_CellsPut"
