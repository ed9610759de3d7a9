/* Object instances: OB_OBJECT, the base of every instance, with its thirty
 * virtual operations, and OB_OBJECT_LOCAL, an instance whose field values
 * live in the session that created it; creation, construction, cloning,
 * comparison and destruction, and the exported instance operations. */
#ifndef KV_OBINST_H
#define KV_OBINST_H

#include <stdint.h>

#include "obgroup.h"
#include "obinvoke.h"
#include "obref.h"
#include "obthis.h"
#include "obtypedef.h"
#include "obtypes.h"
#include "otvalue.h"
#include "rterror.h"

/* Answers of the virtual operations. */
#define OB_E_NOTSUPPORTED ((int32_t)0x80040C40)
#define OB_E_NOINTERFACE ((int32_t)0x80004002)
/* Failure codes of the invoke path that the instance maps to runtime
 * errors besides those of obinvoke.h. */
#define OB_E_NOROUTINE1 ((int32_t)0x80040C61)
#define OB_E_NOROUTINE2 ((int32_t)0x80040C62)
/* Failure codes of CREATE USING. */
#define OB_E_NOCLASS ((int32_t)0x80040C4A)
#define OB_E_ENUMTYPE ((int32_t)0x80040C4B)
#define OB_E_AUTOINST ((int32_t)0x80040C4C)
#define OB_E_NOINSTANCE ((int32_t)0x80040C4D)

/* The menu system class (the structure class is in obtypedef.h). */
#define OB_SYSCLASS_MENU KV_SYSCLASS_MENU
/* Flags of a creation's result item. */
#define OB_CREATED_FLAGS 0x0D00u
#define OB_NOT_CREATED_FLAGS 0x0D01u
/* Debug-trace categories of instance lists and instance lifecycle. */
#define OB_TRACE_INSTLIST 23

#ifdef __cplusplus

#pragma pack(push, 1)
class OB_OBJECT_LOCAL;

/* One instance being initialised, in the session's list of them (creating,
 * an SH_LIST made on first use in the value sub-pool and freed when it
 * becomes empty). */
typedef struct OB_CREATE_GUARD {
  struct obThis* session;
  OB_OBJECT_LOCAL* instance;
  uint32_t found;
} OB_CREATE_GUARD;

/* The base of every instance. The virtual operations keep their slot
 * order; all of them are stdcall. */
class OB_OBJECT {
 public:
  /* 0-4 */
  virtual int32_t KVAPI query_interface(const void* id, void** out);
  virtual uint32_t KVAPI add_ref();
  virtual uint32_t KVAPI release();
  virtual int32_t KVAPI delete_object(uint32_t flags); /* bit 0: free the record */
  virtual int32_t KVAPI destroy(uint32_t word, int32_t force);
  /* 5-9 */
  virtual int32_t KVAPI get_runtime_class(OB_RUNTIME_CLASS** out);
  virtual int32_t KVAPI get_class_name(const char** out);
  virtual int32_t KVAPI get_parent(OB_OBJECT** out);
  virtual int32_t KVAPI get_field_count(uint32_t* out);
  virtual int32_t KVAPI get_first_own_field(uint32_t* out);
  /* 10-15 */
  virtual int32_t KVAPI get_field(uint32_t index, OT_DATA_NODE* out);
  virtual int32_t KVAPI get_first_field(uint32_t word, OT_DATA_NODE* out);
  virtual int32_t KVAPI get_field_address_in_range(uint32_t index, OT_DATA_NODE** out);
  virtual int32_t KVAPI unnamed13();
  virtual int32_t KVAPI set_field(uint32_t index, const OT_DATA_NODE* value);
  virtual int32_t KVAPI unnamed15();
  /* 16-20 */
  virtual int32_t KVAPI invoke_dynamic(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name, uint32_t argc,
                                       OT_DATA_NODE* args, OT_DATA_NODE* result);
  virtual int32_t KVAPI invoke_static(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                      OT_DATA_NODE* args, OT_DATA_NODE* result);
  virtual int32_t KVAPI invoke_dynamic_async(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name,
                                             uint32_t argc, OT_DATA_NODE* args);
  virtual int32_t KVAPI invoke_static_async(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                            OT_DATA_NODE* args);
  virtual int32_t KVAPI is_remote();
  /* 21-25 */
  virtual uint32_t KVAPI is_marked();
  virtual void KVAPI mark_used();
  virtual void KVAPI unmark();
  virtual void KVAPI mark_if_counted();
  virtual int32_t KVAPI unnamed25();
  /* 26-29 */
  virtual int32_t KVAPI clone(OB_OBJECT** out);
  virtual int32_t KVAPI hand_over_references(OB_OBJECT* target);
  virtual int32_t KVAPI get_field_address(uint32_t index, OT_DATA_NODE** out);
  virtual int32_t KVAPI unnamed29(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5, uint32_t w6);

