"""One table of cases through every front end: the program smallworld-ratios,
the Python module, and where they are built the R package and the Octave
functions, on the same graphs with the same settings, give the same numbers
bit for bit or refuse with the same words (each front end adding its own
spelling of the remedy). Each front end runs a whole setting's cases in one
process. SMALLWORLD_RATIOS names the program; SMALLWORLD_R=1 adds the
installed R package, SMALLWORLD_OCTAVE (the folder of smallworld_ratios.m and
its built MEX file) the Octave functions."""
import math
import os
import re
import subprocess
import tempfile

import numpy as np
import pytest

import smallworld

RATIOS = os.environ["SMALLWORLD_RATIOS"]
OCTAVE = os.environ.get("SMALLWORLD_OCTAVE")
FRONT_ENDS = ["module"] + (["R"] if os.environ.get("SMALLWORLD_R") == "1" else []) + (["Octave"] if OCTAVE else [])

# The words each front end adds after a refusal's reason, and the program's
# note of the file's format before it.
REMEDIES = {
    "program": [" (--largest-component analyses the largest)", " (a weighted matrix needs --density or --threshold)",
                " (a --density below 1 keeps fewer edges)", " (a higher --threshold keeps fewer edges)",
                " (--absolute uses |w|)", " (--length neglog takes it)"],
    "module": [" (largest_component=True analyses the largest)", " (a weight matrix needs density= or threshold=)",
               " (a density below 1 keeps fewer edges)", " (a higher threshold keeps fewer edges)",
               " (absolute=True uses |w|)", " (length='neglog' takes it)"],
    "R": [" (largest_component = TRUE analyses the largest)", " (a weight matrix needs density or threshold)",
          " (a density below 1 keeps fewer edges)", " (a higher threshold keeps fewer edges)",
          " (absolute = TRUE uses |w|)", ' (length = "neglog" takes it)'],
    "Octave": [" ('largest_component', true analyses the largest)",
               " (a weight matrix needs 'density' or 'threshold')", " (a 'density' below 1 keeps fewer edges)",
               " (a higher 'threshold' keeps fewer edges)", " ('absolute', true uses |w|)",
               " ('length', 'neglog' takes it)"],
}
# The columns compared where every front end computed the network.
NUMBERS = ("nodes", "edges", "dropped_nodes", "clustering", "path_length", "gamma", "lambda", "sigma", "gamma_se")
# And where lattices are asked for.
LATTICE_NUMBERS = ("clustering_latt_mean", "path_length_latt_mean", "lattice_swaps_made_per_edge", "omega", "swi")
# And where efficiency is.
EFFICIENCY_NUMBERS = ("components", "efficiency_global", "efficiency_global_rand_mean", "efficiency_global_ratio",
                      "efficiency_local", "efficiency_local_rand_mean", "efficiency_local_ratio")


def ring(n, weight=1.0, chords=()):
    a = np.zeros((n, n))
    for i in range(n):
        a[i, (i + 1) % n] = a[(i + 1) % n, i] = weight
        a[i, (i + 2) % n] = a[(i + 2) % n, i] = weight * 0.9
    for i, j, w in chords:
        a[i, j] = a[j, i] = w
    return a


def asymmetric_weights():
    a = ring(10, 0.8)
    a[1, 5], a[5, 1] = 0.7, 0.70001  # both above every value asked
    return a


def asymmetric_edges():
    a = ring(10)
    a[0, 5] = 1.0  # (5, 0) stays 0
    return a


def with_cell(value, i=0, j=4):
    a = ring(10, 0.8)
    a[i, j] = a[j, i] = value
    return a


def two_rings():
    a = np.zeros((16, 16))
    a[:10, :10] = ring(10)
    a[10:, 10:] = ring(6)
    return a


def star():
    a = np.zeros((6, 6))
    a[0, 1:] = a[1:, 0] = 1
    return a


def weak_bridge():
    """Two rings of six (weights 1 and 0.9, as ring() makes them) with three
    chords each (0.5), joined by one weak edge (0.1): the strongest 27
    edges leave the bridge out, the spanning tree keeps it."""
    a = np.zeros((12, 12))
    for base in (0, 6):
        a[base:base + 6, base:base + 6] = ring(6)
        for k in range(3):
            i, j = base + k, base + k + 3
            a[i, j] = a[j, i] = 0.5
    a[0, 6] = a[6, 0] = 0.1
    return a


