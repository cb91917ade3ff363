/*
 * Binds the engine library that lies beside the program and passes calls to it. GetEngineDll holds
 * the single binding and tries to load it on first use; Free drops it, after which the next use
 * tries again. CallActive and CallPassive check the binding and the form of each record, and end
 * in Refuse when something does not fit. The bound state carries no lock, so binding and release
 * belong outside the time in which threads are calling.
 */
#include "fscalc/EngineDll.h"

#include "base/Program.h"
#include "fsmodel/ErrorCodes.h"

#include <QLibrary>

using namespace fsmodel;
using namespace base;

namespace fscalc {

namespace {

bool ProfileValid(const OmbrelList& l) {
    return ombrel_list_valid(&l, sizeof(ProfilePoint));
}

} // namespace

EngineDll::EngineDll() = default;

// Defined here because the header only declares QLibrary, and delete needs the complete type.
EngineDll::~EngineDll() {
    // The library stays as it is at exit; only the binding object goes.
    delete handle;
}

void EngineDll::Bind() {
    // Set before the load is tried, so a missing library is not searched for again on each
    // GetEngineDll call.
    checked = true;
    auto lib = std::make_unique<QLibrary>(AppendFileName(ProgramFolder(), libname));
    if (!lib->load())
        return;
    auto a = reinterpret_cast<OmbrelfsFn>(lib->resolve("OMBRELFS"));
    auto b = reinterpret_cast<OmbrelfsAFn>(lib->resolve("OMBRELFS_A"));
    auto c = reinterpret_cast<OmbrelfsPFn>(lib->resolve("OMBRELFS_P"));
    auto d = reinterpret_cast<OmbrelfsAnnex11Fn>(lib->resolve("OMBRELFS_ANNEX11"));
    if (!a || !b || !c || !d) {
        // Destroying a QLibrary does not unload it, so a library that lacks an entry is released
        // explicitly.
        lib->unload();
        return;
    }
    ombrelfs = a;
    ombrelfsA = b;
    ombrelfsP = c;
    ombrelfsAnnex11 = d;
    handle = lib.release();
}

void EngineDll::Free() {
    if (handle) {
        handle->unload();
        delete handle;
        handle = nullptr;
    }
    // The entry addresses are void once the library is unloaded, so they are cleared with it.
    ombrelfs = nullptr;
    ombrelfsA = nullptr;
    ombrelfsP = nullptr;
    ombrelfsAnnex11 = nullptr;
    checked = false;
}

bool EngineDll::Refuse(EngineResult& result) {
    const HcmError e = GetHcmError(-1);
    result.error = e.code;
    // The malformed text that caused the refusal may be this very one, so the message is written
    // only if its form holds.
    if (ombrel_text_valid(&result.errorText))
        SetEngineText(result.errorText, e.text);
    result.I = OMBREL_NOT_CALCULATED;
    return false;
}

bool EngineDll::CallActive(EngineResult& result, const EngineStation& tx, const EngineStation& rx,
                           const CalcParams& params) {
    if (!handle || !ombrelfsA || !result.IsValid() || !tx.IsValid() || !rx.IsValid())
        return Refuse(result);
    // The parameters are handed over by reinterpreting the program's record as the library's. This
    // stops the build when the two sizes drift apart.
    static_assert(sizeof(CalcParamsRecord) == sizeof(CalcParamsRec));
    ombrelfsA(&result, &tx, &rx, reinterpret_cast<const CalcParamsRec*>(params.EngineRecord()));
    return true;
}

bool EngineDll::CallPassive(EngineResult& result, const EngineStation& tx, const EngineStation& prx,
                            const EngineStation& ptx, const EngineStation& rx, const CalcParams& params) {
    if (!handle || !ombrelfsP || !result.IsValid() || !tx.IsValid() || !prx.IsValid() || !ptx.IsValid() ||
        !rx.IsValid() || !ProfileValid(result.profileTxPRx) || !ProfileValid(result.profilePTxRx))
        return Refuse(result);
    ombrelfsP(&result, &tx, &prx, &ptx, &rx, reinterpret_cast<const CalcParamsRec*>(params.EngineRecord()));
    return true;
}

bool EngineDll::CallAnnex11(double lon, double lat, double freqGHz, int hAsl, const QString& borderFolder,
                            QString& text, int& error) {
    text.clear();
    error = 0;
    if (!handle || !ombrelfsAnnex11)
        return false;
    // Held in a local so that the pointer from constData stays good throughout the call.
    QByteArray folder = borderFolder.toUtf8();
    const qsizetype nul = folder.indexOf('\0');
    if (nul >= 0)
        folder.truncate(nul);
    char buffer[200] = {};
    int32_t flag = 0, err = 0;
    ombrelfsAnnex11(lon, lat, freqGHz, hAsl, folder.constData(), buffer, &flag, &err);
    error = err;
    // strnlen stops at the buffer's 200 bytes even if no NUL was written. True is returned
    // whatever err holds, so the caller has to look at error too.
    if (flag)
        text = QString::fromUtf8(buffer, qsizetype(strnlen(buffer, sizeof buffer))).trimmed();
    return true;
}

EngineDll& GetEngineDll() {
    static EngineDll dll;
    if (!dll.checked)
        dll.Bind();
    return dll;
}

} // namespace fscalc
