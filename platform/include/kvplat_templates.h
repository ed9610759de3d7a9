/* Readers of the template resources: dialog templates (DLGTEMPLATE and
 * DLGTEMPLATEEX), menu templates (MENU and MENUEX) and accelerator tables,
 * read into plain records that the dialog and menu managers build windows
 * and menus from. A resource is outside input: every count, length and text
 * is checked against the resource's size, and a template that does not fit
 * it is refused as a whole. Texts are converted from UTF-16 to code page
 * 932. */
#ifndef KVPLAT_KVPLAT_TEMPLATES_H
#define KVPLAT_KVPLAT_TEMPLATES_H
#include "windef.h"

/* A name-or-ordinal field: an ordinal (name NULL), a text, or nothing (both 0). */
typedef struct KVTPL_NAME {
  WORD ordinal;
  const char* name;
} KVTPL_NAME;

typedef struct KVDLG_ITEM {
  DWORD style;
  DWORD exstyle;
  DWORD helpid; /* 0 in the plain layout */
  short x, y, cx, cy;
  DWORD id;          /* a WORD in the plain layout */
  KVTPL_NAME cls;    /* the system classes are ordinals 0x80-0x85 */
  KVTPL_NAME title;  /* an ordinal names an icon or bitmap resource */
  const BYTE* data;  /* creation data inside the resource, or NULL */
  WORD data_size;
} KVDLG_ITEM;

typedef struct KVDLG_TEMPLATE {
  BOOL extended;
  DWORD style;
  DWORD exstyle;
  DWORD helpid;
  short x, y, cx, cy;
  KVTPL_NAME menu;
  KVTPL_NAME cls;
  const char* title;  /* "" when none */
  BOOL has_font;      /* DS_SETFONT: the fields below are set */
  WORD point_size;
  WORD weight;        /* extended layout only; else 0 */
  BYTE italic;
  BYTE charset;
  const char* face;
  DWORD count;
  KVDLG_ITEM* items;
  void* storage; /* what kvplat_dlgtemplate_free releases */
} KVDLG_TEMPLATE;

/* The template of size bytes at data, NULL when it is malformed or does not
 * fit in size. Texts and items live until kvplat_dlgtemplate_free; data pointers
 * point into the resource. */
KVPLAT_API KVDLG_TEMPLATE* kvplat_dlgtemplate_read(const void* data, DWORD size);
KVPLAT_API void kvplat_dlgtemplate_free(KVDLG_TEMPLATE* dlg);

typedef struct KVMENU_ITEM {
  DWORD flags;   /* plain layout: the MF_ flags without MF_POPUP and MF_END; else 0 */
  DWORD type;    /* extended layout: the MFT_ type; else 0 */
  DWORD state;   /* extended layout: the MFS_ state; else 0 */
  DWORD id;      /* 0 for a plain popup */
  DWORD helpid;  /* extended popups */
  const char* text;
  BOOL popup;
  DWORD count;   /* a popup's items */
  struct KVMENU_ITEM* items;
} KVMENU_ITEM;

typedef struct KVMENU_TEMPLATE {
  BOOL extended;
  DWORD helpid;
  DWORD count;
  KVMENU_ITEM* items;
  void* storage;
} KVMENU_TEMPLATE;

/* Submenus nest at most this deep; a deeper template is refused. */
#define KVMENU_MAX_DEPTH 32

/* The menu template of size bytes at data, NULL when it is malformed. */
KVPLAT_API KVMENU_TEMPLATE* kvplat_menutemplate_read(const void* data, DWORD size);
KVPLAT_API void kvplat_menutemplate_free(KVMENU_TEMPLATE* menu);

/* An accelerator: FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT flags, the key
 * (a virtual key or a character) and the command id. */
typedef struct KVACCEL_ENTRY {
  BYTE flags;
  WORD key;
  WORD cmd;
} KVACCEL_ENTRY;

/* Reads the 8-byte entries of an accelerator table resource through the one
 * marked last (flag 0x80) into out (at most max of them; out may be NULL to
 * count). Answers the number of entries, or -1 when no whole entry within
 * size is marked last. */
KVPLAT_API int kvplat_acceltable_read(const void* data, DWORD size, KVACCEL_ENTRY* out, int max);

#endif
