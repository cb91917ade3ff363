/*
 * Holds the message table for numeric error codes and answers lookups in it. The constructor fills
 * it through Add, which keeps two members in step: a hash for finding a text by code and a list
 * for the order of the codes. Instance owns the one shared table and hands it out as const, so
 * after construction it is only read. GetHcmError is the short way in, and an unknown code still
 * gives a usable HcmError instead of a failure. The messages pass through tr_ during static
 * initialisation, so whatever tr_ relies on has to work before main() starts.
 */
#include "fsmodel/ErrorCodes.h"

#include "base/Null.h"
#include "base/Tr.h"

using namespace base;

namespace fsmodel {

namespace {
// Shared by ToString and by the message for unknown codes, so a null code shows as nothing in both
// places instead of as the number that stands for null.
QString CodeText(int code) {
    return IsNull(code) ? QString() : QString::number(code);
}
} // namespace

// For code 406 with its untranslated text this gives "406: Distance = 0". The separator stays even
// when the code part is empty.
QString HcmError::ToString() const {
    return CodeText(code) + QStringLiteral(": ") + text;
}

// The list of codes is not sorted anywhere, so the ascending order that GetCodes shows comes only
// from the order of these calls. A new code belongs at its numeric place. A number used twice
// would not be rejected: Add would join both texts under the one code.
ErrorCodes::ErrorCodes() {
    // Get also uses -1 as the code of its answer for an unknown number, but with a text of its
    // own. Asking for -1 itself finds this entry.
    Add(-1, tr_("Unknown error"));
    // Success has an entry too, so a result can be looked up without testing it for 0 first.
    Add(0, tr_("There are no errors"));
    Add(1, tr_("Invalid Type of entry"));
    Add(2, tr_("Invalid frequency"));
    Add(3, tr_("Invalid Frequency unit"));
    // The numbering has gaps. Codes 4 and 5, for example, have no entry, and Get answers them as
    // unknown.
    Add(6, tr_("Missing Geographical co-ordinates"));
    Add(7, tr_("Invalid Height of the station site above sea level"));
    Add(8, tr_("Missing frequency of transmitter spectrum mask or receiver selectivity mask"));
    Add(9, tr_("Invalid NFD1"));
    Add(10, tr_("Invalid NFD2"));
    Add(11, tr_("Invalid Channel spacing"));
    Add(12, tr_("Invalid Maximum permitted transmitter power"));
    Add(13, tr_("Invalid ATPC"));
    Add(14, tr_("Invalid Azimuth"));
    Add(15, tr_("Invalid Elevation"));
    Add(16, tr_("Invalid Polarization"));
    Add(17, tr_("Invalid Receiver noise level"));
    Add(18, tr_("Invalid Branches and line losses"));
    Add(19, tr_("Invalid Height of antenna above ground"));
    Add(20, tr_("Invalid antenna gain"));
    Add(21, tr_("Invalid Copolar radiation pattern"));
    Add(22, tr_("Invalid Number of copolar radiation pattern"));
    Add(23, tr_("Invalid Copolar antenna data or missing"));
    Add(24, tr_("Invalid Crosspolar radiation pattern"));
    Add(25, tr_("Invalid Number of crosspolar radiation pattern data"));
    Add(26, tr_("Invalid Crosspolar antenna data or missing"));
    Add(27, tr_("Missing attenuation of transmitter spectrum mask or receiver selectivity mask"));
    // From here on several messages report a value that is absent, where the earlier code for the
    // same item reports an invalid one: frequency is 2 when invalid and 28 when not present,
    // azimuth 14 and 34.
    Add(28, tr_("Frequency is not present"));
    Add(29, tr_("Frequency unit is not present"));
    Add(30, tr_("Error in frequency range (only 1 - 39.5 GHz are permissible)"));
    Add(31, tr_("No height of the station site above sea level available"));
    Add(32, tr_("Error in transmitter spectrum mask or receiver selectivity mask"));
    Add(33, tr_("Transmitter power not present"));
    Add(34, tr_("Azimuth not present"));
    Add(35, tr_("Elevation not present"));
    Add(36, tr_("Error opening topo data file (no data)"));
    Add(37, tr_("Receiver noise power level not present"));
    Add(38, tr_("No antenna height above ground"));
    Add(39, tr_("Antenna gain not present"));
    Add(40, tr_("Antenna data (standard) not present"));
    Add(42, tr_("Equipment manufacturer name not present"));
    Add(43, tr_("Equipment type not present"));
    // These three are the codes that ParseCoordinateDeg returns, so its result can go straight to
    // GetHcmError. The text 95N0000 gives 102 and 361E0000 gives 103.
    Add(101, tr_("Invalid geographical coordinates"));
    Add(102, tr_("Latitude is not in range of 0.0 - 90.0"));
    Add(103, tr_("Longitude is not in range of 0.0 - 360.0"));
    Add(220, tr_("Error reading terrain record"));
    Add(361, tr_("Polarization not available"));
    Add(400, tr_("Height is missing (-9999)"));
    // Close wordings stand under separate codes: 36, 401 and 604 all report a file that could not
    // be opened. The number tells them apart more reliably than the text does.
    Add(401, tr_("Error opening file (no data)"));
    Add(402, tr_("Error reading record"));
    Add(406, tr_("Distance = 0"));
    Add(501, tr_("Tx and Rx masks do not overlap"));
    Add(502, tr_("Incorrect class name"));
    Add(503, tr_("Cannot find default mask"));
    Add(601, tr_("No borderline data found"));
    Add(602, tr_("Bad coordinates"));
    Add(603, tr_("Bad frequency"));
    Add(604, tr_("Error opening file"));
    Add(605, tr_("Error reading file"));
    Add(997, tr_("Invalid HCM file"));
    Add(998, tr_("Error in the HCM file"));
    Add(999, tr_("HCM record is empty"));
    // From here on most messages name the record they concern, first Tx and Rx, later also PTx and
    // PRx. One missing item therefore has a code per record: absent co-ordinates (4C) are 1004,
    // 1022, 1079 and 1091, where code 6 names no record.
    Add(1000, tr_("Tx record is not a Tx"));
    Add(1001, tr_("Rx record is not a Rx"));
    Add(1002, tr_("Tx frequency (1A) not present"));
    Add(1003, tr_("Tx frequency unit (1A1) not present"));
    Add(1004, tr_("Tx co-ordinates (4C) not present"));
    Add(1005, tr_("Tx height of site above sea level (4Z) not present"));
    Add(1006, tr_("Transmitter spectrum mask  (7G) (frequency) is not present"));
    Add(1007, tr_("Transmitter spectrum mask  (7G) (attenuation) is not present"));
    Add(1008, tr_("Tx power (8A) is not present"));
    Add(1010, tr_("Tx azimuth (9A) is not present"));
    Add(1011, tr_("Tx elevation (9B) is not present"));
    Add(1012, tr_("Tx polarization (9D) is not present"));
    Add(1014, tr_("Tx antenna height above ground (9Y) is not present"));
    Add(1015, tr_("Tx antenna gain (part of 9X) is not present"));
    Add(1016, tr_("Default Tx antenna radiation pattern (9X) is not present"));
    // The Rx codes do not lie at a fixed distance from the Tx codes: azimuth is 1010 and 1026, 16
    // apart, but antenna gain is 1015 and 1032, 17 apart. One cannot be computed from the other.
    Add(1020, tr_("Rx frequency (1A) not present"));
    Add(1021, tr_("Rx frequency unit (1A1) not present"));
    Add(1022, tr_("Rx co-ordinates (4C) not present"));
    Add(1023, tr_("Rx height of site above sea level (4Z) not present"));
    Add(1024, tr_("Error in Tx channel spacing (7G3)"));
    Add(1026, tr_("Rx azimuth (9A) is not present"));
    Add(1027, tr_("Rx elevation (9B) is not present"));
    Add(1028, tr_("Rx polarization (9D) is not present"));
    Add(1029, tr_("Rx noise power level FKTB (9H) is not present"));
    Add(1031, tr_("Rx antenna height above ground (9Y) is not present"));
    Add(1032, tr_("Rx antenna gain (part of 9X) is not present"));
    Add(1033, tr_("Default Rx antenna radiation pattern (9X) is not present"));
    // This block reports values in error, while the codes before it mostly report absent ones. Tx
    // azimuth (9A) is 1010 when not present and 1051 when in error.
    Add(1037, tr_("Error in Tx frequency (1A)"));
    Add(1038, tr_("Error in Tx frequency unit (1A1)"));
    Add(1039, tr_("Error in Tx frequency range (only 1 - 43.5 GHz are permissible)"));
    Add(1040, tr_("Error in Rx frequency (1A)"));
    Add(1041, tr_("Error in Rx frequency unit (1A1)"));
    Add(1042, tr_("Error in Rx frequency range (only 1 - 43.5 GHz are permissible)"));
    Add(1043, tr_("Error in Tx co-ordinates (4C)"));
    Add(1044, tr_("Error in Rx co-ordinates (4C)"));
    Add(1045, tr_("Error in Tx site height (4Z)"));
    Add(1046, tr_("Error in Rx site height (4Z)"));
    Add(1047, tr_("Error in Tx spectrum mask data (7G)"));
    Add(1048, tr_("Error in Rx selectivity mask data (7G)"));
    Add(1049, tr_("Error in Tx power (8A)"));
    Add(1050, tr_("Error in Tx ATPC (8B3)"));
    Add(1051, tr_("Error in Tx azimuth (9A)"));
    Add(1052, tr_("Error in Rx azimuth (9A)"));
    Add(1053, tr_("Error in Tx elevation (9B)"));
    Add(1054, tr_("Error in Rx elevation (9B)"));
    Add(1055, tr_("Error in (Rx) FkTB (9H)"));
    Add(1056, tr_("Error in Tx line losses (9L)"));
    Add(1057, tr_("Error in Rx line losses (9L)"));
    Add(1058, tr_("Error in Tx antenna height (9Y)"));
    Add(1059, tr_("Error in Rx antenna height (9Y)"));
    Add(1060, tr_("Error in Tx antenna gain (in 9X)"));
    Add(1061, tr_("Error in Rx antenna gain (in 9X)"));
    // Equal positions have a code per pairing: 1062 for Tx and Rx, 1116 for Tx and PRx, 1118 for
    // PTx and Rx.
    Add(1062, tr_("Tx position = Rx position; calculations not possible"));
    Add(1067, tr_("Antenna co-polar data for the respective polarisation is not available"));
    Add(1068, tr_("Antenna cross-polar data for the respective polarisation is not available"));
    Add(1070, tr_("Receiver selectivity mask (7G)(frequency) is not present"));
    Add(1071, tr_("Receiver selectivity mask (7G)(attenuation) is not present"));
    Add(1075, tr_("Rx equipment manufacturer name (7H) not present"));
    Add(1077, tr_("PTx record is not a PTx"));
    Add(1079, tr_("PTx co-ordinates (4C) not present"));
    Add(1080, tr_("PTx height of site above sea level (4Z) not present"));
    Add(1081, tr_("PTx azimuth (9A) is not present"));
    Add(1082, tr_("PTx elevation (9B) is not present"));
    Add(1083, tr_("PTx polarization (9D) is not present"));
    Add(1084, tr_("PTx antenna height above ground (9Y) is not present"));
    Add(1085, tr_("PTx antenna gain (part of 9X) is not present"));
    Add(1086, tr_("Default PTx antenna radiation pattern (9X) is not present"));
    Add(1090, tr_("PRx record is not a PRx"));
    Add(1091, tr_("PRx co-ordinates (4C) not present"));
    Add(1092, tr_("PRx height of site above sea level (4Z) not present"));
    Add(1093, tr_("PRx azimuth (9A) is not present"));
    Add(1094, tr_("PRx elevation (9B) is not present"));
    Add(1095, tr_("PRx polarization (9D) is not present"));
    Add(1096, tr_("PRx antenna height above ground (9Y) is not present"));
    Add(1097, tr_("PRx antenna gain (part of 9X) is not present"));
    Add(1098, tr_("Default PRx antenna radiation pattern (9X) is not present"));
    // The PTx and PRx counterparts of the error block above alternate from here to 1115, so each
    // PRx code is its PTx code plus one.
    Add(1102, tr_("Error in PTx co-ordinates (4C)"));
    Add(1103, tr_("Error in PRx co-ordinates (4C)"));
    Add(1104, tr_("Error in PTx site height (4Z)"));
    Add(1105, tr_("Error in PRx site height (4Z)"));
    Add(1106, tr_("Error in PTx azimuth (9A)"));
    Add(1107, tr_("Error in PRx azimuth (9A)"));
    Add(1108, tr_("Error in PTx elevation (9B)"));
    Add(1109, tr_("Error in PRx elevation (9B)"));
    Add(1110, tr_("Error in PTx line losses (9L)"));
    Add(1111, tr_("Error in PRx line losses (9L)"));
    Add(1112, tr_("Error in PTx antenna height (9Y)"));
    Add(1113, tr_("Error in PRx antenna height (9Y)"));
    Add(1114, tr_("Error in PTx antenna gain (in 9X)"));
    Add(1115, tr_("Error in PRx antenna gain (in 9X)"));
    Add(1116, tr_("Tx position = PRx position)); calculations not possible"));
    Add(1118, tr_("PTx position = Rx position)); calculations not possible"));
    // Six Tx codes are followed by the same six for Rx: pattern, number and data for copolar, then
    // for crosspolar. An Rx code here is its Tx code plus 6, as in 1203 and 1209.
    Add(1203, tr_("Invalid Tx copolar radiation pattern (part of 9X)"));
    Add(1204, tr_("Invalid number of Tx copolar radiation pattern data (part of 9X)"));
    Add(1205, tr_("Invalid or missing Tx copolar antenna data (part of 9X)"));
    Add(1206, tr_("Invalid or missing Tx crosspolar radiation pattern (part of 9X)"));
    Add(1207, tr_("Invalid number of Tx crosspolar radiation pattern data (part of 9X)"));
    Add(1208, tr_("Invalid or missing Tx crosspolar antenna data (part of 9X)"));
    Add(1209, tr_("Invalid Rx copolar radiation pattern (part of 9X)"));
    Add(1210, tr_("Invalid number of Rx copolar radiation pattern data (part of 9X)"));
    Add(1211, tr_("Invalid or missing Rx copolar antenna data (part of 9X)"));
    Add(1212, tr_("Invalid or missing Rx crosspolar radiation pattern (part of 9X)"));
    Add(1213, tr_("Invalid number of Rx crosspolar radiation pattern data (part of 9X)"));
    Add(1214, tr_("Invalid or missing Rx crosspolar antenna data (part of 9X)"));
    // The order of the records differs here: PTx and PRx come before Tx and Rx.
    Add(1215, tr_("Invalid PTx polarization (9D)"));
    Add(1216, tr_("Invalid PRx polarization (9D)"));
    Add(1217, tr_("Invalid Tx polarization (9D)"));
    Add(1218, tr_("Invalid Rx polarization (9D)"));
    // Unlike the Tx and Rx block from 1203 on, these twelve alternate between PTx and PRx: 1219
    // and 1220 are the same error for the two records.
    Add(1219, tr_("Invalid PTx copolar radiation pattern (part of 9X)"));
    Add(1220, tr_("Invalid PRx copolar radiation pattern (part of 9X)"));
    Add(1221, tr_("Invalid number of PTx copolar radiation pattern data (part of 9X)"));
    Add(1222, tr_("Invalid number of PRx copolar radiation pattern data (part of 9X)"));
    Add(1223, tr_("Invalid or missing PTx copolar antenna data (part of 9X)"));
    Add(1224, tr_("Invalid or missing PRx copolar antenna data (part of 9X)"));
    Add(1225, tr_("Invalid or missing PTx crosspolar radiation pattern (part of 9X)"));
    Add(1226, tr_("Invalid or missing PRx crosspolar radiation pattern (part of 9X)"));
    Add(1227, tr_("Invalid number of PTx crosspolar radiation pattern data (part of 9X)"));
    Add(1228, tr_("Invalid number of PRx crosspolar radiation pattern data (part of 9X)"));
    Add(1229, tr_("Invalid or missing PTx crosspolar antenna data (part of 9X)"));
    Add(1230, tr_("Invalid or missing PRx crosspolar antenna data (part of 9X)"));
    // The mask checks come in pairs, Tx first and Rx next: too few points is 1233 or 1234, a last
    // attenuation below 40 dB is 1235 or 1236.
    Add(1233, tr_("Tx spectrum mask has less than 2 pairs of frequency and attenuation"));
    Add(1234, tr_("Rx selectivity mask has less than 2 pairs of frequency and attenuation"));
    Add(1235, tr_("Last attenuation of Tx spectrum mask < 40 dB"));
    Add(1236, tr_("Last attenuation of Rx selectivity mask < 40 dB"));
    Add(1237, tr_("Error opening the result file"));
    Add(1238, tr_("Error writing data to the result file"));
    Add(1241, tr_("Invalid name of transmitter equipment class (7G1)"));
    Add(1242, tr_("Invalid name of receiver equipment class (7G1)"));
    Add(1243, tr_("No default transmitter mask data (7G) available"));
    Add(1244, tr_("No default receiver mask data (7G) available"));
    Add(1245, tr_("Could not find parameter file hcmrc"));
    // The doubled backslashes are C++ escapes; the message itself holds single ones.
    Add(1246, tr_("Could not open registry key HKEY_LOCAL_MASHINE\\Software\\HCM"));
    Add(1247, tr_("Could not read topo path value from registry"));
    // The Rx counterpart of 1024. It stands here because the table follows the numbers, not the
    // subjects.
    Add(1248, tr_("Error in Rx channel spacing (7G3)"));
}

// Adding code 7 with "a" and then with "b" leaves one entry with the text "a", a line break and
// "b".
void ErrorCodes::Add(int code, const QString& text) {
    auto it = texts_.find(code);
    if (it != texts_.end()) {
        *it += u'\n' + text;
        // Returning here keeps the code from entering the order list twice, so GetCount stays
        // equal to the number of distinct codes.
        return;
    }
    order_.append(code);
    texts_.insert(code, text);
}

// The result is a copy, so a caller may change it without touching the table.
HcmError ErrorCodes::Get(int code) const {
    auto it = texts_.constFind(code);
    if (it != texts_.constEnd())
        return HcmError(code, *it);
    // The requested number survives only in the text: Get(4) returns code -1 with "Unknown error
    // code: 4". A caller that needs the number later has to keep it.
    return HcmError(-1, tr_("Unknown error code: ") + CodeText(code));
}

const ErrorCodes& ErrorCodes::Instance() {
    // A local static is built on the first call, and C++ makes other threads wait until it is
    // finished. Static initialisers elsewhere that look up a code early therefore also get the
    // full table.
    static const ErrorCodes table;
    return table;
}

// Built during static initialisation, so the table is complete before main() starts and lookups
// never race with its construction.
[[maybe_unused]] static const ErrorCodes& s_errorCodes = ErrorCodes::Instance();

HcmError GetHcmError(int code) {
    return ErrorCodes::Instance().Get(code);
}

} // namespace fsmodel
