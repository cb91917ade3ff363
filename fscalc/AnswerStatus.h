#pragma once
// The answer to a co-ordination request: the test file's entries marked from the rows of a list
// run, as agreed, agreed with a risk of interference, or refused.
#include "fscalc/CalcParams.h"
#include "fscalc/CalcResultRow.h"
#include "fsmodel/CodeLists.h"
#include "fsmodel/HcmPack.h"

#include <QDate>
#include <QString>
#include <vector>

namespace fscalc {

// The remarks written into 13Z of a receiver and of a transmitter that a run marked.
QString ReceiverRemark(double td);
QString TransmitterRemark(double td);

// Every entry gets 13Y = the name of "C" in `list13Y` and 2Z = `today` (day first), its 13Z kept;
// then an RX or PRX that rows of its uid reach at or above minTD gets "G" and a TX or PTX "Z",
// with the largest TD in 13Z. An entry that only rows with an error code match keeps its 13Y, 2Z
// and 13Z as read. A code missing from the list writes an empty 13Y. The rows are read once.
void MarkAnswer(fsmodel::HcmPack& pack, const std::vector<CalcResultRow>& rows, const CalcParams& params,
                const fsmodel::CodeList& list13Y, const QDate& today);

} // namespace fscalc
