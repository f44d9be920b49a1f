"""The Python module: the program's numbers, networkx's definitions, every
input kind, refusals, interruption and threads. Run by
tools/test-module-install against the module the README's install line
installs (SMALLWORLD_RATIOS names the program)."""
import math
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import warnings

import networkx as nx
import numpy as np
import pytest

import smallworld

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATIOS = os.environ.get("SMALLWORLD_RATIOS", os.path.join(ROOT, "build", "default", "smallworld-ratios"))


def same(a, b):
    """Two results alike, NaN alike."""
    return a.keys() == b.keys() and all(
        a[k] == b[k] or (isinstance(a[k], float) and math.isnan(a[k]) and math.isnan(b[k])) for k in a)


def read_table(path):
    with open(path) as f:
        lines = f.read().splitlines()
    heads = lines[0].split("\t")
    return {row.split("\t")[1]: dict(zip(heads, row.split("\t"))) for row in lines[1:]}


def test_the_programs_numbers_bit_for_bit():
    """The bundled connectomes at a density, with lattices: every number of
    the program's table row, exactly."""
    graphs = os.path.join(ROOT, "examples", "graphs")
    with tempfile.TemporaryDirectory() as root:
        data = os.path.join(root, "graphs")
        os.mkdir(data)
        for name in sorted(os.listdir(graphs)):
            with open(os.path.join(graphs, name)) as src, open(os.path.join(data, name), "w") as dst:
                dst.write(src.read())
        table = os.path.join(root, "t.tsv")
        for weighted in (False, True):
            subprocess.run([RATIOS] + (["--weighted"] if weighted else []) +
                           ["--density", "0.2", "--references", "20", "--lattice-references", "3", "--seed", "7",
                            "--swp", "--table", table, data], check=True, capture_output=True)
            compare(read_table(table), graphs, dict(density=0.2, references=20, lattice_references=3, seed=7,
                                                    weighted=weighted, swp=True))


def compare(rows, graphs, settings):
    """Every number and setting of the program's rows, as the module has it."""
    for network, row in rows.items():
        matrix = np.loadtxt(os.path.join(graphs, network + "_graph.txt"))
        ours = smallworld.ratios(matrix, **settings).as_dict()
        for column, text in row.items():
            if column in ("directory", "network", "edge_rule", "format", "version", "sweep_value", "variable",
                          "labels", "delimiter", "transpose") or text == "":
                continue
            value = ours[column]
            if isinstance(value, str):
                assert value == text, (network, column)
            else:
                assert float(text) == value, (network, column, text, value)


def test_c_and_l_are_networkxs():
    for G in (nx.karate_club_graph(), nx.connected_watts_strogatz_graph(60, 6, 0.2, seed=2),
              nx.barabasi_albert_graph(80, 2, seed=3)):
        G = nx.Graph(G)
        for clustering, oracle in (("average", nx.average_clustering), ("transitivity", nx.transitivity)):
            r = smallworld.ratios(G, references=2, swaps=1, clustering=clustering)
            assert math.isclose(r.clustering, oracle(G), rel_tol=1e-12)
            assert math.isclose(r.path_length, nx.average_shortest_path_length(G), rel_tol=1e-12)


def test_sigma_agrees_with_networkx():
    """Means over seeds within a few standard errors of networkx's."""
    G = nx.connected_watts_strogatz_graph(30, 4, 0.1, seed=5)
    ours = [smallworld.sigma(G, niter=10, nrand=10, seed=s) for s in range(40)]
    theirs = [nx.sigma(G, niter=10, nrand=10, seed=s) for s in range(8)]
    error = math.sqrt(np.var(ours, ddof=1) / len(ours) + np.var(theirs, ddof=1) / len(theirs))
    assert abs(np.mean(ours) - np.mean(theirs)) <= 4 * error, (np.mean(ours), np.mean(theirs), error)


def test_omegas_random_part_agrees_with_networkx_and_its_lattices_are_more_ordered():
    """omega = L_r / L - C / C_l: L_r / L as networkx's; C_l at least as
    high as networkx's lattices reach (theirs give up early, see omega's
    docstring), so our omega is not below theirs beyond noise."""
    G = nx.connected_watts_strogatz_graph(30, 4, 0.3, seed=6)
    L = nx.average_shortest_path_length(G)
    ours = [smallworld.ratios(G, references=10, swaps=10, lattice_references=10, lattice_swaps=5,
                              lattice_order="given", seed=s) for s in range(10)]
    lr = [nx.average_shortest_path_length(nx.random_reference(G, niter=10, seed=s)) for s in range(30)]
    ours_lr = [r.path_length_rand_mean for r in ours]
    error = math.sqrt(np.var(ours_lr, ddof=1) / len(ours_lr) + np.var(lr, ddof=1) / len(lr) / 10)
    assert abs(np.mean(ours_lr) - np.mean(lr)) <= 4 * error + 1e-9
    nx_cl = max(nx.average_clustering(nx.lattice_reference(G, niter=5, seed=s)) for s in range(5))
    assert min(r.clustering_latt_max for r in ours) >= min(nx_cl, nx.average_clustering(G))
    assert all(-1.5 < r.omega < 1.5 for r in ours)
    assert smallworld.omega(G, seed=1) == smallworld.omega(G, seed=1)


def test_networkxs_lattice_rule_reproduces_its_omega_and_ours_is_told_apart():
    """With lattice_rule="networkx" omega agrees with networkx.omega within
    sampling error on the karate club (papers that used nx.omega can be
    reproduced); our own lattices, more ordered, give a clearly higher omega."""
    G = nx.karate_club_graph()
    theirs = [nx.omega(G, niter=5, nrand=5, seed=s) for s in range(8)]
    as_networkx = [smallworld.omega(G, niter=5, nrand=5, seed=s, lattice_rule="networkx") for s in range(1, 41)]
    ours = [smallworld.omega(G, niter=5, nrand=5, seed=s) for s in range(1, 41)]
    def error(a, b):
        return math.sqrt(np.var(a, ddof=1) / len(a) + np.var(b, ddof=1) / len(b))
    assert abs(np.mean(as_networkx) - np.mean(theirs)) <= 4 * error(as_networkx, theirs), (
        np.mean(as_networkx), np.mean(theirs))
    assert np.mean(ours) - np.mean(theirs) > 10 * error(ours, theirs), (np.mean(ours), np.mean(theirs))
    # The lattices themselves, on a graph whose rounds have a dozen tries
    # (karate's have 4, too few to tell networkx's test of the pairs (a,c)
    # and (b,d) from one of the new edges): their clustering as networkx's.
    H = nx.gnm_random_graph(30, 120, seed=4)
    lattice_c = [nx.average_clustering(nx.lattice_reference(H, niter=3, seed=s)) for s in range(8)]
    r = smallworld.ratios(H, references=1, lattice_references=40, lattice_swaps=3, lattice_order="file",
                          lattice_rule="networkx")
    se = math.sqrt(np.var(lattice_c, ddof=1) / len(lattice_c) + r.clustering_latt_sd ** 2 / 40)
    assert abs(r.clustering_latt_mean - np.mean(lattice_c)) <= 4 * se, (r.clustering_latt_mean, np.mean(lattice_c))


