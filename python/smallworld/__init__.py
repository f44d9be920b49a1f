"""smallworld: small-world measures of networks at the speed of a C++ engine.

The numbers are those of the command-line program smallworld-ratios for the
same graph, seed and settings, bit for bit: each network's clustering C and
path length L against degree-preserving connected random references (and,
when asked, lattice references), and the ratios gamma = C / mean C_rand,
lambda = L / mean L_rand, sigma = gamma / lambda, omega and SWI.

    import smallworld
    smallworld.sigma(G)                  # as networkx.sigma(G), much faster
    smallworld.omega(G)                  # as networkx.omega(G)
    r = smallworld.ratios(G, references=100, lattice_references=10)
    r.sigma, r.omega, r.as_dict()
    table = smallworld.study({"sub-01": A1, "sub-02": A2}, density="0.05:0.5:0.05")
    smallworld.plot_sweep(table)

Graphs: a networkx Graph, a numpy 2-D array of weights (edges by the
program's rules: every non-zero weight, density=, threshold=, absolute=), a
scipy sparse matrix, an igraph Graph, or an m x 2 array of edges. Directed
graphs are refused with ValueError; self-loops are left out and a repeated
edge (a multigraph's) counts once with its first weight, as the program
reads an edge list.
"""
import os as _os
import random as _random
import threading as _threading

import numpy as _np

from . import _smallworld

__all__ = ["Ratios", "ratios", "sigma", "omega", "study", "plot_sweep", "graph_edges"]


def _check_whole(name, value):
    """A whole-number setting within the engine's range for it, the range
    the program's option takes too."""
    low, high = _smallworld.RANGES[name]
    if isinstance(value, bool) or not isinstance(value, (int, _np.integer)):
        raise TypeError(f"{name} must be a whole number, not {type(value).__name__}")
    if not low <= value <= high:
        raise ValueError(f"{name} must be a whole number from {low} to {high}, not {value}")


def _fresh_seed():
    return int.from_bytes(_os.urandom(8), "little") >> 1


def _sweep_values(given, density):
    """A sweep's values as the program reads them: a list "a,b,c", a range
    "start:stop:step" (through the program's own reading), or a sequence of
    numbers."""
    if isinstance(given, (list, tuple, _np.ndarray)):
        return sorted(set(float(v) for v in given))
    text = str(given)
    if "," in text or ":" in text:
        return _smallworld.sweep_values(text, density)
    return [float(text)]


def _edge_list(nodes, listed, kind, value, absolute, density_ties, weighted):
    """A graph given by its edges (u, v, weight), read as the program reads
    an edge list: a self-loop left out, a repeated edge (a multigraph's)
    counted once with its first weight; as a matrix of those weights where
    a density or threshold decides the edges."""
    listed = [(u, v, w) for u, v, w in listed if u != v]
    if kind != "nonzero":
        matrix = _np.zeros((nodes, nodes))
        seen = set()
        for u, v, w in listed:
            pair = (min(u, v), max(u, v))
            if pair not in seen:
                seen.add(pair)
                matrix[u, v] = matrix[v, u] = w
        return _smallworld.matrix_edges(matrix, kind, value, absolute, density_ties, weighted)
    edges = _np.array([(u, v) for u, v, _ in listed], dtype=_np.uint32).reshape(-1, 2)
    weights = _np.array([w for _, _, w in listed], dtype=float)
    return nodes, edges, _np.abs(weights) if absolute else weights, 0


def graph_edges(graph, *, density=None, threshold=None, absolute=False, density_ties="column", weighted=False):
    """(nodes, m x 2 edge array, the edges' weights, density ties) of a graph
    as users hold it.

    Nodes are numbered as the graph gives them: a networkx graph's node
    order, an igraph graph's vertex ids, a matrix's rows. A weight matrix
    (numpy or scipy) becomes edges by the program's rules, cell by cell in
    row order as the program reads a matrix file: any non-zero weight, the
    weights above threshold, or the strongest density * n(n-1)/2 (ties in the
    Brain Connectivity Toolbox's column order, or "row"). A networkx or
    igraph graph's weights are its "weight" attribute (1 where it has none),
    an edge array's all 1. Wherever weights decide the edges (density,
    threshold) or are measured (weighted=True), a matrix's two triangles must
    weigh each edge alike, within a few units in the last place (the upper
    triangle's weight is used), as the program asks.
    """
    if density is not None and threshold is not None:
        raise ValueError("density and threshold both say which weights are edges: give one")
    kind = "density" if density is not None else "threshold" if threshold is not None else "nonzero"
    value = float(density if density is not None else threshold if threshold is not None else 0.0)
    module = type(graph).__module__.split(".")[0]
    if module == "networkx":
        if graph.is_directed():
            raise ValueError("a directed graph: the measures are for undirected networks")
        index = {node: k for k, node in enumerate(graph.nodes)}
        listed = [(index[u], index[v], w) for u, v, w in graph.edges(data="weight", default=1.0)]
        return _edge_list(len(index), listed, kind, value, absolute, density_ties, weighted)
    if module == "igraph":
        if graph.is_directed():
            raise ValueError("a directed graph: the measures are for undirected networks")
        weights = graph.es["weight"] if "weight" in graph.es.attributes() else [1.0] * graph.ecount()
        listed = [(u, v, w) for (u, v), w in zip(graph.get_edgelist(), weights)]
        return _edge_list(graph.vcount(), listed, kind, value, absolute, density_ties, weighted)
    if module == "scipy":
        graph = graph.toarray()
    array = _np.asarray(graph)
    if array.ndim == 2 and array.shape[1] == 2 and array.shape[0] != 2 and _np.issubdtype(array.dtype, _np.integer):
        if kind != "nonzero":
            raise ValueError("an edge array has no weights for density or threshold")
        if (array < 0).any():
            raise ValueError("an edge array's nodes are numbered from 0")
        nodes = int(array.max()) + 1 if len(array) else 0
        kept = array[array[:, 0] != array[:, 1]]
        return nodes, kept.astype(_np.uint32), _np.ones(len(kept)), 0
    if array.ndim == 2 and array.shape[1] == 2 and array.shape[0] != 2:
        raise ValueError(f"an m x 2 array of {array.dtype} is no edge list: an edge list's nodes are whole numbers "
                         f"(edges.astype(int)), and a weight matrix is square")
    if array.ndim != 2 or array.shape[0] != array.shape[1]:
        raise ValueError(f"not a square matrix: {array.shape}")
    return _smallworld.matrix_edges(array.astype(float), kind, value, absolute, density_ties, weighted)


