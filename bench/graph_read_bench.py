#!/usr/bin/env python3
"""Peak memory and time of smallworld-ratios reading one large graph file.

For each size n it writes an n x n 0/1 matrix as text (numpy savetxt's
style, "0 1 0 ..."), an edge list of the same graph, and the matrix as
.npy, then runs smallworld-ratios on each and prints the file's size, the
peak resident memory (/usr/bin/time) and the time. The graph is two rings
of n/2 nodes, each node joined to its 5 nearest on either side, so that the
run refuses it as disconnected right after reading it: the figures are the
reader's alone.

    graph_read_bench.py build/default/smallworld-ratios [--sizes 2000,4000,8000,20000]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np


def ring_rows(n):
    half = n // 2
    for i in range(n):
        row = bytearray(b"0 " * n)
        row[-1:] = b"\n"
        base, k = (0, i) if i < half else (half, i - half)
        for step in range(1, 6):
            for j in ((k + step) % half, (k - step) % half):
                row[2 * (base + j)] = ord("1")
        yield bytes(row)


def write_files(directory, n):
    matrix = os.path.join(directory, "matrix_graph.txt")
    with open(matrix, "wb") as f:
        for row in ring_rows(n):
            f.write(row)
    half = n // 2
    with open(os.path.join(directory, "edges_graph.txt"), "w") as f:
        for base in (0, half):
            for k in range(half):
                for step in range(1, 6):
                    f.write(f"{base + k} {base + (k + step) % half}\n")
    if n <= 8000:
        a = np.zeros((n, n), dtype=np.uint8)
        for i, row in enumerate(ring_rows(n)):
            a[i] = np.frombuffer(row, dtype=np.uint8)[0::2] == ord("1")
        np.save(os.path.join(directory, "npy_graph.npy"), a)
    return matrix


def measure(tool, directory, name, *options):
    sub = os.path.join(directory, name)
    report = os.path.join(directory, "time.txt")
    start = time.perf_counter()
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, tool, "--references", "1", *options, sub],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    took = time.perf_counter() - start
    with open(report) as f:
        return int(f.read().split()[-1]) / 1024, took


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool")
    parser.add_argument("--sizes", default="2000,4000,8000,20000")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    print(f"{'n':>6} {'file':>10} {'text MB':>8} {'peak MiB':>9} {'time s':>7}")
    for n in (int(s) for s in args.sizes.split(",")):
        root = tempfile.mkdtemp(prefix=f"smallworld-read-{n}-")
        try:
            write_files(root, n)
            for name, file_name, options in (("matrix", "matrix_graph.txt", ()),
                                             ("edges", "edges_graph.txt", ("--format", "edges")),
                                             ("npy", "npy_graph.npy", ("--suffix", "_graph.npy"))):
                path = os.path.join(root, file_name)
                if not os.path.exists(path):
                    continue
                os.makedirs(os.path.join(root, name))
                os.rename(path, os.path.join(root, name, file_name))
                size = os.path.getsize(os.path.join(root, name, file_name)) / 1e6
                peak, took = measure(tool, root, name, *options)
                print(f"{n:>6} {name:>10} {size:>8.1f} {peak:>9.1f} {took:>7.2f}")
                sys.stdout.flush()
        finally:
            shutil.rmtree(root)


if __name__ == "__main__":
    main()
