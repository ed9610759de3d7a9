// The system type group written from the declaration source: the library
// and the entry pass the independent checkers, and the group read back
// holds every type of the source at its class id, each known ancestor, and
// each field at its index with its type. Over that group, the stand-in of
// the rich-text library exports every name bound into it, takes the
// declared arguments and answers a neutral value of the declared type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <string.h>
#include <unistd.h>

#include "kvplat_base.h"
#include "libloaderapi.h"
#include "lmi.h"
#include "core/api/obloader.h"
#include "core/api/obmgr.h"
#include "shdbg.h"
#include "ob_section_test.h"
#include "core/api/obref.h"
#include "core/api/otarglist.h"
#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obclassref.h"
#include "core/api/obentryio.h"
#include "core/api/oblookup.h"
#include "core/api/obnarray.h"
#include "core/api/obfield.h"
#include "core/api/obenum.h"
#include "core/api/obinst.h"
#include "core/api/obgroup.h"
#include "core/api/obgroupio.h"
#include "core/api/obglbsym.h"
#include "core/api/obroutine.h"
#include "runtime_group.h"
#include "core/api/rterror.h"
#include "core/api/obtypedef.h"
#include "core/api/obconpool.h"
#include "core/api/obproto.h"
#include "core/api/oboverload.h"
#include "core/api/obsearch.h"
#include "core/api/otdllcall.h"
#include "core/api/otvalue.h"
#include "pasm.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"
#include "kvplat_clock.h"
#include "controls/api/ospicture.h"
#include "shdec.h"
#include "shlist.h"
#include "kvsysclass.h"
#include "scoped_library.h"
#include "shell/engine/engine_fixture.h"
#include "sysbind_local.h"
#include "ole/api/kvcontextsvc.h"
#include "http_test_server.h"
#include "scoped_env.h"
#include "sysbind_source_rows.h"
#include "core/api/obcall.h"
#include "core/api/otrefpak.h"
#include "windows.h"
#include "kvsysslots.h"

#define KV_LIBCHECK KV_TOOLS_DIR "/libcheck/libcheck.py"

// The published registration functions of the hosts' context-information
// groups.
KVEXPORT void KVAPI getVtableInfo_plugincontextinformation(obThis* ctx, uint32_t group_id, uint32_t* out);
KVEXPORT void KVAPI getVtableInfo_rtxcontextinformation(obThis* ctx, uint32_t group_id, uint32_t* out);
// The default application group's registration function.
KVEXPORT void KVAPI getVtableInfo___kv_default_application(obThis* ctx, uint32_t group_id, uint32_t* out);
// The system class group's registration function.
KVEXPORT void KVAPI getVtableInfo__typedef(obThis* ctx, uint32_t group_id, uint32_t* out);
// The handlers of GetEnvironment, SetActionCode and Timer.
OBEXPORT int32_t OBAPI fnGetEnvironment(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnSetActionCode(obThis* ctx, uint32_t argc);
OBEXPORT int32_t OBAPI fnTimer(obThis* ctx, uint32_t argc);
// The context services' routines.
KVEXPORT int32_t KVAPI ob_get_ci_name(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_short_name(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_co_name(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_ver_name(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_majver(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_minver(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_fixver(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_ci_host_object(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_context_keywords(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_service(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_get_url(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_put_url(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_hlink_to_url(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_inet_binary_arg(obThis* ctx, OT_DATA_NODE* item, const void* bytes, uint32_t ignored,
                                          uint32_t count);
KVEXPORT int32_t KVAPI pluginck_getcontextkeywords(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_destroy_ck(obThis* ctx, uint32_t argc);
KVEXPORT int32_t KVAPI ob_destroy_ci(obThis* ctx, uint32_t argc);

namespace {

// The classes whose create event refuses an object made here, with the
// first error it raises: a CORBA object is not made locally, the ORB's
// create routine serves only its descendant ostrelorb, and no automation
// dispatcher can be made for an OLE object (the invoke's error).
const std::map<std::string, int32_t> kRefusedByCreate = {
    {"corbaobject", RT_ERR_CORBA_LOCAL}, {"orb", RT_ERR_INVOKE_ID}};

// The ids of the runtime errors raised while it lives, in order, taken by
// the session's error hook, which decides as the session would without it.
std::vector<int>* g_raised = nullptr;
void OBAPI record_error(RT_ERROR_STRUCT* record, int32_t* show, int32_t* action) {
  if (g_raised) g_raised->push_back(record->id);
  *show = 1;
  *action = 0;
}
struct ErrorsRaised {
  explicit ErrorsRaised(obThis* c) : ctx(c) {
    g_raised = &ids;
    ctx->error_hook = record_error;
  }
  ~ErrorsRaised() {
    ctx->error_hook = nullptr;
    g_raised = nullptr;
  }
  int first() const { return ids.empty() ? 0 : ids.front(); }
  obThis* ctx;
  std::vector<int> ids;
};

class SystemGroup : public SessionTest {
 protected:
  // Writes the groups into the test's library and opens its system type
  // group in a session whose system library it is, as a program's session
  // opens the runtime library's: references to system classes are found
  // through that session's list. The test goes on in that session; a
  // second call answers the same group.
  OB_GROUP* written() {
    if (reader_) return reader_->opened() ? ctx_->system_group : nullptr;
    EXPECT_EQ(sysbind_write_system_group(ctx_, lib_.c_str(), pasm_encode_script), 0);
    reader_ = std::make_unique<obtest::RuntimeGroupSession>(lib_.c_str());
    EXPECT_TRUE(reader_->opened());
    if (!reader_->opened()) return nullptr;
    ctx_ = reader_->ctx();
    return ctx_->system_group;
  }
  void TearDown() override {
    const bool opened = reader_ != nullptr;
    reader_.reset();
    SessionTest::TearDown();
    // The process's system type group was this test's.
    if (opened) ob_destroy_loader_registry();
  }
  std::unique_ptr<obtest::RuntimeGroupSession> reader_;
  // A call of a global function through its slot from a function of an
  // assembled class: the function's locals, the pushes of the arguments,
  // and the answer expected.
  struct SlotCall {
    const char* name;
    const char* result;
    uint16_t slot;
    std::string args;  // the pushes of the arguments
    uint16_t count;
    uint16_t type;     // of the answer
    double number;     // the answer, for a number or boolean
    const char* text;  // the answer, for a string
    const char* locals = "";
    bool null = false;  // the answer is null (its value 0)
  };
  // Assembles one function per call into a class of the library file given,
  // each pushing its arguments, pushing systemfunctions and calling the
  // slot, and calls them in order: each answers what is expected without a
  // runtime error.
  void expect_calls(const std::vector<SlotCall>& cases, const std::string& file) {
    OB_GROUP* g = written();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
    // The program's own copy of the runtime stands for the runtime library
    // that the prototypes name, so that the handlers run on this session.
    ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
    std::string text = "group \"" + file + "\" \"u_calls.udo\"\nclass u_calls : nonvisualobject\n";
    for (const SlotCall& c : cases)
      text += std::string("  function ") + c.result + " " + c.name + "()\n" + c.locals + "    " + c.args +
              "\n    push_func_class systemfunctions\n    class_call " + std::to_string(c.slot) + ", " +
              std::to_string(c.count) + ", 0\n    push_result\n    return 1, 0\n  end\n";
    text += "endclass\n";
    std::string error;
    obtest::Assembly a = pasm_assemble(ctx_, text, &error);
    ASSERT_TRUE(a.ok) << error;
    OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at("u_calls")));
    ASSERT_NE(inst, nullptr);
    // The class's own functions follow the 21 slots of nonvisualobject.
    uint32_t slot = 21;
    for (const SlotCall& c : cases) {
      SCOPED_TRACE(c.name);
      ctx_->rt_error_id = 0;
      OT_DATA_NODE result{};
      ASSERT_EQ(ob_invoke_static(inst, nullptr, slot++, 0, nullptr, &result), OB_S_OK);
      EXPECT_EQ(+ctx_->rt_error_id, 0);
      EXPECT_EQ(result.type, c.type);
      EXPECT_EQ((result.flags & OT_FLAG_NULL) != 0, c.null);
      if (c.null) {
        EXPECT_EQ(result.value, 0u);
      } else if (c.type == OT_STRING) {
        EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(result.value)), c.text);
      } else if (c.type == OT_DOUBLE) {
        double d = 0;
        memcpy(&d, reinterpret_cast<const void*>(static_cast<uintptr_t>(result.value)), sizeof d);
        EXPECT_EQ(d, c.number);
      } else {
        EXPECT_EQ(static_cast<int32_t>(c.type == OT_INTEGER ? static_cast<int16_t>(result.value) : result.value),
                  static_cast<int32_t>(c.number));
      }
    }
    ob_destroy_obinst(ctx_, inst);
  }
};

TEST_F(SystemGroup, LibraryAndEntryPassTheCheckers) {
  ASSERT_EQ(sysbind_write_system_group(ctx_, lib_.c_str(), pasm_encode_script), 0);
  std::string cmd = "python3 " KV_LIBCHECK " " + lib_ + " >/dev/null";
  int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
  // The system class library and each small group beside it.
  for (const char* entry : {"_typedef.grp", "__kv_default_application.apl", "plugincontextkeyword.udo",
                            "plugincontextinformation.udo", "rtxcontextinformation.udo"}) {
    SCOPED_TRACE(entry);
    std::vector<uint8_t> bytes = entry_bytes(lib_, entry);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(check_section("group", bytes), 0);
  }
}

TEST_F(SystemGroup, TypesStandAtTheirIdsWithTheirAncestors) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  std::vector<std::vector<std::string>> types = source_rows("type");
  ASSERT_GT(types.size(), 100u);
  // Of the 241 types the enumerations take the indexes 0-93, 172-175, 191
  // and 213-218, the classes all the others.
  auto enumeration_index = [](int i) {
    return i <= 93 || (i >= 172 && i <= 175) || i == 191 || (i >= 213 && i <= 218);
  };
  std::map<std::string, uint16_t> ids;
  for (const std::vector<std::string>& t : types) {
    SCOPED_TRACE(t[2]);
    const int index = std::stoi(t[1]);
    EXPECT_LT(index, 241);
    EXPECT_EQ(t[3] == "enum", enumeration_index(index));
    uint16_t id = (uint16_t)(0x4000 + index);
    ids[t[2]] = id;
    EXPECT_EQ(ob_type_reference(ctx_, g, t[2].c_str()), id);
    OB_GROUP* gg = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &gg, id);
    ASSERT_NE(def, nullptr);
    const uint16_t kind = t[3] == "enum" ? OB_DESC_ENUM : OB_DESC_CLASS;
    EXPECT_EQ(OB_TREC_KIND(def->record->flags), kind);
    // A type entry's flags word: as the row gives it, else in use with its
    // kind (and the auto-instantiation a class takes over).
    const std::string given = flag_of(t, "flags");
    if (!given.empty())
      EXPECT_EQ(def->record->flags, std::stoi(given, nullptr, 0));
    else
      EXPECT_EQ(def->record->flags & ~OB_TREC_AUTOINST, OB_TREC_INUSE | kind << 1);
    if (t[3] == "class" && t[4] != "?") {
      OB_CLASS_HEADER* header = def->header;  // a copy: the record is packed
      ASSERT_NE(header, nullptr);
      EXPECT_EQ(+header->ancestor, t[4] == "-" ? (uint16_t)OB_NO_CLASS : ids.at(t[4]));
    }
  }
  // The indexes the source leaves open hold no type.
  uint32_t listed = 0;
  uint16_t id = 0;
  for (const char* name = ob_get_first_type(ctx_, g, &id, nullptr); name; name = ob_get_next_type(ctx_, g, &id, nullptr)) {
    ++listed;
    EXPECT_EQ(ids.count(name), 1u) << name;
  }
  EXPECT_EQ(listed, types.size());
}

TEST_F(SystemGroup, FieldsStandByIndexWithTheirTypesAndInitialValues) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  const std::map<std::string, uint16_t> value_types = {
      {"integer", OT_INTEGER}, {"long", OT_LONG},       {"string", OT_STRING},
      {"boolean", OT_BOOLEAN}, {"unsignedlong", OT_ULONG}, {"objhandle", OT_OBJHANDLE}, {"double", OT_DOUBLE},
      {"unsignedinteger", OT_UINT}, {"any", OT_ANY}, {"blob", OT_BLOB}, {"real", OT_REAL}, {"decimal", OT_DECIMAL},
      {"date", OT_DATE}, {"time", OT_TIME}, {"datetime", OT_DATETIME}};
  std::vector<std::vector<std::string>> fields = source_rows("field");
  ASSERT_GT(fields.size(), 40u);
  size_t initialised = 0, enumerated = 0, worded = 0;
  for (const std::vector<std::string>& f : fields) {
    SCOPED_TRACE(f[1] + "." + f[3]);
    uint16_t owner = ob_type_reference(ctx_, g, f[1].c_str());
    // An array field is declared with its items' type and its array form:
    // "[]" unbounded, else per dimension its bounds ("n" from 1, "lo:hi").
    const size_t bracket = f[4].find('[');
    const std::string item_type = f[4].substr(0, bracket);
    std::vector<std::pair<int32_t, int32_t>> bounds;
    if (bracket != std::string::npos) {
      std::istringstream dims(f[4].substr(bracket + 1, f[4].size() - bracket - 2));
      for (std::string dim; std::getline(dims, dim, ',');) {
        const size_t colon = dim.find(':');
        bounds.emplace_back(colon == std::string::npos ? 1 : std::stoi(dim.substr(0, colon), nullptr, 0),
                            std::stoi(colon == std::string::npos ? dim : dim.substr(colon + 1), nullptr, 0));
      }
    }
    auto value = value_types.find(item_type);
    uint16_t expected = value != value_types.end() ? value->second : ob_type_reference(ctx_, g, item_type.c_str());
    ASSERT_NE(expected, (uint16_t)OB_NO_CLASS) << f[4];
    uint16_t type = 0, field_no = 0;
    const uint16_t entry = ob_type_field_search(ctx_, g, owner, f[3].c_str(), &type, &field_no);
    ASSERT_NE(entry, (uint16_t)OB_NO_INDEX);
    EXPECT_EQ(field_no, std::stoi(f[2]));
    EXPECT_EQ(type, expected);
    OB_GROUP* dg = g;
    const OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &dg, owner);
    ASSERT_NE(def, nullptr);
    const OB_LOOKUP_ENTRY& e = def->fields.lookup->entries[entry];
    EXPECT_EQ((e.value.flags & OT_FLAG_ARRAY) != 0, bracket != std::string::npos);
    if (bracket != std::string::npos) {
      const auto* array_def = reinterpret_cast<const uint16_t*>(OB_CONST_ADDR(def->fields.names, e.extra));
      ASSERT_EQ(OB_ARRAYDEF_DIMS(array_def), bounds.size());
      EXPECT_EQ(OB_ARRAYDEF_BOUNDED(array_def), !bounds.empty());
      for (size_t d = 0; d < bounds.size(); ++d) {
        EXPECT_EQ(OB_ARRAYDEF_BOUNDS(array_def)[d].lower, bounds[d].first);
        EXPECT_EQ(OB_ARRAYDEF_BOUNDS(array_def)[d].upper, bounds[d].second);
      }
    }
    // A field of an enumeration holds its code inline, with an initial
    // value or without, so that the code is never taken for an object.
    if (bracket == std::string::npos && ob_is_type_enum(ctx_, g, type)) {
      ++enumerated;
      const OT_DATA_NODE* item = ob_get_field_init_value(ctx_, g, owner, entry);
      ASSERT_NE(item, nullptr);
      EXPECT_NE(OT_STYLE(item->flags), OT_STYLE_HEAP);
    }
    // A field whose record words the source fixes carries them as read
    // back: its attributes word and its value flags (storage style and
    // access level among them); every other field is a plain public one.
    const std::string words = flag_of(f, "words");
    uint16_t style = OT_STYLE(ot_type_default_flags(ctx_, OB_HNDL(g->group_id, type)));
    if (!words.empty()) {
      ++worded;
      const uint16_t attributes = (uint16_t)std::stoul(words.substr(0, words.find('.')), nullptr, 0);
      const uint16_t value_flags = (uint16_t)std::stoul(words.substr(words.find('.') + 1), nullptr, 0);
      EXPECT_EQ(e.attributes, attributes);
      EXPECT_EQ(e.value.flags & ~OT_FLAG_NULL, value_flags);
      style = OT_STYLE(value_flags);
    } else {
      EXPECT_EQ(e.attributes, 0u);
      EXPECT_EQ(e.value.flags & 0xC000u, 0u);
    }
    // An initial value stands in the field's value item.
    const std::string init = flag_of(f, "init");
    if (init.empty()) continue;
    ++initialised;
    const OT_DATA_NODE* item = ob_get_field_init_value(ctx_, g, owner, entry);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, init == "true" ? 1u : init == "false" ? 0u : (uint32_t)std::stoul(init, nullptr, 0));
    EXPECT_EQ(OT_STYLE(item->flags), style);
  }
  EXPECT_GT(initialised, 30u);
  EXPECT_GT(enumerated, 10u);
  // The internal handles of a control, of the child Rowscriber and of a
  // result set.
  EXPECT_EQ(worded, 3u);
}

// The group as stored, read without the loader (which makes nothing of
// it): every class holds its instance image with the field count the
// source gives it, inherited fields first, and its base field count, which
// for a system class is that count; every array parameter of a prototype
// names an array definition of the group's prototype name pool.
TEST_F(SystemGroup, TheStoredGroupHoldsImagesFieldCountsAndArrayDefinitions) {
  ASSERT_EQ(sysbind_write_system_group(ctx_, lib_.c_str(), pasm_encode_script), 0);
  int status = -1;
  OB_GROUP* g = ob_open_and_read_group(ctx_, lib_.c_str(), "_typedef.grp", OB_NO_GROUP, &status);
  ASSERT_NE(g, nullptr);
  const OB_TYPEDEF* td = g->type_table;
  // The stored definition of a type, by name, found in the tables alone.
  auto stored = [&](const std::string& name) -> const OB_CLASS_DEF* {
    const uint16_t id = ob_type_reference(ctx_, g, name.c_str());
    if (id == OB_NO_CLASS) return nullptr;
    const uint32_t d = td->classes.lookup->entries[OB_CLASS_INDEX(id)].value.value & 0xFFFFu;
    return d < td->descript->used ? &td->descript->defs[d] : nullptr;
  };
  // A class's fields: one more than the last index of a field row of it or
  // of an ancestor.
  std::map<std::string, std::string> ancestor;
  for (const std::vector<std::string>& t : source_rows("type"))
    if (t[3] == "class") ancestor[t[2]] = t[4];
  std::map<std::string, uint32_t> ends;
  for (const std::vector<std::string>& f : source_rows("field"))
    ends[f[1]] = std::max(ends[f[1]], (uint32_t)std::stoul(f[2]) + 1);
  auto source_fields = [&](std::string c) {
    uint32_t n = 0;
    for (; ancestor.count(c); c = ancestor[c]) n = std::max(n, ends[c]);
    return n;
  };
  uint32_t with_fields = 0;
  for (const auto& [name, _] : ancestor) {
    SCOPED_TRACE(name);
    const OB_CLASS_DEF* def = stored(name);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(+def->header, nullptr);
    const uint16_t fields = def->header->fields, base = def->header->base_fields;
    EXPECT_EQ(fields, source_fields(name));
    EXPECT_EQ(base, fields);
    EXPECT_EQ(def->image != nullptr, fields != 0);
    with_fields += fields != 0;
  }
  EXPECT_GT(with_fields, 120u);
  const struct {
    const char* name;
    uint16_t fields;
  } counts[] = {{"nonvisualobject", 1}, {"window", 41}, {"graph", 36}, {"richtextedit", 42},
                {"grdispattr", 16},     {"graxis", 26}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.name);
    const OB_CLASS_DEF* def = stored(c.name);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(+def->header->fields, c.fields);
    EXPECT_EQ(+def->header->base_fields, c.fields);
  }
  // The one item of a non-visual object's image: its proxy name, a string
  // without a value; the graph's type is its enumeration's code.
  const OB_CLASS_DEF* nvo = stored("nonvisualobject");
  ASSERT_NE(+nvo->image, nullptr);
  EXPECT_EQ(+nvo->image[0].type, OT_STRING);
  EXPECT_EQ(+nvo->image[0].value, 0u);
  const OB_CLASS_DEF* graph = stored("graph");
  EXPECT_EQ(+graph->image[14].type, ob_type_reference(ctx_, g, "grgraphtype"));
  EXPECT_NE(OT_STYLE(graph->image[14].flags), OT_STYLE_HEAP);
  // Every array parameter's definition: unbounded, in the name pool.
  uint32_t arrays = 0;
  for (uint32_t i = 0; i < td->descript->used; ++i) {
    const OB_CLASS_DEF& def = td->descript->defs[i];
    if (!(def.record->flags & OB_TREC_INUSE) || OB_TREC_KIND(def.record->flags) != OB_DESC_CLASS) continue;
    for (uint16_t k = 0; k < def.header->protos; ++k) {
      const OB_PROTOTYPE* rec = &def.proto_records[k];
      const OB_PARAM_DESC* params = ob_proto_params(g, rec);
      for (uint16_t a = 0; params && a < OB_PROTO_PARMS(rec->flags); ++a) {
        if (!(params[a].flags & OB_PARM_ARRAY)) continue;
        ++arrays;
        SCOPED_TRACE(ob_const_text(td->proto_names, rec->name));
        ASSERT_NE(+params[a].array, (uint32_t)OB_CONST_FAIL);
        EXPECT_EQ(ob_const_item_at(td->proto_names, params[a].array, OB_CONST_ARRAYDEF), 1);
        const auto* array_def = reinterpret_cast<const uint16_t*>(OB_CONST_ADDR(td->proto_names, params[a].array));
        EXPECT_EQ(OB_ARRAYDEF_DIMS(array_def), 0u);
        EXPECT_FALSE(OB_ARRAYDEF_BOUNDED(array_def));
      }
    }
  }
  EXPECT_GT(arrays, 30u);
  ob_del_group_structure(ctx_, g);
}

// The argument matching weighs an array argument against the definition
// its parameter names: lowerbound takes any array by reference, whatever
// its bounds; GetFileOpenName's by-reference string array takes an
// unbounded string array, not a bounded one. The candidates are the
// prototypes of the name at their slots of systemfunctions, as a call by
// name weighs those of a class's routines.
// Weighs the prototype of a routine of the system group at a slot as a
// candidate of the call being matched.
void weigh_slot(obThis* ctx, OB_MATCH* m, OB_GROUP* g, const OB_PROTOTYPE* rec, uint16_t slot) {
  OB_MATCH_CANDIDATE candidate{};
  candidate.name = ob_const_text(g->type_table->proto_names, rec->name);
  candidate.access_level = OB_PROTO_ACCESS(rec->flags);
  candidate.system_group = 1;
  candidate.group = g;
  candidate.params = ob_proto_params(g, rec);
  candidate.param_count = candidate.params ? OB_PROTO_PARMS(rec->flags) : 0;
  candidate.slot = slot;
  ob_match_candidate(ctx, m, &candidate);
}

TEST_F(SystemGroup, AnArrayArgumentIsWeighedByItsParametersDefinition) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  OB_GROUP* fg = g;
  const OB_CLASS_DEF* functions = ob_get_class_entry(ctx_, &fg, ob_type_reference(ctx_, g, "systemfunctions"));
  ASSERT_NE(functions, nullptr);
  ASSERT_NE(+functions->vtable, nullptr);
  const OB_ARRAY_DIM five = {1, 5};
  const OB_ARG_TYPE bounded_long = {OT_LONG, OB_NO_GROUP, OB_ARGT_ARRAY | OB_ARGT_BYREF,
                                    OB_ARRAY_BOUNDED_MASK | 1u, &five};
  const OB_ARG_TYPE unbounded_string = {OT_STRING, OB_NO_GROUP, OB_ARGT_ARRAY | OB_ARGT_BYREF, 0, nullptr};
  const OB_ARG_TYPE bounded_string = {OT_STRING, OB_NO_GROUP, OB_ARGT_ARRAY | OB_ARGT_BYREF,
                                      OB_ARRAY_BOUNDED_MASK | 1u, &five};
  const OB_ARG_TYPE text = {OT_STRING, OB_NO_GROUP, 0, 0, nullptr};
  const OB_ARG_TYPE text_ref = {OT_STRING, OB_NO_GROUP, OB_ARGT_BYREF, 0, nullptr};
  const OB_ARG_TYPE number = {OT_INTEGER, OB_NO_GROUP, 0, 0, nullptr};
  const struct {
    const char* what;
    const char* name;
    std::vector<OB_ARG_TYPE> args;
    int32_t slot;  // or OB_SLOT_NONE
  } cases[] = {
      {"a bounded array to lowerbound", "lowerbound", {bounded_long}, 113},
      {"an unbounded array and a dimension to lowerbound", "lowerbound", {unbounded_string, number}, 114},
      {"a bounded array to upperbound", "upperbound", {bounded_long}, 298},
      {"an unbounded string array for the file names", "getfileopenname", {text, text_ref, unbounded_string}, 66},
      {"a bounded string array for the file names", "getfileopenname", {text, text_ref, bounded_string},
       OB_SLOT_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t n = (uint32_t)c.args.size();
    OB_ARG_DESC* descs = ob_describe_args(ctx_, c.args.data(), n);
    ASSERT_NE(descs, nullptr);
    std::vector<uint16_t> best(n), scores(n);
    OB_MATCH m;
    ob_match_begin(&m, c.name, 0, OB_ACCESS_NONE, descs, n, best.data(), scores.data());
    for (uint16_t slot = 0; slot < functions->header->vtable_size; ++slot) {
      const OB_VTABLE_ENTRY& e = functions->vtable[slot];
      if (e.proto == OB_NO_INDEX || e.class_id != functions->record->class_id) continue;
      weigh_slot(ctx_, &m, g, functions->proto_list[e.proto].record, slot);
    }
    EXPECT_EQ(ob_match_end(&m), c.slot) << "reason " << +m.reason;
    if (c.slot == OB_SLOT_NONE) {
      EXPECT_EQ(+m.reason, (uint32_t)OB_REASON_REF_TYPE);
    }
    ob_free_arg_descs(ctx_, descs, n);
  }
}

// Array fields as the declaration source gives them, declared over the
// written system group through the object manager's declaration functions:
// each definition holds its dimensions and bounds (none for an unbounded
// array), the group written with them passes the independent checker and
// reads back with the same definitions, and an object made from it holds a
// bounded array of as many items as its extents give.
TEST_F(SystemGroup, BoundedArrayFieldsAreWrittenWithTheirBounds) {
  OB_GROUP* sys = written();
  ASSERT_NE(sys, nullptr);
  const std::string library = dir_ + "/arrays.kvl";
  OB_GROUP* g = ob_new_group(ctx_, library.c_str(), "u_arrays.udo", OB_LOCK_UNLOCKED, OB_LOAD_COMPLETE);
  ASSERT_NE(g, nullptr);
  int status = 0;
  const uint16_t ancestor = ob_add_external_class_ref(ctx_, "nonvisualobject", g, sys->group_id,
                                                      ob_type_reference(ctx_, sys, "nonvisualobject"), 0, &status);
  const OB_CLASS_HNDL cls = ob_class_declare(ctx_, g->group_id, "u_arrays", OB_HNDL(g->group_id, ancestor), OB_NO_CLASS);
  ASSERT_NE(OB_HNDL_CLASS(cls), OB_NO_CLASS);
  const uint16_t id = OB_HNDL_CLASS(cls);
  const int32_t three[] = {1, 3}, grid[] = {0, 2, -1, 4};
  const struct {
    SYSBIND_FIELD field;
    uint32_t items;  // of a made object's array, 0 for an unbounded one
  } cases[] = {{{"u_arrays", "open", OT_STRING, 0, 0, 1, 0, nullptr, 0, 0}, 0},
               {{"u_arrays", "three", OT_LONG, 0, 0, 1, 1, three, 0, 0}, 3},
               {{"u_arrays", "grid", OT_INTEGER, 0, 0, 1, 2, grid, 0, 0}, 18}};
  for (const auto& c : cases) ASSERT_TRUE(sysbind_declare_field(ctx_, g, id, c.field)) << c.field.name;
  OB_GROUP* dg = g;
  OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &dg, id);
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(ob_build_proto_vtable(ctx_, g, def), 1);
  ASSERT_EQ(ob_build_instance_image(ctx_, g, id), 0);
  for (uint32_t i = 0; i < def->header->fields; ++i) ASSERT_EQ(ob_store_array_const(ctx_, g, &def->image[i]), 1);
  ASSERT_EQ(LMI_CreateLibrary(ob_pool(ctx_), library.c_str(), "arrays"), 0);
  ASSERT_EQ(ob_open_lib_for_write(ctx_, library.c_str()), 0);
  ASSERT_EQ(ob_open_entry_for_write(ctx_, "u_arrays.udo", nullptr), 0);
  EXPECT_EQ(ob_group_write(ctx_, g), 0);
  ob_close_entry(ctx_);
  ob_close_lib(ctx_);
  ob_remove_group_from_memory(ctx_, g);
  EXPECT_EQ(check_section("group", entry_bytes(library, "u_arrays.udo")), 0);

  OB_GROUP* read = ob_load_group_by_name(ctx_, library.c_str(), "u_arrays.udo", OB_LOCK_UNLOCKED, 0);
  ASSERT_NE(read, nullptr);
  const uint16_t read_id = ob_type_reference(ctx_, read, "u_arrays");
  dg = read;
  def = ob_get_class_entry(ctx_, &dg, read_id);
  ASSERT_NE(def, nullptr);
  OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(read->group_id, read_id));
  ASSERT_NE(inst, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.name);
    uint16_t type = 0, number = 0;
    const uint16_t entry = ob_type_field_search(ctx_, read, read_id, c.field.name, &type, &number);
    ASSERT_NE(entry, (uint16_t)OB_NO_INDEX);
    EXPECT_EQ(type, c.field.type);
    const OB_LOOKUP_ENTRY& e = def->fields.lookup->entries[entry];
    ASSERT_NE(e.value.flags & OT_FLAG_ARRAY, 0);
    const auto* array_def = reinterpret_cast<const uint16_t*>(OB_CONST_ADDR(def->fields.names, e.extra));
    ASSERT_NE(array_def, nullptr);
    EXPECT_EQ(OB_ARRAYDEF_DIMS(array_def), c.field.dimensions);
    EXPECT_EQ(OB_ARRAYDEF_BOUNDED(array_def), c.field.dimensions != 0);
    for (uint16_t d = 0; d < c.field.dimensions; ++d) {
      EXPECT_EQ(OB_ARRAYDEF_BOUNDS(array_def)[d].lower, c.field.bounds[2 * d]);
      EXPECT_EQ(OB_ARRAYDEF_BOUNDS(array_def)[d].upper, c.field.bounds[2 * d + 1]);
    }
    uint32_t count = 0xFFFF;
    const OB_NARRAY* array = ob_get_array_field(ctx_, inst, number, &count);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->kind, c.items ? OB_NARRAY_BOUNDED : OB_NARRAY_UNBOUNDED);
    EXPECT_EQ(count, c.items);
  }
  ob_destroy_obinst(ctx_, inst);
}

// Each enumeration holds exactly its values with their codes, and one the
// source gives no values holds none.
TEST_F(SystemGroup, EnumerationsHoldTheirValuesWithTheirCodes) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  std::map<std::string, std::map<std::string, int>> expected;
  for (const std::vector<std::string>& t : source_rows("type"))
    if (t[3] == "enum") expected[t[2]];
  for (const std::vector<std::string>& v : source_rows("value")) expected.at(v[1])[v[3]] = std::stoi(v[2], nullptr, 0);
  size_t values = 0;
  for (const auto& [name, items] : expected) {
    SCOPED_TRACE(name);
    uint32_t count = 0;
    OB_ENUM_INFO* info = ob_get_type_enum_info(ctx_, g, ob_type_reference(ctx_, g, name.c_str()), &count);
    std::map<std::string, int> found;
    for (uint32_t i = 0; i < count; ++i) found[info[i].name] = info[i].value;
    EXPECT_EQ(found, items);
    values += items.size();
  }
  EXPECT_GT(values, 80u);
}

// A text of the group's prototype name pool, "" for none.
std::string proto_text(OB_GROUP* g, uint32_t offset) {
  if (offset == OB_CONST_FAIL) return "";
  return reinterpret_cast<const char*>(OB_CONST_ADDR(g->type_table->proto_names, offset));
}

// Each routine the group holds stands at its slot of its class's virtual
// table as the source declares it (name, event or function, result type,
// the library and native name of its binding), and every descendant's
// table begins with its ancestor's. A routine beyond its class's table is
// one the group does not hold yet: the root holds all its 19 slots, the
// child Rowscriber, whose own slots follow them, all but the three with a
// variable argument list, the dynamic-access routines of extobject stand
// where rzobject redeclares them, and a data store's events and methods
// stand at their slots.
TEST_F(SystemGroup, RoutinesStandAtTheirSlotsWithTheirBindings) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
  auto def_of = [&](const std::string& name) {
    OB_GROUP* gg = g;
    return ob_get_class_entry(ctx_, &gg, ob_type_reference(ctx_, g, name.c_str()));
  };
  // Whether the group can declare the routine of the row: every type of
  // its result and arguments resolves in it (a variable list ends the
  // arguments as a parameter of any type).
  // The type of an argument `name:type` or `name:type:mode`.
  auto arg_type = [](const std::string& arg) {
    const std::string type = arg.substr(arg.find(':') + 1);
    return type.substr(0, type.find(':'));
  };
  auto declarable = [&](const std::vector<std::string>& r) {
    std::vector<std::string> types;
    if (r[0] == "function" && r[4] != "-") types.push_back(r[4]);
    for (size_t k = 5; k < r.size(); ++k) {
      if (r[k] == "..." || r[k].find('=') != std::string::npos) continue;
      std::string type = arg_type(r[k]);
      if (type.size() > 2 && type.compare(type.size() - 2, 2, "[]") == 0) type.resize(type.size() - 2);
      types.push_back(type);
    }
    return std::all_of(types.begin(), types.end(),
                       [&](const std::string& t) { return ob_resolve_type_name(ctx_, g, t.c_str()) != OB_NO_CLASS; });
  };
  const std::set<std::string> whole = {"korvobject",        "nonvisualobject", "extobject",         "rzobject",
                                       "rowscriberchild",   "systemfunctions", "contextkeyword",    "inet",
                                       "contextinformation", "transactionserver", "errorlogging",   "corbaobject",
                                       "timing",            "orb",             "sslserviceprovider", "sslcallback",
                                       "application",       "datastore",       "rowscriber",       "transaction",       "connectobject",     "connection",
                                       "transport",         "classdefinitionobject", "profiling",   "tracetree",
                                       "tracefile",         "profileclass",    "profilecall",       "profileroutine",
                                       "profileline",       "typedefinition",  "classdefinition",   "simpletypedefinition",
                                       "enumerationdefinition", "scriptdefinition", "variabledefinition", "arraybounds",
                                       "enumerationitemdefinition", "variablecardinalitydefinition",
                                       // The visual classes: windows, controls, menus, user objects and
                                       // the OLE controls.
                                       "graphicobject",     "windowobject",    "dragobject",        "window",
                                       "menu",              "mdiclient",       "userobject",        "picture",
                                       "checkbox",          "listbox",         "dropdownlistbox",   "singlelineedit",
                                       "multilineedit",     "editmask",        "listview",          "treeview",
                                       "tab",               "hprogressbar",    "vtrackbar",         "omcontrol",
                                       "omembeddedcontrol"};
  // A routine's name with its argument types, a type's short keyword read
  // as the type it names: a class holds each form once, its events apart
  // from its functions.
  auto form_of = [&](const std::vector<std::string>& r) {
    std::string form = r[3];
    for (size_t k = 5; k < r.size(); ++k) {
      if (r[k].find('=') != std::string::npos) continue;
      const std::string type = arg_type(r[k]);
      form += " " + (type.find('[') == std::string::npos
                         ? std::to_string(ob_resolve_type_name(ctx_, g, type.c_str()))
                         : type);
    }
    return form;
  };
  std::map<std::string, std::set<std::string>> forms;
  std::map<std::string, size_t> held;
  for (const char* kind : {"event", "function"})
    for (const std::vector<std::string>& r : source_rows(kind)) {
      SCOPED_TRACE(r[1] + " " + r[2] + " " + r[3]);
      OB_CLASS_DEF* def = def_of(r[1]);
      ASSERT_NE(def, nullptr);
      const uint16_t slot = (uint16_t)std::stoi(r[2]);
      if (!def->vtable || slot >= def->header->vtable_size) {
        // Of a class whose ancestry the group holds whole, every routine
        // it can declare is held.
        EXPECT_FALSE(whole.count(r[1]) && declarable(r));
        continue;
      }
      const OB_VTABLE_ENTRY& e = def->vtable[slot];
      ASSERT_EQ(e.class_id, def->record->class_id);
      ASSERT_LT(e.proto, def->header->protos);
      const OB_PROTOTYPE* p = def->proto_list[e.proto].record;
      EXPECT_EQ(p->slot, slot);
      if (!declarable(r) || !forms[r[1]].insert(std::string(kind) + " " + form_of(r)).second) {
        // A routine with a variable argument list or a type the group does
        // not hold cannot be declared yet, nor one with the name and
        // argument types of one before it in its class: a
        // stand-in that no script can name keeps its slot, unbound.
        EXPECT_EQ(proto_text(g, p->name), "$slot" + r[2]);
        EXPECT_EQ(proto_text(g, p->library), "");
        continue;
      }
      const bool event = std::string(kind) == "event";
      EXPECT_EQ(proto_text(g, p->name), (event ? "+" : "") + r[3]);
      EXPECT_EQ((p->flags & OB_PROTO_EVENT) != 0, event);
      if (!event) {
        EXPECT_EQ(p->ret_type, r[4] == "-" ? (uint16_t)OT_VOID : ob_resolve_type_name(ctx_, g, r[4].c_str()));
      }
      // A compiled body stands for the routine's script: its prototype
      // names no library.
      std::string library, alias;
      const std::string bind = flag_of(r, "bind");
      const bool native = !bind.empty() && bind.rfind("body:", 0) != 0;
      if (bind.rfind("late:", 0) == 0) {
        library = bind.substr(5, bind.find(':', 5) - 5);
        alias = bind.substr(bind.find(':', 5) + 1);
      } else if (native) {
        library = "kvvm70j.dll";
        alias = bind.substr(bind.find(':') + 1);
      }
      EXPECT_EQ(proto_text(g, p->library), library);
      EXPECT_EQ(proto_text(g, p->alias), alias);
      EXPECT_EQ(OB_PROTO_KIND(p->flags), native ? OB_PKIND_NATIVE : OB_PKIND_SCRIPT);
      ++held[r[1]];
    }
  EXPECT_EQ(held["korvobject"], 19u);
  EXPECT_EQ(held["extobject"], 5u);
  EXPECT_EQ(held["rzobject"], 7u);  // six routines and the compiled destroy body
  // Every routine of the data store: its compiled events, its two window
  // routines, its 13 events (23-35) and its 209 methods; its graph saveas
  // (71, 72) takes the graph object's name first and so stands beside its
  // row saveas (192, 193); those with a variable argument list
  // (importclipboard 167, importfile, importstring, retrieve 182 and 183)
  // are held.
  EXPECT_EQ(held["datastore"], 226u);
  // Every event and method of the Rowscriber control (34 and 346): its
  // graph saveas (172, 173) beside its row saveas (309, 310) likewise; find,
  // position and selecttext hold an edit or row form and the rich-text
  // forms side by side.
  EXPECT_EQ(held["rowscriber"], 380u);
  // The distributed-object and development classes: every routine their
  // declarations give a slot, the compiled events among them.
  const std::map<std::string, size_t> given = {
      {"orb", 8},          {"connectobject", 12}, {"connection", 20},  {"transport", 8},
      {"classdefinitionobject", 2}, {"profiling", 13}, {"tracetree", 11}, {"tracefile", 10},
      {"profileclass", 3}, {"profilecall", 9},    {"profileroutine", 15}, {"profileline", 12},
      // The reflection family, its whole-list accessors among them.
      {"typedefinition", 8}, {"classdefinition", 18}, {"simpletypedefinition", 0}, {"enumerationdefinition", 5},
      {"scriptdefinition", 25}, {"variabledefinition", 12}, {"arraybounds", 2}, {"enumerationitemdefinition", 2},
      {"variablecardinalitydefinition", 7},
      // One class of each visual family: the window (its methods 51-118
      // and its events), a menu, a user
      // object, a control with its drop-down list's methods, the list and
      // tree views, the tab, and the OLE controls' common methods, whose
      // drag at 76 is the control's drag of slot 24, with the native
      // methods of the object they hold (the embedded control's five, the
      // control's twelve) and their events (the embedded control's four,
      // its save beside the save method, and the control's seventeen).
      {"window", 90}, {"menu", 7}, {"userobject", 9}, {"dropdownlistbox", 24}, {"listview", 67}, {"treeview", 58},
      {"tab", 29}, {"omembeddedcontrol", 32}, {"omcontrol", 29},
      // The OLE storage and stream and the pipeline: the routines that make
      // and release their native object and the compiled events; the
      // storage's thirteen methods (slots 23-35) and the stream's seventeen
      // (23-39) besides, the pipeline's three events and its cancel, repair
      // and four forms of start. The OLE object: those, its five dynamic-access
      // routines and its fourteen connect and settings methods.
      {"omobject", 23}, {"omstorage", 17}, {"omstream", 21}, {"pipeline", 13},
      // The transaction object's database handle and syntax routines.
      {"transaction", 4}};
  for (const auto& [cls, count] : given) EXPECT_EQ(held[cls], count) << cls;
  OB_CLASS_DEF* root = def_of("korvobject");
  ASSERT_NE(root, nullptr);
  for (const std::vector<std::string>& t : source_rows("type")) {
    if (t[3] != "class" || t[4] == "?" || t[4] == "-") continue;
    SCOPED_TRACE(t[2]);
    OB_CLASS_DEF* def = def_of(t[2]);
    OB_CLASS_DEF* ancestor = def_of(t[4]);
    ASSERT_TRUE(def && ancestor && def->vtable && ancestor->vtable);
    ASSERT_GE(def->header->vtable_size, ancestor->header->vtable_size);
    // A slot the class redeclares is its own; every other is the ancestor's.
    for (uint16_t k = 0; k < ancestor->header->vtable_size; ++k) {
      if (def->vtable[k].class_id != def->record->class_id) {
        EXPECT_EQ(def->vtable[k].class_id, ancestor->vtable[k].class_id) << k;
      }
    }
  }
}

