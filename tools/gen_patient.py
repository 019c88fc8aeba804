#!/usr/bin/env python3
"""Generate the built-in patient picture assets/patient.bmp.

A CT-like transverse slice of the upper abdomen, 462 x 461 pixels, 24-bit BMP:
white ground, a black field-of-view disc, the body in greys with a thin
dark-green line a few pixels outside the skin (the line is what the program's
body contour follows), black gas cavities, and the four regions in exact flat
colours.  Standard library only and fully deterministic (own xorshift PRNG),
so the same file comes out on every machine.

Usage: gen_patient.py [OUTPUT]      (default: ../assets/patient.bmp)
Prints the figures of the picture; exits 1 if a check fails.
"""

import math
import os
import struct
import sys

W, H = 462, 461


class XorShift32:
    """Small fixed PRNG: Python's random is not guaranteed stable across versions."""

    def __init__(self, seed):
        self.s = (seed & 0xFFFFFFFF) or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self, a=0.0, b=1.0):
        return a + (b - a) * (self.next() / 4294967296.0)

    def randint(self, a, b):
        return a + self.next() % (b - a + 1)


rng = XorShift32(0x5EED2024)

# ---- geometry (tuned so the documented figures hold) ----------------------
DISC_C, DISC_R = (230.55, 230.2), 224.8      # field of view: 54 221 white px outside
BODY_C = (231.5, 211.0)                      # body centre; image y grows downward
A_LEFT, A_RIGHT = 169.6, 166.4               # half widths of the skin outline
B_TOP, B_BOT = 110.6, 112.0                  # half heights (anterior, posterior)
P_TOP, P_BOT = 2.14, 2.95                    # superellipse powers: flatter back
GAP, LINE_W = 4.0, 2.0                       # air gap skin->line, line thickness
SKIN = 2.0                                   # skin thickness (px)

# ---- pixel kinds -----------------------------------------------------------
WHITE, AIR, LINE, TISSUE = 0, 1, 2, 3
kind = [[WHITE] * W for _ in range(H)]
grey = [[0.0] * W for _ in range(H)]         # base grey of tissue pixels
texamp = [[0.0] * W for _ in range(H)]       # amplitude of the smooth texture
depth = [[-1.0] * W for _ in range(H)]       # radial depth below the skin surface
layer = [[0] * W for _ in range(H)]          # 1 skin, 2 fat, 3 wall muscle, 4 cavity


def body_radius(th):
    """Skin outline in polar form around BODY_C (th from +x, y down)."""
    c, s = math.cos(th), math.sin(th)
    a = A_LEFT if c < 0 else A_RIGHT
    b, p = (B_TOP, P_TOP) if s < 0 else (B_BOT, P_BOT)
    r = ((abs(c) / a) ** p + (abs(s) / b) ** p) ** (-1.0 / p)
    r -= 3.0 * math.exp(-((th - math.pi / 2) / 0.07) ** 2)   # groove over the spine
    return r * (1 + 0.006 * math.sin(3 * th + 0.7) + 0.005 * math.sin(5 * th + 2.1))


def fat_thickness(th):
    # subcutaneous fat: thicker at the flanks, thin over the spine
    return 8.0 + 5.0 * abs(math.cos(th)) - 2.0 * max(0.0, math.sin(th)) ** 4


def wall_thickness(th):
    # abdominal wall muscles; the back muscles are painted as organs
    return 7.0 + 2.0 * max(0.0, -math.sin(th)) ** 6 + 3.0 * max(0.0, math.sin(th))


def build_body():
    for y in range(H):
        for x in range(W):
            if (x - DISC_C[0]) ** 2 + (y - DISC_C[1]) ** 2 > DISC_R ** 2:
                continue                                   # white ground
            dx, dy = x - BODY_C[0], y - BODY_C[1]
            th = math.atan2(dy, dx)
            d = body_radius(th) - math.hypot(dx, dy)       # >0 inside the skin
            if d > 0:
                kind[y][x], depth[y][x] = TISSUE, d
                f, m = SKIN + fat_thickness(th), SKIN + fat_thickness(th) + wall_thickness(th)
                lay, g = ((1, 122) if d <= SKIN else (2, 62) if d <= f
                          else (3, 118) if d <= m else (4, 74))
                layer[y][x], grey[y][x], texamp[y][x] = lay, g, 6.0
            elif -GAP - LINE_W < d <= -GAP:
                kind[y][x] = LINE
            else:
                kind[y][x] = AIR