class Ratios:
    """One network's numbers, as attributes and as_dict(): the command
    line's table columns (nodes, edges, density, clustering, path_length,
    the references' means, SDs and standard errors, gamma, lambda, sigma,
    omega, swi, swp, delta_c, delta_l, swaps made, accepted share, status)."""

    def __init__(self, values):
        self._values = dict(values)
        self.__dict__.update(self._values)

    def as_dict(self):
        return dict(self._values)

    def __repr__(self):
        return (f"Ratios(sigma={self._values['sigma']!r}, gamma={self._values['gamma']!r}, "
                f"lambda={self._values['lambda']!r}, omega={self._values['omega']!r}, "
                f"status={self._values['status']!r})")


def _progress_bar(total, enabled):
    if not enabled:
        return None, None
    try:
        from tqdm.auto import tqdm
    except ImportError:
        return None, None
    bar = tqdm(total=total, unit="reference")

    def update(done, _total):
        bar.update(done - bar.n)

    return bar, update


def ratios(graph, *, references=100, swaps=10, seed=1, clustering="average", lattice_references=0,
           lattice_swaps=5, lattice_order="random", largest_component=False, density=None, threshold=None,
           absolute=False, density_ties="column", weighted=False, length="inverse", swp=False, jobs=None,
           progress=False):
    """One network's small-world ratios, as smallworld-ratios computes them.

    references random references, each made by swaps x m double-edge swaps
    made (not tried; at most 1000 trials a swap), kept connected; C the mean
    local clustering ("average") or the transitivity; lattice_references
    lattices made by swaps that bring edges nearer the diagonal of a ring
    ("random": a ring drawn for each lattice; "given": the graph's node
    order). seed=None draws a fresh seed; an int gives the same numbers as
    the program with --seed. jobs threads (None: every core). progress=True
    shows a bar (tqdm) for long calls. Ctrl+C stops the call within about a
    second with KeyboardInterrupt. A network the program refuses raises
    ValueError with the program's reason. weighted=True measures Onnela's
    weighted clustering and the shortest paths of edge lengths 1/w
    (length="inverse") or -log w ("neglog"), the references' swaps carrying
    each edge's weight, as the program's --weighted. swp=True adds the
    small-world propensity (swp, delta_c, delta_l; NaN without), as the
    program's --swp.
    """
    for name, value in (("references", references), ("swaps", swaps), ("lattice_references", lattice_references),
                        ("lattice_swaps", lattice_swaps)):
        _check_whole(name, value)
    if seed is not None:
        _check_whole("seed", seed)
    if jobs is not None:
        _check_whole("jobs", jobs)
    if density_ties not in _smallworld.DENSITY_TIES:
        raise ValueError(f"density_ties is one of {', '.join(map(repr, _smallworld.DENSITY_TIES))}, "
                         f"not {density_ties!r}")
    if weighted and clustering == "transitivity":
        raise ValueError("clustering='transitivity' is for binary graphs; weighted=True measures Onnela's clustering")
    nodes, edges, weights, ties = graph_edges(graph, density=density, threshold=threshold, absolute=absolute,
                                              density_ties=density_ties, weighted=weighted)
    if seed is None:
        seed = _fresh_seed()
    total = references + lattice_references
    bar, update = _progress_bar(total, progress)
    try:
        rule = "density" if density is not None else "threshold" if threshold is not None else "nonzero"
        reached = rule != "density" or len(edges) >= _smallworld.density_edges(nodes, float(density))
        values = _smallworld.compute(nodes, edges, weights if weighted else None, dict(
            length=length, references=references, swaps=swaps, seed=seed, clustering=clustering,
            lattice_references=lattice_references, lattice_swaps=lattice_swaps, lattice_order=lattice_order,
            largest_component=largest_component, swp=swp, jobs=jobs or 0, edge_rule=rule, density_reached=reached),
            update)
    finally:
        if bar is not None:
            bar.close()
    values["density_ties"] = ties
    if values["swp_disconnected"]:
        import warnings
        warnings.warn("the propensity's random network or lattice is disconnected: delta_l is 1, as the paper takes "
                      "an infinite path length", stacklevel=2)
    return Ratios(values)


