// Builds the parsed group through the object manager: the group, its
// classes, its globals, the fields and inherited initial values of the
// classes, the prototypes and routine records of their routines with their
// arguments and locals (after the prototypes of their external functions),
// then the code blocks.
#include <string.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obconpool.h"
#include "core/api/obevent.h"
#include "core/api/obfield.h"
#include "core/api/obglbsym.h"
#include "core/api/obmgr.h"
#include "core/api/obproto.h"
#include "core/api/obroutine.h"
#include "core/api/otrefpak.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "pasm_encode.h"
#include "pasm_internal.h"
#include "pasm_source.h"
#include "pasm_sql.h"

namespace pasm {
namespace {

class Builder {
 public:
  Builder(obThis* ctx, obtest::Assembly* out, std::string* error) : ctx_(ctx), out_(out), error_(error) {}

  bool build(const GroupDecl& g) {
    // A second group of the same entry would be the first one changed.
    if (ob_find_group_id_in_lib(ctx_, g.library.c_str(), g.entry.c_str()) != OB_NO_GROUP)
      return fail(g.line, g.entry + " is a group of the session already");
    group_ = ob_new_group(ctx_, g.library.c_str(), g.entry.c_str(), OB_LOCK_WRITE, OB_LOAD_COMPLETE);
    if (!group_) return fail(g.line, "the group cannot be made");
    out_->group = group_;
    out_->group_id = group_->group_id;
    out_->library = g.library;
    out_->entry = g.entry;
    for (const ClassDecl& c : g.classes)
      if (!declare_class(c)) return false;
    for (const VarDecl& v : g.globals)
      if (!declare_global(v)) return false;
    for (const ClassDecl& c : g.classes)
      if (!declare_fields(c) || !declare_inits(c)) return false;
    if (!declare_statements(ctx_, group_, g, out_, error_)) return false;
    for (const ClassDecl& c : g.classes)
      if (!declare_routines(c)) return false;
    for (const ClassDecl& c : g.classes)
      for (const RoutineDecl& r : c.routines)
        if (!assemble_code(c, r)) return false;
    refresh_pointers();
    return true;
  }

 private:
  bool fail(int line, const std::string& message) {
    *error_ = at_line(line, message);
    return false;
  }

  bool declare_class(const ClassDecl& c) {
    if (out_->classes.count(c.name)) return fail(c.line, "class " + c.name + " declared twice");
    uint16_t ancestor = OB_NO_CLASS;
    if (!c.ancestor.empty()) {
      if (!find_class(ctx_, group_, c.ancestor, &ancestor)) return fail(c.line, "unknown class '" + c.ancestor + "'");
    }
    int status = 0;
    uint16_t id = ob_type_declare(ctx_, group_, c.name.c_str(), OB_KIND_APPL, OB_DESC_CLASS, ancestor, OB_NO_CLASS, 0,
                                  &status);
    if (id == OB_NO_CLASS || !class_def(ctx_, group_, id)) return fail(c.line, "class " + c.name + " cannot be declared");
    out_->classes[c.name] = id;
    return true;
  }

  // The prototype of a routine, or of an external function of the kind
  // (its library and alias from r): its index in the class, or 0xFFFF.
  uint16_t declare_proto(uint16_t cls, const RoutineDecl& r, uint32_t kind = OB_PKIND_SCRIPT) {
    std::vector<int32_t> modes, arrays;
    std::vector<const char*> types, names;
    for (const ArgDecl& a : r.args) {
      modes.push_back(a.mode);
      arrays.push_back(a.array ? 1 : 0);
      types.push_back(a.type.c_str());
      names.push_back(a.name.c_str());
    }
    const uint32_t n = (uint32_t)r.args.size();
    if (r.event) {
      uint16_t slot = ob_new_event(ctx_, OB_HNDL(group_->group_id, cls), r.name.c_str(),
                                   r.system_event.empty() ? nullptr : r.system_event.c_str(), r.ret.c_str(), n,
                                   n ? modes.data() : nullptr, n ? types.data() : nullptr, n ? names.data() : nullptr,
                                   n ? arrays.data() : nullptr, 0);
      return slot == 0xFFFF ? (uint16_t)OB_NO_INDEX : event_proto(cls, r.name);
    }
    uint16_t ret = 0;
    OB_PARAM_DESC* params = nullptr;
    if (!ob_create_proto_args(ctx_, group_->group_id, r.ret.c_str(), n, modes.data(), types.data(), arrays.data(),
                              names.data(), &ret, &params))
      return OB_NO_INDEX;
    int status = 0;
    const bool external = kind == OB_PKIND_EXTERNAL;
    uint16_t proto = ob_type_proto_add(ctx_, group_, cls, r.name.c_str(), 0, ret, OB_NO_INDEX, params, n, kind,
                                       external ? r.library.c_str() : nullptr,
                                       external && !r.alias.empty() ? r.alias.c_str() : nullptr, 0, 0, r.access, 1, 1,
                                       OB_NO_INDEX, 0, &status);
    if (params) kvstg_fee(ob_pool(ctx_), params);
    return status == 0 ? proto : (uint16_t)OB_NO_INDEX;
  }

