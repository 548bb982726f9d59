// SPDX-License-Identifier: MIT
// The i386 call thunk: calls a function of unknown calling convention and measures its stack use.
#ifndef QM471_HOST_CALL_THUNK_X86_H
#define QM471_HOST_CALL_THUNK_X86_H

#include <stdint.h>

#include "host/OperationCall.h"

// Pushes arguments[argumentCount - 1] .. arguments[0], calls `function`, stores EAX in *eax and
// returns how many bytes of the stack the callee popped besides its return address: 0 for cdecl,
// 4 × argumentCount for stdcall, anything else for a function with another signature. The stack
// pointer is restored from the frame, so a wrong pop count does no harm to the caller.
int32_t CallCountingPops(Operation function, const uint32_t *arguments, uint32_t argumentCount, uint32_t *eax);

#endif
