// The compiler's search for the function a call names: the application's
// external functions, the global functions of the library list, the system
// functions, and the reasons given when none fits.
#include <string>
#include <vector>

#include "kvstg.h"
#include "core/api/obglbsym.h"
#include "core/api/obgroupio.h"
#include "core/api/obgroup.h"
#include "core/api/obliblist.h"
#include "overload_fixture.h"

namespace {

class FuncSearch : public OverloadTest {
 protected:
  void SetUp() override {
    OverloadTest::SetUp();
    // the application object and its external function
    appl_ = declare("app", system("application"));
    functions(appl_, {{"f_both", {param(OT_LONG)}}});
    int status = -1;
    const OB_PARAM_DESC ext[] = {param(OT_LONG)};
    ob_type_proto_add(ctx_, app_, OB_HNDL_CLASS(appl_), "f_ext", 0, OT_DOUBLE, OB_NO_INDEX, ext, 1,
                      OB_PKIND_EXTERNAL, "kext.dll", nullptr, 0, 0, OB_LEVEL_PUBLIC, 1, 1, OB_NO_INDEX, 0, &status);
    ASSERT_EQ(status, 0);
    give_routines(appl_);
    // a global function, declared by the application's group
    calc_ = declare("f_calc", system("nonvisualobject"));
    functions(calc_, {{"f_calc", {param(OT_LONG)}, OB_LEVEL_PUBLIC, OT_STRING}});
    ASSERT_NE(ob_add_glbsym_func(ctx_, app_, "f_calc", OB_GLB_DECL, OB_HNDL_CLASS(calc_), 7), OB_NO_INDEX);
    ASSERT_EQ(ob_group_save(ctx_, app_->group_id, lib_.c_str(), 0), 1);
    const char* libs[] = {lib_.c_str()};
    ASSERT_EQ(ob_set_liblist(ctx_, libs, 1), 1);
    ctx_->appl_library = kvstg_strdup(pool_, lib_.c_str(), nullptr);
    ctx_->appl_entry = kvstg_strdup(pool_, "app.pbg", nullptr);
    // the system functions' class of the system type group, with three
    // functions more
    const uint16_t id = OB_SYSCLASS_SYSFUNCS;
    ASSERT_STREQ(ob_class_name(ctx_, OB_HNDL(sys_->group_id, id)), "systemfunctions");
    functions(OB_HNDL(sys_->group_id, id), {{"sf_len", {param(OT_STRING)}, OB_LEVEL_PUBLIC, OT_INTEGER},
                                            {"f_both", {param(OT_LONG)}, OB_LEVEL_PUBLIC, OT_UINT},
                                            {"sf_hidden", {}, OB_LEVEL_PRIVATE}});
  }

  DWORD blocks_in_use() {
    KVSTG_STAT stat{};
    kvstg_stat(pool_, &stat);
    return stat.blocks_in_use;
  }

