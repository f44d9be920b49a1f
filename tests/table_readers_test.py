#!/usr/bin/env python3
"""The --table file as researchers load it: pandas.read_csv(sep="\\t") gets
back every directory and network name as it is (Windows separators, quotes,
tabs and line ends in names) and every number to its last bit; so does R's
read.delim, where Rscript is installed (numbers to R's own parsing).

Usage: table_readers_test.py SMALLWORLD  (exit 77: pandas is not installed)
"""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import pandas
except ImportError:
    print("pandas is not installed: skipped")
    sys.exit(77)

NETWORKS = {
    # network: (lambda text, gamma text)
    'plain': ("1.477567", "3.225772559555"),
    'say "hi"': ("0.1", "0.3"),
    "tab\there": ("3", "1"),
    "line\nend": ("7", "22"),
    "cr\rend": ("1e-300", "1e-290"),
    "comma,semi;colon": ("2.5", "0.7"),
}
DIRECTORY = "C:\\data\\d1"  # a Windows path, here a name with backslashes


def main() -> int:
    tool = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as root:
        data = os.path.join(root, DIRECTORY)
        os.mkdir(data)
        for network, (lam, gam) in NETWORKS.items():
            with open(os.path.join(data, network + "_lambda.txt"), "w") as f:
                f.write(lam)
            with open(os.path.join(data, network + "_gamma.txt"), "w") as f:
                f.write(gam)
        run = subprocess.run([tool, "--table", "t.tsv", DIRECTORY], cwd=root, capture_output=True)
        if run.returncode != 0:
            print(run.stderr.decode(), file=sys.stderr)
            return 1
        table = pandas.read_csv(os.path.join(root, "t.tsv"), sep="\t", float_precision="round_trip",
                                keep_default_na=False, na_values=[""])
        failures = []
        if list(table["directory"]) != [DIRECTORY] * len(NETWORKS):
            failures.append(f"directories read back as {list(table['directory'])}")
        if sorted(table["network"]) != sorted(NETWORKS):
            failures.append(f"networks read back as {list(table['network'])}")
        for _, row in table.iterrows():
            lam, gam = NETWORKS.get(row["network"], ("nan", "nan"))
            expected = (float(lam), float(gam), float(gam) / float(lam), "ok")
            got = (row["lambda"], row["gamma"], row["sigma"], row["status"])
            if got != expected:
                failures.append(f"{row['network']!r}: {got} is not {expected}")
        print(f"{len(table)} rows read back by pandas {pandas.__version__}: "
              + ("all as written" if not failures else f"{len(failures)} differ"))
        if shutil.which("Rscript"):
            failures += read_back_with_r(os.path.join(root, "t.tsv"))
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0


def read_back_with_r(path):
    """The table as R's read.delim reads it by default."""
    script = (
        't <- read.delim(commandArgs(TRUE)[1], stringsAsFactors = FALSE)\n'
        'for (i in seq_len(nrow(t))) cat(t$directory[i], t$network[i], sprintf("%.17g", t$lambda[i]), '
        'sprintf("%.17g", t$gamma[i]), t$status[i], "", sep = "\\x1f")\n')
    run = subprocess.run(["Rscript", "-e", script, path], capture_output=True)
    if run.returncode != 0:
        return [f"Rscript failed: {run.stderr.decode()}"]
    fields = run.stdout.decode().split("\x1f")[:-1]
    rows = [fields[k:k + 5] for k in range(0, len(fields), 5)]
    failures = []
    # R reads a carriage return inside quotes as a line feed: its own rule.
    as_r_reads = {name.replace("\r", "\n"): values for name, values in NETWORKS.items()}
    if sorted(row[1] for row in rows) != sorted(as_r_reads) or any(row[0] != DIRECTORY for row in rows):
        failures.append(f"R read the names back as {[row[:2] for row in rows]}")
    for directory, network, lam, gam, status in rows:
        expected = as_r_reads.get(network, ("nan", "nan"))
        for got, want in ((lam, expected[0]), (gam, expected[1])):
            if abs(float(got) - float(want)) > 1e-15 * abs(float(want)):
                failures.append(f"R read {network!r}'s {want} as {got}")
        if status != "ok":
            failures.append(f"R read {network!r}'s status as {status!r}")
    print(f"{len(rows)} rows read back by R's read.delim: "
          + ("all as written" if not failures else f"{len(failures)} differ"))
    return failures


if __name__ == "__main__":
    sys.exit(main())
