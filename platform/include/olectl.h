/* Controls' dispatch ids (the container's ambient properties, the stock
 * properties, methods and events), their status codes, and the property
 * frame (olepro32). */
#ifndef KVPLAT_OLECTL_H
#define KVPLAT_OLECTL_H
#include "ocidl.h"

/* Ambient properties a container answers through its ambient IDispatch. */
#define DISPID_AMBIENT_BACKCOLOR (-701)
#define DISPID_AMBIENT_DISPLAYNAME (-702)
#define DISPID_AMBIENT_FONT (-703)
#define DISPID_AMBIENT_FORECOLOR (-704)
#define DISPID_AMBIENT_LOCALEID (-705)
#define DISPID_AMBIENT_MESSAGEREFLECT (-706)
#define DISPID_AMBIENT_SCALEUNITS (-707)
#define DISPID_AMBIENT_TEXTALIGN (-708)
#define DISPID_AMBIENT_USERMODE (-709)
#define DISPID_AMBIENT_UIDEAD (-710)
#define DISPID_AMBIENT_SHOWGRABHANDLES (-711)
#define DISPID_AMBIENT_SHOWHATCHING (-712)
#define DISPID_AMBIENT_DISPLAYASDEFAULT (-713)
#define DISPID_AMBIENT_SUPPORTSMNEMONICS (-714)
#define DISPID_AMBIENT_AUTOCLIP (-715)
#define DISPID_AMBIENT_APPEARANCE (-716)
#define DISPID_AMBIENT_CODEPAGE (-725)
#define DISPID_AMBIENT_PALETTE (-726)
#define DISPID_AMBIENT_CHARSET (-727)
#define DISPID_AMBIENT_TRANSFERPRIORITY (-728)
#define DISPID_AMBIENT_RIGHTTOLEFT (-732)
#define DISPID_AMBIENT_TOPTOBOTTOM (-733)

/* Stock properties and methods of a control. */
#define DISPID_AUTOSIZE (-500)
#define DISPID_BACKCOLOR (-501)
#define DISPID_BACKSTYLE (-502)
#define DISPID_BORDERCOLOR (-503)
#define DISPID_BORDERSTYLE (-504)
#define DISPID_BORDERWIDTH (-505)
#define DISPID_DRAWMODE (-507)
#define DISPID_DRAWSTYLE (-508)
#define DISPID_DRAWWIDTH (-509)
#define DISPID_FILLCOLOR (-510)
#define DISPID_FILLSTYLE (-511)
#define DISPID_FONT (-512)
#define DISPID_FORECOLOR (-513)
#define DISPID_ENABLED (-514)
#define DISPID_HWND (-515)
#define DISPID_TABSTOP (-516)
#define DISPID_TEXT (-517)
#define DISPID_CAPTION (-518)
#define DISPID_BORDERVISIBLE (-519)
#define DISPID_APPEARANCE (-520)
#define DISPID_MOUSEPOINTER (-521)
#define DISPID_MOUSEICON (-522)
#define DISPID_PICTURE (-523)
#define DISPID_VALID (-524)
#define DISPID_READYSTATE (-525)
#define DISPID_REFRESH (-550)
#define DISPID_DOCLICK (-551)
#define DISPID_ABOUTBOX (-552)

/* Stock events. -608 carries an error the control raises. */
#define DISPID_CLICK (-600)
#define DISPID_DBLCLICK (-601)
#define DISPID_KEYDOWN (-602)
#define DISPID_KEYPRESS (-603)
#define DISPID_KEYUP (-604)
#define DISPID_MOUSEDOWN (-605)
#define DISPID_MOUSEMOVE (-606)
#define DISPID_MOUSEUP (-607)
#define DISPID_ERROREVENT (-608)
#define DISPID_READYSTATECHANGE (-609)

/* The value (default) member and the other reserved ids. */
#define DISPID_VALUE 0
#define DISPID_NEWENUM (-4)
#define DISPID_EVALUATE (-5)
#define DISPID_CONSTRUCTOR (-6)
#define DISPID_DESTRUCTOR (-7)
#define DISPID_COLLECT (-8)

/* Control status codes. */
#define CTL_E_ILLEGALFUNCTIONCALL ((HRESULT)0x800A0005L)
#define CTL_E_OVERFLOW ((HRESULT)0x800A0006L)
#define CTL_E_OUTOFMEMORY ((HRESULT)0x800A0007L)
#define CTL_E_INVALIDPROPERTYVALUE ((HRESULT)0x800A017CL)
#define CTL_E_SETNOTSUPPORTEDATRUNTIME ((HRESULT)0x800A017DL)
#define CTL_E_SETNOTSUPPORTED ((HRESULT)0x800A017EL)
#define CTL_E_GETNOTSUPPORTEDATRUNTIME ((HRESULT)0x800A018AL)
#define CTL_E_GETNOTSUPPORTED ((HRESULT)0x800A018BL)
#define CLASS_E_NOTLICENSED ((HRESULT)0x80040112L)
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)

/* Shows the property pages (class ids `pages`) of `objects` in one modal
 * frame owned by `owner` at (x, y) of its client area, captioned `caption`,
 * texts of locale `locale`: each page is created, given the frame as its
 * site and the objects, and asked to apply its changes when the frame's
 * OK or Apply is pressed. S_OK when the frame closed (OK or Cancel); a page
 * that cannot be created answers its creation's code before the frame
 * shows; no objects or no pages answer E_INVALIDARG. */
WINBASEAPI HRESULT WINAPI OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG object_count,
                                                 IUnknown** objects, ULONG page_count, CLSID* pages, LCID locale,
                                                 DWORD reserved, void* reserved2);

#endif
