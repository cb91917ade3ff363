#!/usr/bin/env python3
"""Writes demo map data for trying the map view without real survey data.

    make_map_demo.py OUT [--lon LON --lat LAT --tiles N]

OUT/Border/<CODE>.ALL  outlines of three made-up neighbouring areas (16-byte records of two
                       little-endian doubles, radians; every 11th record is a filler the map skips)
OUT/TOPO/<e012>/<e012n45>.33E   heights of N x N one-degree cells from the south-west corner
OUT/MORPHO/<e012>/<e012n45>.33M land morphology of the same cells
Existing files are not overwritten.
"""
import argparse
import array
import math
import os
import struct
import sys

RAD = 57.295779513  # the constant the map divides by


def write_new(path, data):
    if os.path.exists(path):
        print("kept", path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    print("wrote", path)


def border_bytes(points):
    out = bytearray()
    record = 0
    for lon, lat in points:
        record += 1
        if record % 11 == 0:  # the reader leaves every 11th record out
            out += struct.pack("<dd", 0.0, 0.0)
            record += 1
        out += struct.pack("<dd", lon / RAD, lat / RAD)
    return bytes(out)


def outline(cx, cy, r, seed):
    pts = []
    for i in range(72):
        a = 2 * math.pi * i / 72
        k = 1 + 0.18 * math.sin(3 * a + seed) + 0.07 * math.sin(7 * a + 2 * seed)
        pts.append((cx + r * k * math.cos(a) / math.cos(math.radians(cy)), cy + r * k * math.sin(a)))
    return pts


def tile_name(lon_i, lat_i, kind):
    return "%s%03d%s%02d.%s%s" % ("e" if lon_i >= 0 else "w", abs(lon_i), "n" if lat_i >= 0 else "s",
                                  abs(lat_i), "33" if abs(lat_i) < 50 else "63", kind)


def tile_bytes(lon_i, lat_i, sample):
    w = 101 if abs(lat_i) < 50 else 51
    step = 3.0 if w == 101 else 6.0
    data = array.array("h")
    for k in range(144):
        by, bx = divmod(k, 12)
        for r in range(101):
            lat = lat_i + (by * 300 + r * 3) / 3600.0
            row = [sample(lon_i + (bx * 300 + c * step) / 3600.0, lat) for c in range(w)]
            data.extend(row)
    if sys.byteorder != "little":
        data.byteswap()
    return data.tobytes()


def height(lon, lat):
    h = 600 * math.sin(lon * 2.1) * math.cos(lat * 1.7) + 350 * math.sin(lon * 5.3 + lat * 3.1)
    return -9999 if h < -300 else max(0, int(h))  # "sea" where the hills dip deep


def morpho(lon, lat):
    h = height(lon, lat)
    if h == -9999 or h == 0:
        return 1  # sea
    return 4 if h < 40 else 0  # coastal, inland


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--lon", type=int, default=12)
    ap.add_argument("--lat", type=int, default=45)
    ap.add_argument("--tiles", type=int, default=2)
    a = ap.parse_args()
    cx, cy = a.lon + a.tiles / 2.0, a.lat + a.tiles / 2.0
    for n, (code, dx, dy) in enumerate((("AAA", -0.6, 0.0), ("BBB", 0.6, 0.2), ("CCC", 0.0, -0.8))):
        write_new(os.path.join(a.out, "Border", code + ".ALL"), border_bytes(outline(cx + dx, cy + dy, 0.55, n)))
    for i in range(a.tiles):
        for j in range(a.tiles):
            lon_i, lat_i = a.lon + i, a.lat + j
            for folder, kind, fn in (("TOPO", "E", height), ("MORPHO", "M", morpho)):
                name = tile_name(lon_i, lat_i, kind)
                write_new(os.path.join(a.out, folder, name[:4], name), tile_bytes(lon_i, lat_i, fn))


if __name__ == "__main__":
    main()
