/* The slots of the proxies of interfaces a type library describes: slot i
 * of such a proxy's table points at the i-th 16-byte entry below, which
 * hands its number to the common part. That calls
 *
 *   uint64_t kvcom_proxy_call(void** frame, unsigned slot);   (cdecl)
 *
 * with frame pointing at the interface pointer on the caller's stack (the
 * arguments follow it); the low half of the answer is the result for EAX,
 * the high half the bytes of arguments to remove, the interface pointer
 * counted, as a stdcall method removes them. */

        .text
        .globl  kvcom_proxy_slots
        .hidden kvcom_proxy_slots
        .type   kvcom_proxy_slots, @function
        .p2align 4
kvcom_proxy_slots:
        .set    slot, 0
        .rept   64
        .p2align 4
        movl    $slot, %eax
        jmp     proxy_common
        .set    slot, slot + 1
        .endr

        .p2align 4
proxy_common:
        pushl   %ebp
        movl    %esp, %ebp
        leal    8(%ebp), %ecx       /* the interface pointer, then the arguments */
        andl    $-16, %esp
        subl    $8, %esp
        pushl   %eax
        pushl   %ecx                /* 16-byte aligned at the call */
        call    kvcom_proxy_call
        movl    %ebp, %esp
        popl    %ebp
        popl    %ecx                /* the return address */
        addl    %edx, %esp
        jmp     *%ecx
        .size   kvcom_proxy_slots, . - kvcom_proxy_slots

        .section .note.GNU-stack,"",@progbits
