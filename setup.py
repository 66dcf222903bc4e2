"""Builds the extension module torvanel._core with the project's CMake build, so that
the C++ sources are listed once (in the CMakeLists files) and compiled by the same rules.

The build tree is build/python (TORVANEL_BUILD_DIR overrides it); only the module and the
two static libraries it links are built there.
"""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(os.environ.get("TORVANEL_BUILD_DIR", ROOT / "build" / "python"))
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DPython_EXECUTABLE={sys.executable}",
            "-DTORVANEL_PYTHON=ON", "-DTORVANEL_GUI=OFF", "-DTORVANEL_TESTS=OFF", "-DTORVANEL_BENCH=OFF",
        ]
        if shutil.which("ninja") and not (build / "CMakeCache.txt").exists():
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "torvanel_python",
                        "-j", str(os.cpu_count() or 1)], check=True)
        built = build / "python" / "torvanel" / os.path.basename(self.get_ext_filename("torvanel._core"))
        if not built.exists():
            sys.exit(f"torvanel: the CMake build made no torvanel._core in {build} (is pybind11-dev installed?)")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(ext_modules=[Extension("torvanel._core", sources=[])], cmdclass={"build_ext": CMakeBuild})
