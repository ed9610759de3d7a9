/* Building support of the development environment: the version test of a
 * library's compiled objects, the conversion of old global function sources
 * to the current form, the builds of compiled and consolidated libraries and
 * the build's message reporter. */
#ifndef KV_OBBUILD_H
#define KV_OBBUILD_H

#include <stdint.h>

#include "core/api/obgroupio.h"
#include "core/api/obthis.h"
#include "core/api/obtypes.h"

/* Bytes of a build's warning buffer, NUL included. */
#define OB_BUILD_MESSAGE_SIZE 1024

/* Message ids of the builds. */
#define OB_MSG_NO_REPORT_OBJECT 25901 /* report object %s cannot be referenced */
#define OB_MSG_NO_RESOURCE 25902      /* resource %s cannot be referenced */
#define OB_MSG_NO_CLASS 25903         /* external class %s */
#define OB_MSG_NO_FUNCTION 25904      /* external function %s */
#define OB_MSG_NO_VARIABLE 25905      /* external variable %s */
#define OB_MSG_NO_EXECUTABLE 25951    /* the program file could not be made */
#define OB_MSG_NO_APPLICATION 25952   /* the application object was not found */
#define OB_MSG_RESOURCES 25953        /* resources could not be put in */
#define OB_MSG_OBJECT_INFO 25955      /* object information could not be written */
#define OB_MSG_DUPLICATES 25960       /* heading of the duplicate objects left out */
#define OB_MSG_REFERRED_FROM 25800    /* "referred to from object %s" */

/* Kinds of the libraries of a consolidated build. */
#define OB_CONSOLIDATE_OWN 0  /* built into a compiled library of its own */
#define OB_CONSOLIDATE_LINK 1 /* only the objects the application uses */
#define OB_CONSOLIDATE_ALL 2  /* every entry */

/* The session's build state: the request of the build running, the
 * consolidated build's warnings, and the link's own words. */
typedef struct OB_BUILD_STATE {
  OB_BUILD_REQUEST* request; /* the current build request, or null */
  int32_t linking;           /* a link runs */
  uint32_t linked_groups;    /* groups marked by the last link */
  struct OB_LINK_DATA* link; /* the last build link's marks and copies, or null */
  char messages[OB_BUILD_MESSAGE_SIZE];
} OB_BUILD_STATE;

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the compiled entry can be used as it is. The session's group
 * status is cleared, then set to 5 for an object of another version (an
 * older one answers 0, a newer one 1 with readable 0) and to 7 for one of
 * group kind 1 (0). readable: 0 when the header cannot be read or the
 * object is newer, else 1. */
OBEXPORT int OBAPI ob_is_vers2_obj(struct obThis* ctx, const char* library, const char* entry, int* readable);
/* Brings the source entry of an old global function (a function entry of a
 * format stamp below 6) to the form with a forward-prototypes block: 1 when
 * none was needed or the converted source was written, 0 on any failure
 * (the library then unchanged). */
OBEXPORT int OBAPI ob_convert_to_ver2_source(struct obThis* ctx, const char* library, const char* entry);

/* The session's build state (never null for a session). */
OBEXPORT OB_BUILD_STATE* OBAPI ob_build_state(struct obThis* ctx);

/* Records a build message: the text of the message id formatted with the
 * arguments (texts), for ids below 25951 with the referring group's name
 * appended; added to the session's message list, written to the debug
 * trace, the build-failed flag set: 1. Inside a link, or in a report mode,
 * nothing is recorded: 1. In the run-time state outside a link the runtime
 * error 20511 (out-of-date object) or 20507 is raised instead: 0. */
OBEXPORT int ob_link_error(struct obThis* ctx, int message, struct OB_GROUP* group, ...);

/* Builds the request's target as a compiled library holding the entries of
 * its source library (no property entries; of the sources only ".srp"),
 * or, with machine code, through the compiler library: 1, or 0. */
OBEXPORT int OBAPI ob_create_library(struct obThis* ctx, OB_BUILD_REQUEST* request);
/* Copies the named entries (a list of names) from the request's source to
 * its target, leaving out property entries, sources but ".srp" and names
 * the target has (listed in the buffer when one is given): 1, or 0 when a
 * copy fails or the progress callback cancels. */
