"""pip install . : the Python module (import smallworld), built with Debian's
python3-pybind11 and python3-setuptools; on a machine that reaches no Python
index, pip install --no-build-isolation . (see the README)."""
import glob
import re

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

with open("CMakeLists.txt") as cmake:
    VERSION = re.search(r"project\(smallworld VERSION ([0-9.]+)", cmake.read()).group(1)

setup(
    name="smallworld",
    version=VERSION,
    description="Small-world measures of networks (sigma, omega, SWI) at the speed of a C++ engine",
    package_dir={"": "python"},
    packages=["smallworld"],
    ext_modules=[Pybind11Extension(
        "smallworld._smallworld",
        ["python/bindings.cpp", "src/ratios/matrixbuilder.cpp"] + sorted(glob.glob("src/engine/*.cpp")),
        include_dirs=["src"],
        cxx_std=17,
    )],
    cmdclass={"build_ext": build_ext},
    install_requires=["numpy"],
    python_requires=">=3.9",
)