def directed_ring(n=20):
    """A ring of arcs forward, arcs back three places at 0.7, and a few
    chords one way: asymmetric, strongly connected."""
    a = np.zeros((n, n))
    for i in range(n):
        a[i, (i + 1) % n] = 1.0
        a[(i + 3) % n, i] = 0.7
    a[0, 10] = 0.4
    a[4, 15] = 0.9
    a[12, 2] = 0.55
    return a


def one_way():
    """Two directed cycles, of 6 and 5 nodes, the first joined to the
    second by one arc: two strongly connected components."""
    a = np.zeros((11, 11))
    for i in range(6):
        a[i, (i + 1) % 6] = 1.0
        a[(i + 2) % 6, i] = 1.0
    for i in range(5):
        a[6 + i, 6 + (i + 1) % 5] = 1.0
        a[6 + (i + 2) % 5, 6 + i] = 1.0
    a[2, 8] = 1.0
    return a


def self_loops():
    a = ring(10, 0.8)
    np.fill_diagonal(a, 1.0)
    return a


# (name, matrix, settings as the module's keywords); a setting's cases run
# in one process of each front end.
SETTINGS = {
    "binary": {},
    "threshold": {"threshold": 0.5},
    "threshold sweep": {"threshold": "0.5,0.6"},
    "density": {"density": 1},
    "weighted": {"weighted": True, "largest_component": False},
    "largest": {"largest_component": True},
    # At the rules' edges: a weight equal to the threshold (no edge), alone
    # and in a sweep; a range whose stop is its start; -log w of w = 1.
    "threshold at a weight": {"threshold": 0.9},
    "threshold sweep at weights": {"threshold": "0.5,0.9"},
    "neglog": {"weighted": True, "length": "neglog"},
    # The maximum spanning tree first: connected where the density alone is
    # not; a density below the tree's n - 1 edges refused.
    "density alone": {"density": 0.41},
    "spanning tree": {"density": 0.41, "spanning_tree": True},
    "spanning tree too sparse": {"density": 0.1, "spanning_tree": True},
    "spanning tree sweep": {"density": "0.1,0.41", "spanning_tree": True, "weighted": True},
    # Lattices by each rule.
    "lattices": {"lattice_references": 3},
    "networkx lattices": {"lattice_references": 3, "lattice_rule": "networkx", "lattice_order": "file"},
    # Efficiency, of a disconnected network too (no path length, and no lattices).
    "efficiency": {"efficiency": True, "lattice_references": 2},
    "efficiency sweep": {"efficiency": True, "threshold": "0.5,0.95"},
    # Directed: arcs from the rows, or from the columns; a density of the
    # n(n - 1) ordered pairs; a threshold sweep; the largest strongly
    # connected component.
    # Weights dealt to keep the strengths.
    "keep strengths": {"weighted": True, "keep_strengths": True, "lattice_references": 2},
    "directed": {"directed": True, "lattice_references": 2},
    "directed weighted": {"directed": True, "weighted": True, "lattice_references": 2},
    "directed weighted transposed": {"directed": True, "weighted": True, "transpose": True},
    "directed transposed": {"directed": True, "transpose": True},
    "directed density": {"directed": True, "density": 0.12},
    "directed threshold sweep": {"directed": True, "threshold": "0.5,0.6"},
    "directed largest": {"directed": True, "largest_component": True},
}
# Each sweep's values, as the program's table names them.
SWEEPS = {"threshold sweep": ["0.5", "0.6"], "threshold sweep at weights": ["0.5", "0.9"],
          "spanning tree sweep": ["0.10", "0.41"],
          "efficiency sweep": ["0.50", "0.95"], "directed threshold sweep": ["0.5", "0.6"]}
