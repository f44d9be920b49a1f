#!/usr/bin/env python3
"""smallworld-ratios against networkx and igraph as oracles.

- C (mean local clustering and transitivity) and L of every graph of a
  corpus, written in both formats in each writer's style, equal networkx's
  average_clustering, transitivity and average_shortest_path_length to within
  1e-12 relative.
- The references of three graphs of 200 nodes: the mean of C_rand and L_rand
  within three standard errors of networkx's random_reference (connected)
  and of igraph's rewire at the same number of swap trials.
- Lattice references on the file's order: the mean C_latt and L_latt of
  three graphs within three standard errors of the Brain Connectivity
  Toolbox's latticisation (latmio_und_connected's rule), written here.
- The same seed gives the same bytes with -j 1, 2 and 8, whatever the other
  networks in the directory, and smallworld then computes the table's sigma.

Usage: ratios_oracle_test.py SMALLWORLD_RATIOS SMALLWORLD  (exit 77: no networkx or igraph)
"""
import math
import multiprocessing
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import igraph
    import networkx as nx
    import numpy as np
except ImportError as missing:
    print(f"{missing.name} is not installed: skipped")
    sys.exit(77)

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def corpus():
    """name -> connected networkx graph with nodes 0..n-1."""
    graphs = {
        "karate": nx.karate_club_graph(),
        "lesmis": nx.les_miserables_graph(),
        "florentine": nx.florentine_families_graph(),
        "davis_women": nx.bipartite.projected_graph(
            nx.davis_southern_women_graph(),
            [n for n, d in nx.davis_southern_women_graph().nodes(data=True) if d["bipartite"] == 0]),
        "er_60": nx.gnp_random_graph(60, 0.12, seed=3),
        "ws_100": nx.connected_watts_strogatz_graph(100, 8, 0.1, seed=4),
        "ba_200": nx.barabasi_albert_graph(200, 3, seed=5),
        "ws_400": nx.connected_watts_strogatz_graph(400, 40, 0.1, seed=6),
        "er_20": nx.gnp_random_graph(20, 0.3, seed=7),
        # Sparse enough (n * n > 128 m) to be held as neighbour lists.
        "ws_600": nx.connected_watts_strogatz_graph(600, 4, 0.1, seed=8),
        "ba_900": nx.barabasi_albert_graph(900, 2, seed=9),
    }
    connected = {}
    for name, graph in graphs.items():
        graph = nx.Graph(graph)  # no weights, no multi-edges
        graph.remove_edges_from(nx.selfloop_edges(graph))
        if not nx.is_connected(graph):
            graph = graph.subgraph(max(nx.connected_components(graph), key=len)).copy()
        connected[name] = nx.convert_node_labels_to_integers(graph)
    return connected


def write_styles(graphs, matrix_dir, edges_dir):
    """Each graph once as a matrix and once as an edge list, each in a style
    of its own writer."""
    for index, (name, graph) in enumerate(sorted(graphs.items())):
        a = nx.to_numpy_array(graph, nodelist=range(len(graph)), weight=None)
        style = index % 4
        path = os.path.join(matrix_dir, name + "_graph.txt")
        if style == 0:
            np.savetxt(path, a, fmt="%d")  # numpy, blanks
        elif style == 1:
            np.savetxt(path, a * 0.5, delimiter=",", header="weights", fmt="%.18e")  # comma, # header
        elif style == 2:
            with open(path, "w", newline="") as f:  # R write.table: labels, CRLF
                f.write(" ".join(f'"V{k}"' for k in range(len(a))) + "\r\n")
                for k, row in enumerate(a):
                    f.write(f'"{k + 1}" ' + " ".join(str(int(v)) for v in row) + "\r\n")
        else:
            with open(path, "w", encoding="utf-16") as f:  # UTF-16 with its mark, tabs
                f.write("\n".join("\t".join(str(int(v)) for v in row) for row in a) + "\n")
        edges = os.path.join(edges_dir, name + "_graph.txt")
        labelled = nx.relabel_nodes(graph, {k: f"n{k}" for k in graph})
        if index % 2 == 0:
            nx.write_edgelist(labelled, edges)  # networkx's default: "u v {}"
        else:
            igraph.Graph.from_networkx(labelled).write_ncol(edges, names="_nx_name", weights=None)


