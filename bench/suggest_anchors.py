#!/usr/bin/python3
"""tallyra-batch suggest beside its anchors, on the same pictures in one run.

    bench/suggest_anchors.py BUILD_DIR WORK_DIR
    bench/suggest_anchors.py BUILD_DIR WORK_DIR --real REAL_CELLS_DIR

With --real, the pictures are the development set of real counting
pictures (bench/real_cells.py tells how it is read, split and scored):
suggest with its defaults at each picture's diameter, beside blob_log at the
threshold that is best on the subset's tuning pictures, on the tuning and
the held-out pictures; then both on fields without objects made from each
picture (real_fields_without_objects), where every find is false.

Without it:
suggest_bench --write-sets writes the synthetic sets (1024 x 1024, nuclei of
16 pixels) and a 48 MP picture, each with its true centres. Every tool's
finds are written as a marker text file and scored against the truth by
`tallyra-batch compare --radius 8` (half the diameter): F1 is the Total
row's dice. Tallyra runs with its defaults; each anchor's threshold is the
best of a sweep on each set, an advantage Tallyra does not get:
  blob_log        scikit-image, one sigma (D / 2 sqrt 2), threshold swept
  peak_local_max  scikit-image, on a Gaussian of sigma D / 4, min_distance
                  D / 2, threshold_rel swept
  Find Maxima     ImageJ 1 in batch mode (under xvfb-run) from
                  suggest_anchors.ijm, on a Gaussian blur of sigma D / 4,
                  prominence swept
Times are of the detection on a picture already read, except suggest's,
which is of the whole command (reading, finding, writing). Needs Debian's
python3-skimage, imagej and xvfb; not part of ./test.sh.
"""

import math
import os
import subprocess
import sys
import time

import numpy as np
from skimage import feature, filters, io

import real_cells

DIAMETER = 16
RADIUS = DIAMETER // 2
SETS = ["clean-8bit", "clean-16bit", "hard-8bit", "hard-16bit"]
IJ_JAR = "/usr/share/java/ij.jar"
HERE = os.path.dirname(os.path.abspath(__file__))


def write_markers(path, points):
    with open(path, "w", newline="") as f:
        f.write("; anchor\r\n")
        for x, y in points:
            f.write("R %d %d\r\n" % (int(round(x)), int(round(y))))


def f1(batch, work, name, points, tag):
    found = os.path.join(work, "%s.%s.txt" % (name, tag))
    write_markers(found, points)
    table = subprocess.run([batch, "compare", os.path.join(work, name + ".truth.txt"), found,
                            "--radius", str(RADIUS)], check=True, capture_output=True, text=True).stdout
    total = [line for line in table.splitlines() if line.startswith("Total,")][0].split(",")
    return float(total[7] or 0)


def picture(work, name):
    """The samples suggest works on, from 0 to 1: 8-bit ones as they are,
    16-bit ones stretched from their 0.1st to their 99.9th percentile."""
    image = io.imread(os.path.join(work, name + ".png")).astype(np.float64)
    if image.max() <= 255 and not name.endswith("16bit"):
        return image / 255
    low, high = np.percentile(image, [0.1, 99.9])
    return np.clip((image - low) / (high - low), 0, 1)


def tallyra(batch, work, name, diameter=DIAMETER):
    out = os.path.join(work, "%s.suggest-%s.txt" % (name, diameter))
    start = time.perf_counter()
    subprocess.run([batch, "suggest", os.path.join(work, name + ".png"), "-o", out,
                    "--diameter", str(diameter)], check=True)
    seconds = time.perf_counter() - start
    points = []
    with open(out) as f:
        for line in f:
            if line[:1] == "R":
                _, x, y = line.split()
                points.append((int(x), int(y)))
    return points, seconds


def blob_log(image, threshold):
    sigma = DIAMETER / (2 * math.sqrt(2))
    blobs = feature.blob_log(image, min_sigma=sigma, max_sigma=sigma, num_sigma=1, threshold=threshold)
    return [(b[1], b[0]) for b in blobs]


