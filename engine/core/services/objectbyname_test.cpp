// Named objects looked up by their whole name, in any case.
#include <gtest/gtest.h>

#include <string>

#include "core/api/rzservices.h"
#include "services_fixture.h"
#include "shhash.h"

namespace {

void* KVAPI object_name(void* item) { return static_cast<RZ_OBJECT*>(item)->name; }

TEST(ObjectByName, TheWholeNameInAnyCase) {
  rztest::Compiled c(svctest::kSource);
  ASSERT_NE(c.instance, nullptr) << c.error;
  RZ_INSTANCE* in = c.instance;
  RZ_OBJECT* emp = svctest::object_named(in, "emp_name");
  RZ_OBJECT* total = svctest::object_named(in, "total");
  ASSERT_NE(emp, nullptr);
  ASSERT_NE(total, nullptr);
  in->name_hash = shhash_new(13, object_name, 1, SHHASH_KEY_TEXT, in->pool, in->sub);
  shhash_insert(in->name_hash, emp);
  shhash_insert(in->name_hash, total);
  const struct {
    const char* name;
    size_t max;
    RZ_OBJECT* found;
  } cases[] = {
      {"emp_name", 49, emp},
      {"EMP_Name", 49, emp},
      {"TOTAL", 5, total},
      // One byte over the limit names nothing, though its first bytes
      // would name an object.
      {"total", 4, nullptr},
      {"emp_namex", 8, nullptr},
      {"emp_nam", 49, nullptr},
      {"", 49, nullptr},
      {nullptr, 49, nullptr},
  };
  for (const auto& k : cases) EXPECT_EQ(rzObjectByName(in, k.name, k.max), k.found) << (k.name ? k.name : "(null)");
  // A name longer than the lookup's own buffer is still compared whole.
  const std::string long_name = "emp_name" + std::string(400, 'x');
  EXPECT_EQ(rzObjectByName(in, long_name.c_str(), 1000), nullptr);
}

}  // namespace