  /* The reference list (OB_INST_REF entries; obref.h). The entry block
   * also carries an index by holder after its entries, so that an entry is
   * found and removed in constant time. */
  OB_INST_REF* refs;
  int32_t ref_extent;    /* one past the highest entry index ever written */
  int32_t ref_capacity;  /* entries allocated */
  int32_t ref_step;      /* growth step, 15 */
  KVSTG_POOL* ref_pool;  /* pool of the list; 0: the general allocator */
  int32_t references;    /* live entries */
  int32_t counted;       /* live counted entries */
  uint32_t mark;         /* garbage-collection mark */
  /* The field and element packets that hold the instance (OT_REFPAK, in
   * memory only), linked through their next word; each counts as a
   * counted reference. */
  struct OT_REFPAK* packets;
  /* In memory only: the instance itself when its field operations are
   * those of OB_OBJECT_LOCAL, which read and write its field image in
   * place; 0 for the other kinds. */
  OB_OBJECT_LOCAL* local;

  OB_OBJECT();
};

/* An instance whose field values are kept in its own session. */
class OB_OBJECT_LOCAL : public OB_OBJECT {
 public:
  int32_t KVAPI destroy(uint32_t word, int32_t force) override;
  int32_t KVAPI get_runtime_class(OB_RUNTIME_CLASS** out) override;
  int32_t KVAPI get_class_name(const char** out) override;
  int32_t KVAPI get_parent(OB_OBJECT** out) override;
  int32_t KVAPI get_field_count(uint32_t* out) override;
  int32_t KVAPI get_first_own_field(uint32_t* out) override;
  int32_t KVAPI get_field(uint32_t index, OT_DATA_NODE* out) override;
  int32_t KVAPI get_first_field(uint32_t word, OT_DATA_NODE* out) override;
  int32_t KVAPI get_field_address_in_range(uint32_t index, OT_DATA_NODE** out) override;
  int32_t KVAPI set_field(uint32_t index, const OT_DATA_NODE* value) override;
  int32_t KVAPI invoke_dynamic(OB_RUNTIME_CLASS* cls, uint32_t call_mode, const char* name, uint32_t argc,
                               OT_DATA_NODE* args, OT_DATA_NODE* result) override;
  int32_t KVAPI invoke_static(OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc, OT_DATA_NODE* args,
                              OT_DATA_NODE* result) override;
  void KVAPI mark_used() override;
  int32_t KVAPI clone(OB_OBJECT** out) override;
  int32_t KVAPI get_field_address(uint32_t index, OT_DATA_NODE** out) override;

  /* The field item of that index, or 0 outside the field count or without
   * a field image. */
  OT_DATA_NODE* field_item(uint32_t index) { return fields && index < field_count ? &fields[index] : nullptr; }
  /* set_field of a value held in the value word that is not NULL, no
   * array and no object: a field declared with a number or character type
   * keeps the bits of the value its type keeps and loses its NULL bit. 1
   * when stored; 0, with nothing changed, for a field of another declared
   * type or an array field. */
  int32_t set_word_field(uint32_t index, uint32_t value);
  /* set_word_field of count values into the fields from index first on,
   * in order, up to the first field that does not take its value: the
   * number stored. In line: every event stores the message object's
   * fields. */
  uint32_t set_word_fields(uint32_t first, const uint32_t* values, uint32_t count);
  /* set_word_fields one field at a time, for fields beyond the class's
   * image (an instance made before its class was rebuilt) or an instance
   * without one. */
  uint32_t set_word_fields_singly(uint32_t first, const uint32_t* values, uint32_t count);