  // The prototype of the class's event of that name.
  uint16_t event_proto(uint16_t cls, const std::string& name) {
    OB_CLASS_DEF* def = class_def(ctx_, group_, cls);
    OB_CONPOOL* names = group_->type_table->proto_names;
    const std::string stored = OB_EVENT_PREFIX + name;
    for (uint16_t k = 0; k < def->header->protos; ++k) {
      const OB_PROTOTYPE* p = def->proto_list[k].record;
      uint32_t off = p->name & OB_CONST_OFFSET_MASK;
      if ((p->flags & OB_PROTO_EVENT) && off < names->data_used && stored == (const char*)names->data + off) return k;
    }
    return OB_NO_INDEX;
  }

  bool declare_var(const VarDecl& v, int mode) {
    std::string message;
    return declare_local(ctx_, group_, v, mode, &message) || fail(v.line, message);
  }

  // Instance variables with their access in bits 14-15 of the value flags,
  // their modifiers in the attributes (read bits 4-5, write bits 6-7; a
  // constant has no instance slot), an array with its definition (the
  // dimension count, 0x4000 when bounds are given, then a low and high
  // pair each) and their initial values; the class's instance image is
  // built with its routines.
  bool declare_fields(const ClassDecl& c) {
    const uint16_t cls = out_->classes[c.name];
    for (const VarDecl& f : c.fields) {
      const uint16_t type = ob_resolve_type_name(ctx_, group_, f.type.c_str());
      if (type == OB_NO_CLASS) return fail(f.line, "unknown type '" + f.type + "'");
      std::string message;
      if (!places_fit(type, f, &message)) return fail(f.line, message);
      uint16_t found_type = 0, number = 0;
      if (ob_type_field_search(ctx_, group_, cls, f.name.c_str(), &found_type, &number) != OB_NO_INDEX)
        return fail(f.line, "'" + f.name + "' declared twice");
      uint16_t flags = (uint16_t)(with_places(OB_FIELD_ADD_FLAGS, f.places) | f.access << 14);
      const uint16_t attributes =
          (uint16_t)(f.read << 4 | f.write << 6 | (f.constant ? OB_FATTR_NOSLOT : 0u));
      std::vector<uint16_t> definition;
      if (f.array) {
        flags |= OT_FLAG_ARRAY;
        const size_t dimensions = f.bounds.empty() ? 1 : f.bounds.size() / 2;
        definition.assign(2 + 4 * dimensions, 0);
        definition[0] = (uint16_t)(dimensions | (f.bounds.empty() ? 0u : 0x4000u));
        if (!f.bounds.empty()) memcpy(&definition[2], f.bounds.data(), f.bounds.size() * sizeof(int32_t));
      }
      int status = 0;
      const uint16_t entry = ob_type_field_decl(ctx_, group_, cls, f.name.c_str(), flags, attributes, type,
                                                f.array ? definition.data() : nullptr, nullptr, &status);
      if (entry == OB_NO_INDEX) return fail(f.line, "field '" + f.name + "' cannot be declared");
      if (f.value.empty()) continue;
      ob_type_field_search(ctx_, group_, cls, f.name.c_str(), &found_type, &number);
      if (!initial_value(cls, entry, f.constant ? OB_NO_INDEX : number, type, flags, f.value, f.line)) return false;
    }
    return true;
  }

