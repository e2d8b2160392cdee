"""Builds the module as the rest is built: CMake, from the repository's top CMakeLists.txt with
LINESIM_MODULE_ONLY (the model, report and batch layers and the module, none of the programs),
for the Python that runs this; setuptools puts it in the package."""

import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def version():
    with open(os.path.join(TOP, "CMakeLists.txt")) as f:
        return re.search(r"project\(linesim VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = ["cmake", "-S", TOP, "-B", build, "-DLINESIM_MODULE_ONLY=ON",
                     "-DCMAKE_BUILD_TYPE=Release", f"-DPython_EXECUTABLE={sys.executable}"]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11-dev's files itself
        subprocess.run(configure, check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", build, "--target", "linesim_python", "--parallel", jobs],
                       check=True)
        built = glob.glob(os.path.join(build, "python", "linesim", "_linesim*.so"))
        if len(built) != 1:
            raise RuntimeError(f"CMake built no single module: {built}")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built[0], target)


setup(version=version(), ext_modules=[Extension("linesim._linesim", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