// A call by name and argument types, as the compiler binds a script's
// call, weighed over every slot of a class that holds a prototype: the
// slot chosen (OB_SLOT_NONE when none fits) and the export its prototype
// names.
int32_t chosen_slot(obThis* ctx, OB_GROUP* g, const char* cls, const char* name, const std::vector<OB_ARG_TYPE>& args,
                    std::string* alias) {
  OB_GROUP* cg = g;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx, &cg, ob_type_reference(ctx, g, cls));
  if (!def || !def->vtable) return OB_SLOT_NONE;
  const uint32_t n = (uint32_t)args.size();
  OB_ARG_DESC* descs = n ? ob_describe_args(ctx, args.data(), n) : nullptr;
  if (n && !descs) return OB_SLOT_NONE;
  std::vector<uint16_t> best(n + 1), scores(n + 1);
  std::vector<const OB_PROTOTYPE*> protos(def->header->vtable_size);
  std::vector<OB_GROUP*> owners(def->header->vtable_size);
  OB_MATCH m;
  ob_match_begin(&m, name, 0, OB_ACCESS_NONE, descs, n, best.data(), scores.data());
  for (uint16_t slot = 0; slot < def->header->vtable_size; ++slot) {
    const OB_VTABLE_ENTRY& e = def->vtable[slot];
    if (e.proto == OB_NO_INDEX) continue;
    OB_GROUP* ig = ob_group_find(ctx, e.group_id);
    const OB_CLASS_DEF* impl = ig ? ob_get_class_entry(ctx, &ig, e.class_id) : nullptr;
    if (!impl || e.proto >= impl->header->protos) continue;
    const OB_PROTOTYPE* rec = impl->proto_list[e.proto].record;
    protos[slot] = rec;
    owners[slot] = ig;
    weigh_slot(ctx, &m, ig, rec, slot);
  }
  const int32_t slot = ob_match_end(&m);
  if (descs) ob_free_arg_descs(ctx, descs, n);
  if (slot >= 0) *alias = proto_text(owners[slot], protos[slot]->alias);
  return slot;
}

// A call chooses among the slots of a Rowscriber control and a data store
// that the rows' save and the graphs' save share a name on by its
// arguments: the graph methods take the graph object's name first, so the
// control's own saveas() and saveas(f, t, i) reach the rows' export and
// the forms with a graph name the graph's; the graph control's saveas(f, t,
// i) stays its own, without a name.
TEST_F(SystemGroup, ACallChoosesTheRowsOrTheGraphsSaveByItsArguments) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  const uint16_t saveastype = ob_type_reference(ctx_, g, "saveastype");
  ASSERT_NE(saveastype, OB_NO_CLASS);
  const OB_ARG_TYPE text = {OT_STRING, OB_NO_GROUP, 0, 0, nullptr};
  const OB_ARG_TYPE kind = {saveastype, OB_NO_GROUP, 0, 0, nullptr};
  const OB_ARG_TYPE flag = {OT_BOOLEAN, OB_NO_GROUP, 0, 0, nullptr};
  const OB_ARG_TYPE number = {OT_INTEGER, OB_NO_GROUP, 0, 0, nullptr};
  const struct {
    const char* cls;
    const char* name;
    std::vector<OB_ARG_TYPE> args;
    int32_t slot;       // OB_SLOT_NONE: none fits
    const char* alias;  // the export the chosen prototype names
  } cases[] = {
      {"rowscriber", "saveas", {}, 309, "RZ_SaveAs"},
      {"rowscriber", "saveas", {text, kind, flag}, 310, "RZ_SaveAs"},
      {"rowscriber", "saveas", {text}, 172, "fngrSaveAs"},
      {"rowscriber", "saveas", {text, text, kind, flag}, 173, "fngrSaveAs"},
      {"rowscriber", "grsaveas", {text, text, kind, flag}, 115, "fngrSaveAs"},
      {"rowscriber", "grsaveas", {text, kind, flag}, OB_SLOT_NONE, ""},
      {"rowscriber", "categoryname", {text, number}, 137, "fngrCategoryName"},
      {"rowscriber", "categoryname", {number}, OB_SLOT_NONE, ""},
      {"datastore", "saveas", {}, 192, "RZ_SaveAs"},
      {"datastore", "saveas", {text, kind, flag}, 193, "RZ_SaveAs"},
      {"datastore", "saveas", {text}, 71, "fngrSaveAs"},
      {"datastore", "saveas", {text, text, kind, flag}, 72, "fngrSaveAs"},
      {"datastore", "seriescount", {text}, 73, "fngrSeriesCount"},
      {"graph", "saveas", {text, kind, flag}, 363, "fngrSaveAs"},
      {"graph", "saveas", {text, text, kind, flag}, OB_SLOT_NONE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.name + " with " + std::to_string(c.args.size()) + " arguments");
    std::string alias;
    EXPECT_EQ(chosen_slot(ctx_, g, c.cls, c.name, c.args, &alias), c.slot);
    EXPECT_EQ(alias, c.alias);
  }
}

// Each attribute served by accessor routines stands in its class's field
// table as the group is read back: no slot of the instance, its type (an
// array attribute with the array flag and an unbounded definition), and an
// accessor table of six entries naming, at the entries the source gives,
// the class's routine at that slot with its argument count (65535 for an
// empty entry). The whole-list routines an array attribute names hand
// back an any.
TEST_F(SystemGroup, AttributesStandWithTheAccessorTablesOfTheirRoutines) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
  const std::vector<std::string> keys = {"set", "get", "whole", "item", "upper", "lower"};
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> functions;
  for (const std::vector<std::string>& r : source_rows("function")) functions[{r[1], r[2]}] = r;
  std::map<std::string, size_t> per_class, arrays;
  for (const std::vector<std::string>& a : source_rows("attribute")) {
    SCOPED_TRACE(a[1] + "." + a[2]);
    const uint16_t owner = ob_type_reference(ctx_, g, a[1].c_str());
    const bool array = a[3].size() > 2 && a[3].compare(a[3].size() - 2, 2, "[]") == 0;
    const std::string type = array ? a[3].substr(0, a[3].size() - 2) : a[3];
    uint16_t declared = 0, number = 0;
    const uint16_t entry = ob_type_field_search(ctx_, g, owner, a[2].c_str(), &declared, &number);
    ASSERT_NE(entry, OB_NO_INDEX);
    EXPECT_EQ(declared, ob_resolve_type_name(ctx_, g, type.c_str()));
    OB_LOOKSYM* table = ob_get_field_symtab(ctx_, g, owner);
    ASSERT_NE(table, nullptr);
    const OB_LOOKUP_ENTRY& e = table->lookup->entries[entry];
    EXPECT_EQ(e.attributes & OB_FATTR_SLOTLESS, OB_FATTR_INDATTR);
    EXPECT_EQ(e.value.flags & ~OT_FLAG_ARRAY, OT_WITH_STYLE(OT_FLAG_INUSE, OT_STYLE_CONST));
    EXPECT_EQ((e.value.flags & OT_FLAG_ARRAY) != 0, array);
    if (array) {
      ASSERT_NE(e.extra, OB_LOOKUP_NO_EXTRA);
      uint16_t dims = 0;
      memcpy(&dims, OB_CONST_ADDR(table->names, e.extra), sizeof dims);
      EXPECT_EQ(dims, 0u);  // unbounded: no dimensions
    }
    uint32_t count = 0;
    const OB_INDATTR_FUNC* records = ob_field_get_indattr_funcs(ctx_, g, owner, entry, &count);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(count, 6u);
    OB_GROUP* gg = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &gg, owner);
    ASSERT_TRUE(def && def->vtable);
    for (size_t k = 0; k < keys.size(); ++k) {
      SCOPED_TRACE(keys[k]);
      const std::string slot = flag_of(a, keys[k]);
      if (slot.empty()) {
        EXPECT_EQ(records[k].word0, 0xFFFFu);
        continue;
      }
      const std::vector<std::string>& r = functions.at({a[1], slot});
      EXPECT_EQ(proto_text(g, records[k].word0), r[3]);
      size_t args = 0;
      for (size_t i = 5; i < r.size(); ++i) args += r[i].find('=') == std::string::npos;
      EXPECT_EQ(records[k].word8, args);
      // The routine's access level, from its flags word (public without one).
      const std::string flags = flag_of(r, "flags");
      EXPECT_EQ(records[k].word10, flags.empty() ? 0 : (std::stoi(flags, nullptr, 16) >> 12) & 3);
      // The routine at that slot of the class's own table is the one named.
      const OB_VTABLE_ENTRY& v = def->vtable[std::stoi(slot)];
      ASSERT_EQ(v.class_id, def->record->class_id);
      EXPECT_EQ(def->proto_list[v.proto].record->name, records[k].word0);
      if (keys[k] == "whole") {
        EXPECT_EQ(def->proto_list[v.proto].record->ret_type, (uint16_t)OT_ANY);
      }
    }
    ++per_class[a[1]];
    arrays[a[1]] += array;
  }
  const std::map<std::string, std::pair<size_t, size_t>> expected = {
      {"korvobject", {1, 0}},       {"connectobject", {7, 0}},  {"connection", {3, 0}},
      {"transport", {1, 0}},        {"typedefinition", {8, 0}}, {"classdefinition", {6, 3}},
      {"enumerationdefinition", {1, 1}}, {"scriptdefinition", {17, 2}}, {"variabledefinition", {12, 0}},
      {"arraybounds", {2, 0}},      {"enumerationitemdefinition", {2, 0}}, {"variablecardinalitydefinition", {2, 1}},
      {"richtextedit", {26, 0}},    {"dropdownlistbox", {1, 0}}, {"listview", {1, 0}},
      {"multilineedit", {1, 0}},    {"singlelineedit", {1, 0}}, {"treeview", {1, 0}}};
  for (const auto& [cls, n] : expected) {
    EXPECT_EQ(per_class[cls], n.first) << cls;
    EXPECT_EQ(arrays[cls], n.second) << cls;
  }
  // The field information lists an attribute with its functions' names and
  // an instance's fields without it: a connection's instance holds only the
  // fields its ancestry declares.
  const uint16_t connection = ob_type_reference(ctx_, g, "connection");
  uint32_t all = 0, instance = 0;
  int status = 0;
  OB_FIELD_INFO* info = ob_get_type_field_info(ctx_, g, connection, &all, &status, 0);
  ASSERT_EQ(status, 0);
  bool listed = false;
  for (uint32_t i = 0; i < all; ++i) {
    if (strcmp(reinterpret_cast<const char*>(static_cast<uintptr_t>(info[i].name)), "password") != 0) continue;
    listed = true;
    EXPECT_EQ(info[i].info & (OB_FINFO_INDATTR | OB_FINFO_SLOT | OB_FINFO_ALWAYS),
              OB_FINFO_INDATTR | OB_FINFO_SLOT | OB_FINFO_ALWAYS);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(info[i].funcs[0])), "passwordset");
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(info[i].funcs[1])), "passwordget");
  }
  EXPECT_TRUE(listed);
  ob_free_memory(ctx_, info);
  info = ob_get_type_field_info(ctx_, g, connection, &instance, &status, 1);
  ob_free_memory(ctx_, info);
  size_t fields = 0, attributes = 0;
  for (const char* cls : {"korvobject", "nonvisualobject", "connectobject", "connection"}) {
    for (const std::vector<std::string>& f : source_rows("field")) fields += f[1] == cls;
    for (const std::vector<std::string>& a : source_rows("attribute")) attributes += a[1] == cls;
  }
  EXPECT_EQ(instance, fields);
  EXPECT_GT(attributes, 0u);
  EXPECT_EQ(all, fields + attributes);  // the ancestry's attributes take no instance slot
}

