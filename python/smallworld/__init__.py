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
graphs take directed=True (without it they are refused); self-loops are
left out and a repeated edge (a multigraph's) counts once with its first
weight, as the program reads an edge list.
"""
import os as _os
import random as _random
import threading as _threading

import numpy as _np

from . import _smallworld

__all__ = ["Ratios", "ratios", "References", "references", "sigma", "omega", "study", "auc", "long_form", "plot_sweep", "graph_edges"]


def _check_flag(name, value):
    if not isinstance(value, (bool, _np.bool_)):
        raise TypeError(f"{name} must be True or False, not {type(value).__name__}")


# The engine's settings table: (name, kind, default or None, choices,
# (low, high), column, help, papers) for each keyword of ratios().
SETTINGS = tuple(_smallworld.SETTINGS)
_SETTING_NAMES = tuple(row[0] for row in SETTINGS)
_DEFAULTS = {row[0]: row[2] for row in SETTINGS}


def _signature(*front, extra=()):
    """ratios()'s keywords from the settings table, after the positional
    parameters front and before the front end's own extra (name, default)."""
    import inspect
    parameters = [inspect.Parameter(name, inspect.Parameter.POSITIONAL_OR_KEYWORD) for name in front]
    parameters += [inspect.Parameter(row[0], inspect.Parameter.KEYWORD_ONLY, default=row[2]) for row in SETTINGS]
    parameters += [inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=value) for name, value in extra]
    return inspect.Signature(parameters)


def _given(function, settings):
    """The settings a caller gave, as the engine reads them: an unknown
    keyword is a TypeError, as Python has it; None (density, threshold,
    jobs) is the table's default; seed=None draws a fresh seed."""
    for name in settings:
        if name not in _SETTING_NAMES:
            raise TypeError(f"{function}() got an unexpected keyword argument {name!r}")
    given = {k: v for k, v in settings.items() if v is not None or _DEFAULTS[k] is not None}
    if "seed" in settings and settings["seed"] is None:
        given["seed"] = _fresh_seed()
    return given


def _check_rule_value(name, value):
    """density= or threshold= of one network: one number. A sweep is
    study()'s."""
    if isinstance(value, str) and any(c in value for c in ",:"):
        raise ValueError(f"{name}={value!r} is a sweep: ratios() takes one value; "
                         f"smallworld.study(graphs, {name}={value!r}) sweeps")
    if isinstance(value, (list, tuple, _np.ndarray)):
        raise TypeError(f"{name} takes one number in ratios(); smallworld.study(graphs, {name}=[...]) sweeps")


def _fresh_seed():
    # Below 2^53, so that every front end's table holds it exactly.
    return int.from_bytes(_os.urandom(8), "little") >> 11


def _sweep_values(given, density):
    """A sweep's values as the program reads them: a list "a,b,c", a range
    "start:stop:step" (through the program's own reading), or a sequence of
    numbers."""
    if isinstance(given, (list, tuple, _np.ndarray)):
        # np.arange's 0.06999999999999999 is the density 0.07, as the engine reads it.
        return sorted(set(_smallworld.decimal_density(float(v)) if density else float(v) for v in given))
    text = str(given)
    if "," in text or ":" in text:
        return _smallworld.sweep_values(text, density)
    return [float(text)]


def _graph_input(graph, given):
    """(nodes, matrix, edges, weights) of a graph as users hold it: a weight
    matrix, or edges with their weights (a self-loop left out)."""
    directed = bool(given.get("directed", False))
    module = type(graph).__module__.split(".")[0]
    if module in ("networkx", "igraph") and graph.is_directed() != directed:
        raise ValueError("a directed graph: directed=True analyses its arcs" if graph.is_directed() else
                         "directed=True needs a directed graph (G.to_directed() makes each edge two arcs)")
    if given.get("transpose") and (module in ("networkx", "igraph") or _is_edge_array(graph)):
        raise ValueError("transpose=True is for matrices: a graph's or an edge list's arcs are read as given, source to target")
    if module == "networkx":
        index = {node: k for k, node in enumerate(graph.nodes)}
        listed = [(index[u], index[v], w) for u, v, w in graph.edges(data="weight", default=1.0) if u != v]
        return len(index), None, _edge_array(listed), _np.array([w for _, _, w in listed], dtype=float)
    if module == "igraph":
        weights = graph.es["weight"] if "weight" in graph.es.attributes() else [1.0] * graph.ecount()
        listed = [(u, v, w) for (u, v), w in zip(graph.get_edgelist(), weights) if u != v]
        return graph.vcount(), None, _edge_array(listed), _np.array([w for _, _, w in listed], dtype=float)
    if module == "scipy":
        return _sparse_input(graph, directed, bool(given.get("transpose", False)))
    array = _np.asarray(graph)
    if _is_edge_array(array):
        if "density" in given or "threshold" in given:
            raise ValueError("an edge array has no weights for density or threshold")
        if (array < 0).any():
            raise ValueError("an edge array's nodes are numbered from 0")
        nodes = int(array.max()) + 1 if len(array) else 0
        kept = array[array[:, 0] != array[:, 1]]
        return nodes, None, kept.astype(_np.uint32), None
    if array.ndim == 2 and array.shape[1] == 2 and array.shape[0] != 2:
        raise ValueError(f"an m x 2 array of {array.dtype} is no edge list: an edge list's nodes are whole numbers "
                         f"(edges.astype(int)), and a weight matrix is square")
    if array.ndim != 2 or array.shape[0] != array.shape[1]:
        raise ValueError(f"not a square matrix: {array.shape}")
    return array.shape[0], array.astype(float), None, None


