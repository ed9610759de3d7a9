// The registration of the field and spin classes.
#include "kvefield_fixture.h"

namespace {

using EditMaskClasses = FieldTest;

TEST_F(EditMaskClasses, BothClassesAreRegisteredUnderTheLibrarysInstance) {
  WNDCLASSA edit, field_class, spin;
  ASSERT_TRUE(GetClassInfoA(nullptr, "edit", &edit));
  EXPECT_EQ(0, kveRegisterClasses()) << "a name already taken refuses";
  EXPECT_EQ(0, kveUnregisterClasses(1));
  EXPECT_TRUE(GetClassInfoA(KVSHR_Instance, "KVEDIT70", &field_class)) << "a nonzero argument does nothing";
  EXPECT_EQ(1, kveUnregisterClasses(0));
  EXPECT_FALSE(GetClassInfoA(KVSHR_Instance, "KVEDIT70", &field_class));
  EXPECT_FALSE(GetClassInfoA(KVSHR_Instance, "spin", &spin));
  ASSERT_EQ(1, kveRegisterClasses());
  ASSERT_TRUE(GetClassInfoA(KVSHR_Instance, "KVEDIT70", &field_class));
  EXPECT_EQ(edit.style | CS_GLOBALCLASS, field_class.style);
  EXPECT_EQ(edit.cbWndExtra, field_class.cbWndExtra);
  EXPECT_EQ((WNDPROC)KVE_SuperEditWndProc, field_class.lpfnWndProc);
  ASSERT_TRUE(GetClassInfoA(KVSHR_Instance, "spin", &spin));
  EXPECT_EQ(0u, spin.style);
  EXPECT_EQ(4, spin.cbWndExtra);
  EXPECT_EQ(0, spin.cbClsExtra);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), spin.hCursor);
  EXPECT_EQ((HBRUSH)GetStockObject(WHITE_BRUSH), spin.hbrBackground);
  EXPECT_EQ((WNDPROC)KVE_SpinWndProc, spin.lpfnWndProc);
}

TEST_F(EditMaskClasses, APlainEditWindowBecomesAFieldByInit) {
  HWND plain = CreateWindowExA(0, "edit", "", WS_CHILD, 0, 0, 100, 20, parent_, (HMENU)7, nullptr, nullptr);
  KVE_CREATE c = {pool_, nullptr, 0, "!!!", KVE_STRING, "abc", nullptr, 0, nullptr, KVE_CREATE_AUTOSKIP};
  EXPECT_EQ(1u, KVE_Init(plain, &c));
  KVE_FIELD* f = kveFieldFromWindow(plain);
  ASSERT_TRUE(f);
  EXPECT_EQ(7u, f->control_id);
  EXPECT_EQ(parent_, f->parent);
  EXPECT_TRUE(f->state & kveAutoskip);
  EXPECT_EQ("ABC", text(plain));
  KVE_SetAutoskip(plain, 2);
  EXPECT_FALSE(f->state & kveAutoskip);
  // The field's procedure frees the record with the window.
  SetWindowLongA(plain, GWL_WNDPROC, (LONG)(ULONG_PTR)KVE_SuperEditWndProc);
  DestroyWindow(plain);
}

}  // namespace