CASES = [
    ("asymmetric_weights", asymmetric_weights(),
     ["binary", "threshold", "threshold sweep", "density", "weighted", "spanning tree"]),
    ("asymmetric_edges", asymmetric_edges(), ["binary", "threshold", "weighted"]),
    ("nan_weight", with_cell(np.nan), ["binary", "threshold", "weighted"]),
    ("inf_weight", with_cell(np.inf), ["binary", "threshold", "weighted"]),
    ("negative_weight", with_cell(-0.5), ["binary", "threshold", "weighted"]),
    ("zero_weights", with_cell(0.0), ["binary", "threshold", "weighted"]),
    ("subnormal_weights", ring(10, 1e-310), ["binary", "weighted"]),
    ("huge_lengths", ring(10, 1e-307), ["weighted"]),
    ("self_loops", self_loops(), ["binary", "threshold", "weighted"]),
    ("disconnected", two_rings(), ["binary", "largest", "efficiency", "efficiency sweep"]),
    ("too_few_edges", ring(10, 0.8), ["density"]),
    ("star", star(), ["binary"]),
    ("complete", np.ones((8, 8)) - np.eye(8), ["binary", "threshold", "density"]),
    # Weights 1 and 0.9 exactly, and chords of 0.5 exactly.
    ("weights_at_the_values", ring(12, 1.0, [(0, 6, 0.5), (3, 9, 0.5)]),
     ["threshold at a weight", "threshold sweep at weights", "neglog"]),
    ("weak_bridge", weak_bridge(),
     ["density alone", "spanning tree", "spanning tree too sparse", "spanning tree sweep"]),
    ("chorded_ring", ring(30, 1.0, [(0, 15, 1.0), (5, 20, 1.0), (10, 25, 1.0), (3, 17, 1.0)]),
     ["lattices", "networkx lattices", "efficiency"]),
    ("chorded_weights", ring(30, 0.8, [(0, 15, 0.3), (5, 20, 0.6), (10, 25, 0.45), (3, 17, 0.9)]), ["keep strengths"]),
    ("directed_ring", directed_ring(),
     ["directed", "directed transposed", "directed density", "directed threshold sweep", "directed largest",
      "directed weighted", "directed weighted transposed"]),
    ("one_way", one_way(), ["directed", "directed largest"]),
]
COMMON = {"references": 4, "swaps": 3, "seed": 7}


def program_args(settings):
    args = ["--references", "4", "--swaps", "3", "--seed", "7"]
    for key, value in settings.items():
        if key == "weighted" and value:
            args.append("--weighted")
        elif key == "largest_component" and value:
            args.append("--largest-component")
        elif key == "spanning_tree" and value:
            args.append("--spanning-tree")
        elif key in ("efficiency", "directed", "transpose", "keep_strengths") and value:
            args.append("--" + key.replace("_", "-"))
        elif key in ("threshold", "density", "length", "lattice_references", "lattice_rule", "lattice_order"):
            args += ["--" + key.replace("_", "-"), str(value)]
    return args


def program_rows(setting, cases):
    """The program's table rows of every case at one setting, by network and value."""
    with tempfile.TemporaryDirectory() as work:
        for name, matrix in cases:
            np.save(os.path.join(work, f"{name}_graph.npy"), matrix)
        table = os.path.join(work, "table.tsv")
        run = subprocess.run([RATIOS, "--suffix", "_graph.npy", "--keep-going", "--no-files", "--table", table,
                              *program_args(SETTINGS[setting]), work], capture_output=True, text=True)
        assert run.returncode in (0, 2), run.stderr
        with open(table) as f:
            lines = f.read().splitlines()
    heads = lines[0].split("\t")
    rows = [dict(zip(heads, line.split("\t"))) for line in lines[1:]]
    return {(row["network"], row["sweep_value"]): row for row in rows}


def words(message, front_end):
    """A refusal's words less the front end's remedy and the program's note of
    the file's format, its cells counted from 1 (the module counts them from
    0, as numpy indexes them)."""
    if front_end == "module":
        message = re.sub(r"row (\d+), column (\d+)", lambda m: f"row {int(m[1]) + 1}, column {int(m[2]) + 1}",
                         message)
    for remedy in REMEDIES[front_end]:
        if message.endswith(remedy):
            return message[:-len(remedy)]
    return message[len(".npy: "):] if message.startswith(".npy: ") else message