def _sparse_input(matrix, directed, transpose):
    """A scipy sparse matrix as the edges of its stored cells, never made
    dense: an undirected one's upper triangle (its lower checked against
    it, as a matrix's), a directed one's cells as arcs (row to column, or
    column to row with transpose); the diagonal left out."""
    if matrix.ndim != 2 or matrix.shape[0] != matrix.shape[1]:
        raise ValueError(f"not a square matrix: {matrix.shape}")
    coo = matrix.tocoo()
    coo.sum_duplicates()
    rows, columns, weights = coo.row, coo.col, coo.data.astype(float)
    stored = weights != 0
    rows, columns, weights = rows[stored], columns[stored], weights[stored]
    if _np.isnan(weights).any():
        k = int(_np.flatnonzero(_np.isnan(weights))[0])
        raise ValueError(f"row {rows[k]}, column {columns[k]}: a NaN weight")
    if directed:
        if transpose:
            rows, columns = columns, rows
        kept = rows != columns
        return matrix.shape[0], None, _np.stack([rows[kept], columns[kept]], axis=1).astype(_np.uint32), weights[kept]
    cells = dict(zip(zip(rows.tolist(), columns.tolist()), weights.tolist()))
    for (i, j), w in sorted(cells.items()):  # in row order, as a matrix's cells are checked
        other = cells.get((j, i))
        if other is None:
            raise ValueError(f"not symmetric: row {i}, column {j} is an edge, row {j}, column {i} is not")
        if abs(w - other) > 4 * _np.spacing(max(abs(w), abs(other))):
            raise ValueError(f"not symmetric: row {i}, column {j} weighs {w!r}, row {j}, column {i} {other!r}")
    upper = rows < columns
    return (matrix.shape[0], None, _np.stack([rows[upper], columns[upper]], axis=1).astype(_np.uint32),
            weights[upper])


def _is_edge_array(graph):
    array = _np.asarray(graph) if type(graph).__module__.split(".")[0] == "numpy" else None
    return (array is not None and array.ndim == 2 and array.shape[1] == 2 and array.shape[0] != 2
            and _np.issubdtype(array.dtype, _np.integer))


def _edge_array(listed):
    return _np.array([(u, v) for u, v, _ in listed], dtype=_np.uint32).reshape(-1, 2)


def graph_edges(graph, **settings):
    """(nodes, m x 2 edge array, the edges' weights, density ties) of a graph
    as users hold it.

    Nodes are numbered as the graph gives them: a networkx graph's node
    order, an igraph graph's vertex ids, a matrix's rows. A weight matrix
    (numpy or scipy) becomes edges by the program's rules, cell by cell in
    row order as the program reads a matrix file: any non-zero weight, the
    weights above threshold, or the strongest density * n(n-1)/2 (ties in the
    Brain Connectivity Toolbox's column order, or "row"; with
    spanning_tree=True, the maximum spanning tree's n - 1 edges first, then
    the strongest others up to the density). A networkx or igraph graph's
    edges are read as the program reads an edge list, their weights the
    "weight" attribute (1 where it has none), an edge array's all 1: each
    edge once with its first weight, the same rules deciding which are
    edges. Wherever weights decide the edges (density, threshold) or are
    measured (weighted=True), a matrix's two triangles must weigh each edge
    alike, within a few units in the last place (the upper triangle's weight
    is used), as the program asks.

    directed=True reads arcs: a networkx DiGraph's or a directed igraph
    Graph's, a matrix's cell (i, j) as the arc i -> j (j -> i with
    transpose=True), an edge array's rows as (source, target); each arc
    once, a density counting the n(n - 1) ordered pairs. Takes ratios()'s
    keywords.
    """
    given = _given("graph_edges", settings)
    nodes, matrix, edges, weights = _graph_input(graph, given)
    return _smallworld.graph_edges(nodes, matrix, edges, weights, given)


