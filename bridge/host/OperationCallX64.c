// SPDX-License-Identifier: MIT
#include "host/OperationCall.h"
#include "protocol/BridgeProtocol.h"

// x64 Windows has one calling convention: the first four arguments travel in registers and the
// caller owns the stack, so every operation can be called as one taking three words; one that
// takes fewer never looks at the rest, and one that returns less than a word leaves the upper
// bits of RAX undefined, which the caller cuts off.
uint32_t CallOperation(Operation operation, const uintptr_t arguments[OPERATION_MAX_ARGUMENTS], unsigned argumentCount,
                       uintptr_t *returned) {
    (void)argumentCount;
    typedef uintptr_t (*ThreeWords)(uintptr_t, uintptr_t, uintptr_t);
    *returned = ((ThreeWords)operation)(arguments[0], arguments[1], arguments[2]);
    return BRIDGE_CALLED;
}