def test_efficiency_is_networkxs_and_a_disconnected_network_is_analysed_whole():
    """E_glob and E_loc as networkx's global_efficiency and local_efficiency,
    connected or not (an isolated node too); a disconnected network's
    references keep its degrees, not its components, as networkx's
    double_edge_swap makes them; what needs a path length is NaN, and the
    statuses say why."""
    parts = nx.disjoint_union(nx.circulant_graph(12, [1, 2, 5]), nx.circulant_graph(8, [1, 2]))
    parts.add_node(20)
    for G in (nx.karate_club_graph(), nx.connected_watts_strogatz_graph(60, 6, 0.2, seed=2), parts):
        r = smallworld.ratios(G, references=2, efficiency=True)
        assert math.isclose(r.efficiency_global, nx.global_efficiency(G), rel_tol=1e-12)
        assert math.isclose(r.efficiency_local, nx.local_efficiency(G), rel_tol=1e-12)
        assert r.efficiency_global_ratio == r.efficiency_global / r.efficiency_global_rand_mean
    r = smallworld.ratios(parts, references=40, efficiency=True, lattice_references=2)
    assert (r.components, r.status, r.sigma_status, r.omega_status, r.efficiency_status) == (
        3, "path length undefined: 3 components", "path length undefined: 3 components",
        "path length undefined: 3 components", "ok")
    assert all(math.isnan(v) for v in (r.path_length, r.lambda_, r.sigma, r.omega, r.path_length_rand_mean))
    assert r.gamma == r.clustering / r.clustering_rand_mean
    theirs = []
    for s in range(30):
        H = parts.copy()
        nx.double_edge_swap(H, nswap=10 * H.number_of_edges(), max_tries=10**6, seed=s)
        theirs.append((nx.global_efficiency(H), nx.local_efficiency(H)))
    for ours, sd, their in ((r.efficiency_global_rand_mean, r.efficiency_global_rand_sd, [t[0] for t in theirs]),
                            (r.efficiency_local_rand_mean, r.efficiency_local_rand_sd, [t[1] for t in theirs])):
        error = math.sqrt(sd ** 2 / 40 + np.var(their, ddof=1) / len(their))
        assert abs(ours - np.mean(their)) <= 4 * error, (ours, np.mean(their), error)
    # Two rings of six: swaps kept connected would join them for good.
    rings = nx.disjoint_union(nx.cycle_graph(6), nx.cycle_graph(6))
    r = smallworld.ratios(rings, references=200, efficiency=True)
    their = []
    for s in range(100):
        H = rings.copy()
        nx.double_edge_swap(H, nswap=120, max_tries=10**6, seed=s)
        their.append(nx.global_efficiency(H))
    error = math.sqrt(r.efficiency_global_rand_sd ** 2 / 200 + np.var(their, ddof=1) / len(their))
    assert abs(r.efficiency_global_rand_mean - np.mean(their)) <= 4 * error, (r.efficiency_global_rand_mean, error)
    with pytest.raises(ValueError, match="disconnected: 3 components"):
        smallworld.ratios(parts, references=2)
    with pytest.raises(ValueError, match="efficiency=True is for binary graphs"):
        smallworld.ratios(nx.karate_club_graph(), references=2, efficiency=True, weighted=True)


def test_weighted_c_and_l_are_networkxs():
    """Onnela's clustering and shortest paths of lengths 1/w and -log w, as
    networkx computes them, to 1e-12."""
    rng = np.random.default_rng(8)
    for G in (nx.karate_club_graph(), nx.connected_watts_strogatz_graph(60, 6, 0.2, seed=2)):
        G = nx.Graph(G)
        for u, v in G.edges():
            G[u][v]["weight"] = float(rng.uniform(0.05, 1.0))
            G[u][v]["inverse"] = 1 / G[u][v]["weight"]
            G[u][v]["neglog"] = -math.log(G[u][v]["weight"])
        c = sum(nx.clustering(G, weight="weight").values()) / len(G)
        for length in ("inverse", "neglog"):
            r = smallworld.ratios(G, references=2, swaps=1, weighted=True, length=length)
            assert math.isclose(r.clustering, c, rel_tol=1e-12)
            assert math.isclose(r.path_length, nx.average_shortest_path_length(G, weight=length), rel_tol=1e-12)
            assert r.measures == "weighted " + length
        # The references keep the weights: their C_w and L_w are of the same
        # weights on other edges; the binary numbers of the same references
        # are the binary analysis's.
        binary = smallworld.ratios(G, references=5, swaps=5)
        weighted = smallworld.ratios(G, references=5, swaps=5, weighted=True)
        assert binary.swaps_made_per_edge == weighted.swaps_made_per_edge == 5
        assert weighted.clustering_rand_mean != binary.clustering_rand_mean
    bad = nx.Graph([(0, 1, {"weight": 0.5}), (1, 2, {"weight": -0.5}), (2, 3, {"weight": 0.5}), (3, 0, {"weight": 1})])
    with pytest.raises(ValueError, match="positive weights"):
        smallworld.ratios(bad, weighted=True)
    lopsided = nx.to_numpy_array(nx.cycle_graph(6)) + np.eye(6, k=1) * 0.5
    assert smallworld.ratios(lopsided, references=2).status == "not finite"  # the pattern agrees: a ring
    with pytest.raises(ValueError, match="not symmetric: row 1, column 0 weighs 1 and row 0, column 1 weighs 1.5"):
        smallworld.ratios(lopsided, weighted=True)
    with pytest.raises(ValueError, match=r"takes weights in \(0, 1\]"):
        smallworld.ratios(nx.Graph([(0, 1, {"weight": 2}), (1, 2), (2, 3), (3, 0), (0, 2)]), weighted=True,
                          length="neglog")


