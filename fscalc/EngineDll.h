#pragma once
// Korvessa's binding of its engine library: bound by absolute path beside the program at the start
// of a run and released at its end. The checked calls refuse records whose texts or lists are out
// of form, so a fault in what the program hands over never reaches the library.
#include "fscalc/CalcParams.h"
#include "fscalc/EngineRecords.h"

#include <QString>
#include <memory>

class QLibrary;

namespace fscalc {

// The message a run shows when the library or one of its entries is missing.
inline constexpr char kEngineLoadError[] = "Error load \"ombrelfs.dll\"";

class EngineDll {
public:
    OmbrelfsFn ombrelfs = nullptr;
    OmbrelfsAFn ombrelfsA = nullptr;
    OmbrelfsPFn ombrelfsP = nullptr;
    OmbrelfsAnnex11Fn ombrelfsAnnex11 = nullptr;
    // The library's file beside the program.
    QString libname = QStringLiteral("ombrelfs.so");
    QLibrary* handle = nullptr;
    bool checked = false;

    EngineDll();
    ~EngineDll();
    EngineDll(const EngineDll&) = delete;
    EngineDll& operator=(const EngineDll&) = delete;

    // Loads the library and looks up the four entries; all four or none.
    void Bind();
    // Releases the library; the next GetEngineDll binds again.
    void Free();
    bool IsBound() const { return handle != nullptr; }

    // The calls a run makes. Each checks the binding and the records first; on a refusal the result
    // carries error -1 and the library is not called. False when refused.
    bool CallActive(EngineResult& result, const EngineStation& tx, const EngineStation& rx,
                    const CalcParams& params);
    bool CallPassive(EngineResult& result, const EngineStation& tx, const EngineStation& prx,
                     const EngineStation& ptx, const EngineStation& rx, const CalcParams& params);
    // Countries within the co-ordination distance: `text` when the library sets its flag, `error`
    // its error code. False when the library is not bound.
    bool CallAnnex11(double lon, double lat, double freqGHz, int hAsl, const QString& borderFolder,
                     QString& text, int& error);

private:
    bool Refuse(EngineResult& result);
};

// The one binding of the program; binds when no binding was tried since the last Free.
EngineDll& GetEngineDll();

} // namespace fscalc
