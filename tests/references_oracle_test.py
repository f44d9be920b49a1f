#!/usr/bin/env python3
"""The references' measures against networkx, on the references the program
itself writes (--write-references edges): for every combination of
directed, weighted, keep_strengths and lattice rule, the table's mean C and
L of the random references and of the lattices equal networkx's mean
clustering (Onnela's weighted, Fagiolo's directed) and average shortest path
length (lengths 1/w) of those same references, to 1e-9 relative. On a
synthetic graph of 30 nodes and on C. elegans' neural network (directed and
weighted, graph-tool's collection), where graph-tool is installed.

Usage: references_oracle_test.py SMALLWORLD_RATIOS  (exit 77: no networkx)
"""
import csv
import itertools
import math
import os
import subprocess
import sys
import tempfile

try:
    import networkx as nx
except ImportError as missing:
    print(f"{missing.name} is not installed: skipped")
    sys.exit(77)

FAILURES = []


def synthetic(directed):
    """A strongly connected graph of 30 nodes: a ring of arcs both ways (or
    edges) and chords, weights in (0, 1] that differ."""
    arcs = {}
    for i in range(30):
        arcs[(i, (i + 1) % 30)] = 0.3 + (i % 7) / 10
        arcs[((i + 3) % 30, i)] = 0.2 + (i % 5) / 8
    for k, (i, j) in enumerate([(0, 11), (4, 20), (7, 25), (13, 2), (18, 9), (22, 16), (27, 5)]):
        arcs[(i, j)] = 0.15 + k / 10
    if not directed:
        arcs = {(min(i, j), max(i, j)): w for (i, j), w in arcs.items()}
    return [(str(i), str(j), w) for (i, j), w in sorted(arcs.items())]


def celegans(directed):
    """C. elegans' neural network (Watts & Strogatz 1998): arcs weighted by
    their synapse count scaled into (0, 1]; its largest component is
    analysed."""
    try:
        from graph_tool.collection import data
    except ImportError:
        return None
    g = data["celegansneural"]
    value = g.edge_properties["value"]
    arcs = {}
    for e in g.edges():
        i, j = int(e.source()), int(e.target())
        if i == j:
            continue
        key = (i, j) if directed else (min(i, j), max(i, j))
        arcs.setdefault(key, float(value[e]))
    top = max(arcs.values())
    return [(str(i), str(j), w / top) for (i, j), w in sorted(arcs.items())]


def measured(edges, directed, weighted):
    """networkx's C and L of a reference's edges."""
    graph = nx.DiGraph() if directed else nx.Graph()
    for u, v, w in edges:
        graph.add_edge(u, v, weight=w, length=1.0 / w)
    if weighted:
        return nx.average_clustering(graph, weight="weight"), nx.average_shortest_path_length(graph, weight="length")
    return nx.average_clustering(graph), nx.average_shortest_path_length(graph)


def check(ratios, name, arcs, directed, weighted, keep, rule):
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "g_graph.txt"), "w") as f:
            f.writelines(f"{u}\t{v}\t{w!r}\n" for u, v, w in arcs)
        table = os.path.join(work, "t.tsv")
        args = [ratios, "--format", "edges", "--references", "3", "--lattice-references", "2", "--swaps", "5",
                "--lattice-swaps", "3", "--lattice-rule", rule, "--largest-component", "--write-references", "edges",
                "--table", table, "--seed", "4"]
        args += ["--directed"] * directed + ["--weighted"] * weighted + ["--keep-strengths"] * keep
        run = subprocess.run(args + [work], capture_output=True, text=True)
        where = f"{name}: directed={directed} weighted={weighted} keep_strengths={keep} lattice_rule={rule}"
        if run.returncode != 0:
            FAILURES.append(f"{where}: exit {run.returncode}: {run.stderr}")
            return
        with open(table) as f:
            row = next(csv.DictReader(f, delimiter="\t"))
        references = {}
        with open(os.path.join(work, "g_references.txt")) as f:
            for line in csv.DictReader(f, delimiter="\t"):
                weight = float(line["weight"]) if weighted else 1.0
                references.setdefault((line["kind"], line["reference"]), []).append(
                    (line["source"], line["target"], weight))
    for kind, prefix in (("random", "rand"), ("lattice", "latt")):
        values = [measured(edges, directed, weighted) for (k, _), edges in sorted(references.items()) if k == kind]
        for column, index in ((f"clustering_{prefix}_mean", 0), (f"path_length_{prefix}_mean", 1)):
            oracle = sum(v[index] for v in values) / len(values)
            ours = float(row[column])
            if not math.isclose(ours, oracle, rel_tol=1e-9):
                FAILURES.append(f"{where}: {column} {ours!r}, networkx {oracle!r}")


def main():
    ratios = sys.argv[1]
    cases = 0
    for directed, weighted, keep, rule in itertools.product((False, True), (False, True), (False, True),
                                                            ("bct", "networkx")):
        if (keep and (not weighted or directed)) or (directed and rule == "networkx"):
            continue  # settings the program refuses together
        for name, arcs in (("synthetic", synthetic(directed)), ("celegans", celegans(directed))):
            if arcs is not None:
                check(ratios, name, arcs, directed, weighted, keep, rule)
                cases += 1
    for failure in FAILURES:
        print(failure)
    print(f"references against networkx: {cases} cases, {len(FAILURES)} mismatches")
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