  struct obThis* session;
  OB_RUNTIME_CLASS* runtime_class;
  OB_OBJECT* parent;       /* enclosing instance of a nested object, or 0 */
  OT_DATA_NODE* fields;    /* field image, in the session pool */
  uint32_t instlist_slot;  /* index in the group entry's instance list */
  uint32_t field_count;    /* items of this field image: the runtime class's
                            * count when the image was made (a later rebuild
                            * of the class does not resize live images) */

  /* Creates and constructs an instance of the class; 0 or a negative code,
   * out := the instance or 0. */
  static int32_t create(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id, OB_OBJECT* parent,
                        OB_OBJECT** out);
  /* Builds the field image and joins the group's instance list; 0 or
   * OB_E_FAIL. */
  int32_t initialize(struct obThis* ctx, struct OB_GROUP* group, uint16_t class_id, OB_OBJECT* parent);
  /* Runs the destructor event and releases fields, references and the
   * instance-list slot; the destructor's code when negative, else 0. */
  int32_t deinitialize();

  OB_OBJECT_LOCAL();
};
#pragma pack(pop)

/* Whether anything holds the instance: an entry of its reference list
 * (counted or not) or a packet. */
inline bool ob_inst_is_held(const OB_OBJECT* inst) { return inst->references != 0 || inst->packets; }
/* The packet's instance word set and the packet put first in the
 * instance's packets. Inline: the fast copy of the loop builds a field
 * packet for every field assignment through another instance. */
inline void ob_inst_packet_link(OB_OBJECT* inst, struct OT_REFPAK* packet) {
  packet->instance = inst;
  packet->next = inst->packets;
  inst->packets = packet;
}
/* Takes the packet out of the instance's packets: true, with its instance
 * and next words 0; false, with nothing changed, when it is not among
 * them. A packet let go of soon after it was built lies first, which is
 * told in place; only the search of the others is a call. */
inline bool ob_inst_packet_unlink(OB_OBJECT* inst, struct OT_REFPAK* packet) {
  if (inst->packets != packet) return ob_inst_packet_unlink_later(inst, packet) != 0;
  inst->packets = packet->next;
  packet->next = nullptr;
  packet->instance = nullptr;
  return true;
}
/* The bits of the value word that a field declared with a number or
 * character type keeps; 0 for the other declared types (class ids among
 * them). Read from a table by the type code: the stores of the message
 * object's fields at every event look it up once for each field. */
inline constexpr struct OB_WORD_MASKS {
  uint32_t of[OT_TYPE_COUNT];
} ob_word_masks = [] {
  OB_WORD_MASKS m{};
  m.of[OT_INTEGER] = m.of[OT_BOOLEAN] = m.of[OT_UINT] = 0xFFFFu;
  m.of[OT_CHARACTER] = 0xFFu;
  m.of[OT_LONG] = m.of[OT_REAL] = m.of[OT_ULONG] = 0xFFFFFFFFu;
  return m;
}();
inline uint32_t ob_word_mask(uint16_t type) { return type < OT_TYPE_COUNT ? ob_word_masks.of[type] : 0; }

/* The type field item index of an instance of the class is declared with:
 * the class's image says, else the item. */
inline uint16_t ob_declared_field_type(const OB_RUNTIME_CLASS* rc, const OT_DATA_NODE* field, uint32_t index) {
  return rc && rc->image && index < rc->field_count ? rc->image[index].type : field->type;
}
/* The value's bits that the mask keeps stored into the field item, which
 * loses its NULL bit. */
inline void ob_put_field_word(OT_DATA_NODE* field, uint32_t value, uint32_t mask) {
  field->flags &= static_cast<uint16_t>(~OT_FLAG_NULL);
  field->value = value & mask;
}
/* Inline: a long stored through a field packet by the fast copy of the
 * loop is stored without a call. */
