#include "SharedState.h"

LoggerConfigRecord LoggerConfig{};
uint8_t loggerConnected = 0;