OBEXPORT int OBAPI ob_copy_lib_entries(struct obThis* ctx, OB_BUILD_REQUEST* request, struct SH_LIST* names,
                                       char* messages, uint32_t size);
/* Builds the target from the libraries by their kinds (OB_CONSOLIDATE_*):
 * 1, or 0 with the target and every compiled library made deleted. made
 * (may be null) receives the paths of the compiled libraries made (a list
 * of strings the caller frees with ob_free_name_list), made_count their
 * number, message the session's warning buffer. */
OBEXPORT int OBAPI ob_create_consolidated_library(struct obThis* ctx, const char* target, int count,
                                                  const char** libraries, const int* kinds, int object_count,
                                                  const char** objects, const char* resource_file,
                                                  struct SH_LIST** made, int* made_count, char** message);
/* Links the project from the application group: in build mode every group
 * reached through the references, transitively, is marked and its resolved
 * references copied; otherwise the application group's own references are
 * resolved. Unresolvable references stay unresolved and the link goes on.
 * 1, or 0 when the application group is missing. */
OBEXPORT int OBAPI ob_link_project(struct obThis* ctx, uint16_t application_group);

/* Builds the request's target as a program: the launcher with a library
 * behind it that holds "ob.exe" and the linked groups of the session's
 * application, then the ".bin" entries of its windows and user objects.
 * 1, or 0 with the target deleted and the reasons in the message list. */
OBEXPORT int OBAPI ob_create_executable(struct obThis* ctx, OB_BUILD_REQUEST* request, void* reserved);
/* As the program build, always p-code; extra lists objects the
 * application opens by name (never null). */
OBEXPORT int OBAPI ob_create_launcher(struct obThis* ctx, OB_BUILD_REQUEST* request, struct SH_LIST* extra);

/* One node of an application report: an object the application or one of
 * its objects refers to. */
typedef struct OB_APPL_REPORT_NODE {
  char* library;            /* library of the object's group; null when unresolved */
  char* name;               /* object name without its suffix */
  struct SH_LIST* children; /* of OB_APPL_REPORT_NODE */
  uint32_t kind;            /* system class of the object's kind; 0xC000 unresolved */
  uint32_t flag;            /* the reference's bit 0x800 */
} OB_APPL_REPORT_NODE;

/* The tree of the objects the session's application refers to, through
 * its groups' class and function references; freed with
 * ob_free_appl_report. Null without an application. */
OBEXPORT OB_APPL_REPORT_NODE* OBAPI ob_create_appl_report(struct obThis* ctx);
/* The references of one object of the library (its name without suffix,
 * the kind a system class of the object kinds): its direct references
 * only. */
OBEXPORT OB_APPL_REPORT_NODE* OBAPI ob_create_object_report(struct obThis* ctx, const char* library,
                                                          const char* name, uint16_t kind);
OBEXPORT void OBAPI ob_free_appl_report(struct obThis* ctx, OB_APPL_REPORT_NODE* node);

/* The proxy of the class: a non-visual class of the type name whose
 * instances forward their calls through a connection, its source written
 * (with the comment) as the type's ".srx" entry of the library and compiled
 * as its ".xxy" entry; the proxy name is the class's own when null. 0, or
 * 0x80004005 on any failure (what was written stays). */
OBEXPORT uint32_t OBAPI ob_create_interface_class(struct obThis* ctx, OB_CLASS_HNDL cls, const char* type_name,
                                                  const char* library, const char* comment, const char* proxy_name);
/* The interface classes of the definitions' classes (the declarations
 * under each class's own ancestor) into the library, in the session of the
 * first: the library made anew with recreate or when it does not exist,
 * else the classes' old ".xxy" and ".srx" entries deleted; the library is
 * in front of the search list while they are made. The last class's
 * answer, or 0x80004005. */
struct OB_CLASS_DEF_OBJ;
OBEXPORT uint32_t OBAPI ob_create_interface_in_library(struct OB_CLASS_DEF_OBJ* const* defs, uint32_t count,
                                                       const char* library, const char* comment, int recreate);

/* Kept for the development environment: does nothing. */
OBEXPORT void OBAPI ob_generate_typedef(struct obThis* ctx, void* a, void* b);

#ifdef __cplusplus
}
#endif

#endif
