// SPDX-License-Identifier: MIT
// Calling one operation of the device library, whatever its calling convention.
#ifndef QM471_HOST_OPERATION_CALL_H
#define QM471_HOST_OPERATION_CALL_H

#include <stdint.h>

// An operation's address as the DLL gives it; its real type depends on the ordinal.
typedef void (*Operation)(void);

// The most arguments an operation takes (LoggerReadRecords: destination, offset, count).
#define OPERATION_MAX_ARGUMENTS 3

// Calls `operation` with the first `argumentCount` of `arguments`, each passed as one machine word.
// *returned gets the whole return register: for a 16- or 8-bit result only its low bits mean anything.
// Returns BRIDGE_CALLED, or BRIDGE_BAD_SIGNATURE when the callee's use of the stack shows it takes
// other arguments than the operation has (then *returned is left alone).
uint32_t CallOperation(Operation operation, const uintptr_t arguments[OPERATION_MAX_ARGUMENTS], unsigned argumentCount,
                       uintptr_t *returned);

#endif
