// The root class's answers about an object: the object enumeration's value
// of its nearest system class (TypeOf) and its class name (ClassName), and
// the mapping from a system class id to that value.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ob_section_test.h"
#include "obclass.h"
#include "obgroupio.h"
#include "obinst.h"
#include "obtypedef.h"
#include "otarglist.h"
#include "sysbind_local.h"

namespace {

struct Mapping {
  uint16_t class_id;
  uint32_t value;
  uint32_t not_mapped;
};

TEST(ClassIdToObjectType, MapsTheSystemClassesAndNothingElse) {
  const Mapping cases[] = {
      {16478, 78, 0},   // korvobject
      {16479, 32, 0},   // function_object, named without its underscore
      {16480, 99, 0},   // structure
      {16494, 16, 0},   // rowscriber
      {16496, 134, 0},  // window
      {16512, 17, 0},   // rowscriberchild
      {16565, 100, 0},  // systemfunctions
      {16623, 95, 0},   // sslcallback, the last
      {16518, 3, 1},    // resultset: a value of its name, but not its own
      {16619, 3, 1},    // resultsets
      {16556, 3, 1},    // not declared
      {16624, 3, 1},    // adoresultset, beyond the table
      {16477, 3, 1},    // an enumeration's id
      {0x403B, 3, 1},   // the object enumeration itself
      {0x8000 | 134, 3, 1},  // a class of another group at a system index
      {0xC000, 3, 1},   // no class
  };
  for (const Mapping& c : cases) {
    uint32_t flag = 7;
    EXPECT_EQ(fnClassIdToObjectType(c.class_id, &flag), c.value) << c.class_id;
    EXPECT_EQ(flag, c.not_mapped) << c.class_id;
  }
}

// Every value is produced by one class at most; 133 classes have one, and
// the values of the result sets and of the value types none.
TEST(ClassIdToObjectType, EachValueNamesOneClass) {
  std::map<uint32_t, uint16_t> seen;
  for (uint32_t id = 0x4000; id < 0x8000; ++id) {
    uint32_t flag = 0;
    uint32_t value = fnClassIdToObjectType(static_cast<uint16_t>(id), &flag);
    if (flag) continue;
    EXPECT_LT(value, 153u) << id;
    EXPECT_TRUE(seen.emplace(value, id).second) << "value " << value << " again at " << id;
  }
  EXPECT_EQ(seen.size(), 133u);
  std::set<uint32_t> none = {0, 87, 88};
  for (uint32_t v = 136; v <= 152; ++v) none.insert(v);
  for (uint32_t v : none) EXPECT_EQ(seen.count(v), 0u) << v;
  EXPECT_EQ(seen.begin()->second, 16488);   // application! 1
  EXPECT_EQ(seen.rbegin()->second, 16483);  // windowobject! 135
}

}  // namespace
