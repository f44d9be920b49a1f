#!/usr/bin/env python3
"""The speed goals in one run, each beside its peer and as a ratio.

Prints one line a goal: what is measured, our figure, the peer's (igraph's
script or networkx, run as bench/ratios_bench.py and bench/omega_bench.py
run them, on the same graph), their ratio, and the goal. CPU times on one
thread (-j 1) unless a line says wall time; graphs are Watts-Strogatz at
10 % density as in the other benches.

- a random reference (10 swaps made an edge) at 90, 200 and 400 nodes
  against igraph's script (rewire, transitivity_avglocal_undirected,
  average_path_length);
- a lattice reference (5 swaps made an edge) against a random reference of
  the same graph;
- omega at 90 nodes (niter 5, nrand 10) against networkx's omega, the
  lattices made by networkx's rule and ring (--lattice-rule networkx
  --lattice-order file, as nx.omega makes them) and by ours;
- the sweep of 30 subjects x 10 densities with 100 random and 10 lattice
  references, wall time with -j 2;
- one reference of 100,000 nodes at mean degree 20 and its peak memory, as
  CPU on one thread, as the wall time of the network and one reference
  with -j 2, and as the wall time a reference adds when both cores make
  references (4 references less 2, halved) (--skip-large leaves them out:
  they take about four minutes);
- with --million, the network and one reference of 1,000,000 nodes at mean
  degree 10 (a ring and random chords), wall time with -j 2 and peak memory
  (about an hour).

The growth of a reference's cost with the graph is bench/growth_bench.cpp's.

Usage: goals_bench.py SMALLWORLD_RATIOS [--skip-networkx] [--skip-large] [--million]
Needs Debian's python3-networkx, python3-igraph and python3-numpy (run with /usr/bin/python3).
"""
import argparse
import os
import subprocess
import tempfile
import time

import networkx as nx
import numpy as np

from omega_bench import ours_per_lattice, sweep_wall
from ratios_bench import children_cpu, graph, igraph_per_reference, ours_per_reference


def line(goal, ours, peer, ratio, target):
    print(f"{goal:<44} {ours:>12} {peer:>14} {ratio:>9}  {target}")


def ours_omega(tool, g, niter, nrand, directory, *rule):
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    np.savetxt(os.path.join(directory, "g_graph.txt"), nx.to_numpy_array(g, nodelist=sorted(g)), fmt="%d")
    before = children_cpu()
    subprocess.run([tool, "-j", "1", "--references", str(nrand), "--swaps", str(2 * niter), "--lattice-references",
                    str(nrand), "--lattice-swaps", str(niter), "--no-files", *rule, directory], check=True)
    return children_cpu() - before


def large_graph(nodes, degree, path):
    """A ring (so connected) and random chords up to the mean degree, as an edge list."""
    rng = np.random.default_rng(1)
    ring = np.stack([np.arange(nodes), (np.arange(nodes) + 1) % nodes], axis=1)
    wanted = nodes * degree // 2
    chords = rng.integers(0, nodes, size=(2 * wanted, 2))
    pairs = np.sort(np.vstack([ring, chords]), axis=1)
    pairs = pairs[pairs[:, 0] != pairs[:, 1]]
    pairs = np.unique(pairs, axis=0)[:wanted]
    np.savetxt(path, pairs, fmt="%d")
    return len(pairs)


def network_and_reference(tool, directory, references=1):
    """Wall seconds and peak MiB of the network's own C and L and its references, on both cores."""
    start = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "-j", "2", "--format", "edges", "--references",
                          str(references), "--no-files", directory], capture_output=True, text=True, check=True)
    return time.monotonic() - start, int(run.stderr.split()[-1]) / 1024


