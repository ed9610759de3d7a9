// Test support: a small system type group built through the object
// manager's own declarations, standing in for the system class library in
// the tests of the object manager.
//
// The group "_typedef" (library entry "_typedef.grp", permanently locked)
// holds these system classes (class ids of kind 1, in this order):
//
//   class            ancestor        fields (type)                      events (system event)
//   rootobject       -               classname (string)                 constructor (kvm_constructor),
//                                                                       destructor (kvm_destructor)
//   structure        rootobject      -                                  -
//   graphicobject    rootobject      visible (boolean), tag (string)    -
//   window           graphicobject   title (string), windowstate (int)  activate (kvm_activate),
//                                                                       close (kvm_close),
//                                                                       resize (kvm_size: sizetype,
//                                                                       newwidth, newheight)
//   application      rootobject      appname (string)                   open (user event: commandline),
//                                                                       idle (user event)
//   nonvisualobject  rootobject      -                                  -
//
// Every event has a routine, so that the events bound to system events are
// in their class's event map. Images and virtual tables are built.
//
// A test program that links the target kv_test_systype_fixture also links
// the modules objmgr_classes, objmgr_events and shell_sysevents.
//
// UNFINISHED: tests move to the system type group the runtime library
// carries (runtime_group.h). Still on this group:
//  - the class fixture (objmgr/classes/class_test_support.h and the tests of
//    the object manager and the virtual machine built on it), which names
//    this group's fields by position.
#pragma once

#include <stdint.h>

#include "obgroup.h"
#include "obthis.h"

namespace kvtest {

constexpr const char* kSystemGroupName = "_typedef";
constexpr const char* kSystemEntry = "_typedef.grp";

// Instance fields of each system class, inherited ones included.
constexpr uint16_t kRootFields = 1;
constexpr uint16_t kGraphicFields = kRootFields + 2;
constexpr uint16_t kWindowFields = kGraphicFields + 2;
constexpr uint16_t kApplicationFields = kRootFields + 1;

}  // namespace kvtest

// Builds the group, stores it as the session's system type group
// (ctx->system_group, ctx->system_group_id) and as the shared system type
// group of the loader registry, and answers it; null when a declaration
// fails.
OB_GROUP* kvtest_make_system_group(obThis* ctx);

// The system class id of a class of the group, 0xC000 when there is none.
uint16_t kvtest_system_class(obThis* ctx, const char* name);
