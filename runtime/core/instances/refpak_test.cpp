// The writers through packets of every kind and the binding of values to
// parameter variables: what reaches the target, the update notification of
// field packets, conversions by the declared type, and the ownership of the
// data handed over (the pool is back where it was once the items are freed).
#include <vector>

#include "core/instructions/assign_fixture.h"
#include "core/api/obarray.h"
#include "core/api/obclass.h"
#include "core/api/obnarray.h"
#include "core/api/obinst.h"
#include "core/instructions/otpacketstore.h"
#include "core/api/rtexec.h"
#include "core/api/rtvmstate.h"
#include "shdec.h"

namespace {

using assigntest::pointer_of;
using assigntest::render;
using assigntest::word_of;

// The calls of the update notification, and its answer.
struct UpdateCall {
  void* instance;
  uint32_t field, index;
};
std::vector<UpdateCall> g_updates;
int32_t g_update_answer = 1;
int32_t OBAPI record_update(obThis*, void* instance, uint32_t field, uint32_t index) {
  g_updates.push_back({instance, field, index});
  return g_update_answer;
}

class Writers : public asmtest::AsmRun {
 protected:
  // Field numbers of n_rec (classname is inherited first).
  enum : uint32_t { kInt = 1, kLong, kText, kDouble, kDec, kBlob, kAny, kArray };

  void SetUp() override {
    AsmRun::SetUp();
    rt_vm_state(ctx_)->error_no_suspend = 1;
    assemble(
        "class n_rec : nonvisualobject\nendclass\n"
        "class u_f\n"
        "  function long of_set(ref long ar_t)\n"
        "    push_local_argref_rp ar_t\n"
        "    push_const_long 9\n"
        "    assign_long 2\n"
        "  end\n"
        "endclass\n");
    rec_ = asm_.classes.at("n_rec");
    const struct {
      const char* name;
      uint16_t type;
    } fields[] = {{"ival", OT_INTEGER}, {"lval", OT_LONG},    {"sval", OT_STRING}, {"dval", OT_DOUBLE},
                  {"cval", OT_DECIMAL}, {"bval", OT_BLOB},    {"aval", OT_ANY}};
    for (const auto& f : fields) ASSERT_EQ(ob_type_field_add(ctx_, asm_.group, rec_, f.name, f.type), 0) << f.name;
    // long arr[1 to 3]
    uint16_t def[6] = {0, 0x0C00};
    const int32_t bounds[2] = {1, 3};
    ob_set_arraydef(ctx_, def, 1, OB_ARRAYDEF_BOUNDED_KIND, bounds);
    int inherited = 0, status = 0;
    ASSERT_NE(ob_type_field_decl(ctx_, asm_.group, rec_, "arr", OB_FIELD_ADD_FLAGS | OT_FLAG_ARRAY, 0, OT_LONG, def,
                                 &inherited, &status),
              OB_NO_INDEX);
    ASSERT_EQ(ob_build_instance_image(ctx_, asm_.group, rec_), 0);
    empty_stack();
    g_updates.clear();
    g_update_answer = 1;
  }

  OB_OBJECT* make() { return ob_create_obinst(ctx_, OB_HNDL(asm_.group_id, rec_)); }
  // A new n_rec held through the word, as a variable holds it (the packets'
  // releases would otherwise collect it); null when it was not created.
  OB_OBJECT* make_held(uint32_t* holder) {
    OB_OBJECT* inst = make();
    *holder = word_of(inst);
    if (inst) ob_insert_instance_ref(ctx_, inst, holder);
    return inst;
  }
  OT_DATA_NODE& field(OB_OBJECT* inst, uint32_t index) { return *ob_instance_lv(ctx_, inst, index); }
  char* pool_text(const char* text) { return pointer_of<char>(text_item(text).value); }
  void* pool_blob(const std::string& bytes) { return pointer_of(blob_item(bytes).value); }
  // A heap item with these declared places (or fixed-size mark).
  static OT_DATA_NODE places(OT_DATA_NODE item, unsigned n) {
    item.flags = static_cast<uint16_t>(0x0C00 | (n << 1));
    return item;
  }