graph_edges.__signature__ = _signature("graph")


class Ratios:
    """One network's numbers, as attributes and as_dict(): the command
    line's table columns (nodes, edges, density, clustering, path_length,
    the references' means, SDs and standard errors, gamma, lambda, sigma,
    omega, swi, swp, delta_c, delta_l, swaps made, accepted share, status).
    lambda, a word Python keeps for itself, is the attribute lambda_."""

    def __init__(self, values):
        self._values = dict(values)
        self.__dict__.update(self._values)
        # r.lambda is a syntax error in Python: the attribute is lambda_,
        # the as_dict() key and the table's column stay "lambda".
        self.lambda_ = self._values.get("lambda")

    def as_dict(self):
        return dict(self._values)

    def __repr__(self):
        return (f"Ratios(sigma={self._values['sigma']!r}, gamma={self._values['gamma']!r}, "
                f"lambda={self._values['lambda']!r}, omega={self._values['omega']!r}, "
                f"status={self._values['status']!r})")


def _progress_bar(total, enabled, unit="reference"):
    if not enabled:
        return None, None
    try:
        from tqdm.auto import tqdm
    except ImportError:
        return None, None
    bar = tqdm(total=total, unit=unit)

    def update(done, _total):
        bar.update(done - bar.n)

    return bar, update


def ratios(graph, **settings):
    """One network's small-world ratios, as smallworld-ratios computes them.

    graph: a networkx or igraph Graph, a numpy or scipy matrix of weights, or
    an m x 2 integer array of edges (see graph_edges()).

    Keywords (each the program's option of that name, checked as it checks
    it: ValueError for a value out of range or a misspelt choice, TypeError
    for a wrong type):
      references (100, 1 to 1000000): random references, each made by
        swaps (10) x m double-edge swaps made (not tried; at most 1000
        trials a swap), kept connected (Maslov & Sneppen 2002).
      seed (1): an int gives the program's numbers with --seed; None draws
        a fresh one.
      clustering ("local"): C as the mean local clustering (Watts & Strogatz
        1998; networkx's word "average" is taken too) or "transitivity".
      lattice_references (0), lattice_swaps (5), lattice_order ("random"):
        lattices by swaps that bring edges nearer a ring's diagonal (the
        Brain Connectivity Toolbox's latmio_und_connected; Sporns & Zwi
        2004), the ring drawn for each ("random") or the graph's node order
        ("file"; "given" is taken too); they add omega (Telesford et al.
        2011) and SWI (Neal 2017).
      lattice_rule ("bct"): "networkx" makes the lattices as networkx's
        lattice_reference does, to reproduce nx.omega (lattice_swaps then
        counts its rounds, each ending at its first swap or after
        int(2m / (n - 1)) tries); its lattices are less ordered.
      largest_component (False): analyse a disconnected network's largest
        component (dropped_nodes says how many nodes it lost) instead of
        refusing it.
      density, threshold, absolute, density_ties, spanning_tree: how a weight
        matrix's weights become edges (the strongest density x n(n-1)/2, or
        those above threshold; |w| with absolute=True; with
        spanning_tree=True the maximum spanning tree first, so that every
        node stays connected). One value: a sweep is study()'s.
      weighted (False), length ("inverse"): Onnela's weighted clustering
        (Onnela et al. 2005) and shortest paths of lengths 1/w or -log w
        ("neglog"), the references' swaps carrying each edge's weight;
        keep_strengths=True deals each random reference's weights so that
        every node keeps about its strength instead (Rubinov & Sporns 2011;
        strength_deviation says how near).
      swp (False): the small-world propensity (Muldoon et al. 2016).
      efficiency (False): global and local efficiency (Latora & Marchiori
        2001) and their ratios to the random references'; a disconnected
        network is then analysed whole (its references keep the degrees, not
        the components, as the Brain Connectivity Toolbox's randmio_und),
        its path length and the measures made of it NaN, status saying why.
      directed (False), transpose (False): arcs (see graph_edges()):
        Fagiolo's clustering (Fagiolo 2007; networkx's clustering of a
        DiGraph), the mean directed distance of a strongly connected graph,
        references that keep every in- and out-degree and strong
        connectivity (the Brain Connectivity Toolbox's
        randmio_dir_connected, latmio_dir_connected); with weighted=True
        Fagiolo's weighted clustering and directed paths of 1/w or -log w;
        not with keep_strengths,
        transitivity, efficiency, swp or lattice_rule="networkx".
      jobs (None: every core): threads; progress (False): a tqdm bar.

    Returns a Ratios: the table's columns as attributes and as_dict()
    (gamma = C / mean C_rand, lambda = L / mean L_rand, sigma = gamma /
    lambda, Humphries & Gurney 2008; their standard errors; omega, swi, swp
    where asked; status and the families' statuses). Raises ValueError with
    the program's reason for a network it refuses (disconnected, too small,
    complete, rigid, a bad weight), naming the keyword that would analyse
    it. Ctrl+C stops the call within about a second with KeyboardInterrupt.
    Definitions and papers in full: doc/measures.md.
    """
    progress = settings.pop("progress", False)
    return Ratios(_measure("ratios", graph, settings, progress, False))


