// SPDX-License-Identifier: MIT
// The maker's DLL loaded from the path the bridge sends, and its ten operations resolved by ordinal.
#ifndef QM471_HOST_LIBRARY_LOADING_H
#define QM471_HOST_LIBRARY_LOADING_H

#include "host/RequestAnswer.h"
#include "protocol/BridgeProtocol.h"

// Fills the whole hello: BRIDGE_LOADED with every slot of `operations` for an ordinal filled, or
// why not, with a one-line message for the user that names the file.
void LoadLibraryAsAsked(const BridgeOpen *open, Operation operations[OPERATION_SLOTS], BridgeHello *hello);

#endif
