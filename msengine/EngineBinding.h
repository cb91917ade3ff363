#pragma once
// Binding of the engine library ombrelms.so, loaded by its absolute path beside the program.
//
//   BindEngine()           loads the library (once; later calls only look again) and resolves the
//                          three entries; true when all three are there
//   EnginePointToPoint()   ... the entry pointers, null until resolved; they keep the last value
//                          resolved for the life of the process
#include "engines/include/MsEngineRecords.h"

#include <QString>

namespace velantra {

inline constexpr const char* kEngineLibraryName = "ombrelms.so";

bool BindEngine();
// The path BindEngine loads: the program's folder and the library's name.
QString EngineLibraryPath();
// Why the last BindEngine failed ("" after success).
QString EngineBindError();

MsEngineEntry EnginePointToPoint();
MsEngineEntry EngineLineCalc();
MsEngineEntry EngineCbrCalc();

// The message a run shows when its entry is null.
inline constexpr const char* kEngineMissingTitle = "Function not found in DLL";
inline constexpr const char* kEngineMissingText = "PointToPoint function not available";

// The text of an engine error code; "Unknown error code" for a code outside the table.
QString EngineErrorText(int code);

} // namespace velantra