ratios.__signature__ = _signature("graph", extra=(("progress", False),))


def _measure(function, graph, settings, progress, keep_references):
    """ratios() of graph, its references kept where asked."""
    _check_flag("progress", progress)
    for name in ("density", "threshold"):
        _check_rule_value(name, settings.get(name))
    given = _given(function, settings)
    import warnings
    for unheeded in _smallworld.check_settings(given):
        warnings.warn(unheeded, stacklevel=3)
    nodes, matrix, edges, weights = _graph_input(graph, given)
    total = given.get("references", _DEFAULTS["references"]) + given.get("lattice_references",
                                                                         _DEFAULTS["lattice_references"])
    bar, update = _progress_bar(total, progress)
    try:
        values = _smallworld.compute(nodes, matrix, edges, weights, given, keep_references, update)
    finally:
        if bar is not None:
            bar.close()
    if keep_references:
        values["network_nodes"] = nodes
    if values["swp_disconnected"]:
        warnings.warn("the propensity's random network or lattice is disconnected: delta_l is 1, as the paper takes "
                      "an infinite path length", stacklevel=3)
    return values


# The most bytes references() returns as arrays, the program's .npy stack's
# limit.
_ARRAYS_MOST = 2 ** 30


class References:
    """A network's references, as references() returns them: random (the
    random references) and lattice (the lattice references), each a numpy
    array of shape (k, n, n) or, with as_graphs=True, a list of networkx
    Graphs; and ratios, the Ratios measured against them."""

    def __init__(self, random, lattice, ratios_):
        self.random = random
        self.lattice = lattice
        self.ratios = ratios_

    def __repr__(self):
        return f"References(random={len(self.random)}, lattice={len(self.lattice)}, ratios={self.ratios!r})"