def settings_at(setting, value):
    """A setting's keywords, a sweep's value given alone."""
    settings = dict(SETTINGS[setting])
    if setting in SWEEPS:
        settings["threshold" if "threshold" in settings else "density"] = float(value)
    return settings


def module_rows(setting, value, cases):
    rows = {}
    for name, matrix in cases:
        try:
            rows[name] = smallworld.ratios(matrix, **COMMON, **settings_at(setting, value)).as_dict()
        except ValueError as refused:
            rows[name] = {"status": str(refused)}
    return rows


# The R and Octave runs: each case's matrix as raw doubles in column order,
# every case of a setting through one process, a line a case:
# network, status, then column=value with numbers to 17 digits.
R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(smallworld))
settings <- eval(parse(text = args[2]))
for (file in sort(list.files(args[1], pattern = "[.]bin$", full.names = TRUE))) {
  n <- round(sqrt(file.size(file) / 8))
  x <- matrix(readBin(file, "double", n * n, size = 8, endian = "little"), n, n)
  row <- tryCatch(do.call(ratios, c(list(x), settings)), error = function(e) list(status = conditionMessage(e)))
  cells <- vapply(names(row), function(column) {
    value <- row[[column]]
    paste0(column, "=", if (is.character(value)) value else sprintf("%.17g", value))
  }, "")
  cat(sub("[.]bin$", "", basename(file)), row$status, paste(cells, collapse = "\t"), sep = "\t")
  cat("\n")
}
"""
OCTAVE_SCRIPT = r"""
args = argv();
addpath(args{3});
settings = eval(args{2});
files = dir(fullfile(args{1}, '*.bin'));
for k = 1:numel(files)
  fid = fopen(fullfile(args{1}, files(k).name)); x = fread(fid, Inf, 'double', 0, 'ieee-le'); fclose(fid);
  n = round(sqrt(numel(x)));
  try
    row = smallworld_ratios(reshape(x, n, n), settings{:});
  catch err
    row = struct('status', err.message);
  end
  printf('%s\t%s', files(k).name(1:end - 4), row.status);
  for column = fieldnames(row)'
    value = row.(column{1});
    if ischar(value)
      printf('\t%s=%s', column{1}, value);
    elseif ~isempty(value)
      printf('\t%s=%.17g', column{1}, double(value));
    end
  end
  printf('\n');
