#!/usr/bin/env python3
"""Writes the demo mask text files (data/CSV/*.txt) that a new mask.db is filled from.

The set is synthetic: its shapes follow the usual form of published fixed-link masks (a flat top
across the occupied band, then falling off over one to a few channel spacings), but no value is
taken from any standard. Demo data only.

    tools/make_mask_demo.py [OUT]      (default: data/CSV beside this tool's tree)
"""
import os
import sys

GROUPS = [(1, "Demo Tx spectrum masks"), (2, "Demo Rx selectivity masks")]
BANDS = [(1, "7 GHz"), (2, "13 GHz"), (3, "18 GHz"), (4, "23 GHz"), (5, "38 GHz")]
SPACINGS = [(1, 7.0), (2, 14.0), (3, 28.0), (4, 56.0)]
BITRATES = [(1, "8 Mbit/s"), (2, "34 Mbit/s"), (3, "STM-1"), (4, "2xSTM-1")]
# class.txt numbers classes from 0; the database keys them from 1.
CLASSES = [(0, "Class 2"), (1, "Class 4L"), (2, "Class 5A"), (3, "Class 6B")]

# (group, band) -> the spacings (MHz) filed under it
LINKS = [
    (1, 1, [7.0, 14.0, 28.0]),
    (1, 2, [7.0, 14.0, 28.0]),
    (1, 3, [14.0, 28.0, 56.0]),
    (1, 4, [28.0, 56.0]),
    (2, 2, [14.0, 28.0]),
    (2, 3, [28.0, 56.0]),
    (2, 5, [28.0, 56.0]),
]

# Mask shapes as (offset in channel spacings, attenuation dB) per class number.
TX_SHAPES = {
    0: [(0.0, 0), (0.4, 0), (0.55, 25), (1.0, 35), (2.5, 45)],
    1: [(0.0, 0), (0.45, 0), (0.55, 23), (1.0, 40), (1.5, 48), (2.5, 55)],
    2: [(0.0, 0), (0.45, 0), (0.5, 20), (0.75, 32), (1.0, 45), (1.5, 52), (2.5, 58)],
    3: [(0.0, 0), (0.45, 0), (0.5, 18), (0.7, 30), (1.0, 45), (1.25, 50), (1.5, 55), (2.5, 62)],
}
RX_SHAPES = {
    1: [(0.0, 0), (0.5, 3), (1.0, 30), (2.0, 45)],
    2: [(0.0, 0), (0.5, 3), (1.0, 27), (2.0, 42), (3.0, 52)],
}
# Bit rate and class by spacing: wider channels carry more.
TX_CHOICES = {7.0: [(1, 0), (2, 2)], 14.0: [(2, 1), (3, 3)], 28.0: [(3, 1), (3, 2), (4, 3)], 56.0: [(4, 2), (4, 3)]}
RX_CHOICES = {14.0: [(2, 1)], 28.0: [(3, 1), (3, 2)], 56.0: [(4, 2)]}


def number(v):
    text = ("%.3f" % v).rstrip("0").rstrip(".")
    return text if text not in ("", "-0") else "0"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "CSV")
    os.makedirs(out, exist_ok=True)
    spacing_id = {mhz: i for i, mhz in SPACINGS}
    files = {
        "maskgroup.txt": ["MG_ID;MG_NAME"] + ["%d;%s" % g for g in GROUPS],
        "bands.txt": ["BND_ID;BND_NAME"] + ["%d;%s" % b for b in BANDS],
        "channel_spacing.txt": ["CSP_ID;CSP_MHZ"] + ["%d;%s" % (i, number(m)) for i, m in SPACINGS],
        "bitrate.txt": ["BTR_ID;BTR_BITRARE"] + ["%d;%s" % b for b in BITRATES],
        "class.txt": ["CLA_ID;CLA_NUM;CLA_NAME"] + ["%d;%d;%s" % (n + 1, n, name) for n, name in CLASSES],
    }
    cband, cchannel, cmask, mpoints = ["MGB_ID;MG_ID;BND_ID"], ["MBC_ID;MGB_ID;CSP_ID"], [
        "MSK_ID;MBC_ID;BTR_ID;CLA_NUM;MSK_REMARK"], ["MP_ID;MSK_ID;MP_FREQ;MP_ATTEN"]
    mgb = mbc = msk = mp = 0
    band_names = dict(BANDS)
    for group, band, spacings in LINKS:
        mgb += 1
        cband.append("%d;%d;%d" % (mgb, group, band))
        for mhz in spacings:
            mbc += 1
            cchannel.append("%d;%d;%d" % (mbc, mgb, spacing_id[mhz]))
            tx = group == 1
            for btr, cls in (TX_CHOICES if tx else RX_CHOICES)[mhz]:
                msk += 1
                kind = "Tx spectrum" if tx else "Rx selectivity"
                cmask.append("%d;%d;%d;%d;Demo %s, %s, %s MHz" % (msk, mbc, btr, cls, kind, band_names[band], number(mhz)))
                for offset, atten in (TX_SHAPES if tx else RX_SHAPES)[cls]:
                    mp += 1
                    mpoints.append("%d;%d;%s;%s" % (mp, msk, number(offset * mhz), number(atten)))
    files.update({"cband.txt": cband, "cchannel.txt": cchannel, "cmask.txt": cmask, "mpoints.txt": mpoints})
    for name, lines in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
    print("%d masks, %d points in %s" % (msk, mp, out))


if __name__ == "__main__":
    main()