// An application class assembled over the real group: it inherits from a
// system class, its create event takes the root's slot 0, and making an
// instance runs it; called again by that slot it answers its value.
TEST_F(SystemGroup, AssembledClassesInheritFromSystemClassesAndTheirCreateEventsRun) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
  const std::string library = dir_ + "/app.kvl";
  const char* const ancestors[] = {"window", "userobject", "nonvisualobject"};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(ancestors[k]);
    const std::string cls = std::string("u_") + ancestors[k];
    const std::string value = std::to_string(40 + k);
    std::string error;
    obtest::Assembly a = pasm_assemble(ctx_,
                                       "group \"" + library + "\" \"app" + std::to_string(k) + ".udo\"\n" + "class " + cls +
                                           " : " + ancestors[k] + "\n  event long create()\n    push_const_long " +
                                           value + "\n    return 1, 0\n  end\nendclass\n",
                                       &error);
    ASSERT_TRUE(a.ok) << error;
    const obtest::AsmRoutine* create = a.find(cls + ".create");
    ASSERT_NE(create, nullptr);
    OB_GROUP* ag = a.group;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &ag, a.classes.at(cls));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->proto_list[create->proto].record->slot, KV_SYSSLOT_KORVOBJECT_CREATE);
    EXPECT_EQ(def->header->ancestor, ob_type_reference(ctx_, g, ancestors[k]));
    OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at(cls)));
    ASSERT_NE(inst, nullptr);
    OT_DATA_NODE result{};
    EXPECT_EQ(ob_invoke_static(inst, nullptr, KV_SYSSLOT_KORVOBJECT_CREATE, 0, nullptr, &result), OB_S_OK);
    EXPECT_EQ(result.type, OT_LONG);
    EXPECT_EQ(result.value, 40u + k);
    ob_destroy_obinst(ctx_, inst);
  }
}

// The output of a command, with its exit code.
std::pair<int, std::string> run_command(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return {-1, out};
  char buffer[512];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  int rc = pclose(p);
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

// The assembler's command line builds over the system type group that the
// runtime library beside it carries: a class of the real group is an
// ancestor, a name the group does not hold is refused, and the written
// group reads back as the same text.
TEST_F(SystemGroup, TheAssemblerBuildsOverTheGroupTheRuntimeLibraryCarries) {
  struct Case {
    const char* ancestor;
    int rc;
    const char* says;
  };
  const Case cases[] = {{"window", 0, "class w_app : window"},
                        {"korvobject", 0, "class w_app : korvobject"},
                        {"rootobject", 1, "unknown class 'rootobject'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ancestor);
    const std::string library = dir_ + "/" + c.ancestor + ".kvl";
    const std::string text = "group \"" + library + "\" \"w_app.udo\"\n\nclass w_app : " + c.ancestor +
                             "\n  event long create()\n    push_const_long 5\n    return 1, 0\n  end\nendclass\n";
    const std::string source = dir_ + "/" + c.ancestor + ".pasm";
    std::ofstream(source) << text;
    auto [rc, out] = run_command(std::string("cd ") + dir_ + " && " SYSBIND_PASM " asm " + source);
    EXPECT_EQ(rc, c.rc) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    if (c.rc != 0) continue;
    EXPECT_EQ(out, text);
    auto [dis_rc, dis] = run_command(std::string("cd ") + dir_ + " && " SYSBIND_PASM " dis " + library + " w_app.udo");
    EXPECT_EQ(dis_rc, 0) << dis;
    EXPECT_EQ(dis, text);
  }
}

// A class of an application that derives from window inherits the window's
// unbounded array of controls: the group the assembler writes holds the
// array as a constant of its own, passes the independent checker and reads
// back.
TEST_F(SystemGroup, AWindowClassOfAnApplicationWritesTheControlsArrayItInherits) {
  OB_GROUP* sys = written();
  ASSERT_NE(sys, nullptr);
  const std::string library = dir_ + "/controls.kvl";
  const std::string source = dir_ + "/controls.pasm";
  std::ofstream(source) << "group \"" + library + "\" \"w_app.udo\"\n\nclass w_app : window\nendclass\n";
  auto [rc, out] = run_command(std::string("cd ") + dir_ + " && " SYSBIND_PASM " asm " + source);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(check_section("group", entry_bytes(library, "w_app.udo")), 0);

  int status = -1;
  OB_GROUP* app = ob_open_and_read_group(ctx_, library.c_str(), "w_app.udo", OB_NO_GROUP, &status);
  ASSERT_EQ(status, OB_READ_OK);
  ASSERT_NE(app, nullptr);
  uint16_t type = 0, number = 0;
  ASSERT_NE(ob_type_field_search(ctx_, sys, ob_type_reference(ctx_, sys, "window"), "control", &type, &number),
            OB_NO_INDEX);
  EXPECT_EQ(type, ob_type_reference(ctx_, sys, "windowobject"));
  OB_GROUP* g = app;
  const OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &g, ob_type_reference(ctx_, app, "w_app"));
  ASSERT_NE(def, nullptr);
  ASSERT_LT(number, def->header->fields);
  const OT_DATA_NODE item = def->image[number];
  EXPECT_NE(item.flags & OT_FLAG_ARRAY, 0u);
  EXPECT_EQ(item.type, type);
  EXPECT_EQ(OT_STYLE(item.flags), OT_STYLE_CONST);
  ob_del_group_structure(ctx_, app);
}

std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The image part of the delivered runtime library: the bytes before the
// library its trailer names.
std::vector<uint8_t> runtime_image() {
  const std::vector<uint8_t> delivered = file_bytes(SYSBIND_RUNTIME);
  if (delivered.size() < 512 || std::string(delivered.end() - 512, delivered.end() - 508) != "TRL*") return {};
  uint32_t start = 0;
  memcpy(&start, &delivered[delivered.size() - 508], sizeof start);
  return std::vector<uint8_t>(delivered.begin(), delivered.begin() + start);
}

// The build has the freshly linked runtime library carry its group; the
// tool does the same to an image without one: the image stays as it was,
// the library follows it on a block boundary and ends in a trailer, and the
// group reads back from it.
TEST_F(SystemGroup, TheToolCarriesTheGroupBehindTheRuntimeLibrary) {
  const std::vector<uint8_t> image = runtime_image();
  ASSERT_GT(image.size(), 4096u) << "the delivered runtime library carries no group";
  const std::string copy = dir_ + "/kvvm70j.dll";
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  int rc = std::system((std::string(SYSBIND_GROUP_TOOL) + " " + copy).c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
  const std::vector<uint8_t> carried = file_bytes(copy);
  ASSERT_GT(carried.size(), image.size() + 512);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), carried.begin()));
  EXPECT_EQ(carried.size() % 512, 0u);
  EXPECT_EQ(std::string(carried.end() - 512, carried.end() - 508), "TRL*");
  for (const std::string& file : {copy, std::string(SYSBIND_RUNTIME)}) {
    SCOPED_TRACE(file);
    rc = std::system(("python3 " KV_LIBCHECK " " + file + " >/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
    EXPECT_EQ(check_section("group", entry_bytes(file, "_typedef.grp")), 0);
    int status = -1;
    OB_GROUP* g = ob_open_and_read_group(ctx_, file.c_str(), "_typedef.grp", OB_NO_GROUP, &status);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(status, OB_READ_OK);
    for (const std::vector<std::string>& t : source_rows("type"))
      EXPECT_EQ(ob_type_reference(ctx_, g, t[2].c_str()), 0x4000 + std::stoi(t[1])) << t[2];
    ob_del_group_structure(ctx_, g);
  }
  // Neither a missing file nor one that is no runtime library carries one.
  const std::string plain = dir_ + "/plain.dll";
  std::ofstream(plain) << "no image";
  for (const std::string& file : {dir_ + "/absent.dll", plain}) {
    rc = std::system((std::string(SYSBIND_GROUP_TOOL) + " " + file + " 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << file;
  }
  EXPECT_EQ(file_bytes(plain).size(), 8u);
}

// The runtime library's exports, found in the loaded delivered library.
struct Runtime {
  HMODULE module = LoadLibraryA(SYSBIND_RUNTIME);
  template <typename Fn>
  Fn* get(Fn*, const char* name) const {
    return reinterpret_cast<Fn*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};
#define KV_RUNTIME_EXPORT(fn) decltype(&fn) fn##_ = rt_.get(&fn, #fn)

// A session of the delivered runtime library on its own system type group,
// which it opens from the library's image; run in a directory of the test's
// own, so that the library is found by the session and not on a path.
class DeliveredSession {
 public:
  explicit DeliveredSession(const std::string& dir) {
    if (!getcwd(cwd_, sizeof cwd_) || chdir(dir.c_str()) != 0) return;
    if (!rt_.module || !kvstg_begin_ || !kvstg_end_ || !sh_dbg_init_ || !sh_dbg_term_ || !ob_mgr_init_ex_ ||
        !ob_mgr_terminate_ || !ob_set_liblist_ || !ob_open_system_type_group_)
      return;
    pool_ = kvstg_begin_(0);
    trace_ = sh_dbg_init_(pool_);
    ctx_ = ob_mgr_init_ex_(trace_, pool_, nullptr);
    if (!ctx_) return;
    ob_set_liblist_(ctx_, nullptr, 0);
    opened_ = ob_open_system_type_group_(ctx_);
  }
  ~DeliveredSession() {
    if (ctx_) ob_mgr_terminate_(ctx_);
    if (trace_) sh_dbg_term_(trace_);
    if (pool_) kvstg_end_(pool_);
    if (cwd_[0] && chdir(cwd_) != 0) ADD_FAILURE() << "cannot return to " << cwd_;
  }
  obThis* ctx() const { return ctx_; }
  int opened() const { return opened_; }

 private:
  Runtime rt_;
  char cwd_[1024] = {};
  KVSTG_POOL* pool_ = nullptr;
  SH_DBG_CONTEXT* trace_ = nullptr;
  obThis* ctx_ = nullptr;
  int opened_ = 0;
  KV_RUNTIME_EXPORT(kvstg_begin);
  KV_RUNTIME_EXPORT(kvstg_end);
  KV_RUNTIME_EXPORT(sh_dbg_init);
  KV_RUNTIME_EXPORT(sh_dbg_term);
  KV_RUNTIME_EXPORT(ob_mgr_init_ex);
  KV_RUNTIME_EXPORT(ob_mgr_terminate);
  KV_RUNTIME_EXPORT(ob_set_liblist);
  KV_RUNTIME_EXPORT(ob_open_system_type_group);

 public:
  KV_RUNTIME_EXPORT(ob_type_reference);
  KV_RUNTIME_EXPORT(ob_instantiate_system_object);
  KV_RUNTIME_EXPORT(ob_destroy_obinst);
  KV_RUNTIME_EXPORT(ob_set_curr_rtinst_and_return);
  KV_RUNTIME_EXPORT(ob_unset_curr_rtinst_and_return);
  KV_RUNTIME_EXPORT(ot_get_return_value);
  KV_RUNTIME_EXPORT(fnTypeOf);
  KV_RUNTIME_EXPORT(fnObjClassName);
  KV_RUNTIME_EXPORT(fnGetParent);
  KV_RUNTIME_EXPORT(ob_instantiate_child_object);
};

// A session of the delivered runtime library reads the system type group
// out of the library's own image, wherever the program runs; a program that
// links the runtime's objects itself has no such image to read.
TEST_F(SystemGroup, TheSessionReadsItsSystemTypeGroupFromTheRuntimeImage) {
  {
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    EXPECT_EQ(ob_open_system_type_group(ctx_), 0);
    EXPECT_EQ(ctx_->system_group, nullptr);
    ASSERT_EQ(chdir(cwd), 0);
  }
  DeliveredSession s(dir_);
  ASSERT_NE(s.ctx(), nullptr);
  EXPECT_EQ(s.opened(), 1);
  ASSERT_NE(s.ctx()->system_group, nullptr);
  EXPECT_EQ(s.ctx()->current_group, s.ctx()->system_group);
  for (const std::vector<std::string>& t : source_rows("type"))
    EXPECT_EQ(s.ob_type_reference_(s.ctx(), s.ctx()->system_group, t[2].c_str()), 0x4000 + std::stoi(t[1])) << t[2];
}

// The root's TypeOf, ClassName and GetParent on an instance of each class
// whose ancestry the source knows: the object enumeration's value that
// names the class (null for a class without one), the class's own name, and
// the object it was made in.
TEST_F(SystemGroup, TypeOfClassNameAndGetParentAnswerForEveryClass) {
  DeliveredSession s(dir_);
  obThis* ctx = s.ctx();
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(s.opened(), 1);
  std::map<std::string, int> values;
  for (const std::vector<std::string>& v : source_rows("value"))
    if (v[1] == "object") values[v[3]] = std::stoi(v[2]);
  ASSERT_EQ(values.size(), 153u);
  // The answer of a root method called on the instance.
  auto answer = [&](OB_OBJECT* inst, decltype(&fnTypeOf) fn) {
    s.ob_set_curr_rtinst_and_return_(ctx, inst);
    EXPECT_EQ(fn(ctx, 0), 1);
    s.ob_unset_curr_rtinst_and_return_(ctx);
    uint16_t group = 0;
    OT_STACK_NODE* node = s.ot_get_return_value_(ctx, &group);
    return node ? node->item : OT_DATA_NODE{0, 0xFFFF, 0xFFFF};
  };
  // A class can be made once its ancestry up to the root korvobject is
  // known; systemfunctions, a root of its own, is only called through.
  std::map<std::string, bool> known;
  size_t made = 0, creatable = 0;
  for (const std::vector<std::string>& t : source_rows("type")) {
    if (t[3] != "class") continue;
    known[t[2]] = t[4] == "-" ? t[2] == "korvobject" : t[4] != "?" && known.at(t[4]);
    if (!known[t[2]]) continue;
    ++creatable;
    SCOPED_TRACE(t[2]);
    const uint16_t id = (uint16_t)(0x4000 + std::stoi(t[1]));
    OB_OBJECT* inst = nullptr;
    ErrorsRaised raised(ctx);
    s.ob_instantiate_system_object_(ctx, id, &inst);
    if (kRefusedByCreate.count(t[2])) {
      EXPECT_EQ(inst, nullptr);
      EXPECT_EQ(raised.first(), kRefusedByCreate.at(t[2]));
      ctx->rt_error_id = 0;
      ctx->stop = 0;
      ++made;
      continue;
    }
    ASSERT_NE(inst, nullptr);
    ++made;
    std::string plain = t[2];
    plain.erase(std::remove(plain.begin(), plain.end(), '_'), plain.end());
    const OT_DATA_NODE type = answer(inst, s.fnTypeOf_);
    EXPECT_EQ(type.type, 0x403B);
    if (flag_of(t, "object") == "-") {
      EXPECT_EQ(type.flags & OT_FLAG_NULL, OT_FLAG_NULL);
    } else {
      EXPECT_EQ(type.flags, 0x0502);
      EXPECT_EQ((int)type.value, values.at(plain));
    }
    const OT_DATA_NODE name = answer(inst, s.fnObjClassName_);
    EXPECT_EQ(name.type, OT_STRING);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(name.value)), t[2].c_str());
    // GetParent: none for an object made on its own, the enclosing one for
    // an object made as its child.
    const OT_DATA_NODE none = answer(inst, s.fnGetParent_);
    EXPECT_EQ(none.type, 0x405E);
    EXPECT_EQ(none.flags, 0x0D00);
    EXPECT_EQ(none.value, 0u);
    OB_OBJECT* child = nullptr;
    s.ob_instantiate_child_object_(ctx, inst, id, 0, &child);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(answer(child, s.fnGetParent_).value, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst)));
    s.ob_destroy_obinst_(ctx, child);
    s.ob_destroy_obinst_(ctx, inst);
  }
  EXPECT_EQ(made, creatable);
  EXPECT_GE(made, 20u);
}

// The group the runtime library carries, read as every session reads it:
// each class of the source but the two roots (korvobject, and
// systemfunctions, a root of its own) has its ancestor, and an assembled
// program makes an object of each class that descends from korvobject by
// its name, an object of that very system class; a structure, which is
// auto-instantiated, is refused with its own error and no object.
TEST(CarriedSystemGroup, EveryClassHasItsAncestorAndIsCreatedByName) {
  obtest::Scratch scratch;
  obtest::RuntimeGroupSession session(SYSBIND_RUNTIME);
  ASSERT_TRUE(session.opened());
  obThis* ctx = session.ctx();
  OB_GROUP* system = ctx->system_group;
  obtest::ObjectMaker maker(session, scratch.file("make.kvl"));
  ASSERT_TRUE(maker.ok()) << maker.error();
  // Whether a class descends from the root korvobject, by name.
  std::map<std::string, bool> from_root;
  size_t made = 0, refused = 0, refused_by_create = 0, structures = 0;
  for (const std::vector<std::string>& t : source_rows("type")) {
    if (t[3] != "class") continue;
    SCOPED_TRACE(t[2]);
    structures += flag_of(t, "flags") == "0x101";
    const bool root = t[2] == "korvobject" || t[2] == "systemfunctions";
    EXPECT_EQ(t[4] == "-", root);
    const uint16_t id = (uint16_t)(0x4000 + std::stoi(t[1]));
    OB_GROUP* g = system;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &g, id);
    ASSERT_NE(def, nullptr);
    const uint16_t ancestor = def->header->ancestor;
    if (!root) {
      EXPECT_NE(ancestor, (uint16_t)OB_NO_CLASS);
    }
    EXPECT_EQ(ancestor, root ? (uint16_t)OB_NO_CLASS : ob_type_reference(ctx, system, t[4].c_str()));
    from_root[t[2]] = t[2] == "korvobject" || (!root && from_root.count(t[4]) && from_root.at(t[4]));
    if (!from_root[t[2]]) continue;
    // The name as a script writes it, in capitals.
    std::string name = t[2];
    for (char& c : name) c = (char)toupper((unsigned char)c);
    int32_t rc = 0;
    OB_OBJECT* inst = maker.make(name.c_str(), &rc);
    if (def->record->flags & OB_TREC_AUTOINST) {
      EXPECT_EQ(+ctx->rt_error_id, RT_ERR_CREATE_AUTOINST);
      EXPECT_EQ(inst, nullptr);
      ++refused;
      continue;
    }
    if (kRefusedByCreate.count(t[2])) {
      EXPECT_EQ(inst, nullptr);
      ++refused_by_create;
      continue;
    }
    ASSERT_EQ(rc, OB_S_OK) << +ctx->rt_error_id;
    ASSERT_NE(inst, nullptr);
    OB_GROUP* inst_group = nullptr;
    EXPECT_EQ(ob_get_obinst_class_id(ctx, inst, &inst_group), id);
    EXPECT_EQ(inst_group, system);
    ob_destroy_rtinst(ctx, inst);
    ++made;
  }
  // Every class of the source: two roots, the structures and the classes
  // whose create event refuses, the rest made.
  EXPECT_EQ(made + refused + refused_by_create + 1, from_root.size());
  EXPECT_EQ(refused_by_create, kRefusedByCreate.size());
  EXPECT_EQ(refused, structures);
  EXPECT_GE(structures, 1u);
}

// Each small group's class as a session finds it: by the group's entry name
// through the group's declaration of it (with the system class it derives
// from), and made from the group as loaded, its image holding the system
// ancestor's fields and then its own, array fields as arrays.
TEST(CarriedSystemGroup, EachSmallGroupsClassIsFoundByItsEntryAndMadeAsLoaded) {
  obtest::RuntimeGroupSession session(SYSBIND_RUNTIME);
  ASSERT_TRUE(session.opened());
  obThis* ctx = session.ctx();
  rt_vm_state(ctx)->error_no_box = 1;
  OB_GROUP* system = ctx->system_group;
  for (const char* name :
       {"__kv_default_application", "plugincontextkeyword", "plugincontextinformation", "rtxcontextinformation"}) {
    const std::vector<std::vector<std::string>> group = source_rows("group", name);
    ASSERT_EQ(group.size(), 1u) << name;
    const std::string entry = group[0][2];
    SCOPED_TRACE(entry);
    const std::vector<std::vector<std::string>> classes = source_rows("class", name);
    ASSERT_EQ(classes.size(), 1u);
    const std::vector<std::string>& c = classes[0];
    const OB_CLASS_HNDL cls = ob_find_class_by_qualified_name(ctx, SYSBIND_RUNTIME, entry.c_str());
    ASSERT_NE(OB_HNDL_CLASS(cls), OB_NO_CLASS);
    EXPECT_EQ(OB_HNDL_CLASS(cls), 0x8000 + std::stoi(c[1]));
    OB_GROUP* g = ob_group_find(ctx, OB_HNDL_GROUP(cls));
    ASSERT_NE(g, nullptr);
    const uint16_t ancestor = ob_type_reference(ctx, system, c[3].c_str());
    const OB_GLBSYM_ENTRY* decl = ob_glbsym_decl_search(ctx, g, c[2].c_str(), OB_GLB_CLASS);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->word6, ancestor);
    OB_GROUP* ag = system;
    const OB_CLASS_DEF* inherited = ob_get_class_entry(ctx, &ag, ancestor);
    ASSERT_NE(inherited, nullptr);
    const std::vector<std::vector<std::string>> fields = source_rows("field", c[2]);
    OB_OBJECT* inst = ob_create_obinst(ctx, cls);
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(ob_get_no_fields(ctx, inst), inherited->header->fields + fields.size());
    for (const std::vector<std::string>& f : fields) {
      SCOPED_TRACE(f[3]);
      const OT_DATA_NODE* item = ob_get_field_data(ctx, inst, (uint32_t)std::stoi(f[2]));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ((item->flags & OT_FLAG_ARRAY) != 0, f[4].find("[]") != std::string::npos);
    }
    ob_destroy_rtinst(ctx, inst);
  }
}

// The default application's group, read by a session out of the library the
// runtime carries: its type table begins with the initialisation
// pseudo-class and the references to its shared variables' system classes,
// its class derives from application, and each
// shared variable is found by name at its index, of its class, holding no
// object; the group declares each for other groups to find.
TEST(CarriedSystemGroup, TheDefaultApplicationGroupHoldsItsSharedVariables) {
  obtest::Session session(SYSBIND_RUNTIME);
  obThis* ctx = session.ctx();
  ASSERT_NE(ctx, nullptr);
  ASSERT_TRUE(ob_open_system_type_group(ctx));
  OB_GROUP* system = ctx->system_group;
  OB_GROUP* g = ob_load_group_by_name(ctx, SYSBIND_RUNTIME, "__kv_default_application.apl", OB_LOCK_UNLOCKED, 0);
  ASSERT_NE(g, nullptr);
  std::map<std::string, uint16_t> types;  // the group's types by name
  for (const std::vector<std::string>& t : source_rows("pseudo", "__kv_default_application"))
    types[t[2]] = (uint16_t)(0x8000 + std::stoi(t[1]));
  for (const std::vector<std::string>& t : source_rows("reference", "__kv_default_application"))
    types[t[2]] = (uint16_t)(0x8000 + std::stoi(t[1]));
  for (const std::vector<std::string>& t : source_rows("class", "__kv_default_application"))
    types[t[2]] = (uint16_t)(0x8000 + std::stoi(t[1]));
  ASSERT_EQ(types.size(), 8u);
  EXPECT_EQ(types.at("_initsrc"), 0x8000);
  for (const auto& [name, id] : types) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ob_type_reference(ctx, g, name.c_str()), id);
  }
  OB_GROUP* gg = g;
  OB_CLASS_DEF* init = ob_get_class_entry(ctx, &gg, 0x8000);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(OB_TREC_KIND(init->record->flags), OB_DESC_INITSRC);
  const OB_CLASS_HEADER* init_header = init->header;  // a copy: the definition is packed
  EXPECT_EQ(init_header, nullptr);
  for (const std::vector<std::string>& t : source_rows("reference", "__kv_default_application")) {
    SCOPED_TRACE(t[2]);
    const uint16_t id = types.at(t[2]);
    EXPECT_EQ(ob_is_class_indirect(ctx, g, id), 1);
    gg = g;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx, &gg, id);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(gg, system);
    EXPECT_EQ(def->record->class_id, ob_type_reference(ctx, system, t[2].c_str()));
  }
  gg = g;
  OB_CLASS_DEF* app = ob_get_class_entry(ctx, &gg, types.at("__kv_default_application"));
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(gg, g);
  EXPECT_EQ(+app->header->ancestor, +types.at("application")) << "the group's own reference";
  OB_GROUP* ag = g;
  OB_CLASS_DEF* ancestor = ob_get_class_entry(ctx, &ag, app->header->ancestor);
  ASSERT_NE(ancestor, nullptr);
  EXPECT_EQ(ag, system);
  EXPECT_EQ(ancestor->record->class_id, ob_type_reference(ctx, system, "application"));
  const std::vector<std::vector<std::string>> shared = source_rows("shared", "__kv_default_application");
  ASSERT_EQ(shared.size(), 6u);
  for (const std::vector<std::string>& v : shared) {
    SCOPED_TRACE(v[2]);
    uint16_t type = 0;
    OT_DATA_NODE* item = nullptr;
    const uint16_t index = ob_shared_var_reference(ctx, g, v[2].c_str(), &type, nullptr, nullptr, &item, nullptr);
    EXPECT_EQ(index, std::stoi(v[1]));
    EXPECT_EQ(type, types.at(v[3]));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value, 0u);
    EXPECT_EQ(item->flags & OT_FLAG_NULL, OT_FLAG_NULL);
    const OB_GLBSYM_ENTRY* decl = ob_glbsym_decl_search(ctx, g, v[2].c_str(), OB_GLB_VAR);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(decl->word6, type);
    EXPECT_EQ(decl->word8, index);
  }
}

// Calls a compiled routine with the instance current (none for null) and
// the argument list given, and expects its frame to give back the argument
// list, the current group and the depth; the routine's answer.
int32_t call_in_frame(obThis* ctx, SysbindNative fn, OB_OBJECT* inst, OT_ARGLIST* list, uint32_t arg_count) {
  ctx->arglist = list;
  OB_GROUP* group = ctx->current_group;
  const uint32_t depth = ctx->call_depth;
  if (inst) ob_set_curr_rtinst_and_return(ctx, inst);
  const int32_t answer = fn(ctx, arg_count);
  if (inst) ob_unset_curr_rtinst_and_return(ctx);
  // The context is packed: its words are read into locals to be compared.
  const void* arglist = ctx->arglist;
  const OB_GROUP* group_after = ctx->current_group;
  const uint32_t depth_after = ctx->call_depth;
  EXPECT_EQ(arglist, list);
  EXPECT_EQ(group_after, group);
  EXPECT_EQ(depth_after, depth);
  ctx->arglist = nullptr;
  return answer;
}

// The default application's group loaded from the delivered library in a
// session of it, with or without native binding; a binding session finds
// the group's tables in this program, which holds the runtime's code.
struct DefaultApplication {
  explicit DefaultApplication(bool native) : session(SYSBIND_RUNTIME) {
    if (!session.opened()) return;
    ctx = session.ctx();
    rt_vm_state(ctx)->error_no_box = 1;
    ctx->native_binding = native ? 1 : 0;
    if (native && ot_add_loaded_dll(ctx, GetModuleHandleA(nullptr), SYSBIND_RUNTIME) != 1) return;
    g = ob_load_group_by_name(ctx, SYSBIND_RUNTIME, "__kv_default_application.apl", OB_LOCK_UNLOCKED, 0);
    if (g && ob_build_typedef_tables(ctx, g) != 1) g = nullptr;
  }
  OT_DATA_NODE* variable(uint16_t index) const { return ob_shared_lv(ctx, g, index); }
  OB_OBJECT* object_in(uint16_t index) const {
    const OT_DATA_NODE* v = variable(index);
    return v && !(v->flags & OT_FLAG_NULL) ? reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(v->value)) : nullptr;
  }
  // The application's name and the five global objects of their classes
  // in the variables 0-4; the application's own variable is not the
  // event's.
  void expect_made(OB_OBJECT* application) const {
    const OT_DATA_NODE* appname = ob_instance_lv(ctx, application, 0);
    ASSERT_NE(appname, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(appname->value)), "__kv_default_application");
    for (uint16_t i = 0; i < 5; ++i) {
      const kvtest::GlobalObject& global = kvtest::kGlobalObjects[i];
      SCOPED_TRACE(global.variable);
      EXPECT_EQ(ob_shared_var_reference(ctx, g, global.variable, nullptr, nullptr, nullptr, nullptr, nullptr), i);
      OB_OBJECT* o = object_in(i);
      ASSERT_NE(o, nullptr);
      EXPECT_STREQ(ob_class_name(ctx, ob_get_obinst_class_hndl(ctx, o)), global.cls);
    }
    EXPECT_EQ(object_in(5), nullptr) << "the application's own variable is not the event's";
  }
  obtest::RuntimeGroupSession session;
  obThis* ctx = nullptr;
  OB_GROUP* g = nullptr;
};