  uint16_t rec_ = 0;
};

using Write = std::function<int(obThis*, OT_REFPAK*)>;

struct FieldWrite {
  uint32_t field;
  Write write;
  std::string expected;
};

TEST_F(Writers, FieldPacketsWriteThroughTheInstanceAndNotify) {
  SH_DEC dec{};
  ASSERT_NE(ConvAsciiToDecimal(&dec, "12.5"), nullptr);
  const std::vector<FieldWrite> writes = {
      {kInt, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_int(c, p, -7, 0); }, "-7"},
      {kInt, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_int(c, p, 3, 1); }, "NULL"},
      {kLong, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_long(c, p, -70000, 0); }, "-70000"},
      {kLong, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_ulong(c, p, 4000000000u, 0); },
       std::to_string(static_cast<int32_t>(4000000000u))},
      {kText, [&](obThis* c, OT_REFPAK* p) { return ot_assign_ref_string(c, p, pool_text("abc"), 0); }, "abc"},
      {kDouble, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_double(c, p, 2.25, 0); }, "2.25"},
      {kDec, [&](obThis* c, OT_REFPAK* p) { return ot_assign_ref_dec(c, p, &dec, 0); }, "12.5"},
      {kBlob, [&](obThis* c, OT_REFPAK* p) { return ot_assign_ref_blob(c, p, pool_blob("xy"), 0); }, "7879"},
      {kAny, [&](obThis* c, OT_REFPAK* p) {
         OT_DATA_NODE source = text_item("any");
         return ot_assign_ref_any(c, p, &source, OT_ANY);
       },
       "any"},
  };
  for (const FieldWrite& w : writes) {
    SCOPED_TRACE(w.expected);
    uint32_t holder = 0;
    OB_OBJECT* inst = make_held(&holder);
    ASSERT_NE(inst, nullptr);
    const DWORD before = bytes_in_use();
    // With the notification: its answer is the write's.
    OT_REFPAK* packet = ot_build_field_refpak(ctx_, asm_.group_id, inst, w.field, 0, 1);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->update, FN_FieldUpdate);
    packet->update = record_update;
    g_update_answer = 7;
    g_updates.clear();
    EXPECT_EQ(w.write(ctx_, packet), 7);
    EXPECT_EQ(render(ctx_, field(inst, w.field)), w.expected);
    ASSERT_EQ(g_updates.size(), 1u);
    EXPECT_EQ(g_updates[0].instance, inst);
    EXPECT_EQ(g_updates[0].field, w.field);
    ot_release_refpak(ctx_, packet);
    // Without it the write is silent.
    packet = ot_build_field_refpak(ctx_, asm_.group_id, inst, w.field, 0, 0);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->update, nullptr);
    EXPECT_EQ(w.write(ctx_, packet), 1);
    EXPECT_EQ(render(ctx_, field(inst, w.field)), w.expected);
    EXPECT_EQ(g_updates.size(), 1u);
    ot_release_refpak(ctx_, packet);
    // The field owns one copy of the data; nothing else stays.
    refpak::drop_value(ctx_, &field(inst, w.field));
    EXPECT_EQ(bytes_in_use(), before);
    ob_clear_instance_ref(ctx_, &holder);
  }
}

TEST_F(Writers, ElementPacketsWriteTheElementAndNotify) {
  uint32_t holder = 0;
  OB_OBJECT* inst = make_held(&holder);
  ASSERT_NE(inst, nullptr);
  OT_REFPAK* packet = ot_build_field_item_refpak(ctx_, 0, asm_.group_id, inst, kArray, 1);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->update, FN_FieldItemUpdate);
  packet->update = record_update;
  g_update_answer = 5;
  EXPECT_EQ(ot_assign_ref_long(ctx_, packet, 42, 0), 5);
  ASSERT_EQ(g_updates.size(), 1u);
  EXPECT_EQ(g_updates[0].instance, inst);
  EXPECT_EQ(g_updates[0].field, +kArray);
  EXPECT_EQ(g_updates[0].index, 1u);
  const OT_DATA_NODE* elements = ot_get_field_item_lv(ctx_, inst, kArray, 0);
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(render(ctx_, elements[1]), "42");
  EXPECT_EQ(render(ctx_, elements[0]), "0");  // the others untouched
  EXPECT_EQ(render(ctx_, elements[2]), "0");
  EXPECT_EQ(ot_refpak_target(ctx_, packet), &elements[1]);
  ot_release_refpak(ctx_, packet);
  ob_clear_instance_ref(ctx_, &holder);
}