def reference_wall_on_both_cores(tool, directory):
    """Wall seconds a reference adds when both cores make references side by side: (4 references - 2) / 2."""
    two, _ = network_and_reference(tool, directory, 2)
    four, _ = network_and_reference(tool, directory, 4)
    return (four - two) / 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--skip-networkx", action="store_true")
    parser.add_argument("--skip-large", action="store_true")
    parser.add_argument("--million", action="store_true")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    with tempfile.TemporaryDirectory() as root:
        scratch = os.path.join(root, "one")
        os.mkdir(scratch)
        line("goal", "ours", "peer", "peer/ours", "target")
        for nodes in (90, 200, 400):
            g = graph(nodes, 0.1)
            ours = ours_per_reference(tool, g, 200 if nodes < 400 else 100, scratch)
            peer = igraph_per_reference(g, 20)
            line(f"a random reference, {nodes} nodes (igraph)", f"{ours * 1e3:.2f} ms", f"{peer * 1e3:.2f} ms",
                 f"{peer / ours:.1f}x", "<= 1.5 ms at 400 nodes, >= 20x igraph")
        for nodes in (90, 400):
            g = graph(nodes, 0.1)
            random = ours_per_reference(tool, g, 100, scratch)
            lattice = ours_per_lattice(tool, g, 20, scratch)
            line(f"a lattice, {nodes} nodes (our random ref.)", f"{lattice * 1e3:.2f} ms", f"{random * 1e3:.2f} ms",
                 f"{random / lattice:.3f}x", "lattice <= 3 random references (ratio >= 0.333)")
        g = graph(90, 0.1)
        peer = float("nan")
        if not args.skip_networkx:
            start = time.process_time()
            nx.omega(g, niter=5, nrand=10, seed=1)
            peer = time.process_time() - start
        for rule in (["--lattice-rule", "networkx", "--lattice-order", "file"], []):
            ours = ours_omega(tool, g, 5, 10, scratch, *rule)
            line(f"omega, 90 nodes, {'networkx' if rule else 'our'} lattices (networkx)", f"{ours * 1e3:.0f} ms",
                 f"{peer * 1e3:.0f} ms", f"{peer / ours:.0f}x", ">= 1000x networkx")
        wall, rows, status, peak, cpu = sweep_wall(tool, root)
        line(f"sweep 30 x 10, {rows} rows, -j 2, wall (exit {status})", f"{wall:.1f} s", "", "",
             f"<= 40 s, both cores busy; peak {peak:.0f} MiB, {cpu / wall:.2f} cores busy")
        if not args.skip_large:
            big = os.path.join(root, "big")
            os.mkdir(big)
            edges = large_graph(100_000, 20, os.path.join(big, "g_graph.txt"))
            times = []
            for references in (1, 2):
                before = children_cpu()
                run = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "-j", "1", "--format", "edges",
                                      "--references", str(references), "--no-files", big],
                                     capture_output=True, text=True, check=True)
                times.append(children_cpu() - before)
            peak = int(run.stderr.split()[-1]) / 1024
            line(f"a reference, 100,000 nodes, {edges} edges", f"{times[1] - times[0]:.1f} s", "", "",
                 f"<= 10 s; peak {peak:.0f} MiB with two references")
            wall, peak = network_and_reference(tool, big)
            line("network + a reference, 100,000 nodes, -j 2, wall", f"{wall:.1f} s", "", "",
                 f"peak {peak:.0f} MiB")
            line("a reference, 100,000 nodes, -j 2, wall", f"{reference_wall_on_both_cores(tool, big):.1f} s", "", "",
                 "<= 10 s; references made two at a time")
        if args.million:
            big = os.path.join(root, "million")
            os.mkdir(big)
            edges = large_graph(1_000_000, 10, os.path.join(big, "g_graph.txt"))
            wall, peak = network_and_reference(tool, big)
            line(f"network + a reference, 10^6 nodes, {edges} edges, -j 2, wall", f"{wall / 60:.1f} min", "", "",
                 f"a reference <= 1 h; peak {peak:.0f} MiB")


if __name__ == "__main__":
    main()