# ---- organic blobs ---------------------------------------------------------
class Blob:
    """Rotated ellipse with a wavy edge: r <= scale * (1 + sum a_k cos(k phi + p_k)).

    Harmonics start at k = 2 so the wobble hardly moves the centre of mass.
    """

    def __init__(self, cx, cy, rx, ry, rot_deg=0.0, wobble=0.03):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.cr, self.sr = math.cos(math.radians(rot_deg)), math.sin(math.radians(rot_deg))
        self.harm = [(k, wobble * rng.uniform(0.4, 1.0) / (k - 1), rng.uniform(0, 2 * math.pi))
                     for k in range(2, 7)]

    def pixels(self, scale=1.0, ox=0.0, oy=0.0):
        cx, cy = self.cx + ox, self.cy + oy
        reach = scale * max(self.rx, self.ry) * 1.3 + 1
        for y in range(max(0, int(cy - reach)), min(H, int(cy + reach) + 2)):
            for x in range(max(0, int(cx - reach)), min(W, int(cx + reach) + 2)):
                dx, dy = x - cx, y - cy
                u = (dx * self.cr + dy * self.sr) / self.rx
                v = (-dx * self.sr + dy * self.cr) / self.ry
                phi = math.atan2(v, u)
                edge = 1 + sum(a * math.cos(k * phi + p) for k, a, p in self.harm)
                if math.hypot(u, v) <= scale * edge:
                    yield x, y


def paint(blob, g, tex=6.0, min_layer=4):
    """Paint tissue grey g where the body layer is at least min_layer deep."""
    for x, y in blob.pixels():
        if kind[y][x] == TISSUE and layer[y][x] >= min_layer:
            grey[y][x], texamp[y][x] = g, tex


def gas(blob, y_max=H):
    """Bowel or stomach gas above y_max (air-fluid level): black, well inside the cavity."""
    cells = []
    for x, y in blob.pixels():
        if kind[y][x] == TISSUE and layer[y][x] == 4 and depth[y][x] > 20 and y < y_max:
            kind[y][x] = AIR
            cells.append((x, y))
    return cells


def lung_bases(width):
    """Lung bases (posterior costophrenic recesses): black crescents inside the ribs."""
    cells = []
    for th1, th2 in ((125.0, 170.0), (10.0, 55.0)):
        for y in range(150, 330):
            for x in range(60, 406):
                if kind[y][x] != TISSUE or layer[y][x] != 4:
                    continue
                th = math.degrees(math.atan2(y - BODY_C[1], x - BODY_C[0]))
                if not th1 < th < th2:
                    continue
                t = math.radians(th)
                inner = SKIN + fat_thickness(t) + wall_thickness(t)
                if depth[y][x] < inner + width * math.sin(math.pi * (th - th1) / (th2 - th1)):
                    cells.append((x, y))
                    kind[y][x] = AIR
    return cells


def at_depth(th_deg, d):
    """Point d px below the skin at angle th_deg around the body centre."""
    th = math.radians(th_deg)
    r = body_radius(th) - d
    return BODY_C[0] + r * math.cos(th), BODY_C[1] + r * math.sin(th)


def rib(th_deg, size):
    """Rib cross-section (cortex ring, marrow) in the wall muscle at angle th_deg."""
    th = math.radians(th_deg)
    cx, cy = at_depth(th_deg, SKIN + fat_thickness(th) + wall_thickness(th) / 2)
    paint(Blob(cx, cy, 7 * size, 4 * size, th_deg + 90, 0.04), 208, 4, 2)
    paint(Blob(cx, cy, 4.5 * size, 2 * size, th_deg + 90, 0.05), 150, 8, 2)