// An assignment through a field packet in mode 2: the field is written, the
// window layer told, and the packet's hold on the instance released.
TEST_F(Writers, StoreThroughAFieldPacketReleasesIt) {
  uint32_t holder = 0;
  OB_OBJECT* inst = make_held(&holder);
  ASSERT_NE(inst, nullptr);
  const DWORD before = bytes_in_use();
  OT_REFPAK* packet = ot_build_field_refpak(ctx_, asm_.group_id, inst, kLong, 0, 1);
  ASSERT_NE(packet, nullptr);
  packet->update = record_update;
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 2);
  local("u_f.of_set", 0) = OT_DATA_NODE{word_of(packet), static_cast<uint16_t>(0x1D00 | OT_PASS_REFPAK), OT_LONG};
  EXPECT_EQ(run("u_f.of_set"), RT_LOOP_DONE);
  EXPECT_EQ(render(ctx_, field(inst, kLong)), "9");
  ASSERT_EQ(g_updates.size(), 1u);
  EXPECT_EQ(g_updates[0].field, +kLong);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 1);
  EXPECT_EQ(bytes_in_use(), before);
  ob_clear_instance_ref(ctx_, &holder);
}

// Field packets beyond the few a session keeps come from the pool: every
// one holds the instance, lets go of it when released in any order (also
// by the release that does not ask whether the instance goes, which the
// test's hold allows), and a copy of a kept packet is a packet of the pool
// of its own, which holds the instance through the reference list.
TEST_F(Writers, KeptAndPooledFieldPacketsHoldAndReleaseAlike) {
  uint32_t holder = 0;
  OB_OBJECT* inst = make_held(&holder);
  ASSERT_NE(inst, nullptr);
  const DWORD before = bytes_in_use();
  std::vector<OT_REFPAK*> packets;
  for (int i = 0; i < 12; ++i) {
    OT_REFPAK* p = i % 3 ? ot_build_field_refpak(ctx_, asm_.group_id, inst, kLong, 0, 0)
                         : ot_build_field_item_refpak(ctx_, 0, asm_.group_id, inst, kArray, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->instance, inst);
    packets.push_back(p);
  }
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 13);
  EXPECT_GT(bytes_in_use(), before);
  OT_DATA_NODE ref{word_of(packets[1]), OT_FLAG_BYREF, OT_LONG}, copy{};
  ASSERT_EQ(rtDataCopy(ctx_, &copy, &ref, 0), 1);
  ASSERT_NE(copy.value, ref.value);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 14);
  EXPECT_EQ(ot_assign_ref_long(ctx_, pointer_of<OT_REFPAK>(copy.value), 31, 0), 1);
  EXPECT_EQ(render(ctx_, field(inst, kLong)), "31");
  ot_release_field_refpak_held(ctx_, pointer_of<OT_REFPAK>(copy.value));
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 13);
  // Released from the middle, then the rest: taken and given back again.
  // A kept element packet taken again as a field packet keeps nothing of
  // its element: no index, no notification.
  for (size_t i : {5u, 0u, 11u, 7u}) {
    if (i % 2)
      ot_release_field_refpak_held(ctx_, packets[i]);
    else
      ot_release_refpak(ctx_, packets[i]);
    OT_REFPAK* const released = packets[i];
    packets[i] = ot_build_field_refpak(ctx_, asm_.group_id, inst, kInt, 0, 0);
    ASSERT_NE(packets[i], nullptr);
    if (i == 0) {
      EXPECT_EQ(packets[i], released) << "the kept packet is taken again";
    }
    EXPECT_EQ(packets[i]->kind, OT_REFPAK_FIELD) << i;
    EXPECT_EQ(packets[i]->field, kInt) << i;
    EXPECT_EQ(packets[i]->index, 0u) << i;
    EXPECT_EQ(packets[i]->update, nullptr) << i;
    EXPECT_EQ(packets[i]->type, OT_INTEGER) << i;
    EXPECT_EQ(packets[i]->instance, inst) << i;
  }
  for (OT_REFPAK* p : packets) ot_release_refpak(ctx_, p);
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 1);
  EXPECT_EQ(bytes_in_use(), before);
  ob_clear_instance_ref(ctx_, &holder);
}

