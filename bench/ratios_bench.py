#!/usr/bin/env python3
"""smallworld-ratios side by side with igraph and networkx, and its scale.

Prints, for Watts-Strogatz graphs at 10 % density (10 swaps made per edge,
connected references): the CPU time of one reference for smallworld-ratios
(-j 1), an igraph script (rewire with 10 trials per edge, about 0.74 times as many,
transitivity_avglocal_undirected, average_path_length; it does not keep
references connected) and networkx (random_reference with its connectivity
check, timed at 1 rewiring per edge on the 90- and 200-node graphs and scaled
to 10, the 400-node one extrapolated); a whole study with -j 2 (wall time,
peak memory); and the time per reference from 100 to 5,000 nodes at 10 % and
2 % density.

Usage: ratios_bench.py SMALLWORLD_RATIOS [--study N] [--skip-networkx]
Needs Debian's python3-networkx and python3-igraph (run with /usr/bin/python3).
"""
import argparse
import os
import resource
import subprocess
import tempfile
import time

import igraph
import networkx as nx


def graph(nodes, density, seed=1):
    k = max(2, round(density * (nodes - 1) / 2) * 2)  # even, the mean degree
    return nx.connected_watts_strogatz_graph(nodes, k, 0.1, seed=seed)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def ours_per_reference(tool, g, references, directory):
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    nx.write_edgelist(g, os.path.join(directory, "g_graph.txt"), data=False)
    before = children_cpu()
    subprocess.run([tool, "-j", "1", "--format", "edges", "--references", "1", directory], check=True)
    fixed = children_cpu() - before  # reading, C and L of the network, writing
    before = children_cpu()
    subprocess.run([tool, "-j", "1", "--format", "edges", "--references", str(references), directory], check=True)
    return (children_cpu() - before - fixed) / (references - 1)


def igraph_per_reference(g, references):
    ig = igraph.Graph.from_networkx(g)
    start = time.process_time()
    for _ in range(references):
        r = ig.copy()
        r.rewire(n=10 * ig.ecount(), mode="simple")
        r.transitivity_avglocal_undirected(mode="zero")
        r.average_path_length()
    return (time.process_time() - start) / references


def networkx_per_reference(g):
    start = time.process_time()
    r = nx.random_reference(g, niter=1, connectivity=True, seed=1)
    nx.average_clustering(r)
    nx.average_shortest_path_length(r)
    return (time.process_time() - start) * 10  # 10 rewirings per edge


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--study", type=int, default=200, help="networks in the whole-study run (1000 in the target)")
    parser.add_argument("--skip-networkx", action="store_true")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    with tempfile.TemporaryDirectory() as root:
        scratch = os.path.join(root, "one")
        os.mkdir(scratch)
        print("== one reference, CPU time (Watts-Strogatz, 10 % density, 10 swaps per edge)")
        print(f"{'nodes':>6} {'edges':>7} {'ours ms':>9} {'igraph ms':>10} {'networkx ms':>12} {'igraph/ours':>12} {'networkx/ours':>14}")
        nx_times = {}
        for nodes in (90, 200, 400):
            g = graph(nodes, 0.1)
            ours = ours_per_reference(tool, g, 50, scratch)
            ig = igraph_per_reference(g, 20)
            if args.skip_networkx:
                peer = float("nan")
            elif nodes < 400:
                peer = networkx_per_reference(g)
                nx_times[nodes] = (g.number_of_edges(), peer)
            else:
                # Extrapolated from 200 nodes: each swap's connectivity check
                # costs about a max-flow, O(m) or more, and there are 10 m swaps.
                m200, t200 = nx_times[200]
                peer = t200 * (g.number_of_edges() / m200) ** 2
            mark = " (extrapolated)" if nodes == 400 else ""
            print(f"{nodes:>6} {g.number_of_edges():>7} {ours * 1e3:>9.2f} {ig * 1e3:>10.2f} {peer * 1e3:>12.0f} "
                  f"{ig / ours:>12.1f} {peer / ours:>14.0f}{mark}")

        print(f"\n== a whole study: {args.study} networks of 400 nodes x 20 references, -j 2")
        study = os.path.join(root, "study")
        os.mkdir(study)
        for k in range(args.study):
            nx.write_edgelist(graph(400, 0.1, seed=k), os.path.join(study, f"sub-{k:04d}_graph.txt"), data=False)
        start = time.monotonic()
        run = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "-j", "2", "--format", "edges", "--references", "20",
                              study], check=True, capture_output=True, text=True)
        wall = time.monotonic() - start
        peak = int(run.stderr.split()[-1]) / 1024
        print(f"wall {wall:.1f} s ({wall * 1000 / args.study:.1f} s for 1,000 networks), peak memory {peak:.1f} MiB")

        print("\n== time per reference by size (one core)")
        print(f"{'nodes':>6} {'10 % ms':>9} {'2 % ms':>9}")
        for nodes in (100, 200, 400, 1000, 2000, 5000):
            row = []
            for density in (0.1, 0.02):
                g = graph(nodes, density)
                references = 20 if nodes <= 1000 else 3
                row.append(ours_per_reference(tool, g, references, scratch))
            print(f"{nodes:>6} {row[0] * 1e3:>9.2f} {row[1] * 1e3:>9.2f}")


if __name__ == "__main__":
    main()
