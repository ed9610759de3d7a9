// The opcode table against the opcode lists of the instruction families,
// and the operand-dependent stack effects.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "kvplat_responder.h"
#include "core/api/smopcode.h"
#include "winuser.h"

namespace {

TEST(OpcodeTable, NumbersRunWithoutGapsAndNamesAreUniqueAndPrefixed) {
  std::set<std::string> names;
  for (uint32_t op = 0; op < SM_OPCODE_COUNT; ++op) {
    const SM_OPCODE_INFO* info = rt_pcode_info(static_cast<uint16_t>(op));
    ASSERT_NE(info, nullptr) << op;
    ASSERT_NE(info->name, nullptr) << op;
    EXPECT_EQ(std::strncmp(info->name, "SM_", 3), 0) << info->name;
    EXPECT_TRUE(names.insert(info->name).second) << "duplicate " << info->name;
    EXPECT_LE(info->operand_words, 5u) << info->name;
    EXPECT_EQ(rt_semfun_args_index(static_cast<uint16_t>(op)), info->operand_words);
    EXPECT_EQ(rt_pcode_name_index(static_cast<uint16_t>(op)), info->name);
    EXPECT_EQ(rt_pcode_stack_effect(static_cast<uint16_t>(op)), info->stack_effect);
  }
  EXPECT_EQ(names.size(), 485u);
  EXPECT_STREQ(rt_pcode_name_index(SM_RETURN), "SM_RETURN");
  EXPECT_STREQ(rt_pcode_name_index(SM_MAX_ANY), "SM_MAX_ANY");
  EXPECT_EQ(static_cast<int>(SM_MAX_ANY), 484);
  EXPECT_EQ(rt_pcode_info(SM_OPCODE_COUNT), nullptr);
  EXPECT_EQ(rt_pcode_name_index(0xFFFF), nullptr);
  EXPECT_EQ(rt_semfun_args_index(SM_OPCODE_COUNT), 0u);
}

// Number, name and operand words as the instruction families list them
// (-1: the family gives the operands only by meaning).
TEST(OpcodeTable, AgreesWithTheFamilyLists) {
  const struct {
    int op;
    const char* name;
    int operand_words;
  } rows[] = {
      {47, "SM_PUSH_CONST_INT", 1},
      {48, "SM_PUSH_CONST_UINT", 1},
      {57, "SM_PUSH_CONST_BOOL", 1},
      {49, "SM_PUSH_CONST_LONG", 2},
      {50, "SM_PUSH_CONST_ULONG", 2},
      {52, "SM_PUSH_CONST_FLOAT", 2},
      {53, "SM_PUSH_CONST_DOUBLE", 2},
      {51, "SM_PUSH_CONST_DEC", 2},
      {56, "SM_PUSH_CONST_STRING", 2},
      {55, "SM_PUSH_CONST_DATE", 2},
      {54, "SM_PUSH_CONST_TIME", 2},
      {58, "SM_PUSH_CONST_ENUM", 2},
      {29, "SM_PUSH_CONST_REF", 2},
      {460, "SM_PUSH_NULL", 1},
      {30, "SM_PUSH_THIS", 0},
      {31, "SM_PUSH_PARENT", 0},
      {466, "SM_PUSH_NTH_PARENT", 1},
      {32, "SM_PUSH_PRIMARY", 0},
      {444, "SM_PUSH_FUNC_CLASS", 2},
      {292, "SM_PUSH_RESULT", 0},
      {36, "SM_DOT", 1},
      {318, "SM_DOT_DOUBLE", 1},
      {319, "SM_DOT_DEC", 1},
      {387, "SM_DOT_ANY", 1},
      {287, "SM_DOT_LV", 1},
      {464, "SM_DOT_FLD_UPDATE_INDEX_RP", 0},
      {278, "SM_DUP_STACKED_LVALUE", 1},
      {42, "SM_CREATE", 2},
      {456, "SM_CREATE_USING", 1},
      {362, "SM_CREATE_EXT_OBJ", 2},
      {41, "SM_DOTFUNCCALL", 4},
      {330, "SM_DOTFUNCCALL_DOUBLE", 4},
      {331, "SM_DOTFUNCCALL_DEC", 4},
      {366, "SM_DOTFUNCCALL_ANY", 4},
      {445, "SM_CLASS_CALL", 3},
      {447, "SM_CLASS_CALL_DOUBLE", 3},
      {446, "SM_CLASS_CALL_DEC", 3},
      {448, "SM_CLASS_CALL_ANY", 3},
      {18, "SM_EVENTCALL", 5},
      {19, "SM_LVALUE_EXPR", 0},
      {462, "SM_ENTER_EMBEDDED", 1},
      {463, "SM_EXIT_EMBEDDED", 0},
      {314, "SM_CONV_DBL_RVALUE_TO_PTR", 1},
      {360, "SM_CONV_DEC_RVALUE_TO_PTR", 1},
      {159, "SM_CNV_STRING_TO_CHAR", 2},
      {160, "SM_CNV_CHAR_TO_STRING", 1},
      {161, "SM_CNV_STRING_TO_CHARARRAY", 2},
      {465, "SM_CNV_STRING_TO_BOUNDED_CHARARRAY", 2},
      {162, "SM_CNV_CHARARRAY_TO_STRING", 1},
      {122, "SM_CAT_STRING", 0},
      {123, "SM_CAT_BINARY", 0},
      {290, "SM_POP", 0},
      {291, "SM_FREE", 0},
      {293, "SM_POP_POP", 0},
      {294, "SM_POP_FREE", 0},
      {295, "SM_FREE_POP", 0},
      {296, "SM_FREE_FREE", 0},
      {312, "SM_POP_N_TIMES", 1},
      {313, "SM_FREE_NODE_N", 1},
      {438, "SM_FREE_REF_PAK_N", 1},
      {459, "SM_FREE_INV_METH_ARGS", 3},
      {390, "SM_INT", 0},
      {391, "SM_ABS_LONG", 0},
      {392, "SM_ABS_DOUBLE", 0},
      {472, "SM_ABS_DEC", 0},
      {473, "SM_ABS_ANY", 0},
      {393, "SM_ASC", 1},
      {394, "SM_BLOB", 1},
      {395, "SM_CEILING", 0},
      {474, "SM_CEILING_ANY", 0},
      {396, "SM_COS", 0},
      {397, "SM_EXP", 0},
      {398, "SM_FACT", 0},
      {399, "SM_INTHIGH", 0},
      {400, "SM_INTLOW", 0},
      {401, "SM_ISDATE", 1},
      {402, "SM_ISNULL", 0},
      {403, "SM_ISNUMBER", 1},
      {404, "SM_ISTIME", 1},
      {405, "SM_ISVALID", 0},
      {406, "SM_LEFTTRIM", 1},
      {407, "SM_LEN_STRING", 1},
      {408, "SM_LEN_BINARY", 1},
      {409, "SM_LOG", 0},
      {410, "SM_LOGTEN", 0},
      {411, "SM_LOWER", 1},
      {412, "SM_PI", 0},
      {413, "SM_RAND_LONG", 0},
      {414, "SM_RAND_DOUBLE", 0},
      {415, "SM_RIGHTTRIM", 1},
      {416, "SM_SIN", 0},
      {417, "SM_SQRT", 0},
      {418, "SM_TAN", 0},
      {419, "SM_TRIM", 1},
      {420, "SM_UPPER", 1},
      {467, "SM_MOD_LONG", 0},
      {468, "SM_MOD_ULONG", 0},
      {469, "SM_MOD_DOUBLE", 0},
      {470, "SM_MOD_DEC", 0},
      {471, "SM_MOD_ANY", 0},
      {475, "SM_MIN_LONG", 0},
      {476, "SM_MIN_ULONG", 0},
      {477, "SM_MIN_DOUBLE", 0},
      {478, "SM_MIN_DEC", 0},
      {479, "SM_MIN_ANY", 0},
      {480, "SM_MAX_LONG", 0},
      {481, "SM_MAX_ULONG", 0},
      {482, "SM_MAX_DOUBLE", 0},
      {483, "SM_MAX_DEC", 0},
      {484, "SM_MAX_ANY", 0},
      {0, "SM_RETURN", 2},
      {1, "SM_JUMPTRUE", 1},
      {2, "SM_JUMPFALSE", 1},
      {3, "SM_JUMP", 1},
      {16, "SM_DESTROY", 0},
      {17, "SM_HALT", 1},
      {316, "SM_BREAKPOINT", 0},
      {38, "SM_GLOBFUNCCALL", 3},
      {39, "SM_SYSFUNCCALL", 2},
      {40, "SM_DLLFUNCCALL", 3},
      {43, "SM_ARRAYLIST", 3},
      {281, "SM_CONV_TO_LVALUE", 0},
      {289, "SM_NOOP", 0},
      {297, "SM_COPY_ARRAY_INSTANCE", 0},
      {324, "SM_GLOBFUNCCALL_DOUBLE", 3},
      {325, "SM_GLOBFUNCCALL_DEC", 3},
      {326, "SM_SYSFUNCCALL_DOUBLE", 2},
      {327, "SM_SYSFUNCCALL_DEC", 2},
      {328, "SM_DLLFUNCCALL_DOUBLE", 3},
      {329, "SM_DLLFUNCCALL_DEC", 3},
      {363, "SM_GLOBFUNCCALL_ANY", 3},
      {364, "SM_SYSFUNCCALL_ANY", 2},
      {365, "SM_DLLFUNCCALL_ANY", 3},
      {421, "SM_CONV_TO_REFPAK", 0},
      {436, "SM_TRANSFORM_ARRAYLIST_TO_UNBOUNDED", 3},
      {437, "SM_TRANSFORM_ARRAYLIST_TO_BOUNDED", 5},
      {377, "SM_NEGATE_ANY", 0},
      {35, "SM_NOT", 0},
      {386, "SM_NOT_ANY", 0},
      {124, "SM_ASSIGN_ARRAY", 1},
      {125, "SM_ASSIGN_INT", 1},
      {126, "SM_ASSIGN_UINT", 1},
      {127, "SM_ASSIGN_LONG", 1},
      {128, "SM_ASSIGN_ULONG", 1},
      {129, "SM_ASSIGN_DEC", 1},
      {130, "SM_ASSIGN_FLOAT", 1},
      {131, "SM_ASSIGN_DOUBLE", 1},
      {132, "SM_ASSIGN_BLOB", 1},
      {133, "SM_ASSIGN_STRING", 1},
      {134, "SM_ASSIGN_TIME", 1},
      {135, "SM_ASSIGN_OBINST", 1},
      {136, "SM_ASSIGN_ANCESTOR", 1},
      {137, "SM_ASSIGN_ENUM", 1},
      {342, "SM_ASSIGN_ANY", 2},
      {431, "SM_CALC_UNBOUNDED_ARRAY_BOUND", 0},
      {432, "SM_CALC_SIMPLE_ARRAY_BOUND", 2},
      {433, "SM_CALC_COMPLEX_ARRAY_BOUND", 3},
      {439, "SM_ARRAY_BOUND_INFO", 4},
      {440, "SM_LOWERBOUND", 1},
      {441, "SM_UPPERBOUND", 1},
      {434, "SM_BUILD_UNBOUNDED_ARRAYLIST", 3},
      {435, "SM_BUILD_BOUNDED_ARRAYLIST", 5},
      {427, "SM_TRANSFORM_BOUNDED_TO_BOUNDED", 5},
      {428, "SM_TRANSFORM_BOUNDED_TO_UNBOUNDED", 1},
      {429, "SM_TRANSFORM_UNBOUNDED_TO_BOUNDED", 4},
      {430, "SM_TRANSFORM_UNBOUNDED_TO_UNBOUNDED", 1},
      {458, "SM_TRANSFORM_ANY_TO_BOUNDED", 4},
      {457, "SM_TRANSFORM_ANY_TO_UNBOUNDED", 1},
      {4, "SM_DBSTART", -1},
      {5, "SM_DBCOMMIT", -1},
      {6, "SM_DBROLLBACK", -1},
      {7, "SM_DBSTOP", -1},
      {8, "SM_DBCLOSE", -1},
      {9, "SM_DBOPEN", -1},
      {10, "SM_DBDELETE", -1},
      {11, "SM_DBUPDATE", -1},
      {12, "SM_DBEXECUTE", -1},
      {13, "SM_DBFETCH", -1},
      {14, "SM_DBINSERT", -1},
      {15, "SM_DBSELECT", -1},
      {20, "SM_DBEXECUTEDYN", -1},
      {21, "SM_DBPREPARE", -1},
      {22, "SM_DBOPENDYN", -1},
      {23, "SM_DBEXECDYNPROC", -1},
      {24, "SM_DBDESCRIBE", -1},
      {25, "SM_DBSELECTBLOB", -1},
      {26, "SM_DBUPDATEBLOB", -1},
      {450, "SM_DBDELETEWITHCURS", -1},
      {451, "SM_DBEXECUTEIMMED", -1},
      {452, "SM_DBEXECDYNWITHDESC", -1},
      {453, "SM_DBFETCHWITHDESC", -1},
      {454, "SM_DBOPENDYNWITHDESC", -1},
      {455, "SM_DBUPDATEWITHCURS", -1},
  };
  ASSERT_GE(sizeof(rows) / sizeof(rows[0]), 80u);
  for (const auto& r : rows) {
    const SM_OPCODE_INFO* info = rt_pcode_info(static_cast<uint16_t>(r.op));
    ASSERT_NE(info, nullptr) << r.op;
    EXPECT_STREQ(info->name, r.name) << r.op;
    if (r.operand_words >= 0) {
      EXPECT_EQ(info->operand_words, static_cast<uint32_t>(r.operand_words)) << r.name;
    }
  }
}

TEST(OpcodeEffect, FixedEffectsComeFromTheTable) {
  for (uint32_t op = 0; op < SM_OPCODE_COUNT; ++op) {
    const int32_t fixed = rt_pcode_stack_effect(static_cast<uint16_t>(op));
    if (fixed == SM_EFFECT_VARIES) continue;
    const uint16_t ins[6] = {static_cast<uint16_t>(op), 7, 7, 7, 7, 7};
    EXPECT_EQ(ob_get_pcode_stack_effect(nullptr, ins), fixed) << op;
  }
  EXPECT_EQ(rt_pcode_stack_effect(SM_JUMPTRUE), -1);
  EXPECT_EQ(rt_pcode_stack_effect(SM_DBCLOSE), -2);
  EXPECT_EQ(rt_pcode_stack_effect(SM_PUSH_NULL), 1);
}

// Where a handler changes the stack otherwise than a binary operator or a
// plain pop would, the row holds what the handler does (or says that the
// effect varies), and the instruction's effect agrees with it.
TEST(OpcodeEffect, RowsFollowTheHandlersWhereTheyDifferFromTheFamily) {
  EXPECT_EQ(rt_pcode_stack_effect(SM_DIV_INT), 0);
  EXPECT_EQ(rt_pcode_stack_effect(SM_DIV_UINT), 0);
  EXPECT_EQ(rt_pcode_stack_effect(SM_DIV_LONG), 0);
  EXPECT_EQ(rt_pcode_stack_effect(SM_DIV_ULONG), 0);
  EXPECT_EQ(rt_pcode_stack_effect(SM_DIV_DOUBLE), -1);
  EXPECT_EQ(rt_pcode_stack_effect(SM_FREE), -1);
  EXPECT_EQ(rt_pcode_stack_effect(SM_DOT_LV), SM_EFFECT_VARIES);
  const struct {
    uint16_t op, w1, w2;
    int32_t effect;
  } cases[] = {
      {SM_DIV_INT, 0, 0, 0},  {SM_DIV_UINT, 0, 0, 0}, {SM_DIV_LONG, 0, 0, 0}, {SM_DIV_ULONG, 0, 0, 0},
      {SM_DOT_LV, 0, 0, -2},  {SM_DOT_LV, 1, 0, -1},  {SM_DOT_LV, 2, 0, -1},  {SM_RETURN, 1, 1, 0},
      {SM_RETURN, 0, 1, 0},   {SM_FREE, 0, 0, -1},
  };
  for (const auto& c : cases) {
    const uint16_t ins[3] = {c.op, c.w1, c.w2};
    EXPECT_EQ(ob_get_pcode_stack_effect(nullptr, ins), c.effect) << rt_pcode_name_index(c.op) << " " << c.w1;
  }
}

TEST(OpcodeEffect, OperandDependentEffects) {
  const struct {
    uint16_t op, w1, w2, w3, w4;
    int32_t effect;
  } cases[] = {
      {SM_RETURN, 1, 0, 0, 0, -1},
      {SM_RETURN, 0, 0, 0, 0, 0},
      {SM_DOT_LV, 0, 0, 0, 0, -2},
      {SM_DOT_LV, 1, 0, 0, 0, -1},
      {SM_DBOPEN, 3, 0, 0, 0, -5},
      {SM_DBEXECUTE, 0, 0, 0, 0, -2},
      {SM_DBDELETE, 0, 0, 2, 0, -3},
      {SM_DBUPDATE, 0, 0, 4, 0, -5},
      {SM_DBINSERT, 9, 9, 1, 0, -2},
      {SM_DBEXECUTEDYN, 0, 0, 0, 0, -1},
      {SM_DBFETCH, 0, 0, 3, 0, -5},
      {SM_DBOPENDYN, 0, 0, 1, 0, -3},
      {SM_DBEXECDYNPROC, 0, 0, 2, 0, -4},
      {SM_DBUPDATEBLOB, 0, 0, 0, 0, -2},
      {SM_DBDELETEWITHCURS, 0, 0, 5, 0, -7},
      {SM_DBUPDATEWITHCURS, 0, 0, 1, 0, -3},
      {SM_DBSELECT, 0, 0, 2, 3, -6},
      {SM_DBSELECTBLOB, 0, 0, 1, 0, -2},
      {SM_POP_N_TIMES, 4, 0, 0, 0, -3},
      {SM_POP_N_TIMES, 0, 0, 0, 0, 1},
      {SM_TRANSFORM_BOUNDED_TO_BOUNDED, 0, 3, 0, 0, -6},
      {SM_TRANSFORM_UNBOUNDED_TO_BOUNDED, 0, 1, 0, 0, -2},
      {SM_TRANSFORM_ANY_TO_BOUNDED, 0, 0, 0, 0, 0},
      {SM_CALC_COMPLEX_ARRAY_BOUND, 0, 0, 1, 0, -3},
      {SM_CALC_COMPLEX_ARRAY_BOUND, 0, 0, 0, 0, -2},
      {SM_BUILD_UNBOUNDED_ARRAYLIST, 0, 0, 5, 0, -4},
      {SM_BUILD_BOUNDED_ARRAYLIST, 0, 0, 0, 0, 1},
      {SM_LOWERBOUND, 2, 0, 0, 0, -1},
      {SM_LOWERBOUND, 1, 0, 0, 0, 0},
      {SM_UPPERBOUND, 2, 0, 0, 0, -1},
      {SM_UPPERBOUND, 3, 0, 0, 0, 0},
  };
  std::set<uint16_t> covered;
  for (const auto& c : cases) {
    EXPECT_EQ(rt_pcode_stack_effect(c.op), SM_EFFECT_VARIES) << c.op;
    const uint16_t ins[5] = {c.op, c.w1, c.w2, c.w3, c.w4};
    EXPECT_EQ(ob_get_pcode_stack_effect(nullptr, ins), c.effect) << rt_pcode_name_index(c.op);
    covered.insert(c.op);
  }
  // Every opcode of varying effect has a rule above.
  for (uint32_t op = 0; op < SM_OPCODE_COUNT; ++op) {
    if (rt_pcode_stack_effect(static_cast<uint16_t>(op)) == SM_EFFECT_VARIES) {
      EXPECT_TRUE(covered.count(static_cast<uint16_t>(op))) << rt_pcode_name_index(op);
    }
  }
}

// Every row has a handler; the built families have their own, every other
// opcode stops with the internal error until its family is built.
TEST(OpcodeTable, EveryRowHasAHandler) {
  const RT_PCODE_HANDLER never = rt_pcode_handler(SM_NOOP);
  const uint16_t own[] = {SM_RETURN, SM_JUMP, SM_JUMPTRUE, SM_JUMPFALSE, SM_BREAKPOINT, SM_PUSH_LOCAL_VAR,
                          SM_PUSH_LOCAL_VAR_LV, SM_PUSH_CONST_INT, SM_PUSH_CONST_LONG, SM_PUSH_CONST_DOUBLE,
                          SM_PUSH_NULL, SM_ASSIGN_INT, SM_ASSIGN_LONG, SM_ASSIGN_DOUBLE, SM_ADD_LONG,
                          SM_SUB_LONG, SM_MULT_LONG, SM_ADD_DOUBLE, SM_INCR_LONG, SM_LT_LONG, SM_LE_LONG,
                          SM_GT_LONG, SM_EQ_LONG};
  std::set<RT_PCODE_HANDLER> distinct;
  for (uint16_t op : own) {
    EXPECT_NE(rt_pcode_handler(op), never) << rt_pcode_name_index(op);
    distinct.insert(rt_pcode_handler(op));
  }
  EXPECT_EQ(distinct.size(), sizeof(own) / sizeof(own[0]));
  for (uint32_t op = 0; op < SM_OPCODE_COUNT; ++op) {
    EXPECT_NE(rt_pcode_handler(static_cast<uint16_t>(op)), nullptr) << op;
    EXPECT_EQ(rt_pcode_info(static_cast<uint16_t>(op))->handler, rt_pcode_handler(static_cast<uint16_t>(op)));
  }
  EXPECT_EQ(rt_pcode_handler(SM_OPCODE_COUNT), never);
}

int CALLBACK keep_box(LPCSTR, LPCSTR text, UINT, void* arg) {
  *static_cast<std::string*>(arg) = text;
  return IDIGNORE;
}

TEST(OpcodeEffect, NumberOutsideTheSetIsAnInternalError) {
  std::string text;
  kvplat_set_responder(keep_box, &text);
  const uint16_t ins[2] = {SM_OPCODE_COUNT, 0};
  const int32_t effect = ob_get_pcode_stack_effect(nullptr, ins);
  kvplat_set_responder(nullptr, nullptr);
  EXPECT_EQ(effect, SM_EFFECT_VARIES);
  EXPECT_NE(text.find("Missing case in ob_get_pcode_stack_effect"), std::string::npos) << text;
}

}  // namespace
