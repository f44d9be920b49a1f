#!/usr/bin/env python3
"""smallworld-ratios reads the graph files that researchers' tools write.

Zachary's karate club (34 nodes, 78 edges) is written by numpy, pandas, R,
scipy (.mat), networkx and igraph in each of their usual styles; every file must be read
as that graph (the table's nodes, edges and C equal networkx's), and files
that are no such graph must be refused, never read as another one.

Usage: graph_writers_test.py SMALLWORLD_RATIOS  (exit 77: a writer is missing)
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

try:
    import igraph
    import networkx as nx
    import numpy as np
    import pandas as pd
except ImportError as missing:
    print(f"{missing.name} is not installed: skipped")
    sys.exit(77)
try:
    import scipy.io
    import scipy.sparse
except ImportError:
    scipy = None
if shutil.which("Rscript") is None:
    print("Rscript is not installed: skipped")
    sys.exit(77)

TOOL = os.path.abspath(sys.argv[1])
FAILURES = []
KARATE = nx.karate_club_graph()
A = nx.to_numpy_array(KARATE, nodelist=range(34), weight=None)
C = nx.average_clustering(KARATE)
NAMES = [f"Region {k} (left)" for k in range(34)]  # atlas labels: spaces and brackets


def r(script):
    subprocess.run(["Rscript", "--vanilla", "-e", script], check=True, capture_output=True)


def write_matrices(d):
    np.savetxt(f"{d}/numpy_savetxt_graph.txt", A)
    np.savetxt(f"{d}/numpy_savetxt_comma_graph.txt", A, delimiter=",", fmt="%d")
    np.save(f"{d}/numpy_save_graph.npy", A)
    np.save(f"{d}/numpy_save_bool_graph.npy", A.astype(bool))
    np.save(f"{d}/numpy_save_fortran_graph.npy", np.asfortranarray(A.astype(np.float32)))
    np.save(f"{d}/numpy_save_bigendian_graph.npy", A.astype(">i4"))
    nan_diagonal = A.copy()
    np.fill_diagonal(nan_diagonal, np.nan)
    np.savetxt(f"{d}/nilearn_nan_diagonal_graph.txt", nan_diagonal, delimiter="\t")
    pd.DataFrame(A).to_csv(f"{d}/pandas_to_csv_graph.txt")
    pd.DataFrame(A).to_csv(f"{d}/pandas_no_header_graph.txt", header=False)
    pd.DataFrame(A).to_csv(f"{d}/pandas_no_index_graph.txt", index=False)  # the most common export
    # A NaN diagonal (nilearn's, a correlation's masked self-pairs) written
    # as empty cells: the last row's line ends with its comma.
    nan_diagonal = A.copy()
    np.fill_diagonal(nan_diagonal, np.nan)
    pd.DataFrame(nan_diagonal).to_csv(f"{d}/pandas_nan_diagonal_graph.txt")
    pd.DataFrame(nan_diagonal).to_csv(f"{d}/pandas_nan_diagonal_no_index_graph.txt", index=False)
    # Excel's "CSV UTF-8": a byte-order mark, CR LF.
    pd.DataFrame(A).to_csv(f"{d}/excel_csv_utf8_graph.txt", encoding="utf-8-sig", lineterminator="\r\n")
    pd.DataFrame(A, index=NAMES, columns=NAMES).to_csv(f"{d}/pandas_atlas_tsv_graph.txt", sep="\t")
    pd.DataFrame(A, index=NAMES, columns=NAMES).to_csv(f"{d}/pandas_atlas_csv_graph.txt")
    np.savetxt(f"{d}/plain.csv", A, delimiter=",", fmt="%d")
    r(f"""A <- as.matrix(read.csv("{d}/plain.csv", header = FALSE))
          write.table(A, "{d}/r_write_table_graph.txt")
          write.table(A, "{d}/r_no_col_names_graph.txt", col.names = FALSE)
          write.csv(A, "{d}/r_write_csv_graph.txt")
          write.csv2(A, "{d}/r_write_csv2_graph.txt")
          write.table(A, "{d}/r_plain_graph.txt", row.names = FALSE, col.names = FALSE)
          saveRDS(A, "{d}/unused.rds")""")
    os.remove(f"{d}/plain.csv")
    os.remove(f"{d}/unused.rds")
    if scipy is not None:
        scipy.io.savemat(f"{d}/scipy_savemat_graph.txt", {"CIJ": A})
        scipy.io.savemat(f"{d}/scipy_savemat_compressed_graph.txt", {"W": A.astype(np.float32), "note": "karate"},
                         do_compression=True)


def write_edge_lists(d):
    nx.write_edgelist(KARATE, f"{d}/networkx_edgelist_graph.txt")
    nx.write_edgelist(KARATE, f"{d}/networkx_no_data_graph.txt", data=False)
    named = nx.relabel_nodes(KARATE, dict(enumerate(NAMES)))
    nx.write_edgelist(named, f"{d}/networkx_names_comma_graph.txt", delimiter=",")
    nx.write_edgelist(named, f"{d}/networkx_names_tab_graph.txt", delimiter="\t", data=False)
    weighted = nx.Graph((u, v, {"weight": 0.5 + (u + v) % 3}) for u, v in KARATE.edges())
    nx.write_weighted_edgelist(weighted, f"{d}/networkx_weighted_graph.txt")
    edges = pd.DataFrame(list(KARATE.edges()), columns=["source", "target"])
    edges.to_csv(f"{d}/pandas_with_index_graph.txt")
    edges.to_csv(f"{d}/pandas_no_index_graph.txt", index=False)
    edges.assign(weight=1.0).to_csv(f"{d}/pandas_weighted_tsv_graph.txt", sep="\t", index=False)
    g = igraph.Graph.from_networkx(KARATE)
    g.write_ncol(f"{d}/igraph_ncol_graph.txt", names=None, weights=None)
    g.write_edgelist(f"{d}/igraph_edgelist_graph.txt")


def study(directory, *options):
    run = subprocess.run([TOOL, "--references", "1", "--table", "-", *options, directory],
                         capture_output=True, text=True)
    lines = run.stdout.splitlines()
    # Each row up to its status (the columns after it are the measures' own).
    last = lines[0].split("\t").index("status") + 1 if lines else 0
    rows = [line.split("\t")[:last] for line in lines[1:]]
    return run, {row[1]: row for row in rows}


def check_all_karate(directory, *options):
    run, rows = study(directory, *options)
    if run.returncode != 0:
        FAILURES.append(f"{directory}: exit {run.returncode}: {run.stderr}")
    for name, row in sorted(rows.items()):
        nodes, edges, clustering, status = row[2], row[3], row[5], row[-1]
        if status != "ok" or nodes != "34" or edges != "78" or not math.isclose(float(clustering or "nan"), C,
                                                                                   rel_tol=1e-12):
            FAILURES.append(f"{name}: read as {nodes} nodes, {edges} edges, C {clustering}, status {status}")
    return len(rows)


def check_refused(directory, cases, *options):
    """Files that are no square matrix or hold an odd value: refused, named."""
    run, rows = study(directory, "-k", *options)
    for name, reason in cases.items():
        row = rows.get(name)
        if row is None or reason not in row[-1]:
            FAILURES.append(f"{name}: not refused with '{reason}': {row[-1] if row else 'no row'}")


def main():
    root = tempfile.mkdtemp(prefix="smallworld-writers-")
    try:
        matrices = os.path.join(root, "matrices")
        os.makedirs(matrices)
        write_matrices(matrices)
        m = check_all_karate(matrices)
        m += check_all_karate(matrices, "--suffix", "_graph.npy")
        if scipy is not None:
            several = os.path.join(root, "several")
            os.makedirs(several)
            scipy.io.savemat(f"{several}/two_graph.mat", {"CIJ": A, "D": np.ones((34, 34))})
            run, rows = study(several, "--suffix", "_graph.mat")
            if "several square matrices (CIJ, D): --variable names the one to read" not in run.stderr:
                FAILURES.append(f"a .mat file of two matrices: {run.stderr}")
            m += check_all_karate(several, "--suffix", "_graph.mat", "--variable", "CIJ")
            # Variables that are no square matrix of numbers, refused by
            # name whether or not --variable names them; a file cut short
            # is refused, never read with zeros for what is missing.
            unfit = os.path.join(root, "unfit")
            os.makedirs(unfit)
            scipy.io.savemat(f"{unfit}/sparse_graph.mat", {"S": scipy.sparse.csc_matrix(A)})
            scipy.io.savemat(f"{unfit}/complex_graph.mat", {"Z": A * (1 + 1j)})
            scipy.io.savemat(f"{unfit}/cube_graph.mat", {"T": np.ones((3, 34, 34))})
            scipy.io.savemat(f"{unfit}/cell_graph.mat", {"C": np.array([A, A], dtype=object)})
            scipy.io.savemat(f"{unfit}/struct_graph.mat", {"R": {"weights": A}})
            # Every numeric class keeps its sign: -1 where the club has no
            # edge, so that above 0.5 the club is read (unsigned, -1 would
            # be an edge). A NaN is named by its row and column, not
            # transposed (MATLAB keeps a matrix column by column).
            signs = os.path.join(root, "signs")
            os.makedirs(signs)
            for dtype in ("int8", "int16", "int32", "int64", "float32", "float64"):
                scipy.io.savemat(f"{signs}/{dtype}_graph.mat", {"W": (2 * A - 1).astype(dtype)})
            m += check_all_karate(signs, "--suffix", "_graph.mat", "--threshold", "0.5")
            nan = A.copy()
            nan[0, 2] = np.nan
            scipy.io.savemat(f"{unfit}/nan_graph.mat", {"W": nan})
            # MATLAB's version 4 format, read as one; cut, refused.
            scipy.io.savemat(f"{several}/version4_graph.mat", {"CIJ": A}, format="4")
            m += check_all_karate(several, "--suffix", "4_graph.mat")
            with open(f"{several}/version4_graph.mat", "rb") as f:
                data = f.read()
            with open(os.path.join(unfit, "cut4_graph.mat"), "wb") as f:
                f.write(data[:len(data) - 8])
            whole = os.path.join(unfit, "whole.mat")
            for compressed in (False, True):
                scipy.io.savemat(whole, {"CIJ": A}, do_compression=compressed)
                with open(whole, "rb") as f:
                    data = f.read()
                with open(os.path.join(unfit, f"cut{int(compressed)}_graph.mat"), "wb") as f:
                    f.write(data[:len(data) - 100])
            # A damaged shape (a first dimension of 2^31 - 1, as a flipped
            # byte makes it) is refused before the library asks for
            # gigabytes, in a plain and in a compressed variable.
            scipy.io.savemat(whole, {"CIJ": A})
            with open(whole, "rb") as f:
                data = bytearray(f.read())
            data[160:164] = (2**31 - 1).to_bytes(4, "little")
            with open(os.path.join(unfit, "huge0_graph.mat"), "wb") as f:
                f.write(data)
            packed = zlib.compress(bytes(data[128:]))
            with open(os.path.join(unfit, "huge1_graph.mat"), "wb") as f:
                f.write(bytes(data[:128]) + (15).to_bytes(4, "little") + len(packed).to_bytes(4, "little") + packed)
            os.remove(whole)
            damaged = "variable 1 says it holds an array of 2147483647 x 34 in 9296 bytes: a damaged file"
            check_refused(unfit, {"sparse": "S: a sparse matrix", "complex": "Z: complex numbers",
                                  "cube": "T: an array of 3 x 34 x 34, not a square matrix",
                                  "cell": "C: a cell array", "struct": "R: a struct",
                                  "cut0": "the file ends inside variable 1", "cut1": "the file ends inside variable 1",
                                  "cut4": "the file ends inside variable 1", "huge0": damaged, "huge1": damaged,
                                  "nan": "variable W, row 1, column 3: a NaN weight"},
                          "--suffix", "_graph.mat")
        lists = os.path.join(root, "edges")
        os.makedirs(lists)
        write_edge_lists(lists)
        e = check_all_karate(lists, "--format", "edges")

        odd = os.path.join(root, "odd")
        os.makedirs(odd)
        for k, value in enumerate(["NA", "N/A", "1.#INF", "1e400", "1e-400", "0x1p3", '"0']):
            lines = ["\t".join("0" if x == 0 else "1" for x in row) for row in A]
            first = lines[0].split("\t")
            first[5] = value
            lines[0] = "\t".join(first)
            with open(os.path.join(odd, f"odd{k}_graph.txt"), "w") as f:
                f.write("\n".join(lines) + "\n")
        cut = "\n".join(" ".join(str(int(x)) for x in row) for row in A[:33]) + "\n"
        with open(os.path.join(odd, "lost_row_graph.txt"), "w") as f:
            f.write(cut)
        check_refused(odd, {"odd0": "a missing value", "odd1": "a missing value", "odd2": "not a number",
                            "odd3": "number out of range", "odd4": "number out of range", "odd5": "not a number",
                            "odd6": "", "lost_row": "not a square matrix"})
        _, rows = study(odd, "-k")
        for name, row in rows.items():
            if row[-1] == "ok":
                FAILURES.append(f"{name}: a file that is no karate club read as a graph of {row[2]} nodes")
    finally:
        shutil.rmtree(root)
    for failure in FAILURES:
        print("FAIL:", failure)
    print(f"{m} matrix files and {e} edge lists from numpy, pandas, R, networkx and igraph read as the karate "
          f"club; odd values and a lost row refused")
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()