def references(graph, *, as_graphs=False, **settings):
    """The random and lattice references ratios() measures graph against,
    for computing other normalised measures (modularity, rich club,
    participation) on the same nulls.

    settings: ratios()'s keywords, which make the same references for the
    same seed (and the program's --write-references the same edges). Each
    reference is an n x n adjacency matrix of the graph's nodes, numbered as
    graph_edges() numbers them (nodes outside the largest component, with
    largest_component=True, have no edges; with directed=True, row i column
    j the arc i -> j): 0/1, or the weights with
    weighted=True, as float64. as_graphs=True gives networkx Graphs instead,
    their nodes those of a networkx graph given (else 0 to n - 1), weights
    in the "weight" attribute (DiGraphs with directed=True). Holds every reference at once: k * n * n * 8
    bytes as arrays; arrays of more than 1 GiB, which the program's .npy
    stack refuses too, raise MemoryError before anything is computed
    (as_graphs=True holds only the edges).

    Returns a References: .random, .lattice and .ratios (a Ratios).
    """
    _check_flag("as_graphs", as_graphs)
    progress = settings.pop("progress", False)
    if not as_graphs:
        given = _given("references", dict(settings))
        n = _graph_input(graph, given)[0]
        count = given.get("references", _DEFAULTS["references"]) + given.get("lattice_references",
                                                                             _DEFAULTS["lattice_references"])
        if count * n * n * 8 > _ARRAYS_MOST:
            raise MemoryError(f"{count} references of {n} nodes as arrays would take "
                              f"{count * n * n * 8 / 2 ** 30:.1f} GiB ({count} x {n} x {n} x 8 bytes), more than "
                              f"the 1 GiB the program's .npy stack takes: as_graphs=True gives their edges as graphs")
    values = _measure("references", graph, dict(settings), progress, True)
    kept = values.pop("kept_references")
    n = values.pop("network_nodes")
    weighted = bool(settings.get("weighted", False))
    directed = bool(settings.get("directed", False))
    if as_graphs:
        import networkx as nx
        names = list(graph.nodes) if type(graph).__module__.split(".")[0] == "networkx" else list(range(n))

        def made(edges, weights):
            made_graph = nx.DiGraph() if directed else nx.Graph()
            made_graph.add_nodes_from(names)
            if weights is None:
                made_graph.add_edges_from((names[u], names[v]) for u, v in edges.tolist())
            else:
                made_graph.add_weighted_edges_from(
                    (names[u], names[v], w) for (u, v), w in zip(edges.tolist(), weights.tolist()))
            return made_graph
    else:
        def made(edges, weights):
            matrix = _np.zeros((n, n))
            cells = 1.0 if weights is None else weights
            matrix[edges[:, 0], edges[:, 1]] = cells
            if not directed:
                matrix[edges[:, 1], edges[:, 0]] = cells
            return matrix
    randoms = [made(edges, weights if weighted else None) for lattice, edges, weights in kept if not lattice]
    lattices = [made(edges, weights if weighted else None) for lattice, edges, weights in kept if lattice]
    if not as_graphs:
        randoms = _np.array(randoms).reshape(len(randoms), n, n)
        lattices = _np.array(lattices).reshape(len(lattices), n, n)
    return References(randoms, lattices, Ratios(values))


def sigma(G, niter=100, nrand=10, seed=None):
    """The small-world coefficient sigma = (C / C_r) / (L / L_r) (Humphries &
    Gurney 2008), with the signature and conventions of networkx.sigma: C the transitivity, L the
    average shortest path length, C_r and L_r the means over nrand random
    references made with niter swaps an edge. seed=None draws a fresh seed,
    an int is reproducible.

    The numbers differ from networkx's as two draws of random references
    differ (other random streams), and niter counts swaps made where
    networkx counts iterations that each retry until a swap succeeds (the
    same thing but for the retry limit); tests/test_module.py shows the two
    agree within their standard errors."""
    return _without_remedy(lambda: ratios(G, references=nrand, swaps=niter, seed=seed,
                                          clustering="transitivity").sigma)


def omega(G, niter=5, nrand=10, seed=None, *, lattice_rule="bct"):
    """The small-world coefficient omega = L_r / L - C / C_l (Telesford et
    al. 2011), with the signature and conventions of networkx.omega: C the average clustering,
    L_r the mean path length of nrand random references of 2 x niter swaps
    an edge, C_l the highest clustering of nrand lattice references of
    niter swaps an edge (ordered on the graph's node order, as networkx
    does) and of the graph itself.

    The lattices follow the rule of the Brain Connectivity Toolbox
    (latmio_und_connected): a swap is taken when the new edges are no
    farther from the ring's diagonal than the old, and each lattice makes
    its swaps; networkx's lattice_reference tests other pairs and gives up
    early, so its lattices are less ordered and its omega lower.
    lattice_rule="networkx" makes them as networkx does, niter being its
    rounds: omega then agrees with networkx.omega's within sampling error,
    for reproducing published values (tests/test_module.py shows both)."""
    return _without_remedy(lambda: ratios(G, references=nrand, swaps=2 * niter, seed=seed, clustering="local",
                                          lattice_references=nrand, lattice_swaps=niter, lattice_order="file",
                                          lattice_rule=lattice_rule).omega)


def _without_remedy(call):
    """call(), a refusal's remedy left out: sigma() and omega() take none of
    the keywords ratios() would suggest."""
    import re
    try:
        return call()
    except ValueError as refused:
        raise ValueError(re.sub(r" \([^()]*(=|density|threshold)[^()]*\)$", "", str(refused))) from None


def _networks(graphs):
    """(name, graph) pairs: a dict's keys; a list's places 0, 1, ...; a 3-D
    array's slices 00, 01, ..., padded with zeros to one width as the
    program names a stack's slices (cohort_00, cohort_01, ...)."""
    if isinstance(graphs, dict):
        return list(graphs.items())
    array = _np.asarray(graphs) if not isinstance(graphs, (list, tuple)) else None
    if array is not None and array.ndim == 3:
        width = len(str(len(array) - 1))
        return [(str(k).zfill(width), array[k]) for k in range(len(array))]
    return [(str(k), g) for k, g in enumerate(graphs)]


