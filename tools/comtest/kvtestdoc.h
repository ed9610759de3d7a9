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
};

typedef DWORD(WINAPI* KvTestDocSetModeFn)(DWORD mode, DWORD value);
#define KVTESTDOC_SET_MODE "KvTestDoc_SetMode"
typedef LONG(WINAPI* KvTestDocLiveObjectsFn)(void);
#define KVTESTDOC_LIVE_OBJECTS "KvTestDoc_LiveObjects"

// The object name (container object name of SetHostNames) the container
// last gave one of the library's objects, narrowed, NUL-ended and cut to
// the buffer; answers its length.
typedef DWORD(WINAPI* KvTestDocHostObjectNameFn)(char* buffer, DWORD size);
#define KVTESTDOC_HOST_OBJECT_NAME "KvTestDoc_HostObjectName"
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
