// What the files of the three-dimensional look share.
#ifndef KV_CONTROLS_KVCLOOK_LOCAL_H
#define KV_CONTROLS_KVCLOOK_LOCAL_H

#include <windows.h>

// The six check-box and radio-button templates.
enum {
  KVC_CHECK_3D,
  KVC_CHECK_RAISED,
  KVC_RADIO_3D,
  KVC_RADIO_RAISED,
  KVC_RADIO_FLAT,
  KVC_CHECK_FLAT,
  KVC_TEMPLATES
};

// The window properties of the look: a control's earlier procedure and its
// class kind | border kind; a main window's or dialog's earlier procedure
// and its shadow state. Each is named by the global atom of its name
// ("WNDPROC3D", "BORDER3D", "MAINPROC3D", "SHADOW3D"), added once: the
// procedures read them at every message, and a name is looked up at each
// use.
enum { KVC_WNDPROC, KVC_BORDER, KVC_MAINPROC, KVC_SHADOW };
LPCSTR kvc_prop_key(int which);
#define KVC_PROP_WNDPROC kvc_prop_key(KVC_WNDPROC)
#define KVC_PROP_BORDER kvc_prop_key(KVC_BORDER)
#define KVC_PROP_MAINPROC kvc_prop_key(KVC_MAINPROC)
#define KVC_PROP_SHADOW kvc_prop_key(KVC_SHADOW)

// The colours a template's roles take: its black, grey, silver, cyan, red,
// yellow, white and dark red.
struct KVC_ROLES {
  COLORREF black, grey, silver, cyan, red, yellow, white, dark_red;
};
// A 13-by-13 four-bit image of a template in given role colours.
struct KVC_DIB {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } info;
  const BYTE* bits;
};
// The edge roles, the same in every state: black the dark shadow (the
// window frame on the old shell), grey the shadow, silver the light (the
// button face on the old shell), cyan the highlight; the others unset.
KVC_ROLES kvc_edge_roles(void);
// The template recoloured; false when it could not be read.
bool kvc_recolour(int which, const KVC_ROLES* roles, KVC_DIB* out);

// The messages the look's painting takes over from the saved procedure
// (true when handled), for the buttons it paints itself: check boxes, radio
// buttons and group boxes of border kind 6, or 5 on the old shell.
bool kvc_button_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, WNDPROC saved, LRESULT* result);

// A control's class kind | border kind (0 without the look).
UINT kvc_border(HWND control);

// Drop shadows: whether a control casts one (border kind 1, not a button or
// combo list); a shadowed control about to move or moved, or losing its
// shadow (its strips repainted, its parent's region made again); a main
// window's shadows painted after its own painting, and dropped at its end.
bool kvc_casts_shadow(HWND control);
void kvc_shadow_moved(HWND control);
void kvc_shadow_paint(HWND main);
void kvc_shadow_drop(HWND main);
// Group boxes paint their parent's shadows over themselves, and a moved one
// has its parent make them again.
bool kvc_is_group_box(HWND window);
void kvc_shadow_over(HWND group, HDC dc);
void kvc_shadow_recompute(HWND main);

// A combo box's selection field and what casts its shadow (the field, or a
// simple combo box's whole client area), in its client coordinates; its
// frame round the field drawn again, and the messages after which it is.
RECT kvc_combo_field(HWND combo);
RECT kvc_combo_shadowed(HWND combo);
void kvc_combo_frame(HWND combo);
bool kvc_combo_redraws_after(UINT message);

// The border width (system metric 5) read at the first start.
int kvc_border_width(void);
// The look's solid brush of the button face, window frame or button
// highlight colour; the button face's for any other index.
HBRUSH kvc_brush(int system_colour);
// On the old shell: makes KVC_MainProc3D the procedure of the module's
// dialog class, keeping the one it replaces.
void kvc_take_dialog_class(HINSTANCE module);

#endif
