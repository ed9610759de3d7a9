// The one call of an interface member from a list of argument words: the
// words are pushed last first, the member is called, and it removes them
// itself (stdcall). The frame keeps its base pointer, with unwind
// information, so that a C++ exception thrown by the member passes through
// to the caller's handler.
#include "stdcall_thunk.h"

#if !defined(__i386__)
#error "the call thunk is written for i386"
#endif

// uint32_t kvcom_call_stdcall(const void* fn, const uint32_t* words, uint32_t count)
asm(R"(
  .text
  .globl kvcom_call_stdcall
  .hidden kvcom_call_stdcall
  .type kvcom_call_stdcall, @function
kvcom_call_stdcall:
  .cfi_startproc
  pushl %ebp
  .cfi_def_cfa_offset 8
  .cfi_offset %ebp, -8
  movl %esp, %ebp
  .cfi_def_cfa_register %ebp
  pushl %esi
  pushl %edi
  .cfi_offset %esi, -12
  .cfi_offset %edi, -16
  movl 12(%ebp), %esi
  movl 16(%ebp), %ecx
  movl %ecx, %eax
  shll $2, %eax
  subl %eax, %esp
  andl $-16, %esp
  movl %esp, %edi
  cld
  rep movsl
  call *8(%ebp)
  leal -8(%ebp), %esp
  popl %edi
  popl %esi
  popl %ebp
  .cfi_def_cfa %esp, 4
  ret
  .cfi_endproc
  .size kvcom_call_stdcall, .-kvcom_call_stdcall
)");