// The default application's events as its binding table attaches them,
// called themselves: without a current object create raises 20502 and,
// stopped there, makes nothing; with the application current it names it
// and makes the five global objects; destroy destroys the objects its
// variables hold and passes over a null variable. Each call leaves the
// depth, the current group and the argument list as they were.
TEST(CarriedSystemGroup, TheDefaultApplicationsEventsMakeAndDestroyTheGlobalObjects) {
  DefaultApplication app(false);
  ASSERT_NE(app.g, nullptr);
  obThis* ctx = app.ctx;
  uint32_t out = 0;
  getVtableInfo___kv_default_application(ctx, app.g->group_id, &out);
  const auto* d = reinterpret_cast<const OB_NATIVE_DESCRIPTOR*>(static_cast<uintptr_t>(out));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->ranges[0].class_id, 32775u);
  SysbindNative events[2] = {};
  for (uint32_t i = d->ranges[0].first; i < d->ranges[0].end; ++i)
    if (d->functions[i].slot < 2)
      events[d->functions[i].slot] = reinterpret_cast<SysbindNative>(static_cast<uintptr_t>(d->functions[i].function));
  ASSERT_NE(events[0], nullptr);
  ASSERT_NE(events[1], nullptr);
  // Made in a session without binding, whose creation runs the script.
  OB_OBJECT* application = ob_create_obinst(ctx, OB_HNDL(app.g->group_id, 0x8007));
  ASSERT_NE(application, nullptr);
  // Runs an event with or without the application current; its answer.
  auto run = [&](int slot, bool current) {
    OT_ARGLIST list{nullptr, nullptr, 0};
    ctx->rt_error_id = 0;
    ctx->stop = 0;
    return call_in_frame(ctx, events[slot], current ? application : nullptr, &list, 0);
  };
  EXPECT_EQ(run(1, true), 1);
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(app.object_in(i), nullptr) << kvtest::kGlobalObjects[i].variable;

  EXPECT_EQ(run(0, false), 0);
  EXPECT_EQ(+ctx->rt_error_id, RT_ERR_NULL_OBJECT);
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(app.object_in(i), nullptr) << kvtest::kGlobalObjects[i].variable;

  EXPECT_EQ(run(0, true), 1);
  EXPECT_EQ(+ctx->rt_error_id, 0);
  app.expect_made(application);

  // sqlda held elsewhere and its variable null: destroy passes over it.
  OB_OBJECT* sqlda = app.object_in(1);
  app.variable(1)->flags |= OT_FLAG_NULL;
  EXPECT_EQ(run(1, true), 1);
  for (uint16_t i : {0, 2, 3, 4}) EXPECT_EQ(app.object_in(i), nullptr) << kvtest::kGlobalObjects[i].variable;
  EXPECT_EQ(ob_destroy_rtinst(ctx, sqlda), 1) << "sqlda was left alive";
  app.variable(1)->value = 0;
  ob_destroy_obinst(ctx, application);
}

// Making and destroying the default application in a session with native
// binding (its compiled events) and in one without (the scripts its group
// carries) leaves the same state: made, it is named and the five global
// objects stand in their variables; destroyed, the objects its variables
// hold are destroyed and a null variable is passed over.
TEST(CarriedSystemGroup, TheDefaultApplicationMakesTheGlobalObjectsWithAndWithoutNativeBinding) {
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "native binding" : "scripts");
    DefaultApplication app(native);
    ASSERT_NE(app.g, nullptr);
    OB_OBJECT* application = ob_create_obinst(app.ctx, OB_HNDL(app.g->group_id, 0x8007));
    ASSERT_NE(application, nullptr);
    app.expect_made(application);
    OB_OBJECT* sqlda = app.object_in(1);
    app.variable(1)->flags |= OT_FLAG_NULL;
    EXPECT_EQ(ob_destroy_rtinst(app.ctx, application), 1);
    for (uint16_t i : {0, 2, 3, 4}) EXPECT_EQ(app.object_in(i), nullptr) << kvtest::kGlobalObjects[i].variable;
    EXPECT_EQ(ob_destroy_rtinst(app.ctx, sqlda), 1) << "sqlda was left alive";
    app.variable(1)->value = 0;
  }
}

typedef int32_t(KVAPI* StandinExport)(obThis* ctx, uint32_t arg_count);

// The rich-text stand-in is loaded for the test only: a library of that file
// name left loaded would answer later loads by name.
TEST_F(SystemGroup, TheRichTextStandInExportsEveryBoundName) {
  ScopedLibrary library(SYSBIND_STANDIN);
  HMODULE standin = library.module();
  ASSERT_NE(standin, nullptr);
  const std::string prefix = "bind=late:kvrtc70j.dll:";
  std::set<std::string> names;
  for (const char* kind : {"function", "event"})
    for (const std::vector<std::string>& r : source_rows(kind))
      for (const std::string& w : r)
        if (w.rfind(prefix, 0) == 0) names.insert(w.substr(prefix.size()));
  EXPECT_EQ(names.size(), 106u);
  for (const std::string& name : names) EXPECT_NE(GetProcAddress(standin, name.c_str()), nullptr) << name;
}

TEST_F(SystemGroup, TheRichTextStandInTakesTheDeclaredArgumentsAndAnswersNeutrally) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  ScopedLibrary library(SYSBIND_STANDIN);
  HMODULE standin = library.module();
  ASSERT_NE(standin, nullptr);
  struct Case {
    const char* name;
    uint32_t args;       // passed by the call
    uint32_t taken;      // of them taken by the export
    uint16_t type;       // of the result, 0 for none
    uint16_t flags;      // of the result
  };
  const uint16_t band = ob_type_reference(ctx_, g, "band");
  const Case cases[] = {
      {"rtc_attrPointerSet", 1, 1, 0, 0},
      {"rtc_attrPointerGet", 0, 0, OT_STRING, 0x0C00},
      {"rtc_attrHScrollBarGet", 0, 0, OT_BOOLEAN, 0x0400},
      {"rtcSelectText", 5, 5, OT_LONG, 0x1C00},
      {"rtcSelectText", 4, 4, OT_LONG, 0x1C00},
      {"rtcPosition", 4, 4, band, 0x0402},
      {"rtcSelectTextAll", 3, 1, OT_INTEGER, 0x0400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" with ") + std::to_string(c.args));
    auto fn = reinterpret_cast<StandinExport>(reinterpret_cast<void*>(GetProcAddress(standin, c.name)));
    ASSERT_NE(fn, nullptr);
    OT_DATA_NODE items[8] = {};
    for (uint32_t k = 0; k < 8; ++k) items[k] = OT_DATA_NODE{k + 1, 0x0800, OT_LONG};
    ot_set_arglist(ctx_, items, nullptr);
    ob_set_curr_rtinst_and_return(ctx_, nullptr);
    EXPECT_EQ(fn(ctx_, c.args), 1);
    EXPECT_EQ(ot_get_next_evaled_arg_no_convert(ctx_), &items[c.taken]);
    ob_unset_curr_rtinst_and_return(ctx_);
    EXPECT_EQ(ot_get_return_type(ctx_), c.type);
    if (!c.type) continue;
    uint16_t group = 0;
    OT_STACK_NODE* last = ot_get_return_value(ctx_, &group);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->item.flags & 0x1C02, c.flags);
    if (c.type == OT_STRING)
      EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(last->item.value)), "");
    else
      EXPECT_EQ(last->item.value, 0u);
  }
}

}  // namespace

// A p-code application calls global functions through the class that holds
// them, by their slots, and gets what the handlers answer on their own: each
// function of the assembled class pushes its arguments, pushes
// systemfunctions and calls one of its slots, whose prototype names the
// handler of the runtime library.
TEST_F(SystemGroup, AnApplicationCallsGlobalFunctionsThroughTheirClass) {
  // Constants passed by value are copied as compiled code copies them
  // before a call, so that the handler owns its argument's data.
  const std::vector<SlotCall> cases = {
      {"of_abs", "double", 0, "push_const_long -2147483648", 1, OT_DOUBLE, 2147483648.0, nullptr},
      {"of_asc", "integer", 1, "push_const_string \"A\"\n    copy_const_string 1", 1, OT_INTEGER, 65, nullptr},
      {"of_days", "long", 28,
       "push_const_date date 2024-01-31\n    copy_const_date 1\n    push_const_date date 2024-03-01\n"
       "    copy_const_date 1",
       2, OT_LONG, 30, nullptr},
      {"of_int", "integer", 85, "push_const_double 70000.5\n    copy_const_double 1", 1, OT_INTEGER, 4464, nullptr},
      {"of_inthigh", "integer", 87, "push_const_long -1", 1, OT_INTEGER, -1, nullptr},
      {"of_isnull", "boolean", 90, "push_const_long 5", 1, OT_BOOLEAN, 0, nullptr},
      {"of_mid", "string", 130,
       "push_const_string \"abcdef\"\n    copy_const_string 1\n    push_const_long 2\n    push_const_long 3", 3,
       OT_STRING, 0, "bcd"},
      {"of_midtail", "string", 129, "push_const_string \"abcdef\"\n    copy_const_string 1\n    push_const_long 4", 2,
       OT_STRING, 0, "def"},
      {"of_mod", "double", 133, "push_const_long 7\n    push_const_long -3", 2, OT_DOUBLE, 1, nullptr},
      {"of_pos", "long", 181,
       "push_const_string \"abcabc\"\n    copy_const_string 1\n    push_const_string \"c\"\n    copy_const_string 1\n"
       "    push_const_long 4",
       3, OT_LONG, 6, nullptr},
      {"of_rgb", "long", 237, "push_const_int 0\n    push_const_int 0\n    push_const_int 255", 3, OT_LONG, 16711680,
       nullptr},
      {"of_year", "integer", 300, "push_const_date date 2024-01-31\n    copy_const_date 1", 1, OT_INTEGER, 2024,
       nullptr},
      {"of_datetime", "string", 365,
       "push_const_date date 2024-01-31\n    copy_const_date 1\n    push_const_time time 10:20:30\n"
       "    copy_const_time 1\n    push_func_class systemfunctions\n    class_call 24, 2, 0\n    push_result\n"
       "    push_const_string \"yyyy/mm/dd hh:mm:ss\"\n    copy_const_string 1",
       2, OT_STRING, 0, "2024/01/31 10:20:30"},
      {"of_rtl", "boolean", 303, "push_const_string \"abc\"\n    copy_const_string 1", 1, OT_BOOLEAN, 0, nullptr},
      {"of_replace", "string", 360,
       "push_const_string \"abcdef\"\n    copy_const_string 1\n    push_const_long 2\n    push_const_long 3\n"
       "    push_const_string \"XY\"\n    copy_const_string 1",
       4, OT_STRING, 0, "aXYef"},
      {"of_string", "string", 364, "push_const_long -42", 1, OT_STRING, 0, "-42"},
      {"of_format", "string", 365,
       "push_const_double 1234.5\n    copy_const_double 1\n    push_const_string \"#,##0.00\"\n"
       "    copy_const_string 1",
       2, OT_STRING, 0, "1,234.50"},
      {"of_upper", "string", 369, "push_const_string \"abc\"\n    copy_const_string 1", 1, OT_STRING, 0, "ABC"},
  };

  expect_calls(cases, dir_ + "/calls.kvl");
}

// The file, desktop, profile, registry and library functions answer a
// script through their slots as their handlers do: a file opened is read
// into a by-reference variable, closed and deleted, a profile key written is
// read back as text and as an integer (its low 16 bits), a registry value
// set is read back into a by-reference variable and is gone once deleted, a
// library is made and deleted once, the clipboard answers the text before
// each call, and a missing program does not run.
TEST_F(SystemGroup, AScriptReachesTheFileDesktopProfileRegistryAndLibraryFunctions) {
  auto str = [](const std::string& text) {
    return "push_const_string \"" + text + "\"\n    copy_const_string 1";
  };
  const std::string ini = dir_ + "/bind.ini";
  { std::ofstream(ini) << "[s]\nk=1\n"; }
  const std::string key = "HKEY_CURRENT_USER\\\\Software\\\\kvbind";
  const std::string profile = str(ini) + "\n    " + str("s") + "\n    ";
  const std::string value = str(key) + "\n    " + str("v");
  const char* text_local = "    local string ls_out\n";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  // The files are the session's window layer's.
  ASSERT_NE(written(), nullptr);
  FN_RTCONTEXT rt{};
  char command_line[] = "-x first";
  rt.command_line = command_line;
  ctx_->window_context = &rt;
  const std::string data = dir_ + "/data.txt";
  { std::ofstream(data) << "abc\r\ndef"; }
  const char* blob_local = "    local blob lb_out\n";
  const std::vector<SlotCall> cases = {
      {"of_commandparm", "string", 18, "", 0, OT_STRING, 0, "-x first"},
      {"of_getapplication", "any", 59, "", 0, (uint16_t)KV_SYSCLASS_APPLICATION, 0, nullptr},
      {"of_fileexists", "boolean", 41, str(data), 1, OT_BOOLEAN, 1, nullptr},
      {"of_filelength", "long", 42, str(data), 1, OT_LONG, 8, nullptr},
      {"of_fileopen", "integer", 43, str(data), 1, OT_INTEGER, 1, nullptr},
      {"of_fileread", "integer", 49, "push_const_int 1\n    push_local_var_rp ls_out", 2, OT_INTEGER, 3, nullptr,
       text_local},
      {"of_fileseek", "long", 51, "push_const_int 1\n    push_const_long 5", 2, OT_LONG, 5, nullptr},
      // A line-mode file gives no blob, and one opened for reading takes no
      // writes.
      {"of_filereadblob", "integer", 50, "push_const_int 1\n    push_local_var_rp lb_out", 2, OT_INTEGER, -1, nullptr,
       blob_local},
      {"of_filewrite", "integer", 53, "push_const_int 1\n    " + str("x"), 2, OT_INTEGER, -1, nullptr},
      {"of_fileclose", "integer", 39, "push_const_int 1", 1, OT_INTEGER, 1, nullptr},
      {"of_filedelete", "boolean", 40, str(data), 1, OT_BOOLEAN, 1, nullptr},
      // No one answers the dialog, which is cancelled.
      {"of_fileopenname", "integer", 65, str("Pick") + "\n    push_local_var_rp ls_out\n    push_local_var_rp ls_out", 3,
       OT_INTEGER, 0, nullptr, text_local},
      {"of_setprofile", "integer", 251, profile + str("k") + "\n    " + str("70000"), 4, OT_INTEGER, 1, nullptr},
      {"of_profiletext", "string", 215, profile + str("k") + "\n    " + str("none"), 4, OT_STRING, 0, "70000"},
      {"of_profileint", "integer", 214, profile + str("k") + "\n    push_const_int 5", 4, OT_INTEGER, 4464, nullptr},
      {"of_profiledefault", "string", 215, profile + str("gone") + "\n    " + str("none"), 4, OT_STRING, 0, "none"},
      {"of_regset", "integer", 228, value + "\n    " + str("text"), 3, OT_INTEGER, 1, nullptr},
      {"of_regget", "integer", 219, value + "\n    push_local_var_rp ls_out", 3, OT_INTEGER, 1, nullptr, text_local},
      {"of_regdelete", "integer", 229, value, 2, OT_INTEGER, 1, nullptr},
      {"of_reggone", "integer", 219, value + "\n    push_local_var_rp ls_out", 3, OT_INTEGER, -1, nullptr, text_local},
      {"of_libcreate", "integer", 100, str(dir_ + "/made.kvl"), 1, OT_INTEGER, 1, nullptr},
      {"of_libnoted", "integer", 101, str(dir_ + "/noted.kvl") + "\n    " + str("note"), 2, OT_INTEGER, 1, nullptr},
      {"of_libdelete", "integer", 102, str(dir_ + "/made.kvl"), 1, OT_INTEGER, 1, nullptr},
      {"of_libdeleted", "integer", 102, str(dir_ + "/made.kvl"), 1, OT_INTEGER, -1, nullptr},
      // The list is installed only in an executable.
      {"of_setliblist", "integer", 344, str("other.kvl"), 1, OT_INTEGER, -1, nullptr},
      {"of_clipset", "string", 11, str("one"), 1, OT_STRING, 0, ""},
      {"of_clipread", "string", 10, "", 0, OT_STRING, 0, "one"},
      {"of_beep", "integer", 2, "push_const_int 2", 1, OT_INTEGER, 1, nullptr},
      {"of_keydown", "boolean", 95, "push_const_int 65", 1, OT_BOOLEAN, 0, nullptr},
      {"of_run", "integer", 241, str(dir_ + "/no-such-program"), 1, OT_INTEGER, -1, nullptr},
  };
  expect_calls(cases, dir_ + "/calls.kvl");
  std::ifstream in(ini);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(written.find("k=70000"), std::string::npos) << written;
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/noted.kvl"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/made.kvl"));
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_EQ(rt.script_files, nullptr);
  ctx_->window_context = nullptr;
  kvstg_fee(pool_, rt.file_numbers);
}

// The forms that take the file, library, registry and help enumerations,
// each value pushed with its enumeration's class id: a stream file
// replaced and sought from its end, a line file appended to, an empty
// library listed, exported from and deleted from by kind, a number
// stored by its registry type and read back typed and as text, help asked
// for a topic of a help file that exists.
TEST_F(SystemGroup, AScriptPassesTheFileLibraryRegistryAndHelpEnumerations) {
  auto str = [](const std::string& text) { return "push_const_string \"" + text + "\"\n    copy_const_string 1"; };
  auto value = [](int code, unsigned class_id) {
    return "push_const_enum " + std::to_string(code) + ", " + std::to_string(class_id) + "\n    ";
  };
  const unsigned kFileAccess = 0x4012, kFileLock = 0x4013, kFileMode = 0x4014, kHelpCommand = 0x4026,
                 kLibDirType = 0x402D, kLibExportType = 0x402E, kLibImportType = 0x402F,
                 kRegistryValueType = 0x4047, kSeekType = 0x404C, kWriteMode = 0x405D;
  ASSERT_NE(written(), nullptr);
  FN_RTCONTEXT rt{};
  ctx_->window_context = &rt;
  const std::string data = dir_ + "/enum.dat";
  { std::ofstream(data) << "old text that is replaced"; }
  const std::string lib = dir_ + "/enums.kvl";
  const std::string help = dir_ + "/enums.hlp";
  { std::ofstream(help) << "help"; }
  const std::string log = std::string(kvplat_root()) + "/requests.log";
  unlink(log.c_str());
  const std::string key = str("HKEY_CURRENT_USER\\\\Software\\\\kvenums") + "\n    " + str("n") + "\n    ";
  const char* text_local = "    local string ls_out\n";
  const char* number_local = "    local unsignedlong lu_out\n";
  // stream mode, write access, write lock, replace / line mode, append
  const std::string stream_write = str(data) + "\n    " + value(1, kFileMode) + value(1, kFileAccess) +
                                   value(2, kFileLock) + value(1, kWriteMode);
  const std::string line_append = str(data) + "\n    " + value(0, kFileMode) + value(1, kFileAccess) +
                                  value(3, kFileLock) + value(0, kWriteMode);
  const std::vector<SlotCall> cases = {
      {"of_openstream", "integer", 47, stream_write, 5, OT_INTEGER, 1, nullptr},
      {"of_writestream", "integer", 53, "push_const_int 1\n    " + str("abcdef"), 2, OT_INTEGER, 6, nullptr},
      {"of_seekend", "long", 52, "push_const_int 1\n    push_const_long -2\n    " + value(2, kSeekType), 3, OT_LONG,
       4, nullptr},
      {"of_closestream", "integer", 39, "push_const_int 1", 1, OT_INTEGER, 1, nullptr},
      {"of_openline", "integer", 47, line_append, 5, OT_INTEGER, 1, nullptr},
      {"of_writeline", "integer", 53, "push_const_int 1\n    " + str("gh"), 2, OT_INTEGER, 2, nullptr},
      {"of_closeline", "integer", 39, "push_const_int 1", 1, OT_INTEGER, 1, nullptr},
      {"of_length", "long", 42, str(data), 1, OT_LONG, 10, nullptr},
      {"of_openread", "integer", 44, str(data) + "\n    " + value(0, kFileMode), 2, OT_INTEGER, 1, nullptr},
      {"of_readline", "integer", 49, "push_const_int 1\n    push_local_var_rp ls_out", 2, OT_INTEGER, 8, nullptr,
       text_local},
      {"of_closeread", "integer", 39, "push_const_int 1", 1, OT_INTEGER, 1, nullptr},
      {"of_libcreate", "integer", 100, str(lib), 1, OT_INTEGER, 1, nullptr},
      {"of_libdir", "string", 104, str(lib) + "\n    " + value(0, kLibDirType), 2, OT_STRING, 0, ""},
      {"of_libexport", "string", 105, str(lib) + "\n    " + str("d_none") + "\n    " + value(2, kLibExportType), 3,
       OT_STRING, 0, ""},
      {"of_libdelete", "integer", 103, str(lib) + "\n    " + str("d_none.srd") + "\n    " + value(0, kLibImportType), 3,
       OT_INTEGER, -1, nullptr},
      {"of_regsetnumber", "integer", 226, key + value(4, kRegistryValueType) + "push_const_ulong 70000", 4, OT_INTEGER,
       1, nullptr},
      {"of_reggetnumber", "integer", 222, key + value(4, kRegistryValueType) + "push_local_var_rp lu_out", 4,
       OT_INTEGER, 1, nullptr, number_local},
      {"of_reggetastext", "integer", 220, key + value(1, kRegistryValueType) + "push_local_var_rp ls_out", 4,
       OT_INTEGER, -1, nullptr, text_local},
      {"of_regdelete", "integer", 229, key.substr(0, key.rfind("\n    ")), 2, OT_INTEGER, 1, nullptr},
      {"of_helptopic", "integer", 261, str(help) + "\n    " + value(1, kHelpCommand) + "push_const_long 7", 3,
       OT_INTEGER, 1, nullptr},
  };
  expect_calls(cases, dir_ + "/enumcalls.kvl");
  std::ifstream in(data, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "abcdefgh\r\n");
  std::ifstream requests(log, std::ios::binary);
  const std::string lines((std::istreambuf_iterator<char>(requests)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lines, "WinHelp\t" + help + "\t1\t7\n");
  EXPECT_EQ(rt.script_files, nullptr);
  ctx_->window_context = nullptr;
  kvstg_fee(pool_, rt.file_numbers);
}

// PixelsToUnits and UnitsToPixels take their kind as a converttype value
// and convert by it whichever of the two is called (the screen has 96
// pixels to the inch); a null value or kind gives a null integer.
TEST_F(SystemGroup, AScriptConvertsPixelsAndUnitsByTheConvertType) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  const uint16_t kind_id = ob_type_reference(ctx_, g, "converttype");
  ASSERT_NE(kind_id, 0);
  auto args = [&](const std::string& value, int kind) {
    return value + "\n    push_const_enum " + std::to_string(kind) + ", " + std::to_string(kind_id);
  };
  const uint16_t kPixelsToUnits = KV_SYSSLOT_SYSTEMFUNCTIONS_PIXELSTOUNITS,
                 kUnitsToPixels = KV_SYSSLOT_SYSTEMFUNCTIONS_UNITSTOPIXELS;
  const std::vector<SlotCall> cases = {
      {"of_xpixels", "integer", kPixelsToUnits, args("push_const_int 10", 1), 2, OT_INTEGER, 40, nullptr},
      {"of_ypixels", "integer", kPixelsToUnits, args("push_const_int -10", 2), 2, OT_INTEGER, -36, nullptr},
      {"of_xunits_by_pixels", "integer", kPixelsToUnits, args("push_const_int 41", 3), 2, OT_INTEGER, 10, nullptr},
      {"of_yunits", "integer", kUnitsToPixels, args("push_const_int 356", 4), 2, OT_INTEGER, 100, nullptr},
      {"of_xunits", "integer", kUnitsToPixels, args("push_const_int 400", 3), 2, OT_INTEGER, 100, nullptr},
      {"of_ypixels_by_units", "integer", kUnitsToPixels, args("push_const_int 100", 2), 2, OT_INTEGER, 356, nullptr},
      {"of_null_value", "integer", kPixelsToUnits, args("push_null 1", 1), 2, OT_INTEGER, 0, nullptr, "", true},
      {"of_null_kind", "integer", kUnitsToPixels,
       "push_const_int 10\n    push_null " + std::to_string(kind_id), 2, OT_INTEGER, 0, nullptr, "", true},
  };
  expect_calls(cases, dir_ + "/units.kvl");
}

// A string variable passed by value to a handler stays the caller's: after
// FileExists has read it, and a text of the same length has been made, it
// still holds its own text.
TEST_F(SystemGroup, AVariablesTextPassedToAHandlerStaysTheCallers) {
  const std::string data = dir_ + "/kept.txt";
  { std::ofstream(data) << "x"; }
  auto assign = [](const char* local, const std::string& text) {
    return std::string("push_local_var_lv ") + local + "\n    push_const_string \"" + text +
           "\"\n    copy_const_string 1\n    assign_string 0\n    ";
  };
  const std::string other(data.size(), 'q');
  const std::string args = assign("ls_name", data) +
                           "push_local_var ls_name\n    push_func_class systemfunctions\n    class_call 41, 1, 0\n    " +
                           assign("ls_other", other) + "push_local_var ls_name";
  std::string lowered = data;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return (char)tolower(c); });
  const std::vector<SlotCall> cases = {
      {"of_kept", "string", 112, args, 1, OT_STRING, 0, lowered.c_str(), "    local string ls_name\n    local string ls_other\n"},
  };
  expect_calls(cases, dir_ + "/kept.kvl");
}

