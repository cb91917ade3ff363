#pragma once
// The stations of one data file sorted for the list calculations: transmitters, receivers and the
// passive-repeater chains. Stations whose reading failed stay in their lists with their error.
#include "fscalc/CalcStation.h"
#include "fsmodel/ErrorCodes.h"

#include <QString>
#include <utility>
#include <vector>

namespace fsmodel {
class HcmPack;
}

namespace fscalc {

class CalcLists {
public:
    std::vector<CalcStation> txList;
    std::vector<CalcStation> rxList;
    // (PTx, PRx): the i-th passive transmitter of the file with its i-th passive receiver.
    std::vector<std::pair<CalcStation, CalcStation>> ptrList;
    QString fileName;

    // Both loaders append; true when there are transmitters and receivers afterwards.
    bool LoadPack(const fsmodel::HcmPack& pack);
    // The entry lines of an HCM text data file; stations without frequency or position are left
    // out. False also when the file cannot be read or is empty (the lists are then unchanged).
    bool LoadTxt(const QString& path);

    // Whether the lists can be calculated at all: as many transmitters as receivers, at least one,
    // and chains whose stations have a frequency and a position.
    bool IsValid() const;
    // The first station error (transmitters, receivers, then each chain's PRx before its PTx), or
    // code 0 with an empty text.
    fsmodel::HcmError FirstError() const;
    // The station that gives FirstError; null when there is none.
    const CalcStation* FirstFaultyStation() const;
    QString GetFileName() const { return fileName; }
    // Empties the lists; the file name stays.
    void Clear();

private:
    // Chains only when the counts agree; otherwise the passive stations are dropped.
    void Pair(std::vector<CalcStation>& ptx, std::vector<CalcStation>& prx);
};

} // namespace fscalc
