// SPDX-License-Identifier: MIT
// One request of the bridge answered by calling the device library: Windows-free, so the 32-bit
// call path can be tested as Linux i386 code.
#ifndef QM471_HOST_REQUEST_ANSWER_H
#define QM471_HOST_REQUEST_ANSWER_H

#include "host/OperationCall.h"
#include "protocol/BridgeProtocol.h"

// Operations are looked up by ordinal; the table has a slot for every ordinal up to the highest.
#define OPERATION_SLOTS 14
#define OPERATION_COUNT 10
extern const unsigned kOperationOrdinals[OPERATION_COUNT];

// Fills the whole reply: the operation's result and out-parameter, or why nothing was called.
void AnswerRequest(const Operation operations[OPERATION_SLOTS], const BridgeRequest *request, BridgeReply *reply);

#endif