def build_anatomy():
    # liver: big right lobe (image left) and a left lobe reaching over the midline
    paint(Blob(150, 200, 92, 96, 10, 0.02), 138, 7)
    paint(Blob(228, 165, 62, 40, -12, 0.03), 138, 7)
    paint(Blob(168, 168, 9, 12, 30, 0.02), 96, 3)                # gallbladder
    for _ in range(14):                                          # hepatic vessels
        x, y = rng.uniform(95, 190), rng.uniform(140, 240)
        r = rng.uniform(2.0, 4.5)
        paint(Blob(x, y, r, r * rng.uniform(0.6, 1.0), rng.uniform(0, 180), 0.05), 158, 3)
    # stomach (image right, anterior): wall, content
    paint(Blob(337, 157, 46, 27, 25, 0.04), 128, 6)
    paint(Blob(340, 157, 39, 21, 25, 0.04), 104, 9)
    # transverse colon in front, descending colon at the right flank
    paint(Blob(232, 122, 34, 11, 3, 0.05), 112, 10)
    paint(Blob(374, 254, 14, 12, 0, 0.06), 112, 10)
    # small bowel loops in the mesenteric fat: wall a bit brighter than content
    for x, y, r in ((318, 262, 11), (343, 281, 9), (296, 286, 9), (266, 170, 8), (352, 238, 8)):
        paint(Blob(x, y, r, r * 0.8, rng.uniform(0, 180), 0.08), 126, 6)
        paint(Blob(x, y, r * 0.6, r * 0.45, rng.uniform(0, 180), 0.1), 106, 8)
    # left kidney-ish organ behind the stomach (the region OAR #1 covers it)
    paint(Blob(335, 201, 50, 36, -48, 0.02), 165, 5)
    # right kidney behind the liver: perirenal fat, cortex, medulla, sinus fat
    paint(Blob(148, 262, 27, 35, 25, 0.03), 74, 6)
    paint(Blob(148, 262, 22, 30, 25, 0.03), 168, 5)
    paint(Blob(152, 262, 14, 21, 25, 0.05), 140, 5)
    paint(Blob(158, 262, 5, 9, 25, 0.05), 78, 3)
    # great vessels, pancreas tail
    paint(Blob(262, 210, 10, 10, 0, 0.01), 182, 3)               # aorta (contrast)
    paint(Blob(196, 226, 11, 8, 20, 0.02), 150, 3)               # IVC
    paint(Blob(290, 226, 16, 7, -10, 0.05), 122, 6)
    # psoas and back muscles
    for sx in (-1, 1):
        paint(Blob(233 + sx * 29, 246, 10, 13, sx * 15, 0.03), 120, 6)
        paint(Blob(233 + sx * 33, 293, 27, 20, sx * 10, 0.03), 120, 6, 3)
    # vertebra: body (cortex + cancellous), arch around the canal, processes
    paint(Blob(233, 230, 21, 18, 0, 0.01), 214, 3)
    paint(Blob(233, 230, 17, 14, 0, 0.02), 168, 12)
    paint(Blob(233, 265, 22, 20, 0, 0.01), 208, 4)               # arch around the canal
    paint(Blob(233, 290, 6, 15, 0, 0.02), 210, 4, 3)             # spinous process
    for sx in (-1, 1):
        paint(Blob(233 + sx * 30, 258, 15, 5, -sx * 20, 0.02), 206, 4, 3)
    paint(Blob(233, 264, 16, 14, 0, 0.0), 96, 3)                 # canal (CSF)
    # mesenteric vessels: small bright dots wherever visceral fat is left
    for _ in range(60):
        x, y = rng.randint(90, 380), rng.randint(110, 310)
        if kind[y][x] == TISSUE and layer[y][x] == 4 and grey[y][x] == 74:
            paint(Blob(x, y, rng.uniform(1.2, 2.6), rng.uniform(1.0, 2.0), 0, 0.0), 150, 3)
    # ribs and costal cartilages
    for th in (200, 178, 156, 132, 110, -20, 2, 24, 48, 70):
        rib(th, rng.uniform(0.8, 1.15))
    for th in (-125, -58):
        x, y = at_depth(th, 18)
        paint(Blob(x, y, 8, 5, th + 90, 0.02), 132, 4, 3)
    # gas: stomach above its air-fluid level (patient supine), colon, bowel pockets
    cells = gas(Blob(340, 157, 39, 21, 25, 0.04), 142)
    cells += gas(Blob(232, 121, 28, 7, 3, 0.1))
    cells += gas(Blob(374, 253, 10, 8, 0, 0.1))
    cells += gas(Blob(318, 259, 4, 3, 0, 0.1))
    cells += gas(Blob(343, 280, 3, 3, 0, 0.1))
    cells += lung_bases(18.0)
    return cells