def run(tool, args, cwd):
    result = subprocess.run([tool] + args, cwd=cwd, capture_output=True)
    return result.returncode, result.stdout, result.stderr


def read_table(path):
    with open(path) as f:
        lines = f.read().splitlines()
    heads = lines[0].split("\t")
    return {row.split("\t")[1]: dict(zip(heads, row.split("\t"))) for row in lines[1:]}


def close(a, b):
    return abs(a - b) <= 1e-12 * max(abs(a), abs(b))


def exact_measures(ratios, root, graphs):
    lengths = {name: nx.average_shortest_path_length(graph) for name, graph in graphs.items()}
    for form in ("matrix", "edges"):
        for kind, oracle in (("local", nx.average_clustering), ("transitivity", nx.transitivity)):
            status, _, err = run(ratios, ["--format", form, "--clustering", kind, "--references", "2", "--swaps",
                                          "1", "--table", f"{form}-{kind}.tsv", form], root)
            check(status == 0, f"{form} {kind}: exit {status}: {err.decode()}")
            table = read_table(os.path.join(root, f"{form}-{kind}.tsv"))
            for name, graph in graphs.items():
                row = table[name]
                check(int(row["nodes"]) == len(graph) and int(row["edges"]) == graph.number_of_edges(),
                      f"{form} {name}: {row['nodes']} nodes, {row['edges']} edges")
                check(close(float(row["clustering"]), oracle(graph)),
                      f"{form} {name}: C ({kind}) {row['clustering']} is not {oracle(graph)!r}")
                length = lengths[name]
                check(close(float(row["path_length"]), length),
                      f"{form} {name}: L {row['path_length']} is not {length!r}")
    print(f"C (both definitions) and L of {len(graphs)} graphs in both formats: as networkx has them")


def networkx_reference(args):
    graph, seed = args
    reference = nx.random_reference(graph, niter=2, connectivity=True, seed=seed)
    return nx.average_clustering(reference), nx.average_shortest_path_length(reference)


def mean_sd(values):
    mean = sum(values) / len(values)
    return mean, math.sqrt(sum((v - mean) ** 2 for v in values) / (len(values) - 1))