// A session over the written system group with a window-layer context of
// its own, in which a handler is called with its arguments on an object.
class SystemObjects : public SystemGroup {
 protected:
  void SetUp() override {
    SystemGroup::SetUp();
    g_ = written();
    ASSERT_NE(g_, nullptr);
    ASSERT_EQ(ob_build_typedef_tables(ctx_, g_), 1);
    ctx_->window_context = &rt_;
    // A data store's creation and an engine object's release reach the
    // engine: the late-binding functions' stand-in answers.
    standin_.use(SYSBIND_ENGINE_DIR);
  }
  void TearDown() override {
    ctx_->window_context = nullptr;
    EXPECT_FALSE(enginetest::built_engine_loaded()) << "the test bound the engine by name without its stand-in";
    FN_RZUnbindEngine();
    SystemGroup::TearDown();
  }
  // The result item of the handler, called on self with the arguments.
  OT_DATA_NODE call(int32_t(OBAPI* handler)(obThis*, uint32_t), OB_OBJECT* self, std::vector<OT_DATA_NODE> args) {
    ot_set_arglist(ctx_, args.data(), nullptr);
    ob_set_curr_rtinst_and_return(ctx_, self);
    EXPECT_EQ(handler(ctx_, (uint32_t)args.size()), 1);
    ob_unset_curr_rtinst_and_return(ctx_);
    uint16_t group = 0;
    return ot_get_return_value(ctx_, &group)->item;
  }
  // The functions the system group's tables bind to the class, by slot:
  // the class's run among the group's 136 class records.
  std::map<uint16_t, SysbindNative> bound(uint16_t class_id) {
    uint32_t out = 0;
    getVtableInfo__typedef(ctx_, g_->group_id, &out);
    const auto* d = reinterpret_cast<const OB_NATIVE_DESCRIPTOR*>(static_cast<uintptr_t>(out));
    std::map<uint16_t, SysbindNative> fns;
    for (const OB_NATIVE_CLASS_RANGE* r = d ? d->ranges : nullptr; d && r < d->ranges + 136; ++r)
      for (uint32_t i = r->first; r->class_id == class_id && i < r->end; ++i)
        fns[d->functions[i].slot] = reinterpret_cast<SysbindNative>(static_cast<uintptr_t>(d->functions[i].function));
    return fns;
  }
  // Runs the event at the slot on the object, compiled (the bound
  // function) or as its script (through the runtime class): 1 done, 0
  // failed.
  int32_t run_event(bool native, SysbindNative fn, OB_RUNTIME_CLASS* runtime, OB_OBJECT* inst, uint16_t slot) {
    OT_ARGLIST list{nullptr, nullptr, 0};
    if (native) return call_in_frame(ctx_, fn, inst, &list, 0);
    OT_DATA_NODE answer{};
    return ob_invoke_runtime_class(runtime, ctx_, inst, slot, 0, nullptr, &answer) >= 0 ? 1 : 0;
  }
  // Clears the error word and the stop flag a failed call leaves.
  void clear_error() {
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
  }
  // Destroys the object, its destroy event starting and ending clear.
  void destroy(OB_OBJECT* inst) {
    clear_error();
    ob_destroy_obinst(ctx_, inst);
    clear_error();
  }
  OB_GROUP* g_ = nullptr;
  FN_RTCONTEXT rt_{};
  enginetest::StandIn standin_;
};

// The accessors of corbaunion, bound at its slots 23-26 of the system
// group's tables, called as compiled bodies and as the scripts the group
// carries (invoked on the object in this session without binding), alike:
// setvalue stores a copy of its argument with data of its own, getvalue
// hands out a copy that outlives the call, null stays null; the
// discriminator type goes in and out as an unsignedinteger. The compiled
// bodies free setvalue's argument and hand a double or decimal out in the
// return slot's own room; without a current object each raises 20502 and
// stops, and setvalue still frees its argument.
TEST_F(SystemObjects, ACorbaUnionHandsOutAndTakesInCopiesOfItsValueAndDiscriminatorType) {
  const uint16_t id = (uint16_t)ob_type_reference(ctx_, g_, "corbaunion");
  std::map<uint16_t, SysbindNative> fns = bound(id);
  ASSERT_EQ(fns.size(), 4u);
  for (uint16_t slot = 23; slot <= 26; ++slot) ASSERT_NE(fns[slot], nullptr) << slot;
  OB_OBJECT* u = ob_create_obinst(ctx_, OB_HNDL(g_->group_id, id));
  ASSERT_NE(u, nullptr);
  KVSTG_POOL* pool = ob_pool(ctx_);
  auto word = [](const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); };
  auto item = [](uint32_t value, unsigned flags, unsigned type) {
    return OT_DATA_NODE{value, static_cast<uint16_t>(flags), static_cast<uint16_t>(type)};
  };
  auto text_of = [](const OT_DATA_NODE& item) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(item.value)); };
  // Calls an accessor with the object current (none for null), one
  // argument or none, and a return slot of the test's own, which outlives
  // the call as a caller's does; its answer, the slot's item after it. The
  // frame gives back the argument list, the current group and the depth.
  OT_STACK_NODE returned{};
  auto run = [&](uint16_t slot, OB_OBJECT* self, OT_DATA_NODE* arg, OT_DATA_NODE* result) {
    OT_ARGLIST list{arg, nullptr, 0};
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    returned = OT_STACK_NODE{};
    OT_STACK_NODE* const saved_slot = ctx_->return_slot;
    OB_OBJECT* const saved_inst = ctx_->curr_rtinst;
    OB_GROUP* const group = ctx_->current_group;
    const uint32_t depth = ctx_->call_depth;
    ctx_->return_slot = &returned;
    ctx_->curr_rtinst = self;
    ctx_->arglist = &list;
    const int32_t answer = fns[slot](ctx_, arg ? 1 : 0);
    const void* arglist_after = ctx_->arglist;
    const OB_GROUP* group_after = ctx_->current_group;
    const uint32_t depth_after = ctx_->call_depth;
    EXPECT_EQ(arglist_after, &list);
    EXPECT_EQ(group_after, group);
    EXPECT_EQ(depth_after, depth);
    ctx_->arglist = nullptr;
    ctx_->curr_rtinst = saved_inst;
    ctx_->return_slot = saved_slot;
    if (result) *result = returned.item;
    return answer;
  };
  // The script of the slot, invoked on the object: its answer (1 when it
  // ran), its result.
  OB_RUNTIME_CLASS* const runtime = ob_get_runtime_class(ctx_, g_, id);
  ASSERT_NE(runtime, nullptr);
  auto script = [&](uint16_t slot, OB_OBJECT* self, OT_DATA_NODE* arg, OT_DATA_NODE* result) {
    ctx_->rt_error_id = 0;
    ctx_->stop = 0;
    OT_DATA_NODE answer{};
    const int32_t code = ob_invoke_runtime_class(runtime, ctx_, self, slot, arg ? 1 : 0, arg, &answer);
    if (result) *result = answer;
    return code == OB_S_OK ? 1 : 0;
  };
  for (const bool native : {true, false}) {
    SCOPED_TRACE(native ? "compiled bodies" : "scripts");
    auto call = [&](uint16_t slot, OB_OBJECT* self, OT_DATA_NODE* arg, OT_DATA_NODE* result) {
      return native ? run(slot, self, arg, result) : script(slot, self, arg, result);
    };
    const SH_DEC dec{0, 2, {12345, 0, 0, 0, 0}, 0};
    const double twice = 2.5;
    struct Case {
      const char* what;
      uint16_t type;
      bool null;
    } cases[] = {{"string", OT_STRING, false}, {"decimal", OT_DECIMAL, false}, {"double", OT_DOUBLE, false},
                 {"long", OT_LONG, false},     {"null string", OT_STRING, true}, {"null decimal", OT_DECIMAL, true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      OT_DATA_NODE arg = item(0, OT_FLAG_NULL, c.type);
      if (!c.null && c.type == OT_STRING) arg = item(word(ob_dup_string(ctx_, "abc")), 0x0C00, OT_STRING);
      if (!c.null && c.type == OT_DECIMAL) {
        auto* heap = static_cast<SH_DEC*>(kvstg_alc(pool, sizeof(SH_DEC), nullptr));
        *heap = dec;
        arg = item(word(heap), 0x0C00, OT_DECIMAL);
      }
      if (c.type == OT_DOUBLE) arg = item(word(&twice), 0x0100, OT_DOUBLE);
      if (c.type == OT_LONG) arg = item(static_cast<uint32_t>(-7), 0x0800, OT_LONG);
      const uint32_t given = arg.value;
      EXPECT_EQ(call(24, u, &arg, nullptr), 1);
      // The invoke of a script hands the argument over to the call, which
      // frees its data as the compiled body does.
      if (native && (c.type == OT_STRING || c.type == OT_DECIMAL)) {
        EXPECT_EQ(arg.value, 0u) << "the argument's data is freed";
      }
      const OT_DATA_NODE* field = ob_instance_lv(ctx_, u, 1);
      ASSERT_NE(field, nullptr);
      EXPECT_EQ((field->flags & OT_FLAG_NULL) != 0, c.null);
      if (!c.null && c.type == OT_STRING) {
        EXPECT_STREQ(text_of(*field), "abc");
        EXPECT_NE(field->value, given) << "the field holds its own copy";
      }
      OT_DATA_NODE result{};
      EXPECT_EQ(call(23, u, nullptr, &result), 1);
      EXPECT_EQ((result.flags & OT_FLAG_NULL) != 0, c.null);
      if (c.null) continue;
      EXPECT_EQ(field->type, c.type);
      EXPECT_EQ(result.type, c.type);
      switch (c.type) {
        case OT_STRING:
          EXPECT_STREQ(text_of(result), "abc");
          EXPECT_NE(result.value, field->value) << "the caller gets its own copy";
          ot_free_out_node(ctx_, &result);
          break;
        case OT_DECIMAL:
          if (native) {
            EXPECT_EQ(result.value, word(returned.room)) << "in the slot's own room";
          }
          EXPECT_EQ(memcmp(reinterpret_cast<const void*>(static_cast<uintptr_t>(result.value)), &dec, sizeof dec), 0);
          break;
        case OT_DOUBLE:
          EXPECT_EQ(*reinterpret_cast<const double*>(static_cast<uintptr_t>(result.value)), twice);
          break;
        default:
          EXPECT_EQ(static_cast<int32_t>(result.value), -7);
      }
    }
    for (const bool null : {false, true}) {
      SCOPED_TRACE(null);
      OT_DATA_NODE typ = item(7, 0x0400 | (null ? OT_FLAG_NULL : 0), OT_UINT);
      EXPECT_EQ(call(26, u, &typ, nullptr), 1);
      OT_DATA_NODE result{};
      EXPECT_EQ(call(25, u, nullptr, &result), 1);
      EXPECT_EQ(result.type, OT_UINT);
      EXPECT_EQ(result.flags & OT_FLAG_NULL, null ? OT_FLAG_NULL : 0u);
      // The return slot's item is stored in the 16-bit style; an invoke's
      // caller gets it in the style of its result.
      if (native) {
        EXPECT_EQ(result.flags & OT_STYLE_MASK, 0x0400u);
      }
      if (!null) {
        EXPECT_EQ(result.value, 7u);
      }
    }
  }
  rt_vm_state(ctx_)->error_no_box = 1;
  for (uint16_t slot = 23; slot <= 26; ++slot) {
    SCOPED_TRACE(slot);
    OT_DATA_NODE arg = item(word(ob_dup_string(ctx_, "x")), 0x0C00, OT_STRING);
    const bool takes = slot == 24 || slot == 26;
    EXPECT_EQ(run(slot, nullptr, takes ? &arg : nullptr, nullptr), 0);
    EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NULL_OBJECT);
    if (slot == 24) {
      EXPECT_EQ(arg.value, 0u);
    } else {
      ot_free_out_node(ctx_, &arg);
    }
  }
  ctx_->rt_error_id = 0;
  ctx_->stop = 0;
  ob_destroy_obinst(ctx_, u);
}

// GetEnvironment fills the sixteen fields of an environment object of the
// system group through a by-reference variable, and answers a null integer
// for a variable that holds no object.
TEST_F(SystemObjects, GetEnvironmentFillsTheSixteenFieldsOfAnEnvironment) {
  const uint16_t environment = (uint16_t)ob_type_reference(ctx_, g_, "environment");
  OB_OBJECT* env = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, environment, &env), 1);
  ASSERT_NE(env, nullptr);
  ASSERT_EQ(ob_get_no_fields(ctx_, env), 16u);
  // The answer of the handler for a variable of that value.
  auto get = [&](OT_DATA_NODE var) {
    OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
    const OT_DATA_NODE r = call(fnGetEnvironment, nullptr,
                                {{(uint32_t)(uintptr_t)pak, (uint16_t)((var.flags & ~OT_FLAG_NULL) | 0x80), var.type}});
    ot_release_refpak(ctx_, pak);
    return r;
  };
  const OT_DATA_NODE none = get(OT_DATA_NODE{0, 0x0D01, environment});
  EXPECT_EQ(none.type, OT_INTEGER);
  EXPECT_EQ(none.flags & OT_FLAG_NULL, OT_FLAG_NULL);
  EXPECT_EQ((int16_t)none.value, -1);
  const OT_DATA_NODE done = get(OT_DATA_NODE{(uint32_t)(uintptr_t)env, 0x0D00, environment});
  EXPECT_EQ(done.type, OT_INTEGER);
  EXPECT_EQ(done.flags & OT_FLAG_NULL, 0);
  EXPECT_EQ((int16_t)done.value, 1);
  const int32_t expected[16] = {1, 7, 0, 3, 1, 4, 0, 0, 3, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), 16777216, 1041, 4};
  for (uint32_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    OT_DATA_NODE item{};
    ob_get_field(ctx_, env, k, &item);
    EXPECT_EQ(k >= 11 && k <= 13 ? (int32_t)item.value : (int32_t)(int16_t)item.value, expected[k]);
  }
  EXPECT_EQ(ob_get_long_field(ctx_, env, 11), 1024) << "the headless screen";
  // An executable's run reports the other kvtype.
  rt_.run_flags = 2;
  get(OT_DATA_NODE{(uint32_t)(uintptr_t)env, 0x0D00, environment});
  EXPECT_EQ(ob_get_int_field(ctx_, env, 0), 0);
  ob_destroy_obinst(ctx_, env);
}

// SetActionCode on a window's event sets the message object's processed
// and returnvalue; without an application object, or for a null code, it
// answers -1 and leaves the message as it was.
TEST_F(SystemObjects, SetActionCodeAnswersThroughTheMessageObject) {
  OB_OBJECT *message = nullptr, *app = nullptr, *window = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_MESSAGE, &message), 1);
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_APPLICATION, &app), 1);
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_WINDOW, &window), 1);
  rt_.message_object = message;
  const struct {
    const char* what;
    bool application, null_code;
    int16_t result;
    bool result_null;
    int32_t processed, returnvalue;
  } cases[] = {{"no application", false, false, -1, false, 0, 0},
               {"a null code", true, true, -1, true, 0, 0},
               {"a code", true, false, 1, false, 1, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt_.application_object = c.application ? app : nullptr;
    OT_DATA_NODE code = c.null_code ? OT_DATA_NODE{0, 0x1D01, OT_LONG} : OT_DATA_NODE{9, 0x1D00, OT_LONG};
    const OT_DATA_NODE r = call(fnSetActionCode, window, {code});
    EXPECT_EQ((int16_t)r.value, c.result);
    EXPECT_EQ((r.flags & OT_FLAG_NULL) != 0, c.result_null);
    EXPECT_EQ(ob_get_int_field(ctx_, message, 5), c.processed);
    EXPECT_EQ(ob_get_long_field(ctx_, message, 6), c.returnvalue);
    EXPECT_EQ(ob_get_field_type(ctx_, message, 5), OT_BOOLEAN);
  }
  ob_destroy_obinst(ctx_, window);
  ob_destroy_obinst(ctx_, app);
  ob_destroy_obinst(ctx_, message);
}

// A control's script calls SetActionCode through the dragobject slot it
// inherits: a command button's code reaches the message object, a null code
// answers a null -1 and leaves the message alone, and a Rowscriber control
// without a window answers -1 without touching the message.
TEST_F(SystemObjects, AControlsScriptSetsTheActionCodeThroughItsSlot) {
  ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  auto control = [](const std::string& name, const char* base) {
    return "class " + name + " : " + base + "\n  function integer of_code(long al_code)\n" +
           "    push_local_var al_code\n    eventcall " + name + ".29, 1, 0, 0\n    push_result\n    return 1, 0\n"
           "  end\nendclass\n";
  };
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + dir_ + "/action.kvl\" \"u_action.udo\"\n" +
                                         control("cb_action", "commandbutton") + control("dw_action", "rowscriber"),
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  OB_OBJECT *message = nullptr, *app = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_MESSAGE, &message), 1);
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_APPLICATION, &app), 1);
  rt_.message_object = message;
  rt_.application_object = app;
  const struct {
    const char* cls;
    bool null_code;
    int16_t result;
    bool result_null;
    int32_t processed, returnvalue;
  } cases[] = {{"cb_action", false, 1, false, 1, 7},
               {"cb_action", true, -1, true, 0, 0},
               {"dw_action", false, -1, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + (c.null_code ? " null" : ""));
    const OT_DATA_NODE cleared{0, OB_FLD_FLAGS_INT, OT_BOOLEAN}, zero{0, OB_FLD_FLAGS_LONG, OT_LONG};
    ob_set_field(ctx_, message, 5, &cleared);
    ob_set_field(ctx_, message, 6, &zero);
    const uint16_t cls = a.classes.at(c.cls);
    OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, cls));
    ASSERT_NE(inst, nullptr);
    const obtest::AsmRoutine* r = a.find(std::string(c.cls) + ".of_code");
    ASSERT_NE(r, nullptr);
    OT_DATA_NODE code = c.null_code ? OT_DATA_NODE{0, 0x1D01, OT_LONG} : OT_DATA_NODE{7, 0x1D00, OT_LONG};
    OT_DATA_NODE result{};
    ctx_->rt_error_id = 0;
    EXPECT_EQ(ob_invoke_static(inst, nullptr, ob_get_vtable_id_from_proto_id(ctx_, OB_HNDL(a.group_id, cls), r->proto),
                               1, &code, &result),
              OB_S_OK);
    EXPECT_EQ(+ctx_->rt_error_id, 0);
    EXPECT_EQ(result.type, OT_INTEGER);
    EXPECT_EQ((int16_t)result.value, c.result);
    EXPECT_EQ((result.flags & OT_FLAG_NULL) != 0, c.result_null);
    EXPECT_EQ(ob_get_int_field(ctx_, message, 5), c.processed);
    EXPECT_EQ(ob_get_long_field(ctx_, message, 6), c.returnvalue);
    ob_destroy_obinst(ctx_, inst);
  }
  rt_.application_object = nullptr;
  rt_.message_object = nullptr;
  ob_destroy_obinst(ctx_, app);
  ob_destroy_obinst(ctx_, message);
}

// Timer sets timer 1 of the window of a window object, or of the current
// window without one: its tick arrives after the interval of the virtual
// clock, and Timer(0) stops it. A window object without a window fails.
TEST_F(SystemObjects, TimerSetsAndStopsTimerOneOfAWindow) {
  rt_.pool = pool_;
  OB_OBJECT* object = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_WINDOW, &object), 1);
  auto real = [](float seconds) {
    OT_DATA_NODE v{};
    memcpy(&v.value, &seconds, sizeof seconds);
    v.flags = 0x0900;
    v.type = OT_REAL;
    return v;
  };
  const OT_DATA_NODE self{(uint32_t)(uintptr_t)object, 0x0D00, (uint16_t)KV_SYSCLASS_WINDOW};
  EXPECT_EQ((int16_t)call(fnTimer, nullptr, {real(0.5f), self}).value, -1) << "no window yet";
  HWND window = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  FN_CTLDATA rec{};
  rec.class_id = FN_CLASS_WINDOW;
  rec.object = object;
  rec.window = window;
  FN_CtlActivate(ctx_, &rec, nullptr);
  kvplat_clock_set_virtual(1);
  // The ticks of timer 1 that have arrived, taken off the queue.
  auto ticks = [&] {
    int n = 0;
    for (MSG m; PeekMessageA(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE);) n += m.wParam == 1;
    return n;
  };
  const struct {
    const char* what;
    bool by_object;
  } cases[] = {{"the window object's", true}, {"the current window", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt_.event_window = c.by_object ? nullptr : window;
    auto timer = [&](float seconds) {
      std::vector<OT_DATA_NODE> args = {real(seconds)};
      if (c.by_object) args.push_back(self);
      return (int16_t)call(fnTimer, nullptr, args).value;
    };
    EXPECT_EQ(timer(0.5f), 1);
    kvplat_clock_advance(499);
    EXPECT_EQ(ticks(), 0);
    kvplat_clock_advance(1);
    EXPECT_EQ(ticks(), 1);
    EXPECT_EQ(timer(0), 1);
    kvplat_clock_advance(1000);
    EXPECT_EQ(ticks(), 0) << "stopped";
  }
  kvplat_clock_set_virtual(0);
  shlist_remove(rt_.active_objects);
  // The record's reference was the object's last.
  ob_clear_instance_ref(ctx_, (uint32_t*)&rec.object);
  shlist_delete(rt_.active_objects);
  DestroyWindow(window);
}

// The run functions answer a script through their slots: the idle timer is
// set once, set again, and killed once; Timer without a current window,
// Send and Post to a handle that is no window, and DoScript fail. A
// message box of each text type shows the responder's OK, and SetPointer
// answers the pointer before it.
TEST_F(SystemGroup, AScriptReachesTheRunFunctionsAndMessageBoxes) {
  // The run functions are the session's window layer's.
  ASSERT_NE(written(), nullptr);
  FN_RTCONTEXT rt{};
  ctx_->window_context = &rt;
  setenv("KVPLAT_ANSWERS", "OK,OK,OK,OK,No,-", 1);
  const char* text_local = "    local string ls_out\n";
  auto str = [](const std::string& text) { return "push_const_string \"" + text + "\"\n    copy_const_string 1"; };
  const std::string message = "push_const_long 0\n    push_const_int 16\n    push_const_long 0\n    ";
  const std::vector<SlotCall> cases = {
      {"of_idlenone", "integer", 84, "push_const_int 0", 1, OT_INTEGER, -1, nullptr},
      {"of_idle", "integer", 84, "push_const_int 5", 1, OT_INTEGER, 1, nullptr},
      {"of_idleagain", "integer", 84, "push_const_int 2", 1, OT_INTEGER, 1, nullptr},
      {"of_idleoff", "integer", 84, "push_const_int 0", 1, OT_INTEGER, 1, nullptr},
      {"of_idleoffagain", "integer", 84, "push_const_int 0", 1, OT_INTEGER, -1, nullptr},
      {"of_timer", "integer", 282, "push_const_float 0.5", 1, OT_INTEGER, -1, nullptr},
      {"of_send", "long", 245, message + "push_const_long 0", 4, OT_LONG, -1, nullptr},
      {"of_post", "boolean", 183, message + str("text"), 4, OT_BOOLEAN, 0, nullptr},
      {"of_doscript", "integer", 31, str("x = 1") + "\n    push_local_var_rp ls_out", 2, OT_INTEGER, -1, nullptr,
       text_local},
      {"of_boxstring", "integer", 117, str("t") + "\n    " + str("x"), 2, OT_INTEGER, 1, nullptr},
      {"of_boxnumber", "integer", 118, str("t") + "\n    push_const_long 5", 2, OT_INTEGER, 1, nullptr},
      {"of_boxboolean", "integer", 119, str("t") + "\n    push_const_bool true", 2, OT_INTEGER, 1, nullptr},
      // The forms with an icon (class 0x4029), buttons (0x4006) and a
      // default button, answered OK, No and the default (the third, Ignore).
      {"of_boxicon", "integer", 120, str("t") + "\n    " + str("x") + "\n    push_const_enum 1, 0x4029", 3,
       OT_INTEGER, 1, nullptr},
      {"of_boxbuttons", "integer", 123,
       str("t") + "\n    " + str("x") + "\n    push_const_enum 3, 0x4029\n    push_const_enum 5, 0x4006", 4,
       OT_INTEGER, 2, nullptr},
      {"of_boxdefault", "integer", 126,
       str("t") + "\n    " + str("x") + "\n    push_const_enum 4, 0x4029\n    push_const_enum 3, 0x4006\n"
       "    push_const_int 3",
       5, OT_INTEGER, 3, nullptr},
      // SetPointer answers the pointer before the call: first arrow!, then
      // the hourglass! it set.
      {"of_pointer", "any", 250, "push_const_int 8", 1, 0x4046, 0, nullptr},
      {"of_pointerback", "any", 250, "push_const_int 0", 1, 0x4046, 8, nullptr},
  };
  expect_calls(cases, dir_ + "/run.kvl");
  unsetenv("KVPLAT_ANSWERS");
  EXPECT_EQ(rt.idle_timer_running, 0);
  EXPECT_EQ(rt.idle_interval, 2u) << "the second call's period";
  ctx_->window_context = nullptr;
}

// The compiled routines of the plug-in and ActiveX hosts' context
// information, reached through their groups' published registration
// functions: each stores its host's text through its by-reference argument,
// the secure one only when the object's issecuremode is 1, answers the
// integer 1, and leaves depth, current group and argument list as they were.
TEST_F(SystemGroup, TheHostsContextInformationAnswersItsOwnTexts) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
  using Registration = void(KVAPI*)(obThis*, uint32_t, uint32_t*);
  struct Case {
    const char* cls;
    Registration registration;
    uint16_t slot;
    int16_t secure;  // issecuremode, -1 for null
    const char* text;
  };
  const Case cases[] = {
      {"plugincontextinformation", getVtableInfo_plugincontextinformation, 22, 1, "Korvanthemis Window Plug-in Secure"},
      {"plugincontextinformation", getVtableInfo_plugincontextinformation, 22, 0, "Korvanthemis Window Plug-in"},
      {"plugincontextinformation", getVtableInfo_plugincontextinformation, 23, 1, "KVWinPluginScr"},
      {"plugincontextinformation", getVtableInfo_plugincontextinformation, 23, -1, "KVWinPlugin"},
      {"rtxcontextinformation", getVtableInfo_rtxcontextinformation, 22, 1, "Korvanthemis Window ActiveX Secure"},
      {"rtxcontextinformation", getVtableInfo_rtxcontextinformation, 22, 2, "Korvanthemis Window ActiveX"},
      {"rtxcontextinformation", getVtableInfo_rtxcontextinformation, 23, 1, "KVRXS70"},
      {"rtxcontextinformation", getVtableInfo_rtxcontextinformation, 23, 0, "KVRX70"},
  };
  std::map<std::string, std::pair<uint16_t, OB_OBJECT*>> objects;  // class -> group id, instance
  for (const char* cls : {"plugincontextinformation", "rtxcontextinformation"}) {
    std::string error;
    obtest::Assembly a = pasm_assemble(ctx_,
                                       "group \"" + dir_ + "/" + cls + ".kvl\" \"" + cls + ".udo\"\nclass " + cls +
                                           " : contextinformation\n  field integer issecuremode\n  field string is_out\n"
                                           "endclass\n",
                                       &error);
    ASSERT_TRUE(a.ok) << error;
    OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at(cls)));
    ASSERT_NE(inst, nullptr);
    objects[cls] = {a.group_id, inst};
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.slot) + " " + std::to_string(c.secure));
    auto [group_id, inst] = objects.at(c.cls);
    uint32_t out = 0;
    c.registration(ctx_, group_id, &out);
    const auto* d = reinterpret_cast<const OB_NATIVE_DESCRIPTOR*>(static_cast<uintptr_t>(out));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->ranges[0].class_id, 32769u);
    SysbindNative fn = nullptr;
    for (uint32_t i = d->ranges[0].first; i < d->ranges[0].end; ++i)
      if (d->functions[i].slot == c.slot) fn = reinterpret_cast<SysbindNative>(static_cast<uintptr_t>(d->functions[i].function));
    ASSERT_NE(fn, nullptr);
    OT_DATA_NODE* flag = ob_instance_lv(ctx_, inst, 2);
    ASSERT_NE(flag, nullptr);
    flag->value = static_cast<uint16_t>(c.secure < 0 ? 1 : c.secure);
    flag->flags = c.secure < 0 ? (flag->flags | OT_FLAG_NULL) : (flag->flags & ~OT_FLAG_NULL);
    OT_DATA_NODE arg{};
    ASSERT_NE(ob_instance_fldupdate_refpkt(ctx_, &arg, inst, 3), nullptr);
    OT_ARGLIST list{&arg, nullptr, 0};
    // The reference that holds the object while its flag is read is let go.
    const int32_t references = inst->references, counted = inst->counted;
    EXPECT_EQ(call_in_frame(ctx_, fn, inst, &list, 1), 1);
    EXPECT_EQ(inst->references, references);
    EXPECT_EQ(inst->counted, counted);
    uint16_t result_group = 0;
    const OT_STACK_NODE* result = ot_get_return_value(ctx_, &result_group);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->item.type, OT_INTEGER);
    EXPECT_EQ(result->item.value & 0xFFFF, 1u);
    const OT_DATA_NODE* text = ob_instance_lv(ctx_, inst, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(text->value)), c.text);
  }
  for (auto& [cls, held] : objects) ob_destroy_obinst(ctx_, held.second);
}

