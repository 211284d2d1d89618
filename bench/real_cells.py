"""The development set of real counting pictures, as bench/suggest_anchors.py
and bench/learn_anchors.py read and score it.

The set's INDEX.tsv names each picture with its subset, true objects'
number, typical diameter and polarity; truth.csv holds the true centres. Of
each subset, every fourth picture in INDEX order is held out: no parameter
of Tallyra's or of an anchor is chosen on it, so its figures show how the
choices carry to pictures they were not made on.

Finds are scored as `tallyra-batch compare --radius R` scores two counts:
one to one, as many pairs as can be, each at most R = D / 2 apart, the
centres rounded to whole pixels. Over a subset the matched, found and true
objects are summed before F1 = 2 matched / (found + true), precision and
recall are taken; the count's error is the mean over pictures of |found -
true|.
"""

import csv
import os
import subprocess

import numpy as np
from skimage import io

HELD_OUT_EVERY = 4


class Picture:
    def __init__(self, row, folder, truth):
        self.subset = row["subset"]
        self.path = os.path.join(folder, row["image"])
        self.name = os.path.splitext(os.path.basename(row["image"]))[0]
        self.diameter = float(row["diameter"])
        self.dark = row["dark"] == "yes"
        self.truth = truth
        self.held_out = False

    @property
    def radius(self):
        return int(round(self.diameter / 2))


def read_set(folder):
    """The pictures of INDEX.tsv in its order, each with its true centres."""
    centres = {}
    with open(os.path.join(folder, "truth.csv")) as f:
        for row in csv.DictReader(f):
            centres.setdefault(row["image"], []).append((int(round(float(row["x"]))), int(round(float(row["y"])))))
    pictures = []
    seen = {}
    with open(os.path.join(folder, "INDEX.tsv")) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            picture = Picture(row, folder, centres.get(row["image"], []))
            n = seen.get(picture.subset, 0)
            seen[picture.subset] = n + 1
            picture.held_out = n % HELD_OUT_EVERY == HELD_OUT_EVERY - 1
            pictures.append(picture)
    return pictures


def subsets(pictures):
    return list(dict.fromkeys(p.subset for p in pictures))


def write_markers(path, points, marker_class="R"):
    with open(path, "w", newline="") as f:
        f.write("; bench\r\n")
        for x, y in points:
            f.write("%s %d %d\r\n" % (marker_class, int(round(x)), int(round(y))))


def read_markers(path):
    points = []
    with open(path) as f:
        for line in f:
            if line[:1] and line[:1] in "RGBK":
                _, x, y = line.split()[:3]
                points.append((int(x), int(y)))
    return points


def luminance(batch, work, picture):
    """The luminance, from 0 to 1, of the picture as suggest reads it: the
    pixels of `tallyra-batch convert --stretch` (16-bit samples stretched
    from their 0.1st to their 99.9th percentile, 8-bit ones as they are),
    weighted 0.299 R + 0.587 G + 0.114 B."""
    bmp = os.path.join(work, picture.name + ".bmp")
    if not os.path.exists(bmp):
        subprocess.run([batch, "convert", "--stretch", picture.path, bmp], check=True, capture_output=True)
    rgb = io.imread(bmp).astype(np.float64)
    return (0.299 * rgb[..., 0] + 0.587 * rgb[..., 1] + 0.114 * rgb[..., 2]) / 255


class Scorer:
    """Scores finds against the truth with tallyra-batch compare."""

    def __init__(self, batch, work):
        self.batch = batch
        self.work = work

    def truth_file(self, picture, truth=None, tag="truth"):
        path = os.path.join(self.work, "%s.%s.txt" % (picture.name, tag))
        write_markers(path, picture.truth if truth is None else truth)
        return path

    def score(self, picture, points, truth=None, tag="found"):
        """(found, true, matched) for one picture."""
        truth = picture.truth if truth is None else truth
        if not points or not truth:
            return len(points), len(truth), 0
        found = os.path.join(self.work, "%s.%s.txt" % (picture.name, tag))
        write_markers(found, points)
        table = subprocess.run([self.batch, "compare", self.truth_file(picture, truth, tag + "-truth"), found,
                                "--radius", str(picture.radius)], check=True, capture_output=True,
                               text=True).stdout
        total = [line for line in table.splitlines() if line.startswith("Total,")][0].split(",")
        return len(points), len(truth), int(total[3])


def figures(scores):
    """F1, precision, recall and the count's mean absolute error of a list
    of (found, true, matched)."""
    found = sum(s[0] for s in scores)
    true = sum(s[1] for s in scores)
    matched = sum(s[2] for s in scores)
    f1 = 2 * matched / (found + true) if found + true else 1.0
    precision = matched / found if found else 1.0
    recall = matched / true if true else 1.0
    mae = sum(abs(s[0] - s[1]) for s in scores) / len(scores) if scores else 0.0
    return f1, precision, recall, mae