def reference_statistics(ratios, root, graphs):
    names = ["ba_200", "ws_200", "er_200"]
    study = {
        "ba_200": graphs["ba_200"],
        "ws_200": nx.connected_watts_strogatz_graph(200, 6, 0.1, seed=8),
        "er_200": nx.convert_node_labels_to_integers(max(
            (nx.gnp_random_graph(200, 0.04, seed=9).subgraph(c).copy()
             for c in nx.connected_components(nx.gnp_random_graph(200, 0.04, seed=9))), key=len)),
    }
    directory = os.path.join(root, "references")
    os.mkdir(directory)
    for name in names:
        nx.write_edgelist(study[name], os.path.join(directory, name + "_graph.txt"), data=False)
    ours_count = 200
    status, _, err = run(ratios, ["--format", "edges", "--references", str(ours_count), "--table", "refs.tsv",
                                  "references"], root)
    check(status == 0, f"references: exit {status}: {err.decode()}")
    table = read_table(os.path.join(root, "refs.tsv"))
    nx_count = 6
    with multiprocessing.Pool(2) as pool:
        for name in names:
            graph = study[name]
            row = table[name]
            ours = {"C": (float(row["clustering_rand_mean"]), float(row["clustering_rand_sd"])),
                    "L": (float(row["path_length_rand_mean"]), float(row["path_length_rand_sd"]))}
            measured = pool.map(networkx_reference, [(graph, seed) for seed in range(nx_count)])
            peers = {"networkx": (nx_count, mean_sd([c for c, _ in measured]), mean_sd([l for _, l in measured]))}
            ig_graph = igraph.Graph.from_networkx(graph)
            ig_c, ig_l = [], []
            for seed in range(100):
                igraph.set_random_number_generator(__import__("random").Random(seed))
                reference = ig_graph.copy()
                reference.rewire(n=10 * ig_graph.ecount(), mode="simple")
                ig_c.append(reference.transitivity_avglocal_undirected(mode="zero"))
                ig_l.append(reference.average_path_length())
            peers["igraph"] = (100, mean_sd(ig_c), mean_sd(ig_l))
            for peer, (count, c_stats, l_stats) in peers.items():
                for measure, theirs in (("C", c_stats), ("L", l_stats)):
                    mean_a, sd_a = ours[measure]
                    mean_b, sd_b = theirs
                    error = math.sqrt(sd_a ** 2 / ours_count + sd_b ** 2 / count)
                    check(abs(mean_a - mean_b) <= 3 * error,
                          f"{name}: mean {measure}_rand {mean_a} is not within 3 standard errors ({error}) "
                          f"of {peer}'s {mean_b}")
                    print(f"{name}: {measure}_rand {mean_a:.5f} ours, {mean_b:.5f} {peer} "
                          f"({abs(mean_a - mean_b) / error:.2f} standard errors apart)")


def toolbox_lattice(args):
    """One lattice reference as the Brain Connectivity Toolbox's
    latmio_und_connected accepts swaps (D(a,b) + D(c,d) >= D(a,d) + D(c,b),
    D the distance around the ring of the nodes' order), kept connected,
    swaps counted as made, as this program counts them: written here from
    the toolbox's definition, independently of the program."""
    graph, swaps_per_edge, seed = args
    rng = __import__("random").Random(seed)
    n = len(graph)
    def ring(u, v):
        return min(abs(u - v), n - abs(u - v))
    lattice = graph.copy()
    edges = list(lattice.edges())
    m = len(edges)
    made = trials = 0
    while made < swaps_per_edge * m and trials < 1000 * swaps_per_edge * m:
        trials += 1
        i, j = rng.randrange(m), rng.randrange(m)
        (a, b), (c, d) = edges[i], edges[j]
        if rng.random() < 0.5:
            c, d = d, c
        if i == j or len({a, b, c, d}) < 4 or lattice.has_edge(a, d) or lattice.has_edge(c, b):
            continue
        if ring(a, b) + ring(c, d) < ring(a, d) + ring(c, b):
            continue
        lattice.remove_edges_from([(a, b), (c, d)])
        lattice.add_edges_from([(a, d), (c, b)])
        if not nx.has_path(lattice, a, b):
            lattice.remove_edges_from([(a, d), (c, b)])
            lattice.add_edges_from([(a, b), (c, d)])
            continue
        edges[i], edges[j] = (a, d), (c, b)
        made += 1
    return nx.average_clustering(lattice), nx.average_shortest_path_length(lattice)