  OB_CLASS_HNDL appl_ = 0, calc_ = 0;
};

TEST_F(FuncSearch, CallKindsAndReasons) {
  const OB_CLASS_HNDL sysfuncs = OB_HNDL(sys_->group_id, OB_SYSCLASS_SYSFUNCS);
  struct Case {
    const char* name;
    std::vector<uint16_t> args;
    OB_CLASS_HNDL holder;  // 0: not found
    uint32_t kind;
    uint16_t ret;
    const char* library;
    uint32_t reason;
  } cases[] = {
      {"F_EXT", {OT_INTEGER}, appl_, 1, OT_DOUBLE, "kext.dll", OB_REASON_NONE},
      {"f_calc", {OT_INTEGER}, calc_, 2, OT_STRING, nullptr, OB_REASON_NONE},
      {"sf_len", {OT_STRING}, sysfuncs, 0, OT_INTEGER, nullptr, OB_REASON_NONE},
      // a script function of the application object is no external one
      {"f_both", {OT_LONG}, sysfuncs, 0, OT_UINT, nullptr, OB_REASON_NONE},
      {"f_calc", {OT_BOOLEAN}, 0, 0, 0, nullptr, OB_REASON_ARG_TYPES},
      {"f_calc", {}, 0, 0, 0, nullptr, OB_REASON_ARG_COUNT},
      {"sf_hidden", {}, 0, 0, 0, nullptr, OB_REASON_ACCESS},
      {"f_none", {OT_LONG}, 0, 0, 0, nullptr, OB_REASON_NO_NAME},
  };
  // A first search of each name links the group's references and fills the
  // library list's caches; the searches after it leave no block behind.
  for (const Case& c : cases) {
    uint16_t ret = 0;
    uint32_t reason = 0;
    ob_del_funccall_info(ctx_, ob_func_search(ctx_, c.name, c.args.data(), (uint32_t)c.args.size(), &ret, &reason));
  }
  const DWORD before = blocks_in_use();
  for (const Case& c : cases) {
    uint16_t ret = 0xABCD;
    uint32_t reason = 99;
    OB_FUNCCALL_INFO* info =
        ob_func_search(ctx_, c.name, c.args.data(), (uint32_t)c.args.size(), &ret, &reason);
    EXPECT_EQ(reason, c.reason) << c.name;
    if (!c.holder) {
      EXPECT_EQ(info, nullptr) << c.name;
      ob_del_funccall_info(ctx_, info);
      continue;
    }
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_STREQ(info->name, c.name);
    EXPECT_NE(info->name, c.name);
    ASSERT_EQ(+info->arg_count, c.args.size());
    EXPECT_EQ(std::vector<uint16_t>(info->arg_types, info->arg_types + info->arg_count), c.args);
    EXPECT_EQ(ret, c.ret) << c.name;
    EXPECT_EQ(+info->ret_type, c.ret) << c.name;
    EXPECT_EQ(+info->call_kind, c.kind) << c.name;
    EXPECT_EQ(+info->group_id, OB_HNDL_GROUP(c.holder)) << c.name;
    EXPECT_EQ(+info->class_id, OB_HNDL_CLASS(c.holder)) << c.name;
    if (c.library)
      EXPECT_STREQ(info->library, c.library);
    else
      EXPECT_EQ(+info->library, nullptr);
    // the symbol is the routine's own
    OB_CLASS_DEF* d = def(c.holder);
    bool symbol_of_routine = false;
    for (uint16_t k = 0; k < d->header->protos; ++k)
      symbol_of_routine |= d->proto_list[k].record->symbol == info->symbol &&
                           !strcasecmp((const char*)OB_CONST_ADDR(group_of(c.holder)->type_table->proto_names,
                                                                  d->proto_list[k].record->name),
                                       c.name);
    EXPECT_TRUE(symbol_of_routine) << c.name;
    ob_del_funccall_info(ctx_, info);
  }
  EXPECT_EQ(blocks_in_use(), before);
  ob_del_funccall_info(ctx_, nullptr);
}

TEST_F(FuncSearch, WithoutTheGlobalFunctionTheSystemFunctionsAnswer) {
  // no application and no libraries: only the system functions remain
  const char* none[] = {nullptr};
  ASSERT_EQ(ob_set_liblist(ctx_, none, 0), 1);
  kvstg_fee(pool_, ctx_->appl_library);
  kvstg_fee(pool_, ctx_->appl_entry);
  ctx_->appl_library = ctx_->appl_entry = nullptr;
  uint16_t ret = 0;
  uint32_t reason = 99;
  const uint16_t args[] = {OT_LONG};
  EXPECT_EQ(ob_func_search(ctx_, "f_calc", args, 1, &ret, &reason), nullptr);
  EXPECT_EQ(reason, OB_REASON_NO_NAME);
  OB_FUNCCALL_INFO* info = ob_func_search(ctx_, "f_both", args, 1, &ret, &reason);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(+info->call_kind, 0u);
  ob_del_funccall_info(ctx_, info);
}

TEST_F(FuncSearch, FunctionInAnOlderEntryMustBeMigrated) {
  // the application's stored group again, under a function's entry name
  // and with a format stamp the readers no longer take; a system function
  // of that name exists too
  std::vector<uint8_t> bytes = entry_bytes(lib_, "app.pbg");
  ASSERT_GE(bytes.size(), 4u);
  const uint32_t stamp = OB_STAMP_OLDEST - 1;
  memcpy(bytes.data(), &stamp, 4);
  put_entry(lib_, "f_old.fun", bytes);
  functions(OB_HNDL(sys_->group_id, OB_SYSCLASS_SYSFUNCS), {{"f_old", {param(OT_LONG)}}});
  const uint16_t args[] = {OT_LONG};
  for (const char* name : {"f_old", "f_gone"}) {
    uint16_t ret = 0;
    uint32_t reason = 99;
    OB_FUNCCALL_INFO* info = ob_func_search(ctx_, name, args, 1, &ret, &reason);
    EXPECT_EQ(info, nullptr) << name;
    EXPECT_EQ(reason, strcmp(name, "f_old") ? OB_REASON_NO_NAME : OB_REASON_MIGRATE) << name;
    ob_del_funccall_info(ctx_, info);
  }
}

}  // namespace