  // The field's initial value read from its text with the field's type: a
  // pooled one (a text, a date ...) as the constant's offset, the others in
  // the item with the storage of the type (an enumerated value with that of
  // the storage flags). The access bits stay. field: the field's image slot
  // (OB_NO_INDEX for none), whose pooled value the image keeps as stored.
  bool initial_value(uint16_t cls, uint16_t entry, uint16_t field, uint16_t type, uint16_t storage,
                     const std::string& text, int line) {
    uint32_t word = 0;
    bool pooled = false;
    std::string message;
    Encoder enc(ctx_, group_, out_, nullptr);
    if (!enc.literal(type, text, &word, &pooled, &message)) return fail(line, message);
    OT_DATA_NODE* value = ob_get_field_init_value(ctx_, group_, cls, entry);
    const uint16_t access = value ? (uint16_t)(value->flags & 0xC000u) : 0;
    if (pooled) {
      ob_set_field_init_value(ctx_, group_, cls, entry, word);
      if (field != OB_NO_INDEX) pooled_inits_[cls].push_back({field, word});
      value = ob_get_field_init_value(ctx_, group_, cls, entry);
      if (value) value->flags = (uint16_t)((value->flags & 0x3FFFu) | access);
      return true;
    }
    if (!value) return fail(line, "no initial value of the field");
    value->value = word;
    const bool enumerated = ob_is_class_enum(ctx_, OB_HNDL(group_->group_id, type)) != 0;
    value->flags = OT_WITH_STYLE(value->flags & ~OT_FLAG_NULL,
                                 enumerated ? OT_STYLE(storage) : OT_STYLE(local_flags(type, 0)));
    return true;
  }

  // A global variable: an entry of the group's variable table and the
  // group's declaration of it, through which other groups find it.
  bool declare_global(const VarDecl& v) {
    const uint16_t type = ob_resolve_type_name(ctx_, group_, v.type.c_str());
    if (type == OB_NO_CLASS) return fail(v.line, "unknown type '" + v.type + "'");
    std::string message;
    if (!places_fit(type, v, &message)) return fail(v.line, message);
    if (ob_shared_var_reference(ctx_, group_, v.name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr) !=
        OB_NO_INDEX)
      return fail(v.line, "'" + v.name + "' declared twice");
    int status = 0;
    // A global of an auto-instantiated class is marked so, as the compiler
    // marks it: its group's objects are made for it.
    uint16_t flags = local_flags(type, 0, v.places);
    if (obIsClassAutoinstantiate(ctx_, OB_HNDL(group_->group_id, type))) flags |= OT_FLAG_AUTOINST;
    const uint16_t index = ob_global_var_declare(ctx_, group_, v.name.c_str(), type, 0, flags, &status);
    if (index == OB_NO_INDEX || ob_add_glbsym_var(ctx_, group_, v.name.c_str(), OB_GLB_DECL, type, index) == OB_NO_INDEX)
      return fail(v.line, "global '" + v.name + "' cannot be declared");
    return true;
  }

  // Inherited fields with an initial value of this class: each redeclared in
  // the class with the ancestor's type and flags, holding the value.
  bool declare_inits(const ClassDecl& c) {
    const uint16_t cls = out_->classes[c.name];
    for (const InitDecl& d : c.inits) {
      OB_GROUP* owner = group_;
      uint16_t owner_class = cls, type = 0, attributes = 0;
      int is_array = 0, status = 0;
      OT_DATA_NODE* inherited = nullptr;
      const uint16_t field = ob_type_field_ref(ctx_, &owner, &owner_class, d.name.c_str(), nullptr, OB_NO_CLASS, nullptr,
                                               &type, &is_array, &attributes, &inherited, nullptr, nullptr, &status);
      if (!field_with_slot(field, attributes))
        return fail(d.line, "no inherited field '" + d.name + "'");
      if (owner == group_ && owner_class == cls) return fail(d.line, "'" + d.name + "' is a field of " + c.name + " itself");
      if (is_array) return fail(d.line, "'" + d.name + "' is an array");
      // The literal is checked before the field is redeclared for it.
      uint32_t word = 0;
      bool pooled = false;
      std::string message;
      Encoder enc(ctx_, group_, out_, nullptr);
      if (!enc.literal(type, d.value, &word, &pooled, &message)) return fail(d.line, message);
      const uint16_t flags = (uint16_t)(inherited->flags & ~OT_FLAG_NULL);
      const uint16_t entry = ob_type_field_decl(ctx_, group_, cls, d.name.c_str(), flags, 0, type, nullptr, nullptr,
                                                &status);
      if (entry == OB_NO_INDEX) return fail(d.line, "'" + d.name + "' is given a value twice");
      // An enumerated value keeps the storage of the field it sets.
      if (!initial_value(cls, entry, field, type, inherited->flags, d.value, d.line)) return false;
    }
    return true;
  }

