#!/usr/bin/env python3
"""Makes or removes the two-level tree of very many empty files that a 32-bit host lists in
docs/performance.md ("8,000,000 files in a 32-bit host").

The tree is C:\\bench\\huge of the bench prefix's drive (PALLWICK_WINEPREFIX, default
build/bench-wineprefix): <directories> directories of <files> empty files, every file's path
<length> characters as Windows sees it, three quarters of them its directory's (the shape
bench/win32/list_memory.cpp simulates). The files are made from Linux, one process per CPU this
process may use; they cost an inode each and no data.
  bench/huge_tree.py make [directories files length]    (default: 2000 4000 116)
  bench/huge_tree.py remove
"""

import multiprocessing
import os
import shutil
import sys
from pathlib import Path

WINDOWS_ROOT = "C:\\bench\\huge"


def tree_root():
    root = Path(__file__).resolve().parent.parent
    prefix = Path(os.environ.get("PALLWICK_WINEPREFIX", root / "build" / "bench-wineprefix"))
    return prefix / "drive_c" / "bench" / "huge"


def padded(stem, length, fill):
    return stem + fill * (length - len(stem))


def directory_name(d, length):
    directory_length = length * 3 // 4  # "C:\bench\huge\d0_xxx...", then "\" and the name
    return padded(f"d{d}_", directory_length - len(WINDOWS_ROOT) - 1, "x")


def file_names(files, length):
    name_length = length - length * 3 // 4 - 1
    return [padded(f"f{f}_", name_length, "n") for f in range(files)]


def make_directory(job):
    root, name, names = job
    path = root / name
    path.mkdir()
    directory = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for file_name in names:
            os.close(os.open(file_name, os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644, dir_fd=directory))
    finally:
        os.close(directory)


def make(directories, files, length):
    root = tree_root()
    names = file_names(files, length)
    if len(WINDOWS_ROOT) + 1 + len(directory_name(0, length)) + 1 + len(names[0]) != length:
        raise SystemExit(f"a path of {length} characters does not fit under {WINDOWS_ROOT}")
    root.mkdir(parents=True)
    with multiprocessing.Pool(len(os.sched_getaffinity(0))) as pool:
        jobs = ((root, directory_name(d, length), names) for d in range(directories))
        for _ in pool.imap_unordered(make_directory, jobs, chunksize=8):
            pass
    print(f"made {directories * files} files in {directories} directories under {WINDOWS_ROOT}")


def remove_directory(path):
    shutil.rmtree(path)


def remove():
    root = tree_root()
    with multiprocessing.Pool(len(os.sched_getaffinity(0))) as pool:
        for _ in pool.imap_unordered(remove_directory, [entry.path for entry in os.scandir(root)], chunksize=8):
            pass
    root.rmdir()


def main(arguments):
    if arguments[:1] == ["make"] and len(arguments) in (1, 4):
        make(*(int(value) for value in arguments[1:] or (2000, 4000, 116)))
    elif arguments == ["remove"]:
        remove()
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
