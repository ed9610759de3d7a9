// Test support of the menu tests: menu objects given their texts and their
// items as a script's assignments would give them.
#pragma once

#include <gtest/gtest.h>

#include "shell/objcontrols/fnctlclass.h"
#include "fnmenu.h"
#include "kvstg.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"

namespace menutest {

inline void set_text(obThis* C, OB_OBJECT* object, uint32_t field, const char* text) {
  OT_DATA_NODE value{(uint32_t)(uintptr_t)kvstg_strdup(ob_pool(C), text, nullptr), OT_WITH_STYLE(0, OT_STYLE_HEAP),
                     OT_STRING};
  ASSERT_GE(ob_set_field(C, object, field, &value), 0);
}

// The item appended to the menu's items; the array holds it.
inline void append(obThis* C, OB_OBJECT* menu, OB_OBJECT* item) {
  uint32_t count = 0;
  OB_NARRAY* array = ob_get_array_field(C, menu, FNF_MENU_ITEM, &count);
  OT_DATA_NODE* slot = ob_array_index(C, array, count + 1, nullptr);
  ASSERT_NE(slot, nullptr);
  *slot = OT_DATA_NODE{(uint32_t)(uintptr_t)item, 0x0D00, ob_get_obinst_class_id(C, item, nullptr)};
  ob_insert_instance_ref(C, item, &slot->value);
}

// A bar with one popup of one item, given to the window object as its
// menu; the item object, whose micro-help is the text.
inline OB_OBJECT* give_one_item_menu(obThis* C, OB_OBJECT* window, const char* popup_text, const char* item_text,
                                     const char* microhelp) {
  OB_OBJECT* bar = nullptr;
  OB_OBJECT* popup = nullptr;
  OB_OBJECT* item = nullptr;
  for (OB_OBJECT** o : {&bar, &popup, &item}) EXPECT_EQ(ob_instantiate_system_object(C, KV_SYSCLASS_MENU, o), 1);
  set_text(C, popup, FNF_MENU_TEXT, popup_text);
  set_text(C, item, FNF_MENU_TEXT, item_text);
  set_text(C, item, FNF_MENU_MICROHELP, microhelp);
  append(C, popup, item);
  append(C, bar, popup);
  set_text(C, window, 10, "m_menu");
  ob_set_obinst_field(C, window, 11, bar);
  return item;
}

}  // namespace menutest