// The small groups stand in the library beside the system type group, each
// in its own entry: its class at the id after its external reference to its
// system ancestor, its fields after the ancestor's (issecuremode with its
// initial value 0, the keyword host's two unbounded arrays of names and
// values), and its routines at the slots of the ancestor's
// routines they replace, as the source declares them; the library and the
// entries pass the independent checkers.
TEST_F(SystemGroup, TheSmallGroupsStandBesideTheSystemGroup) {
  OB_GROUP* g = written();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(ob_build_typedef_tables(ctx_, g), 1);
  const std::vector<std::vector<std::string>> classes = {
      {"plugincontextkeyword", "contextkeyword"},
      {"plugincontextinformation", "contextinformation"},
      {"rtxcontextinformation", "contextinformation"}};
  for (const std::vector<std::string>& c : classes) {
    SCOPED_TRACE(c[0]);
    const std::string entry = c[0] + ".udo";
    EXPECT_EQ(check_section("group", entry_bytes(lib_, entry)), 0);
    int status = -1;
    OB_GROUP* sg = ob_open_and_read_group(ctx_, lib_.c_str(), entry.c_str(), OB_NO_GROUP, &status);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(status, OB_READ_OK);
    const uint16_t id = ob_type_reference(ctx_, sg, c[0].c_str());
    EXPECT_EQ(id, 0x8001);
    OB_GROUP* dg = sg;
    OB_CLASS_DEF* def = ob_get_class_entry(ctx_, &dg, id);
    ASSERT_NE(def, nullptr);
    // The ancestor is the group's own reference to the system class.
    const uint16_t ancestor = def->header->ancestor;
    EXPECT_EQ(ancestor, ob_type_reference(ctx_, sg, c[1].c_str()));
    EXPECT_EQ(ob_is_class_indirect(ctx_, sg, ancestor), 1);
    // Each field at its index with its type; issecuremode starts at 0, an
    // unbounded array field is an array.
    const std::vector<std::vector<std::string>> fields = source_rows("field", c[0]);
    EXPECT_FALSE(fields.empty());
    for (const std::vector<std::string>& f : fields) {
      SCOPED_TRACE(f[3]);
      uint16_t type = 0, field_no = 0;
      const uint16_t field = ob_type_field_search(ctx_, sg, id, f[3].c_str(), &type, &field_no);
      ASSERT_NE(field, (uint16_t)OB_NO_INDEX);
      EXPECT_EQ(field_no, std::stoi(f[2]));
      const bool array = f[4].size() > 2 && f[4].compare(f[4].size() - 2, 2, "[]") == 0;
      EXPECT_EQ(type, f[4].rfind("integer", 0) == 0 ? OT_INTEGER : OT_STRING);
      const OT_DATA_NODE* init = ob_get_field_init_value(ctx_, sg, id, field);
      ASSERT_NE(init, nullptr);
      EXPECT_EQ((init->flags & OT_FLAG_ARRAY) != 0, array);
      if (!array) {
        EXPECT_EQ(init->value, 0u);
      }
    }
    ASSERT_EQ(ob_build_typedef_tables(ctx_, sg), 1);
    ASSERT_NE(def->vtable, nullptr);
    for (const std::vector<std::string>& r : source_rows("function", c[0])) {
      SCOPED_TRACE(r[3]);
      const uint16_t slot = (uint16_t)std::stoi(r[2]);
      ASSERT_LT(slot, def->header->vtable_size);
      EXPECT_EQ(def->vtable[slot].class_id, id);
      const OB_PROTOTYPE* p = def->proto_list[def->vtable[slot].proto].record;
      EXPECT_EQ(proto_text(sg, p->name), r[3]);
      EXPECT_EQ(p->slot, slot);
    }
    ob_del_group_structure(ctx_, sg);
  }
  const int rc = std::system(("python3 " KV_LIBCHECK " " + lib_ + " >/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
}

namespace {

// A host's provider for the context services: every operation answers hr
// with its own values; releases are counted.
struct FakeProvider {
  const void* vtbl;
  HRESULT hr = S_OK;
  int releases = 0;
  OB_OBJECT* host = nullptr;
  OB_NARRAY* keywords = nullptr;
};
FakeProvider* fake(void* p) { return static_cast<FakeProvider*>(p); }
template <typename T>
HRESULT answer(void* p, T* out, T value) {
  if (fake(p)->hr >= 0) *out = value;
  return fake(p)->hr;
}
template <typename Self>
ULONG STDMETHODCALLTYPE fake_release(Self* p) {
  return ++fake(p)->releases;
}
// A text operation answering the text of its position.
template <int Position>
HRESULT STDMETHODCALLTYPE fake_text(KvContextInfoProvider* p, obThis*, const char** out) {
  static const char* const texts[] = {"Host Name", "HN", "Host Co", "9.8"};
  return answer<const char*>(p, out, texts[Position]);
}
// A version operation answering the number.
template <int Number>
HRESULT STDMETHODCALLTYPE fake_number(KvContextInfoProvider* p, obThis*, int32_t* out) {
  return answer<int32_t>(p, out, Number);
}
HRESULT STDMETHODCALLTYPE fake_host(KvContextInfoProvider* p, obThis*, OB_OBJECT** out) {
  return answer<OB_OBJECT*>(p, out, fake(p)->host);
}
HRESULT STDMETHODCALLTYPE fake_keywords(KvKeywordProvider* p, obThis*, const char*, OB_NARRAY** out) {
  return answer<OB_NARRAY*>(p, out, fake(p)->keywords);
}
const KvContextInfoProviderVtbl kFakeInfo{
    nullptr,        nullptr,        fake_release<KvContextInfoProvider>, fake_text<0>, fake_text<1>, fake_text<2>,
    fake_text<3>,   fake_number<9>, fake_number<8>,                      fake_number<6>, fake_host,
};
const KvKeywordProviderVtbl kFakeKeywords{nullptr, nullptr, fake_release<KvKeywordProvider>, fake_keywords};
// A host whose lookup raises a runtime error (the session stops), so that
// the call of the routine that asked it fails.
HRESULT STDMETHODCALLTYPE raising_keywords(KvKeywordProvider*, obThis* ctx, const char*, OB_NARRAY**) {
  rt_error(ctx, RT_ERR_NULL_OBJECT);
  return E_FAIL;
}
const KvKeywordProviderVtbl kRaisingKeywords{nullptr, nullptr, fake_release<KvKeywordProvider>, raising_keywords};

uint32_t word_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Puts the provider (or none) into the handle field of the service object.
void hand_over(obThis* ctx, OB_OBJECT* inst, uint32_t field, FakeProvider* provider) {
  OT_DATA_NODE* handle = ob_instance_lv(ctx, inst, field);
  ASSERT_NE(handle, nullptr);
  handle->value = word_of(provider);
  handle->flags &= ~OT_FLAG_NULL;
}

}  // namespace

// The eight context-information routines answer through the host's
// provider when it answers, with the runtime's own values when there is
// none or it does not implement the operation (the host object has none:
// -1), and -1 with the argument left as it was when it fails; a null
// argument gives a null answer.
TEST_F(SystemObjects, ContextInformationAnswersThroughTheHostOrWithTheRuntimesOwnValues) {
  const uint16_t id = (uint16_t)ob_type_reference(ctx_, g_, "contextinformation");
  OB_OBJECT* ci = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, id, &ci), 1);
  OB_OBJECT* host = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, id, &host), 1);
  // The test's own counted reference keeps the host object while the
  // variables that receive it come and go; letting it go ends the object.
  uint32_t held = word_of(host);
  ob_insert_inst_ref_dbg(ctx_, host, &held, "test", __LINE__);
  FakeProvider provider{&kFakeInfo};
  provider.host = host;
  struct Routine {
    int32_t(KVAPI* fn)(obThis*, uint32_t);
    uint16_t type;
    const char* own;  // text, or the number as text; null: none
    const char* host;
  } routines[] = {
      {ob_get_ci_name, OT_STRING, "Korvanthemis Runtime", "Host Name"},
      {ob_get_ci_short_name, OT_STRING, "KVRun", "HN"},
      {ob_get_ci_co_name, OT_STRING, "Tamrel, Inc.", "Host Co"},
      {ob_get_ci_ver_name, OT_STRING, "7.0.3", "9.8"},
      {ob_get_ci_majver, OT_INTEGER, "7", "9"},
      {ob_get_ci_minver, OT_INTEGER, "0", "8"},
      {ob_get_ci_fixver, OT_INTEGER, "3", "6"},
      {ob_get_ci_host_object, id, nullptr, "host"},
  };
  enum Host { kNone, kAnswers, kNotImplemented, kFails };
  for (const Routine& r : routines) {
    for (const Host h : {kNone, kAnswers, kNotImplemented, kFails}) {
      SCOPED_TRACE(std::string(r.host) + " host " + std::to_string(h));
      provider.hr = h == kNotImplemented ? E_NOTIMPL : h == kFails ? E_FAIL : S_OK;
      hand_over(ctx_, ci, 1, h == kNone ? nullptr : &provider);
      const bool text = r.type == OT_STRING, number = r.type == OT_INTEGER;
      OT_DATA_NODE var{0, static_cast<uint16_t>(number ? OB_FLD_FLAGS_INT : 0x0D01), r.type};
      if (text) var = OT_DATA_NODE{word_of(ob_dup_string(ctx_, "before")), 0x0D00, OT_STRING};
      if (number) var.value = 55;
      const OT_DATA_NODE before = var;
      OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
      // The reference carries the variable's flags: the object variable
      // starts null and is filled all the same.
      const OT_DATA_NODE result = call(r.fn, ci, {{word_of(pak), static_cast<uint16_t>(var.flags | 0x80), var.type}});
      ot_release_refpak(ctx_, pak);
      const char* expected = h == kAnswers ? r.host : h == kFails ? nullptr : r.own;
      EXPECT_EQ(result.type, OT_INTEGER);
      EXPECT_EQ(result.flags & OT_FLAG_NULL, 0);
      EXPECT_EQ((int16_t)result.value, expected ? 1 : -1);
      if (!expected) {
        EXPECT_EQ(var.value, before.value) << "left as it was";
      } else if (text) {
        EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(var.value)), expected);
      } else if (number) {
        EXPECT_EQ((int16_t)var.value, std::stoi(expected));
      } else {
        EXPECT_EQ(var.value, word_of(host));
      }
      // The variable's counted reference to the host object ends with it.
      if (!text && !number && var.value) ob_clear_instance_ref(ctx_, &var.value);
      ot_free_val_ptr(ctx_, &var);
    }
  }
  // An argument without a reference: a null answer, the provider not asked.
  hand_over(ctx_, ci, 1, nullptr);
  const OT_DATA_NODE none = call(ob_get_ci_name, ci, {{0, static_cast<uint16_t>(OT_FLAG_NULL | 0x80), OT_STRING}});
  EXPECT_EQ(none.flags & OT_FLAG_NULL, OT_FLAG_NULL);
  ob_destroy_obinst(ctx_, ci);
  ob_clear_instance_ref(ctx_, &held);
}

// The keyword lookup asks the host's table and otherwise the process
// environment, always handing the caller a fresh array (one value or none),
// also to a variable that held no array;
// a failing host leaves the caller's array; a protected session sees no
// environment; a null name gives a null answer.
TEST_F(SystemObjects, ContextKeywordsComeFromTheHostOrTheEnvironment) {
  const uint16_t id = (uint16_t)ob_type_reference(ctx_, g_, "contextkeyword");
  OB_OBJECT* ck = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, id, &ck), 1);
  ASSERT_EQ(setenv("KV_KEYWORD_PROBE", "probe value", 1), 0);
  unsetenv("KV_KEYWORD_ABSENT");
  FakeProvider provider{&kFakeKeywords};
  enum Host { kNone, kAnswers, kNotImplemented, kFails };
  struct Case {
    const char* name;  // null: a null name
    Host host;
    int32_t is_protected;
    int16_t answer;                      // 0: null
    std::vector<std::string> values;     // the caller's array after the call
    bool shared = false;                 // the name is a variable's text passed by value
    bool no_array = false;               // the caller's variable holds no array
  } cases[] = {
      {"KV_KEYWORD_PROBE", kNone, 0, 1, {"probe value"}},
      {"KV_KEYWORD_PROBE", kNone, 0, 1, {"probe value"}, true},
      {"KV_KEYWORD_ABSENT", kNone, 0, -1, {}},
      {"KV_KEYWORD_PROBE", kNone, 1, -1, {}},
      {"KV_KEYWORD_PROBE", kAnswers, 0, 1, {"from host"}},
      {"KV_KEYWORD_PROBE", kAnswers, 0, 1, {"from host"}, false, true},
      {"KV_KEYWORD_ABSENT", kNone, 0, -1, {}, false, true},
      {"KV_KEYWORD_PROBE", kNotImplemented, 0, 1, {"probe value"}},
      {"KV_KEYWORD_PROBE", kFails, 0, -1, {"old"}},
      {nullptr, kNone, 0, 0, {"old"}},
  };
  // An unbounded string array of the texts.
  auto texts = [&](const std::vector<std::string>& values) {
    OB_NARRAY* array = ot_array_create_unbounded(ctx_, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
    for (uint32_t i = 0; i < values.size(); ++i) {
      OT_DATA_NODE source{word_of(ob_dup_string(ctx_, values[i].c_str())), OT_OWN_HEAP_FLAGS, OT_STRING};
      EXPECT_TRUE(ot_assign_lvalue_any(ctx_, ot_array_index(ctx_, array, i), &source, OT_STRING));
    }
    return array;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name ? c.name : "null") + " host " + std::to_string(c.host) + " protected " +
                 std::to_string(c.is_protected) + (c.no_array ? " no array" : ""));
    provider.hr = c.host == kNotImplemented ? E_NOTIMPL : c.host == kFails ? E_FAIL : S_OK;
    provider.keywords = c.host == kAnswers ? texts({"from host"}) : nullptr;
    hand_over(ctx_, ck, 1, c.host == kNone ? nullptr : &provider);
    ctx_->protected_session = c.is_protected;
    OT_DATA_NODE var{word_of(texts({"old"})), static_cast<uint16_t>(OT_FLAG_ARRAY | 0x0D00), OT_STRING};
    if (c.no_array) {
      ob_free_array_value(ctx_, reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(var.value)));
      var = OT_DATA_NODE{0, static_cast<uint16_t>(OT_FLAG_ARRAY | 0x0D00 | OT_FLAG_NULL), OT_STRING};
    }
    OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
    OT_DATA_NODE name{0, static_cast<uint16_t>(OT_FLAG_NULL), OT_STRING};
    if (c.name)
      name = OT_DATA_NODE{word_of(ob_dup_string(ctx_, c.name)),
                          static_cast<uint16_t>(0x0C00 | (c.shared ? OT_PASS_SHARED : 0)), OT_STRING};
    const OT_DATA_NODE result =
        call(ob_get_context_keywords, ck, {name, {word_of(pak), static_cast<uint16_t>(var.flags | 0x80), OT_STRING}});
    ot_release_refpak(ctx_, pak);
    if (c.shared) {
      // The caller's text is untouched, and still the caller's to free.
      EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(name.value)), c.name);
      kvstg_fee(ob_pool(ctx_), reinterpret_cast<void*>(static_cast<uintptr_t>(name.value)));
    }
    ctx_->protected_session = 0;
    EXPECT_EQ(result.type, OT_INTEGER);
    if (c.answer == 0) {
      EXPECT_EQ(result.flags & OT_FLAG_NULL, OT_FLAG_NULL);
    } else {
      EXPECT_EQ(result.flags & OT_FLAG_NULL, 0);
      EXPECT_EQ((int16_t)result.value, c.answer);
    }
    auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(var.value));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(ot_array_num_items(ctx_, array), c.values.size());
    for (uint32_t i = 0; i < c.values.size(); ++i)
      EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(ot_array_index(ctx_, array, i)->value)),
                   c.values[i].c_str());
    ob_free_array_value(ctx_, array);
  }
  unsetenv("KV_KEYWORD_PROBE");
  hand_over(ctx_, ck, 1, nullptr);
  ob_destroy_obinst(ctx_, ck);
}

// Each service's destroy routine releases the provider in its handle field
// once, and does nothing without one. (inet's fields before its handle are
// not declared yet, so it has no handle field to hand a provider to.)
TEST_F(SystemObjects, DestroyingAServiceReleasesItsProvider) {
  struct Case {
    const char* cls;
    int32_t(KVAPI* fn)(obThis*, uint32_t);
    uint32_t field;
  } cases[] = {{"contextkeyword", ob_destroy_ck, 1}, {"contextinformation", ob_destroy_ci, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    OB_OBJECT* inst = nullptr;
    ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)ob_type_reference(ctx_, g_, c.cls), &inst), 1);
    FakeProvider provider{&kFakeInfo};
    call(c.fn, inst, {});
    EXPECT_EQ(provider.releases, 0);
    hand_over(ctx_, inst, c.field, &provider);
    call(c.fn, inst, {});
    EXPECT_EQ(provider.releases, 1);
    hand_over(ctx_, inst, c.field, nullptr);
    ob_destroy_obinst(ctx_, inst);
  }
}

// The compiled events of the service classes, called with the object
// current: the destroy events of the context services release the host's
// provider through the class's own destroy routine; the create events of
// the transaction server, its error log and the secure-socket classes store
// their routine's answer (0 here) in the handle, the pipeline's its answer
// (no native object: 0) in the anchor, the OLE storage's and stream's the
// native object they made, which their destroy events release (anchor 0);
// a destroy event leaves an anchor that holds no native object; timing's create event leaves interval null. The scripts the group
// carries for them do the same when invoked on the object. Each compiled event gives back the argument list, the
// current group and the depth; without a current object each raises 20502 and stops.
TEST_F(SystemObjects, TheServiceEventsRunTheirClassesOwnRoutines) {
  enum Expect { kReleases, kHandleZero, kHandleKept, kHandleMade, kIntervalNull };
  struct Case {
    const char* cls;
    uint16_t slot;
    Expect expect;
  } cases[] = {{"contextkeyword", 1, kReleases},        {"contextinformation", 1, kReleases},
               {"resultset", 1, kReleases},
               {"transactionserver", 0, kHandleZero},   {"transactionserver", 1, kHandleKept},
               {"errorlogging", 0, kHandleZero},        {"errorlogging", 1, kHandleKept},
               {"sslserviceprovider", 0, kHandleZero},  {"sslserviceprovider", 1, kHandleKept},
               {"sslcallback", 0, kHandleZero},         {"sslcallback", 1, kHandleKept},
               {"timing", 0, kIntervalNull},            {"timing", 1, kHandleKept},
               {"omstorage", 0, kHandleMade},           {"omstorage", 1, kHandleKept},
               {"omstream", 0, kHandleMade},            {"omstream", 1, kHandleKept},
               {"pipeline", 0, kHandleZero},            {"pipeline", 1, kHandleKept}};
  for (const bool native : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(native ? "compiled " : "script ") + c.cls + " " + std::to_string(c.slot));
      const uint16_t id = (uint16_t)ob_type_reference(ctx_, g_, c.cls);
      SysbindNative fn = bound(id)[c.slot];
      ASSERT_NE(fn, nullptr);
      OB_RUNTIME_CLASS* const runtime = ob_get_runtime_class(ctx_, g_, id);
      ASSERT_NE(runtime, nullptr);
      OB_OBJECT* inst = nullptr;
      ASSERT_EQ(ob_instantiate_system_object(ctx_, id, &inst), 1);
      FakeProvider provider{&kFakeInfo};
      // Field 1 holds the provider, or a handle of 77 (timing's running flag).
      const uint32_t field = c.expect == kIntervalNull ? 2 : 1;
      OT_DATA_NODE* item = ob_instance_lv(ctx_, inst, field);
      ASSERT_NE(item, nullptr);
      if (std::string(c.cls) == "omstorage" || std::string(c.cls) == "omstream") {
        // The creation has made a native object already: its destroy event
        // releases it before the handle is set.
        OT_ARGLIST none{nullptr, nullptr, 0};
        EXPECT_NE(item->value, 0u);
        EXPECT_EQ(call_in_frame(ctx_, bound(id)[1], inst, &none, 0), 1);
        item = ob_instance_lv(ctx_, inst, field);
      }
      if (c.expect == kIntervalNull) {
        // The creation has run the script already: interval is null; the
        // event is run again on an interval that is not.
        ASSERT_EQ(item->flags & OT_FLAG_NULL, OT_FLAG_NULL) << "the creation left interval at 0.0";
        item->flags = static_cast<uint16_t>(item->flags & ~OT_FLAG_NULL);
      } else {
        OT_DATA_NODE* handle = ob_instance_lv(ctx_, inst, 1);
        *handle = OT_DATA_NODE{c.expect == kReleases ? word_of(&provider) : 77u,
                               static_cast<uint16_t>(handle->flags & ~OT_FLAG_NULL), handle->type};
      }
      OT_ARGLIST list{nullptr, nullptr, 0};
      ctx_->rt_error_id = 0;
      if (native) {
        EXPECT_EQ(call_in_frame(ctx_, fn, inst, &list, 0), 1);
      } else {
        OT_DATA_NODE answer{};
        EXPECT_EQ(ob_invoke_runtime_class(runtime, ctx_, inst, c.slot, 0, nullptr, &answer), OB_S_OK);
      }
      // The context is packed: its words are read into locals to be compared.
      const int32_t error = ctx_->rt_error_id;
      EXPECT_EQ(error, 0);
      item = ob_instance_lv(ctx_, inst, field);
      switch (c.expect) {
        case kReleases:
          EXPECT_EQ(provider.releases, 1);
          break;
        case kHandleZero:
        case kHandleKept:
          EXPECT_EQ(item->value, c.expect == kHandleZero ? 0u : 77u);
          EXPECT_EQ(item->flags & OT_FLAG_NULL, 0);
          break;
        case kHandleMade: {
          EXPECT_NE(item->value, 0u);
          EXPECT_EQ(call_in_frame(ctx_, bound(id)[1], inst, &list, 0), 1);
          const uint32_t released = ob_instance_lv(ctx_, inst, field)->value;
          EXPECT_EQ(released, 0u);
          break;
        }
        case kIntervalNull:
          EXPECT_EQ(item->flags & OT_FLAG_NULL, OT_FLAG_NULL);
          break;
      }
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      if (native) {
        EXPECT_EQ(call_in_frame(ctx_, fn, nullptr, &list, 0), 0);
        const int32_t null_error = ctx_->rt_error_id;
        EXPECT_EQ(null_error, RT_ERR_NULL_OBJECT);
      }
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      if (c.expect != kIntervalNull) ob_instance_lv(ctx_, inst, 1)->value = 0;
      ob_destroy_obinst(ctx_, inst);
    }
  }
}

// An engine object's destroy event asks the engine to release its record
// only when its handle holds one: an object the engine never made is
// destroyed without a call.
TEST_F(SystemObjects, AnEngineObjectIsReleasedOnlyWhenTheEngineMadeIt) {
  const uint16_t id = (uint16_t)ob_type_reference(ctx_, g_, "rzobject");
  SysbindNative fn = bound(id)[1];
  ASSERT_NE(fn, nullptr);
  OB_RUNTIME_CLASS* const runtime = ob_get_runtime_class(ctx_, g_, id);
  ASSERT_NE(runtime, nullptr);
  // The stand-in's count of the calls of its exports.
  const auto releases = [] {
    uint32_t args = 0, depth = 0;
    OB_GROUP* group = nullptr;
    auto seen = enginetest::engine_export<int (*)(uint32_t*, uint32_t*, OB_GROUP**)>("engine_seen");
    return seen ? seen(&args, &depth, &group) : -1;
  };
  enum Handle { kAsCreated, kNull, kMade };
  for (const bool native : {true, false}) {
    for (const Handle h : {kAsCreated, kNull, kMade}) {
      SCOPED_TRACE(std::string(native ? "compiled" : "script") + " " + std::to_string(h));
      OB_OBJECT* inst = nullptr;
      ASSERT_EQ(ob_instantiate_system_object(ctx_, id, &inst), 1);
      OT_DATA_NODE* handle = ob_instance_lv(ctx_, inst, 1);
      ASSERT_NE(handle, nullptr);
      const OT_DATA_NODE empty = *handle;
      EXPECT_EQ(empty.value, 0u) << "a new object's handle is 0";
      if (h == kNull) handle->flags = static_cast<uint16_t>(empty.flags | OT_FLAG_NULL);
      if (h == kMade) *handle = OT_DATA_NODE{77u, static_cast<uint16_t>(empty.flags & ~OT_FLAG_NULL), empty.type};
      const bool made = h == kMade;
      const int released = releases();
      OT_ARGLIST list{nullptr, nullptr, 0};
      ctx_->rt_error_id = 0;
      ctx_->stop = 0;
      if (native) {
        call_in_frame(ctx_, fn, inst, &list, 0);
      } else {
        OT_DATA_NODE answer{};
        ob_invoke_runtime_class(runtime, ctx_, inst, 1, 0, nullptr, &answer);
      }
      const int32_t error = ctx_->rt_error_id;
      EXPECT_EQ(error, 0);
      EXPECT_EQ(releases(), released + (made ? 1 : 0));
      *ob_instance_lv(ctx_, inst, 1) = empty;
      destroy(inst);
    }
  }
}