end
"""


def r_value(value):
    return {True: "TRUE", False: "FALSE"}[value] if isinstance(value, bool) else \
        f'"{value}"' if isinstance(value, str) else repr(value)


def octave_value(value):
    return {True: "true", False: "false"}[value] if isinstance(value, bool) else \
        f"'{value}'" if isinstance(value, str) else repr(value)


# R's other inputs of a matrix x, for the settings table's cases: an igraph
# graph and an edge list (nodes from 1, weights in a third column).
R_INPUTS = {
    "igraph": "x <- igraph::graph_from_adjacency_matrix(x, mode = if (isTRUE(settings$directed)) 'directed' "
              "else 'undirected', weighted = TRUE, diag = FALSE)",
    "edge list": "x <- { cells <- which(if (isTRUE(settings$directed)) x != 0 else upper.tri(x) & x != 0, "
                 "arr.ind = TRUE); cells <- cells[order(cells[, 1], cells[, 2]), , drop = FALSE]; "
                 "cbind(cells, x[cells]) }",
}


def host_rows(front_end, setting, value, cases, convert=None):
    settings = dict(COMMON, **settings_at(setting, value))
    with tempfile.TemporaryDirectory() as work:
        for name, matrix in cases:
            np.asarray(matrix, dtype="<f8").T.tofile(os.path.join(work, name + ".bin"))  # column order
        if front_end == "R":
            given = "list(" + ", ".join(f"{k} = {r_value(v)}" for k, v in settings.items()) + ")"
            script = R_SCRIPT if convert is None else R_SCRIPT.replace("  row <- tryCatch(", f"  {convert}\n  row <- tryCatch(")
            command = ["Rscript", "-e", script, work, given]
        else:
            given = "{" + ", ".join(f"'{k}', {octave_value(v)}" for k, v in settings.items()) + "}"
            script = os.path.join(work, "cases.m")
            with open(script, "w") as f:
                f.write(OCTAVE_SCRIPT)
            command = ["octave-cli", "--no-gui", "-q", script, work, given, OCTAVE]
        run = subprocess.run(command, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    rows = {}
    for line in run.stdout.splitlines():
        name, status, *cells = line.split("\t")
        row = dict(cell.split("=", 1) for cell in cells)
        row["status"] = status
        rows[name] = {column: float(text) if column in NUMBERS + LATTICE_NUMBERS + EFFICIENCY_NUMBERS else text
                      for column, text in row.items()}
    return rows


@pytest.mark.parametrize("setting", list(SETTINGS))
def test_every_front_end_agrees(setting):
    cases = [(name, matrix) for name, matrix, settings in CASES if setting in settings]
    if not cases:
        pytest.skip("no case")
    rows = program_rows(setting, cases)
    for value in SWEEPS.get(setting, [None]):
        others = {front_end: module_rows(setting, value, cases) if front_end == "module"
                  else host_rows(front_end, setting, value, cases) for front_end in FRONT_ENDS}
        for name, _ in cases:
            row = rows[(name, "" if value is None else value)]
            for front_end, theirs in others.items():
                other = theirs[name]
                where = f"{front_end}: {name} at {setting} {value or ''}"
                computed = row["status"].startswith("path length undefined")  # computed, without a path length
                if (row["status"] != "ok" or other["status"] != "ok") and not computed:
                    assert words(row["status"], "program") == words(other["status"], front_end), where
                    continue
                lattices = "lattice_references" in SETTINGS[setting]
                if lattices:
                    assert row["lattice_rule"] == other["lattice_rule"] == SETTINGS[setting].get("lattice_rule", "bct")
                assert row["directed"] == other["directed"] == ("yes" if "directed" in SETTINGS[setting] else "no")
                if SETTINGS[setting].get("keep_strengths"):
                    assert float(row["strength_deviation"]) == float(other["strength_deviation"]), where
                efficiency = SETTINGS[setting].get("efficiency", False)
                if efficiency:
                    for column in ("status", "sigma_status", "omega_status", "efficiency_status"):
                        assert row[column] == other[column], f"{where}: {column}"
                for column in NUMBERS + (LATTICE_NUMBERS if lattices else ()) + (EFFICIENCY_NUMBERS if efficiency else ()):
                    program = float(row[column]) if row[column] != "" else math.nan  # empty: undefined
                    assert program == other[column] or (math.isnan(program) and math.isnan(other[column])), \
                        f"{where}: {column} {row[column]} and {other[column]!r}"


# A value other than the default for each kind of setting, and the graph
# the settings table's cases run on: weights that differ, so that a
# density or a threshold keeps some edges and not others.
OTHER_WHOLES = {"references": 3, "swaps": 2, "lattice_references": 2, "lattice_swaps": 2, "seed": 12345, "jobs": 2}
COMPANIONS = ({"weighted": True}, {"directed": True}, {"lattice_references": 2}, {"density": 0.2})


def table_graph():
    a = ring(14, 0.8, [(0, 7, 0.3), (2, 9, 0.6), (4, 11, 0.45), (5, 12, 0.7)])
    for i in range(14):
        a[i, (i + 1) % 14] = a[(i + 1) % 14, i] = 0.5 + i / 40
    return a


def program_table(graph, args):
    """The program's table rows of one graph under args, as dicts."""
    with tempfile.TemporaryDirectory() as work:
        np.save(os.path.join(work, "g_graph.npy"), graph)
        table = os.path.join(work, "t.tsv")
        run = subprocess.run([RATIOS, "--suffix", "_graph.npy", "--no-files", "--table", table, *args, work],
                             capture_output=True, text=True)
        assert run.returncode == 0, run.stderr
        with open(table) as f:
            heads, *lines = (line.split("\t") for line in f.read().splitlines())
    return [dict(zip(heads, cells)) for cells in lines]


def other_value(row):
    name, kind, default, choices = row[:4]
    if kind == "whole":
        return OTHER_WHOLES.get(name, row[4][0] + 1)
    if kind == "flag":
        return not default
    if kind == "choice":
        return next(c for c in choices if c != default)
    return 0.2 if name == "density" else 0.52