def _is_sweep(asked):
    return isinstance(asked, (list, tuple, _np.ndarray)) or (isinstance(asked, str) and any(c in asked for c in ",:"))


def _frame(rows, columns):
    """The rows as a pandas DataFrame (a list of dicts without pandas):
    numbers as floats, empty cells NaN, statuses and texts as strings."""
    try:
        import pandas
    except ImportError:
        return rows
    frame = pandas.DataFrame(rows, columns=columns)
    for name in frame.columns:
        if frame[name].map(lambda v: isinstance(v, str)).any():
            frame[name] = frame[name].where(frame[name].notna(), "").astype(str)
        else:
            frame[name] = frame[name].astype(float)
    return frame


def study(graphs, *, density=None, threshold=None, keep_going=True, progress=False, **settings):
    """Many networks: a list, a dict of name -> graph, or a 3-D array of
    subjects x n x n (named 00, 01, ... as the program names a .npy stack's
    slices, padded to one width). density or threshold may be a sweep: a
    list of values, or "start:stop:step" / "a,b,c" as the program reads
    them. Returns a pandas DataFrame with the program's table columns (a
    list of dicts without pandas): numbers as floats, empty cells NaN,
    statuses strings; edge_rule says which rule sweep_value belongs to
    ("density 0.1:0.3:0.1 column"), as in the program's table. A refused
    network gets its reason as status (keep_going=False raises instead).
    progress=True shows one bar (tqdm) for the whole study. Other settings
    as ratios()."""
    _check_flag("keep_going", keep_going)
    _check_flag("progress", progress)
    rule = "density" if density is not None else "threshold" if threshold is not None else "nonzero"
    asked = density if density is not None else threshold
    sweep = asked is not None and _is_sweep(asked)
    if asked is not None and not sweep:
        _check_rule_value(rule, asked)
    values = _sweep_values(asked, rule == "density") if sweep else [asked]
    # Every setting, and each value of a sweep, checked before any work: a
    # bad one raises, as ratios() raises it.
    given = _given("study", dict(settings, density=density, threshold=threshold))
    for value in values:
        _smallworld.check_settings(dict(given, **({rule: value} if rule != "nonzero" else {})))
    if sweep:
        text = asked if isinstance(asked, str) else ",".join(repr(float(v)) for v in asked)
    else:
        text = float(asked) if asked is not None else ""
    edge_rule = _smallworld.edge_rule_text(dict(given, **({rule: values[0]} if rule != "nonzero" else {})), text)
    networks = _networks(graphs)
    bar, _ = _progress_bar(len(networks) * len(values), progress, "network")
    rows = []
    try:
        for name, graph in networks:
            for value in values:
                row = {"network": name}
                if sweep:
                    row["sweep_value"] = value
                try:
                    kwargs = {k: v for k, v in given.items() if k not in ("density", "threshold")}
                    if rule != "nonzero":
                        kwargs[rule] = value
                    row.update(ratios(graph, **kwargs).as_dict())
                except (ValueError, MemoryError) as refused:
                    if not keep_going:
                        raise
                    row["status"] = str(refused)
                row["edge_rule"] = edge_rule
                rows.append(row)
                if bar is not None:
                    bar.update(1)
    finally:
        if bar is not None:
            bar.close()
    # The program's columns in its order, those a file's reading or a shard
    # fills (which no row here has) left out; the module's own after them.
    present = {k for row in rows for k in row}
    columns = ["network"] + (["sweep_value"] if sweep else []) + [
        c for c in _smallworld.COLUMNS if c in present and c not in ("network", "sweep_value")]
    columns += [k for row in rows for k in row if k not in columns]
    return _frame(rows, list(dict.fromkeys(columns)))


_AUC_MEASURES = ("sigma", "gamma", "lambda", "omega", "clustering", "path_length", "swp")
_AUC_EFFICIENCY = ("efficiency_global", "efficiency_local", "efficiency_global_ratio", "efficiency_local_ratio")