// The distributed-object and development classes' compiled events and the
// scripts the group carries for them, alike: the ORB (as its descendant
// ostrelorb), the connection and the transport make their native object in
// their create event and keep it in the handle, their destroy event lets it
// go and clears the handle (a second destroy finds nothing), and the
// connection classes do nothing in run mode 1; the reflection object's and
// the profiling object's and the trace file's destroy events detach the
// native peer in field 0 (profiling's second call does), the trace tree's,
// which has no model to let go, leaves it. A CORBA object and a plain ORB are refused by their
// create events; without a current object each compiled event raises 20502
// and stops.
TEST_F(SystemObjects, TheDistributedAndDevelopmentObjectsLetGoOfTheirNativeObjects) {
  rt_vm_state(ctx_)->error_no_box = 1;
  for (const auto& [cls, error] : kRefusedByCreate) {
    SCOPED_TRACE(cls);
    OB_OBJECT* inst = nullptr;
    ErrorsRaised raised(ctx_);
    ob_instantiate_system_object(ctx_, (uint16_t)ob_type_reference(ctx_, g_, cls.c_str()), &inst);
    EXPECT_EQ(inst, nullptr);
    EXPECT_EQ(raised.first(), error);
    clear_error();
  }
  struct Case {
    const char* cls;
    const char* owner;  // the class whose run binds the events
    bool made;          // the create event makes a native object in field 1
    bool cleared;       // else: the destroy event clears field 0
    uint16_t releases;  // the slot that lets go of the peer's model or file, or 0
    uint16_t none;      // what it answers without a peer
  } cases[] = {{"ostrelorb", "orb", true, true, 0, 0},
               {"connection", "connection", true, true, 0, 0},
               {"transport", "transport", true, true, 0, 0},
               {"classdefinitionobject", "classdefinitionobject", false, true, 0, 0},
               {"classdefinition", "classdefinitionobject", false, true, 0, 0},
               {"variablecardinalitydefinition", "classdefinitionobject", false, true, 0, 0},
               {"profiling", "profiling", false, true, 27, KV_SYSVAL_ERRORRETURN_MODELNOTEXISTSERROR},
               {"tracetree", "tracetree", false, true, 26, KV_SYSVAL_ERRORRETURN_MODELNOTEXISTSERROR},
               {"tracefile", "tracefile", false, true, 25, KV_SYSVAL_ERRORRETURN_FILENOTOPENERROR}};
  const int mode = ob_get_mode(ctx_);
  for (const bool native : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(native ? "compiled " : "script ") + c.cls);
      const uint16_t id = (uint16_t)ob_type_reference(ctx_, g_, c.cls);
      std::map<uint16_t, SysbindNative> fns = bound((uint16_t)ob_type_reference(ctx_, g_, c.owner));
      ASSERT_NE(fns[1], nullptr);
      OB_RUNTIME_CLASS* const runtime = ob_get_runtime_class(ctx_, g_, id);
      ASSERT_NE(runtime, nullptr);
      ctx_->rt_error_id = 0;
      OB_OBJECT* inst = nullptr;
      ASSERT_EQ(ob_instantiate_system_object(ctx_, id, &inst), 1);
      ASSERT_NE(inst, nullptr);
      OT_ARGLIST list{nullptr, nullptr, 0};
      auto run = [&](uint16_t slot) { return run_event(native, fns[slot], runtime, inst, slot); };
      const uint32_t field = c.made ? 1 : 0;
      auto value = [&] { return ob_instance_lv(ctx_, inst, field)->value; };
      if (c.made) {
        EXPECT_NE(value(), 0u) << "the creation made the native object";
        EXPECT_EQ(run(1), 1);
        EXPECT_EQ(value(), 0u);
        EXPECT_EQ(run(1), 1);
        EXPECT_EQ(run(0), 1);
        EXPECT_NE(value(), 0u);
        if (c.owner != std::string("orb")) {
          EXPECT_EQ(run(1), 1);
          ob_set_mode(ctx_, 1);
          EXPECT_EQ(run(0), 1);
          EXPECT_EQ(value(), 0u) << "run mode 1 makes nothing";
          ob_set_mode(ctx_, mode);
          EXPECT_EQ(run(0), 1);
          ob_set_mode(ctx_, 1);
          EXPECT_EQ(run(1), 1);
          EXPECT_EQ(value(), 0u) << "an object made before run mode 1 is let go in it";
          ob_set_mode(ctx_, mode);
          EXPECT_EQ(run(0), 1);
        }
      } else {
        OT_DATA_NODE* peer = ob_instance_lv(ctx_, inst, 0);
        auto hold = [&](uint32_t held) {
          *peer = OT_DATA_NODE{held, static_cast<uint16_t>(peer->flags & ~OT_FLAG_NULL), peer->type};
        };
        // What the compiled handler that lets go of the model or file answers.
        auto answered = [&](uint32_t held) {
          hold(held);
          EXPECT_EQ(run(c.releases), 1);
          uint16_t group = 0;
          const OT_STACK_NODE* result = ot_get_return_value(ctx_, &group);
          EXPECT_NE(result, nullptr);
          if (!result) return 0u;
          EXPECT_EQ(result->item.type, KV_SYSENUM_ERRORRETURN);
          return result->item.value & 0xFFFF;
        };
        // The profiling model, the trace tree, the trace file's reader and
        // the reflection definitions are real native objects: no made-up peer
        // stands for one (their own tests bind real ones).
        const bool real_peer = c.owner == std::string("profiling") || c.owner == std::string("tracefile") ||
                               c.owner == std::string("tracetree") || c.owner == std::string("classdefinitionobject");
        if (c.releases && native) {
          EXPECT_EQ(answered(0), c.none) << "no peer is attached";
          if (!real_peer) {
            EXPECT_EQ(answered(77), KV_SYSVAL_ERRORRETURN_SUCCESS) << "a peer is attached";
          }
        }
        const uint32_t held = real_peer ? 0u : 77u;
        hold(held);
        EXPECT_EQ(run(1), 1);
        EXPECT_EQ(value(), c.cleared ? 0u : held);
        ob_instance_lv(ctx_, inst, 0)->value = 0;
      }
      EXPECT_EQ(+ctx_->rt_error_id, 0);
      if (native) {
        EXPECT_EQ(call_in_frame(ctx_, fns[c.made ? 0 : 1], nullptr, &list, 0), 0);
        EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_NULL_OBJECT);
      }
      clear_error();
      ob_destroy_obinst(ctx_, inst);
    }
  }
}

// Descendants assembled over the system classes see what the events hand
// their own routines, which the compiled events and their scripts alike
// call on the object's own class: a connection's and a transport's create
// event hands createobject, the OLE object's create_object, the object's
// class name (the descendant's own), profiling's destroy event calls
// deletemodel after a destroymodel that succeeds, not after one that fails,
// the trace tree's its hidden delete after destroymodel,
// and a storage's create event whose stgcreate fails fails and leaves the
// anchor as it was.
TEST_F(SystemObjects, TheEventsHandTheDescendantsRoutinesTheClassNameAndStopAfterAFailure) {
  ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  rt_vm_state(ctx_)->error_no_box = 1;
  auto named = [](const std::string& cls, const std::string& base, const std::string& routine = "createobject") {
    return "class " + cls + " : " + base + "\n  field string is_name\n" + "  function void " + routine +
           "(readonly string classname)\n    push_this\n    push_const_ref member " + cls +
           ".is_name\n    dot_lv 1\n    push_local_var_any classname\n    assign_string 2\n" +
           "    return 0, 0\n  end\nendclass\n";
  };
  const std::string deleting =
      "class u_prof : profiling\n  field integer ii_deleted\n  function errorreturn deletemodel()\n"
      "    push_this\n    push_const_ref member u_prof.ii_deleted\n    dot_lv 1\n    push_const_int 1\n"
      "    assign_int 2\n    return 0, 0\n  end\nendclass\n";
  const std::string deleting_tree =
      "class u_tree : tracetree\n  field integer ii_deleted\n  function errorreturn __deletemodel()\n"
      "    push_this\n    push_const_ref member u_tree.ii_deleted\n    dot_lv 1\n    push_const_int 1\n"
      "    assign_int 2\n    return 0, 0\n  end\nendclass\n";
  const std::string failing =
      "class u_prof_failing : u_prof\n  function errorreturn destroymodel()\n    push_const_double 1.0\n"
      "    push_const_double 0.0\n    div_double\n    return 0, 0\n  end\nendclass\n";
  // Its stgcreate answers 4242, or fails while ii_fail is not 0.
  const std::string storage =
      "class u_stg_failing : omstorage\n  field integer ii_fail\n  function long stgcreate()\n    push_this\n"
      "    push_const_ref member u_stg_failing.ii_fail\n    dot 0\n    push_const_int 0\n    eq_int\n"
      "    jumptrue pass\n    push_const_double 1.0\n    push_const_double 0.0\n    div_double\n  pass:\n"
      "    push_const_long 4242\n    return 1, 0\n  end\nendclass\n";
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + dir_ + "/peers.kvl\" \"u_peers.udo\"\n" + named("u_conn", "connection") +
                                         named("u_listener", "transport") + named("u_ole", "omobject", "create_object") +
                                         deleting + deleting_tree + failing + storage,
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  // What the events do: hand the class name to a create routine, store the
  // answer of stgcreate, or call deletemodel after destroymodel.
  enum class Kind { kNamedCreate, kStorage, kProfiling };
  const struct {
    const char* cls;
    const char* base;  // the system class whose run binds the events
    uint32_t own;      // the descendant's own field: after proxyname and a handle or client object, proxyname, or the native peer
    Kind kind;
  } cases[] = {{"u_conn", "connection", 2, Kind::kNamedCreate},
               {"u_listener", "transport", 2, Kind::kNamedCreate},
               {"u_ole", "omobject", 2, Kind::kNamedCreate},
               {"u_prof", "profiling", 1, Kind::kProfiling},
               {"u_prof_failing", "profiling", 1, Kind::kProfiling},
               {"u_tree", "tracetree", 1, Kind::kProfiling},
               {"u_stg_failing", "omstorage", 2, Kind::kStorage}};
  for (const bool native : {true, false}) {
    for (const auto& [cls, base, own, kind] : cases) {
      SCOPED_TRACE(std::string(native ? "compiled " : "script ") + cls);
      const uint16_t id = a.classes.at(cls);
      OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, id));
      ASSERT_NE(inst, nullptr);
      std::map<uint16_t, SysbindNative> fns = bound((uint16_t)ob_type_reference(ctx_, g_, base));
      OB_RUNTIME_CLASS* const runtime = ob_get_runtime_class(ctx_, a.group, id);
      ASSERT_NE(runtime, nullptr);
      auto run = [&](uint16_t slot) { return run_event(native, fns[slot], runtime, inst, slot); };
      ctx_->rt_error_id = 0;
      switch (kind) {
        case Kind::kNamedCreate: {
          auto name = [&] {
            const OT_DATA_NODE* item = ob_instance_lv(ctx_, inst, own);
            if ((item->flags & OT_FLAG_NULL) || !item->value) return std::string("(none)");
            return std::string(reinterpret_cast<const char*>(static_cast<uintptr_t>(item->value)));
          };
          // The creation ran the script, which handed the name already.
          EXPECT_EQ(name(), cls);
          // The field takes over another name.
          const OT_DATA_NODE other{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ob_dup_string(ctx_, "other"))),
                                   OB_FLD_FLAGS_STRING, OT_STRING};
          ASSERT_EQ(ob_set_field(ctx_, inst, own, &other), 0);
          EXPECT_EQ(run(1), 1);
          EXPECT_EQ(name(), "other");
          EXPECT_EQ(run(0), 1);
          EXPECT_EQ(name(), cls);
          EXPECT_EQ(+ctx_->rt_error_id, 0);
          break;
        }
        case Kind::kStorage: {
          EXPECT_EQ(ob_get_long_field(ctx_, inst, 1), 4242) << "the creation stored the answer";
          ASSERT_EQ(ob_set_long_field(ctx_, inst, 1, 77), 0);
          ob_set_int_field(ctx_, inst, own, 1);
          EXPECT_EQ(run(0), 0);
          EXPECT_NE(+ctx_->rt_error_id, 0) << "the routine's error";
          clear_error();
          const OT_DATA_NODE* anchor = ob_instance_lv(ctx_, inst, 1);
          EXPECT_EQ(anchor->value, 77u);
          EXPECT_EQ(anchor->flags & OT_FLAG_NULL, 0);
          ob_set_int_field(ctx_, inst, own, 0);
          EXPECT_EQ(run(0), 1);
          EXPECT_EQ(ob_get_long_field(ctx_, inst, 1), 4242);
          ob_set_long_field(ctx_, inst, 1, 0);
          break;
        }
        case Kind::kProfiling: {
          const bool fails = std::string(cls) == "u_prof_failing";
          EXPECT_EQ(run(1), fails ? 0 : 1);
          EXPECT_EQ(ob_get_int_field(ctx_, inst, own), fails ? 0 : 1);
          ob_set_int_field(ctx_, inst, own, 0);
          break;
        }
      }
      destroy(inst);
    }
  }
}

// The events that store, hand over or test a field, or call one routine,
// reach a descendant's own routine, compiled and as scripts, to the same
// end: the create events of the transaction server, the OLE storage and
// stream and the pipeline store the answer of the descendant's routine in
// the handle or anchor (a null answer as null), timing's hands the
// descendant's initinterval the interval by reference, which the routine
// sets; the internet service's destroy event, an engine object's (its
// handle set), the data store's create and destroy events and the destroy
// events of the OLE object, storage and stream and the pipeline call the
// descendant's routine. Each routine marks its call in the descendant's own
// field, the last one. In run mode 3 the scripts' calls on the object stop
// at once, and the compiled events' likewise: nothing is called, stored or
// raised, and the event fails.
TEST_F(SystemObjects, TheFieldAndReleaseEventsReachTheDescendantsOwnRoutines) {
  ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  rt_vm_state(ctx_)->error_no_box = 1;
  enum Effect { kHandle, kNullHandle, kInterval, kCalled };
  const struct {
    const char* cls;
    const char* base;
    uint16_t slot;
    const char* routine;  // its head, and its answer after the mark
    Effect effect;
    const char* also = "";  // another routine the class needs to be made
  } cases[] = {
      {"u_txn", "transactionserver", 0, "function unsignedlong txnserver_create_object()\n    push_const_ulong 4242\n",
       kHandle},
      {"u_timing", "timing", 0,
       "function integer initinterval(ref double interval)\n    push_local_argref_rp interval\n"
       "    push_const_double 2.5\n    assign_double 1\n    push_const_int 0\n",
       kInterval},
      {"u_inet", "inet", 1, "function void __destroy_object()\n", kCalled},
      {"u_rz", "rzobject", 1, "function void __destroy_object()\n", kCalled},
      {"u_ds_create", "datastore", 0, "function integer datastorecreate()\n    push_const_int 1\n", kCalled},
      {"u_ds_destroy", "datastore", 1, "function integer datastoredestroy()\n    push_const_int 1\n", kCalled},
      {"u_ole_destroy", "omobject", 1, "function void __destroy_object()\n", kCalled,
       "  function void create_object(readonly string classname)\n    return 0, 0\n  end\n"},
      {"u_stg", "omstorage", 0, "function long stgcreate()\n    push_const_long 4242\n", kHandle},
      {"u_stg_null", "omstorage", 0, "function long stgcreate()\n    push_null 2\n", kNullHandle},
      {"u_stg_destroy", "omstorage", 1, "function integer stgdestroy()\n    push_const_int 1\n", kCalled},
      {"u_stm", "omstream", 0, "function long stmcreate()\n    push_const_long 4242\n", kHandle},
      {"u_stm_destroy", "omstream", 1, "function integer stmdestroy()\n    push_const_int 1\n", kCalled},
      {"u_pipe", "pipeline", 0, "function long pipecreate()\n    push_const_long 4242\n", kHandle},
      {"u_pipe_destroy", "pipeline", 1, "function integer pipedestroy()\n    push_const_int 1\n", kCalled},
  };
  std::string text = "group \"" + dir_ + "/own.kvl\" \"u_own.udo\"\n";
  for (const auto& c : cases) {
    const std::string head = c.routine;
    const size_t cut = head.find('\n') + 1;
    const bool answers = cut < head.size();
    text += std::string("class ") + c.cls + " : " + c.base + "\n  field integer ii_called\n  " + head.substr(0, cut) +
            "    push_this\n    push_const_ref member " + c.cls + ".ii_called\n    dot_lv 1\n    push_const_int 1\n" +
            "    assign_int 2\n" + head.substr(cut) + (answers ? "    return 1, 0\n" : "    return 0, 0\n") +
            "  end\n" + c.also + "endclass\n";
  }
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_, text, &error);
  ASSERT_TRUE(a.ok) << error;
  for (const bool native : {true, false}) {
    for (const bool stopped : {false, true}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(native ? "compiled " : "script ") + c.cls + (stopped ? " in run mode 3" : ""));
        const uint16_t id = a.classes.at(c.cls);
        OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, id));
        ASSERT_NE(inst, nullptr);
        SysbindNative fn = bound((uint16_t)ob_type_reference(ctx_, g_, c.base))[c.slot];
        ASSERT_NE(fn, nullptr);
        OB_RUNTIME_CLASS* const runtime = ob_get_runtime_class(ctx_, a.group, id);
        ASSERT_NE(runtime, nullptr);
        const uint32_t own = ob_get_no_fields(ctx_, inst) - 1;
        // What the creation did is undone: the mark, the handle (an engine
        // object's is set, as made), the interval.
        ob_set_int_field(ctx_, inst, own, 0);
        const bool made = std::string(c.base) == "rzobject";
        const bool stores = c.effect == kHandle || c.effect == kNullHandle;
        OT_DATA_NODE* handle = stores || made ? ob_instance_lv(ctx_, inst, 1) : nullptr;
        if (handle)
          *handle = OT_DATA_NODE{made ? 77u : 0u, static_cast<uint16_t>(handle->flags & ~OT_FLAG_NULL), handle->type};
        OT_DATA_NODE* interval = c.effect == kInterval ? ob_instance_lv(ctx_, inst, 2) : nullptr;
        if (interval) interval->flags = static_cast<uint16_t>(interval->flags | OT_FLAG_NULL);
        clear_error();
        const int32_t mode = ctx_->run_mode;
        if (stopped) ctx_->run_mode = OB_MODE_GROUPKIND1;
        EXPECT_EQ(run_event(native, fn, runtime, inst, c.slot), stopped ? 0 : 1);
        ctx_->run_mode = mode;
        const int32_t raised = ctx_->rt_error_id;
        EXPECT_EQ(raised, 0);
        EXPECT_EQ(ob_get_int_field(ctx_, inst, own), stopped ? 0 : 1) << "whether the descendant's routine ran";
        if (stores) {
          const OT_DATA_NODE* stored = ob_instance_lv(ctx_, inst, 1);
          const bool null_stored = c.effect == kNullHandle && !stopped;
          EXPECT_EQ(stored->flags & OT_FLAG_NULL, null_stored ? OT_FLAG_NULL : 0) << "whether null was stored";
          if (!null_stored) {
            EXPECT_EQ(stored->value, c.effect == kHandle && !stopped ? 4242u : 0u);
          }
        }
        if (interval) {
          EXPECT_EQ(ob_instance_lv(ctx_, inst, 2)->flags & OT_FLAG_NULL, stopped ? OT_FLAG_NULL : 0)
              << "whether the routine set interval";
        }
        // Nothing is left for the native release.
        if (handle) ob_instance_lv(ctx_, inst, 1)->value = 0;
        destroy(inst);
      }
    }
  }
}

// A destroy event whose call fails: with tracing of category 31 on, the
// compiled event of inet writes the failure's code (the invoke's answer, in
// lower-case hexadecimal) into the session's trace, made the current one,
// and answers 0; with it off, it writes nothing and answers 0 as well. The
// failing routine is a descendant's own __destroy_object, which the event
// calls on the object's own class.
TEST_F(SystemObjects, AFailingDestroyOfAnInternetServiceIsTracedWithItsCode) {
  ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  rt_vm_state(ctx_)->error_no_box = 1;
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + dir_ + "/inet.kvl\" \"u_inet.udo\"\nclass u_inet : inet\n"
                                     "  function void __destroy_object()\n    push_const_double 1.0\n"
                                     "    push_const_double 0.0\n    div_double\n    return 0, 0\n  end\nendclass\n",
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  OB_OBJECT* inst = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at("u_inet")));
  ASSERT_NE(inst, nullptr);
  OT_DATA_NODE result{};
  const int32_t code = ob_invoke_static(inst, nullptr, 21, 0, nullptr, &result);
  ASSERT_LT(code, 0);
  char hex[16];
  snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
  SysbindNative event = bound((uint16_t)ob_type_reference(ctx_, g_, "inet"))[1];
  ASSERT_NE(event, nullptr);
  SH_DBG_CONTEXT* const trace = ctx_->trace;
  ASSERT_NE(trace, nullptr);
  const std::string path = dir_ + "/inet.dbg";
  ASSERT_EQ(sh_dbg_outfile(trace, path.c_str()), 1);
  sh_dbg_set(trace, 31);
  auto text = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string line = std::string("*** WE HAVE A PROBLEM HERE. Error = ") + hex + " ***";
  // Another trace is the current one when the event runs: the line goes to
  // the session's own.
  SH_DBG_CONTEXT* const other = sh_dbg_init(ob_pool(ctx_));
  ASSERT_NE(other, nullptr);
  for (const bool traced : {true, false}) {
    SCOPED_TRACE(traced ? "traced" : "not traced");
    if (traced) sh_dbg_on(trace);
    else sh_dbg_off(trace);
    const size_t before = text().size();
    sh_dbg_set_this(other);
    OT_ARGLIST list{nullptr, nullptr, 0};
    ctx_->stop = 0;
    EXPECT_EQ(call_in_frame(ctx_, event, inst, &list, 0), 0);
    const std::string written = text().substr(before);
    EXPECT_EQ(written.find(line) != std::string::npos, traced) << written;
    clear_error();
  }
  sh_dbg_set_this(trace);
  sh_dbg_term(other);
  sh_dbg_off(trace);
  sh_dbg_del(trace, 31);
  destroy(inst);
}