def sigma(G, niter=100, nrand=10, seed=None):
    """The small-world coefficient sigma = (C / C_r) / (L / L_r), with the
    signature and conventions of networkx.sigma: C the transitivity, L the
    average shortest path length, C_r and L_r the means over nrand random
    references made with niter swaps an edge. seed=None draws a fresh seed,
    an int is reproducible.

    The numbers differ from networkx's as two draws of random references
    differ (other random streams), and niter counts swaps made where
    networkx counts iterations that each retry until a swap succeeds (the
    same thing but for the retry limit); tests/test_module.py shows the two
    agree within their standard errors."""
    return ratios(G, references=nrand, swaps=niter, seed=seed, clustering="transitivity").sigma


def omega(G, niter=5, nrand=10, seed=None):
    """The small-world coefficient omega = L_r / L - C / C_l, with the
    signature and conventions of networkx.omega: C the average clustering,
    L_r the mean path length of nrand random references of 2 x niter swaps
    an edge, C_l the highest clustering of nrand lattice references of
    niter swaps an edge (ordered on the graph's node order, as networkx
    does) and of the graph itself.

    The lattices follow the rule of the Brain Connectivity Toolbox
    (latmio_und_connected): a swap is taken when the new edges are no
    farther from the ring's diagonal than the old, and each lattice makes
    its swaps; networkx's lattice_reference tests other pairs and gives up
    early, so its lattices are less ordered and its omega lower."""
    return ratios(G, references=nrand, swaps=2 * niter, seed=seed, clustering="average", lattice_references=nrand,
                  lattice_swaps=niter, lattice_order="given").omega


def _networks(graphs):
    if isinstance(graphs, dict):
        return list(graphs.items())
    array = _np.asarray(graphs) if not isinstance(graphs, (list, tuple)) else None
    if array is not None and array.ndim == 3:
        width = len(str(len(array) - 1))
        return [(str(k).zfill(width), array[k]) for k in range(len(array))]
    return [(str(k), g) for k, g in enumerate(graphs)]


def study(graphs, *, density=None, threshold=None, keep_going=True, **settings):
    """Many networks: a list, a dict of name -> graph, or a 3-D array of
    subjects x n x n (named 0, 1, ... as the program names a .npy stack's
    slices). density or threshold may be a sweep: a list of values, or
    "start:stop:step" / "a,b,c" as the program reads them. Returns a pandas
    DataFrame with the program's table columns (a list of dicts without
    pandas); a refused network gets its reason as status (keep_going=False
    raises instead). Other settings as ratios()."""
    rule = "density" if density is not None else "threshold" if threshold is not None else None
    asked = density if density is not None else threshold
    values = _sweep_values(asked, rule == "density") if asked is not None else [None]
    sweep = asked is not None and (not isinstance(asked, (int, float)) and (
        isinstance(asked, (list, tuple, _np.ndarray)) or any(c in str(asked) for c in ",:")))
    rows = []
    for name, graph in _networks(graphs):
        for value in values:
            row = {"network": name}
            if sweep:
                row["sweep_value"] = value
            try:
                kwargs = dict(settings)
                if rule is not None:
                    kwargs[rule] = value
                row.update(ratios(graph, **kwargs).as_dict())
            except ValueError as refused:
                if not keep_going:
                    raise
                row["status"] = str(refused)
            rows.append(row)
    try:
        import pandas
    except ImportError:
        return rows
    return pandas.DataFrame(rows)


def plot_sweep(table, measures=("sigma", "omega", "gamma", "lambda"), ax=None):
    """sigma, omega, gamma and lambda against the sweep's values, the mean
    over networks with the mean of the references' standard errors as a band
    (matplotlib). Returns the figure."""
    import matplotlib.pyplot as plt
    import pandas
    frame = pandas.DataFrame(table)
    shown = [m for m in measures if m in frame and frame[m].notna().any()]
    if ax is None:
        figure, axes = plt.subplots(1, len(shown), figsize=(3.2 * len(shown), 3), squeeze=False)
        axes = axes[0]
    else:
        figure, axes = ax.figure, [ax] * len(shown)
    grouped = frame.groupby("sweep_value")
    for axis, measure in zip(axes, shown):
        mean = grouped[measure].mean()
        axis.plot(mean.index, mean.values, marker="o", label=measure)
        if measure + "_se" in frame:
            se = grouped[measure + "_se"].mean()
            axis.fill_between(mean.index, mean - se, mean + se, alpha=0.3)
        axis.set_xlabel("density" if frame["sweep_value"].max() <= 1 else "threshold")
        axis.set_title(measure)
    figure.tight_layout()
    return figure