// Variable packets of the types no instruction writes through.
TEST_F(Writers, VariablePacketsOfTheOtherTypes) {
  const uint8_t record[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const struct {
    OT_DATA_NODE target;
    Write write;
    std::string expected;
  } cases[] = {
      {{0, 0x0400, OT_BOOLEAN}, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_bool(c, p, 1, 0); }, "1"},
      {{0, 0x0400, OT_CHARACTER}, [](obThis* c, OT_REFPAK* p) { return ot_assign_ref_char(c, p, 0x1241, 0); }, "A"},
      {{0, 0x0C00, OT_DATE},
       [&](obThis* c, OT_REFPAK* p) { return ot_assign_ref_date(c, p, lvalue_block(record, 12), 0); },
       assigntest::hex(record, 12)},
      {{0, 0x0C00, OT_DATETIME},
       [&](obThis* c, OT_REFPAK* p) { return ot_assign_ref_datetime(c, p, lvalue_block(record, 12), 0); },
       assigntest::hex(record, 12)},
      {{0, 0x0C00, OT_DATE},
       [&](obThis* c, OT_REFPAK* p) { return ot_assign_ref_date(c, p, lvalue_block(record, 12), 1); },
       "NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const DWORD before = bytes_in_use();
    OT_DATA_NODE target = c.target;
    OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &target, OB_NO_GROUP);
    EXPECT_EQ(c.write(ctx_, packet), 1);
    EXPECT_EQ(render(ctx_, target), c.expected);
    EXPECT_EQ(+target.type, +c.target.type);
    ot_release_refpak(ctx_, packet);
    refpak::drop_value(ctx_, &target);
    EXPECT_EQ(bytes_in_use(), before);
  }
  // Without a packet nothing is written and the data handed over is freed.
  const DWORD before = bytes_in_use();
  EXPECT_EQ(ot_assign_ref_string(ctx_, nullptr, pool_text("lost"), 0), 0);
  EXPECT_EQ(ot_assign_ref_long(ctx_, nullptr, 1, 0), 0);
  EXPECT_EQ(bytes_in_use(), before);
}

