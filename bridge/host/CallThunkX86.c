// SPDX-License-Identifier: MIT
#include "host/CallThunkX86.h"

// The symbol as the C compiler names it: mingw prefixes an underscore on i386, Linux does not.
#define THUNK_STRING_(text) #text
#define THUNK_STRING(text) THUNK_STRING_(text)
#define THUNK_SYMBOL THUNK_STRING(__USER_LABEL_PREFIX__) "CallCountingPops"

// cdecl: 8(%ebp) function, 12(%ebp) arguments, 16(%ebp) argumentCount, 20(%ebp) eax.
// ESI and EDI are callee-saved in both conventions, so EDI keeps the stack pointer the callee was
// given across the call; the pushed arguments start on a 16-byte boundary, which Windows does not
// need but Linux-built code (the thunk's own test) may assume. The file holds nothing else, so
// the section it leaves behind matters to no one.
// clang-format off
__asm__(".text\n"
        ".globl " THUNK_SYMBOL "\n"
        ".p2align 4\n" THUNK_SYMBOL ":\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl 12(%ebp), %esi\n"
        "    movl 16(%ebp), %ecx\n"
        "    leal 0(,%ecx,4), %eax\n"
        "    movl %esp, %edx\n"
        "    subl %eax, %edx\n"
        "    andl $-16, %edx\n"
        "    addl %eax, %edx\n"
        "    movl %edx, %esp\n"
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    pushl -4(%esi,%ecx,4)\n"
        "    decl %ecx\n"
        "    jmp 1b\n"
        "2:  movl %esp, %edi\n"
        "    call *8(%ebp)\n"
        "    movl 20(%ebp), %edx\n"
        "    movl %eax, (%edx)\n"
        "    movl %esp, %eax\n"
        "    subl %edi, %eax\n"
        "    leal -8(%ebp), %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebp\n"
        "    ret\n");
// clang-format on