def peak_local_max(image, threshold):
    smooth = filters.gaussian(image, sigma=DIAMETER / 4)
    peaks = feature.peak_local_max(smooth, min_distance=DIAMETER // 2, threshold_rel=threshold)
    return [(p[1], p[0]) for p in peaks]


def find_maxima(work, name, prominences):
    """Runs ImageJ once per picture; gives {prominence: (points, seconds)}."""
    out = os.path.join(work, name + ".ij")
    argument = "|".join([os.path.join(work, name + ".png"), out, str(DIAMETER / 4),
                         ",".join(str(p) for p in prominences)])
    # ImageJ 1's -batch still builds its menus, which java.awt.headless
    # refuses; a virtual display serves instead.
    subprocess.run(["xvfb-run", "-a", "java", "-Xmx8g", "-jar", IJ_JAR, "-batch",
                    os.path.join(HERE, "suggest_anchors.ijm"), argument],
                   check=True, capture_output=True, timeout=3600)
    results = {}
    for p in prominences:
        with open("%s.%s.csv" % (out, p)) as f:
            lines = f.read().split()
        seconds = float(lines[0]) / 1000
        points = [tuple(map(float, line.split(","))) for line in lines[1:]]
        results[p] = (points, seconds)
    return results


def best(scores):
    return max(scores, key=lambda s: s[0])


BLOB_LOG_SWEEP = (0.0005, 0.001, 0.0015, 0.002, 0.003, 0.005, 0.0075, 0.01, 0.015, 0.02, 0.03, 0.04, 0.05, 0.06,
                  0.07, 0.085, 0.1, 0.12)


def blob_log_at(image, diameter, threshold):
    sigma = diameter / (2 * math.sqrt(2))
    blobs = feature.blob_log(image, min_sigma=sigma, max_sigma=sigma, num_sigma=1, threshold=threshold)
    return [(b[1], b[0]) for b in blobs]


def suggest_real(batch, work, picture, path=None, extra=()):
    out = os.path.join(work, picture.name + ".suggest.txt")
    start = time.perf_counter()
    subprocess.run([batch, "suggest", path or picture.path, "-o", out, "--diameter", "%g" % picture.diameter,
                    *(["--dark"] if picture.dark else []), *extra], check=True)
    return real_cells.read_markers(out), time.perf_counter() - start


def tuned_blob_log(batch, work, scorer, pictures):
    """{subset: threshold} best by F1 on each subset's tuning pictures."""
    chosen = {}
    for subset in real_cells.subsets(pictures):
        tuning = [p for p in pictures if p.subset == subset and not p.held_out]
        images = [real_cells.luminance(batch, work, p) for p in tuning]
        sweep = []
        for t in BLOB_LOG_SWEEP:
            scores = [scorer.score(p, blob_log_at(im, p.diameter, t), tag="bl") for p, im in zip(tuning, images)]
            sweep.append((real_cells.figures(scores)[0], t))
        chosen[subset] = max(sweep)[1]
    return chosen


def largest_clear_rectangle(clear):
    """(top, left, height, width) of the largest rectangle of True pixels,
    by the histogram of each row's run of True pixels above it."""
    heights = np.zeros(clear.shape[1] + 1, int)
    best = (0, 0, 0, 0)
    for row in range(clear.shape[0]):
        heights[:-1] = np.where(clear[row], heights[:-1] + 1, 0)
        stack = []
        for column, h in enumerate(heights):
            start = column
            while stack and stack[-1][1] >= h:
                start, top = stack.pop()
                if top * (column - start) > best[2] * best[3]:
                    best = (row - top + 1, start, top, column - start)
            stack.append((start, h))
    return best


def without_objects(work, picture):
    """A field without objects cut from a picture: its largest rectangle
    that lies a diameter or more from every true centre and D / 2 or more
    from anything that stands out of the ground (lightly smoothed, 3 of its
    spreads above its median: objects the truth leaves out, such as dim or
    cut ones). The field is the picture's own ground and camera noise, a
    16-bit one written in 16 bits, which the stretch then spreads over all 8.
    None when the rectangle is narrower or lower than two diameters."""
    import tifffile
    from scipy import ndimage

    samples = io.imread(picture.path)
    grey = (samples if samples.ndim == 2 else samples[..., -1]).astype(np.float64)
    ys, xs = np.mgrid[0:grey.shape[0], 0:grey.shape[1]]
    near = np.zeros(grey.shape, bool)
    for x, y in picture.truth:
        near |= (xs - x) ** 2 + (ys - y) ** 2 <= picture.diameter ** 2
    smooth = ndimage.gaussian_filter(grey, 2)
    median = np.median(smooth[~near])
    spread = 1.4826 * np.median(np.abs(smooth[~near] - median))
    standing = ndimage.binary_dilation(smooth > median + 3 * spread, iterations=int(picture.diameter / 2))
    top, left, height, width = largest_clear_rectangle(~(near | standing))
    if min(height, width) < 2 * picture.diameter:
        return None
    field = samples[top:top + height, left:left + width]
    path = os.path.join(work, picture.name + ".empty" + (".tif" if samples.dtype == np.uint16 else ".png"))
    if samples.dtype == np.uint16:
        tifffile.imwrite(path, field)
    else:
        io.imsave(path, field, check_contrast=False)
    return path


def real_main(build, work, folder):
    batch = os.path.join(build, "src", "batch", "tallyra-batch")
    os.makedirs(work, exist_ok=True)
    pictures = real_cells.read_set(folder)
    scorer = real_cells.Scorer(batch, work)
    chosen = tuned_blob_log(batch, work, scorer, pictures)

    print("subset,pictures,tool,parameter,F1,precision,recall,count_MAE,seconds_a_picture")
    for subset in real_cells.subsets(pictures):
        for held_out in (False, True):
            group = [p for p in pictures if p.subset == subset and p.held_out == held_out]
            ours, theirs = [], []
            our_time = their_time = 0.0
            for p in group:
                points, seconds = suggest_real(batch, work, p)
                our_time += seconds
                ours.append(scorer.score(p, points, tag="t"))
                image = real_cells.luminance(batch, work, p)
                start = time.perf_counter()
                points = blob_log_at(image, p.diameter, chosen[subset])
                their_time += time.perf_counter() - start
                theirs.append(scorer.score(p, points, tag="bl"))
            split = "held-out" if held_out else "tuning"
            for tool, parameter, scores, seconds in (
                    ("tallyra suggest", "defaults", ours, our_time),
                    ("skimage blob_log", "threshold=%g" % chosen[subset], theirs, their_time)):
                f1, precision, recall, mae = real_cells.figures(scores)
                print("%s,%s %d,%s,%s,%.4f,%.4f,%.4f,%.2f,%.3f" % (subset, split, len(group), tool, parameter, f1,
                                                                  precision, recall, mae, seconds / len(group)),
                      flush=True)

    print("fields without objects,pictures,tool,parameter,false markers: mean,most")
    for subset in real_cells.subsets(pictures):
        group = [p for p in pictures if p.subset == subset]
        ours, theirs = [], []
        for p in group:
            path = without_objects(work, p)
            if path is None:
                continue
            ours.append(len(suggest_real(batch, work, p, path)[0]))
            image_path = os.path.join(work, p.name + ".empty.bmp")
            subprocess.run([batch, "convert", "--stretch", path, image_path], check=True, capture_output=True)
            rgb = io.imread(image_path).astype(np.float64)
            image = (0.299 * rgb[..., 0] + 0.587 * rgb[..., 1] + 0.114 * rgb[..., 2]) / 255
            theirs.append(len(blob_log_at(image, p.diameter, chosen[subset])))
        for tool, parameter, counts in (("tallyra suggest", "defaults", ours),
                                        ("skimage blob_log", "threshold=%g" % chosen[subset], theirs)):
            if counts:
                print("from %s,%d,%s,%s,%.2f,%d" % (subset, len(counts), tool, parameter, np.mean(counts),
                                                   max(counts)), flush=True)


def main():
    if len(sys.argv) == 5 and sys.argv[3] == "--real":
        real_main(sys.argv[1], sys.argv[2], sys.argv[4])
        return
    build, work = sys.argv[1], sys.argv[2]
    batch = os.path.join(build, "src", "batch", "tallyra-batch")
    os.makedirs(work, exist_ok=True)
    subprocess.run([os.path.join(build, "bench", "suggest_bench"), "--write-sets", work], check=True)

    print("set,tool,parameter,F1,F1_0.75D,F1_1.25D,seconds")
    chosen = {}
    for name in SETS:
        rows = []
        points, seconds = tallyra(batch, work, name)
        off = [f1(batch, work, name, tallyra(batch, work, name, DIAMETER * k)[0], "t%s" % k) for k in (0.75, 1.25)]
        rows.append(("tallyra suggest", "defaults", f1(batch, work, name, points, "t"), *off, seconds))

        image = picture(work, name)
        sweep = []
        for t in (0.005, 0.01, 0.02, 0.03, 0.05, 0.08, 0.12):
            start = time.perf_counter()
            found = blob_log(image, t)
            sweep.append((f1(batch, work, name, found, "bl"), t, time.perf_counter() - start))
        score, t, seconds = best(sweep)
        rows.append(("skimage blob_log", "threshold=%s" % t, score, "", "", seconds))
        chosen.setdefault("blob_log", t)

        sweep = []
        for t in (0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5):
            start = time.perf_counter()
            found = peak_local_max(image, t)
            sweep.append((f1(batch, work, name, found, "pl"), t, time.perf_counter() - start))
        score, t, seconds = best(sweep)
        rows.append(("skimage peak_local_max", "threshold_rel=%s" % t, score, "", "", seconds))
        chosen.setdefault("peak_local_max", t)

        scale = 4095 if name.endswith("16bit") else 255
        prominences = [round(scale * f) for f in (0.02, 0.04, 0.06, 0.1, 0.15, 0.2, 0.3)]
        try:
            results = find_maxima(work, name, prominences)
            sweep = [(f1(batch, work, name, pts, "ij"), p, s) for p, (pts, s) in results.items()]
            score, p, seconds = best(sweep)
            rows.append(("ImageJ Find Maxima", "prominence=%s" % p, score, "", "", seconds))
            chosen.setdefault("find_maxima", p)
        except (subprocess.SubprocessError, OSError) as e:
            rows.append(("ImageJ Find Maxima", "did not run: %s" % e, "", "", "", ""))
        for row in rows:
            print(",".join([name] + [("%.4f" % v if isinstance(v, float) else str(v)) for v in row]), flush=True)

    name = "big-8bit"
    _, seconds = tallyra(batch, work, name)
    print("%s,tallyra suggest,defaults,,,,%.3f" % (name, seconds), flush=True)
    image = picture(work, name)
    for tool, run in (("skimage blob_log", lambda: blob_log(image, chosen["blob_log"])),
                      ("skimage peak_local_max", lambda: peak_local_max(image, chosen["peak_local_max"]))):
        start = time.perf_counter()
        run()
        print("%s,%s,,,,,%.3f" % (name, tool, time.perf_counter() - start), flush=True)
    if "find_maxima" in chosen:
        _, seconds = find_maxima(work, name, [chosen["find_maxima"]])[chosen["find_maxima"]]
        print("%s,ImageJ Find Maxima,,,,,%.3f" % (name, seconds), flush=True)


if __name__ == "__main__":
    main()