def auc(table):
    """The area under each measure's curve over a sweep, a row per network,
    as smallworld-ratios --auc writes it: the trapezoid rule in the sweep's
    own units through the program's own code, NaN where any point of the
    curve is missing or not finite; points, the rows of the network; status
    ok or the first value's status that was not ("density not reached at
    0.3"); reduced_points, the points whose network lost nodes outside its
    largest component. table: study()'s, or the program's table read with
    pandas.read_csv(path, sep="\t", float_precision="round_trip") (pandas'
    default parser may miss a number's last bit)."""
    rows = table.to_dict("records") if hasattr(table, "to_dict") else list(table)
    keys = ["directory", "network"] if rows and "directory" in rows[0] else ["network"]
    groups = {}
    for row in rows:
        groups.setdefault(tuple(row[k] for k in keys), []).append(row)
    out = []
    for key, group in groups.items():
        group = sorted(group, key=lambda r: float(r["sweep_value"]))
        values = [float(r["sweep_value"]) for r in group]
        entry = dict(zip(keys, key))
        rule = str(group[0].get("edge_rule", ""))
        entry["values"] = rule.split(" ")[1] if " " in rule else ""
        entry["points"] = len(group)
        for measure in _AUC_MEASURES:
            curve = [_number(r.get(measure)) for r in group]
            entry["auc_" + measure] = _smallworld.area_under(values, curve)
        entry["status"] = "ok"
        for r, value in zip(group, values):
            if r["status"] != "ok":
                entry["status"] = f"{r['status']} at {value!r}"
                break
        entry["reduced_points"] = sum(1 for r in group if _number(r.get("dropped_nodes")) > 0)
        for measure in _AUC_EFFICIENCY:  # after reduced_points, as the program's
            curve = [_number(r.get(measure)) for r in group]
            entry["auc_" + measure] = _smallworld.area_under(values, curve)
        out.append(entry)
    columns = keys + ["values", "points"] + ["auc_" + m for m in _AUC_MEASURES] + ["status", "reduced_points"] + [
        "auc_" + m for m in _AUC_EFFICIENCY]
    return _frame(out, columns)


def _number(value):
    try:
        return float(value)
    except (TypeError, ValueError):
        return float("nan")


def long_form(table):
    """The table in tidy long form, a row per network, value and measure:
    network (and directory, sweep_value where the table has them), measure,
    value, se (the references' standard error of gamma, lambda and sigma;
    NaN for the others) and status (the measure family's: sigma_status for
    gamma, lambda and sigma, omega_status, swi_status, swp_status; the
    network's status for C and L), ready for groupby."""
    import pandas
    frame = pandas.DataFrame(table)
    keys = [k for k in ("directory", "network", "sweep_value") if k in frame]
    family = {"sigma": "sigma_status", "gamma": "sigma_status", "lambda": "sigma_status",
              "omega": "omega_status", "swi": "swi_status", "swp": "swp_status"}
    parts = []
    for measure in ("sigma", "gamma", "lambda", "omega", "swi", "swp", "clustering", "path_length"):
        if measure not in frame:
            continue
        part = frame[keys].copy()
        part["measure"] = measure
        part["value"] = frame[measure].astype(float)
        part["se"] = frame[measure + "_se"].astype(float) if measure + "_se" in frame else float("nan")
        part["status"] = frame[family.get(measure, "status")] if family.get(measure, "status") in frame else ""
        parts.append(part)
    return pandas.concat(parts, ignore_index=True)


_LABELS = {
    "sigma": ("sigma", "\u03c3 = \u03b3 / \u03bb (unitless)", 1.0, "\u03c3 = 1: as random"),
    "omega": ("omega", "\u03c9 = L_rand / L \u2212 C / C_latt (unitless)", 0.0, "\u03c9 = 0: balanced"),
    "gamma": ("gamma", "\u03b3 = C / C_rand (unitless)", 1.0, "\u03b3 = 1: as random"),
    "lambda": ("lambda", "\u03bb = L / L_rand (unitless)", 1.0, "\u03bb = 1: as random"),
    "swi": ("SWI", "SWI (0 to 1)", None, None),
    "swp": ("SWP", "SWP (0 to 1)", None, None),
}
_FAMILY = {"sigma": "sigma_status", "gamma": "sigma_status", "lambda": "sigma_status", "omega": "omega_status",
           "swi": "swi_status", "swp": "swp_status", **{m: "efficiency_status" for m in _AUC_EFFICIENCY}}


