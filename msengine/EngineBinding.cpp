/*
 * Loads the engine library from the program's folder, looks up its three calculation entries by
 * name and keeps them in atomic globals, which the accessors hand out without taking a lock.
 * BindEngine runs under one mutex, which also guards the text of the last failure that
 * EngineBindError returns. Until a bind has resolved an entry its accessor yields null, so a
 * caller binds first and then tests the pointer. Independently of the binding, a fixed table turns
 * engine error codes into messages.
 */
#include "msengine/EngineBinding.h"

#include "base/Program.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <dlfcn.h>
#include <utility>

using namespace base;

namespace velantra {

namespace {

// Atomic because the accessors read these without BindMutex. Each is stored on its own, so a
// reader during the first bind can see one entry set and the next still null.
std::atomic<MsEngineEntry> pointToPoint{nullptr};
std::atomic<MsEngineEntry> lineCalc{nullptr};
std::atomic<MsEngineEntry> cbrCalc{nullptr};

// A function-local static is built on first use, and the language makes that thread-safe, so the
// mutex exists however early a caller binds.
QMutex& BindMutex() {
    static QMutex mutex;
    return mutex;
}

// Hands out a reference to the shared text, so the caller must hold BindMutex for as long as it
// uses it.
QString& LastError() {
    static QString text;
    return text;
}

// A name the library does not export gives null. The cast checks nothing else: the exported
// function must really have the signature of MsEngineEntry.
MsEngineEntry Resolve(void* handle, const char* name) {
    return reinterpret_cast<MsEngineEntry>(dlsym(handle, name));
}

} // namespace

QString EngineLibraryPath() {
    return AppendFileName(ProgramFolder(), QString::fromLatin1(kEngineLibraryName));
}

// A repeated call gets the handle of the already loaded library from dlopen and stores the same
// addresses again. When the load fails, the function returns before the stores, so entries
// resolved earlier stay in place.
bool BindEngine() {
    QMutexLocker lock(&BindMutex());
    // Only an absolute path: a bare name would let the loader search other folders.
    const QByteArray path = EngineLibraryPath().toLocal8Bit();
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a calculation;
    // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded later.
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror also clears it, so it is fetched once and kept; the fallback text covers
        // a null.
        const char* why = dlerror();
        LastError() =
            why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load ") + EngineLibraryPath();
        return false;
    }
    // The library is never closed: the entries stay valid for the life of the process.
    pointToPoint = Resolve(handle, "PointToPoint");
    lineCalc = Resolve(handle, "LineCalc");
    cbrCalc = Resolve(handle, "CbrCalc");
    // False does not mean that nothing is usable: if just CbrCalc is missing, the other two
    // accessors still return their entries.
    const bool all = pointToPoint && lineCalc && cbrCalc;
    LastError() = all ? QString() : QStringLiteral("an entry is missing in ") + EngineLibraryPath();
    return all;
}

QString EngineBindError() {
    // The returned string is copied while the lock is held, so a bind on another thread cannot
    // change it midway.
    QMutexLocker lock(&BindMutex());
    return LastError();
}

MsEngineEntry EnginePointToPoint() {
    return pointToPoint;
}
MsEngineEntry EngineLineCalc() {
    return lineCalc;
}
MsEngineEntry EngineCbrCalc() {
    return cbrCalc;
}

