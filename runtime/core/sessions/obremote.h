/* Remote objects: OB_OBJECT_REMOTE, the local proxy of an object instance
 * that lives in another session. Scripts use it like any instance; every
 * field read, field write, call and destroy becomes a call request handed
 * to the owning session, and the calling session serves its own queue while
 * it waits for the reply. */
#ifndef KV_OBREMOTE_H
#define KV_OBREMOTE_H

#include <stdint.h>

#include "core/api/obcall.h"
#include "core/api/obinst.h"
#include "core/api/oblocalsession.h"
#include "core/api/obtypes.h"

/* Creation word of a proxy before initialisation. */
#define OB_REMOTE_UNINITIALISED 1u

#ifdef __cplusplus

#pragma pack(push, 1)
class OB_OBJECT_REMOTE : public OB_OBJECT {
 public:
  /* The thirty operations of OB_OBJECT, in their slots. */
  int32_t KVAPI query_interface(const void* id, void** out) override;
  uint32_t KVAPI add_ref() override;
  uint32_t KVAPI release() override;
  int32_t KVAPI delete_object(uint32_t flags) override;
  int32_t KVAPI destroy(uint32_t word, int32_t force) override;
  int32_t KVAPI get_runtime_class(OB_RUNTIME_CLASS** out) override;
  int32_t KVAPI get_class_name(const char** out) override;
  int32_t KVAPI get_parent(OB_OBJECT** out) override;
  int32_t KVAPI get_field_count(uint32_t* out) override;
  int32_t KVAPI get_first_own_field(uint32_t* out) override;
  int32_t KVAPI get_field(uint32_t index, OT_DATA_NODE* out) override;
  int32_t KVAPI get_first_field(uint32_t word, OT_DATA_NODE* out) override;
  int32_t KVAPI get_field_address_in_range(uint32_t index, OT_DATA_NODE** out) override;
  int32_t KVAPI unnamed13() override;
  /* The value is freed afterwards whatever the outcome. */
  int32_t KVAPI set_field(uint32_t index, const OT_DATA_NODE* value) override;
  int32_t KVAPI unnamed15() override;
  int32_t KVAPI invoke_dynamic(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name, uint32_t argc,
                               OT_DATA_NODE* args, OT_DATA_NODE* result) override;
  int32_t KVAPI invoke_static(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc, OT_DATA_NODE* args,
                              OT_DATA_NODE* result) override;
  int32_t KVAPI invoke_dynamic_async(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name, uint32_t argc,
                                     OT_DATA_NODE* args) override;
  int32_t KVAPI invoke_static_async(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                    OT_DATA_NODE* args) override;
  int32_t KVAPI is_remote() override;
  void KVAPI mark_used() override;
  int32_t KVAPI clone(OB_OBJECT** out) override;
  int32_t KVAPI get_field_address(uint32_t index, OT_DATA_NODE** out) override;

  /* The six operations of a proxy, after the thirty. */
  virtual OB_SESSION* KVAPI get_target_session();
  virtual uint32_t KVAPI get_object_word();
  virtual uint32_t KVAPI get_object_word_again(); /* the same word, a slot of its own */
  virtual uint32_t KVAPI get_creation_word();
  /* Makes the proxy an instance of the class of that name (found over the
   * session's libraries); 0, or OB_E_FAIL when there is no such class. */
  virtual int32_t KVAPI change_class(const char* class_name);
  virtual int32_t KVAPI get_declared_class_name(const char** out);

  struct obThis* session;           /* the calling session */
  OB_LOCAL_SESSION* caller_session; /* counted */
  OB_SESSION* target_session;       /* counted; the proxy is registered with it */
  uint32_t object_word;             /* handle number of the object in its session */
  char* actual_class;               /* general allocator */
  char* declared_class;             /* general allocator, or 0 */
  uint32_t creation_word;
  OB_RUNTIME_CLASS* runtime_class;
  int32_t instlist_slot;            /* -1 before registration */
  /* Last value read of each field: OT_DATA_NODE* by field index, the
   * items in the session's pool; step 15. */
  OB_PTR_ARRAY cache;

  OB_OBJECT_REMOTE();
};
#pragma pack(pop)

#endif /* __cplusplus */

#include "core/api/obremotecreate.h"

#endif
