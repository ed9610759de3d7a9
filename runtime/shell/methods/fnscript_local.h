// What the script methods of windows and controls share: their integer
// answers, the parameter passed to a window or user object and written into
// the message object, and a by-reference object variable with what it
// holds.
#ifndef KV_FNSCRIPT_LOCAL_H
#define KV_FNSCRIPT_LOCAL_H

#include <string>
#include <vector>

#include "shell/api/fnctldata.h"
#include "core/api/otarglist.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"

// An integer answer (type 1, 16 bits), null when asked.
void fn_return_int(obThis* C, int16_t value, bool null);

// A parameter passed to a window: a string, a double or an object.
struct FnParm {
  bool null = false;
  const char* text = nullptr;
  bool text_owned = false;  // the text is the method's, freed by fn_free_parm
  double number = 0.0;
  OB_OBJECT* object = nullptr;
};

// The parameter argument: a string by its text, a value as a double (0.0
// when null), an object by its instance word.
FnParm fn_next_parm(obThis* C);
// Frees the parameter's text when it is the method's.
void fn_free_parm(obThis* C, const FnParm& parm);
// The message object's string, double and object parameters: the given
// ones (the others empty), or all three null. 0 without a message object.
bool fn_write_parms(obThis* C, const FnParm& parm);

// The by-reference object variable and what it holds now.
struct FnVariable {
  OT_REFPAK* packet = nullptr;
  bool null = true;
  OB_OBJECT* held = nullptr;
  FN_CTLDATA* rec = nullptr;  // of the held instance's open window or control
};
FnVariable fn_next_variable(obThis* C);

// The reference packet of the next argument, a variable passed by
// reference (null when it is not passed so); *null, when asked, tells
// whether the variable holds null (also without a packet).
OT_REFPAK* fn_next_ref(obThis* C, bool* null = nullptr);
// Whether an argument is of a class type (an object reference or an
// enumerated value), and whether it holds an object reference.
inline bool fn_class_typed(const OT_DATA_NODE* item) { return OB_CLASS_KIND(item->type) != 0; }
inline bool fn_holds_object(const OT_DATA_NODE* item) {
  return fn_class_typed(item) && OT_STYLE(item->flags) == OT_STYLE_HEAP;
}
// The object the method is called on, or null; *null its null flag.
OB_OBJECT* fn_this_object(obThis* C, bool* null);
// That object's record, null when it has none.
FN_CTLDATA* fn_this_record(obThis* C, bool* null);
// A window's own run-time data, null for another record or none.
FN_WNDDATA* fn_window_data(const FN_CTLDATA* rec);
// Whether menu bars are not rebuilt now: while a menu item's clicked event
// runs for its popup's opening, ChangeMenu and a menu item's Show and Hide
// skip their work.
bool fn_menu_update_locked(obThis* C);
// A window answer (class window): the object of the window's record, no
// object (not null) when it has none.
void fn_return_window(obThis* C, HWND window);

// A control method's object, its record and the null flag of the object
// and the arguments read so far. The texts it handed out that are the
// method's (a constant's copy, not a variable's text) go with it when it
// goes out of scope, so they are freed on every road out of the method.
struct FnCall {
  OB_OBJECT* object = nullptr;
  FN_CTLDATA* rec = nullptr;
  bool null = false;
  obThis* C = nullptr;
  std::vector<OT_VALUE_ARG> owned;

  FnCall() = default;
  FnCall(const FnCall&) = delete;
  FnCall& operator=(const FnCall&) = delete;
  FnCall(FnCall&& other) noexcept;
  FnCall& operator=(FnCall&& other) noexcept;
  ~FnCall();
};
FnCall fn_begin_call(obThis* C);
// The next argument as a text (null: none, the call's flag set), as a
// 16-bit integer or as an object (none or null: the call's flag set).
const char* fn_next_text(obThis* C, FnCall* call);
int16_t fn_next_int(obThis* C, FnCall* call);
OB_OBJECT* fn_next_object(obThis* C, FnCall* call);
// A 16-bit integer or boolean field of an object, 0 when null.
int32_t fn_int_field(obThis* C, OB_OBJECT* object, uint32_t index);
// A new string answer (type 6), null when asked.
void fn_return_text(obThis* C, const char* text, bool null);
// Adds the named picture to a control's image list (a new one, stored
// through made, when list is null); without a list the picture size and
// mask colour come from the object's fields from first_field on, and the
// size the new list takes goes back to them and to the class data's
// triple. The picture's number or -1.
int32_t fn_add_picture(obThis* C, const FnCall& call, const char* name, void* list, uint32_t first_field,
                       struct FN_PICTURELIST* triple, void** made);
// A new list of the pictures the names give, at the triple's size (written
// back; a name that loads nothing shows "NotFound!"), the first picture
// twice when asked; null without names.
void* fn_named_pictures(obThis* C, HWND window, struct FN_PICTURELIST* triple, bool first_twice);
// The position of the current message in the window's client coordinates.
POINT fn_message_point(HWND window);
// The text of item index (from 0) that the length and text messages read;
// "" for a bad index.
std::string fn_list_text(obThis* C, HWND control, UINT length_message, UINT text_message, int32_t index);

#endif