def with_companions(settings):
    """settings with what they need to be heeded: the first companions with
    which the engine's reader neither refuses nor warns."""
    import itertools
    import warnings
    for count in range(len(COMPANIONS) + 1):
        for chosen in itertools.combinations(COMPANIONS, count):
            trial = dict(settings)
            for companion in chosen:
                trial.update({k: v for k, v in companion.items() if k not in settings})
            if "density" in trial and "threshold" in trial:
                continue
            try:
                with warnings.catch_warnings():
                    warnings.simplefilter("error")
                    if smallworld._smallworld.check_settings(trial):
                        continue
            except ValueError:
                continue
            return trial
    raise AssertionError(f"no companions make {settings} heeded")


@pytest.mark.parametrize("setting", [row[0] for row in smallworld.SETTINGS])
def test_every_setting_of_the_table_agrees_everywhere(setting):
    """Each setting of the engine's table, at its default and at another
    value, gives the same numbers through the program, the module (a
    matrix and a networkx graph) and, where built, R and Octave."""
    import networkx as nx
    row = next(r for r in smallworld.SETTINGS if r[0] == setting)
    graph = table_graph()
    for value in ([] if row[2] is None else [row[2]]) + [other_value(row)]:
        settings = with_companions(dict(COMMON, **{setting: value}))
        args = []
        for key, given in settings.items():
            option = "--" + key.replace("_", "-")
            kind = next(r[1] for r in smallworld.SETTINGS if r[0] == key)
            args += ([option] if given else []) if kind == "flag" else [option, str(given)]
        program, = program_table(graph, args)
        kind = nx.DiGraph if settings.get("directed") else nx.Graph
        networkx = nx.from_numpy_array(graph, create_using=kind)
        results = {"matrix": smallworld.ratios(graph, **settings).as_dict()}
        if not settings.get("transpose"):  # a graph's arcs are read as given
            results["networkx"] = smallworld.ratios(networkx, **settings).as_dict()
        for front_end in FRONT_ENDS[1:]:
            SETTINGS["table case"] = {k: v for k, v in settings.items() if k not in COMMON}
            try:
                results[front_end] = host_rows(front_end, "table case", None, [("g", graph)])["g"]
            finally:
                del SETTINGS["table case"]
            if setting in COMMON:
                results.pop(front_end)  # host_rows gives COMMON's own value
        # The program's sweep: the same row at its value (a threshold below
        # every weight where the settings have no edge rule).
        rule = "density" if "density" in settings else "threshold" if "threshold" in settings else None
        swept_args = list(args)
        if rule is None:
            swept_args += ["--threshold", "0,0.01"]
            at = "0"
        else:
            option = swept_args.index("--" + rule)
            at = str(settings[rule])
            swept_args[option + 1] = f"{at},{0.3 if rule == 'density' else 0.6}"
        results["program sweep"] = next(r for r in program_table(graph, swept_args) if float(r["sweep_value"]) == float(at))
        if "R" in FRONT_ENDS and not settings.get("transpose") and setting not in COMMON:
            for kind, convert in R_INPUTS.items():
                SETTINGS["table case"] = {k: v for k, v in settings.items() if k not in COMMON}
                try:
                    results["R " + kind] = host_rows("R", "table case", None, [("g", graph)], convert)["g"]
                finally:
                    del SETTINGS["table case"]
        for where, result in results.items():
            assert result["status"] == program["status"] == "ok", (where, value, result["status"])
            for column in NUMBERS:
                assert float(program[column]) == float(result[column]), (where, setting, value, column)


def test_the_table_names_each_fault_once():
    """The table's refusals are the faults its cases were made to show."""
    binary = program_rows("threshold", [(n, m) for n, m, s in CASES if "threshold" in s])
    statuses = {network: row["status"] for (network, _), row in binary.items()}
    assert statuses["asymmetric_weights"].startswith("not symmetric: row 6, column 2 weighs 0.70001")
    assert statuses["asymmetric_edges"].startswith("not symmetric")
    assert statuses["nan_weight"] == ".npy: row 1, column 5: a NaN weight"
    assert statuses["self_loops"] == "ok"


