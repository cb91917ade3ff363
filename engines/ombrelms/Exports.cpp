// The entries Velantra resolves by name. Each call reads the folders of its record; tiles are kept
// in one cache per pair of folders, read-only once loaded and locked by the cache itself, so calls
// from several threads give the same results as calls one after the other.
#include "engines/ombrelms/MsEngine.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#define OMBRELMS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const terrain::Sampler& SamplerFor(const MsEngineInput& in) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<terrain::Sampler>> samplers;
    std::pair<std::string, std::string> key(
        std::string(in.topoFolder, strnlen(in.topoFolder, sizeof in.topoFolder)),
        std::string(in.morphoFolder, strnlen(in.morphoFolder, sizeof in.morphoFolder)));
    std::lock_guard lock(mutex);
    auto& slot = samplers[key];
    if (!slot) {
        slot = std::make_unique<terrain::Sampler>();
        slot->topoFolder = key.first;
        slot->morphoFolder = key.second;
    }
    return *slot;
}

template <typename F> void Guarded(MsEngineInput* in, MsEngineOutput* out, F calc) {
    if (!in || !out)
        return;
    try {
        calc(SamplerFor(*in), in, out);
    } catch (...) {
        // Nothing may leave through the C boundary; the record reports a read failure instead.
        out->error = ombrelms::kEngineFailure;
    }
}

} // namespace

OMBRELMS_EXPORT void PointToPoint(MsEngineInput* in, MsEngineOutput* out) {
    Guarded(in, out, ombrelms::PointToPointWith);
}

OMBRELMS_EXPORT void LineCalc(MsEngineInput* in, MsEngineOutput* out) {
    Guarded(in, out, ombrelms::LineCalcWith);
}

OMBRELMS_EXPORT void CbrCalc(MsEngineInput* in, MsEngineOutput* out) {
    Guarded(in, out, ombrelms::CbrCalcWith);
}
