#!/usr/bin/env python3
# Builds the golden station files independently of the C++ code: the text form from the byte
# layout, the JSON form from the same field values. Run from this folder.
import json

HEADER = [("H01", 2), ("H02", 80), ("H03", 1), ("H04", 3), ("H05", 40), ("H06", 20), ("H07", 20),
          ("H08", 20), ("H09", 6), ("H10", 8), ("H11", 3), ("H12", 6), ("H13", 3), ("H14", 7)]
RECORD = [("1A", 12), ("1Z", 1), ("6A", 2), ("6B", 2), ("6Z", 2), ("10Z", 1), ("2C", 8), ("4A", 20),
          ("4B", 3), ("4C", 15), ("4D", 5), ("4Z", 4), ("7A", 9), ("8B1", 6), ("8B2", 1), ("9A", 5),
          ("9B", 5), ("9D", 2), ("9G", 4), ("9Y", 4), ("9XH", 7), ("9XV", 7), ("1Y", 12), ("13Z", 50),
          ("13Y", 1), ("2W", 8), ("2Z", 8), ("13X", 15)]


def fit(value, width):
    b = value.encode("utf-8")
    assert len(b) <= width, (value, width)
    return b + b" " * (width - len(b))


header = {"H01": "01", "H02": "Golden station file", "H03": "A", "H04": "UKR",
          "H05": "ops@example.org", "H06": "+380441234567", "H07": "", "H08": "I. Petrenko",
          "H09": "3", "H10": "17122026", "H11": "POL", "H12": "000123", "H13": "001", "H14": ""}
stations = [
    {"1A": " 1000.00000M", "1Z": "2", "6A": "FL", "6B": "OT", "6Z": " L", "10Z": "0", "2C": "01012025",
     "4A": "Lviv Hill", "4B": "UKR", "4C": "024E013049N4950", "4D": "   25", "4Z": " 296",
     "7A": "16K0F3EJN", "8B1": "+ 17.0", "8B2": "I", "9A": "45.00", "9B": " -2.5", "9D": " V",
     "9G": " 6.5", "9Y": "  30", "9XH": "ND", "9XV": "ND", "1Y": "  960.00000M",
     "13Z": "first station", "13Y": "B", "2W": "01022025", "2Z": "", "13X": "UKR"},
    {"1A": "  145.50000M", "1Z": "1", "6A": "ML", "6B": "CV", "6Z": " L", "10Z": "1", "2C": "15062024",
     "4A": "Київ-Центр", "4B": "UKR", "4C": "030W312050S2700", "4D": "  100", "4Z": "   0",
     "7A": "", "8B1": "-  3.0", "8B2": "E", "9A": "360.0", "9B": "  0.0", "9D": " H",
     "9G": "", "9Y": "   2", "9XH": "", "9XV": "", "1Y": "           M",
     "13Z": "Ремарка", "13Y": "A", "2W": "", "2Z": "31122026", "13X": "POL12345678"},
    {"1A": "   27.12500K", "1Z": "3", "6A": "FB", "6B": "OT", "6Z": "  ", "10Z": "0", "2C": "",
     "4A": "Edge \"quoted\" \\ name", "4B": "POL", "4C": "000E000000N0000", "4D": "", "4Z": "",
     "7A": "", "8B1": "", "8B2": "", "9A": "", "9B": "", "9D": "", "9G": "", "9Y": "", "9XH": "",
     "9XV": "", "1Y": "    2.40000G",
     "13Z": "remark that fills the whole field up to byte 186 Z", "13Y": "C", "2W": "", "2Z": "",
     "13X": ""},
]

text = b"".join(fit(header[c], w) for c, w in HEADER)
for s in stations:
    text += b"".join(fit(s[c], w) for c, w in RECORD)
assert len(text) == 219 * 4
open("golden.txt", "wb").write(text)


def padded(values, layout):
    return {c: fit(values[c], w).decode("utf-8") for c, w in layout}


doc = {"header": padded(header, HEADER), "stations": [padded(s, RECORD) for s in stations]}
open("golden.json", "wb").write(json.dumps(doc, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
