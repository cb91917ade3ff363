#!/usr/bin/python3
"""Lays out the demo map data and settings beside the programs.

    make_demo_maps.py PROGRAM_FOLDER [--dcw FILE] [--box LON0 LAT0 LON1 LAT1] [--seed N]

PROGRAM_FOLDER/Maps/BORDER/<CODE>.ALL  real country outlines (DCW polygons of the gmt-dcw package) of
                                       every code of the built-in country list that has a country of
                                       its own there: the largest outline as <CODE>.ALL (drawn),
                                       further ones (islands) as <CODE>.001, .002 ... (not drawn)
PROGRAM_FOLDER/Maps/MORPHO/e037/e037s03.33M  morphology of the box: 1 sea, 4 coast, 0 land
PROGRAM_FOLDER/Maps/TOPO/e037/e037s03.33E    synthetic heights of the box, smooth: a coastal plain
                                             rising gently inland to a plateau, seeded hills on it
                                             (none at the shore); 0 m at sea
PROGRAM_FOLDER/settings.ini, PROGRAM_FOLDER/korvessa.ini   folder settings of both programs

Nothing that exists is overwritten, and a second run with everything in place returns at once.
Needs Debian's python3-netcdf4 and numpy (run with /usr/bin/python3).
"""
import argparse
import os
import struct
import sys

RAD = 57.295779513  # the constant the map divides by
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DCW = "/usr/share/gmt-dcw/dcw-gmt.nc"
# Every demo station of both programs and the paths between them lie in this box of 3 x 4 cells.
DEFAULT_BOX = (37, -6, 40, -2)
COAST_KM = 2.5


