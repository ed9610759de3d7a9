/* The print layer's part of the library entry: what it installs for the
 * foundation (the current printer), called by the window system's attach
 * and detach; and what the print functions ask of the window system, which
 * the window system installs at attach. */
#ifndef KV_PRPHOOKS_H
#define KV_PRPHOOKS_H

#include <windef.h>

#include "kvapi.h"
#include "core/api/obtypes.h"

KV_BEGIN_C

struct obThis;

void prp_install_hooks(void);
void prp_remove_hooks(void);

struct OB_OBJECT;

/* Whether a window is the window of an object open in the session, a
 * message sent to the window of every open control of a class, the control
 * window of a Rowscriber object (null for none), and a message sent to a
 * Rowscriber control through the engine library (0 without it). */
typedef struct PRP_WINDOW_HOOKS {
  int32_t(OBAPI* is_object_window)(struct obThis* ctx, HWND window);
  void(OBAPI* send_to_class)(struct obThis* ctx, uint32_t class_id, UINT message, WPARAM wparam, LPARAM lparam);
  HWND(OBAPI* rowscriber_window)(struct obThis* ctx, struct OB_OBJECT* object);
  LRESULT(OBAPI* send_to_engine)(struct obThis* ctx, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
} PRP_WINDOW_HOOKS;
/* Installs them (null: none; the print functions then see no object
 * window and send to no control); answers those installed before. */
const PRP_WINDOW_HOOKS* prp_set_window_hooks(const PRP_WINDOW_HOOKS* hooks);

KV_END_C

#endif