# ---- the four regions in exact colours -------------------------------------
REGIONS = [  # name, colour, target count, target centre, blob shape
    ("Tumour #1", (255, 127, 39), 2144, (215, 203), (34, 21, -18, 0.05)),
    ("Tumour #2", (255, 127, 50), 1487, (289, 159), (24, 20, 30, 0.06)),
    ("Organ at risk #1", (34, 177, 76), 4886, (335, 201), (47, 33, -48, 0.035)),
    ("Organ at risk #2", (34, 177, 100), 714, (233, 263), (16, 14, 0, 0.03)),
]


def fit_region(target, centre, shape):
    """Scale the blob to the target pixel count, then shift it onto the target centre."""
    blob = Blob(centre[0], centre[1], *shape)
    ox = oy = 0.0
    for _ in range(6):
        lo, hi = 0.5, 1.5
        for _ in range(30):                      # count grows with the scale
            mid = (lo + hi) / 2
            if sum(1 for _ in blob.pixels(mid, ox, oy)) < target:
                lo = mid
            else:
                hi = mid
        cands = [list(blob.pixels(s, ox, oy)) for s in (lo, hi)]
        pts = min(cands, key=lambda p: abs(len(p) - target))
        mx = sum(p[0] for p in pts) / len(pts)
        my = sum(p[1] for p in pts) / len(pts)
        ox, oy = ox - (mx - centre[0]), oy - (my - centre[1])
    return pts


# ---- colours ---------------------------------------------------------------
def smooth_noise(step=6):
    """Value noise on a coarse grid, bilinearly interpolated: soft tissue texture."""
    gw, gh = W // step + 2, H // step + 2
    grid = [[rng.uniform(-1, 1) for _ in range(gw)] for _ in range(gh)]
    out = [[0.0] * W for _ in range(H)]
    for y in range(H):
        gy, fy = divmod(y / step, 1)
        gy = int(gy)
        for x in range(W):
            gx, fx = divmod(x / step, 1)
            gx = int(gx)
            a = grid[gy][gx] * (1 - fx) + grid[gy][gx + 1] * fx
            b = grid[gy + 1][gx] * (1 - fx) + grid[gy + 1][gx + 1] * fx
            out[y][x] = a * (1 - fy) + b * fy
    return out


def render(gas_cells, region_pts):
    pix = [[(255, 255, 255)] * W for _ in range(H)]
    tex = smooth_noise()
    for y in range(H):
        for x in range(W):
            k = kind[y][x]
            if k == AIR:
                g = rng.randint(0, 4)
                pix[y][x] = tuple(min(6, g + rng.randint(0, 2)) for _ in range(3))
            elif k == LINE:
                pix[y][x] = (rng.randint(36, 40), rng.randint(72, 76), rng.randint(40, 44))
            elif k == TISSUE:
                # soften organ edges (CT partial volume): mean of tissue neighbours
                acc = n = 0
                for yy in (y - 1, y, y + 1):
                    for xx in (x - 1, x, x + 1):
                        if kind[yy][xx] == TISSUE:
                            acc, n = acc + grey[yy][xx], n + 1
                g = acc / n + texamp[y][x] * tex[y][x] + rng.uniform(-6, 6)
                g = max(21, min(220, int(round(g))))
                pix[y][x] = (g, g, g)
    # ~150 gas pixels with R or B exactly 20: outside for rule A, tissue for rule B
    for i in range(152):
        x, y = gas_cells.pop(rng.randint(0, len(gas_cells) - 1))
        lo = (rng.randint(0, 12), rng.randint(0, 12))
        pix[y][x] = (20, lo[0], lo[1]) if i % 2 == 0 else (lo[0], lo[1], 20)
    for (name, colour, *_), pts in zip(REGIONS, region_pts):
        for x, y in pts:
            pix[y][x] = colour
    return pix


