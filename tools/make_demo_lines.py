#!/usr/bin/python3
"""Writes coordination-line files for the neighbouring countries of a border folder.

    make_demo_lines.py BORDER_FOLDER [--codes KEN,TZA,...] [--km 0,6,50,100]

For every ordered pair of countries (A, B) whose outlines (<CODE>.ALL of the folder) share a border,
and every distance D, BORDER_FOLDER/<A><B>.<DDD> holds the line that runs D km inside B along the
longest stretch of B's outline that lies within 3 km of A's outline (D = 0 is that stretch itself).
Each vertex of the stretch is moved D km along the inward normal of B's outline. The file is the
form the Line run reads: records of 22 little-endian doubles in radians, ten (longitude, latitude)
points and two unused values each; the last record repeats its last point to fill up.

Nothing that exists is overwritten. Needs numpy (run with /usr/bin/python3).
"""
import argparse
import math
import os
import struct
import sys

import numpy as np

RAD = 57.29577951308232
EARTH_KM = 6371.0
NEAR_KM = 3.0


def write_new(path, data):
    """Writes a file beside its final name and renames it over; an existing file is kept."""
    if os.path.exists(path):
        return False
    # A name of this process's own: both programs may lay out the same data at once on first start.
    tmp = "%s.%d.part" % (path, os.getpid())
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def read_outline(path):
    """The outline in degrees; the zero fillers between the points are left out."""
    with open(path, "rb") as f:
        data = f.read()
    n = len(data) // 16
    v = np.frombuffer(data[:n * 16], dtype="<f8").reshape(n, 2)
    v = v[(v[:, 0] != 0) | (v[:, 1] != 0)] * RAD
    if len(v) > 1 and np.allclose(v[0], v[-1]):
        v = v[:-1]
    return v


def to_km(points, lat0):
    """Local plane in km around the latitude lat0 (good enough for a few hundred km)."""
    k = EARTH_KM / RAD
    return np.column_stack((points[:, 0] * k * math.cos(lat0 / RAD), points[:, 1] * k))


def longest_run(mask):
    """(start, length) of the longest cyclic run of True in mask; None when there is none."""
    n = len(mask)
    if not mask.any():
        return None
    if mask.all():
        return 0, n
    start = int(np.argmin(mask))  # a False element: no run wraps past it
    best, cur, cur_start = (0, 0), 0, 0
    for i in range(1, n + 1):
        j = (start + i) % n
        if mask[j]:
            if cur == 0:
                cur_start = j
            cur += 1
            if cur > best[1]:
                best = (cur_start, cur)
        else:
            cur = 0
    return best


def common_stretch(a, b):
    """Indices of B's vertices along its longest stretch next to A, in outline order."""
    lat0 = float(b[:, 1].mean())
    ak, bk = to_km(a, lat0), to_km(b, lat0)
    near = np.zeros(len(bk), dtype=bool)
    for i in range(0, len(bk), 512):
        d = np.sqrt(((bk[i:i + 512, None, :] - ak[None, :, :]) ** 2).sum(axis=2)).min(axis=1)
        near[i:i + 512] = d < NEAR_KM
    run = longest_run(near)
    if run is None or run[1] < 2:
        return None
    return [(run[0] + k) % len(b) for k in range(run[1])]


def inward_line(b, idx, km):
    """B's vertices idx moved km along the inward normal of B's outline, in degrees."""
    lat0 = float(b[:, 1].mean())
    bk = to_km(b, lat0)
    x, y = bk[:, 0], bk[:, 1]
    ccw = (x * np.roll(y, -1) - np.roll(x, -1) * y).sum() > 0
    n = len(b)
    out = []
    for i in idx:
        t = bk[(i + 1) % n] - bk[(i - 1) % n]
        length = math.hypot(t[0], t[1]) or 1.0
        left = np.array((-t[1], t[0])) / length
        normal = left if ccw else -left
        p = bk[i] + normal * km
        out.append((p[0] / (EARTH_KM / RAD) / math.cos(lat0 / RAD), p[1] / (EARTH_KM / RAD)))
    return out


def line_bytes(points):
    out = bytearray()
    for r in range(0, len(points), 10):
        chunk = points[r:r + 10]
        chunk = chunk + [chunk[-1]] * (10 - len(chunk))
        for lon, lat in chunk:
            out += struct.pack("<dd", lon / RAD, lat / RAD)
        out += struct.pack("<dd", 0.0, 0.0)
    return bytes(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folder")
    ap.add_argument("--codes", help="country codes to pair (default: every <CODE>.ALL of the folder)")
    ap.add_argument("--km", default="0,6,50,100", help="line distances in km (6: the Line tab's first line)")
    args = ap.parse_args()
    if args.codes:
        codes = [c for c in args.codes.split(",") if c]
    else:
        codes = sorted(f[:-4] for f in os.listdir(args.folder) if f.endswith(".ALL") and len(f) == 7)
    if any(len(c) != 3 or not all(ch.isalnum() or ch == " " for ch in c) for c in codes):
        sys.exit("country codes are three letters, digits or blanks")
    distances = [int(k) for k in args.km.split(",")]
    outlines = {}
    for c in codes:
        path = os.path.join(args.folder, c + ".ALL")
        if os.path.isfile(path):
            outlines[c] = read_outline(path)
    boxes = {c: (v.min(axis=0) - 0.1, v.max(axis=0) + 0.1) for c, v in outlines.items()}
    written = 0
    for a in outlines:
        for b in outlines:
            if a == b or (boxes[a][1] < boxes[b][0]).any() or (boxes[b][1] < boxes[a][0]).any():
                continue
            names = ["%s%s.%03d" % (a, b, km) for km in distances]
            if all(os.path.exists(os.path.join(args.folder, n)) for n in names):
                continue
            idx = common_stretch(outlines[a], outlines[b])
            if idx is None:
                continue
            for km, name in zip(distances, names):
                written += write_new(os.path.join(args.folder, name),
                                     line_bytes(inward_line(outlines[b], idx, km)))
    print("%d line files written" % written)


if __name__ == "__main__":
    main()