  // The instance image copies pooled initial values to the heap; the
  // stored image holds them as the constants they are.
  void restore_pooled_inits(uint16_t cls) {
    OB_CLASS_DEF* def = class_def(ctx_, group_, cls);
    for (const auto& [field, offset] : pooled_inits_[cls]) {
      OT_DATA_NODE& item = def->image[field];
      ot_free_val_ptr(ctx_, &item);
      item.value = offset;
      item.flags = OT_WITH_STYLE(item.flags, OT_STYLE_CONST);
    }
  }

  // The instance image makes a live array for each array field, its own
  // or inherited; the stored image holds it as a constant of the group, as
  // a compiled group does. False when the group's pool cannot take one.
  bool store_image_arrays(uint16_t cls) {
    OB_CLASS_DEF* def = class_def(ctx_, group_, cls);
    for (uint32_t i = 0; i < def->header->fields; ++i)
      if (ob_store_array_const(ctx_, group_, &def->image[i]) != 1) return false;
    return true;
  }

  bool declare_routines(const ClassDecl& c) {
    uint16_t cls = out_->classes[c.name];
    std::set<std::string> externals;
    for (const RoutineDecl& x : c.externals) {
      if (!externals.insert(x.name).second) return fail(x.line, "routine " + c.name + "." + x.name + " declared twice");
      if (declare_proto(cls, x, OB_PKIND_EXTERNAL) == OB_NO_INDEX)
        return fail(x.line, "external function " + x.name + " cannot be declared (check its types)");
    }
    for (const RoutineDecl& r : c.routines) {
      std::string key = c.name + "." + r.name;
      if (out_->routines.count(key) || externals.count(r.name))
        return fail(r.line, "routine " + key + " declared twice");
      uint16_t proto = declare_proto(cls, r);
      if (proto == OB_NO_INDEX) return fail(r.line, "routine " + r.name + " cannot be declared (check its types)");
      OB_CLASS_DEF* def = class_def(ctx_, group_, cls);
      uint16_t rid = OB_NO_INDEX;
      int status = 0;
      uint16_t symbol = ob_rout_declare(ctx_, group_, def, r.name.c_str(), nullptr,
                                        r.event ? OB_ROUT_EVENT : OB_ROUT_FUNCTION, OB_ROUTSYM_LOCAL, proto, 0, &rid,
                                        group_->subpool, 0, &status);
      if (symbol == OB_NO_INDEX || rid == OB_NO_INDEX) return fail(r.line, "routine " + r.name + " has no record");
      def->proto_list[proto].record->symbol = symbol;
      ob_proto_set_routine(ctx_, def, proto, rid);
      if (!ob_open_routine(ctx_, def, symbol)) return fail(r.line, "routine " + r.name + " cannot be opened");
      bool ok = true;
      for (const ArgDecl& a : r.args) {
        VarDecl v = plain_var(r.line, a.type, a.name);
        v.array = a.array;
        ok = ok && declare_var(v, a.mode);
      }
      for (const VarDecl& v : r.locals) ok = ok && declare_var(v, 0);
      ok = ok && declare_cursor_locals(ctx_, group_, r, *out_, error_);
      ob_close_routine(ctx_);
      if (!ok) return false;
      obtest::AsmRoutine& rec = out_->routines[key];
      rec.class_id = cls;
      rec.symbol = symbol;
      rec.routine_id = rid;
      rec.proto = proto;
    }
    OB_CLASS_DEF* def = class_def(ctx_, group_, cls);
    if (ob_build_proto_vtable(ctx_, group_, def) != 1 || ob_build_instance_image(ctx_, group_, cls) != 0 ||
        !store_image_arrays(cls))
      return fail(c.line, "class " + c.name + " cannot be completed");
    restore_pooled_inits(cls);
    // Later declarations may have moved the prototypes; each routine symbol
    // holds the index of its prototype as it stands now.
    for (const RoutineDecl& r : c.routines) {
      obtest::AsmRoutine& rec = out_->routines[c.name + "." + r.name];
      rec.proto = (uint16_t)def->routine_names.lookup->entries[rec.symbol].value.value;
    }
    return true;
  }

