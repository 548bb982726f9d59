// SPDX-License-Identifier: MIT
#include "host/CallThunkX86.h"
#include "host/OperationCall.h"
#include "protocol/BridgeProtocol.h"

// A 32-bit DLL of this age may export cdecl or stdcall functions and says nothing about which, so
// the thunk lets the callee clean up as it likes and checks that what it popped fits one of them.
uint32_t CallOperation(Operation operation, const uintptr_t arguments[OPERATION_MAX_ARGUMENTS], unsigned argumentCount,
                       uintptr_t *returned) {
    uint32_t eax;
    const int32_t popped = CallCountingPops(operation, arguments, argumentCount, &eax);
    if (popped != 0 && popped != (int32_t)(4 * argumentCount)) return BRIDGE_BAD_SIGNATURE;
    *returned = eax;
    return BRIDGE_CALLED;
}