// Codes have large gaps, hence a search through pairs and not an index into an array.
QString EngineErrorText(int code) {
    static const std::pair<int, const char*> texts[] = {
        {0, "No error"},
        {36, "Error opening terrain- or morphological data file (data not available)"},
        {38, "Error opening border data file (data not available)"},
        {41, "Error get height for Tx(Calculated coord) (data not available)"},
        {42, "Error get height for Rx(Calculated coord) (data not available)"},
        {200, "Error in longitude (in 'Point_height' or 'Point_type' subroutine)"},
        {210, "Error in latitude (in 'Point_height' or 'Point_type' subroutine)"},
        {220, "Error reading record (in 'Point_height' or 'Point_type' subroutine)"},
        {300, "Latitude is not in range of 0.0 - 90.0 (in 'Point_height' or 'Point_type' subroutine)"},
        {400, "Height is missing (-9999) (in 'Point_height' subroutine)"},
        {1000, "Distance between Tx and Rx = 0. Calculations not possible"},
        {1001, "Error in geographical coordinates (Tx longitude, degrees)"},
        {1002, "Error in geographical coordinates (Tx longitude, minutes)"},
        {1003, "Error in geographical coordinates (Tx longitude, seconds)"},
        {1004, "Error in geographical coordinates (Tx longitude, E/W)"},
        {1005, "Error in geographical coordinates (Tx latitude, degrees)"},
        {1006, "Error in geographical coordinates (Tx latitude, minutes)"},
        {1007, "Error in geographical coordinates (Tx latitude, seconds)"},
        {1008, "Error in geographical coordinates (Tx latitude, N/S)"},
        {1009, "Error in Tx antenna height"},
        {1010, "Error in transmitting frequency value"},
        {1011, "Error in transmitting frequency unit"},
        {1012, "Error in radius of service area of Tx"},
        {1013, "Error in input value height of Tx site above sea level"},
        {1014, "Error in geographical coordinates (Rx longitude, degrees)"},
        {1015, "Error in geographical coordinates (Rx longitude, minutes)"},
        {1016, "Error in geographical coordinates (Rx longitude, seconds)"},
        {1017, "Error in geographical coordinates (Rx longitude, E/W)"},
        {1018, "Error in geographical coordinates (Rx latitude, degrees)"},
        {1019, "Error in geographical coordinates (Rx latitude, minutes)"},
        {1020, "Error in geographical coordinates (Rx latitude, seconds)"},
        {1021, "Error in geographical coordinates (Rx latitude, N/S)"},
        {1022, "Error in Rx antenna height"},
        {1023, "Error in reception frequency value"},
        {1024, "Error in reception frequency unit"},
        {1025, "C_mode is out of range"},
        {1026, "Error in input value of permissible field strength"},
        {1027, "Error in input value of maximum cross border range"},
        {1028, "The distance is more than acceptable. Calculations are impossible"},
        {1029, "Error in radius of Rx service area"},
        {1030, "Error in input value Rx site height above sea level"},
        {1031, "Error in Tx elevation"},
        {1032, "Error in Tx azimuth"},
        {1033, "Error in type of Tx antenna (E/I)"},
        {1034, "Error in power"},
        {1035, "Error in input value of distance over sea"},
        {1036, "The 'xxx.ALL' borderline file for Tx is missing"},
        {1037, "The 'xxx.ALL' borderline file for Rx is missing"},
        {1038, "Error in type of antenna (TR20-08)"},
        {1039, "Error in input data of correction factor according frequency difference"},
        {1040, "Channel spacing outside definition range (Rx)"},
        {1041, "Channel spacing outside definition range (Tx)"},
        {1042, "Error in Rx elevation"},
        {1043, "Error in Rx azimuth"},
        {1044, "Error in Rx type of antenna E/I"},
        {1045, "Error in gain of Rx antenna"},
        {1046, "Error in input data of depolarization loss"},
        {1047, "Distance to borderline is too long"},
        {1048, "Selected line data not available"},
        {1049, "Error in line data"},
        {1050, "non strict HCM Cmode and important technical data missing"},
        {2000, "wrong Figure_frequency (from Get_figure_FS_value)"},
        {2001, "wrong Time_percentage (from Get_figure_FS_value)"},
        {2002, "wrong Sea_temperature (from Get_figure_FS_value)"},
        {2003, "wrong Figure_Heff (from Get_figure_FS_value)"},
        {2004, "wrong Figure_distance (from Get_figure_FS_value)"},
        {2005, "wrong Get_figure_FS_value (error in curves)"},
        {3100, "x-km line calculation doesn't support variable Tx coordinates"},
    };
    // Ties the table to its expected length: adding or dropping a row stops the build until this
    // number is changed too.
    static_assert(std::size(texts) == 68);
    // The first match wins, so a second row with the same code would have no effect.
    for (const auto& [c, text] : texts)
        if (c == code)
            return QString::fromLatin1(text);
    // Reached by a code in a gap as well, such as 37 between 36 and 38.
    return QStringLiteral("Unknown error code");
}

} // namespace velantra
