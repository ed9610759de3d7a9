/* kvplat_call_raw: the one call thunk of the process. It calls a function
 * through its address with a block of raw argument bytes as its stack
 * arguments, and hands back everything a result can be returned in. The
 * frame keeps its base pointer, with unwind information, so that a C++
 * exception thrown by the callee passes through to the caller's handler.
 *
 *   int kvplat_call_raw(const void* fn, const void* block, unsigned len,
 *                     KVPLAT_CALL_RAW* out);            (cdecl)
 *
 * The block is placed on the machine stack with its first byte at the lowest
 * address, in a region of len bytes rounded up to whole 4-byte slots (the
 * bytes behind len are zero) that starts on a 16-byte boundary, as the i386
 * ABI wants at a call. After the call the stack pointer tells the two
 * conventions apart: a callee that removed its arguments (stdcall) leaves it
 * at the end of the region, one that did not (cdecl) at its start. The result
 * is 1 when the callee removed exactly the region, else 0; either way the
 * stack is reset from the frame pointer.
 *
 * out receives EAX, EDX and, when the callee left a value on the x87 stack
 * (a floating-point result), that value popped as a double with the flag
 * set, so the x87 stack is empty again whatever the caller asks for. */

        .text
        .globl  kvplat_call_raw
        .type   kvplat_call_raw, @function
        .p2align 4
kvplat_call_raw:
        .cfi_startproc
        pushl   %ebp
        .cfi_def_cfa_offset 8
        .cfi_offset %ebp, -8
        movl    %esp, %ebp
        .cfi_def_cfa_register %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        .cfi_offset %ebx, -12
        .cfi_offset %esi, -16
        .cfi_offset %edi, -20

        /* ecx = slot bytes, esp = aligned start of the region,
         * ebx = the end of the region (callee-saved across the call). */
        movl    16(%ebp), %ecx
        addl    $3, %ecx
        andl    $-4, %ecx
        movl    %esp, %eax
        subl    %ecx, %eax
        andl    $-16, %eax
        movl    %eax, %esp
        leal    (%eax,%ecx), %ebx

        /* Zero the region, then copy the block to its start. */
        movl    %esp, %edi
        xorl    %eax, %eax
        cld
        rep stosb
        movl    %esp, %edi
        movl    12(%ebp), %esi
        movl    16(%ebp), %ecx
        rep movsb

        movl    8(%ebp), %eax
        call    *%eax

        /* Nothing may move esp from here to the comparison. */
        movl    20(%ebp), %edi
        movl    %eax, 0(%edi)
        movl    %edx, 4(%edi)
        movl    $0, 16(%edi)
        fxam
        fnstsw  %ax
        andw    $0x4500, %ax            /* C3, C2, C0 */
        cmpw    $0x4100, %ax            /* C3 and C0 alone: ST0 is empty */
        je      1f
        fstpl   8(%edi)
        movl    $1, 16(%edi)
1:
        xorl    %eax, %eax
        cmpl    %ebx, %esp
        sete    %al

        leal    -12(%ebp), %esp
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        .cfi_def_cfa %esp, 4
        ret
        .cfi_endproc
        .size   kvplat_call_raw, .-kvplat_call_raw

        .section .note.GNU-stack, "", @progbits
