#!/usr/bin/env python3
"""Lattice references and sweeps: smallworld-ratios against networkx.

Prints
- the CPU time of one lattice reference (Watts-Strogatz graphs at 10 %
  density, 5 swaps made per edge, connected) for smallworld-ratios (-j 1)
  and for networkx's lattice_reference (timed at niter=1 and scaled to its
  default of 5);
- the wall time of a sweep as a connectome study runs it: 30 subjects of 90
  nodes (weighted matrices), 10 densities from 0.05 to 0.5, 100 random and
  10 lattice references a network, -j 2.

Usage: omega_bench.py SMALLWORLD_RATIOS [--skip-networkx]
Needs Debian's python3-networkx, python3-igraph and python3-numpy (run with /usr/bin/python3).
"""
import argparse
import os
import subprocess
import tempfile
import time

import networkx as nx
import numpy as np

from ratios_bench import children_cpu


def ours_per_lattice(tool, g, lattices, directory):
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    np.savetxt(os.path.join(directory, "g_graph.txt"), nx.to_numpy_array(g), fmt="%d")
    runs = []
    for count in (1, lattices + 1):
        before = children_cpu()
        subprocess.run([tool, "-j", "1", "--references", "1", "--lattice-references", str(count), directory],
                       check=True)
        runs.append(children_cpu() - before)
    return (runs[1] - runs[0]) / lattices


def networkx_per_lattice(g):
    start = time.process_time()
    nx.lattice_reference(g, niter=1, connectivity=True, seed=1)
    return (time.process_time() - start) * 5  # its default niter=5


def sweep_wall(tool, root):
    """The sweep of 30 subjects x 10 densities, -j 2: (wall seconds, rows,
    exit status, peak MiB, CPU seconds)."""
    study = os.path.join(root, "study")
    os.mkdir(study)
    rng = np.random.default_rng(1)
    for subject in range(30):
        # A small world's weights: strong near the ring's diagonal, noise beside.
        g = nx.connected_watts_strogatz_graph(90, 20, 0.2, seed=subject)
        weights = nx.to_numpy_array(g) * rng.uniform(0.5, 1.0, (90, 90)) + rng.uniform(0, 0.3, (90, 90))
        weights = np.triu(weights, 1)
        np.savetxt(os.path.join(study, f"sub-{subject:02d}_graph.txt"), weights + weights.T, fmt="%.6f")
    start = time.monotonic()
    cpu = children_cpu()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "-j", "2", "-k", "--largest-component", "--density",
                          "0.05:0.5:0.05", "--references", "100", "--lattice-references", "10", "--table",
                          os.path.join(root, "t.tsv"), "--auc", os.path.join(root, "auc.tsv"), study],
                         capture_output=True, text=True)
    wall = time.monotonic() - start
    cpu = children_cpu() - cpu
    rows = open(os.path.join(root, "t.tsv")).read().count("\n") - 1
    return wall, rows, run.returncode, int(run.stderr.split()[-1]) / 1024, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--skip-networkx", action="store_true")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    with tempfile.TemporaryDirectory() as root:
        scratch = os.path.join(root, "one")
        os.mkdir(scratch)
        print("== one lattice reference, CPU time (Watts-Strogatz, 10 % density)")
        print(f"{'nodes':>6} {'edges':>7} {'ours ms':>9} {'networkx ms':>12} {'networkx/ours':>14}")
        for nodes in (90, 200, 400):
            k = max(2, round(0.1 * (nodes - 1) / 2) * 2)
            g = nx.connected_watts_strogatz_graph(nodes, k, 0.1, seed=1)
            ours = ours_per_lattice(tool, g, 50 if nodes < 400 else 20, scratch)
            peer = float("nan") if args.skip_networkx else networkx_per_lattice(g)
            print(f"{nodes:>6} {g.number_of_edges():>7} {ours * 1e3:>9.2f} {peer * 1e3:>12.0f} {peer / ours:>14.0f}")

        print("\n== a sweep: 30 subjects x 10 densities (0.05:0.5:0.05) of 90 nodes, 100 random and 10 lattice "
              "references each, -j 2")
        wall, rows, status, peak, cpu = sweep_wall(tool, root)
        print(f"wall {wall:.1f} s for {rows} networks (exit {status}), peak memory {peak:.1f} MiB, "
              f"{cpu / wall:.2f} cores busy on average")


if __name__ == "__main__":
    main()