inline int32_t OB_OBJECT_LOCAL::set_word_field(uint32_t index, uint32_t value) {
  OT_DATA_NODE* field = field_item(index);
  if (!field || (field->flags & OT_FLAG_ARRAY)) return 0;
  const uint32_t mask = ob_word_mask(ob_declared_field_type(runtime_class, field, index));
  if (!mask) return 0;
  ob_put_field_word(field, value, mask);
  if (runtime_class && runtime_class->group) runtime_class->group->changed = 1;
  return 1;
}
inline uint32_t OB_OBJECT_LOCAL::set_word_fields(uint32_t first, const uint32_t* values, uint32_t count) {
  OB_RUNTIME_CLASS* const rc = runtime_class;
  const uint32_t end = fields ? field_count : 0;
  if (!rc || !rc->image || first + count > end || first + count > rc->field_count)
    return set_word_fields_singly(first, values, count);
  // All of the fields are in the class's image: their declared types are
  // read beside them, the field block and the image resolved once.
  OT_DATA_NODE* const field = fields + first;
  const OT_DATA_NODE* const image = rc->image + first;
  uint32_t n = 0;
  // Unrolled: the firing's counts are constants, its values mostly too.
#pragma GCC unroll 6
  for (; n < count; ++n) {
    const uint32_t mask = field[n].flags & OT_FLAG_ARRAY ? 0 : ob_word_mask(image[n].type);
    if (!mask) break;
    ob_put_field_word(&field[n], values[n], mask);
  }
  // The class's group is marked changed once for all of them.
  if (n && rc->group) rc->group->changed = 1;
  return n;
}

/* Whether a counted reference or a packet holds the instance. */
inline bool ob_inst_is_counted(const OB_OBJECT* inst) { return inst->counted > 0 || inst->packets; }

/* True when the item holds an object reference of its own: a class type
 * held by pointer, no array, no reference packet. (The low flag bits of a
 * field item repeat its declaration and say nothing here.) */
inline bool ob_item_holds_object(const OT_DATA_NODE* item) {
  return (item->type & 0xC000u) != 0 && OT_STYLE(item->flags) == OT_STYLE_HEAP && !(item->flags & OT_FLAG_ARRAY) &&
         (item->flags & OT_FLAG_REFMASK) != OT_PASS_REFPAK;
}

