/* The edit-style word of a column object: the kind in the low six bits and
 * the kind's options in the high bits. The same high bit means a different
 * option in each kind, so a word is read by its kind first. The column
 * compiler sets these bits, the column writer writes them back, and the
 * presentation, acceptance and the query dialogs read them. */
#ifndef KV_RZEDITSTYLE_H
#define KV_RZEDITSTYLE_H

/* Kind codes (the low six bits of the word). */
#define RZ_STYLE_EDIT 1u
#define RZ_STYLE_DDLB 2u
#define RZ_STYLE_CHECKBOX 4u
#define RZ_STYLE_RADIOBUTTONS 8u
#define RZ_STYLE_DDRZ 16u
#define RZ_STYLE_EDITMASK 32u
#define RZ_STYLE_CODE_MASK 0x3Fu

/* Edit. edit.validatecode=yes sets RZ_EDIT_CODETABLE with its own bit (the
 * two together, 0xC00000, are the validating code table); =no clears only
 * its own bit. */
#define RZ_EDIT_CASE_UPPER 0x80000000u
#define RZ_EDIT_CASE_LOWER 0x40000000u
#define RZ_EDIT_AUTOSELECT 0x20000000u
#define RZ_EDIT_PASSWORD 0x10000000u
#define RZ_EDIT_AUTOHSCROLL 0x08000000u
#define RZ_EDIT_AUTOVSCROLL 0x04000000u
#define RZ_EDIT_HSCROLLBAR 0x02000000u
#define RZ_EDIT_VSCROLLBAR 0x01000000u
#define RZ_EDIT_CODETABLE 0x00800000u
#define RZ_EDIT_VALIDATECODE 0x00400000u
#define RZ_EDIT_DISPLAYONLY 0x00200000u
#define RZ_EDIT_NILISNULL 0x00100000u
#define RZ_EDIT_REQUIRED 0x00080000u

/* Drop-down list. */
#define RZ_DDLB_SORTED 0x80000000u
#define RZ_DDLB_ALLOWEDIT 0x40000000u
#define RZ_DDLB_AUTOHSCROLL 0x20000000u
#define RZ_DDLB_VSCROLLBAR 0x10000000u
#define RZ_DDLB_SHOWLIST 0x08000000u
#define RZ_DDLB_USEASBORDER 0x04000000u
#define RZ_DDLB_CASE_UPPER 0x02000000u
#define RZ_DDLB_CASE_LOWER 0x01000000u
#define RZ_DDLB_NILISNULL 0x00800000u
#define RZ_DDLB_REQUIRED 0x00400000u

/* Check box. RZ_CHECKBOX_OTHER: an other value was given. */
#define RZ_CHECKBOX_LEFTTEXT 0x80000000u
#define RZ_CHECKBOX_OTHER 0x40000000u
#define RZ_CHECKBOX_3D 0x20000000u
#define RZ_CHECKBOX_SCALE 0x10000000u

/* Radio buttons. */
#define RZ_RADIO_LEFTTEXT 0x80000000u
#define RZ_RADIO_3D 0x40000000u
#define RZ_RADIO_SCALE 0x20000000u

/* Drop-down child. */
#define RZ_DDRZ_ALLOWEDIT 0x80000000u
#define RZ_DDRZ_AUTOHSCROLL 0x40000000u
#define RZ_DDRZ_VSCROLLBAR 0x20000000u
#define RZ_DDRZ_SHOWLIST 0x10000000u
#define RZ_DDRZ_CASE_UPPER 0x08000000u
#define RZ_DDRZ_CASE_LOWER 0x04000000u
#define RZ_DDRZ_HSCROLLBAR 0x02000000u
#define RZ_DDRZ_HSPLITSCROLL 0x01000000u
#define RZ_DDRZ_NILISNULL 0x00800000u
#define RZ_DDRZ_REQUIRED 0x00400000u
#define RZ_DDRZ_USEASBORDER 0x00200000u

/* Edit mask. */
#define RZ_EDITMASK_REQUIRED 0x80000000u
#define RZ_EDITMASK_AUTOSKIP 0x40000000u
#define RZ_EDITMASK_SPIN 0x20000000u
#define RZ_EDITMASK_READONLY 0x10000000u
#define RZ_EDITMASK_CODETABLE 0x08000000u
#define RZ_EDITMASK_USEFORMAT 0x04000000u

#endif
