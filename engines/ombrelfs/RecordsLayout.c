/* The record header is plain C: compiling it as C here checks its layout assertions in C as well. */
#include "engines/include/OmbrelfsRecords.h"

size_t ombrel_records_size(void) { return sizeof(EngineStationRec) + sizeof(EngineResultRec); }