// A child's row focus indicator goes to the engine through the child's
// window, bound at the six slots of its overloads: the indicator's value
// (a picture control's whole bitmap handle, 0 without a picture) and the offsets in pixels,
// y high and x low, or none; a null argument or object answers null and
// sends nothing.
TEST_F(SystemObjects, TheRowFocusIndicatorGoesToTheEngineWithItsOffsets) {
  // The binding finds the file on the path and loads it by file name, which
  // answers the stand-in loaded by its path; a binding an earlier test left
  // goes first.
  FN_RZUnbindEngine();
  setenv("KVPATH", SYSBIND_ENGINE_DIR, 1);
  kvplat_reset_settings();
  ScopedLibrary standin(SYSBIND_ENGINE_DIR "/kvrze70j.dll");
  ASSERT_NE(standin.module(), nullptr);
  FN_RZBindEngine();
  HMODULE engine = GetModuleHandleA("kvrze70j.dll");
  ASSERT_EQ(engine, standin.module());
  auto sent = reinterpret_cast<int (*)(uint32_t*, uint32_t*, uint32_t*)>(
      reinterpret_cast<void*>(GetProcAddress(engine, "engine_sent")));
  auto behave = reinterpret_cast<void (*)(int32_t, int32_t, SysbindNative)>(
      reinterpret_cast<void*>(GetProcAddress(engine, "engine_behave")));
  ASSERT_TRUE(sent && behave);
  const uint16_t child_class = (uint16_t)KV_SYSCLASS_ROWSCRIBERCHILD;
  std::map<uint16_t, SysbindNative> fns = bound(child_class);
  OB_OBJECT *child = nullptr, *windowless = nullptr, *picture = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, child_class, &child), 1);
  ASSERT_EQ(ob_instantiate_system_object(ctx_, child_class, &windowless), 1);
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_PICTURE, &picture), 1);
  // The child's window: a live one, as getchild stores.
  HWND child_window = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(child_window, nullptr);
  const OT_DATA_NODE handle{(uint32_t)(uintptr_t)child_window, 0x0900, OT_LONG};
  ASSERT_GE(ob_set_field(ctx_, child, 0, &handle), 0);
  const uint16_t rowfocusind = (uint16_t)ob_type_reference(ctx_, g_, "rowfocusind");
  auto code = [&](uint16_t v) { return OT_DATA_NODE{v, 0x0502, rowfocusind}; };
  auto integer = [](int16_t v) { return OT_DATA_NODE{(uint16_t)v, OB_FLD_FLAGS_INT, OT_INTEGER}; };
  const OT_DATA_NODE null_integer{0, (uint16_t)(OB_FLD_FLAGS_INT | OT_FLAG_NULL), OT_INTEGER};
  const OT_DATA_NODE null_code{0, (uint16_t)(0x0502 | OT_FLAG_NULL), rowfocusind};
  const OT_DATA_NODE picture_arg{(uint32_t)(uintptr_t)picture, OT_OWN_HEAP_FLAGS, (uint16_t)KV_SYSCLASS_PICTURE};
  // A picture control with its picture loaded: its record's first run-time
  // word holds the image.
  rt_.pool = pool_;
  OB_OBJECT* loaded = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)KV_SYSCLASS_PICTURE, &loaded), 1);
  HWND picture_window = CreateWindowExA(0, "static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(picture_window, nullptr);
  OS_IMAGE image{};
  image.bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  ASSERT_NE(image.bitmap, nullptr);
  const uint32_t bitmap = (uint32_t)(uintptr_t)image.bitmap;
  ASSERT_NE(bitmap & 0xFFFF0000u, 0u) << "a handle wider than 16 bits";
  void* picture_slot = &image;
  FN_CTLDATA picture_rec{};
  picture_rec.class_id = KV_SYSCLASS_PICTURE;
  picture_rec.object = loaded;
  picture_rec.window = picture_window;
  picture_rec.runtime_data = &picture_slot;
  FN_CtlActivate(ctx_, &picture_rec, nullptr);
  const OT_DATA_NODE loaded_arg{(uint32_t)(uintptr_t)loaded, OT_OWN_HEAP_FLAGS, (uint16_t)KV_SYSCLASS_PICTURE};
  const uint32_t x = (uint16_t)FN_ConvertUnits(10, FN_UNITS_TO_PIXELS_X);
  const uint32_t y = (uint32_t)FN_ConvertUnits(20, FN_UNITS_TO_PIXELS_Y) << 16;
  const struct {
    const char* what;
    uint16_t slot;
    OB_OBJECT* self;
    std::vector<OT_DATA_NODE> args;
    int32_t engine_answer;
    int16_t result;
    bool null, sends;
    uint32_t wparam, lparam;
  } cases[] = {
      {"hand, no offsets", 152, child, {code(2)}, 1, 1, false, true, 2, 0xFFFFFFFFu},
      {"focus rectangle and x", 153, child, {code(1), integer(10)}, 1, 1, false, true, 1, x},
      {"off, x and y", 154, child, {code(0), integer(10), integer(20)}, 1, 1, false, true, 0, y | x},
      {"a picture without its picture", 155, child, {picture_arg}, 1, 1, false, true, 0, 0xFFFFFFFFu},
      {"a picture and x and y", 157, child, {picture_arg, integer(10), integer(20)}, 1, 1, false, true, 0, y | x},
      {"a loaded picture", 155, child, {loaded_arg}, 1, 1, false, true, bitmap, 0xFFFFFFFFu},
      {"a loaded picture and x", 156, child, {loaded_arg, integer(10)}, 1, 1, false, true, bitmap, x},
      {"the engine refuses", 152, child, {code(2)}, -5, -1, false, true, 2, 0xFFFFFFFFu},
      {"a child without window", 152, windowless, {code(2)}, 1, -1, false, false, 0, 0},
      {"a null indicator", 152, child, {null_code}, 1, -1, true, false, 0, 0},
      {"a null y", 154, child, {code(1), integer(10), null_integer}, 1, -1, true, false, 0, 0},
      {"no object", 152, nullptr, {code(2)}, 1, -1, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(fns[c.slot], nullptr);
    behave(c.engine_answer, 0, nullptr);
    uint32_t message = 0, wparam = 0, lparam = 0;
    const int before = sent(&message, &wparam, &lparam);
    const OT_DATA_NODE r = call(fns[c.slot], c.self, c.args);
    EXPECT_EQ(r.type, OT_INTEGER);
    EXPECT_EQ((r.flags & OT_FLAG_NULL) != 0, c.null);
    EXPECT_EQ((int16_t)r.value, c.result);
    ASSERT_EQ(sent(&message, &wparam, &lparam), before + (c.sends ? 1 : 0));
    if (!c.sends) continue;
    EXPECT_EQ(message, 1345u);
    EXPECT_EQ(wparam, c.wparam);
    EXPECT_EQ(lparam, c.lparam);
  }
  behave(1, 0, nullptr);
  for (OB_OBJECT* o : {child, windowless, picture}) ob_destroy_obinst(ctx_, o);
  ASSERT_EQ(shlist_get_first(rt_.active_objects), &picture_rec);
  shlist_remove(rt_.active_objects);
  // The record's reference was the loaded picture's last.
  ob_clear_instance_ref(ctx_, (uint32_t*)&picture_rec.object);
  shlist_delete(rt_.active_objects);
  rt_.active_objects = nullptr;
  DestroyWindow(picture_window);
  DestroyWindow(child_window);
  DeleteObject(image.bitmap);
  FN_RZUnbindEngine();
  unsetenv("KVPATH");
  kvplat_reset_settings();
}

// The plug-in host's keyword routine on an object of its class as the
// carried group makes it, as the compiled body and as the script the group
// carries, with the same outcome: every name of its table that matches
// (ignoring case) contributes its value, in table order, from the caller's
// first element on; without a match the ancestor's routine answers (here
// from the process environment). A value without text is stored as null, a
// caller's variable holding no array gets one; when the ancestor's call
// fails (its host raises an error), both forms fail with the invoke's error
// and leave the caller's array as it was; the compiled body also writes the
// failure's code to the trace (category 31), which the script has no
// instruction for.
TEST(CarriedSystemGroup, ThePluginKeywordsComeFromTheObjectsTableBeforeTheAncestors) {
  obtest::RuntimeGroupSession session(SYSBIND_RUNTIME);
  ASSERT_TRUE(session.opened());
  obThis* ctx = session.ctx();
  rt_vm_state(ctx)->error_no_box = 1;
  // The ancestor's prototype names the runtime library: this program's
  // copy of the runtime answers for it, on this session.
  ASSERT_EQ(ot_add_loaded_dll(ctx, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  const OB_CLASS_HNDL cls = ob_find_class_by_qualified_name(ctx, SYSBIND_RUNTIME, "plugincontextkeyword.udo");
  ASSERT_NE(OB_HNDL_CLASS(cls), OB_NO_CLASS);
  ASSERT_EQ(setenv("KV_PLUGIN_KEYWORD", "from the environment", 1), 0);
  unsetenv("KV_PLUGIN_ABSENT");
  using Texts = std::vector<const char*>;  // a null element: a null string
  static const char kNoText[] = "";          // an element that is not null but has no text
  auto texts = [&](const Texts& values) {
    OB_NARRAY* array = ot_array_create_unbounded(ctx, OB_HNDL(OB_NO_GROUP, OT_STRING), 0);
    for (uint32_t i = 0; i < values.size(); ++i) {
      if (values[i] == kNoText) {
        *ot_array_index(ctx, array, i) = OT_DATA_NODE{0, OT_OWN_HEAP_FLAGS, OT_STRING};
        continue;
      }
      char* copy = values[i] ? ob_dup_string(ctx, values[i]) : nullptr;
      OT_DATA_NODE source{word_of(copy), static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | (copy ? 0 : OT_FLAG_NULL)),
                          OT_STRING};
      EXPECT_TRUE(ot_assign_lvalue_any(ctx, ot_array_index(ctx, array, i), &source, OT_STRING));
    }
    return array;
  };
  const Texts table{"Path", "TEMP", "path"};
  struct Case {
    const char* what;
    const char* name;  // null: a null name
    Texts names, values, before;
    int16_t answer;
    Texts after;
    bool no_array = false;        // the caller's variable holds no array (before is not used)
    bool ancestor_fails = false;  // the object's host raises an error when asked
  } cases[] = {
      {"two matches", "PATH", table, {"a", "b", "c"}, {}, 1, {"a", "c"}},
      {"the caller's later elements stay", "path", table, {"a", "b", "c"}, {"1", "2", "3", "4", "5"}, 1,
       {"a", "c", "3", "4", "5"}},
      {"a value past the end is null", "temp", table, {"a"}, {"old"}, 1, {nullptr}},
      {"no match: the ancestor finds it", "KV_PLUGIN_KEYWORD", table, {"a", "b", "c"}, {"old"}, 1,
       {"from the environment"}},
      {"no match: the ancestor finds nothing", "KV_PLUGIN_ABSENT", table, {"a", "b", "c"}, {"old"}, -1, {}},
      {"an empty table asks the ancestor", "KV_PLUGIN_KEYWORD", {}, {}, {}, 1, {"from the environment"}},
      {"a null name matches nothing", nullptr, {"x"}, {"y"}, {"old"}, -1, {"old"}},
      {"a value without text is null", "temp", table, {"a", kNoText, "c"}, {"old"}, 1, {nullptr}},
      {"the caller's variable gets an array", "PATH", table, {"a", "b", "c"}, {}, 1, {"a", "c"}, true},
      {"no match, no array: the ancestor fills the variable", "KV_PLUGIN_KEYWORD", table, {"a", "b", "c"}, {}, 1,
       {"from the environment"}, true},
      {"the ancestor's call fails", "KV_PLUGIN_KEYWORD", table, {"a", "b", "c"}, {"old"}, 0, {"old"}, false, true},
  };
  // The session's trace, category 31 on.
  SH_DBG_CONTEXT* const trace = ctx->trace;
  ASSERT_NE(trace, nullptr);
  const std::string trace_path = testing::TempDir() + "plugin_keywords.dbg";
  ASSERT_EQ(sh_dbg_outfile(trace, trace_path.c_str()), 1);
  sh_dbg_set(trace, 31);
  sh_dbg_on(trace);
  auto traced = [&] {
    std::ifstream in(trace_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  FakeProvider raising{&kRaisingKeywords};
  // The compiled body called with the object current, or the object's
  // routine invoked, which runs the script in a session without native
  // binding; 1 when it completed, with its result.
  auto call = [&](bool native, OB_OBJECT* inst, OT_DATA_NODE* args, OT_DATA_NODE* result) {
    if (!native) {
      const int32_t code = ob_invoke_runtime_class(ob_get_obinst_runtime_class(inst), ctx, inst, 22, 2, args, result);
      return code == OB_S_OK ? 1 : 0;
    }
    ot_set_arglist(ctx, args, nullptr);
    ob_set_curr_rtinst_and_return(ctx, inst);
    const int32_t answer = pluginck_getcontextkeywords(ctx, 2);
    ob_unset_curr_rtinst_and_return(ctx);
    uint16_t group = 0;
    *result = ot_get_return_value(ctx, &group)->item;
    return answer;
  };
  for (const bool native : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(native ? "compiled body" : "script");
      SCOPED_TRACE(c.what);
      OB_OBJECT* inst = ob_create_obinst(ctx, cls);
      ASSERT_NE(inst, nullptr);
      for (const auto& [field, values] : {std::pair<uint32_t, const Texts*>{3, &c.names}, {4, &c.values}}) {
        OT_DATA_NODE* item = ob_instance_lv(ctx, inst, field);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(ot_assign_lvalue_array(ctx, item, texts(*values), 0));
      }
      OT_DATA_NODE var{word_of(texts(c.before)), static_cast<uint16_t>(OT_FLAG_ARRAY | OT_OWN_HEAP_FLAGS), OT_STRING};
      if (c.no_array) {
        ot_free_out_node(ctx, &var);
        var = OT_DATA_NODE{0, static_cast<uint16_t>(OT_FLAG_ARRAY | OT_OWN_HEAP_FLAGS | OT_FLAG_NULL), OT_STRING};
      }
      OT_REFPAK* pak = ot_build_simple_refpak(ctx, &var, 0xFFFF);
      OT_DATA_NODE args[2] = {{0, OT_FLAG_NULL, OT_STRING},
                              {word_of(pak), static_cast<uint16_t>(var.flags | 0x80), OT_STRING}};
      if (c.name) args[0] = OT_DATA_NODE{word_of(ob_dup_string(ctx, c.name)), OT_OWN_HEAP_FLAGS, OT_STRING};
      if (c.ancestor_fails) hand_over(ctx, inst, 1, &raising);
      const size_t trace_before = traced().size();
      OT_DATA_NODE result{};
      EXPECT_EQ(call(native, inst, args, &result), c.ancestor_fails ? 0 : 1);
      ot_release_refpak(ctx, pak);
      const int32_t error = ctx->rt_error_id;
      const std::string written = traced().substr(trace_before);
      EXPECT_EQ(written.find("*** WE HAVE A PROBLEM HERE. Error = ") != std::string::npos, native && c.ancestor_fails)
          << written;
      if (c.ancestor_fails) {
        EXPECT_EQ(error, RT_ERR_INVOKE_ID);
        hand_over(ctx, inst, 1, nullptr);
        ctx->rt_error_id = 0;
        ctx->stop = 0;
      } else {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(result.type, OT_INTEGER);
        EXPECT_EQ(result.flags & OT_FLAG_NULL, 0);
        EXPECT_EQ((int16_t)result.value, c.answer);
      }
      auto* array = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(var.value));
      ASSERT_NE(array, nullptr);
      ASSERT_EQ(ot_array_num_items(ctx, array), c.after.size());
      for (uint32_t i = 0; i < c.after.size(); ++i) {
        const OT_DATA_NODE* element = ot_array_index(ctx, array, i);
        if (!c.after[i]) {
          EXPECT_TRUE(element->flags & OT_FLAG_NULL) << i;
          continue;
        }
        EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(element->value)), c.after[i]) << i;
      }
      // The object's table is read, never grown.
      for (const auto& [field, values] : {std::pair<uint32_t, const Texts*>{3, &c.names}, {4, &c.values}}) {
        const OT_DATA_NODE* item = ob_instance_lv(ctx, inst, field);
        ASSERT_NE(item, nullptr);
        auto* table = reinterpret_cast<OB_NARRAY*>(static_cast<uintptr_t>(item->value));
        EXPECT_EQ(ot_array_num_items(ctx, table), values->size()) << field;
      }
      ot_free_out_node(ctx, &var);
      ob_destroy_rtinst(ctx, inst);
    }
  }
  sh_dbg_off(trace);
  sh_dbg_del(trace, 31);
}

namespace {

// A host's internet provider answering every operation with one result,
// and a host's service lookup answering only "HostService" with the object
// it holds.
struct FakeInet {
  const KvInternetProviderVtbl* vtbl;
  HRESULT hr = S_OK;
  int calls = 0;
  std::string url;
};
HRESULT STDMETHODCALLTYPE inet_get(KvInternetProvider* p, obThis*, const char* url, OB_OBJECT*) {
  auto* f = reinterpret_cast<FakeInet*>(p);
  ++f->calls;
  f->url = url;
  return f->hr;
}
HRESULT STDMETHODCALLTYPE inet_post(KvInternetProvider* p, obThis* c, const char* url, const void*, uint32_t,
                                    const char*, OB_OBJECT* r) {
  return inet_get(p, c, url, r);
}
HRESULT STDMETHODCALLTYPE inet_link(KvInternetProvider* p, obThis* c, const char* url) {
  return inet_get(p, c, url, nullptr);
}
const KvInternetProviderVtbl kFakeInet{nullptr, nullptr, nullptr, inet_get, inet_post, inet_link};

struct FakeLookup {
  const KvServiceProviderVtbl* vtbl;
  ULONG count = 0;
  OB_OBJECT* answer = nullptr;
};
ULONG STDMETHODCALLTYPE lookup_add(KvServiceProvider* p) { return ++reinterpret_cast<FakeLookup*>(p)->count; }
ULONG STDMETHODCALLTYPE lookup_release(KvServiceProvider* p) { return --reinterpret_cast<FakeLookup*>(p)->count; }
HRESULT STDMETHODCALLTYPE lookup_get(KvServiceProvider* p, obThis*, const char* name, OB_OBJECT*, OB_OBJECT** out) {
  if (strcmp(name, "HostService") != 0) return E_FAIL;
  *out = reinterpret_cast<FakeLookup*>(p)->answer;
  return S_OK;
}
const KvServiceProviderVtbl kFakeLookup{nullptr, lookup_add, lookup_release, lookup_get};

std::vector<uint8_t> http_pattern(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 7 + 3) % 251);
  return out;
}

}  // namespace

// The lookup of a context service asks the host's provider first and the
// runtime's own second, whose names are prefixes (any case) and which
// bars the internet in a protected session; the service object goes into
// the caller's variable with its class.
TEST_F(SystemObjects, ContextServicesAreFoundByNameThroughTheProviders) {
  const uint16_t ci_id = (uint16_t)ob_type_reference(ctx_, g_, "contextinformation");
  OB_OBJECT* caller = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, ci_id, &caller), 1);
  struct Case {
    const char* name;
    int32_t is_protected;
    int16_t answer;
    const char* cls;  // of the object handed out
  } cases[] = {
      {"internet", 0, 1, "inet"},
      {"INTERNETACCESS", 0, 1, "inet"},
      {"Internet", -97, 0, nullptr},
      {"Keywords", 0, 1, "contextkeyword"},
      {"Key", 0, 0, nullptr},
      {"contextinformation", 0, 1, "contextinformation"},
      {"service", 0, 1, "service"},
      {"Nothing", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_->protected_session = c.is_protected;
    OT_DATA_NODE var{0, static_cast<uint16_t>(0x0D01), (uint16_t)ob_type_reference(ctx_, g_, "korvobject")};
    OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
    OT_DATA_NODE name{word_of(ob_dup_string(ctx_, c.name)), 0x0C00, OT_STRING};
    const OT_DATA_NODE result = call(ob_get_service, caller, {name, {word_of(pak), static_cast<uint16_t>(0x0D81), var.type}});
    ot_release_refpak(ctx_, pak);
    ctx_->protected_session = 0;
    EXPECT_EQ((int16_t)result.value, c.answer);
    EXPECT_EQ(result.flags & OT_FLAG_NULL, 0);
    if (c.cls) {
      ASSERT_NE(var.value, 0u);
      auto* made = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(var.value));
      EXPECT_EQ(ob_get_obinst_class_id(ctx_, made, nullptr), (uint16_t)ob_type_reference(ctx_, g_, c.cls));
      ob_clear_instance_ref(ctx_, &var.value);
    } else {
      EXPECT_EQ(var.value, 0u);
    }
  }
  // A host's provider answers first; what it does not know goes on to the
  // runtime's own. Installing takes a reference, replacing gives it back.
  OB_OBJECT* host_answer = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, ci_id, &host_answer), 1);
  FakeLookup lookup{&kFakeLookup};
  lookup.answer = host_answer;
  ob_set_session_icontext(ctx_, reinterpret_cast<KvServiceProvider*>(&lookup));
  EXPECT_EQ(lookup.count, 1u);
  OB_OBJECT* found = nullptr;
  EXPECT_EQ(kvole_context_service(ctx_, "HostService", caller, &found), 1);
  EXPECT_EQ(found, host_answer);
  EXPECT_EQ(kvole_context_service(ctx_, "Keyword", caller, &found), 1);
  EXPECT_EQ(ob_get_obinst_class_id(ctx_, found, nullptr), (uint16_t)ob_type_reference(ctx_, g_, "contextkeyword"));
  ob_destroy_obinst(ctx_, found);
  ob_set_session_icontext(ctx_, nullptr);
  EXPECT_EQ(lookup.count, 0u);
  // A null name: a null answer.
  OT_DATA_NODE var{0, static_cast<uint16_t>(0x0D01), (uint16_t)ob_type_reference(ctx_, g_, "korvobject")};
  OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
  const OT_DATA_NODE none =
      call(ob_get_service, caller, {{0, OT_FLAG_NULL, OT_STRING}, {word_of(pak), static_cast<uint16_t>(0x0D81), var.type}});
  ot_release_refpak(ctx_, pak);
  EXPECT_EQ(none.flags & OT_FLAG_NULL, OT_FLAG_NULL);
  ob_destroy_obinst(ctx_, host_answer);
  ob_destroy_obinst(ctx_, caller);
}

// The internet service against a loopback server: a body larger than the
// first room delivered whole to "InternetData" as one blob, an empty body
// not delivered, posts with their port, query and header lines, https
// refused, URLs that decode to control bytes refused, the time-out and the
// body limit answering -1 with nothing delivered, a protected session
// without internet, and the host's provider answering instead.
TEST_F(SystemObjects, TheInternetServiceFetchesAndPostsThroughThePlatform) {
  HttpTestServer server;
  ASSERT_TRUE(server.start(KV_TOOLS_DIR "/testsupport/http_test_server.py"));
  ASSERT_EQ(ot_add_loaded_dll(ctx_, GetModuleHandleA(nullptr), "kvvm70j.dll"), 1);
  rt_vm_state(ctx_)->error_no_box = 1;
  std::string error;
  obtest::Assembly a = pasm_assemble(ctx_,
                                     "group \"" + dir_ + "/inet.kvl\" \"u_inet.udo\"\n"
                                     "class u_result : internetresult\n  field blob ib_data\n  field integer ii_calls\n"
                                     "  function integer internetdata(blob ab_data)\n"
                                     "    push_this\n    push_const_ref member u_result.ib_data\n    dot_lv 1\n"
                                     "    push_local_var_any ab_data\n    assign_blob 2\n"
                                     "    push_this\n    push_const_ref member u_result.ii_calls\n    dot_lv 1\n"
                                     "    push_this\n    push_const_ref member u_result.ii_calls\n    dot 0\n"
                                     "    push_const_int 1\n    add_int\n    assign_int 2\n"
                                     "    push_const_int 1\n    return 1, 0\n  end\nendclass\n"
                                     // The service's provider field is its field 2: a descendant declares it.
                                     "class u_inet : inet\n  field unsignedlong ul_first\n  field unsignedlong ul_handle\n"
                                     "endclass\n",
                                     &error);
  ASSERT_TRUE(a.ok) << error;
  OB_OBJECT* result = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at("u_result")));
  ASSERT_NE(result, nullptr);
  OB_OBJECT* inet = nullptr;
  ASSERT_EQ(ob_instantiate_system_object(ctx_, (uint16_t)ob_type_reference(ctx_, g_, "inet"), &inet), 1);
  // What the result object received: its calls and the blob's bytes.
  auto received = [&](int* calls) {
    *calls = ob_get_int_field(ctx_, result, 2);
    const OT_DATA_NODE* blob = ob_instance_lv(ctx_, result, 1);
    std::vector<uint8_t> bytes;
    if (blob && !(blob->flags & OT_FLAG_NULL) && blob->value) {
      const auto* body = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(blob->value));
      uint32_t length = 0;
      memcpy(&length, body, 4);
      bytes.assign(body + 4, body + 4 + length);
    }
    const OT_DATA_NODE none{0, static_cast<uint16_t>(OB_FLD_FLAGS_INT), OT_INTEGER};
    ob_set_field(ctx_, result, 2, &none);
    const OT_DATA_NODE no_blob{0, static_cast<uint16_t>(OT_OWN_HEAP_FLAGS | OT_FLAG_NULL), OT_BLOB};
    ob_set_field(ctx_, result, 1, &no_blob);
    return bytes;
  };
  auto text = [&](const std::string& s) { return OT_DATA_NODE{word_of(ob_dup_string(ctx_, s.c_str())), 0x0C00, OT_STRING}; };
  auto blob = [&](const std::string& s) {
    OT_DATA_NODE item{};
    ob_inet_binary_arg(ctx_, &item, s.data(), 0, static_cast<uint32_t>(s.size()));
    return item;
  };
  const OT_DATA_NODE result_arg{word_of(result), 0x0C00, (uint16_t)ob_type_reference(ctx_, g_, "internetresult")};
  OB_OBJECT* service = inet;
  auto get = [&](const std::string& url) {
    return (int16_t)call(ob_get_url, service, {text(url), result_arg}).value;
  };
  auto post = [&](const std::string& url, const std::string& data, const std::string& headers) {
    return (int16_t)call(ob_put_url, service, {text(url), blob(data), text(headers), result_arg}).value;
  };
  int calls = 0;
  EXPECT_EQ(get(server.url("/bytes/20000")), 1);
  EXPECT_EQ(received(&calls), http_pattern(20000));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(get(server.url("/chunked/9000")), 1);
  EXPECT_EQ(received(&calls), http_pattern(9000));
  struct Case {
    std::string url;
    int16_t answer;
  } gets[] = {{server.url("/empty"), -1},
              {"https://127.0.0.1:" + std::to_string(server.port()) + "/bytes/10", -1},
              {server.url("/bytes/10%0d%0aX: y"), -2},
              {"not a url", -2},
              {server.url("/redirect/5"), -1}};
  for (const Case& c : gets) {
    EXPECT_EQ(get(c.url), c.answer) << c.url;
    received(&calls);
    EXPECT_EQ(calls, 0) << c.url;
  }
  {
    ScopedEnv limit("KVINET_BODY_LIMIT", "1000");
    EXPECT_EQ(get(server.url("/bytes/1001")), -1);
    EXPECT_EQ(post(server.url("/echo"), std::string(2000, 'x'), ""), -1);
    ScopedEnv timeout("KVINET_TIMEOUT_MS", "200");
    EXPECT_EQ(get(server.url("/hang")), -1);
    received(&calls);
    EXPECT_EQ(calls, 0);
  }
  EXPECT_EQ(post(server.url("/bytes/50"), "x", ""), 1);
  EXPECT_EQ(received(&calls), http_pattern(50));
  EXPECT_EQ(post(server.url("/echo?a=1"), std::string("da\0ta", 5), "X-Kv: one\r\nX-Two: 2"), 1);
  const std::vector<uint8_t> echoed = received(&calls);
  const std::string echo(echoed.begin(), echoed.end());
  EXPECT_EQ(echo.find("POST\n/echo?a=1\n"), 0u) << echo;
  EXPECT_NE(echo.find("X-Kv: one\n"), std::string::npos) << echo;
  EXPECT_EQ(echo.substr(echo.find("\n\n") + 2), std::string("da\0ta", 5));
  EXPECT_EQ(post("https://127.0.0.1/echo", "x", ""), -5);
  EXPECT_EQ(post(server.url("/echo"), "x", "not a header line"), -6);
  EXPECT_EQ(post("http://127.0.0.1:1/echo", "x", ""), -6);
  // A protected session has no internet: nothing reaches the server.
  ctx_->protected_session = -97;
  EXPECT_EQ(get(server.url("/bytes/10")), -1);
  EXPECT_EQ(post(server.url("/echo"), "x", ""), -1);
  EXPECT_EQ((int16_t)call(ob_hlink_to_url, inet, {text(server.url("/"))}).value, -1);
  ctx_->protected_session = 0;
  received(&calls);
  EXPECT_EQ(calls, 0);
  // Without a provider a hyperlink opens the browser of the setting.
  {
    ScopedEnv browser("KVBROWSER", "/bin/true");
    EXPECT_EQ((int16_t)call(ob_hlink_to_url, inet, {text(server.url("/"))}).value, 1);
    EXPECT_EQ((int16_t)call(ob_hlink_to_url, inet, {text("http://host/a\r\nb")}).value, -1);
  }
  // The host's provider answers instead: S_OK exactly is success.
  FakeInet provider{&kFakeInet, S_OK, 0, {}};
  OB_OBJECT* hosted = ob_create_obinst(ctx_, OB_HNDL(a.group_id, a.classes.at("u_inet")));
  ASSERT_NE(hosted, nullptr);
  OT_DATA_NODE* handle = ob_instance_lv(ctx_, hosted, 2);
  ASSERT_NE(handle, nullptr);
  handle->value = word_of(&provider);
  handle->flags &= ~OT_FLAG_NULL;
  service = hosted;
  for (const HRESULT hr : {S_OK, S_FALSE, E_FAIL}) {
    provider.hr = hr;
    const int16_t expected = hr == S_OK ? 1 : -1;
    EXPECT_EQ(get("http://host/page"), expected);
    EXPECT_EQ(post("http://host/form", "x", ""), expected);
    EXPECT_EQ((int16_t)call(ob_hlink_to_url, hosted, {text("http://host/link")}).value, expected);
    EXPECT_EQ(provider.url, "http://host/link");
  }
  EXPECT_EQ(provider.calls, 9);
  handle->value = 0;
  handle->flags |= OT_FLAG_NULL;
  ob_destroy_obinst(ctx_, hosted);
  // A null argument: a null answer.
  const OT_DATA_NODE none = call(ob_get_url, inet, {{0, OT_FLAG_NULL, OT_STRING}, result_arg});
  EXPECT_EQ(none.flags & OT_FLAG_NULL, OT_FLAG_NULL);
  ob_destroy_obinst(ctx_, inet);
  ob_destroy_obinst(ctx_, result);
}

// The automation server's provider answers "Keyword" with a keyword
// service without provider and "ContextInformation" with one whose
// provider names the component: its names by the kind of transaction
// server, the runtime's own answers for the rest, no host object. The
// service's destruction lets go of that provider.
TEST_F(SystemObjects, TheAutomationServersProviderNamesTheComponent) {
  KvServiceProvider* provider = kvole_new_automation_provider();
  ASSERT_NE(provider, nullptr);
  provider->vtbl->AddRef(provider);
  ob_set_session_icontext(ctx_, provider);
  OB_OBJECT* keyword = nullptr;
  ASSERT_EQ(kvole_context_service(ctx_, "KEYWORD", nullptr, &keyword), 1);
  EXPECT_EQ(ob_get_obinst_class_id(ctx_, keyword, nullptr), (uint16_t)ob_type_reference(ctx_, g_, "contextkeyword"));
  EXPECT_EQ(ob_instance_lv(ctx_, keyword, 1)->value, 0u);
  OB_OBJECT* info = nullptr;
  ASSERT_EQ(kvole_context_service(ctx_, "contextinformation", nullptr, &info), 1);
  EXPECT_NE(ob_instance_lv(ctx_, info, 1)->value, 0u);
  struct Routine {
    int32_t(KVAPI* fn)(obThis*, uint32_t);
    uint16_t type;
    int16_t answer;
    const char* text;
  } routines[] = {
      {ob_get_ci_name, OT_STRING, 1, "Korvanthemis ActiveX Server"},
      {ob_get_ci_short_name, OT_STRING, 1, "KVActXSvr"},
      {ob_get_ci_co_name, OT_STRING, 1, "Tamrel, Inc."},
      {ob_get_ci_ver_name, OT_STRING, 1, "7.0.3"},
      {ob_get_ci_majver, OT_INTEGER, 1, "7"},
      {ob_get_ci_host_object, (uint16_t)ob_type_reference(ctx_, g_, "korvobject"), -1, nullptr},
  };
  for (const Routine& r : routines) {
    OT_DATA_NODE var{0, static_cast<uint16_t>(r.type == OT_INTEGER ? OB_FLD_FLAGS_INT : 0x0D01), r.type};
    OT_REFPAK* pak = ot_build_simple_refpak(ctx_, &var, 0xFFFF);
    const OT_DATA_NODE result = call(r.fn, info, {{word_of(pak), static_cast<uint16_t>(var.flags | 0x80), var.type}});
    ot_release_refpak(ctx_, pak);
    EXPECT_EQ((int16_t)result.value, r.answer) << (r.text ? r.text : "host object");
    if (r.type == OT_STRING) {
      EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(var.value)), r.text);
    } else if (r.type == OT_INTEGER) {
      EXPECT_EQ((int16_t)var.value, 7);
    }
    ot_free_val_ptr(ctx_, &var);
  }
  // Other names go on to the runtime's own provider.
  OB_OBJECT* inet = nullptr;
  ASSERT_EQ(kvole_context_service(ctx_, "Internet", nullptr, &inet), 1);
  ob_destroy_obinst(ctx_, inet);
  ob_destroy_obinst(ctx_, info);
  ob_destroy_obinst(ctx_, keyword);
  ob_set_session_icontext(ctx_, nullptr);
  provider->vtbl->Release(provider);
}