def paper_propensity(W, rng):
    """The small-world propensity of weight matrix W as Muldoon, Bridgeford
    and Bassett (2016) define it, written from the paper: W's weights sorted
    onto a ring lattice, strongest nearest; a random network of W's upper
    triangle's entries (zeros included) permuted; Onnela's clustering and
    shortest paths of lengths 1/w. Returns (delta_c, delta_l, swp)."""
    n = len(W)
    upper = np.triu_indices(n, 1)
    weights = np.sort(W[upper][W[upper] > 0])[::-1]
    ring = [(i, (i + d) % n) for d in range(1, n // 2 + 1) for i in range(n)][:len(weights)]
    lattice = np.zeros((n, n))
    for (i, j), w in zip(ring, weights):
        lattice[i, j] = lattice[j, i] = w
    entries = W[upper].copy()
    rng.shuffle(entries)
    random = np.zeros((n, n))
    random[upper] = entries
    random += random.T

    def clustering(M):
        root = np.cbrt(M / M.max())
        degree = (M > 0).sum(axis=1)
        triangles = np.diag(root @ root @ root)
        pairs = degree * (degree - 1.0)
        return np.mean(np.where(degree > 1, triangles / np.where(pairs > 0, pairs, 1), 0.0))

    def path_length(M):
        D = np.where(M > 0, 1 / np.where(M > 0, M, 1), np.inf)
        np.fill_diagonal(D, 0)
        for k in range(n):
            D = np.minimum(D, D[:, k, None] + D[None, k, :])
        return D[~np.eye(n, dtype=bool)].mean()

    c, c_latt, c_rand = clustering(W), clustering(lattice), clustering(random)
    l, l_latt, l_rand = path_length(W), path_length(lattice), path_length(random)
    delta_c = min(1.0, max(0.0, c_latt - c) / (c_latt - c_rand))
    delta_l = 1.0 if np.isinf([l, l_latt, l_rand]).any() else min(1.0, max(0.0, l - l_rand) / (l_latt - l_rand))
    return delta_c, delta_l, 1 - math.sqrt((delta_c ** 2 + delta_l ** 2) / 2)


def propensity_graphs():
    rng = np.random.default_rng(11)
    graphs = []
    for G in (nx.connected_watts_strogatz_graph(40, 6, 0.2, seed=1), nx.connected_watts_strogatz_graph(50, 8, 0.5, seed=2),
              nx.barabasi_albert_graph(40, 3, seed=3)):
        W = nx.to_numpy_array(G)
        upper = np.triu(W * rng.uniform(0.05, 1.0, W.shape), 1)
        graphs.append(upper + upper.T)
    graphs.append(nx.to_numpy_array(nx.connected_watts_strogatz_graph(40, 4, 0.1, seed=4)))  # binary
    return graphs


def test_the_propensity_is_the_papers():
    """Against paper_propensity: the lattice exactly (a network that is the
    paper's lattice lies at its end: delta_c 0, delta_l 1), and the mean
    deltas over 40 seeds within four standard errors of the paper's over 40
    draws of its random network."""
    rng = np.random.default_rng(5)
    for W in propensity_graphs():
        weighted = bool(((W > 0) & (W < 1)).any())
        draws = 40
        with warnings.catch_warnings():
            # A draw of the random network may be disconnected, which the
            # paper allows for as the oracle does; the warning is not checked here.
            warnings.simplefilter("ignore", UserWarning)
            ours = np.array([[getattr(smallworld.ratios(W, references=1, weighted=weighted, swp=True, seed=seed), name)
                              for name in ("delta_c", "delta_l", "swp")] for seed in range(draws)])
        theirs = np.array([paper_propensity(W, rng) for _ in range(draws)])
        for k, name in enumerate(("delta_c", "delta_l", "swp")):
            se = math.sqrt((ours[:, k].var(ddof=1) + theirs[:, k].var(ddof=1)) / draws)
            assert abs(ours[:, k].mean() - theirs[:, k].mean()) <= 4 * se + 1e-12, (name, ours[:, k].mean(),
                                                                                      theirs[:, k].mean(), se)
        # The paper's lattice of W, analysed as a network, is its own lattice.
        n = len(W)
        upper = np.triu_indices(n, 1)
        weights = np.sort(W[upper][W[upper] > 0])[::-1]
        lattice = np.zeros((n, n))
        ring = [(i, (i + d) % n) for d in range(1, n // 2 + 1) for i in range(n)]
        for (i, j), w in zip(ring, weights):
            lattice[i, j] = lattice[j, i] = w
        r = smallworld.ratios(lattice, references=1, weighted=weighted, swp=True)
        assert r.delta_c <= 1e-12 and r.delta_l >= 1 - 1e-12, (r.delta_c, r.delta_l)


def test_every_input_kind_is_the_same_graph():
    G = nx.connected_watts_strogatz_graph(40, 6, 0.2, seed=4)
    G = nx.convert_node_labels_to_integers(G)
    expected = smallworld.ratios(G, references=5).as_dict()
    import igraph
    import scipy.sparse
    A = nx.to_numpy_array(G, nodelist=range(40))
    kinds = {
        "numpy matrix": A,
        "scipy sparse": scipy.sparse.csr_matrix(A),
        "igraph": igraph.Graph.from_networkx(G),
        "edge array": np.array(list(G.edges()), dtype=np.int64),
        "relabelled networkx": nx.relabel_nodes(G, {k: f"n{k}" for k in G}),
    }
    for kind, graph in kinds.items():
        assert same(smallworld.ratios(graph, references=5).as_dict(), expected), kind
    weighted = A * np.arange(1, 41)[:, None] * np.arange(1, 41)[None, :]
    assert len(smallworld.graph_edges(weighted, density=0.1)[1]) == round(0.1 * 40 * 39 / 2)
    assert len(smallworld.graph_edges(weighted, threshold=500)[1]) == int((np.triu(weighted, 1) > 500).sum())
    assert len(smallworld.graph_edges(-weighted, threshold=500, absolute=True)[1]) == int(
        (np.triu(weighted, 1) > 500).sum())


@pytest.mark.parametrize("graph, reason", [
    (nx.DiGraph([(0, 1), (1, 2), (2, 3), (3, 0)]), "directed"),
    (nx.Graph([(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3)]), "disconnected: 2 components"),
    (nx.star_graph(6), "no random reference"),
    (np.array([[0, 1, np.nan], [1, 0, 1], [np.nan, 1, 0]]), "row 0, column 2: a NaN weight"),
    (np.ones((3, 4)), "not a square matrix"),
    (np.array([[0, 1], [1, 2], [2, 0], [0, 3.0]]), "an m x 2 array of float64 is no edge list"),
])
def test_refusals_are_value_errors_with_the_programs_reasons(graph, reason):
    with pytest.raises(ValueError, match=reason):
        smallworld.ratios(graph, references=2)


def test_a_daemon_thread_inside_a_call_lets_the_interpreter_exit():
    """A call on a daemon thread when the main thread ends: the process ends
    as Python's does, not aborted by a thread the call left running."""
    script = ("import threading, time, smallworld, networkx as nx\n"
              "G = nx.connected_watts_strogatz_graph(2000, 10, 0.1, seed=1)\n"
              "threading.Thread(target=lambda: smallworld.ratios(G, references=200, jobs=1), daemon=True).start()\n"
              "time.sleep(0.3)\n")
    ended = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert ended.returncode == 0, ended.stderr
    assert "terminate" not in ended.stderr


LONG_STRETCHES = [
    # (the graph, ratios()'s keywords, the bound): references' swaps; the
    # efficiency of a dense graph; the strength-keeping deal; a sparse
    # digraph's swaps, each of whose checks searches long rows. The last
    # three are bounded generously: bench/stop_bench.py gives the figures.
    ("nx.connected_watts_strogatz_graph(3000, 10, 0.1, seed=1)", "references=1000, jobs=2", 1.5),
    ("nx.gnp_random_graph(1500, 0.3, seed=1)", "references=50, jobs=2, efficiency=True", 5.0),
    ("nx.to_numpy_array(nx.gnp_random_graph(1200, 0.12, seed=2)) * np.add.outer(np.arange(1200), "
     "np.arange(1200)) / 2400 + 0.01 * nx.to_numpy_array(nx.gnp_random_graph(1200, 0.12, seed=2))",
     "references=50, jobs=2, weighted=True, keep_strengths=True, largest_component=True", 5.0),
    ("nx.gnp_random_graph(12000, 0.0008, seed=3, directed=True)",
     "references=50, jobs=2, directed=True, largest_component=True", 5.0),
]


@pytest.mark.parametrize("graph, keywords, bound", LONG_STRETCHES, ids=["swaps", "efficiency", "strengths", "directed"])
def test_ctrl_c_stops_a_long_call_within_a_second(graph, keywords, bound):
    script = ("import smallworld, networkx as nx, numpy as np, time, sys\n"
              f"G = {graph}\n"
              "print('start', flush=True)\n"
              "try:\n"
              f"    smallworld.ratios(G, {keywords})\n"
              "except KeyboardInterrupt:\n"
              "    print('interrupted', flush=True)\n")
    # SIGINT as a terminal's Ctrl+C finds it: a test run started in the
    # background of a script has it ignored, which Python would keep.
    process = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True,
                               env=dict(os.environ), preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    assert process.stdout.readline().strip() == "start"
    time.sleep(1.0)
    sent = time.monotonic()
    process.send_signal(signal.SIGINT)
    out, _ = process.communicate(timeout=120)
    assert "interrupted" in out
    assert time.monotonic() - sent < bound
    assert process.returncode == 0


def test_two_threads_at_once_give_what_one_after_the_other_gives():
    graphs = [nx.connected_watts_strogatz_graph(60, 6, 0.1, seed=s) for s in range(2)]
    alone = [smallworld.ratios(g, references=30, jobs=1).as_dict() for g in graphs]
    together = [None, None]

    def run(k):
        together[k] = smallworld.ratios(graphs[k], references=30, jobs=1).as_dict()

    threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(same(a, b) for a, b in zip(together, alone))


def test_a_study_is_a_table_with_a_row_per_network_and_value():
    rng = np.random.default_rng(3)
    stack = []
    for s in range(3):
        w = nx.to_numpy_array(nx.connected_watts_strogatz_graph(30, 8, 0.2, seed=s)) * rng.uniform(0.5, 1, (30, 30))
        stack.append(np.triu(w, 1) + np.triu(w, 1).T)
    table = smallworld.study(np.array(stack), density="0.1:0.3:0.1", references=5, largest_component=True)
    assert len(table) == 9
    assert list(table["network"][:3]) == ["0", "0", "0"]
    assert list(table["sweep_value"][:3]) == [0.1, 0.2, 0.3]
    # 120 edges of 435 pairs: a density of 0.3 asks 131 of them.
    assert list(table["status"][:3]) == ["ok", "ok", "density not reached"]
    assert list(table["sigma_status"][:3]) == ["ok", "ok", "density not reached"]
    # pandas' conventions: numbers as floats, statuses as strings, the rule
    # the sweep's values belong to as the program's table spells it.
    assert table["nodes"].dtype == float and table["sigma"].dtype == float
    assert table["status"].map(type).eq(str).all()
    assert set(table["edge_rule"]) == {"density 0.1:0.3:0.1 column"}
    figure = smallworld.plot_sweep(table)
    assert len(figure.axes) == 3  # sigma, gamma, lambda: no omega without lattices
    # The sweep's text is read as the program reads it, refusals included.
    for text, reason in (("0.5:0.1:0.1", "a step above 0"), ("0.5,1.5", "at most 1")):
        with pytest.raises(ValueError, match=reason):
            smallworld.study(np.array(stack), density=text)


BAD_ARGUMENTS = [
    # keyword, value, exception, message
    ("references", 0, ValueError, "references must be a whole number from 1 to 1000000, not 0"),
    ("references", 10**7, ValueError, "references must be a whole number from 1 to 1000000"),
    ("swaps", -1, ValueError, "swaps must be a whole number from 1"),
    ("swaps", 2.5, TypeError, "swaps must be a whole number, not float"),
    ("lattice_references", "5", TypeError, "lattice_references must be a whole number, not str"),
    ("seed", -1, ValueError, "seed must be a whole number from 0"),
    ("jobs", 0, ValueError, "jobs must be a whole number from 1 to 1024"),
    ("largest_component", "yes", TypeError, "largest_component must be True or False, not str"),
    ("weighted", 1, TypeError, "weighted must be True or False, not int"),
    ("progress", "x", TypeError, "progress must be True or False"),
    ("clustering", "avg", ValueError, "clustering is one of 'local', 'transitivity', not 'avg'"),
    ("clustering", None, TypeError, "clustering must be a string, not NoneType"),
    ("lattice_order", "ring", ValueError, "lattice_order is one of 'random', 'file'"),
    ("lattice_rule", "nx", ValueError, "lattice_rule is one of 'bct', 'networkx'"),
    ("density_ties", "rows", ValueError, "density_ties is one of 'column', 'row', not 'rows'"),
    ("length", "log", ValueError, "length is one of 'inverse', 'neglog'"),
    ("density", "0.1:0.3:0.1", ValueError, r"a sweep: ratios\(\) takes one value; smallworld.study"),
    ("density", [0.1, 0.2], TypeError, r"density takes one number in ratios\(\)"),
    ("threshold", "x", TypeError, "threshold must be a number, not str"),
    ("threshold", True, TypeError, "threshold must be a number, not bool"),
]


@pytest.mark.parametrize("keyword, value, error, message", BAD_ARGUMENTS)
def test_every_keyword_is_checked_before_anything_is_computed(keyword, value, error, message):
    with pytest.raises(error, match=message):
        smallworld.ratios(nx.cycle_graph(8), **{"references": 2, keyword: value})


def test_lambda_is_an_attribute_python_can_spell_and_the_spellings_are_the_programs():
    G = nx.connected_watts_strogatz_graph(30, 4, 0.2, seed=1)
    r = smallworld.ratios(G, references=4, lattice_references=2, lattice_order="file")
    assert r.lambda_ == r.as_dict()["lambda"] == r.gamma / r.sigma
    # networkx's and the earlier spellings stay taken, with the same numbers.
    old = smallworld.ratios(G, references=4, lattice_references=2, lattice_order="given", clustering="average")
    assert same(old.as_dict(), r.as_dict())


def test_a_study_shows_one_progress_bar():
    graphs = [nx.cycle_graph(12), nx.connected_watts_strogatz_graph(20, 4, 0.2, seed=2)]
    script = ("import smallworld, networkx as nx\n"
              "graphs = [nx.cycle_graph(12), nx.connected_watts_strogatz_graph(20, 4, 0.2, seed=2)]\n"
              "smallworld.study(graphs, references=3, progress=True)\n")
    ended = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert ended.returncode == 0, ended.stderr
    assert "2/2" in ended.stderr and "network" in ended.stderr
    assert "reference" not in ended.stderr
    assert len(graphs) == 2


def sweep_cohort(directory):
    """Three networks as files and as arrays: one disconnected below a
    density (a point refused, the AUC NaN), one that cannot reach the
    highest density."""
    rng = np.random.default_rng(5)
    graphs = {}
    for k in range(3):
        w = nx.to_numpy_array(nx.connected_watts_strogatz_graph(24, 6 if k < 2 else 4, 0.3, seed=k))
        w *= rng.uniform(0.2, 1, (24, 24))
        w = np.triu(w, 1) + np.triu(w, 1).T
        if k == 1:
            w[:, :3] *= 0.01  # nodes 0-2 weakly tied: at a low density they fall away
            w[:3, :] *= 0.01
            w[:3, :3] = w[:3, :3] * 100 + 0.0
        graphs[f"n{k}"] = w
        np.savetxt(os.path.join(directory, f"n{k}_graph.txt"), w, fmt="%.17g")
    return graphs


def test_auc_is_the_programs_to_the_bit_with_a_missing_point_and_uneven_steps():
    with tempfile.TemporaryDirectory() as root:
        data = os.path.join(root, "data")
        os.makedirs(data)
        graphs = sweep_cohort(data)
        values = "0.08,0.12,0.2,0.35"
        subprocess.run([RATIOS, "--density", values, "--references", "4", "--efficiency", "--keep-going", "--no-files",
                        "--table", os.path.join(root, "t.tsv"), "--auc", os.path.join(root, "a.tsv"), data],
                       capture_output=True, text=True, timeout=300)
        import pandas
        # round_trip: pandas' default parser may miss a number's last bit
        program = pandas.read_csv(os.path.join(root, "a.tsv"), sep="\t", float_precision="round_trip")
        module = smallworld.auc(smallworld.study(graphs, density=values, references=4, efficiency=True))
        from_table = smallworld.auc(pandas.read_csv(os.path.join(root, "t.tsv"), sep="\t", float_precision="round_trip"))
    assert program["status"].ne("ok").any() and program["auc_sigma"].isna().any(), program
    assert program["auc_efficiency_local_ratio"].notna().any(), program
    for column in [c for c in program if c.startswith("auc_")] + ["points", "reduced_points"]:
        expected = program[column].astype(float).to_numpy()
        for got in (module[column].to_numpy(), from_table[column].to_numpy()):
            assert np.array_equal(got, expected, equal_nan=True), column
    assert list(module["values"]) == [values] * 3


def test_the_sweep_figure_leaves_out_what_is_not_ok_and_says_so():
    with tempfile.TemporaryDirectory() as root:
        graphs = sweep_cohort(root)
    table = smallworld.study(graphs, density="0.08,0.12,0.2,0.35", references=4, lattice_references=2,
                             largest_component=True)
    left_out = {m: int(((table[s] != "ok") | (table["dropped_nodes"] > 0)).sum())
                for m, s in (("sigma", "sigma_status"), ("omega", "omega_status"))}
    assert left_out["sigma"] > 0, table[["network", "sweep_value", "status", "dropped_nodes"]]
    figure = smallworld.plot_sweep(table, band="ci95")
    titles = [axis.get_title() for axis in figure.axes]
    assert titles == ["sigma", "omega", "gamma", "lambda"]
    sigma, omega = figure.axes[0], figure.axes[1]
    assert sigma.get_xlabel().startswith("density") and sigma.get_ylabel().startswith("\u03c3 = \u03b3 / \u03bb")
    legend = [t.get_text() for t in sigma.get_legend().get_texts()]
    assert f"{left_out['sigma']} rows left out (not ok or reduced)" in legend
    assert "95 % CI of the mean" in legend and "\u03c3 = 1: as random" in legend
    counts = [t.get_text() for t in sigma.texts]
    kept = table[(table["sigma_status"] == "ok") & (table["dropped_nodes"] == 0)]
    assert counts == [f"n={n}" for n in kept.groupby("sweep_value").size()]
    assert [line.get_ydata()[0] for line in omega.get_lines() if line.get_linestyle() == "--"] == [0.0]
    # Axes of the caller's own, one per measure.
    import matplotlib.pyplot as plt
    own, axes = plt.subplots(1, 2)
    assert smallworld.plot_sweep(table, measures=("sigma", "omega"), ax=axes) is own
    assert axes[1].get_title() == "omega"
    # Each panel by its own measure's status: a disconnected network has
    # efficiency where it has no path length; an unstable SWI leaves sigma.
    two = nx.disjoint_union(nx.watts_strogatz_graph(20, 4, 0.1, seed=1), nx.watts_strogatz_graph(20, 4, 0.1, seed=2))
    rows = smallworld.study({"two": two, "one": nx.watts_strogatz_graph(40, 4, 0.1, seed=3)},
                            threshold=[0.5, 0.6], references=3, efficiency=True)
    assert set(rows["status"]) != {"ok"} and set(rows["efficiency_status"]) == {"ok"}
    figure = smallworld.plot_sweep(rows, measures=("sigma", "efficiency_global"))
    efficiency = [t.get_text() for t in figure.axes[1].get_legend().get_texts()]
    assert "0 rows left out (not ok or reduced)" in efficiency
    assert [t.get_text() for t in figure.axes[1].texts] == ["n=2", "n=2"]


def program_table(graphs, *options):
    """The program's table rows by network, of matrices saved as text."""
    with tempfile.TemporaryDirectory() as root:
        data = os.path.join(root, "data")
        os.makedirs(data)
        for name, matrix in graphs.items():
            np.savetxt(os.path.join(data, f"{name}_graph.txt"), matrix, fmt="%.17g")
        table = os.path.join(root, "t.tsv")
        run = subprocess.run([RATIOS, "--keep-going", "--no-files", "--table", table, *options, data],
                             capture_output=True, text=True, timeout=300)
        assert run.returncode in (0, 2), run.stderr
        return read_table(table)


def test_the_module_is_the_program_keyword_by_keyword():
    """sigma() and omega() are the program's numbers under networkx's
    conventions, exactly; each lattice order, the swap cap's status, the
    largest component's dropped nodes and |w| of a networkx graph likewise."""
    G = nx.connected_watts_strogatz_graph(40, 6, 0.2, seed=4)
    A = nx.to_numpy_array(G, nodelist=range(40))
    row = program_table({"g": A}, "--clustering", "transitivity", "--references", "5", "--swaps", "7",
                        "--seed", "3")["g"]
    assert smallworld.sigma(G, niter=7, nrand=5, seed=3) == float(row["sigma"])
    row = program_table({"g": A}, "--references", "4", "--swaps", "4", "--lattice-references", "4",
                        "--lattice-swaps", "2", "--lattice-order", "file", "--seed", "3")["g"]
    assert smallworld.omega(G, niter=2, nrand=4, seed=3) == float(row["omega"])
    for order in ("random", "file"):
        for rule in ("bct", "networkx"):
            row = program_table({"g": A}, "--references", "2", "--lattice-references", "3", "--lattice-order", order,
                                "--lattice-rule", rule)["g"]
            r = smallworld.ratios(G, references=2, lattice_references=3, lattice_order=order, lattice_rule=rule)
            assert (r.clustering_latt_mean, r.path_length_latt_mean, r.lattice_order, r.lattice_rule) == (
                float(row["clustering_latt_mean"]), float(row["path_length_latt_mean"]), row["lattice_order"],
                row["lattice_rule"]), (order, rule)
    # A graph so dense that its references meet the swap cap.
    dense = np.ones((12, 12)) - np.eye(12)
    dense[0, 1] = dense[1, 0] = dense[2, 3] = dense[3, 2] = 0
    two_parts = np.zeros((14, 14))
    two_parts[:10, :10] = nx.to_numpy_array(nx.cycle_graph(10)) + nx.to_numpy_array(nx.circulant_graph(10, [2]))
    two_parts[10:, 10:] = nx.to_numpy_array(nx.cycle_graph(4))
    rows = program_table({"dense": dense, "parts": two_parts}, "--references", "2", "--swaps", "1",
                         "--largest-component")
    for name, matrix in (("dense", dense), ("parts", two_parts)):
        r = smallworld.ratios(matrix, references=2, swaps=1, largest_component=True)
        assert (r.status, r.dropped_nodes, r.sigma) == (
            rows[name]["status"], int(rows[name]["dropped_nodes"]), float(rows[name]["sigma"])), name
    assert rows["dense"]["status"] == "swap cap reached" and rows["parts"]["dropped_nodes"] == "4"
    # Negative weights: |w| with absolute=True, from a networkx graph as from its matrix.
    signed = A * np.where(np.add.outer(range(40), range(40)) % 3 == 0, -0.9, 0.8)
    H = nx.from_numpy_array(signed)
    row = program_table({"s": signed}, "--threshold", "0.7", "--absolute", "--references", "3")["s"]
    for graph in (H, signed):
        r = smallworld.ratios(graph, threshold=0.7, absolute=True, references=3)
        assert (r.edges, r.sigma) == (int(row["edges"]), float(row["sigma"])) and r.edges == 120


def test_the_private_binding_checks_its_own_input():
    """A self-loop or a node beyond the count reaches the engine only
    through the binding, which refuses it whatever the caller checked."""
    settings = dict(references=2, swaps=2, jobs=1)
    ring = np.array([(i, (i + 1) % 8) for i in range(8)], dtype=np.uint32)
    for edges, message in ((np.vstack([ring, [[3, 3]]]), r"edge \(3, 3\) is a self-loop"),
                           (np.vstack([ring, [[2, 9]]]), r"edge \(2, 9\) names a node beyond the 8 nodes \(0 to 7\)")):
        with pytest.raises(ValueError, match=message):
            smallworld._smallworld.compute(8, None, edges, None, settings, False, lambda done, total: None)


def test_stack_names_and_a_list_sweeps_order_and_repeats_are_the_programs():
    stack = np.array([nx.to_numpy_array(nx.connected_watts_strogatz_graph(20, 6, 0.3, seed=s)) for s in range(11)])
    table = smallworld.study(stack, references=2)
    assert list(table["network"]) == [f"{k:02d}" for k in range(11)]  # the program's cohort_00 ... cohort_10
    with tempfile.TemporaryDirectory() as root:
        np.save(os.path.join(root, "cohort_graph.npy"), stack)
        subprocess.run([RATIOS, "--suffix", "_graph.npy", "--references", "2", "--no-files", "--table",
                        os.path.join(root, "t.tsv"), root], check=True, capture_output=True, timeout=300)
        names = list(read_table(os.path.join(root, "t.tsv")))
    assert names == ["cohort_" + n for n in table["network"]]
    swept = smallworld.study(stack[:1], density=[0.5, 0.3, 0.5], references=2)
    assert list(swept["sweep_value"]) == [0.3, 0.5]  # ascending, each once, as "0.5,0.3,0.5" is read
    assert list(smallworld._smallworld.sweep_values("0.5,0.3,0.5", True)) == [0.3, 0.5]


def test_the_readmes_notebook_study_runs_as_shown():
    """The README's Python session, run by doctest from the clone's folder."""
    import doctest
    here = os.getcwd()
    os.chdir(ROOT)
    try:
        failed, tried = doctest.testfile(os.path.join(ROOT, "README.md"), module_relative=False,
                                         optionflags=doctest.NORMALIZE_WHITESPACE)
    finally:
        os.chdir(here)
    assert tried >= 5 and failed == 0


def test_references_are_the_ones_measured_and_the_programs():
    """references() gives the nulls ratios() measured (networkx measures
    them to the same means), keeping every degree, connected, and the
    program's --write-references writes the same edges: as a .npy stack (a
    largest component's dropped node kept, edgeless), weighted, and as an
    edge list under the file's node labels."""
    G = nx.Graph()
    G.add_node(0)  # isolated, first: the others keep their places in the network's numbers
    G.add_edges_from((u + 1, v + 1) for u, v in nx.connected_watts_strogatz_graph(24, 4, 0.3, seed=5).edges())
    settings = dict(references=4, lattice_references=2, seed=3, largest_component=True)
    made = smallworld.references(G, **settings)
    assert made.random.shape == (4, 25, 25) and made.lattice.shape == (2, 25, 25)
    assert same(made.ratios.as_dict(), smallworld.ratios(G, **settings).as_dict())
    degrees = nx.to_numpy_array(G).sum(axis=1)
    for matrix in (*made.random, *made.lattice):
        assert (matrix == matrix.T).all() and (matrix.sum(axis=1) == degrees).all()
        assert nx.is_connected(nx.from_numpy_array(matrix[1:, 1:]))
    core = G.subgraph(range(1, 25))
    for kind, oracle in (("clustering", nx.average_clustering), ("path_length", nx.average_shortest_path_length)):
        measured = [oracle(nx.from_numpy_array(m[1:, 1:])) for m in made.random]
        assert math.isclose(np.mean(measured), getattr(made.ratios, kind + "_rand_mean"), rel_tol=1e-12), kind
        measured = [oracle(nx.from_numpy_array(m[1:, 1:])) for m in made.lattice]
        assert math.isclose(np.mean(measured), made.ratios.clustering_latt_mean if kind == "clustering"
                            else made.ratios.path_length_latt_mean, rel_tol=1e-12), kind
    assert made.ratios.clustering == pytest.approx(nx.average_clustering(core))

    rng = np.random.default_rng(1)
    weights = nx.to_numpy_array(G) * rng.uniform(0.1, 1.0, (25, 25))
    weights = np.triu(weights, 1) + np.triu(weights, 1).T
    weighted = smallworld.references(weights, weighted=True, **settings)
    for matrix in weighted.random:
        assert sorted(matrix[np.triu_indices(25, 1)]) == sorted(weights[np.triu_indices(25, 1)])

    labelled = nx.relabel_nodes(G, {u: f"r{u}" for u in G})
    graphs = smallworld.references(labelled, as_graphs=True, **settings)
    for a, b in zip(graphs.random + graphs.lattice, [*made.random, *made.lattice]):
        assert list(a.nodes) == list(labelled.nodes)
        names = list(labelled.nodes)
        assert set(map(frozenset, a.edges)) == {frozenset((names[u], names[v])) for u, v in zip(*np.nonzero(b))}
    with pytest.raises(TypeError, match="references\\(\\) got an unexpected keyword argument 'referencs'"):
        smallworld.references(G, referencs=2)

    options = ["--references", "4", "--lattice-references", "2", "--seed", "3", "--largest-component"]
    with tempfile.TemporaryDirectory() as data:
        np.save(os.path.join(data, "g_graph.npy"), nx.to_numpy_array(G))
        np.save(os.path.join(data, "w_graph.npy"), weights)
        subprocess.run([RATIOS, "--suffix", "_graph.npy", "--write-references", "npy", *options, data], check=True,
                       capture_output=True)
        stack = np.load(os.path.join(data, "g_references.npy"))
        assert stack.dtype == np.uint8 and (stack == np.concatenate([made.random, made.lattice])).all()
        subprocess.run([RATIOS, "--suffix", "_graph.npy", "--weighted", "--write-references", "npy", *options,
                        data], check=True, capture_output=True)
        stack = np.load(os.path.join(data, "w_references.npy"))
        assert stack.dtype == np.float64
        assert (stack == np.concatenate([weighted.random, weighted.lattice])).all()
        with open(os.path.join(data, "l_graph.txt"), "w") as f:
            f.write("r0 r0\n" + "".join(f"r{u} r{v}\n" for u, v in G.edges()))
        subprocess.run([RATIOS, "--format", "edges", "--write-references", "edges", *options, data],
                       check=True, capture_output=True)
        with open(os.path.join(data, "l_references.txt")) as f:
            lines = f.read().splitlines()
    assert lines[0] == "kind\treference\tsource\ttarget"
    listed = {}
    for line in lines[1:]:
        kind, k, u, v = line.split("\t")
        listed.setdefault((kind, int(k)), nx.Graph()).add_edge(u, v)
    # The program numbers an edge list's nodes as they first come.
    read = nx.Graph()
    read.add_nodes_from(dict.fromkeys(["r0"] + [f"r{w}" for edge in G.edges() for w in edge]))
    read.add_edges_from(labelled.edges())
    graphs = smallworld.references(read, as_graphs=True, **settings)
    ours = [(("random", k), g) for k, g in enumerate(graphs.random)] + \
           [(("lattice", k), g) for k, g in enumerate(graphs.lattice)]
    assert list(listed) == [key for key, _ in ours]
    for key, g in ours:
        assert sorted(map(sorted, listed[key].edges())) == sorted(map(sorted, g.edges())), key


def strongly_connected_digraph(n, p, seed):
    """A directed G(n, p) cut to its largest strongly connected component
    (synthetic: no directed network ships with Debian's Python packages)."""
    G = nx.gnp_random_graph(n, p, seed=seed, directed=True)
    return nx.DiGraph(G.subgraph(max(nx.strongly_connected_components(G), key=len)))


def test_directed_graphs_against_networkx_and_igraph():
    """Directed C (Fagiolo) and L are networkx's; references keep every
    in- and out-degree and strong connectivity, and their mean C is that of
    igraph's degree-keeping rewiring within sampling error (almost every
    such graph of this density is strongly connected); a matrix's rows are
    sources, transpose=True its columns; the program's row is the module's."""
    for G in (strongly_connected_digraph(40, 0.12, 2), strongly_connected_digraph(90, 0.05, 5),
              nx.DiGraph(nx.cycle_graph(12, create_using=nx.DiGraph)).copy()):
        if G.number_of_nodes() == 12:
            G.add_edges_from([(0, 5), (5, 0), (3, 9), (7, 2)])
        r = smallworld.ratios(G, directed=True, references=2, swaps=1)
        assert math.isclose(r.clustering, nx.average_clustering(G), rel_tol=1e-12)
        assert math.isclose(r.path_length, nx.average_shortest_path_length(G), rel_tol=1e-12)
        assert r.directed == "yes" and math.isclose(r.density, nx.density(G), rel_tol=1e-15)

    # A clustered one, whose references must lose its clustering: a small
    # world's edges as arcs, half of them both ways.
    rng = np.random.default_rng(3)
    G = nx.DiGraph()
    for u, v in nx.watts_strogatz_graph(40, 6, 0.1, seed=3).edges():
        G.add_edges_from([(u, v), (v, u)] if rng.random() < 0.5 else [(u, v)])
    G = nx.DiGraph(G.subgraph(max(nx.strongly_connected_components(G), key=len)))
    made = smallworld.references(G, directed=True, references=100, lattice_references=4, seed=9)
    A = nx.to_numpy_array(G)
    for matrix in (*made.random, *made.lattice):
        assert (matrix.sum(axis=1) == A.sum(axis=1)).all() and (matrix.sum(axis=0) == A.sum(axis=0)).all()
        assert nx.is_strongly_connected(nx.from_numpy_array(matrix, create_using=nx.DiGraph))
    assert made.ratios.clustering_latt_mean > made.ratios.clustering_rand_mean
    with tempfile.TemporaryDirectory() as data:  # the program's stack of the same references, arcs row to column
        np.save(os.path.join(data, "g_graph.npy"), A)
        subprocess.run([RATIOS, "--directed", "--suffix", "_graph.npy", "--references", "100", "--lattice-references",
                        "4", "--seed", "9", "--write-references", "npy", data], check=True, capture_output=True)
        assert (np.load(os.path.join(data, "g_references.npy")) == np.concatenate([made.random, made.lattice])).all()
    import igraph
    theirs = []
    for k in range(100):
        R = igraph.Graph.Adjacency((A > 0).tolist(), mode="directed")
        igraph.set_random_number_generator(__import__("random").Random(k))
        R.rewire(n=10 * G.number_of_edges() * 4)
        theirs.append(nx.average_clustering(nx.DiGraph(R.get_edgelist())))
    ours = [nx.average_clustering(nx.from_numpy_array(m, create_using=nx.DiGraph)) for m in made.random]
    se = math.sqrt(np.var(ours, ddof=1) / len(ours) + np.var(theirs, ddof=1) / len(theirs))
    assert abs(np.mean(ours) - np.mean(theirs)) < 4 * se, (np.mean(ours), np.mean(theirs), se)

    settings = dict(directed=True, references=6, lattice_references=2, seed=4)
    assert same(smallworld.ratios(A.T, **settings).as_dict(),
                smallworld.ratios(A, transpose=True, **settings).as_dict())
    assert same(smallworld.ratios(A, **settings).as_dict(), smallworld.ratios(G, **settings).as_dict())
    with tempfile.TemporaryDirectory() as data:
        np.savetxt(os.path.join(data, "d_matrix.txt"), A, fmt="%g")
        with open(os.path.join(data, "e_arcs.txt"), "w") as f:
            f.write("".join(f"{u} {v}\n" for u, v in G.edges()))
        table = os.path.join(data, "t.tsv")
        subprocess.run([RATIOS, "--directed", "--suffix", "_matrix.txt", "--references", "6", "--lattice-references",
                        "2", "--seed", "4", "--table", table, data], check=True, capture_output=True)
        row = read_table(table)["d"]
        subprocess.run([RATIOS, "--directed", "--format", "edges", "--suffix", "_arcs.txt", "--references", "6",
                        "--lattice-references", "2", "--seed", "4", "--table", table, data], check=True,
                       capture_output=True)
        edges_row = read_table(table)["e"]
    ours = smallworld.ratios(A, **settings).as_dict()
    for column in ("clustering", "path_length", "gamma", "lambda", "sigma", "omega", "swi", "density"):
        assert float(row[column]) == ours[column], column
    assert row["directed"] == "yes" and row["status"] == "ok"
    listed = nx.DiGraph()
    listed.add_edges_from(G.edges())  # nodes in the order they first come, as the program numbers them
    assert float(edges_row["sigma"]) == smallworld.ratios(listed, **settings).sigma

    for keyword, spelled in (("efficiency", "efficiency=True"), ("swp", "swp=True"),
                             ("keep_strengths", "keep_strengths=True")):
        with pytest.raises(ValueError, match=f"{spelled} is for undirected graphs"):
            smallworld.ratios(G, directed=True, weighted=keyword == "keep_strengths", **{keyword: True})

    # Weighted: Fagiolo's weighted clustering and directed path lengths of
    # 1 / w or -log w, networkx's; the references carry each arc's weight.
    rng = np.random.default_rng(4)
    for u, v in G.edges:
        G[u][v]["weight"] = float(rng.uniform(0.1, 1.0))
    for length, of in (("inverse", lambda w: 1 / w), ("neglog", lambda w: -math.log(w))):
        r = smallworld.ratios(G, directed=True, weighted=True, length=length, references=2, swaps=1)
        assert math.isclose(r.clustering, nx.average_clustering(G, weight="weight"), rel_tol=1e-12)
        assert math.isclose(r.path_length, nx.average_shortest_path_length(
            G, weight=lambda u, v, d: of(d["weight"])), rel_tol=1e-12), length
    weighted = smallworld.references(G, directed=True, weighted=True, references=3, seed=2)
    W = nx.to_numpy_array(G)
    # Read from its columns, each weight still goes with its arc.
    assert same(smallworld.ratios(W.T, directed=True, weighted=True, transpose=True, references=3).as_dict(),
                smallworld.ratios(W, directed=True, weighted=True, references=3).as_dict())
    for matrix in weighted.random:
        assert sorted(matrix[matrix > 0]) == sorted(W[W > 0])
        assert ((matrix > 0).sum(axis=1) == (W > 0).sum(axis=1)).all()
    # transpose is a matrix's: a graph's or an edge array's arcs are never turned round.
    for given in (G, np.array(list(G.edges()))):
        with pytest.raises(ValueError, match="transpose=True is for matrices"):
            smallworld.ratios(given, directed=True, transpose=True)
    with pytest.raises(ValueError, match="directed=True analyses its arcs"):
        smallworld.ratios(G)
    with pytest.raises(ValueError, match="not strongly connected: 2 strongly connected components"):
        smallworld.ratios(nx.DiGraph([(0, 1), (1, 2), (2, 0), (2, 3), (3, 4), (4, 5), (5, 3)]), directed=True)


def test_strength_keeping_references():
    """keep_strengths=True deals the network's own weights over the same
    swapped edges as the carried references (the same stream), so that
    strengths stay nearer the network's: within the documented 10 % on the
    bundled connectomes, where carried weights are 10-12 % off at this
    density (13-16 % at the densest); the
    strength_deviation column is that mean, as numpy computes it."""
    W = np.loadtxt(os.path.join(ROOT, "examples", "graphs", "sub-02_graph.txt"))
    settings = dict(density=0.1, weighted=True, references=20, seed=5)
    carried = smallworld.references(W, **settings)
    kept = smallworld.references(W, keep_strengths=True, **settings)
    network = np.zeros(W.shape)
    nodes, edges, weights, _ = smallworld.graph_edges(W, density=0.1, weighted=True)
    network[edges[:, 0], edges[:, 1]] = weights
    network += network.T
    upper = np.triu_indices(len(W), 1)
    strengths = network.sum(axis=1)

    def deviation(matrices):
        return np.mean([np.mean(np.abs(m.sum(axis=1) - strengths) / strengths) for m in matrices])

    for a, b in zip(carried.random, kept.random):
        assert ((a > 0) == (b > 0)).all()  # the same edges
        assert sorted(b[upper][b[upper] > 0]) == sorted(weights)  # the network's weights, dealt anew
    assert math.isclose(kept.ratios.strength_deviation, deviation(kept.random), rel_tol=1e-9)
    assert kept.ratios.strength_deviation < 0.10 < 0.11 < deviation(carried.random)
    assert kept.ratios.status == "ok"
    assert math.isnan(carried.ratios.strength_deviation) and carried.ratios.keep_strengths == "no"
    with pytest.raises(ValueError, match=r"keep_strengths=True is for weighted analyses \(weighted=True\)"):
        smallworld.ratios(W, density=0.1, keep_strengths=True)


def test_the_keywords_are_the_settings_tables():
    """ratios()'s keywords and their defaults are the engine's settings
    table, every one of them explained in its docstring."""
    import inspect
    parameters = inspect.signature(smallworld.ratios).parameters
    table = {row[0]: row[2] for row in smallworld.SETTINGS}
    assert [name for name in parameters if name not in ("graph", "progress")] == list(table)
    assert {name: p.default for name, p in parameters.items() if name in table} == table
    for name in table:
        assert name in smallworld.ratios.__doc__, name


@pytest.mark.parametrize("settings, error, message", [
    ({"references": 0}, ValueError, "references must be a whole number from 1 to 1000000, not 0"),
    ({"clustering": "avg"}, ValueError, "clustering is one of 'local', 'transitivity', not 'avg'"),
    ({"lattice_rule": "nx"}, ValueError, "lattice_rule is one of 'bct', 'networkx', not 'nx'"),
    ({"density": [0.1, 1.5]}, ValueError, "density must be a number above 0 and at most 1, not 1.5"),
    ({"refrences": 10}, TypeError, r"study\(\) got an unexpected keyword argument 'refrences'"),
])
def test_study_raises_for_a_bad_setting_before_any_work(settings, error, message):
    with pytest.raises(error, match=message):
        smallworld.study({"a": nx.cycle_graph(8), "b": nx.cycle_graph(9)}, **settings)


def test_sigma_and_omega_suggest_no_keyword_they_do_not_take():
    two = nx.disjoint_union(nx.cycle_graph(8), nx.cycle_graph(8))
    for measure in (smallworld.sigma, smallworld.omega):
        with pytest.raises(ValueError) as refused:
            measure(two, seed=1)
        assert str(refused.value) == "disconnected: 2 components", measure.__name__


def test_an_swi_whose_denominator_is_within_its_standard_error_is_unstable():
    """A dense graph that lattices barely order: L_rand - L_latt is within
    the references' standard error of zero, so SWI is noise (here -0.89)."""
    dense = smallworld.ratios(nx.gnp_random_graph(12, 0.65, seed=2), references=20, lattice_references=5, seed=1)
    assert not 0 <= dense.swi <= 1
    assert (dense.swi_status, dense.status, dense.sigma_status) == ("unstable", "swi unstable", "ok")
    ring = smallworld.ratios(nx.watts_strogatz_graph(60, 6, 0.1, seed=1), references=20, lattice_references=5, seed=1)
    assert (ring.swi_status, ring.status) == ("ok", "ok") and 0 < ring.swi < 1


def test_references_as_arrays_beyond_a_gib_are_refused_before_any_work():
    big = nx.cycle_graph(4000)
    with pytest.raises(MemoryError, match=r"10 references of 4000 nodes as arrays would take 1.2 GiB"):
        smallworld.references(big, references=10, swaps=1)
    graphs = smallworld.references(nx.cycle_graph(40), references=2, swaps=1, as_graphs=True)
    assert len(graphs.random) == 2


def test_a_sparse_matrix_is_read_as_its_edges_with_the_matrix_rules():
    """A scipy sparse matrix gives its dense matrix's numbers under every
    edge rule, without being made dense (a million cells here would be 8 MB
    dense; a cohort's sparse connectomes many GB)."""
    scipy_sparse = pytest.importorskip("scipy.sparse")
    rng = np.random.default_rng(3)
    dense = np.triu(rng.uniform(0.1, 1.0, (40, 40)) * (rng.uniform(size=(40, 40)) < 0.3), 1)
    dense = dense + dense.T
    for settings in ({}, {"density": 0.1, "largest_component": True}, {"threshold": 0.5, "largest_component": True},
                     {"weighted": True}, {"density": 0.2, "spanning_tree": True}):
        expected = smallworld.ratios(dense, references=3, **settings).as_dict()
        got = smallworld.ratios(scipy_sparse.csr_matrix(dense), references=3, **settings).as_dict()
        assert (got["edges"], got["sigma"]) == (expected["edges"], expected["sigma"]), settings
    arcs = dense * (rng.uniform(size=dense.shape) < 0.7)
    for transpose in (False, True):
        expected = smallworld.ratios(arcs, references=3, directed=True, transpose=transpose, largest_component=True)
        got = smallworld.ratios(scipy_sparse.coo_matrix(arcs), references=3, directed=True, transpose=transpose,
                                largest_component=True)
        assert (got.edges, got.sigma) == (expected.edges, expected.sigma)
    lopsided = dense.copy()
    i, j = (int(k) for k in np.argwhere(np.triu(dense) > 0)[0])
    lopsided[i, j] += 0.25
    with pytest.raises(ValueError, match=f"not symmetric: row {i}, column {j} weighs"):
        smallworld.ratios(scipy_sparse.csr_matrix(lopsided), weighted=True)


def test_a_computed_density_is_the_decimal_it_stands_for():
    """np.arange(0.01, 0.11, 0.01) holds 0.06999999999999999, which is the
    density 0.07: round(0.07 x 4950) = 347 edges, as the program reads
    "0.07", and 0.07 in sweep_value (346 edges before)."""
    rng = np.random.default_rng(5)
    weights = np.triu(rng.uniform(size=(100, 100)), 1)
    weights = weights + weights.T
    computed = np.arange(0.01, 0.11, 0.01)[6]
    assert computed != 0.07
    typed = smallworld.ratios(weights, density=0.07, references=2, largest_component=True)
    assert smallworld.ratios(weights, density=computed, references=2, largest_component=True).edges == typed.edges == 347
    table = smallworld.study([weights], density=[computed], references=2, largest_component=True)
    assert list(table["sweep_value"]) == [0.07] and list(table["edges"]) == [347]