// Binding by the declared type: the source's data is consumed (taken over
// or freed), the target's old data is freed.
TEST_F(Writers, SetLvalueConvertsToTheDeclaredType) {
  auto heap = [](OT_DATA_NODE item) {
    item.flags = 0x0C00;
    return item;
  };
  const struct {
    std::function<OT_DATA_NODE()> target, source;
    std::string expected;
    uint16_t type;
  } cases[] = {
      {[&] { return heap(text_item("old")); }, [] { return OT_DATA_NODE{'x', 0x0500, OT_CHARACTER}; }, "x",
       OT_STRING},
      {[] { return OT_DATA_NODE{0, 0x0400, OT_CHARACTER}; }, [&] { return text_item("hello"); }, "h", OT_CHARACTER},
      {[] { return OT_DATA_NODE{0, 0x0400, OT_INTEGER}; }, [] { return OT_DATA_NODE{70000, 0x1D00, OT_LONG}; },
       std::to_string(static_cast<int16_t>(70000)), OT_INTEGER},
      {[&] { return heap(double_item(1)); }, [] { return OT_DATA_NODE{3, 0x0500, OT_INTEGER}; }, "3", OT_DOUBLE},
      {[&] { return places(dec_item("0"), 1); }, [&] { return dec_item("2.25"); }, "2.3", OT_DECIMAL},
      {[] { return OT_DATA_NODE{0, 0x0C00, OT_ANY}; }, [&] { return double_item(2.5); }, "2.5", OT_DOUBLE},
      {[&] { return places(blob_item("1234"), OT_BLOB_FIXED); }, [&] { return blob_item("abcdef"); }, "61626364",
       OT_BLOB},
      {[&] { return heap(text_item("old")); }, [] { return OT_DATA_NODE{0, 0x0D01, OT_STRING}; }, "NULL",
       OT_STRING},
      {[&] { return heap(text_item("old")); }, [&] { return text_item("new"); }, "new", OT_STRING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const DWORD before = bytes_in_use();
    OT_DATA_NODE target = c.target();
    OT_DATA_NODE source = c.source();
    EXPECT_EQ(ot_set_lvalue(ctx_, OB_NO_GROUP, &target, &source, 1), 1);
    EXPECT_EQ(render(ctx_, target), c.expected);
    EXPECT_EQ(+target.type, c.type);
    refpak::drop_value(ctx_, &target);
    EXPECT_EQ(bytes_in_use(), before);
  }
}

TEST_F(Writers, SetLvaluePassesPacketsAndChecksObjects) {
  // A packet is handed on as it is.
  OT_DATA_NODE variable{5, 0x1D00, OT_LONG};
  OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &variable, OB_NO_GROUP);
  OT_DATA_NODE target{0, 0x1800, OT_LONG};
  OT_DATA_NODE source{word_of(packet), static_cast<uint16_t>(0x1D00 | OT_PASS_REFPAK), OT_LONG};
  EXPECT_EQ(ot_set_lvalue(ctx_, OB_NO_GROUP, &target, &source, 1), 1);
  EXPECT_EQ(target.value, word_of(packet));
  EXPECT_EQ(target.flags & OT_FLAG_REFMASK, OT_PASS_REFPAK);
  ot_release_refpak(ctx_, packet);
  // An object of a class that does not conform is refused with 20523.
  OB_OBJECT* inst = make();
  ASSERT_NE(inst, nullptr);
  const uint16_t window = kvtest::system_class(ctx_, "window");
  OT_DATA_NODE object_target{0, 0x0C01, window};
  OT_DATA_NODE object{word_of(inst), 0x0D00, rec_};
  ctx_->rt_error_id = 0;
  EXPECT_EQ(ot_set_lvalue(ctx_, ctx_->system_group_id, &object_target, &object, 1), 0);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_ASSIGN_OBJECT);
  EXPECT_EQ(object_target.value, 0u);
  ctx_->stop = 0;
  // Without the check it is bound and counted.
  EXPECT_EQ(ot_set_lvalue(ctx_, ctx_->system_group_id, &object_target, &object, 0), 1);
  EXPECT_EQ(object_target.value, word_of(inst));
  EXPECT_EQ(ob_object_reference_count(ctx_, inst), 1);
  ob_clear_instance_ref_no_del(ctx_, &object_target.value);
  ob_destroy_obinst(ctx_, inst);
}

TEST_F(Writers, SetLvalueTurnsAStringIntoACharacterArray) {
  const DWORD before = bytes_in_use();
  OT_DATA_NODE target{0, static_cast<uint16_t>(OT_FLAG_ARRAY | 0x0C00), OT_CHARACTER};
  OT_DATA_NODE source = text_item("hi");
  EXPECT_EQ(ot_set_lvalue(ctx_, OB_NO_GROUP, &target, &source, 1), 1);
  ASSERT_NE(target.value, 0u);
  EXPECT_EQ(ot_array_num_items(ctx_, pointer_of<OB_NARRAY>(target.value)), 2u);
  char* text = ot_get_string_from_chararray(ctx_, &target);
  EXPECT_STREQ(text, "hi");
  kvstg_fee(session_.pool(), text);
  refpak::drop_value(ctx_, &target);
  EXPECT_EQ(bytes_in_use(), before);
}

