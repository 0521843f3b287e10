"""Prints the folder, relative to the prefix given, where this interpreter finds modules
installed under that prefix: the first of its search path's site folders in the
prefix's own lib folder (not in a prefix within it, as /usr/local is within /usr), or
else the one it would install a module to for that prefix."""

import os
import sys
import sysconfig

prefix = os.path.realpath(sys.argv[1])
for entry in sys.path:
    path = os.path.realpath(entry) if entry else ""
    relative = os.path.relpath(path, prefix) if path else ""
    if relative.split(os.sep)[0] in ("lib", "lib64", "Lib") and relative.endswith(
        ("site-packages", "dist-packages")
    ):
        print(relative)
        break
else:
    scheme = "nt" if os.name == "nt" else "posix_prefix"
    platlib = sysconfig.get_path("platlib", scheme, vars={"base": prefix, "platbase": prefix})
    print(os.path.relpath(platlib, prefix))