  bool assemble_code(const ClassDecl& c, const RoutineDecl& r) {
    const obtest::AsmRoutine& rec = out_->routines[c.name + "." + r.name];
    OB_CLASS_DEF* def = class_def(ctx_, group_, rec.class_id);
    OB_ROUTINE* routine = ob_open_routine(ctx_, def, rec.symbol);
    if (!routine || !routine->code) return fail(r.line, "routine " + r.name + " has no code block");
    Encoder enc(ctx_, group_, out_, routine);
    bool ok = enc.encode(r, error_);
    ob_close_routine(ctx_);
    return ok;
  }

  // Routine records move while routines are added: their addresses are taken
  // once the whole group stands.
  void refresh_pointers() {
    for (auto& [key, rec] : out_->routines) {
      OB_CLASS_DEF* def = class_def(ctx_, group_, rec.class_id);
      rec.routine = &def->routlist->records[OB_ROUTINE_INDEX(rec.routine_id)];
      rec.code = rec.routine->code;
    }
  }

  obThis* ctx_;
  obtest::Assembly* out_;
  std::string* error_;
  OB_GROUP* group_ = nullptr;
  std::map<uint16_t, std::vector<std::pair<uint16_t, uint32_t>>> pooled_inits_;  // class -> field number, offset
};

}  // namespace

bool declare_local(obThis* ctx, OB_GROUP* group, const VarDecl& v, int mode, std::string* message) {
  const uint16_t type = ob_resolve_type_name(ctx, group, v.type.c_str());
  if (type == OB_NO_CLASS) {
    *message = "unknown type '" + v.type + "'";
    return false;
  }
  if (!places_fit(type, v, message)) return false;
  if (ob_looksym_reference(ctx, &ctx->current_routine->locals, v.name.c_str()) != OB_NO_INDEX) {
    *message = "'" + v.name + "' declared twice";
    return false;
  }
  int status = 0;
  // An enumeration's value is a 16-bit word held in the item, never an
  // object or data the frame frees.
  uint16_t flags = local_flags(type, mode, v.places);
  if (ob_is_class_enum(ctx, OB_HNDL(group->group_id, type))) flags = OT_WITH_STYLE(flags, OT_STYLE_U16);
  // An array argument holds the array passed.
  if (v.array) flags = (uint16_t)(OT_WITH_STYLE(flags, OT_STYLE_HEAP) | OT_FLAG_ARRAY);
  if (ob_local_var_declare(ctx, group, v.name.c_str(), type, 0, flags, &status) ==
      OB_NO_INDEX) {
    *message = "local '" + v.name + "' cannot be declared";
    return false;
  }
  return true;
}

uint16_t local_flags(uint16_t type, int mode, uint16_t places) {
  uint16_t style = OT_STYLE_HEAP;
  if (type == OT_INTEGER || type == OT_UINT || type == OT_BOOLEAN || type == OT_CHARACTER)
    style = OT_STYLE_U16;
  else if (type == OT_LONG || type == OT_ULONG || type == OT_REAL)
    style = OT_STYLE_U32;
  uint16_t flags = (uint16_t)(style << OT_STYLE_SHIFT);
  if (type == OT_DECIMAL) flags = with_places(flags, places);
  if (mode == 1) flags |= OT_FLAG_BYREF;
  return flags;
}

uint16_t with_places(uint16_t flags, uint16_t places) {
  return (uint16_t)((flags & ~OT_FLAG_SCALE_MASK) | (places << 1 & OT_FLAG_SCALE_MASK));
}

bool places_fit(uint16_t type, const VarDecl& v, std::string* message) {
  if (type == OT_DECIMAL || v.places == kNoPlaces) return true;
  *message = "'" + v.name + "': only a decimal declares places";
  return false;
}

}  // namespace pasm

obtest::Assembly pasm_assemble(obThis* ctx, const std::string& text, std::string* error) {
  obtest::Assembly out;
  std::string scratch;
  if (!error) error = &scratch;
  error->clear();
  pasm::GroupDecl decl;
  if (!pasm::parse_source(text, &decl, error)) return out;
  pasm::Builder b(ctx, &out, error);
  out.ok = b.build(decl);
  return out;
}
