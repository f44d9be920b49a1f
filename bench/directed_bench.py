#!/usr/bin/env python3
"""Directed references: one reference's CPU time beside the script a user
would write without this tool, and the cost of strength-keeping weights.

- Directed: a Watts-Strogatz graph's edges as arcs, half of them both ways
  (its largest strongly connected component), at 90, 200 and 400 nodes; ours
  (--directed, 10 swaps made an arc, kept strongly connected, Fagiolo's C
  and directed L) against igraph's degree-keeping rewire (10 trials an arc,
  not kept connected), networkx's clustering of the DiGraph (igraph has no
  directed clustering) and igraph's directed average_path_length.
- --keep-strengths: a weighted reference with and without its weights dealt
  to keep the strengths, at the same sizes (undirected).

Usage: directed_bench.py SMALLWORLD_RATIOS   (Debian's /usr/bin/python3,
with python3-networkx, python3-igraph and python3-numpy)
"""
import argparse
import os
import tempfile
import time

import igraph
import networkx as nx
import numpy as np

from ratios_bench import children_cpu, graph
import subprocess


def digraph(nodes, seed=1):
    rng = np.random.default_rng(seed)
    g = nx.DiGraph()
    for u, v in graph(nodes, 0.1, seed).edges():
        g.add_edges_from([(u, v), (v, u)] if rng.random() < 0.5 else [(u, v)])
    return nx.DiGraph(g.subgraph(max(nx.strongly_connected_components(g), key=len)))


def ours_per_reference(tool, directory, options, references=20):
    """CPU time a reference: a run of references less a run of one."""
    times = []
    for count in (1, references):
        before = children_cpu()
        subprocess.run([tool, "-j", "1", "--references", str(count), "--no-files", *options, directory], check=True)
        times.append(children_cpu() - before)
    return (times[1] - times[0]) / (references - 1)


def peer_per_reference(g, references=7):
    """The median of references timed one at a time (networkx's clustering
    now and then takes several times its usual time)."""
    ig = igraph.Graph(n=g.number_of_nodes(), edges=list(nx.convert_node_labels_to_integers(g).edges()),
                      directed=True)
    nx.average_clustering(g)  # warmed up: the first call pays for imports
    times = []
    for _ in range(references):
        start = time.process_time()
        r = ig.copy()
        r.rewire(n=10 * r.ecount(), mode="simple")
        nx.average_clustering(nx.DiGraph(r.get_edgelist()))
        r.average_path_length(directed=True)
        times.append(time.process_time() - start)
    return float(np.median(times))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    tool = os.path.abspath(parser.parse_args().tool)
    print("== a directed reference, CPU ms (arcs of a 10 % Watts-Strogatz graph, half both ways)")
    print(f"{'nodes':>6} {'arcs':>6} {'ours':>8} {'peer':>9} {'peer/ours':>10}")
    with tempfile.TemporaryDirectory() as directory:
        for nodes in (90, 200, 400):
            g = digraph(nodes)
            np.savetxt(os.path.join(directory, "g_graph.txt"), nx.to_numpy_array(g), fmt="%d")
            ours = ours_per_reference(tool, directory, ["--directed"])
            peer = peer_per_reference(g)
            print(f"{g.number_of_nodes():>6} {g.number_of_edges():>6} {ours * 1e3:>8.2f} {peer * 1e3:>9.1f} "
                  f"{peer / ours:>9.0f}x")
        print("== a weighted reference, CPU ms, weights carried or dealt to keep the strengths")
        print(f"{'nodes':>6} {'edges':>6} {'carried':>8} {'kept':>8}")
        rng = np.random.default_rng(1)
        for nodes in (90, 200, 400):
            a = nx.to_numpy_array(graph(nodes, 0.1)) * rng.uniform(0.1, 1.0, (nodes, nodes))
            a = np.triu(a, 1) + np.triu(a, 1).T
            np.savetxt(os.path.join(directory, "g_graph.txt"), a, fmt="%.6f")
            carried = ours_per_reference(tool, directory, ["--weighted"])
            kept = ours_per_reference(tool, directory, ["--weighted", "--keep-strengths"])
            print(f"{nodes:>6} {int((a > 0).sum() // 2):>6} {carried * 1e3:>8.2f} {kept * 1e3:>8.2f}")


if __name__ == "__main__":
    main()
