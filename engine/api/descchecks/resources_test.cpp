// The files and objects a stored definition refers to: picture file names
// without their run-time expression, the definitions of drop-down children
// and nested reports, and the script functions that computes, groups and
// the table's rules call, in the walk's order, repeats kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "image_library.h"
#include "list_texts.h"
#include "resources_local.h"
#include "rzcompile_fixture.h"
#include "script_functions.h"
#include "state_dir.h"
#include "windows.h"

namespace {

// The header holds a picture whose file is chosen at run time and a plain
// one; the footer a nested report; the detail a drop-down child; the
// summary a compute.
const char kDefinition[] =
    "release 7;\r\n"
    "rowscriber(units=1)\r\n"
    "header(height=20)\r\nsummary(height=20)\r\nfooter(height=60)\r\ndetail(height=20)\r\n"
    "table(column=(type=long name=id dbname=\"id\") column=(type=long name=code dbname=\"code\"))\r\n"
    "bitmap(band=header x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=pic "
    "filename=\"logo.bmp~tif(id > 1, 'a.bmp', 'b.bmp')\")\r\n"
    "bitmap(band=header x=\"20\" y=\"1\" height=\"10\" width=\"10\" name=pic2 filename=\"logo.bmp\")\r\n"
    "column(band=detail id=2 name=code x=\"1\" y=\"1\" height=\"18\" width=\"60\" "
    "ddrz.name=d_child ddrz.displaycolumn=code ddrz.datacolumn=code)\r\n"
    "column(band=detail id=1 name=id x=\"70\" y=\"1\" height=\"18\" width=\"60\")\r\n"
    "report(band=footer name=rep x=\"1\" y=\"2\" width=\"150\" height=\"56\" dataobject=\"d_lines\")\r\n"
    "compute(band=summary name=total x=\"1\" y=\"1\" height=\"16\" width=\"40\" expression=\"sum(id for all)\")\r\n";

class ResourceNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_state_dir(&dir_));
    library_ = dir_ + "/resources.kvl";
    ASSERT_NO_FATAL_FAILURE(rztest::make_library(library_, {{"d_bad.rzo", "release 7; nothing("}}));
    ASSERT_NO_FATAL_FAILURE(rztest::add_image_entry(library_, {"d_main.rzo", kDefinition}));
    pool_ = kvstg_begin_nofast(0);
    sub_ = kvstg_new_pool(pool_);
  }
  void TearDown() override { kvstg_end(pool_); }
  std::string dir_, library_;
  KVSTG_POOL* pool_ = nullptr;
  KVSTG_SUBPOOL* sub_ = nullptr;
};

TEST_F(ResourceNames, TheStoredDefinitionsNamesInBandOrder) {
  {
    // The definition compiles as it is stored.
    rztest::Compiled check(kDefinition);
    ASSERT_NE(check.instance, nullptr) << check.error;
  }
  SH_LIST* list = rzInfoResourceNames(pool_, sub_, library_.c_str(), "d_main");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"logo.bmp", "logo.bmp", "d_lines.rzo", "d_child.rzo"}));
  EXPECT_EQ(list->sub, sub_);
}

TEST_F(ResourceNames, WhatDoesNotLoadGivesAnEmptyList) {
  const std::string missing = dir_ + "/missing.kvl";
  const struct {
    const char* what;
    const char* library;
    const char* entry;
  } cases[] = {{"no such entry", library_.c_str(), "d_none"},
               {"an entry that is no image", library_.c_str(), "d_bad"},
               {"no such library", missing.c_str(), "d_main"},
               {"no library named", nullptr, "d_main"},
               {"no entry named", library_.c_str(), nullptr}};
  for (const auto& c : cases) {
    SH_LIST* list = rzInfoResourceNames(pool_, sub_, c.library, c.entry);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(list->count, 0u) << c.what;
  }
}

// Script functions are found where the definition calls them: computes in
// every band, a group's by-expressions and sort keys, the table's rules,
// filter and sort; each call once, in the walk's order.
TEST_F(ResourceNames, CalledScriptFunctionsFollowTheBands) {
  rztest::ScriptFunctions session(KV_SCRIPT_FUNCTIONS);
  ASSERT_NE(session.ctx(), nullptr);
  const std::string source =
      "release 7;\r\n"
      "rowscriber(units=1)\r\n"
      "header(height=20)\r\nsummary(height=20)\r\nfooter(height=20)\r\ndetail(height=20)\r\n"
      "table(column=(type=long name=id dbname=\"id\" validation=\"f_positive(id)\" "
      "validationmsg=\"f_greet('id')\") column=(type=long name=code dbname=\"code\") "
      "sort=\"f_twice(code) A\" filter=\"f_positive(code)\")\r\n"
      "group(level=1 header.height=20 trailer.height=20 by=(\"f_one(id)\") sort=\"f_seven() D\")\r\n"
      "compute(band=trailer.1 name=c3 x=\"1\" y=\"1\" height=\"16\" width=\"40\" expression=\"f_twice(code)\")\r\n"
      "compute(band=summary name=c1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" expression=\"f_one(id) + f_seven()\")\r\n"
      "compute(band=header.1 name=c2 x=\"1\" y=\"1\" height=\"16\" width=\"40\" expression=\"f_greet('x')\")\r\n"
      "compute(band=header name=c0 x=\"1\" y=\"1\" height=\"16\" width=\"40\" expression=\"f_one(1)\")\r\n";
  char errors[RZ_COMPILE_ERROR_SIZE] = "";
  RZ_INSTANCE* in = rzCompile(source.c_str(), errors, session.ctx(), 0);
  ASSERT_NE(in, nullptr) << errors;
  SH_LIST* list = shlist_new(pool_, sub_);
  rzdescchecks::collect_resources(in, pool_, sub_, list);
  EXPECT_EQ(list_texts(list), (std::vector<std::string>{"f_one.fun", "f_one.fun", "f_seven.fun", "f_greet.fun",
                                                   "f_twice.fun", "f_one.fun", "f_seven.fun", "f_positive.fun",
                                                   "f_greet.fun", "f_positive.fun", "f_twice.fun"}));
  rzFree(in);
}

}  // namespace