def test_the_rules_edges_are_ruled_as_documented():
    """A weight equal to a threshold is no edge, alone or in a sweep; a
    range whose stop is its start is refused, as MATLAB's start:step:stop
    read as start:stop:step; -log 1 is a length of 0."""
    case = [(n, m) for n, m, _ in CASES if n == "weights_at_the_values"]
    at = program_rows("threshold at a weight", case)[("weights_at_the_values", "")]
    swept = program_rows("threshold sweep at weights", case)
    assert at["edges"] == swept[("weights_at_the_values", "0.9")]["edges"] == "12"  # the ring's 1s alone
    assert swept[("weights_at_the_values", "0.5")]["edges"] == "24"  # the chords of 0.5 are not above it
    says = "0.01:0.01:0.1 reads as start 0.01, stop 0.01, step 0.1: one value; the order is start:stop:step"
    run = subprocess.run([RATIOS, "--density", "0.01:0.01:0.1", "."], capture_output=True, text=True)
    assert run.returncode == 1 and says in run.stderr, run.stderr
    with pytest.raises(ValueError, match=re.escape(says)):
        smallworld.study([case[0][1]], density="0.01:0.01:0.1")
    neglog = program_rows("neglog", case)[("weights_at_the_values", "")]
    # Every ring edge of weight 1 is a length of 0: taken (not refused as
    # above 1), L = 0, and sigma's division by lambda = 0 said, not ok.
    assert neglog["measures"] == "weighted neglog" and neglog["path_length"] == "0"
    assert neglog["sigma"] == "inf" and neglog["status"] == neglog["sigma_status"] == "not finite"


def test_repeated_edges_and_self_loops_of_an_edge_list():
    """A repeated edge counts once and a self-loop is left out, in the
    program's edge lists and the module's edge arrays and multigraphs alike."""
    pairs = [(i, (i + 1) % 10) for i in range(10)] + [(i, (i + 3) % 10) for i in range(0, 10, 2)]
    listed = pairs + [(1, 0), (4, 4), (0, 3)]
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "edges_graph.txt"), "w") as f:
            f.writelines(f"{u} {v}\n" for u, v in listed)
        table = os.path.join(work, "table.tsv")
        subprocess.run([RATIOS, "--format", "edges", "--no-files", "--table", table, *program_args({}), work],
                       check=True, capture_output=True)
        with open(table) as f:
            heads, row = (line.split("\t") for line in f.read().splitlines())
    program = dict(zip(heads, row))
    import networkx as nx
    multigraph = nx.MultiGraph()
    multigraph.add_nodes_from(range(10))
    multigraph.add_edges_from(listed)
    for graph in (np.array(listed), multigraph):
        module = smallworld.ratios(graph, **COMMON)
        assert (module.edges, module.sigma) == (int(program["edges"]), float(program["sigma"]))


WHOLES = {row[0]: row[4] for row in smallworld.SETTINGS if row[1] == "whole"}


@pytest.mark.parametrize("keyword", sorted(WHOLES))
def test_one_range_for_each_setting(keyword):
    """The module's keyword and the program's option refuse the values just
    outside the engine's one range, and say that range."""
    low, high = WHOLES[keyword]
    option = "-j" if keyword == "jobs" else "--" + keyword.replace("_", "-")
    says = f"a whole number from {low} to {high}"
    ring10 = ring(10)
    for value in ([low - 1] if low > 0 else []) + [high + 1]:
        run = subprocess.run([RATIOS, option, str(value), "."], capture_output=True, text=True)
        assert run.returncode == 1 and f"needs {says}, not '{value}'" in run.stderr, run.stderr
        settings = dict(COMMON, **{keyword: value})
        with pytest.raises(ValueError, match=f"{keyword} must be {says}, not {value}"):
            smallworld.ratios(ring10, **settings)


def test_the_module_names_its_results_as_the_table_does():
    """Every column of the program's table that is about the network, its
    measures, settings and status is a result of the module, by that name."""
    rows = program_rows("binary", [("ring", ring(10))])
    columns = list(next(iter(rows.values())))
    module = smallworld.ratios(ring(10), **COMMON).as_dict()
    of_the_file = {"directory", "network", "sweep_value", "edge_rule", "format", "version", "shard", "shard_rows",
                   "variable", "labels", "delimiter", "transpose"}
    assert [c for c in columns if c not in of_the_file and c not in module] == []
    row = rows[("ring", "")]
    for column in ("references", "swaps_per_edge", "seed", "clustering_kind", "lattice_order", "measures", "status"):
        assert str(module[column]) == row[column], column


