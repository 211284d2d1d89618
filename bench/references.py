#!/usr/bin/python3
"""The references of bench.sh that other tools compute, each on the same
input as the benchmark beside it, in the same run.

    bench/references.py bmp-load PICTURE.bmp RUNS
        Pillow decoding the BMP to RGB pixels in memory.
    bench/references.py match FIRST.txt SECOND.txt RADIUS RUNS
        scipy's linear_sum_assignment run on each connected group of the
        markers within RADIUS of each other, with costs that rank a
        matching as compare does: the most pairs, then the most pairs of
        one class, then the least total distance.
    bench/references.py blob-log PICTURE DIAMETER THRESHOLD RUNS
        scikit-image's blob_log at the one sigma that answers objects of
        DIAMETER, on the picture's luminance from 0 to 1.

Each prints a line per run, `ms=` its milliseconds, and the same other
figures every run: what it found and, for blob-log, `extra_mb=` the most
memory resident beyond its input while it ran. Only the work is timed, the
input is read before. Needs Debian's python3-pil, python3-scipy and
python3-skimage.
"""

import math
import sys
import time

import numpy as np


def print_run(seconds, **figures):
    print(" ".join(["ms=%.3f" % (seconds * 1000)] + ["%s=%s" % item for item in figures.items()]), flush=True)


def bmp_load(path, runs):
    from PIL import Image

    for _ in range(runs):
        start = time.perf_counter()
        with Image.open(path) as image:
            image.load()
            seconds = time.perf_counter() - start
            print_run(seconds, mode=image.mode, pixels=image.width * image.height)


def read_markers(path):
    """A marker text file's classes and centres: a line `C x y` a marker."""
    classes, places = [], []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and fields[0] in ("R", "G", "B", "K"):
                classes.append(fields[0])
                places.append((int(fields[1]), int(fields[2])))
    return np.array(classes), np.array(places, dtype=np.float64).reshape(-1, 2)


def match(first_classes, first, second_classes, second, radius):
    """Gives the pairs, the pairs of one class and their total distance."""
    from scipy.optimize import linear_sum_assignment
    from scipy.sparse import coo_matrix
    from scipy.sparse.csgraph import connected_components
    from scipy.spatial import cKDTree

    near = cKDTree(first).sparse_distance_matrix(cKDTree(second), radius, output_type="ndarray")
    a, b, distance = near["i"], near["j"], near["v"]
    other_class = first_classes[a] != second_classes[b]
    # The nodes are the first count's markers, then the second's.
    n = len(first) + len(second)
    graph = coo_matrix((np.ones(len(a)), (a, len(first) + b)), shape=(n, n))
    _, group_of = connected_components(graph, directed=False)
    group = group_of[a]
    order = np.argsort(group, kind="stable")
    starts = np.flatnonzero(np.diff(group[order], prepend=-1))
    ends = np.append(starts[1:], len(order))

    pairs = one_class = 0
    total = 0.0
    for start, end in zip(starts, ends):
        links = order[start:end]
        rows, row_of = np.unique(a[links], return_inverse=True)
        columns, column_of = np.unique(b[links], return_inverse=True)
        # Every assignment of the group pairs its smaller side whole, so a
        # pair outside the radius, which is not one, costs more than any
        # class and distance could save, and a pair of two classes more
        # than any distance could.
        size = min(len(rows), len(columns))
        class_weight = size * radius + 1.0
        no_pair = size * (class_weight + radius) + 1.0
        cost = np.full((len(rows), len(columns)), no_pair)
        cost[row_of, column_of] = distance[links] + class_weight * other_class[links]
        link_at = np.full(cost.shape, -1)
        link_at[row_of, column_of] = links
        chosen = link_at[linear_sum_assignment(cost)]
        chosen = chosen[chosen >= 0]
        pairs += len(chosen)
        one_class += int((~other_class[chosen]).sum())
        total += float(distance[chosen].sum())
    return pairs, one_class, total


def match_runs(first_path, second_path, radius, runs):
    first_classes, first = read_markers(first_path)
    second_classes, second = read_markers(second_path)
    for _ in range(runs):
        start = time.perf_counter()
        pairs, one_class, total = match(first_classes, first, second_classes, second, radius)
        seconds = time.perf_counter() - start
        print_run(seconds, pairs=pairs, same_class=one_class, distance="%.3f" % total)


def status_kib(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


def blob_log(path, diameter, threshold, runs):
    from PIL import Image
    from skimage import feature

    with Image.open(path) as picture:
        luminance = np.asarray(picture.convert("L"), dtype=np.float64) / 255
    sigma = diameter / (2 * math.sqrt(2))
    for _ in range(runs):
        # Resets the peak resident size, so that the peak is this run's.
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
        before = status_kib("VmRSS:")
        start = time.perf_counter()
        blobs = feature.blob_log(luminance, min_sigma=sigma, max_sigma=sigma, num_sigma=1, threshold=threshold)
        seconds = time.perf_counter() - start
        extra = (status_kib("VmHWM:") - before) * 1024 / 1e6
        print_run(seconds, found=len(blobs), extra_mb="%.1f" % extra)
        del blobs


def main():
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "bmp-load":
        bmp_load(arguments[0], int(arguments[1]))
    elif command == "match":
        match_runs(arguments[0], arguments[1], int(arguments[2]), int(arguments[3]))
    elif command == "blob-log":
        blob_log(arguments[0], float(arguments[1]), float(arguments[2]), int(arguments[3]))
    else:
        sys.exit("unknown reference: " + command)


if __name__ == "__main__":
    main()