def write_bmp(path, pix):
    row = (W * 3 + 3) & ~3                       # rows padded to 4 bytes
    data = bytearray()
    for y in range(H - 1, -1, -1):               # bottom-up
        line = bytearray()
        for r, g, b in pix[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


# ---- checks and figures ----------------------------------------------------
def rule_a(c):
    return c == (255, 255, 255) or (c[0] <= 20 and c[1] <= 120 and c[2] <= 20)


def rule_b(c):
    return (c[0] < 20 and c[1] < 120 and c[2] < 20) or (c[0] > 220 and c[1] > 220 and c[2] > 220)


def trace_contour(pix):
    """The program's outline trace, to report its point count and first point."""
    cx, cy, pts = W // 2, H // 2, []

    def trace(x0, y0):
        dx, dy = cx - x0, cy - y0
        vert = abs(dx) < abs(dy)
        s = (1 if (dy if vert else dx) > 0 else -1)
        m = dx / dy if vert else dy / dx
        X, Y = float(x0), float(y0)
        while (int(Y) != cy) if vert else (int(X) != cx):
            if vert:
                Y, X = Y + s, X + s * m
            else:
                X, Y = X + s, Y + s * m
            px, py = int(X), int(Y)
            if not rule_a(pix[py][px]):
                if pts and (pts[-1][1] == py if vert else pts[-1][0] == px):
                    return
                if pts or not vert:
                    pts.append((px, py))
                return

    for i in range(W):
        trace(i, 0)
    for i in range(H):
        trace(W, i)
    for i in range(W):
        trace(W - i, H)
    for i in range(H):
        trace(0, H - i)
    trace(0, 0)
    return pts


def check_and_report(pix, region_pts):
    """Print the picture's figures and check its conventions."""
    errors = []
    region_of = {p: REGIONS[i][1] for i, pts in enumerate(region_pts) for p in pts}
    print("Regions (count, centre x, centre y):")
    for (name, colour, target, centre, _), pts in zip(REGIONS, region_pts):
        n = sum(row.count(colour) for row in pix)
        mx, my = sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)
        print("  %-17s %5d (target %5d)  (%.2f, %.2f) (target %s)" % (name, n, target, mx, my, centre))
        if abs(n - target) > 0.01 * target or math.hypot(mx - centre[0], my - centre[1]) > 1:
            errors.append(name + " misses its target")
    white = dark = differ = 0
    for y in range(H):
        for x in range(W):
            c = pix[y][x]
            white += c == (255, 255, 255)
            dark += rule_a(c) and c != (255, 255, 255)
            differ += rule_a(c) != rule_b(c)
            if (x, y) in region_of:      # at least 2 px of grey tissue around each region
                if any(region_of.get((xx, yy), c) != c or
                       ((xx, yy) not in region_of and kind[yy][xx] != TISSUE)
                       for yy in range(y - 2, y + 3) for xx in range(x - 2, x + 3)):
                    errors.append("region %s touches something at (%d, %d)" % (c, x, y))
            elif kind[y][x] == TISSUE and not (c[0] == c[1] == c[2] and 21 <= c[0] <= 220):
                errors.append("tissue pixel (%d, %d) = %s" % (x, y, c))
    print("White ground: %d   dark (rule A): %d   other tissue: %d   rules A/B differ: %d"
          % (white, dark, W * H - white - dark - len(region_of), differ))
    line = [(x, y) for y in range(H) for x in range(W) if kind[y][x] == LINE]
    box = (min(p[0] for p in line), max(p[0] for p in line),
           min(p[1] for p in line), max(p[1] for p in line))
    print("Green line: %d px, x %d..%d, y %d..%d" % ((len(line),) + box))
    if box[0] < 58 or box[1] > 405 or box[2] < 94 or box[3] > 328:
        errors.append("green line leaves x 58..405, y 94..328")
    # the line must be closed: flood the outside (8-connected, as a trace ray can
    # step diagonally) and check it never comes next to a non-line body pixel
    seen, stack = {(0, 0)}, [(0, 0)]
    while stack:
        x, y = stack.pop()
        for yy in range(max(0, y - 1), min(H, y + 2)):
            for xx in range(max(0, x - 1), min(W, x + 2)):
                if (xx, yy) not in seen and rule_a(pix[yy][xx]):
                    seen.add((xx, yy))
                    stack.append((xx, yy))
                elif not rule_a(pix[yy][xx]) and kind[yy][xx] != LINE:
                    errors.append("outside touches a non-line pixel at (%d, %d)" % (xx, yy))
    contour = trace_contour(pix)
    print("Contour (outline trace): %d points, first %s, last %s"
          % (len(contour), contour[0], contour[-1]))
    for e in sorted(set(errors))[:20]:
        print("CHECK FAILED:", e)
    return not errors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "patient.bmp")
    build_body()
    gas_cells = build_anatomy()
    region_pts = [fit_region(t, c, s) for _, _, t, c, s in REGIONS]
    pix = render(gas_cells, region_pts)
    write_bmp(out, pix)
    print("Wrote", os.path.normpath(out))
    sys.exit(0 if check_and_report(pix, region_pts) else 1)


if __name__ == "__main__":
    main()