// A decimal array stored into a variable with declared places: every
// element is rounded and carries the places; the old array goes with its
// elements' data.
TEST_F(Writers, DecimalArraysTakeTheTargetsPlaces) {
  const DWORD before = bytes_in_use();
  const OB_ARRAY_DIM bounds{1, 3};
  const OB_CLASS_HNDL decimal = OB_HNDL(ctx_->system_group_id, OT_DECIMAL);
  OB_NARRAY* array = ot_array_create_bounded(ctx_, 3, decimal, 0, 1, &bounds);
  ASSERT_NE(array, nullptr);
  const char* const values[] = {"1.005", "2.344", nullptr};
  for (uint32_t i = 0; i < 3; ++i) {
    OT_DATA_NODE* element = ot_array_index(ctx_, array, i);
    ASSERT_NE(element, nullptr);
    refpak::drop_value(ctx_, element);
    element->flags = 0x0C3F;  // NULL, no places declared
    if (values[i]) *element = places(dec_item(values[i]), OT_SCALE_NONE);
  }
  OT_DATA_NODE target{0, static_cast<uint16_t>(OT_FLAG_ARRAY | 0x0C00 | (2 << 1)), OT_DECIMAL};
  EXPECT_EQ(ot_assign_lvalue_array(ctx_, &target, array, 0), 1);
  EXPECT_EQ(target.value, word_of(array));
  const std::string expected[] = {"1.01", "2.34", "NULL"};
  for (uint32_t i = 0; i < 3; ++i) {
    const OT_DATA_NODE* element = ot_array_index(ctx_, array, i);
    EXPECT_EQ(render(ctx_, *element), expected[i]);
    EXPECT_EQ(OT_FLAG_SCALE(element->flags), 2);
  }
  EXPECT_EQ(OT_FLAG_SCALE(array->item_flags), 2);
  OB_NARRAY* second = ot_array_create_bounded(ctx_, 3, decimal, 0, 1, &bounds);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ot_assign_lvalue_array(ctx_, &target, second, 0), 1);
  EXPECT_EQ(target.value, word_of(second));
  refpak::drop_value(ctx_, &target);
  EXPECT_EQ(bytes_in_use(), before);
}

TEST_F(Writers, InstancesAreCreatedIntoThePacketsTarget) {
  OT_DATA_NODE variable{0, 0x0C01, rec_};
  OT_REFPAK* packet = ot_build_simple_refpak(ctx_, &variable, asm_.group_id);
  ASSERT_NE(packet, nullptr);
  OB_OBJECT* made = ot_create_obinst_at_lval(ctx_, &packet, 0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(variable.value, word_of(made));
  EXPECT_EQ(variable.flags & OT_FLAG_NULL, 0);
  EXPECT_EQ(ob_object_reference_count(ctx_, made), 1);
  // By name: the old instance goes, the new one is stored.
  OB_OBJECT* named = ot_create_obinst_with_name(ctx_, &packet, 0, "N_REC", 0);
  ASSERT_NE(named, nullptr);
  EXPECT_NE(named, made);
  EXPECT_EQ(variable.value, word_of(named));
  // An unknown name is runtime error 20522 and stores nothing.
  ctx_->rt_error_id = 0;
  EXPECT_EQ(ot_create_obinst_with_name(ctx_, &packet, 0, "n_nothing", 0), nullptr);
  EXPECT_EQ(+ctx_->rt_error_id, RT_ERR_UNKNOWN_OBJECT_TYPE);
  EXPECT_EQ(variable.value, word_of(named));
  ctx_->stop = 0;
  // No global variable of that name: 0, no error.
  ctx_->rt_error_id = 0;
  EXPECT_EQ(ot_assign_global_var_obinst(ctx_, "gv_nothing", named), 0);
  EXPECT_EQ(+ctx_->rt_error_id, 0);
  ot_release_refpak(ctx_, packet);
  ob_clear_instance_ref_no_del(ctx_, &variable.value);
  ob_destroy_obinst(ctx_, named);
}

}  // namespace
