// The host's initialisers of context objects: the information object
// takes the host's secure flag and interface into its fields.
#include "core/types/class_test_support.h"
#include "kvolecontext.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"

namespace {

class ContextInitTest : public ClassTest {
 protected:
  void SetUp() override {
    ClassTest::SetUp();
    // The shape of the host's information classes: field 1 the handle,
    // field 2 the secure flag.
    info_ = declare("n_info", system("nonvisualobject"));
    const uint16_t cid = OB_HNDL_CLASS(info_);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "handle", OT_ULONG), 0);
    ASSERT_EQ(ob_type_field_add(ctx_, app_, cid, "issecuremode", OT_INTEGER), 0);
    ASSERT_EQ(ob_build_instance_image(ctx_, app_, cid), 0);
  }
  OB_CLASS_HNDL info_ = 0;
};

TEST_F(ContextInitTest, TheInformationObjectTakesTheHostsFlagAndInterface) {
  const struct {
    uint16_t secure;
    uint32_t handle;
    int16_t flag;  // as the field reads
  } cases[] = {{1, 0x12345678u, 1}, {0, 0xFFFFFFFFu, 0}, {0xFFFF, 7, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handle);
    OB_OBJECT* inst = ob_create_obinst(ctx_, info_);
    ASSERT_NE(inst, nullptr);
    const OT_DATA_NODE variable{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(inst)),
                                OT_WITH_STYLE(0, OT_STYLE_HEAP), OB_HNDL_CLASS(info_)};
    EXPECT_EQ(KVOLE_InitContextInfo(ctx_, 0xDEADu, &variable, c.secure, c.handle), 0);
    OT_DATA_NODE handle{}, flag{};
    ASSERT_GE(inst->get_field(1, &handle), 0);
    ASSERT_GE(inst->get_field(2, &flag), 0);
    EXPECT_EQ(handle.value, c.handle);
    EXPECT_FALSE(handle.flags & OT_FLAG_NULL);
    EXPECT_EQ(static_cast<int16_t>(flag.value & 0xFFFFu), c.flag);
    EXPECT_FALSE(flag.flags & OT_FLAG_NULL);
    ob_destroy_obinst(ctx_, inst);
  }
  const OT_DATA_NODE null_object{0, OT_WITH_STYLE(OT_FLAG_NULL, OT_STYLE_HEAP), OB_HNDL_CLASS(info_)};
  EXPECT_EQ(KVOLE_InitContextInfo(ctx_, 0, &null_object, 1, 1), KVOLE_E_FAIL);
  EXPECT_EQ(KVOLE_InitContextInfo(ctx_, 0, nullptr, 1, 1), KVOLE_E_FAIL);
}

TEST(ContextInit, TheKeywordAndInternetInitialisersDoNothing) {
  EXPECT_EQ(KVOLE_InitContextKeyword(1, 2, 3, 4), KVOLE_E_FAIL);
  EXPECT_EQ(KVOLE_InitContextInet(1, 2, 3, 4), KVOLE_E_FAIL);
}

}  // namespace
