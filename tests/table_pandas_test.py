#!/usr/bin/env python3
"""The --table file as researchers load it: pandas.read_csv(sep="\\t") gets
back every directory and network name as it is (Windows separators, quotes,
tabs and line ends in names) and every number to its last bit.

Usage: table_pandas_test.py SMALLWORLD  (exit 77: pandas is not installed)
"""
import os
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
        for failure in failures:
            print(failure, file=sys.stderr)
        print(f"{len(table)} rows read back by pandas {pandas.__version__}: "
              + ("all as written" if not failures else f"{len(failures)} differ"))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
