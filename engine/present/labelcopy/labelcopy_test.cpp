// Removing the label copies: from the end of the chain where the label
// layout puts them, from the head and from between the band's own
// objects; what they owned goes back to the pool, so that laying the
// labels out again and again does not grow it; the mouse no longer names a
// removed copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_fixture.h"
#include "present/api/rzchildwin.h"

namespace {

using namespace labeltest;

// The chain links agree both ways and with the band's ends.
void ExpectLinked(RZ_BAND* band, const std::vector<RZ_OBJECT*>& chain) {
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(band->first_object, chain.front());
  EXPECT_EQ(band->last_object, chain.back());
  EXPECT_EQ(chain.front()->previous, nullptr);
  EXPECT_EQ(chain.back()->next, nullptr);
  for (size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(chain[i]->previous, chain[i - 1]) << i;
}

std::vector<std::string> Names(const std::vector<RZ_OBJECT*>& chain) {
  std::vector<std::string> names;
  for (RZ_OBJECT* o : chain) names.push_back(o->name);
  return names;
}

// Links the objects into the band in the order given.
void Relink(RZ_BAND* band, const std::vector<RZ_OBJECT*>& order) {
  RZ_OBJECT* previous = nullptr;
  for (RZ_OBJECT* o : order) {
    o->previous = previous;
    if (previous) previous->next = o;
    previous = o;
  }
  order.back()->next = nullptr;
  band->first_object = order.front();
  band->last_object = order.back();
}

TEST_F(LabelLayout, TempObjectsAreRemovedAndGivenBack) {
  // The first build also makes the instance's parse context.
  Built(3, 2);
  rzBandTempObjectFree(in_);
  std::vector<RZ_OBJECT*> chain = Chain();
  ASSERT_EQ(chain.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(chain[i]->name, kDesign[i]);
  ExpectLinked(in_->detail_band, chain);

  // Building again makes the same copies; laying the labels out again and
  // again gives back all that each build made.
  const DWORD before = BlocksInUse(in_);
  for (int round = 0; round < 3; ++round) {
    rzBuildLabelLayout(in_);
    EXPECT_EQ(Chain().size(), 42u);
    EXPECT_EQ(Slot(Clones("ca")[4], 0), 112);
    EXPECT_GT(BlocksInUse(in_), before);
    rzBandTempObjectFree(in_);
    EXPECT_EQ(BlocksInUse(in_), before) << round;
  }
}

// A column's copy owns its record, its layout cache and four position
// slots with their texts, and gives back exactly those.
TEST_F(LabelLayout, ColumnCopiesGiveBackAllTheyOwn) {
  Compile(3, 2);
  std::vector<RZ_OBJECT*> chain = Chain();
  RZ_OBJECT* ca = chain[0];
  RZ_OBJECT* cb = chain.back();
  ca->next = cb, cb->previous = ca;
  rzBuildLabelLayout(in_);
  rzBandTempObjectFree(in_);
  const DWORD before = BlocksInUse(in_);
  rzBuildLabelLayout(in_);
  const DWORD built = BlocksInUse(in_);
  ASSERT_EQ(Chain().size(), 14u);
  rzBandTempObjectFree(in_);
  EXPECT_EQ(built - BlocksInUse(in_), 12u * 10u);
  EXPECT_EQ(Chain().size(), 2u);
  EXPECT_EQ(BlocksInUse(in_), before);
}

TEST_F(LabelLayout, TempObjectFreeLeavesADesignChainAlone) {
  Compile(3, 2);
  std::vector<RZ_OBJECT*> design = Chain();
  rzBandTempObjectFree(in_);
  EXPECT_EQ(Chain(), design);
  ExpectLinked(in_->detail_band, design);
  in_->detail_band->first_object = in_->detail_band->last_object = nullptr;
  rzBandTempObjectFree(in_);
  EXPECT_EQ(in_->detail_band->first_object, nullptr);
  EXPECT_EQ(in_->detail_band->last_object, nullptr);
}

// Wherever the copies stand, every one goes and the band's own objects
// keep their order and their links.
TEST_F(LabelLayout, CopiesGoWhereverTheyStand) {
  struct Case {
    const char* name;
    // Builds the chain order from the design objects and the copies.
    std::vector<RZ_OBJECT*> (*order)(const std::vector<RZ_OBJECT*>& design, const std::vector<RZ_OBJECT*>& copies);
  };
  const Case cases[] = {
      {"at the head",
       [](const std::vector<RZ_OBJECT*>& d, const std::vector<RZ_OBJECT*>& c) {
         std::vector<RZ_OBJECT*> v = c;
         v.insert(v.end(), d.begin(), d.end());
         return v;
       }},
      {"between the band's own",
       [](const std::vector<RZ_OBJECT*>& d, const std::vector<RZ_OBJECT*>& c) {
         std::vector<RZ_OBJECT*> v;
         size_t k = 0;
         for (RZ_OBJECT* o : d) {
           v.push_back(o);
           for (int i = 0; i < 3 && k < c.size(); ++i) v.push_back(c[k++]);
         }
         v.insert(v.end(), c.begin() + k, c.end());
         return v;
       }},
      {"around the band's own",
       [](const std::vector<RZ_OBJECT*>& d, const std::vector<RZ_OBJECT*>& c) {
         std::vector<RZ_OBJECT*> v(c.begin(), c.begin() + 1);
         v.insert(v.end(), d.begin(), d.end());
         v.insert(v.end(), c.begin() + 1, c.end());
         return v;
       }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Built(2, 2);
    rzBandTempObjectFree(in_);
    const DWORD before = BlocksInUse(in_);
    rzBuildLabelLayout(in_);
    std::vector<RZ_OBJECT*> design, copies;
    for (RZ_OBJECT* o : Chain()) (o->flags & RZ_OBJF_GENERATED ? copies : design).push_back(o);
    ASSERT_EQ(copies.size(), 24u);
    Relink(in_->detail_band, t.order(design, copies));

    rzBandTempObjectFree(in_);
    std::vector<RZ_OBJECT*> chain = Chain();
    EXPECT_EQ(chain, design);
    ExpectLinked(in_->detail_band, chain);
    EXPECT_EQ(Names(chain), std::vector<std::string>(std::begin(kDesign), std::end(kDesign)));
    EXPECT_EQ(BlocksInUse(in_), before);
  }
}

// The object under the mouse and the one a drag holds are forgotten when
// they were copies, kept when they are the band's own.
TEST_F(LabelLayout, TheMouseForgetsARemovedCopy) {
  Built(2, 1);
  RZ_OBJECT* own = Chain()[1];
  for (bool copy : {true, false}) {
    rzBandTempObjectFree(in_);
    rzBuildLabelLayout(in_);
    RZ_OBJECT* o = copy ? Clones("twice")[1] : own;
    in_->mouse_object = in_->drag_object = o;
    rzBandTempObjectFree(in_);
    EXPECT_EQ(in_->mouse_object, copy ? nullptr : own);
    EXPECT_EQ(in_->drag_object, copy ? nullptr : own);
  }
}

}  // namespace