def lattice_statistics(ratios, root, graphs):
    """Lattice references on the file's order: the mean C_latt and L_latt
    within three standard errors of the toolbox's latticisation."""
    study = {"karate": graphs["karate"], "er_60": graphs["er_60"],
             "ws_60": nx.connected_watts_strogatz_graph(60, 6, 0.3, seed=3)}
    directory = os.path.join(root, "lattices")
    os.mkdir(directory)
    for name, graph in study.items():
        np.savetxt(os.path.join(directory, name + "_graph.txt"),
                   nx.to_numpy_array(graph, nodelist=range(len(graph))), fmt="%d")
    ours_count = 100
    status, _, err = run(ratios, ["--references", "2", "--lattice-references", str(ours_count), "--lattice-order",
                                  "file", "--table", "lattices.tsv", "lattices"], root)
    check(status == 0, f"lattices: exit {status}: {err.decode()}")
    table = read_table(os.path.join(root, "lattices.tsv"))
    theirs_count = 40
    with multiprocessing.Pool(2) as pool:
        for name, graph in study.items():
            row = table[name]
            measured = pool.map(toolbox_lattice, [(graph, 5, seed) for seed in range(theirs_count)])
            for measure, ours, theirs in (
                    ("C", (float(row["clustering_latt_mean"]), float(row["clustering_latt_sd"])),
                     mean_sd([c for c, _ in measured])),
                    ("L", (float(row["path_length_latt_mean"]), float(row["path_length_latt_sd"])),
                     mean_sd([l for _, l in measured]))):
                error = math.sqrt(ours[1] ** 2 / ours_count + theirs[1] ** 2 / theirs_count)
                check(abs(ours[0] - theirs[0]) <= 3 * error,
                      f"{name}: mean {measure}_latt {ours[0]} is not within 3 standard errors ({error}) "
                      f"of the toolbox's {theirs[0]}")
                print(f"{name}: {measure}_latt {ours[0]:.5f} ours, {theirs[0]:.5f} the toolbox's rule "
                      f"({abs(ours[0] - theirs[0]) / error:.2f} standard errors apart)")


def reproducible(ratios, smallworld, root):
    directory = os.path.join(root, "matrix")
    outputs = []
    for jobs in ("1", "2", "8"):
        copy = os.path.join(root, f"j{jobs}")
        shutil.copytree(directory, copy)
        status, _, err = run(ratios, ["-j", jobs, "--references", "20", "--table", f"j{jobs}.tsv", f"j{jobs}"], root)
        check(status == 0, f"-j {jobs}: exit {status}: {err.decode()}")
        files = {name: open(os.path.join(copy, name), "rb").read()
                 for name in sorted(os.listdir(copy)) if not name.endswith("_graph.txt")}
        table = open(os.path.join(root, f"j{jobs}.tsv")).read().replace(f"j{jobs}\t", "DIR\t")
        outputs.append((files, table))
    check(all(output == outputs[0] for output in outputs), "-j 1, 2 and 8 differ")
    # One network alone in its directory gets the bytes it got among the others.
    alone = os.path.join(root, "alone")
    os.mkdir(alone)
    shutil.copy(os.path.join(directory, "karate_graph.txt"), alone)
    run(ratios, ["--references", "20", "alone"], root)
    check(open(os.path.join(alone, "karate_gamma.txt"), "rb").read() == outputs[0][0]["karate_gamma.txt"],
          "karate's gamma depends on the other networks")
    # smallworld then gives the table's sigma.
    status, _, err = run(smallworld, ["--table", "sigma.tsv", "j1"], root)
    check(status == 0, f"smallworld: exit {status}: {err.decode()}")
    sigmas = read_table(os.path.join(root, "sigma.tsv"))
    ratios_table = read_table(os.path.join(root, "j1.tsv"))
    for name, row in ratios_table.items():
        check(float(sigmas[name]["sigma"]) == float(row["sigma"]),
              f"{name}: smallworld's sigma {sigmas[name]['sigma']} is not the table's {row['sigma']}")
    print("the same bytes with -j 1, 2 and 8 and alone; smallworld's sigma is the table's")


def main():
    ratios, smallworld = (os.path.abspath(path) for path in sys.argv[1:3])
    graphs = corpus()
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "matrix"))
        os.mkdir(os.path.join(root, "edges"))
        write_styles(graphs, os.path.join(root, "matrix"), os.path.join(root, "edges"))
        exact_measures(ratios, root, graphs)
        reproducible(ratios, smallworld, root)
        reference_statistics(ratios, root, graphs)
        lattice_statistics(ratios, root, graphs)
    for failure in FAILURES:
        print("FAILED: " + failure, file=sys.stderr)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