def plot_sweep(table, measures=("sigma", "omega", "gamma", "lambda"), ax=None, band="sd"):
    """A figure of a sweep, a panel per measure: the mean across networks at
    each value with a between-network band (band="sd": mean +/- one standard
    deviation; "ci95": the mean's 95 % confidence interval, t-based), the
    mean of the references' standard errors as error bars where the table
    has them (gamma, lambda, sigma), n networks above each point, and the
    measure's reference line (sigma, gamma, lambda = 1; omega = 0). Each
    panel keeps the rows its own measure is defined for: rows whose
    measure's status (sigma_status for gamma, lambda and sigma,
    omega_status, swi_status, swp_status, efficiency_status) is not ok
    (refused, capped, not finite, density not reached), or whose network was
    reduced to its largest component, are left out and counted in the
    legend. ax: the axes to draw on, one per measure
    shown (a single Axes where one is shown); None makes a figure. Returns
    the matplotlib figure."""
    import matplotlib.pyplot as plt
    import pandas
    if band not in ("sd", "ci95"):
        raise ValueError(f"band is one of 'sd', 'ci95', not {band!r}")
    frame = pandas.DataFrame(table)
    if "sweep_value" not in frame:
        raise ValueError("not a sweep: the table has no sweep_value (study(..., density=\"0.05:0.3:0.05\"))")
    shown = [m for m in measures if m in frame and frame[m].notna().any()]
    if not shown:
        raise ValueError(f"none of {', '.join(measures)} has a value in the table")
    rule = str(frame["edge_rule"].iloc[0]).split(" ")[0] if "edge_rule" in frame else ""
    xlabel = {"density": "density (share of possible edges kept)",
              "threshold": "threshold (weight above which a pair is an edge)"}.get(rule, "sweep value")
    if ax is None:
        figure, grid = plt.subplots(1, len(shown), figsize=(3.6 * len(shown), 3.4), squeeze=False)
        axes = list(grid[0])
    else:
        axes = list(ax) if hasattr(ax, "__len__") else [ax]
        if len(axes) != len(shown):
            raise ValueError(f"ax holds {len(axes)} axes for {len(shown)} measures ({', '.join(shown)})")
        figure = axes[0].figure
    for axis, measure in zip(axes, shown):
        name, ylabel, reference, reference_label = _LABELS.get(measure, (measure, measure, None, None))
        status = frame[_FAMILY.get(measure, "status")] if _FAMILY.get(measure, "status") in frame else frame["status"]
        reduced = frame["dropped_nodes"].fillna(0) > 0 if "dropped_nodes" in frame else False
        # The rows this measure is defined for: its own status, not the
        # network's (efficiency has one where the path length has none).
        kept = frame[(status == "ok") & ~reduced]
        left_out = len(frame) - len(kept)
        grouped = kept.groupby("sweep_value")[measure]
        mean, spread, count = grouped.mean(), grouped.std(ddof=1), grouped.count()
        if band == "ci95":
            from math import sqrt
            spread = pandas.Series([_t95(n - 1) * sd / sqrt(n) if n > 1 else float("nan")
                                    for sd, n in zip(spread, count)], index=spread.index)
        line, = axis.plot(mean.index, mean.values, marker="o", color="C0", label="mean across networks")
        axis.fill_between(mean.index, mean - spread, mean + spread, color="C0", alpha=0.25,
                          label="\u00b1 SD across networks" if band == "sd" else "95 % CI of the mean")
        if measure + "_se" in kept:
            se = kept.groupby("sweep_value")[measure + "_se"].mean()
            axis.errorbar(mean.index, mean.values, yerr=se.values, fmt="none", ecolor="C1", capsize=3,
                          label="mean SE of the references")
        if reference is not None:
            axis.axhline(reference, color="grey", linestyle="--", linewidth=1, label=reference_label)
        for x, y, n in zip(mean.index, mean.values, count.values):
            axis.annotate(f"n={n}", (x, y), textcoords="offset points", xytext=(0, 7), ha="center", fontsize=7)
        axis.plot([], [], " ", label=f"{left_out} rows left out (not ok or reduced)")
        axis.set_title(name)
        axis.set_xlabel(xlabel)
        axis.set_ylabel(ylabel)
        axis.legend(fontsize=6, loc="best")
    if ax is None:
        figure.tight_layout()
    return figure


def _t95(df):
    """The two-sided 95 % quantile of Student's t with df degrees of freedom."""
    table = {1: 12.706, 2: 4.303, 3: 3.182, 4: 2.776, 5: 2.571, 6: 2.447, 7: 2.365, 8: 2.306, 9: 2.262,
             10: 2.228, 15: 2.131, 20: 2.086, 30: 2.042, 60: 2.000, 120: 1.980}
    if df in table:
        return table[df]
    try:
        from scipy.stats import t
        return float(t.ppf(0.975, df))
    except ImportError:
        below = max(k for k in table if k < df) if df > 1 else 1
        return table[below] if df < 120 else 1.960
