"""pip install . : the Python module (import smallworld).

The C++ extension is built by CMake from CMakeLists.txt, the one list of
sources the programs are built from too, in a fresh folder of its own each
time (never build/ of the presets, never a previous install's objects). It
needs cmake, a C++17 compiler, pybind11 (Debian's pybind11-dev) and the
headers of the interpreter that runs pip (python3-dev); on a machine that reaches no Python index,
pip install --no-build-isolation . in an environment that sees the system's
packages (see the README)."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))

with open(os.path.join(ROOT, "CMakeLists.txt")) as cmake:
    VERSION = re.search(r"project\(smallworld VERSION ([0-9.]+)", cmake.read()).group(1)


def _cannot_build(what):
    raise SystemExit(
        f"smallworld: the module cannot be built with {sys.executable}: {what}. "
        "Use an interpreter that has what the build needs, such as Debian's /usr/bin/python3 with "
        "apt-get install pybind11-dev python3-dev python3-numpy cmake g++, "
        "in a venv made with --system-site-packages.")


class CMakeBuild(build_ext):
    """Builds the extension's CMake target and puts it where setuptools
    packs it."""

    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            _cannot_build("no cmake on PATH")
        configure = [cmake, "-S", ROOT, "-DCMAKE_BUILD_TYPE=Release", "-DSMALLWORLD_PYTHON=ON",
                     "-DSMALLWORLD_TESTS=OFF", f"-DPython3_EXECUTABLE={sys.executable}"]
        try:  # pybind11's own CMake files where its Python package is seen; else CMake finds pybind11-dev's
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        with tempfile.TemporaryDirectory(prefix="smallworld-module-") as work:
            if subprocess.run(configure + ["-B", work]).returncode != 0:
                _cannot_build("CMake found no pybind11, Python headers or compiler for it (its words are above)")
            subprocess.run([cmake, "--build", work, "--target", "_smallworld", "--parallel"], check=True)
            built = glob.glob(os.path.join(work, "python", "smallworld", "_smallworld*"))
            if len(built) != 1:
                _cannot_build(f"the build made {built or 'no module'}")
            target = self.get_ext_fullpath(ext.name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(built[0], target)


setup(
    name="smallworld",
    version=VERSION,
    description="Small-world measures of networks (sigma, omega, SWI) at the speed of a C++ engine",
    package_dir={"": "python"},
    packages=["smallworld"],
    ext_modules=[Extension("smallworld._smallworld", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    install_requires=["numpy"],
    python_requires=">=3.9",
)