@pytest.mark.parametrize("keyword, word", [("density_ties", "rows"), ("lattice_order", "ring"), ("length", "log"),
                                           ("clustering", "global")])
def test_a_misspelt_choice_is_refused_by_name(keyword, word):
    with pytest.raises(ValueError, match=f"{keyword} is one of .*, not '{word}'"):
        smallworld.ratios(ring(10), **COMMON, **{keyword: word})


@pytest.mark.parametrize("settings, says", [({"threshold": float("nan")}, "threshold must be a number, not nan"),
                                            ({"density": 1.5}, "density must be a number above 0 and at most 1")])
def test_an_edge_rules_value_is_checked_as_the_program_checks_it(settings, says):
    with pytest.raises(ValueError, match=says):
        smallworld.ratios(ring(10), **COMMON, **settings)


def test_a_complete_graphs_remedy_follows_its_edge_rule():
    complete = np.ones((8, 8)) - np.eye(8)
    for setting, remedy in (("binary", "a weighted matrix needs --density or --threshold"),
                            ("density", "a --density below 1 keeps fewer edges"),
                            ("threshold", "a higher --threshold keeps fewer edges")):
        assert program_rows(setting, [("complete", complete)])[("complete", "")]["status"].endswith(f"({remedy})")
    with pytest.raises(ValueError, match=r"\(a density below 1 keeps fewer edges\)"):
        smallworld.ratios(complete, density=1, **COMMON)


def test_a_spanning_tree_first_is_the_maximum_spanning_tree_and_the_strongest_others():
    """graph_edges(..., spanning_tree=True) against scipy's minimum spanning
    tree of -w: the tree's edges, then the strongest of the others; the
    program's table says the rule and refuses a density below the tree."""
    from scipy.sparse.csgraph import minimum_spanning_tree
    rng = np.random.default_rng(5)
    w = np.triu(rng.uniform(0.01, 1, (25, 25)), 1)
    w[w < 0.7] = 0
    w = w + w.T
    w[24, :24] = w[:24, 24] = rng.uniform(0.001, 0.002, 24)  # node 24 joined by weak edges alone
    tree = minimum_spanning_tree(-w).toarray()
    tree_edges = {(min(i, j), max(i, j)) for i, j in zip(*np.nonzero(tree))}
    assert len(tree_edges) == 24
    nodes, edges, weights, _ = smallworld.graph_edges(w, density=0.15, spanning_tree=True)
    kept = {tuple(e) for e in edges.tolist()}
    wanted = smallworld._smallworld.density_edges(25, 0.15)
    assert len(kept) == wanted and tree_edges <= kept
    others = sorted(((w[i, j], (i, j)) for i in range(25) for j in range(i + 1, 25)
                     if w[i, j] > 0 and (i, j) not in tree_edges), reverse=True)
    assert kept - tree_edges == {pair for _, pair in others[:wanted - 24]}
    alone = {tuple(e) for e in smallworld.graph_edges(w, density=0.15)[1].tolist()}
    assert not tree_edges <= alone  # the tree keeps edges the density alone leaves out
    rows = program_rows("spanning tree", [("random", w)])
    assert rows[("random", "")]["edge_rule"] == "density 0.41 column spanning-tree"


def test_the_spanning_tree_keeps_a_weak_bridge_the_density_alone_drops():
    case = [("weak_bridge", weak_bridge())]
    assert program_rows("density alone", case)[("weak_bridge", "")]["status"].startswith("disconnected: 2 components")
    kept = program_rows("spanning tree", case)[("weak_bridge", "")]
    assert (kept["status"], kept["edges"]) == ("ok", "27")
    assert program_rows("spanning tree too sparse", case)[("weak_bridge", "")]["status"] == \
        "density 0.1 keeps 7 edges, fewer than the 11 of a spanning tree of its 12 nodes"
