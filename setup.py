"""The Python package's build: setuptools takes the package's Python files from
python/mixcal/ and runs the project's CMake build for its compiled core (the
`mixcal_python` target, `mixcal._core`).

    python3 -m pip install .                          # into the active environment
    python3 -m pip install --no-build-isolation .     # with the build tools already there

The version is the project's, from CMakeLists.txt. CMAKE_* variables in the environment
(a compiler launcher such as ccache, say) reach the build as CMake reads them, and
MIXCAL_CMAKE_ARGS adds arguments to its configuration (scripts/release gives
-DMIXCAL_DISTRIBUTION=ON, so that the wheel holds no build path)."""

import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(mixcal VERSION (\d+\.\d+\.\d+)", text)
    if not match:
        raise RuntimeError("CMakeLists.txt names no version for project(mixcal)")
    return match.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DMIXCAL_BUILD_TESTS=OFF",
            "-DMIXCAL_BUILD_PYTHON=ON",
        ] + shlex.split(os.environ.get("MIXCAL_CMAKE_ARGS", ""))
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "mixcal_python",
                        "--parallel", str(os.cpu_count() or 1)], check=True)
        built = build_dir / "python" / "mixcal"
        modules = sorted(built.glob("_core*.so")) + sorted(built.glob("_core*.pyd"))
        if not modules:
            raise RuntimeError(f"the CMake build made no module in {built}")
        destination = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(modules[0], destination)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("mixcal._core")],
    cmdclass={"build_ext": CMakeBuild},
)
