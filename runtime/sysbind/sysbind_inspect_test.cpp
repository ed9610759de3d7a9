// The mapping from a system class id to its value of the object enumeration,
// which TypeOf answers for an object's nearest system class.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <utility>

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

// The whole mapping: each system class id with the value it answers; every
// other id of the classes' range answers 3 with the flag set.
TEST(ClassIdToObjectType, AnswersTheWholeTable) {
  const std::pair<uint16_t, uint32_t> table[] = {
      {16478, 78}, {16479, 32}, {16480, 99}, {16481, 57}, {16482, 34}, {16483, 135}, {16484, 18}, {16485, 19},
      {16486, 36}, {16487, 128}, {16488, 1}, {16489, 35}, {16490, 50}, {16491, 28}, {16492, 48}, {16493, 49},
      {16494, 16}, {16495, 15}, {16496, 134}, {16497, 122}, {16498, 23}, {16499, 24}, {16500, 29}, {16501, 31},
      {16502, 55}, {16503, 51}, {16504, 67}, {16505, 68}, {16506, 69}, {16507, 77}, {16508, 60}, {16509, 61},
      {16510, 62}, {16511, 63}, {16512, 17}, {16513, 73}, {16514, 98}, {16515, 3}, {16516, 6}, {16517, 22},
      {16519, 20}, {16520, 21}, {16521, 33}, {16522, 37}, {16523, 38}, {16524, 39}, {16525, 40}, {16526, 44},
      {16527, 45}, {16528, 76}, {16529, 47}, {16530, 46}, {16531, 52}, {16532, 53}, {16533, 54}, {16534, 56},
      {16535, 71}, {16536, 64}, {16537, 66}, {16538, 65}, {16539, 58}, {16540, 59}, {16541, 84}, {16542, 85},
      {16543, 89}, {16544, 90}, {16545, 94}, {16546, 97}, {16547, 101}, {16548, 126}, {16549, 125}, {16550, 131},
      {16551, 132}, {16552, 133}, {16553, 25}, {16554, 74}, {16555, 75}, {16560, 72}, {16561, 5}, {16562, 91},
      {16563, 127}, {16564, 4}, {16565, 100}, {16566, 14}, {16567, 9}, {16568, 8}, {16569, 7}, {16570, 124},
      {16571, 86}, {16572, 80}, {16573, 79}, {16574, 82}, {16576, 81}, {16577, 83}, {16578, 117}, {16579, 119},
      {16580, 115}, {16581, 116}, {16582, 118}, {16583, 114}, {16584, 120}, {16585, 113}, {16586, 112}, {16587, 103},
      {16588, 107}, {16589, 106}, {16590, 111}, {16591, 109}, {16592, 110}, {16593, 121}, {16594, 105}, {16595, 104},
      {16596, 108}, {16603, 130}, {16604, 2}, {16605, 27}, {16606, 93}, {16607, 26}, {16608, 129}, {16609, 42},
      {16610, 92}, {16611, 11}, {16612, 41}, {16613, 10}, {16614, 123}, {16615, 30}, {16616, 102}, {16617, 12},
      {16618, 13}, {16620, 70}, {16621, 43}, {16622, 96}, {16623, 95},
  };
  std::map<uint16_t, uint32_t> expected(std::begin(table), std::end(table));
  ASSERT_EQ(expected.size(), 133u);
  for (uint32_t id = 16478; id <= 16640; ++id) {
    uint32_t flag = 7;
    const uint32_t value = fnClassIdToObjectType(static_cast<uint16_t>(id), &flag);
    auto it = expected.find(static_cast<uint16_t>(id));
    EXPECT_EQ(value, it != expected.end() ? it->second : 3u) << id;
    EXPECT_EQ(flag, it != expected.end() ? 0u : 1u) << id;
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
