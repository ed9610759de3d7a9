// What the build operations share inside the module: the trace lines of a
// build, the listing of a library's entries and the progress calls.
#ifndef KV_BUILD_LOCAL_H
#define KV_BUILD_LOCAL_H

#include <string>
#include <vector>

#include "core/api/obglbsym.h"
#include "core/api/obgroup.h"
#include "core/api/obmgr.h"
#include "core/api/obtypedef.h"
#include "lmi.h"
#include "devsupport/api/obbuild.h"
#include "shdbg.h"
#include "shlist.h"

// Debug-trace category of the build steps.
#define OB_TRACE_BUILD 91

// The marks and copies of a build link, by group id.
struct OB_LINK_DATA {
  std::vector<uint8_t> separate;                           // the group's library stays separate
  std::vector<std::vector<OB_GLBSYM_ENTRY>> references;    // the linked copy of its references
  std::vector<std::string> resources;                      // the build's resource names, each once
};

namespace obbuild {

// The session modes of a build and of the two reports.
constexpr int kBuildMode = 1;
constexpr int kApplicationReport = 6;
constexpr int kObjectReport = 8;

// One build step's trace line: "<ms since system start> '<step>'".
void step_line(obThis* ctx, const char* step);

// The names of the library's entries, a list the caller frees with
// ob_free_name_list; null when the library cannot be listed.
SH_LIST* entry_names(obThis* ctx, const char* library);

// The progress call of the request: with the progress fields cleared at a
// build's start (entry null), else announcing the entry. 0 cancels.
int progress(OB_BUILD_REQUEST* request, char* entry, char* library);

// Whether the entry's suffix (the part after the last '.') begins with the
// text, without regard to case.
bool suffix_begins(const char* entry, const char* start);

// Every group-table entry unmarked and the resolved bits of every loaded
// group's references cleared.
void clear_marks(obThis* ctx);

// The build link of the group and of every group its references reach.
void link_group(obThis* ctx, uint16_t id);

// The session's link data, made on first use.
OB_LINK_DATA& link_data(obThis* ctx);

// The libraries of the request's list marked separate, in list order.
std::vector<const char*> separate_libraries(const OB_BUILD_REQUEST* request);

// Whether the library is marked separate in the request's library list
// (names compared without case).
bool separate_library(const OB_BUILD_REQUEST* request, const char* library);

// The text copied into the group's sub-pool with a NUL behind it, the
// caller's text freed; null when memory runs out.
char* take_text(obThis* ctx, struct OB_GROUP* group, char* text, uint32_t length);

// A virtual-table entry of a class (an external class reference followed
// to the class it names): the class's group, id and definition, the entry
// (null beyond the table) and whether the class implements it itself.
struct Entry {
  OB_GROUP* group = nullptr;
  OB_CLASS_DEF* def = nullptr;
  uint16_t class_id = OB_NO_CLASS;
  const OB_VTABLE_ENTRY* slot = nullptr;
  bool own = false;
};
Entry entry_of(obThis* ctx, OB_CLASS_HNDL cls, uint16_t vtable_id);

// A prototype's name from its group's pool, an event's without its mark.
const char* prototype_name(const OB_GROUP* group, const struct OB_PROTOTYPE* p);

// Makes the class's forward prototypes anew from its functions' sources.
void rebuild_forward_prototypes(obThis* ctx, OB_GROUP* group, OB_CLASS_DEF* def);

// Adds the name to the build's resource set: true when it was not there.
bool add_resource(obThis* ctx, const std::string& name);

// The report object of that name (no suffix) found in the search list:
// unless its library stays separate, "library(name)" in the build's
// resource set, and, when new, what the engine says it uses: nested report
// objects, global functions (their groups linked) and files. False, with
// message 25901 recorded, when no library has it or the engine cannot read
// it.
// In the report modes the report object found is a node under the parent
// instead (nothing recorded or asked of the engine).
bool link_report_object(obThis* ctx, const char* name, struct OB_GROUP* referring,
                        OB_APPL_REPORT_NODE* parent = nullptr);

// Whether the entry is a window's or a user object's (".win", ".udo"): the
// objects whose control records name resources.
bool resource_object(const char* entry);

// The resources the control records of the group's object name (an
// instance of its class made and its records read without windows): each
// file must exist and goes into the resource set, message 25902 for one
// that does not; each report object is linked as above (a node under the
// parent in the report modes). Every name is checked; false when one
// failed, when the group has no class of its name or its records cannot be
// read. A non-visual user object names nothing.
bool check_object_resources(obThis* ctx, uint16_t id, OB_APPL_REPORT_NODE* parent);

// The check above over every linked window and user object not of a
// separate library, unlocked groups dropped after each.
bool check_linked_resources(obThis* ctx);

// The node added under the parent, or the one of that name there already;
// null for a name beginning with "_" (added says whether it is new).
OB_APPL_REPORT_NODE* add_report_node(obThis* ctx, OB_APPL_REPORT_NODE* parent, const char* library,
                                     const std::string& name, uint32_t kind, uint32_t flag, bool* added);

// A launcher's extra objects (report nodes): report objects as above, and
// each window found in its library linked with its group. False when one
// fails.
bool link_extra_objects(obThis* ctx, SH_LIST* extra);

// The entries of the resource set made in the target ("library(name)" as
// "name.rzo"), then filled from their libraries and files.
bool make_resource_entries(obThis* ctx, LMI_LIBRARY* target);
// The files of the resource set copied into the open target or, without
// one, into the library at the path.
bool copy_resources(obThis* ctx, LMI_LIBRARY* target, const char* path = nullptr);

// Removes a file when it exists.
void remove_file(const std::string& path);

}  // namespace obbuild

#endif
