#!/usr/bin/env python3
"""How soon smallworld-ratios hears SIGINT in its long stretches: global
and local efficiency of a dense graph, the strength-keeping deal of a
weighted graph's references, a sparse digraph's swaps. Each run is sent
SIGINT 3 s after its start (its graph read by then); prints the seconds from
the signal to the process's end, the median of three.

Usage: stop_bench.py SMALLWORLD_RATIOS
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import networkx as nx
import numpy as np


def graphs(root):
    rng = np.random.default_rng(1)
    cases = {}
    dense = nx.to_numpy_array(nx.gnp_random_graph(3000, 0.3, seed=1), dtype=np.uint8)
    cases["efficiency, G(3000, 0.3)"] = (dense, ["--efficiency"])
    weighted = nx.to_numpy_array(nx.gnp_random_graph(1200, 0.12, seed=2))
    weighted = np.triu(weighted * rng.uniform(0.1, 1, weighted.shape), 1)
    cases["keep strengths, 86,000 weighted edges"] = (weighted + weighted.T, ["--weighted", "--keep-strengths"])
    made = {}
    for name, (matrix, options) in cases.items():
        folder = os.path.join(root, str(len(made)))
        os.makedirs(folder)
        np.save(os.path.join(folder, "g_graph.npy"), matrix)
        made[name] = (folder, ["--suffix", "_graph.npy", *options])
    digraph = nx.gnp_random_graph(20000, 0.0006, seed=3, directed=True)
    folder = os.path.join(root, "arcs")
    os.makedirs(folder)
    nx.write_edgelist(digraph, os.path.join(folder, "g_graph.txt"), data=False)
    made["directed, 20,000 nodes at 0.06 %"] = (folder, ["--format", "edges", "--directed", "--largest-component"])
    return made


def heard(tool, folder, options):
    run = subprocess.Popen([tool, "-j", "2", "--references", "50", "--no-files", *options,
                            folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    sent = time.monotonic()
    run.send_signal(signal.SIGINT)
    run.wait()
    return time.monotonic() - sent


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        for name, (folder, options) in graphs(root).items():
            times = [heard(tool, folder, options) for _ in range(3)]
            print(f"{name:40} heard in {statistics.median(times):6.2f} s (of {', '.join(f'{t:.2f}' for t in times)})")


if __name__ == "__main__":
    main()