def write_new(path, data):
    """Writes a file beside its final name and renames it over; an existing file is kept."""
    if os.path.exists(path):
        return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # A name of this process's own: both programs may lay out the same data at once on first start.
    tmp = "%s.%d.part" % (path, os.getpid())
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def country_table():
    table = []
    with open(os.path.join(HERE, "demo_maps", "country_codes.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if len(line) == 2:
                table.append((line[0], None if line[1] == "-" else line[1]))
    return table


def tile_name(lon_i, lat_i, kind):
    return "%s%03d%s%02d.%s%s" % ("e" if lon_i >= 0 else "w", abs(lon_i), "n" if lat_i >= 0 else "s",
                                  abs(lat_i), "33" if abs(lat_i) < 50 else "63", kind)


def tile_path(root, lon_i, lat_i, kind):
    name = tile_name(lon_i, lat_i, kind)
    return os.path.join(root, "TOPO" if kind == "E" else "MORPHO", name[:4], name)


def box_cells(box):
    lon0, lat0, lon1, lat1 = box
    return [(x, y) for y in range(lat0, lat1) for x in range(lon0, lon1)]


# ---- borders -------------------------------------------------------------------------------------

def read_polygons(dataset, iso):
    """The outlines of one DCW country in degrees: lists of (lon, lat) numpy arrays."""
    import numpy as np
    out = []
    lon_v, lat_v = dataset.variables[iso + "_lon"], dataset.variables[iso + "_lat"]
    for v in (lon_v, lat_v):
        v.set_auto_maskandscale(False)
    lon_raw, lat_raw = np.asarray(lon_v[:], dtype=np.int64), np.asarray(lat_v[:], dtype=np.int64)
    # Values are scaled between the variable's min and max; 65535 separates polygons.
    lon = lon_v.getncattr("min") + lon_raw / lon_v.getncattr("scale")
    lat = lat_v.getncattr("min") + lat_raw / lat_v.getncattr("scale")
    cuts = np.flatnonzero(lon_raw == 65535)
    bounds = list(cuts) + [len(lon_raw)]
    start = 0
    for end in bounds:
        if end - start >= 3:
            out.append((lon[start:end], lat[start:end]))
        start = end + 1
    return out


def area(poly):
    x, y = poly
    return abs(float((x * (y.take(range(1, len(y) + 1), mode="wrap")) -
                      y * (x.take(range(1, len(x) + 1), mode="wrap"))).sum())) / 2


def border_bytes(poly):
    out = bytearray()
    record = 0
    for lon, lat in zip(*poly):
        record += 1
        if record % 11 == 0:  # the reader leaves every eleventh record out: a filler stands there
            out += struct.pack("<dd", 0.0, 0.0)
            record += 1
        out += struct.pack("<dd", float(lon) / RAD, float(lat) / RAD)
    return bytes(out)


def border_files(root, countries):
    written = 0
    for code, polys in countries.items():
        polys = sorted(polys, key=area, reverse=True)
        for i, poly in enumerate(polys):
            ext = "ALL" if i == 0 else "%03d" % i
            written += write_new(os.path.join(root, "BORDER", "%s.%s" % (code, ext)), border_bytes(poly))
    return written


# ---- morphology and heights ----------------------------------------------------------------------

def land_mask(polys_by_country, box, step_s=3):
    """Land (inside any outline) on the box's grid of samples step_s seconds apart, edges included:
    rows south to north, columns west to east."""
    import numpy as np
    lon0, lat0, lon1, lat1 = box
    per_deg = 3600 // step_s
    ny, nx = (lat1 - lat0) * per_deg + 1, (lon1 - lon0) * per_deg + 1
    d = 1.0 / per_deg
    land = np.zeros((ny, nx), dtype=bool)
    for polys in polys_by_country:
        for x, y in polys:
            if x.max() < lon0 - 1 or x.min() > lon1 + 1 or y.max() < lat0 - 1 or y.min() > lat1 + 1:
                continue
            # Even-odd fill: every edge toggles the samples east of where it crosses a row.
            x2, y2 = np.roll(x, -1), np.roll(y, -1)
            ya, yb = np.minimum(y, y2), np.maximum(y, y2)
            j0 = np.clip(np.ceil((ya - lat0) / d), 0, ny).astype(np.int64)
            j1 = np.clip(np.ceil((yb - lat0) / d), 0, ny).astype(np.int64)  # rows j0 .. j1-1
            n = j1 - j0
            keep = n > 0
            if not keep.any():
                continue
            e = np.repeat(np.flatnonzero(keep), n[keep])
            rows = np.concatenate([np.arange(a, b) for a, b in zip(j0[keep], j1[keep])])
            yr = lat0 + rows * d
            t = (yr - y[e]) / (y2[e] - y[e])
            xr = x[e] + t * (x2[e] - x[e])
            cols = np.clip(np.ceil((xr - lon0) / d), 0, nx).astype(np.int64)
            # Only the rows the outline spans are filled.
            top, bottom = int(rows.min()), int(rows.max()) + 1
            toggles = np.zeros((bottom - top, nx + 1), dtype=np.uint8)
            np.add.at(toggles, (rows - top, cols), 1)
            land[top:bottom] |= (np.cumsum(toggles, axis=1, dtype=np.uint8)[:, :nx] & 1).astype(bool)
    return land


def grow(mask, samples):
    """The mask grown by `samples` steps (a square neighbourhood)."""
    out = mask.copy()
    for _ in range(samples):
        g = out.copy()
        g[1:, :] |= out[:-1, :]
        g[:-1, :] |= out[1:, :]
        g[:, 1:] |= out[:, :-1]
        g[:, :-1] |= out[:, 1:]
        out = g
    return out


def close_gaps(land, samples):
    """Neighbouring countries' outlines are quantised each on its own scale, so thin slivers between
    them would read as sea: grow the land and shrink it back, which fills gaps narrower than that."""
    return ~grow(~grow(land, samples), samples) | land


def coast_band(land, samples):
    """Land samples within `samples` steps of the sea (a square neighbourhood)."""
    import numpy as np
    return grow(~land, samples) & land


def box_blur(a, r):
    """Mean over a (2r+1) square, edges repeated."""
    import numpy as np
    p = np.pad(a, r, mode="edge").astype(np.float64)
    c = p.cumsum(0).cumsum(1)
    c = np.pad(c, ((1, 0), (1, 0)))
    k = 2 * r + 1
    s = c[k:, k:] - c[:-k, k:] - c[k:, :-k] + c[:-k, :-k]
    return s / (k * k)


def value_noise(rng_seed, lon, lat, cell_deg):
    """Smooth noise in -1..1 from a seeded lattice cell_deg apart, continuous across tiles."""
    import numpy as np
    gx, gy = lon / cell_deg, lat / cell_deg
    ix, iy = np.floor(gx).astype(np.int64), np.floor(gy).astype(np.int64)
    fx, fy = gx - ix, gy - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def lattice(i, j):
        h = (i * 374761393 + j * 668265263 + rng_seed * 2147483647) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return (h ^ (h >> 16)) / 2147483647.5 - 1.0

    a, b = lattice(ix, iy), lattice(ix + 1, iy)
    c, d = lattice(ix, iy + 1), lattice(ix + 1, iy + 1)
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy


def tile_bytes(grid, w):
    """A tile from its cell's 1201 x 1201 grid (3" apart): 144 blocks of 101 rows of w samples."""
    import numpy as np
    step = 1 if w == 101 else 2
    blocks = []
    for by in range(12):
        for bx in range(12):
            blocks.append(grid[by * 100:by * 100 + 101, bx * 100:bx * 100 + 101:step])
    return np.ascontiguousarray(np.stack(blocks), dtype="<i2").tobytes()


def distance_inland(land, step_km):
    """Distance to the sea in km on the grid (chamfer: steps and diagonal steps); the box's edges
    continue outward as they are."""
    import numpy as np
    big = 1e9
    dist = np.where(land, big, 0.0)
    diag = step_km * 2 ** 0.5
    while True:
        p = np.pad(dist, 1, mode="edge")
        nxt = np.minimum.reduce([
            dist,
            p[:-2, 1:-1] + step_km, p[2:, 1:-1] + step_km, p[1:-1, :-2] + step_km, p[1:-1, 2:] + step_km,
            p[:-2, :-2] + diag, p[:-2, 2:] + diag, p[2:, :-2] + diag, p[2:, 2:] + diag])
        if np.array_equal(nxt, dist):
            break
        dist = nxt
    # A box without any sea: everything far inland.
    return np.where(dist >= big, 1000.0, dist)


def bilinear(coarse, rows, cols, every):
    """The coarse grid (every `every` fine samples) at fine rows and columns, interpolated."""
    import numpy as np
    fr, fc = rows / every, cols / every
    r0 = np.clip(np.floor(fr).astype(np.int64), 0, coarse.shape[0] - 2)
    c0 = np.clip(np.floor(fc).astype(np.int64), 0, coarse.shape[1] - 2)
    wr, wc = (fr - r0)[:, None], (fc - c0)[None, :]
    r0, c0 = r0[:, None], c0[None, :]
    top = coarse[r0, c0] * (1 - wc) + coarse[r0, c0 + 1] * wc
    bottom = coarse[r0 + 1, c0] * (1 - wc) + coarse[r0 + 1, c0 + 1] * wc
    return top * (1 - wr) + bottom * wr


def smoothstep(x):
    import numpy as np
    x = np.clip(x, 0, 1)
    return x * x * (3 - 2 * x)


def ground_height(inland_km, relief):
    """Height over the distance inland: a coastal plain a few metres high at the shore that rises
    gently (about 65 m 25 km inland), then the slope up to a plateau near 1100 m some 150 km inland;
    the seeded relief (-1..1) raises or lowers it by up to half, so the shore stays low."""
    import numpy as np
    base = 3 + 100 * (1 - np.exp(-inland_km / 25.0)) + 1000 * smoothstep((inland_km - 20) / 130.0)
    return base * (1 + 0.5 * relief)


def terrain_tiles(root, box, land, seed):
    import numpy as np
    lon0, lat0, lon1, lat1 = box
    land = close_gaps(land, 2)
    coast = coast_band(land, int(round(COAST_KM / 0.0926)))
    morpho = np.where(land, np.where(coast, 4, 0), 1).astype(np.int16)
    # The distance inland on a grid of every 10th sample (about 0.9 km), rounded off over a few km
    # and interpolated between its points, so heights change smoothly everywhere.
    every = 10
    inland = box_blur(distance_inland(land[::every, ::every], every * 0.0926), 2)
    written = 0
    for lon_i, lat_i in box_cells(box):
        r0, c0 = (lat_i - lat0) * 1200, (lon_i - lon0) * 1200
        w = 101 if abs(lat_i) < 50 else 51
        m_path = tile_path(root, lon_i, lat_i, "M")
        if not os.path.exists(m_path):
            written += write_new(m_path, tile_bytes(morpho[r0:r0 + 1201, c0:c0 + 1201], w))
        h_path = tile_path(root, lon_i, lat_i, "E")
        if os.path.exists(h_path):
            continue
        rows = np.arange(1201)
        lat = lat_i + rows[:, None] / 1200.0
        lon = lon_i + rows[None, :] / 1200.0
        km = bilinear(inland, (r0 + rows).astype(np.float64), (c0 + rows).astype(np.float64), every)
        relief = (420 * value_noise(seed, lon, lat, 0.35) + 160 * value_noise(seed + 1, lon, lat, 0.09) +
                  45 * value_noise(seed + 2, lon, lat, 0.02)) / 625.0
        h = ground_height(km, relief)
        sub = land[r0:r0 + 1201, c0:c0 + 1201]
        h = np.where(sub, np.clip(h, 1, 5800), 0).round().astype(np.int16)
        written += write_new(h_path, tile_bytes(h, w))
    return written


# ---- settings ------------------------------------------------------------------------------------

def settings_files(program, maps):
    written = 0
    topo, morpho, border = (os.path.join(maps, k) + "/" for k in ("TOPO", "MORPHO", "BORDER"))
    # Velantra: terrain, morphology and border folders, the station folder, the maximum distance.
    lines = [topo, morpho, border, program.rstrip("/") + "/", "500"]
    written += write_new(os.path.join(program, "settings.ini"), ("\r\n".join(lines) + "\r\n").encode())
    hcm = os.path.join(program, "HCM")
    ini = ["topo_path=" + topo.rstrip("/"), "morpho_path=" + morpho.rstrip("/"),
           "border_path=" + border.rstrip("/"), "calc_test_dir=" + hcm, "calc_ref_dir=" + hcm,
           "edit_work_dir=" + hcm, "trig_work_dir=" + hcm]
    written += write_new(os.path.join(program, "korvessa.ini"), ("\n".join(ini) + "\n").encode())
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program", help="the folder of the programs (build/bin)")
    ap.add_argument("--dcw", default=DEFAULT_DCW)
    ap.add_argument("--box", type=int, nargs=4, default=DEFAULT_BOX, metavar=("LON0", "LAT0", "LON1", "LAT1"))
    ap.add_argument("--seed", type=int, default=12)
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    maps = os.path.join(program, "Maps")
    box = tuple(args.box)
    table = country_table()

    wanted_borders = [os.path.join(maps, "BORDER", code + ".ALL") for code, iso in table if iso]
    wanted_tiles = [tile_path(maps, x, y, k) for x, y in box_cells(box) for k in "EM"]
    need_data = not all(os.path.exists(p) for p in wanted_borders + wanted_tiles)
    written = 0
    if need_data:
        try:
            import netCDF4
            import numpy  # noqa: F401
        except ImportError as e:
            sys.exit("make_demo_maps: %s (install python3-netcdf4 and run with /usr/bin/python3)" % e)
        if not os.path.exists(args.dcw):
            sys.exit("make_demo_maps: %s is missing (install gmt-dcw)" % args.dcw)
        print("make_demo_maps: making the demo map data in %s (first start only; some seconds)" % maps,
              flush=True)
        ds = netCDF4.Dataset(args.dcw)
        countries = {code: read_polygons(ds, iso) for code, iso in table if iso}
        if not all(os.path.exists(p) for p in wanted_borders):
            written += border_files(maps, countries)
        if not all(os.path.exists(p) for p in wanted_tiles):
            # Every African country of the data set makes land, also those not in the list.
            afr = []
            with open(os.path.join(os.path.dirname(args.dcw), "dcw-countries.txt"), encoding="utf-8") as f:
                for line in f:
                    parts = line.split()
                    if len(parts) >= 2 and parts[0] == "AF" and parts[1] + "_lon" in ds.variables:
                        afr.append(read_polygons(ds, parts[1]))
            written += terrain_tiles(maps, box, land_mask(afr, box), args.seed)
    written += settings_files(program, maps)
    if written:
        print("make_demo_maps: %d file(s) laid out in %s" % (written, program))


if __name__ == "__main__":
    main()