extern "C" {
#endif /* __cplusplus */

/* Creation. */
OBEXPORT OB_OBJECT* OBAPI ob_create_obinst(struct obThis* ctx, OB_CLASS_HNDL cls);
OBEXPORT int OBAPI ob_create_object(struct obThis* ctx, OT_DATA_NODE* result, struct OB_GROUP* group,
                                    uint16_t class_id);
/* The class that a creation by name makes, found over the session's
 * libraries: 0 with its group and class id; OB_E_NOCLASS when the name
 * names no class, OB_E_ENUMTYPE for an enumeration, OB_E_AUTOINST for an
 * autoinstantiated class. */
OBEXPORT int32_t OBAPI ob_class_to_create(struct obThis* ctx, const char* name, struct OB_GROUP** group,
                                          uint16_t* class_id);
OBEXPORT int32_t OBAPI ob_create_object_using(struct obThis* ctx, OT_DATA_NODE* result, OB_OBJECT* lookup,
                                              const char* name);
OBEXPORT int OBAPI ob_instantiate_child_object(struct obThis* ctx, OB_OBJECT* parent, uint16_t class_id,
                                               uint32_t field_index, OB_OBJECT** out);
/* Destruction as ob_destroy_obinst (kvobinst.h) does it, but 0 for no
 * instance. */
OBEXPORT int OBAPI ob_destroy_rtinst(struct obThis* ctx, OB_OBJECT* inst);
/* A copy of an instance that has references, else the instance itself. */
OBEXPORT OB_OBJECT* OBAPI ob_copy_rtinst(struct obThis* ctx, OB_OBJECT* inst);

/* Questions about an instance. */
OBEXPORT OB_OBJECT* OBAPI ob_get_primary_rtinst(struct obThis* ctx, OB_OBJECT* inst);
OBEXPORT OB_RUNTIME_CLASS* OBAPI ob_get_obinst_runtime_class(OB_OBJECT* inst);
/* The same, a local instance's read in place; null for no instance. */
inline OB_RUNTIME_CLASS* ob_inst_runtime_class(OB_OBJECT* inst) {
  if (!inst) return nullptr;
  return inst->local ? inst->local->runtime_class : ob_get_obinst_runtime_class(inst);
}
OBEXPORT uint16_t OBAPI ob_get_obinst_class_id(struct obThis* ctx, OB_OBJECT* inst, struct OB_GROUP** group);
/* The id of the system class the instance's class descends from (the class
 * itself when it is one) in the low 16 bits; OB_NO_CLASS when none. */
OBEXPORT uint32_t OBAPI ob_get_obinst_system_class(struct obThis* ctx, OB_OBJECT* inst);
/* The instance's class handle (class id OB_NO_CLASS when none) and its
 * class name (null when none). */
OBEXPORT OB_CLASS_HNDL OBAPI ob_get_obinst_class_hndl(struct obThis* ctx, OB_OBJECT* inst);
/* The same, a local instance's read in place. */
inline OB_CLASS_HNDL ob_inst_class_hndl(OB_OBJECT* inst) {
  const OB_RUNTIME_CLASS* rc = ob_inst_runtime_class(inst);
  return rc && rc->class_id != OB_NO_CLASS && rc->group ? OB_HNDL(rc->group->group_id, rc->class_id)
                                                        : OB_HNDL(0, OB_NO_CLASS);
}
OBEXPORT const char* OBAPI ob_get_obinst_class_name(struct obThis* ctx, OB_OBJECT* inst);
OBEXPORT int OBAPI ob_is_rtinst_autoinstantiate(struct obThis* ctx, OB_OBJECT* inst);
/* 1 for the same instance, or two structures equal value by value. */
OBEXPORT int OBAPI ob_object_compare(struct obThis* ctx, OB_OBJECT* a, OB_OBJECT* b);

/* Invocation: the instance's operation with the words unchanged. */
OBEXPORT int32_t OBAPI ob_invoke_static(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t vtable_id, uint32_t argc,
                                        OT_DATA_NODE* args, OT_DATA_NODE* result);
OBEXPORT int32_t OBAPI ob_invoke_dynamic(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t call_mode,
                                         const char* name, uint32_t argc, OT_DATA_NODE* args,
                                         OT_DATA_NODE* result);
OBEXPORT int32_t OBAPI ob_invoke_staticAsync(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t vtable_id,
                                             uint32_t argc, OT_DATA_NODE* args);
OBEXPORT int32_t OBAPI ob_invoke_dynamicAsync(OB_OBJECT* inst, OB_RUNTIME_CLASS* cls, uint32_t call_mode,
                                              const char* name, uint32_t argc, OT_DATA_NODE* args);

/* Reference packets to a field of the instance (otvalue.h); result :=
 * {packet, 0x0080, the target's type}. Each answers the packet, or 0 with
 * the result untouched when the field does not exist or no memory is left.
 * fldupdate: a field packet with the update notification. flditemupdate:
 * an element packet of the array field (the result takes the element
 * item's type). simple: a packet over the field item itself, with the id
 * of the group of the instance's class. */
OBEXPORT struct OT_REFPAK* OBAPI ob_instance_fldupdate_refpkt(struct obThis* ctx, OT_DATA_NODE* result,
                                                              OB_OBJECT* inst, uint32_t field_index);
OBEXPORT struct OT_REFPAK* OBAPI ob_instance_flditemupdate_refpkt(struct obThis* ctx, OT_DATA_NODE* result,
                                                                  OB_OBJECT* inst, uint16_t group_id,
                                                                  uint16_t field_index, const OT_DATA_NODE* element,
                                                                  uint32_t element_index);
OBEXPORT struct OT_REFPAK* OBAPI ob_instance_simple_refpkt(struct obThis* ctx, OT_DATA_NODE* result,
                                                           OB_OBJECT* inst, uint32_t field_index);

/* Address of the field item, or 0. */
OBEXPORT OT_DATA_NODE* OBAPI ob_instance_lv(struct obThis* ctx, OB_OBJECT* inst, uint32_t field_index);

#ifdef __cplusplus
}
#endif

#endif
