#!/usr/bin/python3
"""suggest --learn beside blob_log, on the real development pictures in one
run, with a simulated counter.

    bench/learn_anchors.py BUILD_DIR WORK_DIR REAL_CELLS_DIR

On each picture the counter clicks the k true centres nearest a random
point (k = 5, 10, 20, 40; three points a picture, the same ones for both
tools, from a fixed seed) and suggest learns from those clicks:
`suggest PICTURE --learn CLICKS -o OUT`. blob_log runs at the picture's
diameter with the threshold best on the subset's tuning pictures (as
suggest_anchors.py --real chooses it, an advantage suggest does not get);
its finds within D / 2 of a click are left out as suggest leaves out its
own. Both are scored on the cells not clicked, as
bench/real_cells.py scores, per subset, on the tuning and the held-out
pictures apart. Also given: the diameter learnt over the picture's, as a
median and a range of the middle 80 %, and the seconds of suggest a run.
"""

import os
import re
import subprocess
import sys
import time

import numpy as np

import real_cells
from suggest_anchors import blob_log_at, tuned_blob_log

CLICKS = (5, 10, 20, 40)
POINTS_A_PICTURE = 3
SEED = 31
LEARNT = re.compile(r"learnt from (\d+) markers: diameter ([0-9.]+) px, threshold ([0-9.]+)")


def nearest(truth, point, k):
    order = np.argsort(((np.asarray(truth, float) - point) ** 2).sum(axis=1), kind="stable")
    return [truth[i] for i in order[:k]]


def apart(points, clicks, diameter):
    clicked = np.asarray(clicks, float)
    return [p for p in points if np.min(np.hypot(clicked[:, 0] - p[0], clicked[:, 1] - p[1])) >= diameter / 2]


def learn(batch, work, picture, clicks):
    clicks_path = os.path.join(work, picture.name + ".clicks.txt")
    out = os.path.join(work, picture.name + ".learnt.txt")
    real_cells.write_markers(clicks_path, clicks)
    start = time.perf_counter()
    printed = subprocess.run([batch, "suggest", picture.path, "--learn", clicks_path, "-o", out,
                              *(["--dark"] if picture.dark else [])], check=True, capture_output=True,
                             text=True).stdout
    seconds = time.perf_counter() - start
    diameter = float(LEARNT.search(printed).group(2))
    return real_cells.read_markers(out), diameter, seconds


def main():
    build, work, folder = sys.argv[1:4]
    batch = os.path.join(build, "src", "batch", "tallyra-batch")
    os.makedirs(work, exist_ok=True)
    pictures = real_cells.read_set(folder)
    scorer = real_cells.Scorer(batch, work)
    chosen = tuned_blob_log(batch, work, scorer, pictures)
    rng = np.random.default_rng(SEED)
    ours, theirs, diameters, times = {}, {}, {}, []
    for picture in pictures:
        image = real_cells.luminance(batch, work, picture)
        blobs = blob_log_at(image, picture.diameter, chosen[picture.subset])
        for _ in range(POINTS_A_PICTURE):
            point = rng.uniform((0, 0), (image.shape[1], image.shape[0]))
            for k in CLICKS:
                if len(picture.truth) < 2 * k:
                    continue
                clicks = nearest(picture.truth, point, k)
                clicked = set(clicks)
                rest = [t for t in picture.truth if t not in clicked]
                key = (picture.subset, picture.held_out, k)
                found, diameter, seconds = learn(batch, work, picture, clicks)
                times.append(seconds)
                diameters.setdefault(key, []).append(diameter / picture.diameter)
                ours.setdefault(key, []).append(scorer.score(picture, found, rest, "learnt"))
                theirs.setdefault(key, []).append(
                    scorer.score(picture, apart(blobs, clicks, picture.diameter), rest, "bl-apart"))

    print("subset,pictures,clicks,runs,tool,F1,precision,recall,count_MAE,F1_less_anchor,learnt_D_over_D")
    for subset in real_cells.subsets(pictures):
        for held_out in (False, True):
            split = "held-out" if held_out else "tuning"
            for k in CLICKS:
                key = (subset, held_out, k)
                if key not in ours:
                    continue
                anchor = real_cells.figures(theirs[key])
                mine = real_cells.figures(ours[key])
                ratios = diameters[key]
                print("%s,%s,%d,%d,tallyra suggest --learn,%.4f,%.4f,%.4f,%.2f,%+.4f,%.3f (%.3f-%.3f)" % (
                    subset, split, k, len(ours[key]), *mine, mine[0] - anchor[0], np.median(ratios),
                    np.percentile(ratios, 10), np.percentile(ratios, 90)))
                print("%s,%s,%d,%d,skimage blob_log threshold=%g,%.4f,%.4f,%.4f,%.2f,," % (
                    subset, split, k, len(theirs[key]), chosen[subset], *anchor), flush=True)
    print("suggest --learn, seconds a run: median %.3f, most %.3f" % (np.median(times), max(times)))


if __name__ == "__main__":
    main()
