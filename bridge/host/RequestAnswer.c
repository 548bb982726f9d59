// SPDX-License-Identifier: MIT
#include "host/RequestAnswer.h"

#include <stddef.h>
#include <string.h>

const unsigned kOperationOrdinals[OPERATION_COUNT] = {1, 2, 3, 6, 7, 8, 9, 10, 12, 13};

enum { READ_RECORDS = 7 };

// How much of the return register is the answer.
typedef enum { RESULT_INT32, RESULT_UINT16, RESULT_CHAR } ResultWidth;

typedef struct {
    unsigned ordinal;
    unsigned argumentCount;
    ResultWidth width;
    uint32_t outBytes;     // the out-parameter sent back (LoggerReadRecords: as many as delivered)
    uint32_t configBytes;  // of request.config put into the out-buffer before the call
} OperationShape;

static const OperationShape kShapes[] = {
    {1, 0, RESULT_INT32, 0, 0},
    {2, 0, RESULT_INT32, 0, 0},
    {3, 0, RESULT_INT32, 0, 0},
    {6, 1, RESULT_INT32, 4, 4},
    {READ_RECORDS, 3, RESULT_UINT16, 0, 0},
    {8, 1, RESULT_INT32, 16, 16},
    {9, 1, RESULT_INT32, BRIDGE_CONFIG_SIZE, BRIDGE_CONFIG_SIZE},
    {10, 1, RESULT_INT32, BRIDGE_CONFIG_SIZE, BRIDGE_CONFIG_SIZE},
    {12, 0, RESULT_INT32, 0, 0},
    {13, 0, RESULT_CHAR, 0, 0},
};

static const OperationShape *ShapeOf(uint32_t ordinal) {
    for (size_t i = 0; i < sizeof kShapes / sizeof kShapes[0]; ++i)
        if (kShapes[i].ordinal == ordinal) return &kShapes[i];
    return NULL;
}

void AnswerRequest(const Operation operations[OPERATION_SLOTS], const BridgeRequest *request, BridgeReply *reply) {
    // Nothing of an earlier answer may travel with this one.
    memset(reply, 0, sizeof *reply);
    const OperationShape *shape = ShapeOf(request->ordinal);
    if (!shape || request->count > BRIDGE_MAX_DATA) {
        reply->status = BRIDGE_BAD_REQUEST;
        return;
    }
    memcpy(reply->data, request->config, shape->configBytes);
    const uintptr_t arguments[OPERATION_MAX_ARGUMENTS] = {(uintptr_t)reply->data, request->offset,
                                                          (uint16_t)request->count};
    uintptr_t returned = 0;
    reply->status = CallOperation(operations[shape->ordinal], arguments, shape->argumentCount, &returned);
    if (reply->status != BRIDGE_CALLED) return;
    switch (shape->width) {
        case RESULT_INT32:
            reply->result = (int32_t)(uint32_t)returned;
            break;
        case RESULT_UINT16:
            reply->result = (uint16_t)returned;
            break;
        case RESULT_CHAR:
            reply->result = (uint8_t)returned;
            break;
    }
    // A library that claims more than it was asked for has still written no further than that.
    if (shape->ordinal == READ_RECORDS)
        reply->length = (uint32_t)reply->result < request->count ? (uint32_t)reply->result : request->count;
    else
        reply->length = shape->outBytes;
}
